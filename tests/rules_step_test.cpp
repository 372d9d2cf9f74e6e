// The rules' step against its two users on random plays: the game, which
// applies it to the running game and draws what happened, and the solver,
// whose packed moves must agree with it key for key.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/level.h"
#include "game/moves.h"
#include "game/status_bar.h"
#include "platform/host.h"
#include "platform/video.h"
#include "rules/step.h"
#include "solver/random.h"
#include "solver/solver.h"
#include "support.h"

using namespace testing_support;

namespace {

// A random patch of board, 4 to 10 cells wide and high, anywhere on the 32
// x 22 board (edges included, so that plays also leave the board), mostly
// stones to stand on, every kind of cell among them, and the figure on it.
Game RandomGame(solver::Random& rng) {
  static const std::vector<int16_t> kinds = {Moveable1x,  Moveable1x,     Moveable1x,     Moveable2x, Moveable2x,
                                             Moveable3x,  AlwaysMoveable, AlwaysMoveable, JumpStone,  JumpStone,
                                             NoLeftStone, NoRightStone,   LifeStone,      BonusStone, ReverseStone,
                                             NotMoveable, NotMoveable,    Empty};
  Game game;
  const int width = 4 + rng.Below(7), height = 4 + rng.Below(7);
  const int left = rng.Below(kBoardColumns - width + 1), top = rng.Below(kBoardRows - height + 1);
  for (int r = top; r < top + height; ++r)
    for (int c = left; c < left + width; ++c)
      game.map[static_cast<size_t>(CellIndex(c, r))] =
          kinds[static_cast<size_t>(rng.Below(static_cast<int>(kinds.size())))];
  GameState& s = game.state;
  s.playerColumn = static_cast<int16_t>(left + rng.Below(width));
  s.playerRow = static_cast<int16_t>(top + rng.Below(height));
  s.playerCell = static_cast<int16_t>(CellIndex(s.playerColumn, s.playerRow));
  s.facing = static_cast<int16_t>(PlayerUp + rng.Below(4));
  game.map[static_cast<size_t>(s.playerCell)] = Empty;  // the start cell, as a pass leaves it
  // Every other board keeps only the stones to wear next to the figure, so
  // that random keys clear it now and then.
  if (rng.Chance(50)) {
    for (int i = 1; i <= kBoardCells; ++i) {
      const int dc = CellColumn(i) - s.playerColumn, dr = CellRow(i) - s.playerRow;
      int16_t& code = game.map[static_cast<size_t>(i)];
      if (StoneWeight(code) > 0 && dc * dc + dr * dr > 2) code = AlwaysMoveable;
    }
  }
  s.level = 1;
  s.lives = 3;
  s.jumps = static_cast<int16_t>(rng.Below(3));
  s.points = 100;
  s.timeLimit = 180;
  s.elapsed = 7;
  for (int i = 1; i <= kBoardCells; ++i)
    s.stones = static_cast<int16_t>(s.stones + StoneWeight(game.map[static_cast<size_t>(i)]));
  return game;
}

PlayKey RandomKey(solver::Random& rng) { return static_cast<PlayKey>(rng.Below(5)); }

// A reward source as the game's random source gives it: a number in [0, 1).
double Uniform(solver::Random& rng) { return rng.Below(1000) / 1000.0; }

class RulesStep : public testing::Test {
 protected:
  void SetUp() override { StartHeadless(host); }
  void TearDown() override { SetRandomSourceForTest(nullptr); }
  ScratchDir dir;
  ScriptHost host;
};

// The game applies a key exactly as the pure step does (the counters, the
// figure and every cell), and what it draws, key after key, is what drawing
// the resulting game afresh gives: the board, the figure where it stands
// (or a black cell where it fell) and the status bar.
TEST_F(RulesStep, TheGameDrawsWhatTheStepDid) {
  int falls = 0, clears = 0, rewards = 0, reversals = 0;
  for (int play = 0; play < 400; ++play) {
    SCOPED_TRACE(play);
    StartHeadless(host);
    solver::Random boards{static_cast<uint64_t>(play) + 1};
    Game game = RandomGame(boards);
    Game expected = game;
    DrawBoard(game.map);
    DrawFigure(game.state);
    DrawStatusBar(game.state);
    // The same numbers for the game's random source and the step's draw.
    solver::Random gameNumbers{static_cast<uint64_t>(play) + 99}, stepNumbers{static_cast<uint64_t>(play) + 99};
    SetRandomSourceForTest([&] { return Uniform(gameNumbers); });
    const auto draw = [&] { return static_cast<int>(5.0 * Uniform(stepNumbers)); };
    StepResult last;
    for (int k = 0; k < 120 && expected.state.stones > 0; ++k) {
      const PlayKey key = RandomKey(boards);
      if (key == PlayKey::Space) {
        HandleJumpKey(game);
      } else {
        HandleArrowKey(game, static_cast<Direction>(key));
      }
      last = Step(expected, key, draw);
      ASSERT_EQ(game, expected) << "key " << k;
      for (const Event& e : last.events) {
        rewards += e.kind == EventKind::Reward;
        reversals += e.kind == EventKind::Reversed;
        clears += e.kind == EventKind::Cleared;
      }
      if (last.fell) break;
    }
    falls += last.fell;

    const std::vector<uint8_t> drawn(displayMemory.begin(), displayMemory.end());
    displayMemory.fill(0);
    DrawBoard(game.map);
    const GameState& after = game.state;
    // The counters as the bar last showed them: a fall leaves the Jumps field.
    const GameState& shown = last.fell ? last.events[last.events.size() - 2].counters : after;
    if (last.fell) {
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
          displayMemory[static_cast<size_t>((20 * after.playerRow + y) * 640 + 20 * after.playerColumn + x)] = 0;
    } else {
      DrawFigure(after);
    }
    DrawStatusBar(shown);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) ASSERT_EQ(drawn[static_cast<size_t>(y * 640 + x)], Pixel(x, y)) << x << "," << y;
  }
  // The plays reach every way a key can end.
  EXPECT_GT(falls, 100);
  EXPECT_GT(clears, 5);
  EXPECT_GT(rewards, 20);
  EXPECT_GT(reversals, 10);
}

