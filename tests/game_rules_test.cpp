#include <vector>

#include "game/level.h"
#include "game/moves.h"
#include "game/state.h"
#include "game/status_bar.h"
#include "game_fixtures.h"
#include "platform/host.h"
#include "platform/video.h"
#include "support.h"

using namespace testing_support;
using namespace game_fixtures;

namespace {
class Rules : public testing::Test {
 protected:
  // Tests with several cases call this again for each one, since map, counters and screen carry
  // over otherwise. The counters are set by hand and do not match the stones on the map.
  void SetUp() override {
    StartHeadless(host);
    levelMap.fill(Empty);
    gameState = GameState{};
    gameState.lives = 3;
    gameState.jumps = 2;
    gameState.points = 1000;
    gameState.stones = 10;
    gameState.timeLimit = 180;
    gameState.elapsed = 20;
  }
  void TearDown() override { SetRandomSourceForTest(nullptr); }

  // Sets column, row and cell number together, as the moves rely on all three agreeing. The cell
  // below the figure becomes a stone that does not wear, so a test that needs another stone there
  // must set it afterwards.
  static void Place(int column, int row, int16_t facing) {
    gameState.playerColumn = static_cast<int16_t>(column);
    gameState.playerRow = static_cast<int16_t>(row);
    gameState.playerCell = static_cast<int16_t>(Cell(column, row));
    gameState.facing = facing;
    levelMap[static_cast<size_t>(Cell(column, row))] = AlwaysMoveable;
  }
  static void ExpectAt(int column, int row) {
    EXPECT_EQ(gameState.playerColumn, column);
    EXPECT_EQ(gameState.playerRow, row);
    EXPECT_EQ(gameState.playerCell, Cell(column, row));
  }

  ScratchDir dir;
  ScriptHost host;
};

// Left edges of the value boxes in the status bar, in the form BoxCleared expects.
constexpr int kPointsBox = 496, kStonesBox = 168, kJumpsBox = 280, kLifesBox = 384, kTimeBox = 616;
}  // namespace

