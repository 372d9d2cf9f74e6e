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

int32_t framebuffer_detail::SelectOtherBank(int32_t address) {
  const auto bank = static_cast<int16_t>(address / videoWindow.granularity);
  // A negative bank lies before display memory: there is nothing to select,
  // and -1 would be mistaken for "no bank yet". Such a pixel goes nowhere.
  if (bank < 0) return -1;
  SetBank(bank);
  return address - static_cast<int32_t>(bank) * videoWindow.granularity;
}
