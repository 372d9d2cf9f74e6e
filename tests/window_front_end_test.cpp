// What the window front end keeps apart from SDL: the settings file, the
// controller's keys, and a recorded play that replays headless.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "frame/program.h"
#include "platform/command_line.h"
#include "platform/gamepad_keys.h"
#include "platform/play_record.h"
#include "platform/window_settings.h"
#include "support.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {
TEST(WindowSettings, WrittenAndReadBack) {
  ScratchDir dir(false);
  const fs::path file = dir.path() / "new folder" / "settings.ini";
  for (const WindowSettings s : {WindowSettings{1280, 960, true, 1}, WindowSettings{0, 0, false, 0},
                                 WindowSettings{65535, 480, false, 64}}) {
    ASSERT_TRUE(SaveWindowSettings(file, s));
    std::string warning;
    const WindowSettings back = LoadWindowSettings(file, warning);
    EXPECT_EQ(warning, "");
    EXPECT_EQ(back.width, s.width);
    EXPECT_EQ(back.height, s.height);
    EXPECT_EQ(back.fullscreen, s.fullscreen);
    EXPECT_EQ(back.display, s.display);
  }
  // Nothing but the file is left in its folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

TEST(WindowSettings, ADamagedFileGivesTheDefaultsAndOneLine) {
  ScratchDir dir(false);
  const std::vector<std::string> damaged = {
      "width=1280\n",                      // half a size
      "width=12x80\nheight=960\n",         // not a number
      "width=0\nheight=960\n",             // out of range
      "width=99999999\nheight=960\n",      // far out of range
      "fullscreen=yes\n",                  //
      "display=-1\n",                      //
      "fullscreen=1\nfullscreen=0\n",      // twice
      "colour=blue\n",                     // unknown
      "just text\n",                       //
      std::string("width=6\0" "40\n", 10),  // a NUL inside
      std::string(5000, '#'),              // far too long for what it holds
  };
  for (const std::string& text : damaged) {
    SCOPED_TRACE(text);
    WriteFile("settings.ini", text);
    std::string warning;
    const WindowSettings s = LoadWindowSettings(dir.path() / "settings.ini", warning);
    EXPECT_EQ(s.width, 0);
    EXPECT_FALSE(s.fullscreen);
    EXPECT_NE(warning, "");
    EXPECT_EQ(warning.find('\n'), std::string::npos);
  }
  // A missing file is no news; a folder in its place is.
  std::string warning;
  LoadWindowSettings(dir.path() / "none.ini", warning);
  EXPECT_EQ(warning, "");
  fs::create_directory(dir.path() / "folder.ini");
  LoadWindowSettings(dir.path() / "folder.ini", warning);
  EXPECT_NE(warning, "");
  // Comments, blank lines, CR LF and the section line are fine.
  WriteFile("good.ini", std::string("# mine\r\n\r\n[window]\r\nwidth=800\r\nheight=600\r\nfullscreen=1\r\n"));
  const WindowSettings s = LoadWindowSettings(dir.path() / "good.ini", warning);
  EXPECT_EQ(warning, "");
  EXPECT_EQ(s.width, 800);
  EXPECT_EQ(s.height, 600);
  EXPECT_TRUE(s.fullscreen);
}

TEST(WindowSettings, AFailedSaveLeavesTheOldFile) {
  ScratchDir dir(false);
  const fs::path file = dir.path() / "settings.ini";
  ASSERT_TRUE(SaveWindowSettings(file, WindowSettings{800, 600, false, 0}));
  // The folder's place is taken by a file: nothing can be written there.
  WriteFile("blocked", std::string("x"));
  EXPECT_FALSE(SaveWindowSettings(dir.path() / "blocked" / "settings.ini", WindowSettings{}));
  EXPECT_FALSE(SaveWindowSettings(fs::path(), WindowSettings{}));
  std::string warning;
  EXPECT_EQ(LoadWindowSettings(file, warning).width, 800);
}

// A settings save killed half-way leaves a temporary file; the next save
// clears it away and leaves only the settings file itself.
TEST(WindowSettings, ASaveClearsWhatAKilledSaveLeft) {
  ScratchDir dir(false);
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  const fs::path left = dir.path() / (".settings.ini." + std::to_string(child) + "-123456.tmp");
  WriteFile(left.string(), std::string("width=1"));
  ASSERT_TRUE(SaveWindowSettings(dir.path() / "settings.ini", WindowSettings{800, 600, false, 0}));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"settings.ini"});
}