// One step right onto each code: what the cell becomes, the counters, and
// which fields of the bar are redrawn.
TEST_F(Rules, LandingOnEachCode) {
  struct Case {
    int16_t code;
    int16_t becomes;
    int lives, stones, points, jumps;
    bool fell;
    std::vector<int> shown;
  };
  // A fall takes one life and all jumps, from 2 to 0, yet only the lives are redrawn. Landing on
  // NotMoveable counts as a fall just like a gap. ReverseStone redraws the stone count even when
  // it found nothing to turn.
  const std::vector<Case> cases = {
      {Empty, Empty, 2, 10, 1000, 0, true, {kLifesBox}},
      {LifeStone, Empty, 4, 10, 1000, 2, false, {kLifesBox}},
      {NotMoveable, NotMoveable, 2, 10, 1000, 0, true, {kLifesBox}},
      {Moveable1x, Empty, 3, 9, 1005, 2, false, {kPointsBox, kStonesBox}},
      // One rule per arrival: a 3x stone wears to 2x, not further.
      {Moveable2x, Moveable1x, 3, 9, 1005, 2, false, {kPointsBox, kStonesBox}},
      {Moveable3x, Moveable2x, 3, 9, 1005, 2, false, {kPointsBox, kStonesBox}},
      {JumpStone, Empty, 3, 10, 1100, 3, false, {kJumpsBox, kPointsBox}},
      {ReverseStone, Empty, 3, 10, 1000, 2, false, {kStonesBox}},
      {AlwaysMoveable, AlwaysMoveable, 3, 10, 1000, 2, false, {}},
      {NoLeftStone, NoLeftStone, 3, 10, 1000, 2, false, {}},
      {NoRightStone, NoRightStone, 3, 10, 1000, 2, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    SetUp();
    // The figure already faces right, so a single press moves it.
    Place(5, 5, PlayerRight);
    levelMap[static_cast<size_t>(Cell(6, 5))] = c.code;
    MarkBelowScreen(9);
    HandleArrowKey(testGame, Direction::Right);
    EXPECT_EQ(levelMap[static_cast<size_t>(Cell(6, 5))], c.becomes);
    EXPECT_EQ(gameState.lives, c.lives);
    EXPECT_EQ(gameState.stones, c.stones);
    EXPECT_EQ(gameState.points, c.points);
    EXPECT_EQ(gameState.jumps, c.jumps);
    EXPECT_EQ(gameState.restartFlag, c.fell ? 1 : 0);
    ExpectAt(6, 5);
    for (int box : {kPointsBox, kStonesBox, kJumpsBox, kLifesBox, kTimeBox}) {
      // Every box is checked both ways: a redraw that is missing fails as well as one too many.
      const bool expected = std::find(c.shown.begin(), c.shown.end(), box) != c.shown.end();
      EXPECT_EQ(BoxCleared(box), expected) << "box at " << box;
    }
  }
}

TEST_F(Rules, ShownValuesUseColour22) {
  Place(5, 5, PlayerRight);
  // This stone changes two fields at once, jumps and points, so one move covers both boxes.
  levelMap[static_cast<size_t>(Cell(6, 5))] = JumpStone;
  HandleArrowKey(testGame, Direction::Right);
  EXPECT_TRUE(HasTextColour(kJumpsBox, 468, 327, 479, kValueColour));
  EXPECT_TRUE(HasTextColour(kPointsBox, 468, 567, 479, kValueColour));
}

TEST_F(Rules, WalkingThreeTimesOntoA3xStone) {
  Place(5, 5, PlayerRight);
  levelMap[static_cast<size_t>(Cell(6, 5))] = Moveable3x;
  const std::vector<int16_t> seen = {Moveable2x, Moveable1x, Empty};
  for (int16_t expected : seen) {
    HandleArrowKey(testGame, Direction::Right);  // onto the stone
    EXPECT_EQ(levelMap[static_cast<size_t>(Cell(6, 5))], expected);
    HandleArrowKey(testGame, Direction::Left);  // turn
    HandleArrowKey(testGame, Direction::Left);  // back
    // Leaves the figure facing right again, so the first press of the next round steps onto the
    // stone.
    HandleArrowKey(testGame, Direction::Right);  // turn
  }
  // Each of the three landings takes one stone and gives 5 points: 10 - 3 and 1000 + 15.
  EXPECT_EQ(gameState.stones, 7);
  EXPECT_EQ(gameState.points, 1015);
  EXPECT_EQ(gameState.restartFlag, 0);
  HandleArrowKey(testGame, Direction::Right);  // a fourth time: a gap
  EXPECT_EQ(gameState.restartFlag, 1);
  EXPECT_EQ(gameState.lives, 2);
}

TEST_F(Rules, FirstPressTurnsSecondMoves) {
  Place(5, 5, PlayerUp);
  levelMap[static_cast<size_t>(Cell(6, 5))] = AlwaysMoveable;
  HandleArrowKey(testGame, Direction::Right);
  // The press only turned the figure, although the cell to the right could be walked on.
  ExpectAt(5, 5);
  EXPECT_EQ(gameState.facing, PlayerRight);
  HandleArrowKey(testGame, Direction::Right);
  ExpectAt(6, 5);
  EXPECT_EQ(gameState.facing, PlayerRight);
}

TEST_F(Rules, BackOntoTheStartCellIsAFall) {
  // The start cell is a gap in the map once the board is drawn.
  levelMap[static_cast<size_t>(Cell(5, 5))] = PlayerRight;
  levelMap[static_cast<size_t>(Cell(6, 5))] = AlwaysMoveable;
  // Finds the start at column 5, row 5, which is cell 166, and empties it. The stone at (6, 5)
  // gives the figure somewhere to go before it turns back.
  DrawBoardForPlay(levelMap, gameState.playerColumn, gameState.playerRow, gameState.playerCell);
  gameState.facing = PlayerRight;
  HandleArrowKey(testGame, Direction::Right);
  HandleArrowKey(testGame, Direction::Left);
  HandleArrowKey(testGame, Direction::Left);
  EXPECT_EQ(gameState.restartFlag, 1);
  EXPECT_EQ(gameState.lives, 2);
}

// Leaving the map: top, left and right cost nothing, the bottom rows are gaps.
TEST_F(Rules, EdgesOfTheMap) {
  struct Case {
    int column, row;
    int16_t facing;
    bool jump;
    int lives;
    int endColumn, endRow;
  };
  // Rows run from 0 to 21. A step down from row 21 ends in row 22, which counts as a gap and costs
  // a life; a jump from there would reach row 23 and is drawn in row 22 too. At the other three
  // edges the figure stays on the last column or row and keeps its 3 lives.
  const std::vector<Case> cases = {
      {5, 0, PlayerUp, false, 3, 5, 0},      {5, 1, PlayerUp, true, 3, 5, 0},
      {0, 5, PlayerLeft, false, 3, 0, 5},    {1, 5, PlayerLeft, true, 3, 0, 5},
      {31, 5, PlayerRight, false, 3, 31, 5}, {30, 5, PlayerRight, true, 3, 31, 5},
      {5, 21, PlayerDown, false, 2, 5, 22},  {5, 21, PlayerDown, true, 2, 5, 22},
      {5, 20, PlayerDown, true, 2, 5, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.column << "," << c.row << " jump " << c.jump);
    SetUp();
    Place(c.column, c.row, c.facing);
    // The index runs on into the neighbouring rows: stones there must not be judged.
    for (int i = 1; i <= 704; ++i) {
      // One step left of (0, 5) gives index 160, which is really the last cell of row 4. A move
      // that judged this cell would wear the stone there and raise the points instead of ending in
      // a fall.
      if (i != Cell(c.column, c.row)) levelMap[static_cast<size_t>(i)] = Moveable1x;
    }
    if (c.jump)
      HandleJumpKey(testGame);
    else
      HandleArrowKey(testGame, c.facing == PlayerUp     ? Direction::Up
                     : c.facing == PlayerDown ? Direction::Down
                     : c.facing == PlayerLeft ? Direction::Left
                                              : Direction::Right);
    EXPECT_EQ(gameState.restartFlag, 1);
    EXPECT_EQ(gameState.lives, c.lives);
    EXPECT_EQ(gameState.stones, 10);
    // All jumps are lost on leaving the map, also at the edges that cost no life.
    EXPECT_EQ(gameState.jumps, 0);
    EXPECT_EQ(gameState.playerColumn, c.endColumn);
    EXPECT_EQ(gameState.playerRow, c.endRow);
    // No stone may have changed, neither beside the figure nor in the row the index ran into.
    for (int i = 1; i <= 704; ++i) {
      if (i != Cell(c.column, c.row)) {
        ASSERT_EQ(levelMap[static_cast<size_t>(i)], Moveable1x) << i;
      }
    }
  }
}

TEST_F(Rules, OneWayStonesBlockArrowsAndJumps) {
  struct Case {
    int16_t stone;
    Direction blocked;
    int16_t facing;
  };
  for (const Case& c : {Case{NoRightStone, Direction::Right, PlayerRight},
                        Case{NoLeftStone, Direction::Left, PlayerLeft}}) {
    SCOPED_TRACE(c.stone);
    SetUp();
    Place(5, 5, c.facing);
    // Replaces the plain stone that Place has just put under the figure: it is the stone being
    // left that blocks, not the one ahead.
    levelMap[static_cast<size_t>(Cell(5, 5))] = c.stone;
    // Both cells on either side can be walked on, so a move that is wrongly let through ends in a
    // new position and not in a fall.
    for (int column : {3, 4, 6, 7}) levelMap[static_cast<size_t>(Cell(column, 5))] = AlwaysMoveable;
    HandleArrowKey(testGame, c.blocked);
    ExpectAt(5, 5);
    HandleJumpKey(testGame);  // the jump is spent, the figure stays
    ExpectAt(5, 5);
    EXPECT_EQ(gameState.jumps, 1);
    EXPECT_EQ(gameState.restartFlag, 0);
    // The other way, and up or down, move as usual.
    levelMap[static_cast<size_t>(Cell(5, 4))] = AlwaysMoveable;
    // The blocked moves left the facing as it was, so the first Up only turns. Coming back down
    // also shows that the one-way stone does not wear when stepped on.
    HandleArrowKey(testGame, Direction::Up);
    HandleArrowKey(testGame, Direction::Up);
    ExpectAt(5, 4);
    HandleArrowKey(testGame, Direction::Down);
    HandleArrowKey(testGame, Direction::Down);
    ExpectAt(5, 5);
    const Direction other = c.blocked == Direction::Right ? Direction::Left : Direction::Right;
    HandleArrowKey(testGame, other);
    HandleArrowKey(testGame, other);
    // The open side: column 4 when right is blocked, column 6 when left is blocked.
    ExpectAt(c.blocked == Direction::Right ? 4 : 6, 5);
    EXPECT_EQ(gameState.restartFlag, 0);
  }
}

TEST_F(Rules, JumpOverAGapOrNotMoveable) {
  for (int16_t between : {Empty, NotMoveable}) {
    SetUp();
    Place(5, 5, PlayerDown);
    levelMap[static_cast<size_t>(Cell(5, 6))] = between;
    // A jump lands two cells ahead, here row 7. The rule for that cell applies as usual, while the
    // one in between is not judged and stays as it is.
    levelMap[static_cast<size_t>(Cell(5, 7))] = Moveable1x;
    HandleJumpKey(testGame);
    ExpectAt(5, 7);
    EXPECT_EQ(gameState.jumps, 1);
    EXPECT_EQ(gameState.stones, 9);
    EXPECT_EQ(gameState.lives, 3);
    EXPECT_EQ(levelMap[static_cast<size_t>(Cell(5, 6))], between);
  }
}

TEST_F(Rules, JumpWithoutJumpsOnlyRedraws) {
  gameState.jumps = 0;
  Place(5, 5, PlayerRight);
  // The landing cell is good, so only the missing jump can keep the figure where it is.
  levelMap[static_cast<size_t>(Cell(7, 5))] = AlwaysMoveable;
  MarkBelowScreen(9);
  HandleJumpKey(testGame);
  ExpectAt(5, 5);
  EXPECT_EQ(gameState.jumps, 0);
  EXPECT_FALSE(BoxCleared(kJumpsBox));
}

TEST_F(Rules, ReverseStoneTurnsNotMoveableIntoStones) {
  Place(5, 5, PlayerRight);
  levelMap[static_cast<size_t>(Cell(6, 5))] = ReverseStone;
  // The first cell, one in the middle and the last one, so a scan that stops one cell early would
  // be noticed.
  for (int i : {1, 300, 704}) levelMap[static_cast<size_t>(i)] = NotMoveable;
  levelMap[705] = NotMoveable;  // below the board: not scanned
  HandleArrowKey(testGame, Direction::Right);
  for (int i : {1, 300, 704}) EXPECT_EQ(levelMap[static_cast<size_t>(i)], Moveable1x);
  EXPECT_EQ(levelMap[705], NotMoveable);
  EXPECT_EQ(levelMap[static_cast<size_t>(Cell(6, 5))], Empty);
  // The three new stones are added to the 10 set by hand. The map itself holds just these three,
  // which is what CountStones reports.
  EXPECT_EQ(gameState.stones, 13);
  EXPECT_EQ(CountStones(levelMap), 3);
}

TEST_F(Rules, BonusStoneRewards) {
  struct Case {
    double random;
    int points, jumps, timeLimit, lives;
    int shownBox;
  };
  // The range 0 to 1 is split into five equal parts: 1000 points, a jump, 30 seconds, 1000 points
  // again, a life. The values sit on the lower bounds, and 0.199999 and 0.999999 just below an
  // upper one. Every reward comes on top of 100 points for the stone, so the first gives 1000 +
  // 100 + 1000 = 2100.
  const std::vector<Case> cases = {
      {0.0, 2100, 2, 180, 3, kPointsBox},  {0.2, 1100, 3, 180, 3, kJumpsBox},
      {0.4, 1100, 2, 210, 3, kTimeBox},    {0.6, 2100, 2, 180, 3, kPointsBox},
      {0.8, 1100, 2, 180, 4, kLifesBox},   {0.999999, 1100, 2, 180, 4, kLifesBox},
      {0.199999, 2100, 2, 180, 3, kPointsBox},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.random);
    SetUp();
    SetRandomSourceForTest([r = c.random] { return r; });
    Place(5, 5, PlayerRight);
    levelMap[static_cast<size_t>(Cell(6, 5))] = BonusStone;
    MarkBelowScreen(9);
    HandleArrowKey(testGame, Direction::Right);
    EXPECT_EQ(levelMap[static_cast<size_t>(Cell(6, 5))], Empty);
    EXPECT_EQ(gameState.points, c.points);
    EXPECT_EQ(gameState.jumps, c.jumps);
    EXPECT_EQ(gameState.timeLimit, c.timeLimit);
    EXPECT_EQ(gameState.lives, c.lives);
    // The points box is redrawn for each reward because of those 100 points.
    EXPECT_TRUE(BoxCleared(kPointsBox));
    EXPECT_TRUE(BoxCleared(c.shownBox));
  }
}

