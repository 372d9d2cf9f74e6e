// Lines, rectangle outlines and bevelled boxes, pixel by pixel.
#pragma once

#include <cstdint>

void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int32_t colour);
void DrawRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int32_t colour);
void DrawBox3D(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int32_t fill, int32_t light, int32_t dark);
