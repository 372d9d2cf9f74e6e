// The front-end core that the window and the page share: the player's
// progress per folder, par and stars, the level chooser behind the card, and
// the practice game a chosen level begins.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "front/chooser.h"
#include "front/front_core.h"
#include "front/level_folder.h"
#include "front/par.h"
#include "front/progress.h"
#include "game/game_loop.h"
#include "game/level.h"
#include "game/state.h"
#include "game_fixtures.h"
#include "platform/files.h"
#include "support.h"

using namespace testing_support;
using namespace game_fixtures;

namespace {
// (Built by appending: GCC 12 warns of a false overlap in "text" + string.)
std::string Numbered(const char* text, int n) {
  std::string s = text;
  s.append(std::to_string(n));
  return s;
}

std::string TextOf(const std::filesystem::path& file) {
  const auto bytes = ReadFile(file.string());
  return std::string(bytes.begin(), bytes.end());
}

// ---- the progress file -----------------------------------------------------------

struct ProgressCase {
  const char* what;
  const char* text;
  int reached;
  size_t bests;
  bool damaged;
};

TEST(Progress, ReadsWhatItCanAndNamesTheFirstLineItCannot) {
  // A folder of 10 levels.
  const std::vector<ProgressCase> cases = {
      {"a good file", "# note\nreached=4\nbest=2 keys=30 time=100\nbest=3 keys=5 time=0\n", 4, 2, false},
      {"CR LF line ends", "reached=4\r\nbest=2 keys=30 time=100\r\n", 4, 1, false},
      {"a best past the reached level raises it", "reached=1\nbest=7 keys=9 time=9\n", 7, 1, false},
      {"reached past the folder's levels", "reached=11\nbest=2 keys=3 time=4\n", 2, 1, true},
      {"a best of a level the folder lacks", "reached=3\nbest=12 keys=3 time=4\n", 3, 0, true},
      {"a level named twice", "best=2 keys=3 time=4\nbest=2 keys=1 time=4\n", 2, 1, true},
      {"reached twice", "reached=2\nreached=3\n", 2, 0, true},
      {"not a number", "reached=x\n", 0, 0, true},
      {"a word too many", "best=2 keys=3 time=4 stars=3\n", 0, 0, true},
      {"a field missing", "best=2 keys=3\n", 0, 0, true},
      {"a negative time", "best=2 keys=3 time=-1\n", 0, 0, true},
      {"an unknown line", "highest_level=3\n", 0, 0, true},
  };
  for (const ProgressCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string damaged;
    const Progress p = ParseProgress(c.text, 10, damaged);
    EXPECT_EQ(p.reached, c.reached);
    EXPECT_EQ(p.best.size(), c.bests);
    EXPECT_EQ(!damaged.empty(), c.damaged) << damaged;
  }
  std::string damaged;
  const Progress p = ParseProgress("reached=4\nbest=2 keys=30 time=100\n", 10, damaged);
  EXPECT_EQ(ParseProgress(FormatProgress(p), 10, damaged).best.at(2).keys, 30);
  EXPECT_TRUE(damaged.empty());
}

TEST(Progress, ADamagedFileIsSaidOnceAndWrittenAnew) {
  ScratchDir dir;
  WriteFile("progress.txt", "reached=3\nbest=2 keys=30 time=100\nbest=99 keys=1 time=1\n");
  std::string warning;
  ProgressFile file(dir.path() / "progress.txt", 5, warning);
  EXPECT_NE(warning.find("line 3"), std::string::npos) << warning;
  EXPECT_EQ(warning.find('\n'), std::string::npos);
  EXPECT_EQ(TextOf("progress.txt").find("best=99"), std::string::npos);
  EXPECT_NE(TextOf("progress.txt").find("best=2 keys=30 time=100\n"), std::string::npos);
  // Read again: nothing to say.
  ProgressFile again(dir.path() / "progress.txt", 5, warning);
  EXPECT_EQ(warning, "");
  EXPECT_EQ(again.progress().reached, 3);
}

TEST(Progress, KeepsTheBestClearAndTheHighestLevelWithinTheFolder) {
  ScratchDir dir;
  std::string warning;
  ProgressFile file(dir.path() / "sub" / "progress.txt", 5, warning);
  EXPECT_TRUE(file.Reached(2));
  EXPECT_TRUE(file.Reached(9));  // no such level: nothing changes
  EXPECT_EQ(file.progress().reached, 2);
  bool saved = false;
  EXPECT_FALSE(file.Cleared(4, {40, 10}, saved).has_value());
  EXPECT_TRUE(saved);
  EXPECT_EQ(file.progress().reached, 4);
  // More keys: not kept; fewer keys, or as many with more time left: kept.
  EXPECT_EQ(file.Cleared(4, {41, 170}, saved)->keys, 40);
  EXPECT_EQ(file.progress().best.at(4).keys, 40);
  file.Cleared(4, {40, 11}, saved);
  EXPECT_EQ(file.progress().best.at(4).timeLeft, 11);
  file.Cleared(4, {30, 1}, saved);
  EXPECT_EQ(TextOf(dir.path() / "sub" / "progress.txt"),
            "# Quarlen: the highest level reached and the best clear of each level\nreached=4\nbest=4 keys=30 time=1\n");
}

TEST(Progress, AFolderNotARegularFileIsLeftAlone) {
  ScratchDir dir;
  std::filesystem::create_directory("progress.txt");
  std::string warning;
  ProgressFile file(dir.path() / "progress.txt", 5, warning);
  EXPECT_NE(warning.find("not a regular file"), std::string::npos) << warning;
  EXPECT_NE(warning.find("cannot be written"), std::string::npos) << warning;
  EXPECT_TRUE(std::filesystem::is_directory("progress.txt"));
  EXPECT_EQ(file.progress().reached, 0);
}

TEST(Progress, EachFolderOfLevelsHasAFileOfItsOwn) {
  const std::filesystem::path user = "/home/someone/.local/share/quarlen";
  EXPECT_EQ(ProgressFileIn(user, std::nullopt), user / "progress.txt");
  const auto a = ProgressFileIn(user, std::string("/packs/My pack!")), b = ProgressFileIn(user, std::string("/other/My pack!"));
  EXPECT_NE(a, b);
  EXPECT_EQ(a.parent_path(), user);
  EXPECT_EQ(a.filename().string().rfind("progress-Mypack-", 0), 0u) << a;
  // A user's folder that is not known is no place to keep anything.
  EXPECT_EQ(ProgressFileIn(".local/share/quarlen", std::nullopt), std::filesystem::path());
}

// ---- par and stars ---------------------------------------------------------------

TEST(ParAndStars, ThreeAtParTwoWithinAQuarterMoreOneForAClear) {
  struct Case {
    int keys;
    std::optional<int> par;
    int stars;
  };
  for (const Case& c : std::vector<Case>{{20, 20, 3}, {19, 20, 3}, {25, 20, 2}, {26, 20, 1}, {5, 4, 2},
                                         {6, 4, 1}, {1, 1, 3}, {2, 1, 1}, {7, std::nullopt, 1}}) {
    EXPECT_EQ(StarsFor(c.keys, c.par), c.stars) << c.keys << " keys";
  }
}

TEST(ParAndStars, AFolderGivesItsParInAStoredSolution) {
  ScratchDir dir;
  WriteFile("LEVEL1.keys", "# a solution\nkey Enter\nwait 1\nkey Right\nkey Right Down\ntype  \n");
  WriteFile("LEVEL2.keys", "key Right\nkey Right\n");   // does not start the game with Enter
  WriteFile("LEVEL3.keys", "key Enter\nnot a command\n");
  WriteFile("LEVEL4.keys", "key Enter\n");              // clears nothing
  EXPECT_EQ(LevelPar(1, ParSource::Folder), 4);
  for (const int level : {2, 3, 4, 5}) EXPECT_FALSE(LevelPar(level, ParSource::Folder).has_value()) << level;
}

TEST(ParAndStars, TheShippedLevelsParIsTheirStoredSolution) {
  ScratchDir dir;
  const std::string keys = TextOf(std::filesystem::path(SourceDir()) / "levels" / "LEVEL1.keys");
  int count = -1;  // the Enter that starts the game
  for (size_t at = 0; (at = keys.find("\nkey ", at)) != std::string::npos; ++at) ++count;
  if (keys.rfind("key ", 0) == 0) ++count;
  EXPECT_EQ(LevelPar(1, ParSource::Shipped), count);
}

// ---- the chooser ------------------------------------------------------------------

TEST(Chooser, LinesShowNamesBestsParsStarsChaptersAndLocks) {
  EXPECT_EQ(ChooserLine({3, "Eye of the ring", "", LevelBest{47, 9}, 47, false}),
            "  3 Eye of the ring        best  47  par  47 ***");
  EXPECT_EQ(ChooserLine({12, "", "", std::nullopt, std::nullopt, false}),
            " 12 Level 12               best   -  par   -");
  EXPECT_EQ(ChooserLine({4, "A name far too long for the list", "", LevelBest{60, 9}, 47, false}),
            "  4 A name far too long fo best  60  par  47 *");
  EXPECT_EQ(ChooserLine({13, "Secret", "", std::nullopt, 5, true}), " 13 locked");
  EXPECT_EQ(ChapterHeading("2 Wear and tear"), "Chapter 2: Wear and tear");
  EXPECT_EQ(ChapterHeading("Extras"), "Chapter: Extras");

  LevelChooser chooser;
  std::vector<ChooserLevel> levels;
  for (int n = 1; n <= 30; ++n) levels.push_back({n, Numbered("L", n), n <= 2 ? "1 Start" : "2 On", {}, {}, n > 20});
  chooser.Open(levels, 1);
  auto lines = chooser.VisibleLines();
  ASSERT_EQ(lines.size(), static_cast<size_t>(LevelChooser::kPageLines));
  EXPECT_EQ(lines[0].text, "Chapter 1: Start");
  EXPECT_TRUE(lines[0].heading);
  EXPECT_TRUE(lines[1].marked);
  EXPECT_EQ(lines[3].text, "Chapter 2: On");
  // End: the last page, the marked line last; locked levels open no chapter.
  EXPECT_EQ(chooser.Key(KeyCode{'\0', 'O'}), ChooserMove::Stay);
  lines = chooser.VisibleLines();
  EXPECT_TRUE(lines.back().marked);
  EXPECT_EQ(lines.back().text, " 30 locked");
  // A locked level cannot be chosen; Up to level 20 can.
  EXPECT_EQ(chooser.Key(keys::Enter), ChooserMove::Stay);
  for (int i = 0; i < 10; ++i) chooser.Key(keys::Up);
  EXPECT_EQ(chooser.Key(keys::Enter), ChooserMove::Chosen);
  EXPECT_EQ(chooser.selected(), 20);
  EXPECT_FALSE(chooser.open());
}

// The chooser behind the first level's card, from the keys a player presses.
class FrontCoreTest : public testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 3; ++n)
      WriteFile(LevelFileName(n), Board({"KG"}).append(Numbered("\nname: Level named ", n)).append("\n"));
  }
  FrontCore Core() {
    FrontStart start;
    start.progressFile = dir.path() / "progress.txt";
    start.pars = ParSource::Folder;
    return FrontCore(start, [this](const std::string& line) { said.push_back(line); });
  }
  ScratchDir dir;
  std::vector<std::string> said;
};

