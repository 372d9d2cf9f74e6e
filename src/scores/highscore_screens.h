// The table of the best results, and the dialog that asks a qualifying
// player for a name.
#pragma once

#include <cstdint>
#include <string>

#include "platform/screen.h"

enum class HighscoreMode { View, AfterGame };

// Shows the table; after a game it first inserts the result. Waits for any
// key, clears the area below the title logo and returns Screen::MenuItems.
Screen ShowHighscoreTable(HighscoreMode mode, int32_t points = 0, const std::string& name = "");

// After a game: the menu's top when the points do not reach the table, else
// the name dialog and the table, then the menu's items. `playerName` is the
// name the last entry of this run ended with: the entry starts from it and
// leaves the new name there.
Screen HighscoreAfterGame(int32_t points, std::string& playerName);
// The table from the menu, unchanged.
Screen ShowHighscoreView();
