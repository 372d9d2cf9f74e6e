// The main menu, the hub every screen returns to, at one of its two entries.
#pragma once

#include <cstdint>

#include "platform/screen.h"

// Resets the game counters, clears the screen, draws the title logo.
Screen MenuTop();
// The credits line and the items under the standing title; returns the
// chosen item's screen.
Screen MenuItems();

// The item the menu's bar stands on (0 ... 4), kept between visits.
extern int16_t menuSelection;
