#include "gfx/text.h"

// Placeholder until the fonts are read.
void DrawText(const std::string&, const std::string&, int16_t, int16_t, int16_t, int32_t) {}
