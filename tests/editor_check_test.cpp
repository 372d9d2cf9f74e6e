// The editor's F5 (try the board), F6 (the solver's answer) and F7 (watch the
// solution), on the headless machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/level_check.h"
#include "editor/level_editor.h"
#include "game/level.h"
#include "game/state.h"
#include "gfx/framebuffer.h"
#include "gfx/primitives.h"
#include "gfx/text.h"
#include "game_fixtures.h"
#include "support.h"

using namespace testing_support;
using game_fixtures::Board;
using game_fixtures::Cell;

namespace {
const KeyCode kF5{'\0', '?'}, kF6{'\0', '@'}, kF7{'\0', 'A'};

// Keeps the front end's notices, and the screen as it was when each key was
// handed out.
class CheckHost : public KeyWatchingHost {
 public:
  std::vector<std::string> notices;
  std::vector<std::vector<uint8_t>> screens;
  CheckHost() {
    onKey = [this](size_t) { screens.push_back(Screen()); };
  }
  void ShowNotice(const std::string& text) override { notices.push_back(text); }
  static std::vector<uint8_t> Screen() {
    return std::vector<uint8_t>(displayMemory.begin(), displayMemory.begin() + 640 * 480);
  }
};

// Some pixel of the region in the status bar's label colours.
bool LabelColourIn(const std::vector<uint8_t>& screen, int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      const int p = screen[static_cast<size_t>(y * 640 + x)];
      if (p >= 121 && p < 133) return true;
    }
  return false;
}

class EditorCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadless(host);
    host.echoToStderr(false);
    testSession.editorChecks.limits = solver::Limits{};
  }
  // The board in memory as the editor opens a new level on it.
  void SetBoard(const std::vector<std::string>& rows) {
    const std::string letters = Board(rows);
    for (int i = 1; i <= kBoardCells; ++i) {
      const char c = letters[static_cast<size_t>(i - 1)];
      levelMap[static_cast<size_t>(i)] = c == ' ' ? int16_t{Empty} : static_cast<int16_t>(c - 65);
    }
    before = levelMap;
  }
  // The editor opens (the folder holds no level file, so at once), takes the
  // first key; every later step is handed out at a key wait of its own.
  int Run(const KeyCode& first, const std::vector<std::vector<KeyCode>>& steps, double waitSeconds = 0) {
    host.QueueKey(first);
    for (const auto& step : steps) {
      ScriptHost::Command c{};
      c.kind = ScriptHost::Command::Keys;
      c.keys = step;
      host.AddCommand(c);
    }
    if (waitSeconds > 0) {
      ScriptHost::Command c{};
      c.kind = ScriptHost::Command::Wait;
      c.milliseconds = static_cast<int64_t>(waitSeconds * 1000);
      host.AddCommand(c);
    }
    return RunUntilIdle([] { RunLevelEditor(testGame, testSession.editorChecks); });
  }
  // The editor's screen as it stood when the first key was handed out.
  const std::vector<uint8_t>& EditorScreen() const { return host.screens.front(); }

  ScratchDir dir;
  CheckHost host;
  LevelMap before{};
};

// ---- F5 ------------------------------------------------------------------------

struct TryCase {
  const char* name;
  std::vector<std::string> rows;
  std::vector<std::vector<KeyCode>> steps;
  const char* notice;  // the front end's word afterwards, or ""
};

class EditorTry : public EditorCheck, public ::testing::WithParamInterface<TryCase> {};

