#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "game/level.h"
#include "gfx/framebuffer.h"
#include "gfx/primitives.h"
#include "gfx/tiles.h"
#include "platform/video.h"
#include "support.h"

using namespace testing_support;

namespace {
int64_t putPixels = 0;
void Count(int16_t, int16_t, int32_t) { ++putPixels; }

void FillScreen(uint8_t colour) {
  for (size_t i = 0; i < 640 * 480; ++i) displayMemory[i] = colour;
}

// Picture pixel (row r, column c), both from 1, of a tile drawn at (x, y).
int At(int x, int y, int r, int c) { return Pixel(x + c, y + r); }

struct Shades {
  int16_t code;
  int light, mid, dark;
};

const Shades kShades[] = {
    {LifeStone, 45, 42, 39},      {ReverseStone, 57, 54, 51},  {Moveable3x, 69, 66, 63},
    {NotMoveable, 81, 78, 75},    {Moveable2x, 93, 90, 87},    {Moveable1x, 105, 102, 99},
    {AlwaysMoveable, 32, 28, 24}, {PlayerUp, 32, 28, 24},      {PlayerDown, 32, 28, 24},
    {PlayerRight, 32, 28, 24},    {PlayerLeft, 32, 28, 24},    {JumpStone, 69, 66, 63},
    {BonusStone, 69, 66, 63},     {NoLeftStone, 32, 28, 24},   {NoRightStone, 32, 28, 24},
};

TEST(Tiles, EveryPictureHasTheBevelAndLeavesItsLastRowAndColumn) {
  ScriptHost host;
  StartHeadless(host);
  for (const Shades& s : kShades) {
    SCOPED_TRACE(s.code);
    FillScreen(200);
    putPixels = 0;
    pixelTraceHook = Count;
    DrawTile(100, 60, s.code);
    pixelTraceHook = nullptr;
    EXPECT_EQ(putPixels, 361);  // every body pixel is opaque
    // Light top and left, mid joints at the two corners, dark bottom and right.
    EXPECT_EQ(At(100, 60, 1, 1), s.light);
    EXPECT_EQ(At(100, 60, 1, 18), s.light);
    EXPECT_EQ(At(100, 60, 1, 19), s.mid);
    EXPECT_EQ(At(100, 60, 2, 17), s.light);
    EXPECT_EQ(At(100, 60, 2, 18), s.mid);
    EXPECT_EQ(At(100, 60, 2, 19), s.dark);
    EXPECT_EQ(At(100, 60, 3, 2), s.light);
    EXPECT_EQ(At(100, 60, 3, 3), s.mid);
    EXPECT_EQ(At(100, 60, 17, 17), s.mid);
    EXPECT_EQ(At(100, 60, 17, 18), s.dark);
    EXPECT_EQ(At(100, 60, 18, 1), s.light);
    EXPECT_EQ(At(100, 60, 18, 2), s.mid);
    EXPECT_EQ(At(100, 60, 18, 3), s.dark);
    EXPECT_EQ(At(100, 60, 19, 1), s.mid);
    EXPECT_EQ(At(100, 60, 19, 19), s.dark);
    // Transparent: the picture's row and column 20, and never the cell's own top row and left column.
    for (int i = 0; i <= 20; ++i) {
      EXPECT_EQ(At(100, 60, 20, i), 200) << i;
      EXPECT_EQ(At(100, 60, i, 20), 200) << i;
      EXPECT_EQ(At(100, 60, 0, i), 200) << i;
      EXPECT_EQ(At(100, 60, i, 0), 200) << i;
    }
  }
}

struct SymbolPixel {
  int16_t code;
  int row, column, colour;
};

// Symbol pixels, with neighbours just outside each symbol that keep the mid shade.
const SymbolPixel kSymbolPixels[] = {
    {LifeStone, 5, 6, 81},     {LifeStone, 5, 9, 42},     {LifeStone, 5, 12, 81},    {LifeStone, 6, 10, 42},
    {LifeStone, 7, 5, 81},     {LifeStone, 10, 15, 81},   {LifeStone, 11, 5, 90},    {LifeStone, 11, 15, 90},
    {LifeStone, 11, 6, 81},    {LifeStone, 12, 5, 42},    {LifeStone, 16, 10, 81},   {LifeStone, 16, 9, 42},
    {PlayerUp, 4, 10, 78},     {PlayerUp, 4, 9, 28},      {PlayerUp, 7, 7, 78},      {PlayerUp, 8, 8, 28},
    {PlayerUp, 15, 11, 78},    {PlayerUp, 16, 10, 28},    {PlayerDown, 5, 9, 78},    {PlayerDown, 4, 10, 28},
    {PlayerDown, 13, 7, 78},   {PlayerDown, 16, 10, 78},  {PlayerDown, 12, 8, 28},   {PlayerRight, 7, 13, 78},
    {PlayerRight, 9, 5, 78},   {PlayerRight, 10, 16, 78}, {PlayerRight, 9, 16, 28},  {PlayerRight, 12, 14, 78},
    {PlayerRight, 12, 12, 28}, {PlayerLeft, 7, 7, 78},    {PlayerLeft, 10, 4, 78},   {PlayerLeft, 10, 16, 28},
    {PlayerLeft, 9, 15, 78},   {PlayerLeft, 12, 6, 78},   {JumpStone, 7, 9, 105},    {JumpStone, 8, 11, 105},
    {JumpStone, 13, 11, 105},  {JumpStone, 12, 9, 66},    {JumpStone, 10, 3, 78},    {JumpStone, 10, 17, 78},
    {JumpStone, 10, 8, 66},    {JumpStone, 8, 5, 78},     {JumpStone, 12, 15, 78},   {JumpStone, 9, 4, 78},
    {BonusStone, 4, 9, 42},    {BonusStone, 5, 12, 42},   {BonusStone, 7, 7, 42},    {BonusStone, 8, 7, 66},
    {BonusStone, 12, 10, 42},  {BonusStone, 13, 10, 66},  {BonusStone, 14, 10, 66},  {BonusStone, 16, 10, 42},
    {NoLeftStone, 4, 7, 42},   {NoLeftStone, 4, 8, 28},   {NoLeftStone, 10, 13, 42}, {NoLeftStone, 10, 14, 28},
    {NoLeftStone, 16, 7, 42},  {NoLeftStone, 13, 10, 42}, {NoLeftStone, 13, 11, 28}, {NoLeftStone, 3, 7, 28},
    {NoRightStone, 4, 13, 42}, {NoRightStone, 4, 12, 28}, {NoRightStone, 10, 7, 42}, {NoRightStone, 10, 6, 28},
    {NoRightStone, 16, 13, 42}, {NoRightStone, 13, 10, 42}, {NoRightStone, 13, 9, 28},
};

TEST(Tiles, SymbolsSitOnTheMidShade) {
  ScriptHost host;
  StartHeadless(host);
  for (const SymbolPixel& p : kSymbolPixels) {
    DrawTile(20, 20, p.code);
    EXPECT_EQ(At(20, 20, p.row, p.column), p.colour)
        << "code " << p.code << " row " << p.row << " column " << p.column;
  }
}

TEST(Tiles, PlainStonesAndMirroredSymbolsMatch) {
  ScriptHost host;
  StartHeadless(host);
  // Stones without a symbol are mid shade all over the inside.
  for (int16_t code : {ReverseStone, Moveable3x, NotMoveable, Moveable2x, Moveable1x, AlwaysMoveable}) {
    DrawTile(0, 0, code);
    const int mid = Pixel(3, 3);
    for (int r = 3; r <= 17; ++r)
      for (int c = 3; c <= 17; ++c) ASSERT_EQ(At(0, 0, r, c), mid) << code;
  }
  // Up and down, right and left, the two triangles: mirror images of each other.
  struct Mirror {
    int16_t a, b;
    bool topToBottom;
  };
  for (const Mirror m : {Mirror{PlayerUp, PlayerDown, true}, Mirror{PlayerRight, PlayerLeft, false},
                         Mirror{NoLeftStone, NoRightStone, false}}) {
    DrawTile(0, 0, m.a);
    DrawTile(40, 0, m.b);
    for (int r = 3; r <= 17; ++r) {
      for (int c = 3; c <= 17; ++c) {
        const int mr = m.topToBottom ? 20 - r : r;
        const int mc = m.topToBottom ? c : 20 - c;
        ASSERT_EQ(At(0, 0, r, c), At(40, 0, mr, mc)) << m.a << " " << r << "," << c;
      }
    }
  }
}

TEST(Tiles, EmptyClearsTheWholeCellAndPicturesLeaveADarkLineAboveAndLeft) {
  ScriptHost host;
  StartHeadless(host);
  FillScreen(9);
  DrawTile(40, 40, Empty);
  for (int y = 39; y <= 60; ++y) {
    for (int x = 39; x <= 60; ++x) {
      const bool inside = x >= 40 && x <= 59 && y >= 40 && y <= 59;
      ASSERT_EQ(Pixel(x, y), inside ? 0 : 9) << x << "," << y;
    }
  }
  // A board of pictures drawn over cleared cells.
  FillScreen(9);
  for (int16_t col = 0; col < 3; ++col) {
    DrawTile(static_cast<int16_t>(20 * col), 0, Empty);
    DrawTile(static_cast<int16_t>(20 * col), 0, Moveable1x);
  }
  for (int x = 0; x < 60; ++x) EXPECT_EQ(Pixel(x, 0), 0) << x;
  for (int x : {0, 20, 40}) {
    for (int y = 0; y < 20; ++y) EXPECT_EQ(Pixel(x, y), 0) << x << "," << y;
  }
  EXPECT_EQ(Pixel(21, 1), 105);
}

TEST(Tiles, UnknownCodesDrawNothing) {
  ScriptHost host;
  StartHeadless(host);
  for (const int16_t code : {int16_t{16}, int16_t{-1}, int16_t{100}, int16_t{-32768}}) {
    putPixels = 0;
    pixelTraceHook = Count;
    DrawTile(20, 20, code);
    pixelTraceHook = nullptr;
    EXPECT_EQ(putPixels, 0) << code;
  }
}

// Pictures are written a row at a time where a row lies in one bank, and an
// Empty's cell a column at a time where the cell lies in one bank: the card
// must end exactly as when every pixel is put on its own, for a whole board of
// every code, and for single cells (each on a card of its own) across bank
// edges, past the right edge of a line, off the screen, before and beyond
// display memory and where 16-bit sums would wrap.
TEST(Tiles, CellsEndAsPixelByPixel) {
  struct Cell {
    int16_t x, y;
  };
  // (237, 101) ends a row on the first byte of a bank (address 65,536, an edge
  // at every granularity) and (254, 101) starts one on the last byte before it;
  // (621, 450) ends every row on the first pixel of the next line; an Empty at
  // (237, 83) ends on the first byte of a bank.
  const Cell cells[] = {{237, 101},  {254, 101},  {237, 83},   {250, 95},   {621, 450},  {630, 200},
                        {-10, 30},   {-15, -103}, {300, -1},   {0, 1630},   {40, 1637},  {0, 1638},
                        {32747, 10}, {32760, 10}, {10, 32760}, {-32768, 5}, {5, -32768}, {32767, 32767}};
  std::vector<std::function<void()>> drawings;
  drawings.emplace_back([] {
    for (int16_t r = 0; r < 22; ++r)
      for (int16_t c = 0; c < 32; ++c)
        DrawTile(static_cast<int16_t>(20 * c), static_cast<int16_t>(20 * r),
                 static_cast<int16_t>((r * 32 + c) % 17 - 1));
  });
  int16_t code = 1;
  for (const Cell& cell : cells) {
    drawings.emplace_back([cell, code] {
      DrawTile(cell.x, cell.y, code);
      DrawTile(cell.x, cell.y, static_cast<int16_t>(16 - code));
    });
    drawings.emplace_back([cell] { DrawTile(cell.x, cell.y, Empty); });
    code = static_cast<int16_t>(code % 15 + 1);
  }
  for (const uint16_t granularity : {uint16_t{64}, uint16_t{4}, uint16_t{1}}) {
    for (const bool windowB : {false, true}) {
      for (size_t i = 0; i < drawings.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << granularity << " KiB, window B " << windowB << ", drawing " << i);
        EXPECT_TRUE(CardAfterDrawing(granularity, windowB, false, drawings[i]) ==
                    CardAfterDrawing(granularity, windowB, true, drawings[i]));
      }
    }
  }
}

