// Helpers shared by the highscore tests.
#pragma once

#include <string>

#include "support.h"

namespace scores_testing {

// A "cm9000" font in the current folder whose 94 glyphs are all solid 8 x 12
// blocks: every character that is not a blank inks exactly its 8-pixel cell.
inline void WriteBlockFont() {
  std::string font;
  for (int g = 0; g < 94; ++g) {
    font += "8";
    for (int row = 0; row < 12; ++row) font += ",11111111";
    font += "\r\n";
  }
  testing_support::WriteFile("cm9000.QBF", font);
}

// Whether any pixel of the rectangle has a colour from low to high.
inline bool RegionHasColour(int x1, int y1, int x2, int y2, int low, int high) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (testing_support::Pixel(x, y) >= low && testing_support::Pixel(x, y) <= high) return true;
  return false;
}

}  // namespace scores_testing
