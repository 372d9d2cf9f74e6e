// The editor's checks of the board being edited: a try of it as a level
// (F5), the solver's answer about it (F6) and the solver's solution played
// on it for the designer to watch (F7). Each returns to the editor with the
// board, the counters and the screen exactly as they were before.
#pragma once

#include "solver/solver.h"

// How far the solver searches before it gives up (the command-line solver's
// defaults, so both give the same answer).
extern solver::Limits editorSolverLimits;

void TryEditedBoard();
void ShowSolverAnswer();
void WatchSolution();
// No answer kept (as at program start).
void ForgetSolverAnswer();
