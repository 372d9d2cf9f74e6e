#include "gfx/primitives.h"

#include "gfx/framebuffer.h"

void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int32_t colour) {
  // 16-bit arithmetic throughout, as the coordinates are.
  const auto sx = static_cast<int16_t>(x2 - x1 > 0 ? 1 : -1);
  const auto sy = static_cast<int16_t>(y2 - y1 > 0 ? 1 : -1);
  const auto dx = static_cast<int16_t>(x2 - x1 >= 0 ? x2 - x1 : x1 - x2);
  const auto dy = static_cast<int16_t>(y2 - y1 >= 0 ? y2 - y1 : y1 - y2);
  const bool steep = dy > dx;
  int16_t a = steep ? y1 : x1;
  int16_t b = steep ? x1 : y1;
  const int16_t da = steep ? dy : dx;
  const int16_t db = steep ? dx : dy;
  const int16_t sa = steep ? sy : sx;
  const int16_t sb = steep ? sx : sy;
  int32_t e = 2 * db - da;
  for (int16_t i = 0; i < da; ++i) {
    if (steep) {
      PutPixel(b, a, colour);
    } else {
      PutPixel(a, b, colour);
    }
    while (e >= 0) {
      b = static_cast<int16_t>(b + sb);
      e -= 2 * da;
    }
    a = static_cast<int16_t>(a + sa);
    e += 2 * db;
  }
  PutPixel(x2, y2, colour);
}

void DrawRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int32_t colour) {
  DrawLine(x1, y1, x1, y2, colour);
  DrawLine(x1, y1, x2, y1, colour);
  DrawLine(x1, y2, x2, y2, colour);
  DrawLine(x2, y1, x2, y2, colour);
}

void DrawBox3D(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int32_t fill, int32_t light, int32_t dark) {
  DrawLine(x1, y1, x1, y2, light);
  DrawLine(x1, y1, x2, y1, light);
  DrawLine(x1, y2, x2, y2, dark);
  DrawLine(x2, y1, x2, y2, dark);
  for (int32_t i = x1 + 1; i <= x2 - 1; ++i) {
    DrawLine(static_cast<int16_t>(i), static_cast<int16_t>(y1 + 1), static_cast<int16_t>(i),
             static_cast<int16_t>(y2 - 1), fill);
  }
}
