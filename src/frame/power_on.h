// The machine as at program start: one routine for the programs, the tests,
// the fuzz targets and the benchmarks, so that a run in a process that has
// run before starts exactly like a fresh one.
#pragma once

#include "platform/host.h"

// The machine as at program start: the random source unseeded, the card
// off (display memory cleared, the power-on palette, window at 0), the
// screens' caches of what they drew empty. The game itself holds no
// program-wide values: a run's state is its Session (frame/program.h),
// built fresh by RunProgram.
void PowerOn();
// PowerOn, then the host installed and the graphics mode and the game's
// palette set as start-up leaves them, without entering the menu: for
// driving single screens.
void PowerOnInGraphicsMode(Host& host);
