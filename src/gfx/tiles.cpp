#include "gfx/tiles.h"

#include <array>
#include <string_view>

#include "gfx/framebuffer.h"
#include "gfx/primitives.h"
#include "platform/video.h"
#include "platform/window_run.h"

namespace {
using Grid = std::array<std::string_view, 20>;

// The common frame of every stone: L light, M mid, D dark, . transparent.
constexpr Grid kTileBevel = {
    "LLLLLLLLLLLLLLLLLLM.",
    "LLLLLLLLLLLLLLLLLMD.",
    "LLMMMMMMMMMMMMMMMDD.",
    "LLMMMMMMMMMMMMMMMDD.",
    "LLMMMMMMMMMMMMMMMDD.",
    "LLMMMMMMMMMMMMMMMDD.",
    "LLMMMMMMMMMMMMMMMDD.",
    "LLMMMMMMMMMMMMMMMDD.",
    "LLMMMMMMMMMMMMMMMDD.",
    "LLMMMMMMMMMMMMMMMDD.",
    "LLMMMMMMMMMMMMMMMDD.",
    "LLMMMMMMMMMMMMMMMDD.",
    "LLMMMMMMMMMMMMMMMDD.",
    "LLMMMMMMMMMMMMMMMDD.",
    "LLMMMMMMMMMMMMMMMDD.",
    "LLMMMMMMMMMMMMMMMDD.",
    "LLMMMMMMMMMMMMMMMDD.",
    "LMDDDDDDDDDDDDDDDDD.",
    "MDDDDDDDDDDDDDDDDDD.",
    "....................",
};

// LifeStone: a heart, its two side tips in the second ink.
constexpr Grid kHeart = {
    "....................",
    "....................",
    "....................",
    "....................",
    ".....###...###......",
    "....#####.#####.....",
    "....###########.....",
    "....###########.....",
    "....###########.....",
    "....###########.....",
    "....+#########+.....",
    ".....#########......",
    "......#######.......",
    ".......#####........",
    "........###.........",
    ".........#..........",
    "....................",
    "....................",
    "....................",
    "....................",
};

// PlayerUp.
constexpr Grid kArrowUp = {
    "....................",
    "....................",
    "....................",
    ".........#..........",
    "........###.........",
    ".......#####........",
    "......#######.......",
    "........###.........",
    "........###.........",
    "........###.........",
    "........###.........",
    "........###.........",
    "........###.........",
    "........###.........",
    "........###.........",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
};

// PlayerDown.
constexpr Grid kArrowDown = {
    "....................",
    "....................",
    "....................",
    "....................",
    "........###.........",
    "........###.........",
    "........###.........",
    "........###.........",
    "........###.........",
    "........###.........",
    "........###.........",
    "........###.........",
    "......#######.......",
    ".......#####........",
    "........###.........",
    ".........#..........",
    "....................",
    "....................",
    "....................",
    "....................",
};

// PlayerRight.
constexpr Grid kArrowRight = {
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "............#.......",
    "............##......",
    "....###########.....",
    "....############....",
    "....###########.....",
    "............##......",
    "............#.......",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
};

// PlayerLeft.
constexpr Grid kArrowLeft = {
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "......#.............",
    ".....##.............",
    "....###########.....",
    "...############.....",
    "....###########.....",
    ".....##.............",
    "......#.............",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
};

// JumpStone: the digit 2 (first ink) between two arrowheads (second ink).
constexpr Grid kJump = {
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "........##..........",
    "....+..#..#...+.....",
    "...+......#....+....",
    "..+++++..#..+++++...",
    "...+....#......+....",
    "....+..#......+.....",
    ".......####.........",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
};

// BonusStone: a question mark.
constexpr Grid kQuestion = {
    "....................",
    "....................",
    "....................",
    "........###.........",
    ".......#...#........",
    "......#.....#.......",
    "......#.....#.......",
    "............#.......",
    "...........#........",
    "..........#.........",
    ".........#..........",
    ".........#..........",
    "....................",
    "....................",
    ".........#..........",
    ".........#..........",
    "....................",
    "....................",
    "....................",
    "....................",
};

// NoLeftStone: a solid triangle pointing right.
constexpr Grid kTriangleRight = {
    "....................",
    "....................",
    "....................",
    "......#.............",
    "......##............",
    "......###...........",
    "......####..........",
    "......#####.........",
    "......######........",
    "......#######.......",
    "......######........",
    "......#####.........",
    "......####..........",
    "......###...........",
    "......##............",
    "......#.............",
    "....................",
    "....................",
    "....................",
    "....................",
};

// NoRightStone: a solid triangle pointing left.
constexpr Grid kTriangleLeft = {
    "....................",
    "....................",
    "....................",
    "............#.......",
    "...........##.......",
    "..........###.......",
    ".........####.......",
    "........#####.......",
    ".......######.......",
    "......#######.......",
    ".......######.......",
    "........#####.......",
    ".........####.......",
    "..........###.......",
    "...........##.......",
    "............#.......",
    "....................",
    "....................",
    "....................",
    "....................",
};

// Symbol marks: '#' first ink, '+' second ink, anything else leaves the frame.

struct TileLook {
  uint8_t light, mid, dark;
  const Grid* symbol;  // nullptr: a plain stone
  uint8_t ink, secondInk;
};

// Codes 1 ... 15; index 0 (Empty) is cleared instead of drawn.
constexpr std::array<TileLook, 16> kLooks = {{
    {0, 0, 0, nullptr, 0, 0},
    {45, 42, 39, &kHeart, 81, 90},          // LifeStone
    {57, 54, 51, nullptr, 0, 0},         // ReverseStone
    {69, 66, 63, nullptr, 0, 0},         // Moveable3x
    {81, 78, 75, nullptr, 0, 0},         // NotMoveable
    {93, 90, 87, nullptr, 0, 0},         // Moveable2x
    {105, 102, 99, nullptr, 0, 0},       // Moveable1x
    {32, 28, 24, nullptr, 0, 0},         // AlwaysMoveable
    {32, 28, 24, &kArrowUp, 78, 0},         // PlayerUp
    {32, 28, 24, &kArrowDown, 78, 0},       // PlayerDown
    {32, 28, 24, &kArrowRight, 78, 0},      // PlayerRight
    {32, 28, 24, &kArrowLeft, 78, 0},       // PlayerLeft
    {69, 66, 63, &kJump, 105, 78},          // JumpStone
    {69, 66, 63, &kQuestion, 42, 0},        // BonusStone
    {32, 28, 24, &kTriangleRight, 42, 0},   // NoLeftStone
    {32, 28, 24, &kTriangleLeft, 42, 0},    // NoRightStone
}};

constexpr int kTileCodes = 16;
using Picture = std::array<uint8_t, 400>;  // 20 rows of 20, 0 = transparent

constexpr char SymbolAt(const Grid* g, int row, int column) {
  if (g == nullptr) return '.';
  const std::string_view line = (*g)[static_cast<size_t>(row)];
  return static_cast<size_t>(column) < line.size() ? line[static_cast<size_t>(column)] : '.';
}

// A symbol may only cover mid-shade pixels of the frame.
constexpr bool SymbolsStayOnTheMidShade() {
  for (const TileLook& look : kLooks) {
    for (int r = 0; r < 20; ++r) {
      for (int c = 0; c < 20; ++c) {
        const char mark = SymbolAt(look.symbol, r, c);
        if ((mark == '#' || mark == '+') && kTileBevel[static_cast<size_t>(r)][static_cast<size_t>(c)] != 'M')
          return false;
      }
    }
  }
  return true;
}
static_assert(SymbolsStayOnTheMidShade());

constexpr std::array<Picture, kTileCodes> BuildPictures() {
  std::array<Picture, kTileCodes> pictures{};
  for (size_t code = 1; code < kTileCodes; ++code) {
    const TileLook& look = kLooks[code];
    for (int r = 0; r < 20; ++r) {
      for (int c = 0; c < 20; ++c) {
        uint8_t v = 0;
        switch (kTileBevel[static_cast<size_t>(r)][static_cast<size_t>(c)]) {
          case 'L': v = look.light; break;
          case 'M': v = look.mid; break;
          case 'D': v = look.dark; break;
          default: v = 0; break;
        }
        const char mark = SymbolAt(look.symbol, r, c);
        if (mark == '#') v = look.ink;
        if (mark == '+') v = look.secondInk;
        pictures[code][static_cast<size_t>(r * 20 + c)] = v;
      }
    }
  }
  return pictures;
}

constexpr std::array<Picture, kTileCodes> kPictures = BuildPictures();

// The opaque pixels of one picture row: columns first ... last (from 1), all
// of them opaque; first 0 for a row without any.
struct RowSpan {
  uint8_t first = 0, last = 0;
};
using Spans = std::array<RowSpan, 20>;

constexpr std::array<Spans, kTileCodes> BuildSpans() {
  std::array<Spans, kTileCodes> spans{};
  for (size_t code = 1; code < kTileCodes; ++code) {
    for (size_t r = 0; r < 20; ++r) {
      for (size_t c = 0; c < 20; ++c) {
        if (kPictures[code][r * 20 + c] == 0) continue;
        if (spans[code][r].first == 0) spans[code][r].first = static_cast<uint8_t>(c + 1);
        spans[code][r].last = static_cast<uint8_t>(c + 1);
      }
    }
  }
  return spans;
}

constexpr std::array<Spans, kTileCodes> kSpans = BuildSpans();

// A row's opaque pixels stand together, so a row is written as one span.
constexpr bool SpansHaveNoGaps() {
  for (size_t code = 1; code < kTileCodes; ++code) {
    for (size_t r = 0; r < 20; ++r) {
      const RowSpan s = kSpans[code][r];
      for (size_t c = s.first; s.first != 0 && c <= s.last; ++c)
        if (kPictures[code][r * 20 + c - 1] == 0) return false;
    }
  }
  return true;
}
static_assert(SpansHaveNoGaps());

// Picture row r (from 1) at (x + first ... x + last, y + r): pixel by pixel
// in the order of the columns, but where all of the row lies in the bank its
// first pixel selects, written as one span after that selection. The same
// bytes land, the same bank is selected and the same writes are counted as
// when every pixel is put on its own; the caller watches for the hook and for
// coordinates whose 16-bit sums would wrap.
void DrawPictureRow(int16_t x, int16_t y, int r, const uint8_t* row, RowSpan span) {
  const auto py = static_cast<int16_t>(y + r);
  const int32_t offset = framebuffer_detail::SelectPixel(static_cast<int16_t>(x + span.first), py);
  const int32_t count = span.last - span.first + 1;
  if (videoWindow.currentBank >= 0 && offset >= 0 && int64_t{offset} + count <= videoWindow.granularity) {
    WindowWriteBytes(offset, row + span.first - 1, count);
    return;
  }
  WindowWrite(offset, row[span.first - 1]);
  for (int c = span.first + 1; c <= span.last; ++c) PutPixel(static_cast<int16_t>(x + c), py, row[c - 1]);
}

// The title: QUARLEN in block letters, one colour group per letter
// (1 grey, 2 blue, 3 green, 4 cyan, 5 red, 6 magenta, 7 yellow). Column 1 is
// left empty so that the word sits in the middle of the screen.
constexpr std::array<std::string_view, 7> kLogo = {
    "..11111..2.....2...333...444444..5.......6666666.7.....7",
    ".1.....1.2.....2..3...3..4.....4.5.......6.......77....7",
    ".1.....1.2.....2.3.....3.4.....4.5.......6.......7.7...7",
    ".1.....1.2.....2.3.....3.444444..5.......66666...7..7..7",
    ".1...1.1.2.....2.3333333.4...4...5.......6.......7...7.7",
    ".1....1..2.....2.3.....3.4....4..5.......6.......7....77",
    "..1111.1..22222..3.....3.4.....4.5555555.6666666.7.....7",
};

// The version label 2.00, every set cell in the grey group.
constexpr std::array<std::string_view, 5> kVersionLabel = {
    "XXX...XXX.XXX",
    "..X...X.X.X.X",
    "XXX...X.X.X.X",
    "X.....X.X.X.X",
    "XXX.X.XXX.XXX",
};

// Clears the cell of an Empty, column by column from the left, each column
// from the top; where the whole cell lies in the bank its first pixel selects,
// each column is written as one run after that selection.
bool ClearCellInOneBank(int16_t x, int16_t y) {
  if (pixelTraceHook != nullptr || x > 32767 - 19 || y > 32767 - 19 || videoWindow.lineLength <= 0) return false;
  const int32_t offset = framebuffer_detail::SelectPixel(x, y);
  const int64_t lastOffset = int64_t{offset} + 19 * int64_t{videoWindow.lineLength} + 19;
  if (videoWindow.currentBank < 0 || offset < 0 || lastOffset >= videoWindow.granularity) return false;
  for (int32_t i = 0; i < 20; ++i) WindowWriteRun(offset + i, 20, videoWindow.lineLength, 0);
  return true;
}
}  // namespace

