#include "gfx/primitives.h"

#include <algorithm>

#include "gfx/framebuffer.h"
#include "platform/window_run.h"

namespace {
// A line within one row or one column, short enough that its 16-bit steps
// never wrap: the same pixels in the same order as pixel by pixel, each bank
// selected exactly where a pixel of the line first needs it, but the pixels
// that follow it inside that bank written as one run. False for any other line,
// and whenever the pixels are watched one by one.
bool DrawStraightLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int32_t colour) {
  if (pixelTraceHook != nullptr || (x1 != x2 && y1 != y2)) return false;
  const bool across = y1 == y2;
  const int32_t length = across ? x2 - x1 : y2 - y1;
  if (length > 32767 || length < -32767) return false;
  const int32_t step = length > 0 ? 1 : -1;
  const int32_t stride = across ? step : step * videoWindow.lineLength;
  const int32_t count = (length >= 0 ? length : -length) + 1;
  const auto value = static_cast<uint8_t>(colour & 0xFF);
  for (int32_t k = 0; k < count;) {
    const auto x = static_cast<int16_t>(across ? x1 + k * step : x1);
    const auto y = static_cast<int16_t>(across ? y1 : y1 + k * step);
    const int32_t offset = framebuffer_detail::SelectPixel(x, y);
    // The pixels after it whose offsets stay inside the bank now selected.
    int32_t run = 1;
    const int32_t granularity = videoWindow.granularity;
    if (videoWindow.currentBank >= 0 && offset >= 0 && offset < granularity) {
      int64_t inBank = count - k;
      if (stride > 0) inBank = (granularity - 1 - offset) / stride + 1;
      if (stride < 0) inBank = offset / -stride + 1;
      run = static_cast<int32_t>(std::min<int64_t>(inBank, count - k));
    }
    WindowWriteRun(offset, run, stride, value);
    k += run;
  }
  return true;
}
}  // namespace

void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int32_t colour) {
  if (DrawStraightLine(x1, y1, x2, y2, colour)) return;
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