TEST_F(Rules, TimeRewardShowsTheNewTimeAtOnce) {
  SetRandomSourceForTest([] { return 0.4; });
  Place(5, 5, PlayerRight);
  levelMap[static_cast<size_t>(Cell(6, 5))] = BonusStone;
  HandleArrowKey(testGame, Direction::Right);
  // 210 - 20 = 190, drawn with its leading blank from 608: digits from 616.
  EXPECT_TRUE(HasTextColour(616, 468, 639, 479, kValueColour));
  EXPECT_FALSE(HasTextColour(600, 468, 615, 479, kValueColour));
}

TEST_F(Rules, FallAnimationDrawsTenRingsIntoTheClampedCell) {
  struct Case {
    int column, row, cellColumn, cellRow;
  };
  // Columns are clamped to 0 to 31, but rows to 0 to 22: row 22, just below the board, is where a
  // fall off the bottom is shown.
  for (const Case& c : {Case{-1, 4, 0, 4}, Case{32, 4, 31, 4}, Case{3, -1, 3, 0}, Case{3, 23, 3, 22},
                        Case{3, 22, 3, 22}, Case{7, 9, 7, 9}}) {
    SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
    SetUp();
    // Fills the whole screen with one colour, so any pixel drawn outside the cell stands out.
    for (size_t i = 0; i < 640 * 480; ++i) displayMemory[i] = 9;
    gameState.playerColumn = static_cast<int16_t>(c.column);
    gameState.playerRow = static_cast<int16_t>(c.row);
    gameState.facing = PlayerUp;
    const double before = ReadClock();
    FallAnimation(gameState);
    const double after = ReadClock();
    EXPECT_EQ(gameState.playerColumn, c.cellColumn);
    EXPECT_EQ(gameState.playerRow, c.cellRow);
    EXPECT_EQ(gameState.jumps, 0);
    EXPECT_EQ(gameState.restartFlag, 1);
    // Ten waits of at least one clock step each.
    EXPECT_GE(after - before, 10 * 0.0099);
    // The whole 20 x 20 cell is black, nothing around it is touched.
    const int x0 = 20 * c.cellColumn, y0 = 20 * c.cellRow;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const bool inside = x >= x0 && x < x0 + 20 && y >= y0 && y < y0 + 20;
        ASSERT_EQ(Pixel(x, y), inside ? 0 : 9) << x << "," << y;
      }
  }
}

