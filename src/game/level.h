// The board shared by the game and the editor, and the level files.
#pragma once

#include <cstdint>
#include <string>

#include "rules/board.h"

// The tile codes, the geometry and LevelMap are the rules' (rules/board.h);
// the board of a run is the map of its Game value (rules/game.h).

// The letter of a code in a level file: blank for Empty, "B" ... "P" for 1 ... 15.
inline char TileLetter(int16_t code) { return code == Empty ? ' ' : static_cast<char>(65 + code); }

std::string LevelFileName(int level);
// Reads cells 1 ... 704; false (the map partly read) when the file is missing
// or holds fewer than 704 bytes. Never creates a file.
bool ReadLevelFile(LevelMap& map, const std::string& name, int16_t& facing);
// Writes cells 1 ... 704 over the start of the file, keeping any longer tail;
// false, with the file untouched, when it cannot be written.
bool WriteLevelFile(const LevelMap& map, const std::string& name, std::string* error = nullptr);
void DrawBoard(const LevelMap& map);
void DrawBoardForPlay(LevelMap& map, int16_t& playerColumn, int16_t& playerRow, int16_t& playerCell);
int16_t CountStones(const LevelMap& map);
