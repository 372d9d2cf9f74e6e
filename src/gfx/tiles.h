// The stone and figure pictures, and the block-letter title logo.
#pragma once

#include <cstdint>

void DrawTile(int16_t x, int16_t y, int16_t code);
void DrawTitleLogo();
