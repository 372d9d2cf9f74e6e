// The game's play loop (StartNewGame is one of the program's screens).
#pragma once

// Counts the seconds of the pass from the clock and redraws the Time field
// when the whole second changes.
void PollClock();
