#include "game/moves.h"

#include <cstdint>

#include "game/level.h"
#include "game/state.h"
#include "game/status_bar.h"
#include "gfx/primitives.h"
#include "gfx/tiles.h"
#include "platform/host.h"

namespace {
struct DirectionInfo {
  int16_t facing;
  int16_t indexStep;
  int16_t columnStep;
  int16_t rowStep;
  int16_t blockedBy;  // the stone that cannot be left this way, or -1
};

constexpr DirectionInfo kDirections[] = {
    {PlayerUp, -32, 0, -1, -1},
    {PlayerDown, 32, 0, 1, -1},
    {PlayerRight, 1, 1, 0, NoRightStone},
    {PlayerLeft, -1, -1, 0, NoLeftStone},
};

const DirectionInfo& Info(Direction d) { return kDirections[static_cast<int>(d)]; }

int16_t Add16(int16_t a, int b) { return static_cast<int16_t>(a + b); }

// Lives and jumps only grow by collecting: they stop at the largest 16-bit
// count, as the points do at theirs, instead of running over into negative.
int16_t AddCount(int16_t a, int b) {
  const int sum = a + b;
  return static_cast<int16_t>(sum > INT16_MAX ? INT16_MAX : sum);
}

// Every map access goes through these: a cell index outside the map reads as
// a gap and is never written. On a real board position the index is always
// inside; only a level without a start cell can leave it elsewhere.
bool CellInMap(int16_t cell) { return cell >= 1 && cell <= kMapCells; }

int16_t CellCode(int16_t cell) { return CellInMap(cell) ? levelMap[static_cast<size_t>(cell)] : int16_t{Empty}; }

void SetPlayerCell(int16_t code) {
  if (CellInMap(gameState.playerCell)) levelMap[static_cast<size_t>(gameState.playerCell)] = code;
}

bool BlockedFromHere(const DirectionInfo& info) {
  return info.blockedBy >= 0 && CellCode(gameState.playerCell) == info.blockedBy;
}

void Step(const DirectionInfo& info, int times) {
  gameState.playerCell = Add16(gameState.playerCell, times * info.indexStep);
  gameState.playerColumn = Add16(gameState.playerColumn, times * info.columnStep);
  gameState.playerRow = Add16(gameState.playerRow, times * info.rowStep);
}

void Show(StatusField field) { ShowStatusValue(field, kValueColour); }

void WearStone(int16_t becomes) {
  SetPlayerCell(becomes);
  gameState.stones = Add16(gameState.stones, -1);
  AddPoints(5);
  Show(StatusField::Points);
  Show(StatusField::Stones);
}

void ReverseStones() {
  int16_t column = -1;
  int16_t row = 0;
  for (int i = 1; i <= kBoardCells; ++i) {
    column = Add16(column, 1);
    if (column == kBoardColumns) {
      column = 0;
      row = Add16(row, 1);
    }
    if (levelMap[static_cast<size_t>(i)] == NotMoveable) {
      levelMap[static_cast<size_t>(i)] = Moveable1x;
      gameState.stones = Add16(gameState.stones, 1);
      DrawTile(static_cast<int16_t>(20 * column), static_cast<int16_t>(20 * row), Moveable1x);
    }
  }
  Show(StatusField::Stones);
}

void GiveReward() {
  const auto r = static_cast<int>(5.0 * Random());
  switch (r) {
    case 1:
      gameState.jumps = AddCount(gameState.jumps, 1);
      Show(StatusField::Jumps);
      break;
    case 2:
      gameState.timeLimit = Add16(gameState.timeLimit, 30);
      Show(StatusField::Time);
      break;
    case 4:
      gameState.lives = AddCount(gameState.lives, 1);
      Show(StatusField::Lifes);
      break;
    default:  // 0 and 3
      AddPoints(1000);
      Show(StatusField::Points);
      break;
  }
}

void Fail(bool losesLife) {
  if (losesLife) {
    gameState.lives = Add16(gameState.lives, -1);
    Show(StatusField::Lifes);
  }
  FallAnimation();
}
}  // namespace

void DrawFigure() {
  DrawTile(static_cast<int16_t>(20 * gameState.playerColumn), static_cast<int16_t>(20 * gameState.playerRow),
           gameState.facing);
}

