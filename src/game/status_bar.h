// The status bar under the board: six labelled values on the line y = 468.
#pragma once

#include <cstdint>
#include <string>

#include "rules/game.h"

enum class StatusField { Level, Stones, Jumps, Lifes, Points, Time };

// Colours of the bar.
inline constexpr int32_t kLabelColour = 121;
inline constexpr int32_t kLevelColour = 24;
inline constexpr int32_t kValueColour = 22;
inline constexpr int32_t kAlertColour = 72;

// The decimal text of a number without the blank a non-negative one carries.
std::string NumberText(int32_t value);

// Clears the field's value box and draws its value, as the counters hold
// it, in the colour.
void ShowStatusValue(const GameState& counters, StatusField field, int32_t colour);
// All six fields, each as label, value box, value.
void DrawStatusBar(const GameState& counters);
// The bar as at program start (for a fresh run in the same process).
void ResetStatusBar();
