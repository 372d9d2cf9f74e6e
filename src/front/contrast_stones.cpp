#include "front/contrast_stones.h"

#include <array>
#include <cstdlib>

namespace {
constexpr int kWidth = 640, kHeight = 480;

// The seven stone colours of the tile pictures: their light, mid and dark
// palette indices, and the shades the contrast look shows instead, each
// colour at a lightness of its own (the mid shade, most of a stone, from
// darkest to lightest: red, blue, green, magenta, grey, cyan, yellow).
struct Ramp {
  uint8_t light, mid, dark;
  Rgb showLight, showMid, showDark;
  bool darkStone;  // its symbol and mark are drawn in white, else in black
};
constexpr std::array<Ramp, 7> kRamps{{
    {45, 42, 39, {90, 110, 255}, {30, 50, 190}, {10, 20, 110}, true},        // blue: the heart stone
    {57, 54, 51, {60, 170, 60}, {20, 110, 30}, {5, 60, 10}, true},          // green: the reverse stone
    {69, 66, 63, {200, 255, 255}, {120, 215, 225}, {50, 140, 150}, false},  // cyan: three steps, jump, question mark
    {81, 78, 75, {120, 30, 30}, {60, 0, 0}, {25, 0, 0}, true},               // red: the deadly stone
    {93, 90, 87, {240, 140, 240}, {170, 60, 170}, {100, 20, 100}, true},    // magenta: two steps
    {105, 102, 99, {255, 255, 210}, {250, 240, 110}, {190, 170, 40}, false}, // yellow: one step
    {32, 28, 24, {194, 194, 194}, {146, 146, 146}, {97, 97, 97}, false},   // grey: as it is
}};
constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255};

// The ramp whose light shade is `index`, or -1.
constexpr std::array<int8_t, 256> kLightRamp = [] {
  std::array<int8_t, 256> table{};
  table.fill(-1);
  for (size_t i = 0; i < kRamps.size(); ++i) table[kRamps[i].light] = static_cast<int8_t>(i);
  return table;
}();

// The colours the symbols are drawn in (heart, arrows, digit, question mark, triangles).
bool SymbolColour(uint8_t index) { return index == 42 || index == 78 || index == 81 || index == 90 || index == 105; }

bool InsideFace(int row, int column) { return row >= 3 && row <= 17 && column >= 3 && column <= 17; }

// The marks of the plain stones, in picture coordinates.
bool Dot(int row, int column, int centreRow, int centreColumn) {
  return std::abs(row - centreRow) <= 1 && std::abs(column - centreColumn) <= 1;
}
bool Mark(int ramp, int row, int column) {
  switch (ramp) {
    case 5:  // one step: one dot
      return Dot(row, column, 10, 10);
    case 4:  // two steps: two dots
      return Dot(row, column, 6, 6) || Dot(row, column, 14, 14);
    case 2:  // three steps: three dots
      return Dot(row, column, 6, 6) || Dot(row, column, 10, 10) || Dot(row, column, 14, 14);
    case 3: {  // deadly: a cross
      const int a = row - column, b = row + column - 20;
      return row >= 5 && row <= 15 && (std::abs(a) <= 1 || std::abs(b) <= 1);
    }
    case 1: {  // reverse: a ring
      const int d = (row - 10) * (row - 10) + (column - 10) * (column - 10);
      return d >= 12 && d <= 26;
    }
    default:
      return false;
  }
}
}  // namespace

std::vector<FoundStone> FindStones(const uint8_t* p) {
  std::vector<FoundStone> found;
  const auto at = [p](int x, int y) { return p[y * kWidth + x]; };
  // Tested away from the picture's outer ring, which the editor's cursor covers.
  for (int y = 0; y + 19 < kHeight; ++y) {
    for (int x = 0; x + 19 < kWidth; ++x) {
      const int ramp = kLightRamp[at(x + 2, y + 2)];
      if (ramp < 0) continue;
      const Ramp& r = kRamps[static_cast<size_t>(ramp)];
      if (at(x + 10, y + 2) != r.light || at(x + 2, y + 10) != r.light || at(x + 18, y + 2) != r.mid ||
          at(x + 2, y + 18) != r.mid || at(x + 3, y + 3) != r.mid || at(x + 17, y + 17) != r.mid ||
          at(x + 18, y + 18) != r.dark || at(x + 18, y + 10) != r.dark || at(x + 10, y + 18) != r.dark)
        continue;
      bool plain = true;
      for (int row = 3; row <= 17 && plain; ++row)
        for (int column = 3; column <= 17 && plain; ++column) plain = at(x + column, y + row) == r.mid;
      found.push_back(FoundStone{x, y, ramp, plain});
      x += 19;  // stones never overlap
    }
  }
  return found;
}

bool ContrastPixel(const FoundStone& stone, int row, int column, uint8_t index, Rgb& colour) {
  const Ramp& r = kRamps[static_cast<size_t>(stone.ramp)];
  const Rgb ink = r.darkStone ? kWhite : kBlack;
  if (index == r.mid && stone.plain && Mark(stone.ramp, row, column)) {
    colour = ink;
  } else if (index == r.light) {
    colour = r.showLight;
  } else if (index == r.mid) {
    colour = r.showMid;
  } else if (index == r.dark) {
    colour = r.showDark;
  } else if (InsideFace(row, column) && SymbolColour(index)) {
    colour = ink;
  } else {
    return false;
  }
  return true;
}
