/*
 * Exercises WriteScreenshot from the file name it picks to the bytes it writes, and what it leaves
 * behind when a save fails. Each test that saves starts a headless host in a scratch directory,
 * seeds that directory with files, takes pictures and then checks the directory, the file contents
 * or the host's notices and printed lines. The file names are relative, so the tests depend on the
 * current directory, and the seeding must come before the first save because existing files decide
 * which number is taken.
 */
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "game/game_loop.h"
#include "game/screenshot.h"
#include "game/state.h"
#include "game_fixtures.h"
#include "gfx/framebuffer.h"
#include "platform/files.h"
#include "platform/video.h"
#include "support.h"

using namespace testing_support;
using namespace game_fixtures;

namespace {
// The directory is declared before the host, so it is constructed first and destroyed last.
class Screenshot : public testing::Test {
 protected:
  void SetUp() override { StartHeadless(host); }
  ScratchDir dir;
  ScriptHost host;
};

std::vector<std::string> TgaFiles() {
  std::vector<std::string> names;
  // Files ending in .tmp count too, so a partial file left by a failed save would break the exact
  // lists the tests compare.
  for (const auto& name : ListCurrentDirectory())
    if (name.find(".TGA") != std::string::npos || name.find(".tmp") != std::string::npos) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}
}  // namespace

TEST(ScreenshotName, EightDigitsWithLeadingZeros) {
  EXPECT_EQ(ScreenshotFileName(1), "00000001.TGA");
  EXPECT_EQ(ScreenshotFileName(10), "00000010.TGA");
  EXPECT_EQ(ScreenshotFileName(12345), "00012345.TGA");
  EXPECT_EQ(ScreenshotFileName(32767), "00032767.TGA");
}

TEST_F(Screenshot, FirstMissingOrEmptyNameIsUsed) {
  WriteFile("00000002.TGA", "kept");
  WriteFile("00000004.TGA", "");
  WriteScreenshot();  // the gap at 1
  WriteScreenshot();  // 2 has content: 3
  WriteScreenshot();  // 4 is empty: reused
  WriteScreenshot();  // then 5
  EXPECT_EQ(TgaFiles(), (std::vector<std::string>{"00000001.TGA", "00000002.TGA", "00000003.TGA",
                                                  "00000004.TGA", "00000005.TGA"}));
  EXPECT_EQ(ReadFile("00000002.TGA"), (std::vector<uint8_t>{'k', 'e', 'p', 't'}));
  // 307986 is an 18-byte header, 256 palette entries of 3 bytes (768) and 640 * 480 = 307200
  // pixels of one byte. Number 4 having this size shows that the empty file was filled.
  for (const char* name : {"00000001.TGA", "00000003.TGA", "00000004.TGA", "00000005.TGA"})
    EXPECT_EQ(ReadFile(name).size(), 307986u) << name;
}

TEST_F(Screenshot, HeaderPaletteAndPixels) {
  SetPaletteEntry(200, 63, 0, 21);
  PutPixel(0, 0, 200);
  PutPixel(639, 479, 7);
  PutPixel(123, 45, 181);
  const auto generation = videoCard.generation;
  const auto screen = displayMemory;
  WriteScreenshot();
  EXPECT_EQ(videoCard.generation, generation);  // the screen is not changed
  EXPECT_EQ(displayMemory, screen);
  const auto tga = ReadFile("00000001.TGA");
  ASSERT_EQ(tga.size(), 307986u);
  // Two-byte fields have the low byte first: 0, 1 is 256 palette entries, 128, 2 is 640 wide and
  // 224, 1 is 480 high. The final 32 marks the top row as stored first.
  EXPECT_EQ(std::vector<uint8_t>(tga.begin(), tga.begin() + 18),
            (std::vector<uint8_t>{0, 1, 1, 0, 0, 0, 1, 24, 0, 0, 0, 0, 128, 2, 224, 1, 8, 32}));
  // Palette entries are stored blue, green, red, with each level times 4: blue 21 becomes 84 and
  // red 63 becomes 252.
  EXPECT_EQ(tga[18 + 3 * 200], 84);
  EXPECT_EQ(tga[18 + 3 * 200 + 1], 0);
  EXPECT_EQ(tga[18 + 3 * 200 + 2], 252);
  for (int i = 0; i < 256; ++i) {
    const PaletteEntry e = GetPaletteEntry(i);
    ASSERT_EQ(tga[static_cast<size_t>(18 + 3 * i)], e.b * 4) << i;
    ASSERT_EQ(tga[static_cast<size_t>(18 + 3 * i + 2)], e.r * 4) << i;
  }
  // Pixels begin at 18 + 768 = 786. The comparison is bounded by the file's end, so display memory
  // past the visible screen plays no part.
  EXPECT_TRUE(std::equal(tga.begin() + 786, tga.end(), screen.begin()));
  EXPECT_EQ(tga[786], 200);
  EXPECT_EQ(tga[786 + 45 * 640 + 123], 181);
  // Pixel (639, 479) is at 786 + 479 * 640 + 639 = 307985, the last byte.
  EXPECT_EQ(tga.back(), 7);
}

