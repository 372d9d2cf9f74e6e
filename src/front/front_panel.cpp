/*
 * Lays text lines, and on request a grid of the sixteen tile pictures, over the middle of a 640 x
 * 480 frame. The box is measured first, painted, and then filled from the top down, with one
 * running y leading from the last line into the tiles. The frame must already hold all its pixels.
 */
#include "front/front_panel.h"

#include <algorithm>

#include "front/front_text.h"
#include "gfx/tiles.h"

namespace {
constexpr int kWidth = 640, kHeight = 480;
constexpr int kScale = 2, kLine = 18, kMargin = 14;
constexpr int kTileScale = 2, kTilePitch = 46, kTilesPerRow = 8;
}  // namespace

void DrawFrontPanel(std::vector<uint32_t>& frame, const FrontPanel& panel, uint32_t ink, uint32_t paper,
                    const std::function<uint32_t(uint8_t)>& colour) {
  if (panel.lines.empty() && !panel.tiles) return;
  int textWidth = 0;
  for (const std::string& line : panel.lines) textWidth = std::max(textWidth, FrontTextWidth(line, kScale));
  const int tilesWidth = panel.tiles ? kTilesPerRow * kTilePitch : 0;
  const int tilesHeight = panel.tiles ? 2 * kTilePitch + 6 : 0;
  // With tiles and no text the box is 368 + 28 = 396 wide and 98 + 28 = 126 high. Both sizes stop
  // at the frame's; longer text is clipped by DrawFrontText.
  const int w = std::min(kWidth, std::max(textWidth, tilesWidth) + 2 * kMargin);
  const int h = std::min(kHeight, static_cast<int>(panel.lines.size()) * kLine + tilesHeight + 2 * kMargin);
  const int left = (kWidth - w) / 2, top = (kHeight - h) / 2;
  DrawFrontBox(frame, kWidth, kHeight, left, top, w, h, 3, ink, paper);
  int y = top + kMargin;
  for (const std::string& line : panel.lines) {
    DrawFrontText(frame, kWidth, kHeight, left + kMargin, y, line, kScale, ink);
    y += kLine;
  }
  if (!panel.tiles) return;
  const int tilesLeft = (kWidth - tilesWidth) / 2;
  for (int16_t code = 0; code < 16; ++code) {
    // A tile is 20 * 2 = 40 pixels with 3 around it, which fills the pitch of 46, so the chosen
    // tile's frame stays within its own cell.
    const int x0 = tilesLeft + (code % kTilesPerRow) * kTilePitch + 3;
    const int y0 = y + 3 + (code / kTilesPerRow) * kTilePitch;
    // The chosen tile in a frame of ink; the empty cell as a black square.
    if (code == panel.chosenTile) DrawFrontBox(frame, kWidth, kHeight, x0 - 3, y0 - 3, 46, 46, 3, ink, paper);
    for (int row = 1; row <= 20; ++row) {
      for (int column = 1; column <= 20; ++column) {
        // Code 0 is painted with index 0 without asking TilePixel; in the other tiles index 0 is
        // skipped and the paper shows through.
        const uint8_t index = code == 0 ? uint8_t{0} : TilePixel(code, row, column);
        if (code != 0 && index == 0) continue;
        const uint32_t pixel = colour(index);
        for (int dy = 0; dy < kTileScale; ++dy) {
          for (int dx = 0; dx < kTileScale; ++dx) {
            const int x = x0 + (column - 1) * kTileScale + dx, yy = y0 + (row - 1) * kTileScale + dy;
            if (x >= 0 && x < kWidth && yy >= 0 && yy < kHeight) frame[static_cast<size_t>(yy * kWidth + x)] = pixel;
          }
        }
      }
    }
  }
}
