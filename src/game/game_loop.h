// The game: its levels, the play loop with its clock and keys.
#pragma once

#include "platform/screen.h"

// Runs a game from level 1 until Esc (the menu's top) or the game is over
// (the highscore screens, with the final points in gameState).
Screen StartNewGame();

// Counts the seconds of the pass from the clock and redraws the Time field
// when the whole second changes.
void PollClock();