TEST_F(FrontCoreTest, TheFirstCardOpensTheChooserAndAChoiceIsTakenOnce) {
  WriteFile("progress.txt", "reached=2\n");
  FrontCore core = Core();
  EXPECT_EQ(core.levelCount(), 3);
  LevelCard card;
  card.level = 1;
  ASSERT_TRUE(core.ShowCard(card, true));
  core.CardKey(keys::Right);
  ASSERT_TRUE(core.chooserOpen());
  EXPECT_NE(core.Text().find(">   1 Level named 1"), std::string::npos) << core.Text();
  EXPECT_NE(core.Text().find("  3 locked"), std::string::npos) << core.Text();
  // Down past the last level reached, Enter: nothing (level 3 is locked).
  core.CardKey(keys::Down);
  core.CardKey(keys::Down);
  core.CardKey(keys::Enter);
  EXPECT_TRUE(core.chooserOpen());
  // Esc: back to the card; Right again, Down, Enter: level 2.
  core.CardKey(keys::Esc);
  EXPECT_TRUE(core.cardShown());
  EXPECT_FALSE(core.chooserOpen());
  core.CardKey(keys::Right);
  core.CardKey(keys::Down);
  core.CardKey(keys::Enter);
  EXPECT_FALSE(core.cardShown());
  EXPECT_EQ(core.TakeChosenLevel(), 2);
  EXPECT_EQ(core.TakeChosenLevel(), 0);

  // Past the first level a game's card closes by any key; Right is a key.
  card.level = 2;
  ASSERT_TRUE(core.ShowCard(card, true));
  core.CardKey(keys::Right);
  EXPECT_FALSE(core.cardShown());
  EXPECT_FALSE(core.chooserOpen());
  EXPECT_TRUE(said.empty());
}