TEST_F(Rules, FallAnimationEndsAcrossMidnight) {
  // Ten waits add up to about 0.1 seconds, so the clock drops back to 0 during the animation. A
  // wait for a time past 86400 would never end.
  host.SetTimeOfDay(86399.9);
  Place(3, 3, PlayerUp);
  FallAnimation(gameState);
  EXPECT_EQ(gameState.restartFlag, 1);
  // A small reading proves that midnight really was passed.
  EXPECT_LT(ReadClock(), 10.0);
}

// Only a level without a start cell can leave the index off the board: it
// must never reach outside the map.
TEST_F(Rules, PositionOutsideTheMapNeverTouchesIt) {
  // Values just below the board, well past it, and close to the lower end of 16 bits, where
  // further subtraction could overflow.
  for (int16_t cell : {int16_t{-31}, int16_t{0}, int16_t{800}, int16_t{-32000}}) {
    SetUp();
    levelMap.fill(AlwaysMoveable);
    gameState.playerColumn = 0;
    gameState.playerRow = 0;
    gameState.playerCell = cell;
    gameState.facing = PlayerRight;
    HandleArrowKey(testGame, Direction::Right);
    HandleJumpKey(testGame);
    // Called directly as well, because the two moves may have changed the position by now.
    LeaveCell(testGame);
    // Looks beyond the 704 board cells, up to 768, so a write into the rows below the board is
    // caught too.
    for (size_t i = 1; i <= 768; ++i) ASSERT_EQ(levelMap[i], AlwaysMoveable);
  }
}
