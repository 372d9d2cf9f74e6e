// The board shared by the game and the editor, and the level files.
#pragma once

#include <array>
#include <cstdint>
#include <string>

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
inline constexpr int kMapCells = 768;                           // 24 rows

// Index 0 unused; cell (column c, row r) is 32 * r + c + 1.
using LevelMap = std::array<int16_t, kMapCells + 1>;
extern LevelMap levelMap;

// The letter of a code in a level file: blank for Empty, "B" ... "P" for 1 ... 15.
inline char TileLetter(int16_t code) { return code == Empty ? ' ' : static_cast<char>(65 + code); }

std::string LevelFileName(int level);
// Reads cells 1 ... 704; false (the map partly read) when the file is missing
// or holds fewer than 704 bytes. Never creates a file.
bool ReadLevelFile(const std::string& name, int16_t& facing);
// Writes cells 1 ... 704 over the start of the file, keeping any longer tail;
// false, with the file untouched, when it cannot be written.
bool WriteLevelFile(const std::string& name);
void DrawBoard();
void DrawBoardForPlay(int16_t& playerColumn, int16_t& playerRow, int16_t& playerCell);
int16_t CountStones();
