// Every pixel the game draws or reads goes through the banked 64 KiB window.
#pragma once

#include <cstdint>

struct VideoWindow {
  int16_t lineLength = 640;
  int32_t granularity = 65536;  // bytes
  int16_t currentBank = -1;     // -1: no bank selected yet
  bool windowB = false;
};

extern VideoWindow videoWindow;

void SetBank(int16_t bank);
void PutPixel(int16_t x, int16_t y, int32_t colour);
void GetPixel(int16_t x, int16_t y, int32_t& colour);

// Tests watch the order of the pixels through this hook: when set, PutPixel
// calls it with its arguments before writing.
using PixelTraceHook = void (*)(int16_t x, int16_t y, int32_t colour);
extern PixelTraceHook pixelTraceHook;
