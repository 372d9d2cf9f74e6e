// What the window front end keeps apart from SDL: the settings file and the
// controller's keys.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "frame/program.h"
#include "platform/command_line.h"
#include "platform/folders.h"
#include "front/gamepad_keys.h"
#include "front/window_settings.h"
#include "support.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {
TEST(WindowSettings, WrittenAndReadBack) {
  ScratchDir dir(false);
  const fs::path file = dir.path() / "new folder" / "settings.ini";
  for (const WindowSettings s : {WindowSettings{1280, 960, true, 1}, WindowSettings{0, 0, false, 0},
                                 WindowSettings{65535, 480, false, 64, 30, 0, true, true},
                                 WindowSettings{640, 480, false, 0, 0, 100, false, false}}) {
    ASSERT_TRUE(SaveWindowSettings(file, s));
    std::string warning;
    const WindowSettings back = LoadWindowSettings(file, warning);
    EXPECT_EQ(warning, "");
    EXPECT_EQ(back.width, s.width);
    EXPECT_EQ(back.height, s.height);
    EXPECT_EQ(back.fullscreen, s.fullscreen);
    EXPECT_EQ(back.display, s.display);
    EXPECT_EQ(back.highestLevel, s.highestLevel);
    EXPECT_EQ(back.volume, s.volume);
    EXPECT_EQ(back.muted, s.muted);
    EXPECT_EQ(back.contrast, s.contrast);
  }
  // As the game comes (volume 80, sound on, the game's colours), the file
  // says nothing of them.
  ASSERT_TRUE(SaveWindowSettings(file, WindowSettings{}));
  const std::vector<uint8_t> plain = ReadFile((file).string());
  const std::string text(plain.begin(), plain.end());
  EXPECT_EQ(text.find("volume"), std::string::npos);
  EXPECT_EQ(text.find("muted"), std::string::npos);
  EXPECT_EQ(text.find("palette"), std::string::npos);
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
      "highest_level=-2\n",                //
      "highest_level=40000\n",             //
      "fullscreen=1\nfullscreen=0\n",      // twice
      "colour=blue\n",                     // unknown
      "volume=101\n",                      // louder than loudest
      "muted=yes\n",                       //
      "palette=pink\n",                    //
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

// A settings file cannot claim more levels than the folder holds.
TEST(WindowSettings, TheHighestLevelIsHeldAtTheLevelsThatExist) {
  ScratchDir dir(false);
  UseOneFolder(".");
  for (const char* name : {"LEVEL1.QLV", "LEVEL2.QLV", "LEVEL3.QLV", "LEVEL5.QLV"}) WriteFile(name, std::string(704, 'G'));
  const std::pair<int, int> cases[] = {{0, 0}, {2, 2}, {3, 3}, {5, 3}, {32767, 3}};
  for (const auto& [claimed, held] : cases) EXPECT_EQ(HighestLevelThatExists(claimed), held) << claimed;
}

TEST(WindowSettings, AFailedSaveLeavesTheOldFile) {
  ScratchDir dir(false);
  const fs::path file = dir.path() / "settings.ini";
  ASSERT_TRUE(SaveWindowSettings(file, WindowSettings{800, 600, false, 0}));
  // The folder's place is taken by a file: nothing can be written there.
  WriteFile("blocked", std::string("x"));
  std::string error;
  EXPECT_FALSE(SaveWindowSettings(dir.path() / "blocked" / "settings.ini", WindowSettings{}, &error));
  // The reason, in words, with the file it concerns.
  EXPECT_NE(error.find("settings.ini"), std::string::npos) << error;
  EXPECT_NE(error.find('('), std::string::npos) << error;
  EXPECT_FALSE(SaveWindowSettings(fs::path(), WindowSettings{}, &error));
  EXPECT_FALSE(error.empty());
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
  EXPECT_EQ(pad.Button(PadButton::Y, true, 0), K{keys::Backspace});
  EXPECT_EQ(pad.Button(PadButton::Other, true, 0), K{});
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

}  // namespace
