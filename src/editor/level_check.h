// The editor's checks of the board being edited: a try of it as a level
// (F5), the solver's answer about it (F6) and the solver's solution played
// on it for the designer to watch (F7). Each returns to the editor with the
// board, the counters and the screen exactly as they were before.
#pragma once

#include <array>

#include "rules/board.h"
#include "rules/game.h"
#include "solver/solver.h"

// What the checks keep from one use to the next.
struct EditorChecks {
  // How far the solver searches before it gives up (the command-line
  // solver's defaults, so both give the same answer).
  solver::Limits limits;
  // The last answer, kept for as long as the board stays the same (F7 after
  // F6 does not search again).
  bool answered = false;
  std::array<int16_t, kBoardCells + 1> answeredBoard{};
  solver::Result answer;
  bool filledMemory = false;  // the answer gave up at the search's memory bound
};

// Each plays on or asks about the board of `game`, and leaves `game` as it
// found it.
void TryEditedBoard(Game& game);
void ShowSolverAnswer(Game& game, EditorChecks& checks);
void WatchSolution(Game& game, EditorChecks& checks);
