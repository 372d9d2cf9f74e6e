// The highscore table screen and the name dialog after a game: in-process
// with a font of solid 8 x 12 blocks, so that every text's place is exact,
// and once end to end through the script runner with the shipped fonts.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/menu.h"
#include "platform/files.h"
#include "platform/video.h"
#include "scores/highscore_file.h"
#include "scores/highscore_screens.h"
#include "scores_support.h"
#include "support.h"

using namespace testing_support;
using namespace scores_testing;

namespace {

using Screenshot = std::vector<uint8_t>;

// Keeps a copy of the screen as it was when each key was taken.
class SnapshotHost : public ScriptHost {
 public:
  bool PollKey(KeyCode& key) override {
    if (!ScriptHost::PollKey(key)) return false;
    shots.emplace_back(displayMemory.begin(), displayMemory.begin() + 640 * 480);
    return true;
  }
  std::vector<Screenshot> shots;
};

uint8_t At(const Screenshot& s, int x, int y) { return s[static_cast<size_t>(y * 640 + x)]; }

// The ink of one text row (its top glyph row, colour c) from x1 to x2.
std::string Ink(const Screenshot& s, int x1, int x2, int y) {
  std::string marks;
  for (int x = x1; x <= x2; ++x) marks += At(s, x, y) == 0 ? '.' : '#';
  return marks;
}

std::vector<uint8_t> Record(const std::string& points, const std::string& name) {
  std::vector<uint8_t> r(128, 0);
  for (size_t i = 0; i < 58; ++i) r[i] = ' ';
  std::copy(points.begin(), points.end(), r.begin());
  std::copy(name.begin(), name.end(), r.begin() + 10);
  const std::string date = "01.02.2003", time = "04:05:06";
  std::copy(date.begin(), date.end(), r.begin() + 40);
  std::copy(time.begin(), time.end(), r.begin() + 50);
  return r;
}

class HighscoreScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBlockFont();
    host.echoToStderr(false);
    host.SetDate(5, 3, 2004);
    host.SetTimeOfDay(17 * 3600 + 4 * 60 + 9);
    StartHeadless(host);
  }
  void TearDown() override {
    SetRandomSourceForTest(nullptr);
    testSession.playerName.clear();
  }
  ScratchDir dir{false};
  SnapshotHost host;
};

TEST_F(HighscoreScreen, AfterAGameTheNewEntryIsRankOneUnderTheLogo) {
  host.QueueText("Anna");
  host.QueueKey(keys::Enter);
  host.QueueKey(keys::Right);  // an extended key ends the table too
  Screen next = Screen::Exit;
  RunUntilIdle([&] { next = HighscoreAfterGame(1234, testSession.playerName); });
  EXPECT_EQ(next, Screen::MenuItems);
  ASSERT_EQ(host.shots.size(), 6u);

  // The dialog, as the first key of the name arrived.
  const Screenshot& dialog = host.shots[0];
  EXPECT_EQ(At(dialog, 92, 218), 0);
  EXPECT_EQ(At(dialog, 93, 219), 15);
  EXPECT_EQ(At(dialog, 548, 248), 0);
  EXPECT_EQ(At(dialog, 100, 220), 72);   // "You have ..." starts at (100, 220)
  EXPECT_EQ(At(dialog, 200, 234), 22);   // the cursor of the empty name
  EXPECT_EQ(At(dialog, 199, 234), 15);

  // The table, as the key that ends it arrived.
  const Screenshot& table = host.shots[5];
  EXPECT_TRUE(std::any_of(table.begin(), table.begin() + 150 * 640, [](uint8_t p) { return p != 0; }))
      << "the title logo is drawn above the table";
  EXPECT_EQ(Ink(table, 14, 47, 184), std::string(".") + std::string(16, '.') + std::string(16, '#') + ".");
  EXPECT_EQ(At(table, 31, 184), 120);
  EXPECT_EQ(At(table, 31, 195), 131);
  // "1234" right-aligned to x = 136: from 104.
  EXPECT_EQ(Ink(table, 102, 137, 184), ".." + std::string(32, '#') + "..");
  EXPECT_EQ(At(table, 104, 184), 120);
  EXPECT_EQ(Ink(table, 147, 181, 184), std::string(".") + std::string(32, '#') + "..");  // "Anna" at 148
  EXPECT_EQ(Ink(table, 435, 516, 184), std::string(".") + std::string(80, '#') + ".");  // 05.03.2004 at 436
  EXPECT_EQ(Ink(table, 535, 600, 184), std::string(".") + std::string(64, '#') + ".");  // 17:04:09 at 536
  // Ranks 2 to 20 are never-filled slots: only their labels, in colour 144.
  for (int rank = 2; rank <= 20; ++rank) {
    const int y = 14 * rank + 170;
    EXPECT_EQ(At(table, 46, y), 144) << rank;
    EXPECT_EQ(Ink(table, 56, 139, y), std::string(84, '.')) << rank;
    EXPECT_EQ(Ink(table, 148, 420, y), std::string(273, '.')) << rank;
  }
  // Headers in colour 98.
  for (int x : {72, 270, 458, 550}) EXPECT_EQ(At(table, x, 160), 98) << x;

  // Leaving: everything from y = 150 down is black again.
  EXPECT_TRUE(std::all_of(displayMemory.begin() + 150 * 640, displayMemory.begin() + 480 * 640,
                          [](uint8_t p) { return p == 0; }));
  const HighscoreRecord r = ReadHighscoreRecord(1);
  EXPECT_EQ(std::string(r.name.begin(), r.name.begin() + 5), "Anna ");
  EXPECT_EQ(FileLength("QUARLEN.HIG"), 2688u);
}

