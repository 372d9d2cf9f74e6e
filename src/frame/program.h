// Start-up, the chain of screens and shutdown. No screen calls the next one:
// each returns where the program goes next.
#pragma once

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
