// The level editor: choose a level file or start a new level, place tiles on
// the shared board with the cursor, save it under a typed name.
#pragma once

#include "platform/screen.h"

// Always ends at the menu's top, or ends the program when a chosen level
// file is too short.
Screen RunLevelEditor();
// The editor's cursor, tile, name, listing and last solver answer as at
// program start (for a fresh run in the same process).
void ResetLevelEditor();
