/*
 * Checks how pixel coordinates turn into display memory addresses, window banks and changed-row
 * marks. The tests start the headless machine, draw through PutPixel, and then inspect the shared
 * globals: displayMemory for stored bytes, videoCard for the moves the card received, and
 * changedRows for the marks.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "gfx/framebuffer.h"
#include "platform/video.h"
#include "support.h"

using namespace testing_support;

namespace {
// The address is y * 640 + x; bank and offset are its quotient and remainder by the granularity in
// bytes. For (639, 479) that is 307199: 4 and 45055 with 64 KiB steps, 74 and 4095 with 4 KiB
// steps.
struct BankCase {
  int granularityKiB;
  int16_t x, y;
  int32_t address;
  uint16_t bank;
  int32_t offset;
};

class BankArithmetic : public ::testing::TestWithParam<BankCase> {};

TEST_P(BankArithmetic, PixelLandsAtItsLinearAddressThroughTheRightBank) {
  const BankCase c = GetParam();
  ScriptHost host;
  StartHeadless(host);
  // The card counts in KiB, the window in bytes; both must describe the same step for bank and
  // offset to agree.
  videoCard.granularityKiB = static_cast<uint16_t>(c.granularityKiB);
  videoWindow.granularity = c.granularityKiB * 1024;
  PutPixel(c.x, c.y, 0x1AB);  // only the low 8 bits are stored
  EXPECT_EQ(videoCard.windowPosition[0], c.bank);
  EXPECT_EQ(displayMemory[static_cast<size_t>(c.address)], 0xAB);
  EXPECT_EQ(WindowRead(c.offset), 0xAB);
  int32_t colour = -1;
  GetPixel(c.x, c.y, colour);
  EXPECT_EQ(colour, 0xAB);
}

INSTANTIATE_TEST_SUITE_P(Granularities, BankArithmetic,
                         ::testing::Values(BankCase{64, 639, 479, 307199, 4, 45055},
                                           BankCase{64, 0, 102, 65280, 0, 65280},
                                           BankCase{64, 256, 102, 65536, 1, 0},
                                           BankCase{4, 639, 479, 307199, 74, 4095},
                                           BankCase{64, 640, 480, 307840, 4, 45696}),
                         [](const auto& p) {
                           // gtest takes letters, digits and underscores here, so a negative
                           // coordinate would make an invalid name.
                           return std::string("G") + std::to_string(p.param.granularityKiB) + "_" + std::to_string(p.param.x) +
                                  "_" + std::to_string(p.param.y);
                         });

TEST(Framebuffer, WindowMovesOnlyWhenTheBankChanges) {
  ScriptHost host;
  StartHeadless(host);
  videoCard.hasWindowB = true;
  videoWindow.windowB = true;
  PutPixel(0, 0, 1);  // the first pixel always moves the window
  EXPECT_EQ(videoCard.windowMoves[0], 1);
  EXPECT_EQ(videoCard.windowMoves[1], 1);
  PutPixel(10, 10, 1);
  EXPECT_EQ(videoCard.windowMoves[0], 1);
  PutPixel(0, 479, 1);  // bank 4
  EXPECT_EQ(videoCard.windowMoves[0], 2);
  EXPECT_EQ(videoCard.windowMoves[1], 2);
  EXPECT_EQ(videoCard.windowPosition[1], 4);
  // A full-height column crosses four bank boundaries.
  PutPixel(5, 0, 1);
  // Counted from bank 0, where the pixel above brought the window back from bank 4. Addresses 645
  // to 306565 then pass 65536, 131072, 196608 and 262144.
  const int64_t before = videoCard.windowMoves[0];
  for (int16_t y = 1; y < 480; ++y) PutPixel(5, y, 2);
  EXPECT_EQ(videoCard.windowMoves[0] - before, 4);
}

TEST(Framebuffer, PixelAtX640IsTheFirstOfTheNextLine) {
  ScriptHost host;
  StartHeadless(host);
  PutPixel(640, 10, 77);
  int32_t colour = 0;
  GetPixel(0, 11, colour);
  EXPECT_EQ(colour, 77);
}

TEST(Framebuffer, AddressesOutsideDisplayMemoryAreHarmless) {
  ScriptHost host;
  StartHeadless(host);
  // Address -5 * 640 - 5 = -3205, before the start of display memory.
  PutPixel(-5, -5, 9);
  PutPixel(32767, 32767, 9);  // beyond 1 MiB
  int32_t colour = -1;
  GetPixel(-5, -5, colour);
  EXPECT_EQ(colour, 0);
  GetPixel(32767, 32767, colour);
  EXPECT_EQ(colour, 0);
  for (size_t i = 0; i < displayMemory.size(); ++i) ASSERT_EQ(displayMemory[i], 0) << i;
}
}  // namespace

namespace {
TEST(ChangedRows, AWriteMarksTheRowItLandsInAndNothingBeyondTheScreen) {
  ScriptHost host;
  StartHeadless(host);
  struct Case {
    int16_t x, y;
    int row;  // -1: no visible row
  };
  // The row comes from the address, not from y: (640, 7) is 5120, the start of row 8. Row 1000 is
  // still inside display memory but below the screen.
  for (const Case c : {Case{0, 0, 0}, Case{639, 479, 479}, Case{640, 7, 8}, Case{5, 480, -1}, Case{0, 1000, -1}}) {
    changedRows.fill(0);
    PutPixel(c.x, c.y, 1);
    for (int row = 0; row < 480; ++row) EXPECT_EQ(changedRows[static_cast<size_t>(row)], row == c.row) << c.y;
  }
  // Reading changes nothing; a new mode changes every row.
  changedRows.fill(0);
  int32_t colour = 0;
  GetPixel(3, 3, colour);
  EXPECT_EQ(std::count(changedRows.begin(), changedRows.end(), 1), 0);
  VbeSetMode(kMode640x480x256);
  EXPECT_EQ(std::count(changedRows.begin(), changedRows.end(), 1), 480);
}
}  // namespace