TEST_F(FrontCoreTest, AClearShowsOnTheNextCardAndIsKept) {
  WriteFile("LEVEL1.keys", "key Enter\nkey Right\nkey Right\n");
  FrontCore core = Core();
  LevelCard card;
  card.level = 1;
  core.ShowCard(card, false);  // reached, though no card could show
  EXPECT_EQ(core.reachedLevel(), 1);
  core.LevelCleared({1, 2, 170, false});
  card.level = 2;
  card.clearedLevel = 1;
  card.clearedPoints = 950;
  ASSERT_TRUE(core.ShowCard(card, true));
  EXPECT_NE(core.Text().find("\n2 keys (par 2), 170 s left\n* * *\nyour best so far\n"), std::string::npos)
      << core.Text();
  EXPECT_NE(TextOf("progress.txt").find("best=1 keys=2 time=170\n"), std::string::npos);
  EXPECT_NE(TextOf("progress.txt").find("reached=2\n"), std::string::npos);
  core.CardKey(keys::Enter);
  // A worse clear: stars for it, but no word of a best.
  core.LevelCleared({1, 3, 175, true});
  card.practice = true;
  ASSERT_TRUE(core.ShowCard(card, true));
  EXPECT_NE(core.Text().find("\n3 keys (par 2), 175 s left\n* - -\npress any key"), std::string::npos) << core.Text();
  EXPECT_NE(TextOf("progress.txt").find("best=1 keys=2 time=170\n"), std::string::npos);
}