// A full disk: the write fails part way, nothing is left behind, the old
// files stay as they were.
TEST_F(Screenshot, FailedWriteLeavesNoFile) {
  WriteFile("00000002.TGA", "kept");
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // The limit lies below the 307986 bytes of a picture, so the write starts and then fails.
  // SIGXFSZ is ignored above because its default action would end the process. Only the soft limit
  // is lowered, which lets it be raised again afterwards.
  small.rlim_cur = 100000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  WriteScreenshot();
  ::setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(TgaFiles(), std::vector<std::string>{"00000002.TGA"});
  EXPECT_EQ(ReadFile("00000002.TGA").size(), 4u);
}

TEST_F(Screenshot, ReadOnlyFolderLeavesNothing) {
  if (::geteuid() == 0) GTEST_SKIP() << "root can write into any folder";
  WriteFile("00000001.TGA", "");
  // Without write permission on the folder no entry can be created, renamed or removed in it,
  // though the empty file itself stays writable.
  std::filesystem::permissions(".", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  WriteScreenshot();
  std::filesystem::permissions(".", std::filesystem::perms::owner_all);
  EXPECT_EQ(TgaFiles(), std::vector<std::string>{"00000001.TGA"});
  EXPECT_TRUE(ReadFile("00000001.TGA").empty());
}

TEST_F(Screenshot, F10DuringPlayAndTheGameGoesOn) {
  WriteLevel(1, {"KGG"});
  ScriptHost::Command keysDown{};
  keysDown.kind = ScriptHost::Command::Keys;
  keysDown.keys = {keys::F10, keys::Right, keys::F10};
  host.AddCommand(keysDown);
  EXPECT_EQ(RunUntilIdle([] { StartNewGame(testGame, testSession.firstGameLevel); }), 0);
  EXPECT_EQ(gameState.playerColumn, 1);
  EXPECT_EQ(gameState.stones, 1);
  EXPECT_EQ(TgaFiles(), (std::vector<std::string>{"00000001.TGA", "00000002.TGA"}));
  // The move to the right falls between the two F10 presses, so the pictures must differ.
  EXPECT_NE(ReadFile("00000001.TGA"), ReadFile("00000002.TGA"));
}

namespace {
// A host that keeps the notices it is asked to show.
class NoticeHost : public ScriptHost {
 public:
  void ShowNotice(const std::string& text) override { notices.push_back(text); }
  std::vector<std::string> notices;
};

// A name whose file refuses the save gives way to the next free number, for
// good: every later F10 finds a name too. The notice says where it went.
TEST(ScreenshotRefused, TheNextFreeNumberIsTaken) {
  struct Case {
    const char* name;
    void (*make)();
    bool needsRoot;
  };
  const Case cases[] = {
      {"a read-only empty file",
       [] {
         WriteFile("00000001.TGA", "");
         std::filesystem::permissions("00000001.TGA", std::filesystem::perms::owner_read);
       },
       false},
      {"another user's link to an empty file",
       [] {
         WriteFile("empty", "");
         std::filesystem::create_symlink("empty", "00000001.TGA");
         // lchown changes the owner of the link itself, not of the file it points to.
         ASSERT_EQ(::lchown("00000001.TGA", 65534, 65534), 0);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && ::geteuid() != 0) continue;  // only root can give a link to another user
    // Each case gets a fresh directory, so number 1 is again the first candidate.
    ScratchDir dir;
    NoticeHost host;
    StartHeadless(host);
    c.make();
    WriteScreenshot();
    // The first save passes over 1 and takes 2; the second must get past 1 again and take 3.
    WriteScreenshot();
    EXPECT_EQ(ReadFile("00000002.TGA").size(), 307986u);
    EXPECT_EQ(ReadFile("00000003.TGA").size(), 307986u);
    EXPECT_EQ(host.notices, (std::vector<std::string>{"Saved 00000002.TGA", "Saved 00000003.TGA"}));
    ASSERT_FALSE(host.printedLines().empty());
    EXPECT_NE(host.printedLines().back().find("00000001.TGA is refused"), std::string::npos)
        << host.printedLines().back();
    std::error_code ec;
    // file_size follows the link, so in both cases this checks that the refused file is still
    // empty.
    EXPECT_EQ(std::filesystem::file_size("00000001.TGA", ec), 0u);
    std::filesystem::permissions("00000001.TGA", std::filesystem::perms::owner_all, ec);
  }
}

// Every name holding a picture: nothing is written, and the notice says so.
TEST(ScreenshotRefused, NoFreeNameIsANotice) {
  ScratchDir dir;
  NoticeHost host;
  StartHeadless(host);
  // One byte is enough to make a name count as taken, and its size of 1 afterwards shows that the
  // file was not overwritten.
  for (int counter = 1; counter <= 32767; ++counter) WriteFile(ScreenshotFileName(counter), "x");
  WriteScreenshot();
  EXPECT_EQ(host.notices, std::vector<std::string>{"Could not save: no free name"});
  EXPECT_EQ(ReadFile("00000001.TGA").size(), 1u);
}
}  // namespace
