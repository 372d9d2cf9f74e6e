// The game's colour table, palette indices 1 ... 181.
#pragma once

#include "platform/video.h"

inline constexpr int kPaletteFirst = 1;
inline constexpr int kPaletteLast = 181;
// Entry i of the table is palette index i (index 0 unused).
const PaletteEntry& PaletteTable(int index);
void LoadPalette();