TEST_F(HighscoreScreen, ResultThatDoesNotQualifyGoesToMenuTopWithoutDialog) {
  std::vector<uint8_t> file;
  for (int r = 0; r < 20; ++r) {
    auto rec = Record("500", "X");
    file.insert(file.end(), rec.begin(), rec.end());
  }
  WriteFile("QUARLEN.HIG", file);
  const uint64_t drawn = videoCard.generation;
  for (int32_t points : {0, 500}) {
    Screen next = Screen::Exit;
    EXPECT_EQ(RunUntilIdle([&] { next = HighscoreAfterGame(points, testSession.playerName); }), -1);
    EXPECT_EQ(next, Screen::MenuTop);
  }
  EXPECT_EQ(videoCard.generation, drawn);
  EXPECT_EQ(ReadFile("QUARLEN.HIG"), file);
}

TEST_F(HighscoreScreen, ViewOfAFreshFolderLeavesAnEmptyFileAndTheLogoStanding) {
  std::fill(displayMemory.begin(), displayMemory.begin() + 150 * 640, 9);
  host.QueueKey(keys::F1);
  Screen next = Screen::Exit;
  RunUntilIdle([&] { next = ShowHighscoreView(); });
  EXPECT_EQ(next, Screen::MenuItems);
  EXPECT_EQ(FileLength("QUARLEN.HIG"), 0u);
  ASSERT_EQ(host.shots.size(), 1u);
  const Screenshot& table = host.shots[0];
  EXPECT_TRUE(std::all_of(table.begin(), table.begin() + 150 * 640, [](uint8_t p) { return p == 9; }));
  // Rank 9 is "  9.", rank 10 " 10.": four characters each from x = 15.
  EXPECT_EQ(Ink(table, 15, 47, 14 * 9 + 170), std::string(16, '.') + std::string(16, '#') + ".");
  EXPECT_EQ(Ink(table, 15, 47, 14 * 10 + 170), std::string(8, '.') + std::string(24, '#') + ".");
  EXPECT_EQ(Ink(table, 15, 47, 14 * 20 + 170), std::string(8, '.') + std::string(24, '#') + ".");
  EXPECT_TRUE(host.printedLines().empty());
}

TEST_F(HighscoreScreen, StoredFieldsAreDrawnAsTheyStand) {
  std::vector<uint8_t> file = Record("1234", "Bo");
  auto second = Record("  77", "");  // blanks in front count: from x = 104
  file.insert(file.end(), second.begin(), second.end());
  auto third = Record("9", "");
  std::fill(third.begin() + 1, third.begin() + 10, 0);  // NUL padding counts: from x = 56
  file.insert(file.end(), third.begin(), third.end());
  WriteFile("QUARLEN.HIG", file);
  host.QueueKey(keys::Enter);
  RunUntilIdle([] { ShowHighscoreView(); });
  ASSERT_EQ(host.shots.size(), 1u);
  const Screenshot& table = host.shots[0];
  EXPECT_EQ(Ink(table, 103, 136, 184), std::string(".") + std::string(32, '#') + ".");
  EXPECT_EQ(Ink(table, 71, 136, 198), std::string(49, '.') + std::string(16, '#') + ".");
  EXPECT_EQ(Ink(table, 55, 136, 212), std::string(".") + std::string(8, '#') + std::string(73, '.'));
  EXPECT_EQ(FileLength("QUARLEN.HIG"), file.size());  // viewing changes nothing
}

struct FrameCase {
  double random;
  int colour;
};

void PrintTo(const FrameCase& f, std::ostream* out) { *out << "random " << f.random << ", colour " << f.colour; }

