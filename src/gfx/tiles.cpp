#include "gfx/tiles.h"

// Placeholder until the pictures are drawn.
void DrawTile(int16_t, int16_t, int16_t) {}
void DrawTitleLogo() {}
