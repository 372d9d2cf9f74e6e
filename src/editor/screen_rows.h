// Rows of the screen kept while a box or a try stands over them, to be put
// back exactly as they were (cells of a new level that the cursor has not
// uncovered stay hidden).
#pragma once

#include <cstdint>
#include <vector>

struct SavedRows {
  int16_t top = 0, bottom = -1;
  std::vector<int32_t> pixels;
};

// Rows top ... bottom, all 640 pixels of each.
SavedRows SaveRows(int16_t top, int16_t bottom);
void RestoreRows(const SavedRows& saved);
