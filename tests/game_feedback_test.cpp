// What the player hears and is told: each arrival sounds once, by its most
// telling event; a jump spent and a cleared level sound as well; a lost life
// says so in a notice; the last ten seconds tick. All through the host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/moves.h"
#include "game/state.h"
#include "game/step_feedback.h"
#include "game_fixtures.h"
#include "platform/script_host.h"
#include "support.h"

using namespace testing_support;
using namespace game_fixtures;

namespace {
// Records sounds and notices in the order the game sends them, so comparing a whole list also
// catches an extra, missing or swapped one. The fixture below hands this host to the headless
// machine and lays out a small board in the global game state; the tests then call the move and
// feedback functions directly and read the two lists.
class ListeningHost : public ScriptHost {
 public:
  void PlaySound(Sound s) override { sounds.push_back(s); }
  void ShowNotice(const std::string& text) override { notices.push_back(text); }
  std::vector<Sound> sounds;
  std::vector<std::string> notices;
};

class Feedback : public testing::Test {
 protected:
  // Also called by hand for each case of the first test, so it must rebuild the whole board and
  // state, not just fill in what a fresh program lacks.
  void SetUp() override {
    StartHeadless(host);
    levelMap.fill(Empty);
    gameState = GameState{};
    gameState.lives = 3;
    // Enough that using up one stone does not clear the level; the case that wants that sets 1.
    gameState.stones = 10;
    gameState.timeLimit = 180;
    gameState.playerColumn = 5;
    gameState.playerRow = 5;
    gameState.playerCell = static_cast<int16_t>(Cell(5, 5));
    // An arrow key only turns a figure that faces another way, so facing right lets one Right key
    // walk to (6, 5).
    gameState.facing = PlayerRight;
    levelMap[static_cast<size_t>(Cell(5, 5))] = AlwaysMoveable;
  }
  // The random source is global and would otherwise stay in force for later tests.
  void TearDown() override { SetRandomSourceForTest(nullptr); }
  ScratchDir dir;
  ListeningHost host;
};
}  // namespace

TEST_F(Feedback, EachArrivalSoundsByItsMostTellingEvent) {
  const struct {
    const char* what;
    int16_t code;
    int stones;
    // 0.0 makes the question mark give points, 0.9 a life.
    double random;  // the bonus stone's draw
    std::vector<Sound> sounds;
    std::string notice;
  } cases[] = {
      {"a grey stone", AlwaysMoveable, 10, 0, {Sound::Step}, ""},
      {"a one-way stone", NoLeftStone, 10, 0, {Sound::Step}, ""},
      {"a triple stone worn", Moveable3x, 10, 0, {Sound::StoneWorn}, ""},
      {"a double stone worn", Moveable2x, 10, 0, {Sound::StoneWorn}, ""},
      {"a single stone gone", Moveable1x, 10, 0, {Sound::StoneGone}, ""},
      {"the last stone gone", Moveable1x, 1, 0, {Sound::StoneGone, Sound::LevelCleared}, ""},
      {"a heart", LifeStone, 10, 0, {Sound::Life}, ""},
      {"a jump stone", JumpStone, 10, 0, {Sound::Jump}, ""},
      {"a question mark giving points", BonusStone, 10, 0.0, {Sound::Question}, ""},
      {"a question mark giving a life", BonusStone, 10, 0.9, {Sound::Life}, ""},
      {"the reverse stone", ReverseStone, 10, 0, {Sound::StoneGone}, ""},
      {"a gap", Empty, 10, 0, {Sound::Fall}, "A life lost: 2 lives left"},
      {"a red stone", NotMoveable, 10, 0, {Sound::Fall}, "A life lost: 2 lives left"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    gameState.stones = static_cast<int16_t>(c.stones);
    levelMap[static_cast<size_t>(Cell(6, 5))] = c.code;
    SetRandomSourceForTest([r = c.random] { return r; });
    HandleArrowKey(testGame, Direction::Right);
    EXPECT_EQ(host.sounds, c.sounds);
    // An empty text in the table means no notice at all, not a notice without words.
    EXPECT_EQ(host.notices, c.notice.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.notice});
    host.sounds.clear();
    host.notices.clear();
  }
}

TEST_F(Feedback, TurningIsSilentAJumpSoundsAndLeavingTheBoardCostsNoLife) {
  HandleArrowKey(testGame, Direction::Up);  // a turn
  EXPECT_TRUE(host.sounds.empty());
  // The turn above left the figure facing up; the jump must go right, over the empty (6, 5) to the
  // stone at (7, 5).
  gameState.facing = PlayerRight;
  gameState.jumps = 1;
  levelMap[static_cast<size_t>(Cell(7, 5))] = AlwaysMoveable;
  HandleJumpKey(testGame);
  EXPECT_EQ(host.sounds, (std::vector<Sound>{Sound::Jump, Sound::Step}));
  host.sounds.clear();
  // Up from row 0: a fall without a lost life, and no notice.
  gameState.playerRow = 0;
  // Row, column and cell number describe the same place and have to be changed together.
  gameState.playerColumn = 7;
  gameState.playerCell = static_cast<int16_t>(Cell(7, 0));
  gameState.facing = PlayerUp;
  levelMap[static_cast<size_t>(Cell(7, 0))] = AlwaysMoveable;
  HandleArrowKey(testGame, Direction::Up);
  EXPECT_EQ(host.sounds, std::vector<Sound>{Sound::Fall});
  EXPECT_TRUE(host.notices.empty());
}

TEST_F(Feedback, TheLastLifeAndTheLastSecondsAreTold) {
  SayLifeLost(1, false);
  SayLifeLost(0, true);
  EXPECT_EQ(host.notices, (std::vector<std::string>{"A life lost: 1 life left", "Time up: a life lost, no life left"}));
  // The three ticks are for 10, 5 and 1: 11 is too early, 0 and -1 too late.
  for (const int remaining : {11, 10, 5, 1, 0, -1}) TickLastSeconds(remaining);
  EXPECT_EQ(host.sounds, std::vector<Sound>(3, Sound::LastSeconds));
}
