// The figure on the board: turning, moving, jumping, the landing rules and
// the fall.
#pragma once

enum class Direction { Up, Down, Right, Left };

// An arrow key: turns the figure towards d, or moves it one cell when it
// already faces d. restartFlag is 1 afterwards when the figure fell.
void HandleArrowKey(Direction d);
// Space: spends a jump and moves the figure two cells the way it faces.
void HandleJumpKey();
// Redraws the figure's cell with the code it now holds.
void LeaveCell();
// The landing rules for the cell the figure has just reached.
void StepOnCell();
// The figure shrinks into its cell; the attempt has failed.
void FallAnimation();
// The figure's picture at its position, with its facing.
void DrawFigure();
