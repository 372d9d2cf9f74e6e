// Bad input and endless play: the game keeps its counters sound.
#include <cstdint>
#include <limits>
#include <vector>

#include "game/level.h"
#include "game/moves.h"
#include "game/state.h"
#include "game_fixtures.h"
#include "platform/host.h"
#include "support.h"

using namespace testing_support;
using namespace game_fixtures;

namespace {
constexpr int32_t kMostPoints = std::numeric_limits<int32_t>::max();
}  // namespace

// A game long enough to collect two thousand million points stops counting at
// the largest 32-bit value; every stone that gives points is covered, each
// arriving just below the top and right at it.
TEST(EndlessGame, PointsStopAtTheLargestCount) {
  struct Case {
    int16_t code;
    int32_t gives;
  };
  const std::vector<Case> cases = {
      {Moveable1x, 5}, {Moveable2x, 5}, {Moveable3x, 5}, {JumpStone, 100}, {BonusStone, 1100}};
  for (const Case& c : cases) {
    for (const int32_t before : {kMostPoints - c.gives + 1, kMostPoints - 1, kMostPoints}) {
      SCOPED_TRACE(testing::Message() << "code " << c.code << ", points before " << before);
      ScratchDir dir;
      ScriptHost host;
      StartHeadless(host);
      SetRandomSourceForTest([] { return 0.0; });  // the bonus reward: 1000 points
      levelMap.fill(Empty);
      gameState = GameState{};
      gameState.lives = 3;
      gameState.stones = 10;
      gameState.timeLimit = 180;
      gameState.points = before;
      gameState.playerColumn = 5;
      gameState.playerRow = 5;
      gameState.playerCell = static_cast<int16_t>(Cell(5, 5));
      gameState.facing = PlayerRight;
      levelMap[static_cast<size_t>(Cell(5, 5))] = AlwaysMoveable;
      levelMap[static_cast<size_t>(Cell(6, 5))] = c.code;
      HandleArrowKey(testGame, Direction::Right);
      EXPECT_EQ(gameState.points, kMostPoints);
      EXPECT_EQ(gameState.restartFlag, 0);
      EXPECT_EQ(gameState.playerCell, Cell(6, 5));
      SetRandomSourceForTest(nullptr);
    }
  }
}

// Below the top the points add up exactly as always.
TEST(EndlessGame, PointsBelowTheTopAddUp) {
  gameState = GameState{};
  gameState.points = kMostPoints - 1000;
  AddPoints(gameState, 999);
  EXPECT_EQ(gameState.points, kMostPoints - 1);
  AddPoints(gameState, 0);
  EXPECT_EQ(gameState.points, kMostPoints - 1);
  AddPoints(gameState, 1);
  EXPECT_EQ(gameState.points, kMostPoints);
}

// Lives and jumps can be farmed (a life stone, off the top edge, again and
// again): they stop at the largest 16-bit count instead of turning negative
// and ending the game. Every stone that gives one is covered.
TEST(EndlessGame, LivesAndJumpsStopAtTheLargestCount) {
  struct Case {
    int16_t code;
    double random;  // the bonus stone's reward: 0.2 a jump, 0.8 a life
    bool life;
  };
  const std::vector<Case> cases = {
      {LifeStone, 0.0, true}, {JumpStone, 0.0, false}, {BonusStone, 0.8, true}, {BonusStone, 0.2, false}};
  constexpr int16_t kMost = std::numeric_limits<int16_t>::max();
  for (const Case& c : cases) {
    for (const int16_t before : {int16_t{kMost - 1}, kMost}) {
      SCOPED_TRACE(testing::Message() << "code " << c.code << ", count before " << before);
      ScratchDir dir;
      ScriptHost host;
      StartHeadless(host);
      SetRandomSourceForTest([r = c.random] { return r; });
      levelMap.fill(Empty);
      gameState = GameState{};
      gameState.lives = c.life ? before : 3;
      gameState.jumps = c.life ? 0 : before;
      gameState.stones = 10;
      gameState.timeLimit = 180;
      gameState.playerColumn = 5;
      gameState.playerRow = 5;
      gameState.playerCell = static_cast<int16_t>(Cell(5, 5));
      gameState.facing = PlayerRight;
      levelMap[static_cast<size_t>(Cell(5, 5))] = AlwaysMoveable;
      levelMap[static_cast<size_t>(Cell(6, 5))] = c.code;
      HandleArrowKey(testGame, Direction::Right);
      EXPECT_EQ(c.life ? gameState.lives : gameState.jumps, kMost);
      EXPECT_EQ(gameState.restartFlag, 0);
      SetRandomSourceForTest(nullptr);
    }
  }
}
