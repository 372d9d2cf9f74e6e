// Start-up, the chain of screens and shutdown.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "editor/level_check.h"
#include "platform/host.h"
#include "rules/game.h"

// The 256-byte mode information block of the VESA BIOS Extension.
using ModeInfo = std::array<uint8_t, 256>;

// VBE 4F01h for mode: fills info; sets error to -1 when the status is not
// 004Fh, and leaves it as the caller set it otherwise.
void GetVbeModeInfo(uint16_t mode, ModeInfo& info, int16_t& error);
// VBE 4F02h for mode; sets error to -1 when the status is not 004Fh.
void SetVbeMode(uint16_t mode, int16_t& error);

// Everything a run of the program keeps from one screen to the next, as one
// value: a fresh one is the program at power-on.
struct Session {
  Game game;                   // the counters and the board, shared by the game and the editor
  int16_t firstGameLevel = 1;  // where "Start Game" begins (past 1: practice)
  int16_t menuSelection = 0;   // the menu item the bar stands on
  std::string playerName;      // the name the last highscore entry ended with
  EditorChecks editorChecks;   // the editor's solver limits and last answer
};

// Runs the whole program on the host with a fresh session whose games begin
// at firstGameLevel; returns the exit status.
int RunProgram(Host& host, int16_t firstGameLevel = 1);
// The same on a session the caller holds (and may look at afterwards).
int RunProgram(Host& host, Session& session);
