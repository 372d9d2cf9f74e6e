// Text in bitmap fonts read from the font files (font name + ".QBF").
#pragma once

#include <cstdint>
#include <string>

void DrawText(const std::string& text, const std::string& font, int16_t x, int16_t y, int16_t spacing,
              int32_t colour);
