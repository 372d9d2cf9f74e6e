// Undo and restart in practice: Backspace takes moves back one by one, a
// fall and the last life's fall included, and leaves the screen as it was
// before the move; R begins the level again without the loss of a life; the
// scored game knows neither key; a recorded practice play, a level chosen in
// the chooser included, replays to the same screen.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "frame/program.h"
#include "game/game_loop.h"
#include "game/level.h"
#include "game/state.h"
#include "game_fixtures.h"
#include "platform/play_record.h"
#include "platform/video.h"
#include "support.h"

using namespace testing_support;
using namespace game_fixtures;

namespace {
// The screen without the Time value, which goes on with the clock.
std::vector<uint8_t> ScreenBesidesTime() {
  std::vector<uint8_t> screen(displayMemory.begin(), displayMemory.begin() + kScreenWidth * kScreenHeight);
  for (int y = 460; y < kScreenHeight; ++y)
    for (int x = 600; x < kScreenWidth; ++x) screen[static_cast<size_t>(y * kScreenWidth + x)] = 0;
  return screen;
}

class PracticeUndoTest : public testing::Test {
 protected:
  void SetUp() override {
    StartHeadless(host);
    host.echoToStderr(false);
    host.onKey = [this](size_t) {
      screens.push_back(ScreenBesidesTime());
      lives.push_back(gameState.lives);
    };
  }
  void TearDown() override { testSession.firstGameLevel = 1; }
  // Plays the keys from "Start Game" at `level`, one key a line.
  Screen Play(int16_t level, const std::vector<KeyCode>& keysToPlay) {
    for (const KeyCode& k : keysToPlay) {
      ScriptHost::Command c{};
      c.kind = ScriptHost::Command::Keys;
      c.keys = {k};
      host.AddCommand(c);
    }
    testSession.firstGameLevel = level;
    Screen next = Screen::Exit;
    EXPECT_EQ(RunUntilIdle([&] { next = StartNewGame(testGame, testSession.firstGameLevel); }), -1);
    return next;
  }
  ScratchDir dir;
  KeyWatchingHost host;
  // The screen and the lives when each key was handed to the game.
  std::vector<std::vector<uint8_t>> screens;
  std::vector<int16_t> lives;
};

TEST_F(PracticeUndoTest, BackspaceTakesMovesBackAFallIncluded) {
  // Right, Right (a stone of two worn), Right, then a gap: a fall.
  WriteLevel(2, {"KGFG"});
  const KeyCode r = keys::Right, back = keys::Backspace;
  EXPECT_EQ(Play(2, {r, r, r, r, back, back, back, back, back, keys::Esc}), Screen::MenuTop);
  ASSERT_EQ(screens.size(), 10u);
  EXPECT_EQ(lives[4], 2);  // after the fall
  // Each undo leaves the screen as it was before the move it takes back
  // (the fall's life back too); one more Backspace than moves does nothing.
  for (const auto& [after, before] : std::vector<std::pair<size_t, size_t>>{{5, 3}, {6, 2}, {7, 1}, {8, 0}, {9, 0}}) {
    SCOPED_TRACE(after);
    EXPECT_TRUE(screens[after] == screens[before]);
    EXPECT_EQ(lives[after], 3);
  }
}

TEST_F(PracticeUndoTest, TheLastLifesFallIsTakenBackAtGameOver) {
  // Stones under the GAME OVER box: their cells' borders keep what is drawn
  // over them until the picture is put back.
  std::vector<std::string> rows(12, "");
  rows[0] = "K G";
  rows[11] = std::string(32, 'D');
  WriteLevel(2, rows);
  const KeyCode r = keys::Right;
  // Three falls: GAME OVER; Backspace plays on before the third, with one life.
  EXPECT_EQ(Play(2, {r, r, r, keys::Backspace, keys::Esc}), Screen::MenuTop);
  ASSERT_EQ(screens.size(), 5u);
  EXPECT_TRUE(screens[4] == screens[2]);
  EXPECT_EQ(gameState.lives, 1);
}

TEST_F(PracticeUndoTest, RRestartsTheLevelWithoutALifeLost) {
  WriteLevel(2, {"KGG G"});
  const KeyCode r = keys::Right;
  EXPECT_EQ(Play(2, {r, KeyCode("r"), keys::Esc}), Screen::MenuTop);
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_TRUE(screens[2] == screens[0]);
  EXPECT_EQ(lives[2], 3);
  EXPECT_EQ(gameState.stones, 3);
}

TEST_F(PracticeUndoTest, TheScoredGameKnowsNeitherKey) {
  WriteLevel(1, {"KGG G"});
  const KeyCode r = keys::Right;
  EXPECT_EQ(Play(1, {r, keys::Backspace, KeyCode("r"), keys::Esc}), Screen::MenuTop);
  ASSERT_EQ(screens.size(), 4u);
  EXPECT_TRUE(screens[2] == screens[1]);
  EXPECT_TRUE(screens[3] == screens[1]);
  EXPECT_EQ(gameState.stones, 2);
}

// The headless machine recorded as the window records a play: every key
// poll, clock and date reading goes to a PlayRecorder (the polls of a discard
// are none), and once `chooseAfterKeys` keys are taken, the chooser chooses
// `chosen` at the next empty poll.
class RecordingHost : public ScriptHost {
 public:
  bool PollKey(KeyCode& key) override {
    const bool got = ScriptHost::PollKey(key);
    if (!discarding_) {
      recorder.KeyPolled(got ? &key : nullptr);
      keysTaken_ += got ? 1 : 0;
      lastPollEmpty_ = !got;
    }
    return got;
  }
  void DiscardKeys() override {
    discarding_ = true;
    ScriptHost::DiscardKeys();
    discarding_ = false;
  }
  double RawClock() override {
    const double seconds = ScriptHost::RawClock();
    recorder.ClockRead(seconds);
    return seconds;
  }
  DateTime Now() override {
    const DateTime now = ScriptHost::Now();
    recorder.DateRead(now);
    return now;
  }
  int TakeChosenLevel() override {
    if (chosen == 0 || keysTaken_ < chooseAfterKeys || !lastPollEmpty_) return 0;
    recorder.LevelChosen(chosen);
    return std::exchange(chosen, 0);
  }

