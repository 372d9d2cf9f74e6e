// Start-up, the chain of screens and shutdown. No screen calls the next one:
// each returns where the program goes next.
#pragma once

#include <array>
#include <cstdint>

#include "platform/host.h"

enum class Screen {
  MenuTop,             // counters reset, screen cleared, title logo drawn
  MenuItems,           // credits line and items under the standing title
  StartGame,
  LevelEditor,
  Information,
  HighscoreView,       // the table from the menu
  HighscoreAfterGame,  // a finished game's points against the table
  Exit,
};

// The 256-byte mode information block of the VESA BIOS Extension.
using ModeInfo = std::array<uint8_t, 256>;

// VBE 4F01h for mode: fills info; sets error to -1 when the status is not
// 004Fh, and leaves it as the caller set it otherwise.
void GetVbeModeInfo(uint16_t mode, ModeInfo& info, int16_t& error);
// VBE 4F02h for mode; sets error to -1 when the status is not 004Fh.
void SetVbeMode(uint16_t mode, int16_t& error);

// Runs the whole program on the host; returns the exit status.
int RunProgram(Host& host);

// The screens. Each returns the next one.
Screen MenuTop();
Screen MenuItems();
Screen ShowInformationScreen();
Screen StartNewGame();
Screen HighscoreAfterGame(int32_t points);
Screen ShowHighscoreView();
Screen RunLevelEditor();

extern int16_t menuSelection;