class HighscoreFrame : public HighscoreScreen, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(HighscoreFrame, CellsAreBevelledInTheRandomColour) {
  const int c = GetParam().colour;
  const double value = GetParam().random;
  WriteFile("cm9000.QBF", std::string());  // no glyphs: the frame alone is looked at
  SetRandomSourceForTest([value] { return value; });
  host.QueueKey(keys::Esc);
  RunUntilIdle([] { ShowHighscoreView(); });
  ASSERT_EQ(host.shots.size(), 1u);
  const Screenshot& s = host.shots[0];
  // Vertical lines at x = 48, 140, 424, 524, 608; horizontal at y = 152, 176, 464.
  for (int x : {48, 140, 424, 524, 608}) {
    for (int y : {152, 300, 464}) {
      EXPECT_EQ(At(s, x, y), c + 3) << x << "," << y;          // light top-left
      EXPECT_EQ(At(s, x + 1, y + 1), c) << x << "," << y;      // fill
      EXPECT_EQ(At(s, x + 3, y + 3), c - 3) << x << "," << y;  // dark bottom-right
    }
  }
  for (int y : {152, 176, 464}) EXPECT_EQ(At(s, 100 + 2, y + 2), c) << y;
  EXPECT_EQ(At(s, 47, 300), 0);
  EXPECT_EQ(At(s, 612, 300), 0);
  EXPECT_EQ(At(s, 300, 468), 0);
  EXPECT_EQ(At(s, 300, 151), 0);
}

INSTANTIATE_TEST_SUITE_P(Colours, HighscoreFrame,
                         ::testing::Values(FrameCase{0.0, 40}, FrameCase{0.5, 112}, FrameCase{0.9999, 172},
                                           FrameCase{1.0, 172}),
                         [](const auto& param) { return "Colour" + std::to_string(param.param.colour) +
                                                        (param.param.random >= 1.0 ? "FromOne" : ""); });

TEST_F(HighscoreScreen, FrameColourIsPickedAnewFromTheTwelve) {
  WriteFile("cm9000.QBF", std::string());  // no glyphs: the frame alone is looked at
  std::vector<int> seen;
  for (int showing = 0; showing < 4; ++showing) {
    host.QueueKey(keys::Enter);
    host.shots.clear();
    RunUntilIdle([] { ShowHighscoreView(); });
    ASSERT_EQ(host.shots.size(), 1u);
    const int c = At(host.shots[0], 49, 153);
    EXPECT_EQ((c - 40) % 12, 0) << c;
    EXPECT_GE(c, 40);
    EXPECT_LE(c, 172);
    EXPECT_EQ(At(host.shots[0], 48, 152), c + 3);
    seen.push_back(c);
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 1) << "the colour is drawn anew";
}

TEST_F(HighscoreScreen, PlayersNameIsOfferedAgainInTheSameRun) {
  host.QueueText("Bob");
  host.QueueKey(keys::Esc);    // Esc keeps the name
  host.QueueKey(keys::Enter);  // ends the table
  RunUntilIdle([] { HighscoreAfterGame(10, testSession.playerName); });
  host.QueueKey(keys::Enter);  // takes "Bob" as offered
  host.QueueKey(keys::Enter);
  RunUntilIdle([] { HighscoreAfterGame(20, testSession.playerName); });
  EXPECT_EQ(testSession.playerName, "Bob");
  for (int rank : {1, 2}) {
    const HighscoreRecord r = ReadHighscoreRecord(rank);
    EXPECT_EQ(std::string(r.name.begin(), r.name.begin() + 4), "Bob ") << rank;
  }
}

TEST_F(HighscoreScreen, UnsavedResultShowsTheStoredTableAndTheGameGoesOn) {
  std::vector<uint8_t> file;
  for (int r = 0; r < 20; ++r) {
    auto rec = Record(std::to_string(2000 - 10 * r), "Old");
    file.insert(file.end(), rec.begin(), rec.end());
  }
  WriteFile("QUARLEN.HIG", file);
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{1000, RLIM_INFINITY};  // a disk that is full after 1000 bytes
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  host.QueueText("New");
  host.QueueKey(keys::Enter);
  // The notice stands until Enter (Esc does not end it), then the table.
  host.QueueKey(keys::Esc);
  host.QueueKey(keys::Enter);
  host.QueueKey(keys::Enter);
  Screen next = Screen::Exit;
  RunUntilIdle([&] { next = HighscoreAfterGame(5000, testSession.playerName); });
  limit.rlim_cur = RLIM_INFINITY;
  setrlimit(RLIMIT_FSIZE, &limit);
  EXPECT_EQ(next, Screen::MenuItems);
  EXPECT_EQ(ReadFile("QUARLEN.HIG"), file);
  ASSERT_EQ(host.printedLines().size(), 1u);
  EXPECT_NE(host.printedLines()[0].find("could not be saved"), std::string::npos);
  ASSERT_EQ(host.shots.size(), 7u);
  // The notice: a white box over the frame line at x = 424, its text in 72 on.
  EXPECT_EQ(At(host.shots[4], 425, 244), 15);
  EXPECT_EQ(At(host.shots[4], 180, 226), 72);
  EXPECT_EQ(At(host.shots[5], 425, 244), 15);
  // Afterwards the frame under it is back and the box is gone.
  EXPECT_EQ(At(host.shots[6], 425, 244), At(host.shots[6], 425, 300));
  EXPECT_NE(At(host.shots[6], 425, 244), 15);
  EXPECT_EQ(At(host.shots[6], 174, 220), 0);
  // Rank 1 shows the stored 2000, right-aligned from x = 104.
  EXPECT_EQ(Ink(host.shots[6], 103, 136, 184), std::string(".") + std::string(32, '#') + ".");
}

}  // namespace