TEST_P(EditorTry, BackToTheEditorWithBoardAndScreenAsBefore) {
  const TryCase& c = GetParam();
  SetBoard(c.rows);
  levelMap[700] = NotMoveable;  // a cell the new level's screen does not show yet
  before = levelMap;
  gameState.points = 4321;
  const GameState counters = gameState;
  ASSERT_EQ(Run(kF5, c.steps), 0);  // ended waiting in the editor
  EXPECT_EQ(levelMap, before);
  EXPECT_EQ(CheckHost::Screen(), EditorScreen());
  EXPECT_EQ(gameState.points, counters.points);
  EXPECT_EQ(gameState.level, counters.level);
  // (A try that loses lives says so at each, as a game does.)
  std::vector<std::string> notices;
  for (const std::string& n : host.notices)
    if (n.rfind("A life lost", 0) != 0) notices.push_back(n);
  EXPECT_EQ(notices, c.notice[0] ? std::vector<std::string>{c.notice} : std::vector<std::string>{});
  // The try was played as a game: its status bar stood under the board.
  ASSERT_GE(host.screens.size(), 2u);
  EXPECT_TRUE(LabelColourIn(host.screens[1], 0, 468, 50, 479));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, EditorTry,
    ::testing::Values(
        // Figure facing right on two single stones: two steps clear the board.
        TryCase{"Cleared", {"KGG"}, {{keys::Right}, {keys::Right}}, "Level cleared"},
        // A gap in front: three falls, GAME OVER, Enter.
        TryCase{"LivesLost", {"K G"}, {{keys::Right}, {keys::Right}, {keys::Right}, {keys::Enter}}, ""},
        // One step, then Esc.
        TryCase{"Esc", {"KGG"}, {{keys::Right}, {keys::Esc}}, ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(EditorCheck, TryRestartsFromTheEditedBoardAfterAFall) {
  // Step onto the stone (worn away), then back onto the start, which is a gap:
  // the fall restarts the try with the stone back in place.
  SetBoard({"KGG"});
  ASSERT_EQ(Run(kF5, {{keys::Right}, {keys::Left}, {keys::Left}, {keys::Right}, {keys::Esc}}), 0);
  // At the last Right the board was the edited one again: the stone stood.
  const auto& retry = host.screens[4];
  EXPECT_NE(retry[10 * 640 + 30], 0);
  EXPECT_EQ(levelMap, before);
}

// ---- F6 and F7 -----------------------------------------------------------------

struct AnswerCase {
  const char* name;
  std::vector<std::string> rows;
  int64_t maxStates;
  const char* answer;
};

class EditorAnswer : public EditorCheck, public ::testing::WithParamInterface<AnswerCase> {};

// The answer box as it must stand: the editor's prompt box, the answer in
// its first line.
std::vector<uint8_t> ExpectedBox(const std::string& answer, const std::string& second) {
  DrawBox3D(172, 218, 468, 248, 15, 0, 0);
  DrawText(answer, "cm9000", static_cast<int16_t>(320 - 4 * static_cast<int>(answer.size())), 220, 0, 72);
  DrawText(second, "cm9000", static_cast<int16_t>(320 - 4 * static_cast<int>(second.size())), 234, 0, 121);
  return CheckHost::Screen();
}

bool SameBox(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  for (int y = 218; y <= 248; ++y)
    for (int x = 172; x <= 468; ++x)
      if (a[static_cast<size_t>(y * 640 + x)] != b[static_cast<size_t>(y * 640 + x)]) return false;
  return true;
}

TEST_P(EditorAnswer, BoxShowsTheAnswerUntilAKeyThenTheBoardAsBefore) {
  const AnswerCase& c = GetParam();
  SetBoard(c.rows);
  testSession.editorChecks.limits.maxStates = c.maxStates;
  ASSERT_EQ(Run(kF6, {{keys::Esc}}), 0);
  ASSERT_EQ(host.screens.size(), 2u);
  const bool solved = std::string(c.answer).rfind("SOLVABLE", 0) == 0;
  EXPECT_TRUE(SameBox(host.screens[1], ExpectedBox(c.answer, solved ? "[F7] = WATCH    OTHER KEY = BACK"
                                                                      : "PRESS ANY KEY")))
      << c.answer;
  // Esc closed the box only: the editor still waited, its screen restored.
  EXPECT_EQ(host.screens[1] == EditorScreen(), false);
  EXPECT_EQ(levelMap, before);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, EditorAnswer,
    ::testing::Values(AnswerCase{"Solvable", {"KGGG"}, 1000, "SOLVABLE IN 3 KEYS"},
                      AnswerCase{"OneKey", {"KG"}, 1000, "SOLVABLE IN 1 KEY"},
                      AnswerCase{"NoSolution", {"KG G"}, 1000, "NO SOLUTION"},
                      AnswerCase{"NoStartCell", {" GGG"}, 1000, "NO SOLUTION"},
                      // A field of double stones that takes more states than allowed.
                      AnswerCase{"GaveUp",
                                 {"KFFFFFFF", "FFFFFFFF", "FFFFFFFF", "FFFFFFFF", "FFFFFFFF", "FFFFFFFF"},
                                 50,
                                 "GAVE UP"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(EditorCheck, ALongSearchShowsItsBoxAndEscStopsItWithNothingLost) {
  // A field of double stones: the search takes many slices. The script's Esc
  // comes at the first slices' key polls, while it works.
  SetBoard({"KFFFFFFF", "FFFFFFFF", "FFFFFFFF", "FFFFFFFF", "FFFFFFFF", "FFFFFFFF"});
  ASSERT_EQ(Run(kF6, {{keys::Esc}}), 0);
  ASSERT_EQ(host.screens.size(), 2u);
  // Stopped: no answer box, the board and the editor's screen as before.
  EXPECT_TRUE(CheckHost::Screen() == EditorScreen());
  EXPECT_EQ(levelMap, before);
  // While it worked its box stood there, with the way out in its second line.
  const std::string stop = "[ESC] = STOP";
  std::copy(host.screens[1].begin(), host.screens[1].end(), displayMemory.begin());
  DrawText(stop, "cm9000", static_cast<int16_t>(320 - 4 * static_cast<int>(stop.size())), 234, 0, 121);
  EXPECT_TRUE(CheckHost::Screen() == host.screens[1]);
  EXPECT_FALSE(host.screens[1] == EditorScreen());
}

TEST_F(EditorCheck, AnswerBoxClosesBackToTheEditorScreen) {
  SetBoard({"KGGG"});
  ASSERT_EQ(Run(kF6, {{"+"}}), 0);
  // "+" closed the box and did nothing else: the sample tile is the same.
  EXPECT_EQ(CheckHost::Screen(), EditorScreen());
}

TEST_F(EditorCheck, F7PlaysTheSolutionToTheEnd) {
  // Right, Right, Down (a turn), Down: four keys.
  SetBoard({"KGG", "  G"});
  ASSERT_EQ(Run(kF7, {}, 30), 0);
  EXPECT_EQ(host.notices, std::vector<std::string>{"Level cleared"});
  EXPECT_EQ(levelMap, before);
  EXPECT_EQ(CheckHost::Screen(), EditorScreen());
}

TEST_F(EditorCheck, F7AtTheAnswerBoxPlaysAndEscStopsIt) {
  SetBoard({"KGGGGGGGGGGGG"});
  // F7 at the box; Esc as soon as the play waits for the keyboard.
  ASSERT_EQ(Run(kF6, {{kF7}, {keys::Esc}}), 0);
  EXPECT_TRUE(host.notices.empty());
  EXPECT_EQ(levelMap, before);
  EXPECT_EQ(CheckHost::Screen(), EditorScreen());
}

TEST_F(EditorCheck, F7WithoutASolutionShowsTheAnswerOnly) {
  SetBoard({"KG G"});
  ASSERT_EQ(Run(kF7, {{keys::Enter}}), 0);
  EXPECT_TRUE(SameBox(host.screens[1], ExpectedBox("NO SOLUTION", "PRESS ANY KEY")));
  EXPECT_TRUE(host.notices.empty());
}

// ---- through quarlen-script ---------------------------------------------------

TEST(EditorCheckScript, KeysOfTheTryAndTheAnswerLeaveTheEditorAsItWas) {
  ScratchDir dir;
  WriteFile("PLAY.QLV", Board({"KGGG"}));
  // Menu: Level Editor; selector: PLAY.QLV; then F6 and its box, F5 and Esc,
  // F7 and a wait long enough for its three keys.
  ASSERT_EQ(RunScriptBinary("key Down\nkey Enter\nkey Enter\ndump edit.tga\nkey F6\ndump answer.tga\nkey Esc\n"
                            "dump closed.tga\nkey F5\ndump try.tga\nkey Esc\ndump tried.tga\nkey F7\nwait 5\n"
                            "dump watched.tga\n"),
            0);
  const auto edit = ReadFile("edit.tga");
  ASSERT_EQ(edit.size(), 307986u);
  for (const char* same : {"closed.tga", "tried.tga", "watched.tga"}) EXPECT_EQ(ReadFile(same), edit) << same;
  // The answer changed the box's rows only; the try cleared the whole screen.
  const auto answer = ReadFile("answer.tga");
  const size_t header = 18 + 768;
  ASSERT_EQ(answer.size(), edit.size());
  for (size_t i = header; i < answer.size(); ++i) {
    const size_t row = (i - header) / 640;
    if (answer[i] != edit[i]) {
      ASSERT_TRUE(row >= 218 && row <= 248) << "row " << row;
    }
  }
  EXPECT_NE(answer, edit);
  EXPECT_NE(ReadFile("try.tga"), edit);
  const auto file = ReadFile("PLAY.QLV");
  EXPECT_EQ(std::string(file.begin(), file.end()), Board({"KGGG"}));
}

}  // namespace