void LeaveCell() {
  DrawTile(static_cast<int16_t>(20 * gameState.playerColumn), static_cast<int16_t>(20 * gameState.playerRow),
           CellCode(gameState.playerCell));
}

void HandleArrowKey(Direction d) {
  const DirectionInfo& info = Info(d);
  if (gameState.facing == info.facing && !BlockedFromHere(info)) {
    LeaveCell();
    Step(info, 1);
    StepOnCell();
    if (gameState.restartFlag == 1) return;
  }
  gameState.facing = info.facing;
  DrawFigure();
}

void HandleJumpKey() {
  if (gameState.jumps > 0) {
    gameState.jumps = Add16(gameState.jumps, -1);
    Show(StatusField::Jumps);
    for (Direction d : {Direction::Up, Direction::Down, Direction::Right, Direction::Left}) {
      const DirectionInfo& info = Info(d);
      if (info.facing != gameState.facing || BlockedFromHere(info)) continue;
      LeaveCell();
      Step(info, 2);
      StepOnCell();
      if (gameState.restartFlag == 1) return;
      // Only the one direction the figure faces can match.
      break;
    }
  }
  DrawFigure();
}

void StepOnCell() {
  // Off the map at the top, left or right: a fall that costs no life. The
  // column is judged first, since the index runs on into the next row.
  if (gameState.playerRow < 0 || gameState.playerRow > 23 || gameState.playerColumn < 0 ||
      gameState.playerColumn > 31 || !CellInMap(gameState.playerCell)) {
    FallAnimation();
    return;
  }
  if (CellCode(gameState.playerCell) == Empty) {
    Fail(true);
    return;
  }
  if (CellCode(gameState.playerCell) == LifeStone) {
    SetPlayerCell(Empty);
    gameState.lives = AddCount(gameState.lives, 1);
    Show(StatusField::Lifes);
  }
  if (CellCode(gameState.playerCell) == NotMoveable) {
    Fail(true);
    return;
  }
  if (CellCode(gameState.playerCell) == Moveable1x) WearStone(Empty);
  if (CellCode(gameState.playerCell) == Moveable2x) WearStone(Moveable1x);
  if (CellCode(gameState.playerCell) == Moveable3x) WearStone(Moveable2x);
  if (CellCode(gameState.playerCell) == JumpStone) {
    SetPlayerCell(Empty);
    gameState.jumps = AddCount(gameState.jumps, 1);
    AddPoints(100);
    Show(StatusField::Jumps);
    Show(StatusField::Points);
  }
  if (CellCode(gameState.playerCell) == ReverseStone) {
    SetPlayerCell(Empty);
    ReverseStones();
  }
  if (CellCode(gameState.playerCell) == BonusStone) {
    AddPoints(100);
    Show(StatusField::Points);
    SetPlayerCell(Empty);
    GiveReward();
  }
}

void FallAnimation() {
  if (gameState.playerColumn < 0) gameState.playerColumn = 0;
  if (gameState.playerRow < 0) gameState.playerRow = 0;
  if (gameState.playerColumn > 31) gameState.playerColumn = 31;
  if (gameState.playerRow > 22) gameState.playerRow = 22;
  DrawFigure();
  const int x = 20 * gameState.playerColumn;
  const int y = 20 * gameState.playerRow;
  for (int k = 19; k >= 10; --k) {
    // One clock step, at least a hundredth; a wait across midnight ends too.
    const double t0 = ReadClock();
    for (;;) {
      const double passed = ReadClock() - t0;
      if (passed >= 0.0099 || passed < 0) break;
    }
    const auto x1 = static_cast<int16_t>(x + 19 - k);
    const auto y1 = static_cast<int16_t>(y + 19 - k);
    const auto x2 = static_cast<int16_t>(x + k);
    const auto y2 = static_cast<int16_t>(y + k);
    DrawLine(x1, y1, x1, y2, 0);
    DrawLine(x1, y1, x2, y1, 0);
    DrawLine(x1, y2, x2, y2, 0);
    DrawLine(x2, y1, x2, y2, 0);
  }
  gameState.jumps = 0;
  gameState.restartFlag = 1;
}