// The solver's moves and its replay agree with the rules' step: every move
// reaches the same cells, figure and jumps, and a key sequence clears the
// level without a fall for the solver exactly when it does by the rules.
TEST(RulesAndSolver, MovesAndReplaysAgreeWithTheStep) {
  const auto noReward = [] { return 0; };
  int solved = 0;
  for (int play = 0; play < 400; ++play) {
    SCOPED_TRACE(play);
    solver::Random rng{static_cast<uint64_t>(play) + 7};
    const Game start = RandomGame(rng);
    solver::Puzzle puzzle;
    ASSERT_TRUE(solver::PuzzleFromGame(start, puzzle));

    // Moves as the solver counts them, each as its keys through the step.
    solver::Puzzle moved = puzzle;
    Game game = start;
    for (int m = 0; m < 40; ++m) {
      const int direction = rng.Below(4);
      const bool jump = rng.Chance(25);
      const solver::Puzzle before = moved;
      std::vector<solver::Key> keys;
      const bool made = solver::ApplyMove(moved, direction, jump, &keys);
      bool fell = false;
      const GameState was = game.state;
      for (solver::Key key : keys) fell = fell || Step(game, key, noReward).fell;
      if (!made) {
        // A fall, no jump held, or a one-way stone that holds the figure.
        const bool held = game.state.playerCell == was.playerCell && !fell;
        EXPECT_TRUE(fell || held) << "move " << m;
        if (fell || (jump && before.jumps <= 0)) break;
        // Held by a one-way stone: the position is the rules' own.
        if (!solver::PuzzleFromGame(game, moved)) break;
        continue;
      }
      ASSERT_FALSE(fell) << "move " << m;
      solver::Puzzle fromGame;
      ASSERT_TRUE(solver::PuzzleFromGame(game, fromGame));
      ASSERT_EQ(fromGame.cells, moved.cells) << "move " << m;
      ASSERT_EQ(fromGame.column, moved.column);
      ASSERT_EQ(fromGame.row, moved.row);
      ASSERT_EQ(fromGame.facing, moved.facing);
      ASSERT_EQ(fromGame.jumps, moved.jumps);
    }

    // Random key sequences: cleared by the last key, never before, no fall.
    std::vector<solver::Key> keys;
    game = start;
    bool over = start.state.stones == 0;
    for (int k = 0; k < 30 && !over; ++k) {
      keys.push_back(static_cast<PlayKey>(rng.Below(5)));
      const StepResult r = Step(game, keys.back(), noReward);
      over = r.fell || game.state.stones == 0;
      const bool cleared = !r.fell && game.state.stones == 0;
      solved += cleared;
      ASSERT_EQ(solver::Replay(puzzle, keys), cleared) << "keys " << keys.size();
    }
  }
  EXPECT_GT(solved, 0);
}

}  // namespace
