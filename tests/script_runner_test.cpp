// The quarlen-script contract: parsing, exit statuses, dumps and virtual time.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/files.h"
#include "support.h"

using namespace testing_support;

namespace {

TEST(ScriptParsing, KnownCommandsAndKeyNames) {
  std::string error;
  auto host = ScriptHost::Parse(
      "# comment\n\nkey Up Down Left Right Enter Esc Backspace Tab Space F1 F10 Plus Minus a +\n"
      "type  two blanks\nwait 0.5\nwait 200\nwait 86400\n"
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
                                           BadLine{"dump\n", "line 1:"},
                                           // Dates that no calendar has.
                                           BadLine{"date 31.02.0000\n", "line 1:"},
                                           BadLine{"date 29.02.2001\n", "line 1:"},
                                           BadLine{"date 29.02.1900\n", "line 1:"},
                                           BadLine{"date 31.04.2004\n", "line 1:"},
                                           BadLine{"date 01.01.0000\n", "line 1:"}));

TEST(ScriptParsing, LeapDaysAndTheLastDaysOfMonthsAreDates) {
  std::string error;
  EXPECT_TRUE(ScriptHost::Parse("date 29.02.2000\ndate 29.02.2004\ndate 31.12.9999\ndate 30.04.0001\n", error))
      << error;
}

// Whatever the script holds, the message shows printable characters only.
TEST(ScriptParsing, UnknownWordsAreQuotedSafely) {
  std::string error;
  EXPECT_FALSE(ScriptHost::Parse("\x1b]0;owned\x07\xff\\ rest\n", error));
  EXPECT_EQ(error, "line 1: unknown command '\\x1b]0;owned\\x07\\xff\\x5c'");
  EXPECT_FALSE(ScriptHost::Parse("key \x1b[2J\n", error));
  EXPECT_EQ(error, "line 1: unknown key name '\\x1b[2J'");
  EXPECT_FALSE(ScriptHost::Parse(std::string(100, 'x') + "\n", error));
  EXPECT_EQ(error, "line 1: unknown command '" + std::string(40, 'x') + "...'");
}

TEST(ScriptBinary, BadScriptExitsWithTwoBeforeAnythingRuns) {
  ScratchDir dir;
  std::string errors;
  EXPECT_EQ(RunScriptBinary("key Up\nfly away\n", &errors), 2);
  EXPECT_NE(errors.find("line 2"), std::string::npos) << errors;
  EXPECT_FALSE(FileExists("QUARLEN.HIG"));
}

// A game begun or chosen at a level the folder lacks never starts.
TEST(ScriptBinary, APracticeLevelTheFolderLacksExitsWithTwo) {
  ScratchDir dir;
  for (const char* script : {"practice 3\nkey Enter\n", "key Enter\npractice 3\n"}) {
    std::string errors;
    EXPECT_EQ(RunScriptBinary(script, &errors), 2) << script;
    EXPECT_NE(errors.find("practice 3: There is no level 3"), std::string::npos) << errors;
  }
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

// Neither a folder nor a pipe is a script: refused with the reason, exit 2.
TEST(ScriptBinary, RefusesAScriptThatIsNoRegularFile) {
  ScratchDir dir;
  ASSERT_EQ(::mkdir("folder", 0755), 0);
  ASSERT_EQ(::mkfifo("pipe", 0644), 0);
  for (const char* name : {"folder", "pipe", "missing"}) {
    const std::string command = std::string("'") + ScriptProgram() + "' " + name + " 2>err.txt";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << name;
    EXPECT_EQ(WEXITSTATUS(raw), 2) << name;
    const auto err = ReadFile("err.txt");
    EXPECT_NE(std::string(err.begin(), err.end()).find(std::string(name) + ": cannot read the script"),
              std::string::npos)
        << name;
  }
}

// A dump goes only to a regular file or a new one, whole or not at all: a
// pipe in the way is refused at once (never opened, so nothing blocks), and a
// disk that fills up keeps the old picture and leaves no temporary file.
TEST(ScriptBinary, DumpsAreWrittenWholeOrNotAtAll) {
  ScratchDir dir;
  ASSERT_EQ(::mkfifo("pipe.tga", 0644), 0);
  std::string errors;
  EXPECT_EQ(RunScriptBinary("dump pipe.tga\n", &errors), 2);
  EXPECT_NE(errors.find("cannot write 'pipe.tga'"), std::string::npos) << errors;

  WriteFile("old.tga", std::string("old picture"));
  WriteFile("s.txt", std::string("dump old.tga\n"));
  // 100 blocks of 512 bytes: a disk full long before 307,986 bytes.
  const std::string command =
      std::string("ulimit -f 100; trap '' XFSZ; '") + ScriptProgram() + "' s.txt 2>/dev/null";
  const int raw = std::system(("sh -c \"" + command + "\"").c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 2);
  const auto old = ReadFile("old.tga");
  EXPECT_EQ(std::string(old.begin(), old.end()), "old picture");
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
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

// A wait of thirty years while the program only polls for keys passes without
// thirty years of polls, and ends at the time of day stepping would give.
TEST(VirtualClock, ALongWaitForAKeyIsJumpedOver) {
  ScriptHost host;
  SetHost(&host);
  ScriptHost::Command wait{};
  wait.kind = ScriptHost::Command::Wait;
  wait.milliseconds = 1000000000LL * 1000 + 5;
  host.AddCommand(wait);
  host.SetTimeOfDay(10.0);
  KeyCode key;
  EXPECT_THROW(
      {
        while (!host.PollKey(key)) {
        }
      },
      ProgramEnd);
  EXPECT_LT(host.keyPolls(), 200000);
  // 10 s + 1e9 s + 10 ms (the last poll's step) is 6410.01 s after midnight.
  EXPECT_DOUBLE_EQ(host.RawClock(), 6410.01);
}

// While the program reads the clock between polls (a game in play), time
// still passes poll by poll: the game's clock runs down to TIME UP.
TEST(VirtualClock, AWaitDuringPlayIsStillPolledThrough) {
  ScriptHost host;
  SetHost(&host);
  ScriptHost::Command wait{};
  wait.kind = ScriptHost::Command::Wait;
  wait.milliseconds = 300000;
  host.AddCommand(wait);
  KeyCode key;
  int64_t polls = 0;
  EXPECT_THROW(
      {
        for (;; ++polls) {
          if (host.PollKey(key)) break;
          host.RawClock();
        }
      },
      ProgramEnd);
  EXPECT_EQ(polls, 2 + 30000);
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