// ---- the game with a chooser ------------------------------------------------------

// Chooses a level at the first key poll of a play, once; keeps what it is told.
class ChoosingHost : public ScriptHost {
 public:
  int choose = 0;
  std::vector<LevelCard> cards;
  std::vector<LevelResult> clears;
  void ShowLevelCard(const LevelCard& card) override { cards.push_back(card); }
  void LevelCleared(const LevelResult& result) override { clears.push_back(result); }
  int TakeChosenLevel() override { return std::exchange(choose, 0); }
};

TEST(GameWithChooser, AChosenLevelIsPracticeAndEveryClearIsTold) {
  ScratchDir dir;
  WriteLevel(1, {"KG G"});
  WriteLevel(3, {"KGG"});
  WriteLevel(4, {" G"});
  ChoosingHost host;
  StartHeadless(host);
  host.echoToStderr(false);
  host.choose = 3;
  // Level 3 chosen at once: a key the game ignores (the pass may throw it
  // away as a key typed before it began), then Right and Right clear it;
  // level 4 has no start (the figure stays, facing a gap): falls spend the lives.
  for (const auto& k : {KeyCode("x"), keys::Right, keys::Right, keys::Right, keys::Right, keys::Right, keys::Right,
                        keys::Right, keys::Right, keys::Enter}) {
    ScriptHost::Command c{};
    c.kind = ScriptHost::Command::Keys;
    c.keys = {k};
    host.AddCommand(c);
  }
  Screen next = Screen::Exit;
  ASSERT_EQ(RunUntilIdle([&] { next = StartNewGame(testGame, testSession.firstGameLevel); }), -1);
  // Practice: GAME OVER leads to the menu, not to the table.
  EXPECT_EQ(next, Screen::MenuTop);
  ASSERT_GE(host.cards.size(), 3u);
  EXPECT_EQ(host.cards[0].level, 1);
  EXPECT_FALSE(host.cards[0].practice);
  EXPECT_EQ(host.cards[1].level, 3);
  EXPECT_TRUE(host.cards[1].practice);
  EXPECT_EQ(host.cards[2].level, 4);
  EXPECT_EQ(host.cards[2].clearedLevel, 3);
  EXPECT_GT(host.cards[2].clearedPoints, 0);
  ASSERT_EQ(host.clears.size(), 1u);
  EXPECT_EQ(host.clears[0].level, 3);
  EXPECT_EQ(host.clears[0].keys, 2);
  EXPECT_TRUE(host.clears[0].practice);
  EXPECT_GT(host.clears[0].timeLeft, 170);
}
}  // namespace

