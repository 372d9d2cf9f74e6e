// The figure on the board as the player sees it: a key of play applied by
// the rules (rules/step.h) and what happened drawn, field by field and
// tile by tile in the order it happened, with the fall's animation.
#pragma once

#include "rules/board.h"
#include "rules/game.h"
#include "rules/step.h"

// An arrow key: turns the figure towards d, or moves it one cell when it
// already faces d. restartFlag is 1 afterwards when the figure fell.
void HandleArrowKey(Game& game, Direction d);
// Space: spends a jump and moves the figure two cells the way it faces.
void HandleJumpKey(Game& game);
// A key of play on the game, drawn; the bonus stone's reward is drawn from
// the program's random source at the moment it is taken.
StepResult PlayKeyOnGame(Game& game, PlayKey key);
// Draws what a step did; `after` is the game the step left.
void DrawStep(const StepResult& step, const GameState& after);
// Redraws the figure's cell with the code it now holds.
void LeaveCell(const Game& game);
// The figure shrinks into its cell; the attempt has failed.
void FallAnimation(GameState& state);
// The figure's picture at its position, with its facing.
void DrawFigure(const GameState& state);
