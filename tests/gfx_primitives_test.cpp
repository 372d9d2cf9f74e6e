#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "gfx/framebuffer.h"
#include "gfx/primitives.h"
#include "platform/video.h"
#include "support.h"

using namespace testing_support;

namespace {
struct Dot {
  int x, y, colour;
  bool operator==(const Dot&) const = default;
};

std::vector<Dot> trace;
void Record(int16_t x, int16_t y, int32_t colour) { trace.push_back({x, y, colour}); }

// Collects every PutPixel of fn, in order.
template <typename Fn>
std::vector<Dot> Traced(Fn fn) {
  trace.clear();
  pixelTraceHook = Record;
  fn();
  pixelTraceHook = nullptr;
  return trace;
}

std::vector<std::pair<int, int>> Points(const std::vector<Dot>& dots) {
  std::vector<std::pair<int, int>> points;
  for (const Dot& d : dots) points.emplace_back(d.x, d.y);
  return points;
}

void FillScreen(uint8_t colour) {
  for (auto& byte : displayMemory) byte = colour;
}

struct LineCase {
  int16_t x1, y1, x2, y2;
  std::vector<std::pair<int, int>> pixels;
};

class LineOrder : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineOrder, SetsThePixelsFromStartToEnd) {
  const LineCase& c = GetParam();
  ScriptHost host;
  StartHeadless(host);
  EXPECT_EQ(Points(Traced([&] { DrawLine(c.x1, c.y1, c.x2, c.y2, 9); })), c.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, LineOrder,
    ::testing::Values(LineCase{0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
                      LineCase{4, 2, 0, 0, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
                      LineCase{0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
                      LineCase{0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
                      LineCase{5, 0, 5, 3, {{5, 0}, {5, 1}, {5, 2}, {5, 3}}},
                      LineCase{5, 3, 5, 0, {{5, 3}, {5, 2}, {5, 1}, {5, 0}}},
                      LineCase{5, 5, 5, 5, {{5, 5}}},
                      LineCase{3, 7, 0, 7, {{3, 7}, {2, 7}, {1, 7}, {0, 7}}},
                      // Steep and backwards: the minor axis steps towards the end point.
                      LineCase{2, 4, 0, 0, {{2, 4}, {1, 3}, {1, 2}, {0, 1}, {0, 0}}}),
    [](const ::testing::TestParamInfo<LineCase>& p) {
      const LineCase& c = p.param;
      return "From" + std::to_string(c.x1) + "_" + std::to_string(c.y1) + "To" + std::to_string(c.x2) + "_" +
             std::to_string(c.y2);
    });

TEST(Primitives, RectDrawsLeftTopBottomRightInThatOrder) {
  ScriptHost host;
  StartHeadless(host);
  const std::vector<std::pair<int, int>> expected = {{1, 1}, {1, 2},                  // left
                                                     {1, 1}, {2, 1}, {3, 1},          // top
                                                     {1, 2}, {2, 2}, {3, 2},          // bottom
                                                     {3, 1}, {3, 2}};                 // right
  EXPECT_EQ(Points(Traced([] { DrawRect(1, 1, 3, 2, 4); })), expected);
}

TEST(Primitives, BoxCornersAndFill) {
  ScriptHost host;
  StartHeadless(host);
  DrawBox3D(0, 0, 3, 3, 7, 15, 8);
  const int expected[4][4] = {{15, 15, 15, 8}, {15, 7, 7, 8}, {15, 7, 7, 8}, {8, 8, 8, 8}};  // [y][x]
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel(x, y), expected[y][x]) << x << "," << y;
  }
  // The interior goes column by column, each from top to bottom, after the edges.
  const auto dots = Traced([] { DrawBox3D(10, 10, 13, 13, 7, 15, 8); });
  const std::vector<Dot> fill(dots.end() - 4, dots.end());
  EXPECT_EQ(fill, (std::vector<Dot>{{11, 11, 7}, {11, 12, 7}, {12, 11, 7}, {12, 12, 7}}));
}

TEST(Primitives, NarrowAndReversedBoxesDrawOnlyTheirEdges) {
  ScriptHost host;
  StartHeadless(host);
  for (const auto& box : {std::vector<int16_t>{10, 10, 11, 15}, {10, 10, 10, 15}, {20, 10, 18, 13}}) {
    const auto dots = Traced([&] { DrawBox3D(box[0], box[1], box[2], box[3], 7, 15, 8); });
    for (const Dot& d : dots) EXPECT_NE(d.colour, 7) << box[0] << "," << box[2];
  }
  // Reversed: the edges still run from the given start to the given end point.
  const auto dots = Traced([] { DrawBox3D(20, 10, 18, 13, 7, 15, 8); });
  ASSERT_EQ(dots.size(), 4u + 3u + 3u + 4u);
  EXPECT_EQ(dots.front(), (Dot{20, 10, 15}));
  EXPECT_EQ(dots[4], (Dot{20, 10, 15}));  // top edge starts at x1 and walks left
  EXPECT_EQ(dots[5], (Dot{19, 10, 15}));
  EXPECT_EQ(dots.back(), (Dot{18, 13, 8}));
}

TEST(Primitives, BoxTwoRowsHighEndsInTheFillColour) {
  ScriptHost host;
  StartHeadless(host);
  DrawBox3D(10, 10, 14, 11, 7, 15, 8);
  for (int x = 11; x <= 13; ++x) {
    EXPECT_EQ(Pixel(x, 10), 7) << x;
    EXPECT_EQ(Pixel(x, 11), 7) << x;
  }
  EXPECT_EQ(Pixel(10, 10), 15);
  EXPECT_EQ(Pixel(10, 11), 8);
  EXPECT_EQ(Pixel(14, 10), 8);
  EXPECT_EQ(Pixel(14, 11), 8);
}

TEST(Primitives, BoxUpToX640WrapsIntoTheNextLinesAndBelowTheScreen) {
  ScriptHost host;
  StartHeadless(host);
  FillScreen(5);
  DrawBox3D(616, 468, 640, 480, 0, 0, 0);
  EXPECT_EQ(Pixel(0, 468), 5);
  for (int y = 469; y <= 479; ++y) EXPECT_EQ(Pixel(0, y), 0) << y;
  EXPECT_EQ(Pixel(1, 469), 5);
  EXPECT_EQ(Pixel(615, 470), 5);
  for (int x = 616; x <= 639; ++x) {
    EXPECT_EQ(Pixel(x, 467), 5);
    for (int y = 468; y <= 479; ++y) ASSERT_EQ(Pixel(x, y), 0) << x << "," << y;
  }
  // The bottom edge at y = 480 lies in memory below the visible screen.
  for (int x = 616; x <= 640; ++x) EXPECT_EQ(displayMemory[static_cast<size_t>(480 * 640 + x)], 0) << x;
  EXPECT_EQ(displayMemory[480 * 640 + 615], 5);
  EXPECT_EQ(displayMemory[480 * 640 + 641], 5);
}

TEST(Primitives, WholeScreenClearCoversEveryVisiblePixelOnly) {
  ScriptHost host;
  StartHeadless(host);
  FillScreen(3);
  DrawBox3D(0, 0, 639, 479, 0, 0, 0);
  for (size_t i = 0; i < 640 * 480; ++i) ASSERT_EQ(displayMemory[i], 0) << i;
  EXPECT_EQ(displayMemory[640 * 480], 3);
}

TEST(Framebuffer, PixelBeforeDisplayMemoryGoesNowhere) {
  ScriptHost host;
  StartHeadless(host);
  // Address -65536 would be bank -1, offset 0; it must not land on address 0.
  PutPixel(384, -103, 9);
  PutPixel(-32768, -32768, 9);
  EXPECT_EQ(Pixel(0, 0), 0);
  int32_t colour = -1;
  GetPixel(384, -103, colour);
  EXPECT_EQ(colour, 0);
  PutPixel(1, 0, 4);  // an ordinary pixel afterwards still moves the window once
  EXPECT_EQ(Pixel(1, 0), 4);
  EXPECT_EQ(videoCard.windowMoves[0], 1);
}
}  // namespace

// Straight lines are written a bank's run at a time: the card must end
// exactly as when every pixel is put on its own, bank moves and all, for
// lines across bank edges in both directions, off the screen, before and
// beyond display memory, and for lines whose 16-bit steps wrap.
TEST(Primitives, StraightLinesEndAsPixelByPixel) {
  struct Line {
    int16_t x1, y1, x2, y2;
  };
  const Line lines[] = {{0, 0, 639, 0},       {639, 479, 0, 479},   {100, 0, 100, 479},   {100, 479, 100, 0},
                        {200, 90, 300, 110},  {255, 102, 257, 102}, {257, 102, 255, 102}, {0, 102, 639, 102},
                        {-50, 0, 50, 0},      {5, -20, 5, 20},      {5, 20, 5, -20},      {640, 0, 640, 480},
                        {0, 1630, 639, 1640}, {3, 1600, 3, 1700},   {-32768, 5, 32767, 5}, {7, -32768, 7, 32767},
                        {-30000, 3, 2767, 3}, {9, 9, 9, 9},         {300, -1, 700, -1}};
  for (const uint16_t granularity : {uint16_t{64}, uint16_t{4}, uint16_t{1}}) {
    for (const bool windowB : {false, true}) {
      SCOPED_TRACE(::testing::Message() << granularity << " KiB, window B " << windowB);
      const auto draw = [&] {
        int32_t colour = 1;
        for (const Line& l : lines) DrawLine(l.x1, l.y1, l.x2, l.y2, colour++);
        DrawBox3D(0, 0, 639, 479, 300, 301, 302);  // colours beyond 255 keep their low byte
        DrawBox3D(616, 468, 640, 480, 0, 0, 0);
      };
      EXPECT_TRUE(CardAfterDrawing(granularity, windowB, false, draw) ==
                  CardAfterDrawing(granularity, windowB, true, draw));
    }
  }
}
