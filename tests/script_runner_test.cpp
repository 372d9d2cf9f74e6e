// The quarlen-script contract: parsing, exit statuses, dumps and virtual time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "platform/files.h"
#include "support.h"

using namespace testing_support;

namespace {

TEST(ScriptParsing, KnownCommandsAndKeyNames) {
  std::string error;
  auto host = ScriptHost::Parse(
      "# comment\n\nkey Up Down Left Right Enter Esc Backspace Tab Space F1 F10 Plus Minus a +\n"
      "type  two blanks\nwait 0.5\nwait 200\nwait 123456789012345678901234567890\n"
      "dump x.tga\nclock 23:59:58.50\nclock 00:00:00\ndate 05.03.2004\r\n",
      error);
  ASSERT_TRUE(host.has_value()) << error;
  EXPECT_EQ(ScriptHost::KeyByName("F10"), KeyCode({'\0', 'D'}));
  EXPECT_EQ(ScriptHost::KeyByName("Plus"), KeyCode("+"));
  EXPECT_EQ(ScriptHost::KeyByName("x"), KeyCode("x"));
  EXPECT_FALSE(ScriptHost::KeyByName("Foo").has_value());
  EXPECT_FALSE(ScriptHost::KeyByName(" ").has_value());
}

struct BadLine {
  const char* script;
  const char* error;
};

class ScriptErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptErrors, ReportTheLineNumber) {
  std::string error;
  EXPECT_FALSE(ScriptHost::Parse(GetParam().script, error).has_value());
  EXPECT_EQ(error.rfind(GetParam().error, 0), 0u) << error;
}

INSTANTIATE_TEST_SUITE_P(Lines, ScriptErrors,
                         ::testing::Values(BadLine{"key Up\nkey Sideways\n", "line 2:"},
                                           BadLine{"jump\n", "line 1:"},
                                           BadLine{"# c\n\nwait soon\n", "line 3:"},
                                           BadLine{"wait -1\n", "line 1:"},
                                           BadLine{"clock 24:00:00\n", "line 1:"},
                                           BadLine{"clock 1:2:3\n", "line 1:"},
                                           BadLine{"date 2004-03-05\n", "line 1:"},
                                           BadLine{"key\n", "line 1:"},
                                           BadLine{"dump\n", "line 1:"}));

TEST(ScriptBinary, BadScriptExitsWithTwoBeforeAnythingRuns) {
  ScratchDir dir;
  std::string errors;
  EXPECT_EQ(RunScriptBinary("key Up\nfly away\n", &errors), 2);
  EXPECT_NE(errors.find("line 2"), std::string::npos) << errors;
  EXPECT_FALSE(FileExists("QUARLEN.HIG"));
}

TEST(ScriptBinary, EndsWithZeroAndDumpsTheScreen) {
  ScratchDir dir;
  EXPECT_EQ(RunScriptBinary("dump menu.tga\nkey Down\nwait 1\ndump after.tga\n"), 0);
  const auto menu = ReadFile("menu.tga");
  ASSERT_EQ(menu.size(), 307986u);
  const uint8_t header[18] = {0, 1, 1, 0, 0, 0, 1, 24, 0, 0, 0, 0, 128, 2, 224, 1, 8, 32};
  EXPECT_TRUE(std::equal(header, header + 18, menu.begin()));
  // Palette entry 15 is white: 63 * 4 in blue, green and red.
  EXPECT_EQ(menu[18 + 15 * 3], 252);
  EXPECT_EQ(ReadFile("after.tga").size(), 307986u);
}

TEST(ScriptBinary, ProgramsOwnStatusWinsWhenItEndsFirst) {
  ScratchDir dir;
  EXPECT_EQ(RunScriptBinary("key Up\nkey Enter\nkey Down\nkey Enter\n"), 0);
  std::remove("xen.QBF");
  std::string errors;
  EXPECT_EQ(RunScriptBinary("key Enter\n", &errors), 1);
  EXPECT_NE(errors.find("xen.QBF"), std::string::npos) << errors;
}

TEST(VirtualClock, ReadingsAdvanceAMillisecondAndWaitsTenPerPoll) {
  ScriptHost host;
  SetHost(&host);
  host.SetTimeOfDay(100.0);
  EXPECT_DOUBLE_EQ(host.RawClock(), 100.0);
  EXPECT_DOUBLE_EQ(host.RawClock(), 100.001);
  // The clock moves in timer ticks and reads in hundredths.
  host.SetTimeOfDay(0.06);
  EXPECT_DOUBLE_EQ(ReadClock(), 0.05);
  host.SetTimeOfDay(86399.99);
  EXPECT_LT(ReadClock(), 86400.0);
  ScriptHost::Command wait{};
  wait.kind = ScriptHost::Command::Wait;
  wait.milliseconds = 1000;
  host.AddCommand(wait);
  host.SetTimeOfDay(10.0);
  KeyCode key;
  int polls = 0;
  EXPECT_THROW(
      {
        while (!host.PollKey(key)) ++polls;
      },
      ProgramEnd);
  EXPECT_EQ(polls, 2 + 100);
  EXPECT_EQ(host.Now().second, 11);
}

}  // namespace

namespace {

// Pixel (x, y) of a dumped screen.
uint8_t DumpPixel(const std::vector<uint8_t>& tga, int x, int y) { return tga[786 + y * 640 + x]; }

bool DumpRegionHas(const std::vector<uint8_t>& tga, int x1, int y1, int x2, int y2, int low, int high) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (DumpPixel(tga, x, y) >= low && DumpPixel(tga, x, y) <= high) return true;
  return false;
}

TEST(ScriptBinary, MenuInformationPageAndExitEndToEnd) {
  ScratchDir dir;
  ASSERT_EQ(RunScriptBinary("dump menu.tga\n"
                            "key Up\ndump exit.tga\n"
                            "key Down\nkey Down\nkey Down\nkey Enter\ndump page.tga\n"
                            "key Esc\ndump back.tga\n"
                            "key Up\nkey Up\nkey Up\nkey Enter\nkey Enter\n"),
            0);
  const auto menu = ReadFile("menu.tga"), exit = ReadFile("exit.tga"), page = ReadFile("page.tga"),
             back = ReadFile("back.tga");
  ASSERT_EQ(back.size(), 307986u);
  // "Start Game" is highlighted at start-up; Up from it highlights "Exit Game".
  EXPECT_TRUE(DumpRegionHas(menu, 258, 180, 400, 191, 75, 86));
  EXPECT_FALSE(DumpRegionHas(menu, 270, 380, 400, 391, 75, 86));
  EXPECT_TRUE(DumpRegionHas(exit, 270, 380, 400, 391, 75, 86));
  EXPECT_FALSE(DumpRegionHas(exit, 258, 180, 400, 191, 75, 86));
  // The page stands under the untouched logo; afterwards the area below it was cleared.
  const auto logoRows = [](const std::vector<uint8_t>& tga) {
    return std::vector<uint8_t>(tga.begin() + 786, tga.begin() + 786 + 150 * 640);
  };
  EXPECT_EQ(logoRows(page), logoRows(menu));
  EXPECT_EQ(logoRows(back), logoRows(menu));
  EXPECT_TRUE(DumpRegionHas(page, 32, 160, 639, 171, 145, 156));
  EXPECT_FALSE(DumpRegionHas(back, 0, 150, 639, 179, 1, 255));
  EXPECT_TRUE(DumpRegionHas(back, 260, 280, 400, 291, 75, 86));  // "Information" still highlighted
}

}  // namespace