// ---- "no way on" ------------------------------------------------------------------

namespace {
// The figure at the top left facing right, one stone at `column`, `row`.
Game OneStoneLeft(int column, int row) {
  Game game;
  game.map[static_cast<size_t>(CellIndex(column, row))] = Moveable1x;
  game.state.stones = 1;
  game.state.playerCell = static_cast<int16_t>(CellIndex(0, 0));
  game.state.facing = PlayerRight;
  game.state.lives = 3;
  return game;
}
}  // namespace

TEST_F(FrontCoreTest, APositionWithNoWayOnIsSaidAfterTheCheck) {
  FrontCore core = Core();
  struct Case {
    const char* what;
    Game game;
    bool keyComes;
    bool said;
  };
  const std::vector<Case> cases = {
      {"a stone beyond a gap", OneStoneLeft(10, 10), false, true},
      {"a stone next to the figure", OneStoneLeft(1, 0), false, false},
  };
  double now = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    now += 10 * FrontCore::kNoticeMs;
    core.DropNotices(now);
    core.PracticeMoved(c.game);
    ASSERT_TRUE(core.checkPending());
    core.RunCheck([&] { return !c.keyComes; }, now);
    EXPECT_FALSE(core.checkPending());
    EXPECT_EQ(core.noticesShown(), c.said);
  }
  // Nothing to check once the level is cleared.
  Game cleared = OneStoneLeft(1, 0);
  cleared.state.stones = 0;
  core.PracticeMoved(cleared);
  EXPECT_FALSE(core.checkPending());
}

namespace {
// Names and chapters in UTF-8 show in the font's characters, as on the card.
TEST(Chooser, NamesAndChaptersInUtf8AreFoldedIntoTheFont) {
  ChooserLevel level;
  level.level = 3;
  level.name = "Caf\xc3\xa9 cr\xc3\xa8me";
  const std::string line = ChooserLine(level);
  EXPECT_NE(line.find("Cafe creme "), std::string::npos) << line;
  for (const char c : line) EXPECT_TRUE(c >= 32 && c <= 126) << line;
  EXPECT_EQ(ChapterHeading("2 \xc3\x9c" "ber"), "Chapter 2: Uber");
}
}  // namespace
