#include "gfx/framebuffer.h"

#include "platform/video.h"

VideoWindow videoWindow;
PixelTraceHook pixelTraceHook = nullptr;

void SetBank(int16_t bank) {
  if (bank == videoWindow.currentBank) return;
  videoWindow.currentBank = bank;
  VbeSetWindow(0, static_cast<uint16_t>(bank));
  if (videoWindow.windowB) VbeSetWindow(1, static_cast<uint16_t>(bank));
}

namespace {
// Selects the bank holding (x, y) and returns the pixel's offset in the window.
int32_t SelectPixel(int16_t x, int16_t y) {
  const int32_t address = static_cast<int32_t>(y) * static_cast<int32_t>(videoWindow.lineLength) + x;
  const auto bank = static_cast<int16_t>(address / videoWindow.granularity);
  // A negative bank lies before display memory: there is nothing to select,
  // and -1 would be mistaken for "no bank yet". Such a pixel goes nowhere.
  if (bank < 0) return -1;
  SetBank(bank);
  return address - static_cast<int32_t>(bank) * videoWindow.granularity;
}
}  // namespace

void PutPixel(int16_t x, int16_t y, int32_t colour) {
  if (pixelTraceHook != nullptr) pixelTraceHook(x, y, colour);
  WindowWrite(SelectPixel(x, y), static_cast<uint8_t>(colour & 0xFF));
}

void GetPixel(int16_t x, int16_t y, int32_t& colour) { colour = WindowRead(SelectPixel(x, y)); }
