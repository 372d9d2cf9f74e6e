// Small boards for the game's tests, written as rows of level-file letters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/level.h"
#include "platform/video.h"
#include "support.h"

namespace game_fixtures {

// 22 rows of 32 letters; missing rows and columns are blanks (gaps).
inline std::string Board(const std::vector<std::string>& rows) {
  std::string letters;
  for (int r = 0; r < kBoardRows; ++r) {
    std::string row = r < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(r)] : "";
    row.resize(kBoardColumns, ' ');
    letters += row;
  }
  return letters;
}

inline void WriteLevel(int level, const std::vector<std::string>& rows) {
  testing_support::WriteFile(LevelFileName(level), Board(rows));
}

inline int Cell(int column, int row) { return 32 * row + column + 1; }

// Text-free box row: value boxes reach y = 480, one line below the screen,
// where no text is ever drawn. Marking it shows which boxes were cleared.
inline void MarkBelowScreen(uint8_t colour) {
  for (int x = 0; x < 640; ++x) displayMemory[static_cast<size_t>(480 * 640 + x)] = colour;
}
inline bool BoxCleared(int boxLeft) { return testing_support::Pixel(boxLeft + 1, 480) == 0; }

// True when some pixel of the region is drawn in one of the twelve text
// colours starting at colour.
inline bool HasTextColour(int x1, int y1, int x2, int y2, int colour) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      const int p = testing_support::Pixel(x, y);
      if (p >= colour && p < colour + 12) return true;
    }
  return false;
}

}  // namespace game_fixtures