  PlayRecorder recorder;
  size_t chooseAfterKeys = 0;
  int chosen = 0;

 private:
  bool discarding_ = false;
  bool lastPollEmpty_ = false;
  size_t keysTaken_ = 0;
};

TEST(PracticeRecord, APlayWithUndoRestartAndAChosenLevelReplaysToTheSameScreen) {
  ScratchDir dir;
  RecordingHost host;
  StartHeadless(host);
  host.echoToStderr(false);
  WriteLevel(2, {"KGFG"});
  WriteLevel(3, {"KGG G"});
  const KeyCode r = keys::Right, back = keys::Backspace;
  // Practice from level 2: moves, a fall, undo across it, a restart; then
  // level 3 chosen in the chooser, a fall there and its undo.
  const std::vector<KeyCode> played = {keys::Enter, r, r, r, r, back, back, r, KeyCode("r"), r, r, r, r, back};
  for (const KeyCode& k : played) {
    ScriptHost::Command c{};
    c.kind = ScriptHost::Command::Keys;
    c.keys = {k};
    host.AddCommand(c);
  }
  host.chooseAfterKeys = 10;
  host.chosen = 3;
  host.recorder.LevelChosen(2);  // as --level 2 --record begins it
  SetSeedWatcher([&host](double seed) { host.recorder.Seeded(seed); });
  Session session;
  session.firstGameLevel = 2;
  EXPECT_EQ(RunProgram(host, session), 0);
  SetSeedWatcher(nullptr);
  EXPECT_EQ(host.chosen, 0) << "the chooser's level was never taken";
  EXPECT_EQ(session.game.state.level, 3);
  EXPECT_EQ(session.game.state.lives, 3);  // the fall taken back
  ASSERT_TRUE(DumpScreen("recorded.tga"));

  const std::string record = host.recorder.Text();
  std::string error;
  const auto script = ParseKeyScript(record, error);
  ASSERT_TRUE(script.has_value()) << error;
  EXPECT_EQ(script->firstGameLevel, 2);
  EXPECT_NE(record.find("\npractice 3\n"), std::string::npos) << record;
  std::string errors;
  ASSERT_EQ(RunScriptBinary(record + "dump replayed.tga\n", &errors), 0) << errors;
  EXPECT_TRUE(ReadFile("replayed.tga") == ReadFile("recorded.tga")) << record;
}
}  // namespace