namespace {

// A level in which the figure, facing right at column 0, steps onto a
// three-times stone (5 points) and then off into a gap, losing a life.
void WriteFallLevel() {
  std::string cells(704, ' ');
  cells[0] = 'K';
  cells[1] = 'D';
  cells[40] = 'G';
  WriteFile("LEVEL1.QLV", cells);
}

Screenshot PixelsOfTga(const std::string& name) {
  const std::vector<uint8_t> tga = ReadFile(name);
  if (tga.size() != 307986) return {};
  return Screenshot(tga.begin() + 786, tga.end());
}

bool HasColour(const Screenshot& s, int x1, int y1, int x2, int y2, int low, int high) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (At(s, x, y) >= low && At(s, x, y) <= high) return true;
  return false;
}

TEST(HighscoreEndToEnd, GameOverWithPointsAsksForTheNameAndShowsTheTable) {
  ScratchDir dir;
  WriteFallLevel();
  const std::string script =
      "date 05.03.2004\n"
      "key Enter\n"  // Start Game
      "key Right\nkey Right\n"
      "key Right\nkey Right\n"
      "key Right\nkey Right\n"
      "key Enter\n"  // GAME OVER! - PRESS ENTER
      "type Anna\n"
      "key Enter\n"
      "dump table.tga\n"
      "key F1\n"
      "dump menu.tga\n";
  std::string errors;
  ASSERT_EQ(RunScriptBinary(script, &errors), 0) << errors;
  EXPECT_EQ(errors, "");

  const std::vector<uint8_t> file = ReadFile("QUARLEN.HIG");
  ASSERT_EQ(file.size(), 2688u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 50),
            "15        Anna" + std::string(26, ' ') + "05.03.2004");

  const Screenshot table = PixelsOfTga("table.tga");
  ASSERT_FALSE(table.empty());
  EXPECT_TRUE(HasColour(table, 0, 0, 639, 149, 1, 255)) << "title logo";
  EXPECT_TRUE(HasColour(table, 15, 184, 47, 195, 120, 131)) << "rank 1 label";
  EXPECT_TRUE(HasColour(table, 120, 184, 136, 195, 120, 131)) << "rank 1 points";
  EXPECT_TRUE(HasColour(table, 148, 184, 200, 195, 120, 131)) << "rank 1 name";
  EXPECT_FALSE(HasColour(table, 56, 198, 136, 209, 1, 255)) << "rank 2 has no points";
  EXPECT_FALSE(HasColour(table, 148, 198, 420, 209, 1, 255)) << "rank 2 has no name";
  EXPECT_TRUE(HasColour(table, 15, 198, 47, 209, 144, 155)) << "rank 2 label";

  // Back in the menu: the items under the standing title, the table gone.
  const Screenshot menu = PixelsOfTga("menu.tga");
  ASSERT_FALSE(menu.empty());
  EXPECT_TRUE(std::equal(menu.begin(), menu.begin() + 150 * 640, table.begin()));
  EXPECT_TRUE(HasColour(menu, 250, 180, 400, 200, 75, 86)) << "\"Start Game\" highlighted";
  EXPECT_FALSE(HasColour(menu, 0, 150, 639, 479, 120, 131));
}

TEST(HighscoreEndToEnd, MenuViewOfAFreshFolderLeavesAnEmptyFile) {
  ScratchDir dir;
  ASSERT_EQ(RunScriptBinary("key Down\nkey Down\nkey Down\nkey Enter\nkey Esc\n"), 0);
  EXPECT_EQ(FileLength("QUARLEN.HIG"), 0u);
}

}  // namespace