void DrawTile(int16_t x, int16_t y, int16_t code) {
  if (code == 0) {
    if (ClearCellInOneBank(x, y)) return;
    for (int i = 0; i < 20; ++i) {
      const auto column = static_cast<int16_t>(x + i);
      DrawLine(column, y, column, static_cast<int16_t>(y + 19), 0);
    }
    return;
  }
  if (code < 1 || code >= kTileCodes) return;
  const Picture& picture = kPictures[static_cast<size_t>(code)];
  if (pixelTraceHook == nullptr && x <= 32767 - 20 && y <= 32767 - 20) {
    const Spans& spans = kSpans[static_cast<size_t>(code)];
    for (int r = 1; r <= 20; ++r) {
      const RowSpan span = spans[static_cast<size_t>(r - 1)];
      if (span.first != 0) DrawPictureRow(x, y, r, picture.data() + (r - 1) * 20, span);
    }
    return;
  }
  for (int r = 1; r <= 20; ++r) {
    for (int c = 1; c <= 20; ++c) {
      const uint8_t v = picture[static_cast<size_t>((r - 1) * 20 + (c - 1))];
      if (v != 0) PutPixel(static_cast<int16_t>(x + c), static_cast<int16_t>(y + r), v);
    }
  }
}

void DrawTitleLogo() {
  for (int r = 1; r <= 7; ++r) {
    for (int c = 1; c <= 56; ++c) {
      const std::string_view line = kLogo[static_cast<size_t>(r - 1)];
      const char cell = static_cast<size_t>(c - 1) < line.size() ? line[static_cast<size_t>(c - 1)] : '.';
      if (cell < '1' || cell > '7') continue;
      const int g = cell - '0';
      DrawBox3D(static_cast<int16_t>(11 * c), static_cast<int16_t>(11 * r), static_cast<int16_t>(11 * c + 9),
                static_cast<int16_t>(11 * r + 9), 12 * g + 18, 12 * g + 22, 12 * g + 14);
    }
  }
  for (int r = 1; r <= 5; ++r) {
    for (int c = 1; c <= 13; ++c) {
      if (kVersionLabel[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)] != 'X') continue;
      DrawBox3D(static_cast<int16_t>(5 * c + 556), static_cast<int16_t>(5 * r + 85),
                static_cast<int16_t>(5 * c + 559), static_cast<int16_t>(5 * r + 88), 30, 34, 26);
    }
  }
}

uint8_t TilePixel(int16_t code, int row, int column) {
  if (code < 1 || code >= kTileCodes || row < 1 || row > 20 || column < 1 || column > 20) return 0;
  return kPictures[static_cast<size_t>(code)][static_cast<size_t>((row - 1) * 20 + column - 1)];
}
