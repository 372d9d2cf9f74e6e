// Draws the program's icon from the game's own tile pictures: a 2 x 2 block of
// stones with the figure on one, rendered into display memory as the game
// draws it. Writes the 40 x 40 picture as a PAM image (RGB_ALPHA) to standard
// output; the gaps between the stones are transparent.
#include <cstdio>
#include <iostream>

#include "frame/palette.h"
#include "game/level.h"
#include "gfx/framebuffer.h"
#include "gfx/tiles.h"
#include "platform/video.h"

int main() {
  ResetVideoCard();
  videoCard.graphicsMode = true;
  videoWindow = VideoWindow{};
  videoWindow.granularity = videoCard.granularityKiB * 1024;
  LoadPalette();
  constexpr int kTile = 20;
  const int16_t block[2][2] = {{Moveable3x, Moveable2x}, {PlayerRight, Moveable1x}};
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 2; ++col)
      DrawTile(static_cast<int16_t>(col * kTile), static_cast<int16_t>(row * kTile), block[row][col]);

  constexpr int kSize = 2 * kTile;
  std::printf("P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Every picture leaves its last row and column untouched: the gap.
      const bool gap = x % kTile == kTile - 1 || y % kTile == kTile - 1;
      const PaletteEntry c = GetPaletteEntry(displayMemory[static_cast<size_t>(y * kScreenWidth + x)]);
      const unsigned char rgba[4] = {Expand6To8(c.r), Expand6To8(c.g), Expand6To8(c.b),
                                     static_cast<unsigned char>(gap ? 0 : 255)};
      std::fwrite(rgba, 1, 4, stdout);
    }
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
