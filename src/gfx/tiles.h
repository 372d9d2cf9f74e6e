// The stone and figure pictures, and the block-letter title logo.
#pragma once

#include <cstdint>

void DrawTile(int16_t x, int16_t y, int16_t code);
void DrawTitleLogo();
// Pixel (row, column), 1 ... 20 each, of the picture of `code` 1 ... 15: a
// palette index, 0 where the picture is transparent (and for any other code).
uint8_t TilePixel(int16_t code, int row, int column);