TEST(TitleLogo, VersionLabelCellsAndLogoBoxes) {
  ScriptHost host;
  StartHeadless(host);
  DrawTitleLogo();
  EXPECT_EQ(Pixel(562, 91), 30);
  EXPECT_EQ(Pixel(561, 90), 34);
  EXPECT_EQ(Pixel(564, 93), 26);
  EXPECT_EQ(Pixel(565, 91), 0);  // the gap after the first label cell
  // The last label cell (row 5, column 13) ends at (624, 113).
  EXPECT_EQ(Pixel(624, 113), 26);
  EXPECT_EQ(Pixel(625, 113), 0);
  EXPECT_EQ(Pixel(624, 114), 0);

  // Every logo cell is a whole 10 x 10 box of one group or left black, and the
  // seven groups stand left to right, one letter each, an empty column between.
  std::vector<int> groupOfColumn(57, 0);
  for (int r = 1; r <= 7; ++r) {
    for (int c = 1; c <= 56; ++c) {
      const int x = 11 * c, y = 11 * r;
      const int fill = Pixel(x + 1, y + 1);
      if (fill == 0) {
        for (int i = 0; i < 10; ++i)
          for (int j = 0; j < 10; ++j) ASSERT_EQ(Pixel(x + i, y + j), 0) << r << "," << c;
        continue;
      }
      const int g = (fill - 18) / 12;
      ASSERT_TRUE(g >= 1 && g <= 7 && fill == 12 * g + 18) << fill;
      EXPECT_EQ(Pixel(x, y), 12 * g + 22);
      EXPECT_EQ(Pixel(x + 9, y), 12 * g + 14);
      EXPECT_EQ(Pixel(x, y + 9), 12 * g + 14);
      EXPECT_EQ(Pixel(x + 8, y + 8), fill);
      EXPECT_EQ(Pixel(x + 10, y + 5), 0);  // the pitch leaves one black pixel
      ASSERT_TRUE(groupOfColumn[static_cast<size_t>(c)] == 0 || groupOfColumn[static_cast<size_t>(c)] == g);
      groupOfColumn[static_cast<size_t>(c)] = g;
    }
  }
  int expectedGroup = 1, width = 0;
  for (int c = 1; c <= 56; ++c) {
    const int g = groupOfColumn[static_cast<size_t>(c)];
    if (g == 0) {
      if (width > 0) {
        EXPECT_EQ(width, 7) << "letter " << expectedGroup;
        ++expectedGroup;
      }
      width = 0;
    } else {
      EXPECT_EQ(g, expectedGroup) << c;
      ++width;
    }
  }
  EXPECT_EQ(width, 7);
  EXPECT_EQ(expectedGroup, 7);
  // Nothing above or left of the grid.
  for (int x = 0; x < 640; ++x)
    for (int y = 0; y < 11; ++y) ASSERT_EQ(Pixel(x, y), 0);
}
}  // namespace
