// The board: the sixteen cell codes, the 32 x 22 geometry, the level's
// cells, the four directions and what arriving on each code does. The
// lowest layer of the house: the game, the editor and the solver all take
// their board from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

enum TileCode : int16_t {
  Empty = 0,
  LifeStone = 1,
  ReverseStone = 2,
  Moveable3x = 3,
  NotMoveable = 4,
  Moveable2x = 5,
  Moveable1x = 6,
  AlwaysMoveable = 7,
  PlayerUp = 8,
  PlayerDown = 9,
  PlayerRight = 10,
  PlayerLeft = 11,
  JumpStone = 12,
  BonusStone = 13,
  NoLeftStone = 14,
  NoRightStone = 15,
};

inline constexpr int kBoardColumns = 32;
inline constexpr int kBoardRows = 22;
inline constexpr int kBoardCells = kBoardColumns * kBoardRows;  // 704
inline constexpr int kMapRows = 24;                             // two rows of gaps below the board
inline constexpr int kMapCells = kBoardColumns * kMapRows;      // 768

// Index 0 unused; cell (column c, row r) is 32 * r + c + 1.
using LevelMap = std::array<int16_t, kMapCells + 1>;

constexpr int CellIndex(int column, int row) { return kBoardColumns * row + column + 1; }
constexpr int CellColumn(int cell) { return (cell - 1) % kBoardColumns; }
constexpr int CellRow(int cell) { return (cell - 1) / kBoardColumns; }

// A cell index outside the map reads as a gap (only a level without a start
// cell can leave the figure's index there).
constexpr bool CellInMap(int cell) { return cell >= 1 && cell <= kMapCells; }
constexpr int16_t CodeAt(const LevelMap& map, int cell) {
  return CellInMap(cell) ? map[static_cast<std::size_t>(cell)] : int16_t{Empty};
}

constexpr bool IsStartCode(int code) { return code >= PlayerUp && code <= PlayerLeft; }

// The stones a cell asks to be walked off: its wear steps.
constexpr int StoneWeight(int code) {
  return code == Moveable3x ? 3 : code == Moveable2x ? 2 : code == Moveable1x ? 1 : 0;
}

// The directions, in the order of the facing codes 8 ... 11.
enum class Direction : uint8_t { Up, Down, Right, Left };

struct DirectionInfo {
  int16_t facing;
  int16_t indexStep;
  int16_t columnStep;
  int16_t rowStep;
  int16_t blockedBy;  // the stone that cannot be left this way, or -1
};

inline constexpr DirectionInfo kDirections[] = {
    {PlayerUp, -32, 0, -1, -1},
    {PlayerDown, 32, 0, 1, -1},
    {PlayerRight, 1, 1, 0, NoRightStone},
    {PlayerLeft, -1, -1, 0, NoLeftStone},
};

constexpr const DirectionInfo& Info(Direction d) { return kDirections[static_cast<int>(d)]; }

// Whether a figure on `code` cannot leave it towards d (a one-way stone).
constexpr bool LeavingBlocked(int code, Direction d) { return Info(d).blockedBy == code; }

// The board cell a step (distance 1) or jump (2) from `cell` towards d
// reaches, or 0 when it leaves the board or goes below it: a fall either
// way (rows 22 and 23 of the map hold gaps).
constexpr int BoardCellAfter(int cell, Direction d, int distance) {
  const int column = CellColumn(cell) + Info(d).columnStep * distance;
  const int row = CellRow(cell) + Info(d).rowStep * distance;
  if (column < 0 || column >= kBoardColumns || row < 0 || row >= kBoardRows) return 0;
  return CellIndex(column, row);
}

// What arriving on a code does (the landing rules; at most one acts, since
// each change leaves a code of an earlier rule or a gap).
enum class Landing : uint8_t {
  Fall,     // a gap or a red stone: a life lost, the attempt over
  Life,     // a life, the stone gone
  Wear,     // a stone to wear: one step less, 5 points
  Jump,     // a jump and 100 points, the stone gone
  Reverse,  // every red stone turns into a single stone, the stone gone
  Bonus,    // 100 points and a random reward, the stone gone
  Stand,    // nothing happens (grey and one-way stones)
};

constexpr Landing LandingOn(int code) {
  switch (code) {
    case Empty:
    case NotMoveable:
      return Landing::Fall;
    case LifeStone:
      return Landing::Life;
    case Moveable1x:
    case Moveable2x:
    case Moveable3x:
      return Landing::Wear;
    case JumpStone:
      return Landing::Jump;
    case ReverseStone:
      return Landing::Reverse;
    case BonusStone:
      return Landing::Bonus;
    default:
      return Landing::Stand;
  }
}

// What a stone to wear becomes on an arrival.
constexpr int16_t WornCode(int code) {
  return code == Moveable3x ? int16_t{Moveable2x} : code == Moveable2x ? int16_t{Moveable1x} : int16_t{Empty};
}
