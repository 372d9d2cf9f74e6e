// The main menu, the hub every screen returns to, at one of its two entries.
#pragma once

#include <cstdint>

#include "platform/screen.h"
#include "rules/game.h"

// Resets the game counters, clears the screen, draws the title logo.
Screen MenuTop(GameState& counters);
// The credits line and the items under the standing title, the bar on item
// `selection` (0 ... 4, kept by the caller between visits); returns the
// chosen item's screen.
Screen MenuItems(int16_t& selection);
