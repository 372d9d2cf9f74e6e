// Every pixel the game draws or reads goes through the banked 64 KiB window.
#pragma once

#include <cstdint>

#include "platform/video.h"

struct VideoWindow {
  int16_t lineLength = 640;
  int32_t granularity = 65536;  // bytes
  int16_t currentBank = -1;     // -1: no bank selected yet
  bool windowB = false;
};

extern VideoWindow videoWindow;

void SetBank(int16_t bank);
inline void PutPixel(int16_t x, int16_t y, int32_t colour);
inline void GetPixel(int16_t x, int16_t y, int32_t& colour);

// Tests watch the order of the pixels through this hook: when set, PutPixel
// calls it with its arguments before writing.
using PixelTraceHook = void (*)(int16_t x, int16_t y, int32_t colour);
extern PixelTraceHook pixelTraceHook;

// Inline, as every drawing routine is made of these two calls.
namespace framebuffer_detail {
// Selects the bank of a pixel outside the current one; returns its offset in
// the window, or -1 for a pixel before display memory.
int32_t SelectOtherBank(int32_t address);

// Selects the bank holding (x, y) and returns the pixel's offset in the window.
inline int32_t SelectPixel(int16_t x, int16_t y) {
  const int32_t address = static_cast<int32_t>(y) * static_cast<int32_t>(videoWindow.lineLength) + x;
  // Most pixels lie in the bank selected already: no division needed.
  if (videoWindow.currentBank >= 0) {
    const int64_t offset = address - static_cast<int64_t>(videoWindow.currentBank) * videoWindow.granularity;
    if (offset >= 0 && offset < videoWindow.granularity) return static_cast<int32_t>(offset);
  }
  return SelectOtherBank(address);
}
}  // namespace framebuffer_detail

inline void PutPixel(int16_t x, int16_t y, int32_t colour) {
  if (pixelTraceHook != nullptr) pixelTraceHook(x, y, colour);
  WindowWrite(framebuffer_detail::SelectPixel(x, y), static_cast<uint8_t>(colour & 0xFF));
}

inline void GetPixel(int16_t x, int16_t y, int32_t& colour) {
  colour = WindowRead(framebuffer_detail::SelectPixel(x, y));
}
