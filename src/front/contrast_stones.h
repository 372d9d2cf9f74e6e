// The contrast look (--palette=contrast): the stones told apart without
// colour. The front end finds every stone in the picture by its bevel
// (wherever it stands: the board, the editor, the information page) and
// shows it in shades of its own lightness, its symbol in black or white, and
// the plain stones with a mark: one, two or three dots on the stones that
// carry the figure once, twice or three times, a cross on the deadly stone, a
// ring on the reverse stone. Display memory and the game's palette stay as
// they are; only what the front end shows changes.
#pragma once

#include <cstdint>
#include <vector>

struct Rgb {
  uint8_t r, g, b;
};

// A stone in a picture of 640 x 480 palette indices: its picture's pixel
// (1, 1) at (x + 1, y + 1), as `DrawTile` puts it.
struct FoundStone {
  int x, y;
  int ramp;    // which of the seven stone colours (index into the tables)
  bool plain;  // no symbol on it
};

std::vector<FoundStone> FindStones(const uint8_t* pixels);

// Calls put(offset, colour) for every pixel the contrast look changes, offset
// = y * 640 + x.
template <class Put>
void ForEachContrastPixel(const uint8_t* pixels, Put put);

// The colour of picture pixel (row, column), 1 ... 19, of a found stone whose
// index there is `index`; false where the pixel keeps its own colour (what
// lies over the stone, such as the editor's cursor).
bool ContrastPixel(const FoundStone& stone, int row, int column, uint8_t index, Rgb& colour);

template <class Put>
void ForEachContrastPixel(const uint8_t* pixels, Put put) {
  for (const FoundStone& s : FindStones(pixels)) {
    for (int row = 1; row <= 19; ++row) {
      for (int column = 1; column <= 19; ++column) {
        const int offset = (s.y + row) * 640 + s.x + column;
        Rgb colour{};
        if (ContrastPixel(s, row, column, pixels[offset], colour)) put(offset, colour);
      }
    }
  }
}
