// The window's contrast look (--palette=contrast): the window shows the
// stones in their contrast shades while display memory keeps the game's own
// picture; without the option it shows the palette's colours exactly.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>

#include "frame/power_on.h"
#include "gfx/tiles.h"
#include "platform/video.h"
#include "rules/board.h"
#include "sdl/sdl_host.h"

namespace {
// What the window shows at (x, y) once it has shown a picture with the
// stone drawn (at most two seconds).
uint32_t Shown(SdlHost& host, int x, int y) {
  uint32_t rgb = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < until) {
    KeyCode key;
    host.PollKey(key);
    if (host.ShownColour(x, y, rgb) && rgb != 0) break;
  }
  return rgb;
}

uint32_t PaletteRgb(uint8_t index) {
  const PaletteEntry e = GetPaletteEntry(index);
  return uint32_t{Expand6To8(e.r)} << 16 | uint32_t{Expand6To8(e.g)} << 8 | Expand6To8(e.b);
}
}  // namespace

TEST(WindowContrast, TheStonesShowInTheirContrastShadesOnlyWhenAskedFor) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  for (const bool contrast : {false, true}) {
    SCOPED_TRACE(contrast);
    WindowStart start;
    start.contrast = contrast;
    SdlHost host(start);
    PowerOnInGraphicsMode(host);
    DrawTile(100, 100, Moveable1x);
    // The single stone's mid shade (index 102) and its one dot in the middle.
    const uint32_t face = Shown(host, 105, 105);
    uint32_t dot = 1;
    ASSERT_TRUE(host.ShownColour(110, 110, dot));
    EXPECT_EQ(displayMemory[105 * 640 + 105], 102);
    if (contrast) {
      EXPECT_EQ(face, 0xFAF06Eu);
      EXPECT_EQ(dot, 0x000000u);
    } else {
      EXPECT_EQ(face, PaletteRgb(102));
      EXPECT_EQ(dot, PaletteRgb(102));
    }
    host.CloseDisplay();
  }
}
