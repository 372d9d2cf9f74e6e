// What the game tells a front end (the level card, the notices) and the
// practice game that begins past level 1, on the headless machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/level_editor.h"
#include "frame/program.h"
#include "game/game_loop.h"
#include "game/level.h"
#include "game/state.h"
#include "game_fixtures.h"
#include "platform/files.h"
#include "front/front_text.h"
#include "support.h"

using namespace testing_support;
using namespace game_fixtures;

namespace {
// Keeps what the game asks a front end to show.
class FrontHost : public ScriptHost {
 public:
  struct Card {
    LevelCard card;
    int32_t pointsThen;
  };
  std::vector<Card> cards;
  std::vector<std::string> notices;
  void ShowLevelCard(const LevelCard& card) override { cards.push_back({card, gameState.points}); }
  void ShowNotice(const std::string& text) override { notices.push_back(text); }
};

class FrontEndWords : public testing::Test {
 protected:
  void SetUp() override {
    StartHeadless(host);
    host.echoToStderr(false);
  }
  void Steps(const std::vector<std::vector<KeyCode>>& steps) {
    for (const auto& keys : steps) {
      ScriptHost::Command c{};
      c.kind = ScriptHost::Command::Keys;
      c.keys = keys;
      host.AddCommand(c);
    }
  }
  ScratchDir dir;
  FrontHost host;
};

TEST_F(FrontEndWords, ACardForEachLevelBegunButNotForARetry) {
  WriteFile("LEVEL1.QLV", Board({"KG"}) + "\nname: First\nhint: Walk right.\n");
  WriteFile("LEVEL2.QLV", Board({"KG G"}));
  // Level 1: one step clears it. Level 2: a step, a fall (a retry), Esc.
  Steps({{keys::Right}, {keys::Right}, {keys::Right}, {keys::Esc}});
  Screen next = Screen::Exit;
  ASSERT_EQ(RunUntilIdle([&] { next = StartNewGame(testGame, testSession.firstGameLevel); }), -1);
  EXPECT_EQ(next, Screen::MenuTop);
  ASSERT_EQ(host.cards.size(), 2u);
  const LevelCard& first = host.cards[0].card;
  EXPECT_EQ(first.level, 1);
  EXPECT_EQ(first.name, "First");
  EXPECT_EQ(first.hint, "Walk right.");
  EXPECT_EQ(first.clearedLevel, 0);
  const LevelCard& second = host.cards[1].card;
  EXPECT_EQ(second.level, 2);
  EXPECT_EQ(second.name, "");
  EXPECT_EQ(second.hint, "");
  EXPECT_EQ(second.clearedLevel, 1);
  // All the points of level 1, its time bonus of 900 included.
  EXPECT_GT(host.cards[1].pointsThen, 900);
  EXPECT_EQ(second.clearedPoints, host.cards[1].pointsThen);
}

TEST_F(FrontEndWords, TheSecondFallBringsTheCardBackWithTheSecondHint) {
  // A stone, then a gap: every second step right is a fall.
  WriteFile("LEVEL1.QLV", Board({"KG G"}) + "\nname: Gap\nhint: Look.\nhint2: Stop after one.\n");
  Steps({{keys::Right}, {keys::Right}, {keys::Right}, {keys::Right}, {keys::Right}, {keys::Right}, {keys::Esc}});
  ASSERT_EQ(RunUntilIdle([] { StartNewGame(testGame, testSession.firstGameLevel); }), 0);
  // The first card, none after the first fall, the second hint after the
  // second; the third is the last life (GAME OVER waits for Enter).
  ASSERT_EQ(host.cards.size(), 2u);
  EXPECT_EQ(host.cards[0].card.hint2, "");
  EXPECT_EQ(host.cards[1].card.level, 1);
  EXPECT_EQ(host.cards[1].card.hint, "Look.");
  EXPECT_EQ(host.cards[1].card.hint2, "Stop after one.");
  EXPECT_EQ(host.cards[1].card.clearedLevel, 0);
  std::vector<std::string> texts;
  for (const FrontLine& line : LevelCardLines(host.cards[1].card, 1)) texts.push_back(line.text);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Stop after one."), texts.end());

  // Without a second hint no card comes back.
  host.cards.clear();
  WriteFile("LEVEL1.QLV", Board({"KG G"}) + "\nhint: Look.\n");
  Steps({{keys::Right}, {keys::Right}, {keys::Right}, {keys::Right}, {keys::Right}, {keys::Esc}});
  ASSERT_EQ(RunUntilIdle([] { StartNewGame(testGame, testSession.firstGameLevel); }), -1);
  EXPECT_EQ(host.cards.size(), 1u);
}

struct PracticeCase {
  int16_t firstLevel;
  Screen after;  // where GAME OVER leads
};

TEST_F(FrontEndWords, APracticeGameEntersNoResult) {
  // A stone, then a gap: each life earns points, then falls.
  for (const PracticeCase c : {PracticeCase{2, Screen::MenuTop}, PracticeCase{1, Screen::HighscoreAfterGame}}) {
    SCOPED_TRACE(c.firstLevel);
    WriteFile(LevelFileName(c.firstLevel), Board({"KG G"}));
    testSession.firstGameLevel = c.firstLevel;
    Steps({{keys::Right}, {keys::Right}, {keys::Right}, {keys::Right}, {keys::Right}, {keys::Right}, {keys::Enter}});
    Screen next = Screen::Exit;
    ASSERT_EQ(RunUntilIdle([&] { next = StartNewGame(testGame, testSession.firstGameLevel); }), -1);
    EXPECT_EQ(next, c.after);
    EXPECT_EQ(gameState.level, c.firstLevel);
    EXPECT_GT(gameState.points, 0);
    ASSERT_FALSE(host.cards.empty());
    EXPECT_EQ(host.cards.front().card.level, c.firstLevel);
    host.cards.clear();
  }
  testSession.firstGameLevel = 1;
}

TEST_F(FrontEndWords, PracticeThroughTheWholeProgramLeavesTheTableAlone) {
  WriteFile("LEVEL3.QLV", Board({"KG G"}));
  testSession.firstGameLevel = 3;
  // Start Game, three lives spent, GAME OVER, Enter: back at the menu.
  Steps({{keys::Enter}, {keys::Right}, {keys::Right}, {keys::Right}, {keys::Right}, {keys::Right}, {keys::Right},
         {keys::Enter}});
  EXPECT_EQ(RunProgram(host, testSession), 0);
  EXPECT_FALSE(FileExists("QUARLEN.HIG"));
  testSession.firstGameLevel = 1;
}

TEST_F(FrontEndWords, F10SaysWhereThePictureWent) {
  WriteFile("LEVEL1.QLV", Board({"KG"}));
  Steps({{keys::F10}, {keys::F10}, {keys::Esc}});
  ASSERT_EQ(RunUntilIdle([] { StartNewGame(testGame, testSession.firstGameLevel); }), -1);
  EXPECT_EQ(host.notices, (std::vector<std::string>{"Saved 00000001.TGA", "Saved 00000002.TGA"}));
}

struct SaveCase {
  const char* name;
  std::vector<std::string> rows;
  std::vector<std::string> notices;
};

TEST_F(FrontEndWords, EditorSaysWhatItSavedAndWarnsOfAMissingStart) {
  const std::vector<SaveCase> cases = {
      {"with a start", {"KG"}, {"Saved ONE.QLV"}},
      {"without a start", {" G"}, {"Saved ONE.QLV", "Warning: no start cell on this level"}},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string letters = Board(c.rows);
    for (int i = 1; i <= kBoardCells; ++i) {
      const char l = letters[static_cast<size_t>(i - 1)];
      levelMap[static_cast<size_t>(i)] = l == ' ' ? int16_t{Empty} : static_cast<int16_t>(l - 65);
    }
    host.notices.clear();
    // The folder holds no level file: the editor opens at once.
    for (const KeyCode& k : {keys::F1, KeyCode("o"), KeyCode("n"), KeyCode("e"), keys::Enter}) host.QueueKey(k);
    ASSERT_EQ(RunUntilIdle([] { RunLevelEditor(testGame, testSession.editorChecks); }), -1);
    EXPECT_EQ(host.notices, c.notices);
    // The save itself went on.
    const auto saved = ReadFile("ONE.QLV");
    EXPECT_EQ(std::string(saved.begin(), saved.end()), letters);
    RemoveFile("ONE.QLV");
  }
}

// ---- the card's lines ----------------------------------------------------------

TEST(LevelCardText, LinesOfTheCard) {
  LevelCard card;
  card.level = 1;
  card.name = "First steps";
  card.hint = "An arrow key turns the figure, the same key again walks; each stone carries you once.";
  const auto texts = [](const std::vector<FrontLine>& lines) {
    std::vector<std::string> t;
    for (const FrontLine& line : lines) t.push_back(line.text);
    return t;
  };
  // The first level's card of a game offers the chooser.
  EXPECT_EQ(texts(LevelCardLines(card, true)), (std::vector<std::string>{"Level 1",
                                                                         "<- -> choose a level to practise",
                                                                         "",
                                                                         "First steps",
                                                                         "",
                                                                         "An arrow key turns the figure, the same key again",
                                                                         "walks; each stone carries you once.",
                                                                         "",
                                                                         "Enter plays level 1"}));
  // Without the chooser (a recorded play): no word of it.
  EXPECT_EQ(texts(LevelCardLines(card)).front(), "Level 1");
  EXPECT_EQ(texts(LevelCardLines(card)).at(1), "");
  EXPECT_EQ(texts(LevelCardLines(card)).back(), "press any key");

  // The level cleared, with its keys, time and stars when the front end knows them.
  LevelCard next;
  next.level = 5;
  next.clearedLevel = 4;
  next.clearedPoints = 1234;
  next.practice = true;
  EXPECT_EQ(texts(LevelCardLines(next)),
            (std::vector<std::string>{"Level 5", "", "Level 4 cleared: 1234 points", "", "press any key"}));
  const CardClear clear{30, 151, 2, 26, true};
  EXPECT_EQ(texts(LevelCardLines(next, true, &clear)),
            (std::vector<std::string>{"Level 5", "<- -> choose another level", "", "Level 4 cleared: 1234 points",
                                      "30 keys (par 26), 151 s left", "* * -", "your best so far", "",
                                      "press any key"}));
  const CardClear noPar{1, 9, 1, std::nullopt, false};
  EXPECT_EQ(texts(LevelCardLines(next, false, &noPar)),
            (std::vector<std::string>{"Level 5", "", "Level 4 cleared: 1234 points", "1 key, 9 s left", "* - -", "",
                                      "press any key"}));
}

// Every printable character of a name or hint shows: a letter outside the
// font as its base letter, anything else the font lacks as "?", never nothing.
TEST(LevelCardText, UnicodeFoldsToTheFontsCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"caf\xc3\xa9", "cafe"},                                  // precomposed e with acute
      {"cafe\xcc\x81", "cafe"},                                 // e and a combining acute
      {"\xc3\x80 \xc3\x86 \xc3\x9f \xc3\xbf", "A AE ss y"},          // the ends of Latin-1
      {"\xc5\x81\xc3\xb3" "d\xc5\xba \xc5\x93", "Lodz oe"},             // Latin Extended-A
      {"\xe2\x80\x9cHi\xe2\x80\x9d \xe2\x80\x93 it\xe2\x80\x99s\xe2\x80\xa6", "\"Hi\" - it's..."},
      {"\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x99\x82", "?? ?"},        // no such letters: one ? each
      {"a\xff" "b\xc3(c\xe2\x82", "a?b?(c??"},                       // bytes that are no UTF-8
      {"\xc0\xaf\xed\xa0\x80", "?????"},                         // overlong and surrogate forms
      {"a\x01\xc2\x85" "b~", "ab~"},                                  // control characters left out
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(FoldToFrontFont(text), shown) << text;
  LevelCard card;
  card.level = 3;
  card.name = "Caf\xc3\xa9 cr\xc3\xa8me";
  card.hint = "\xc3\x9c";
  const std::vector<FrontLine> lines = LevelCardLines(card, 0);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[2].text, "Cafe creme");
  EXPECT_EQ(lines[4].text, "U");
}

TEST(LevelCardText, WrappedAtBlanksAndLongWordsCut) {
  EXPECT_EQ(WrapFrontText("  aa bb  cc ", 5), (std::vector<std::string>{"aa bb", "cc"}));
  EXPECT_EQ(WrapFrontText("abcdefghij x", 4), (std::vector<std::string>{"abcd", "efgh", "ij x"}));
  EXPECT_TRUE(WrapFrontText("   ", 4).empty());
}
}  // namespace
