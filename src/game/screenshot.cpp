#include "game/screenshot.h"

#include <cstdint>

#include "gfx/framebuffer.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/video.h"

namespace {
constexpr int kLastCounter = 32767;
constexpr size_t kTgaBytes = 18 + 768 + 640 * 480;

// The first counter from `from` on whose file is missing or empty; 0 when
// every name from there holds something.
int FirstFreeCounter(int from) {
  for (int counter = from; counter <= kLastCounter; ++counter) {
    const std::string name = ScreenshotFileName(counter);
    const auto length = FileLength(name);
    if (length ? *length == 0 : !FileExists(name)) return counter;
  }
  return 0;
}

Bytes ScreenImage() {
  Bytes image;
  image.reserve(kTgaBytes);
  static const uint8_t header[18] = {0, 1, 1, 0, 0, 0, 1, 24, 0, 0, 0, 0, 128, 2, 224, 1, 8, 32};
  image.insert(image.end(), header, header + sizeof header);
  SetPixelMask(0xFF);
  for (int i = 0; i < 256; ++i) {
    const PaletteEntry e = GetPaletteEntry(i);
    image.push_back(static_cast<uint8_t>(e.b * 4));
    image.push_back(static_cast<uint8_t>(e.g * 4));
    image.push_back(static_cast<uint8_t>(e.r * 4));
  }
  for (int16_t y = 0; y < 480; ++y) {
    for (int16_t x = 0; x < 640; ++x) {
      int32_t colour = 0;
      GetPixel(x, y, colour);
      image.push_back(static_cast<uint8_t>(colour));
    }
  }
  return image;
}
}  // namespace

std::string ScreenshotFileName(int counter) {
  const std::string digits = "0000000" + std::to_string(counter);
  return digits.substr(digits.size() - 8) + ".TGA";
}

void WriteScreenshot() {
  int counter = FirstFreeCounter(1);
  if (counter == 0) {
    CurrentHost().PrintLine("Quarlen: the screenshot could not be saved, every name up to " +
                            ScreenshotFileName(kLastCounter) + " holds a picture");
    CurrentHost().ShowNotice("Could not save: no free name");
    return;
  }
  const Bytes image = ScreenImage();
  // The picture goes to a private file first and replaces the chosen name
  // only when complete; on failure nothing is left and play goes on.
  std::string refused;
  for (; counter != 0; counter = FirstFreeCounter(counter + 1)) {
    const std::string name = ScreenshotFileName(counter);
    const SaveResult saved = ReplaceFile(name, image);
    if (saved) {
      if (!refused.empty()) CurrentHost().PrintLine("Quarlen: " + refused + "; the screenshot went to " + name);
      // Where the picture went, in the window or the page (never on the game's screen).
      CurrentHost().ShowNotice("Saved " + name);
      return;
    }
    // With nothing under the name the folder itself takes no file (read-only,
    // full): no other name would do better. Something there that may not be
    // written (another user's link, a folder, a device, a read-only file)
    // refuses only its own name: the next free number is tried.
    if (!FileExists(name)) {
      CurrentHost().PrintLine("Quarlen: the screenshot could not be saved, " + saved.error);
      CurrentHost().ShowNotice("Could not save " + name);
      return;
    }
    if (refused.empty()) refused = name + " is refused (" + saved.error + ")";
  }
  CurrentHost().PrintLine("Quarlen: the screenshot could not be saved, " + refused + " and no later name is free");
  CurrentHost().ShowNotice("Could not save: no free name");
}
