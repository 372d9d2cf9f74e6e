// The level editor: choose a level file or start a new level, place tiles on
// the shared board with the cursor, save it under a typed name.
#pragma once

#include "editor/level_check.h"
#include "platform/screen.h"
#include "rules/game.h"

// Edits the board of `game` (a level file read into it replaces it cell by
// cell). Always ends at the menu's top, or ends the program when a chosen
// level file is too short.
Screen RunLevelEditor(Game& game, EditorChecks& checks);
// The file selector's window as at program start (for a fresh run in the
// same process); the cursor, the tile, the name and the notes belong to
// each use of the editor.
void ResetLevelEditor();