TEST(GamepadKeys, ButtonsAndHeldDirections) {
  GamepadKeys pad;
  using K = std::vector<KeyCode>;
  EXPECT_EQ(pad.Button(PadButton::A, true, 0), K{keys::Enter});
  EXPECT_EQ(pad.Button(PadButton::A, false, 0), K{});
  EXPECT_EQ(pad.Button(PadButton::B, true, 0), K{keys::Esc});
  EXPECT_EQ(pad.Button(PadButton::X, true, 0), K{keys::Space});
  EXPECT_EQ(pad.Button(PadButton::Start, true, 0), K{keys::Enter});
  EXPECT_EQ(pad.Button(PadButton::Back, true, 0), K{keys::Esc});
  EXPECT_EQ(pad.Button(PadButton::Y, true, 0), K{});
  // A held direction: at once, then after the delay, then at the interval.
  EXPECT_EQ(pad.Button(PadButton::Left, true, 1000), K{keys::Left});
  EXPECT_EQ(pad.Repeats(1000 + GamepadKeys::kRepeatDelayMs - 1), K{});
  EXPECT_EQ(pad.Repeats(1000 + GamepadKeys::kRepeatDelayMs), K{keys::Left});
  EXPECT_EQ(pad.NextRepeat(), 1000 + GamepadKeys::kRepeatDelayMs + GamepadKeys::kRepeatIntervalMs);
  // Held through a long pause of the program: one repeat, not a burst.
  EXPECT_EQ(pad.Repeats(100000), K{keys::Left});
  EXPECT_EQ(pad.Repeats(100000), K{});
  EXPECT_EQ(pad.Button(PadButton::Left, false, 100001), K{});
  EXPECT_EQ(pad.NextRepeat(), std::nullopt);
  // The stick: the axis leaning furthest, past the threshold.
  EXPECT_EQ(pad.Stick(GamepadKeys::kStickThreshold - 1, 0, 0), K{});
  EXPECT_EQ(pad.Stick(20000, -25000, 0), K{keys::Up});
  EXPECT_EQ(pad.Stick(20000, -19000, 0), K{keys::Right});
  EXPECT_EQ(pad.Stick(32767, 0, 0), K{});  // still Right: no new key
  EXPECT_EQ(pad.Stick(0, 32767, 0), K{keys::Down});
  // The D-pad held over the stick keeps its own direction; unplugging lets go.
  EXPECT_EQ(pad.Button(PadButton::Up, true, 0), K{keys::Up});
  pad.Release();
  EXPECT_EQ(pad.NextRepeat(), std::nullopt);
  EXPECT_EQ(pad.Button(PadButton::Up, true, 0), K{keys::Up});
}

TEST(ScriptSeed, NamesANumberAndSeedsAtOnceOrAtTheNextSeeding) {
  std::string error;
  for (const char* bad : {"seed", "seed x", "seed 1 2", "seed nan", "seed inf"}) {
    EXPECT_FALSE(ScriptHost::Parse(bad, error).has_value()) << bad;
    EXPECT_NE(error, "");
  }
  ASSERT_TRUE(ScriptHost::Parse("seed -12.5e3\nseed 43210.987654321012", error).has_value()) << error;
  // Before the first key it seeds at once; after one, the next seeding takes it.
  double seeded = 0;
  SetSeedWatcher([&](double s) { seeded = s; });
  auto host = ScriptHost::Parse("seed 7.25\nkey Up\nseed 99.5\nkey Up\n", error);
  ASSERT_TRUE(host.has_value());
  SetHost(&*host);
  KeyCode key;
  while (!host->PollKey(key)) {
  }
  EXPECT_EQ(seeded, 7.25);
  while (!host->PollKey(key)) {
  }
  EXPECT_EQ(seeded, 7.25);
  SeedRandom(1.0);  // the program's own seeding
  EXPECT_EQ(seeded, 99.5);
  SeedRandom(2.0);
  EXPECT_EQ(seeded, 2.0);
  SetSeedWatcher(nullptr);
}

TEST(PlayRecorder, WritesAScriptThatReplaysTheKeysAndSeeds) {
  PlayRecorder r;
  r.Seeded(111.5);  // start-up, before the play
  r.Start(23 * 3600 * 1000 + 59 * 60 * 1000 + 58 * 1000 + 123, DateTime{31, 12, 2026, 0, 0, 0});
  r.Key(keys::Enter, 23 * 3600 * 1000 + 59 * 60 * 1000 + 59 * 1000);
  r.Key(keys::Space, 23 * 3600 * 1000 + 59 * 60 * 1000 + 59 * 1000 + 5);  // came together
  r.Seeded(222.25);  // the key before led to a seeding
  r.Key(KeyCode(1, '\x01'), 0);  // no script name: left out
  r.Key(KeyCode(1, 'a'), 1500);  // past midnight
  r.Finish(4000);
  EXPECT_EQ(r.Text(),
            "# A play recorded in the window; replay it with quarlen-script or quarlen --replay.\n"
            "clock 23:59:58.12\n"
            "date 31.12.2026\n"
            "seed 111.5\n"
            "wait 0.438\n"
            "clock 23:59:59.00\n"
            "key Enter\n"
            "seed 222.25\n"
            "key Space\n"
            "wait 1.247\n"
            "clock 00:00:01.50\n"
            "key a\n"
            "wait 1.250\n"
            "clock 00:00:04.00\n"
            "wait 0.01\n");
  std::string error;
  EXPECT_TRUE(ScriptHost::Parse(r.Text(), error).has_value()) << error;
}
}  // namespace
