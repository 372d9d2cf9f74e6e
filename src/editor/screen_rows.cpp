/*
 * Copies full-width rows out of the framebuffer and paints them back; both walks go row by row
 * from the left, so the flat list of colours needs no coordinates.
 */
#include "editor/screen_rows.h"

#include "gfx/framebuffer.h"

SavedRows SaveRows(int16_t top, int16_t bottom) {
  SavedRows saved{top, bottom, {}};
  // Both bounds are included: rows 10 to 12 reserve 3 * 640 = 1920 pixels.
  saved.pixels.reserve(static_cast<size_t>(bottom - top + 1) * 640);
  for (int y = top; y <= bottom; ++y) {
    for (int x = 0; x < 640; ++x) {
      int32_t colour = 0;
      GetPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), colour);
      saved.pixels.push_back(colour);
    }
  }
  return saved;
}

void RestoreRows(const SavedRows& saved) {
  size_t k = 0;
  for (int y = saved.top; y <= saved.bottom; ++y) {
    for (int x = 0; x < 640; ++x) PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), saved.pixels[k++]);
  }
}
