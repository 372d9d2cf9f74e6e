#include "game/level.h"

#include "gfx/tiles.h"
#include "platform/files.h"

namespace {
// The code a level-file byte stands for, or -1 for a byte that is no letter
// of the format (it leaves the cell as it was).
int TileCodeOfLetter(uint8_t byte) {
  if (byte == ' ') return Empty;
  if (byte >= 'B' && byte <= 'P') return byte - 65;
  return -1;
}

// Walks cells 1 ... 704 with their column and row, as the board is drawn.
template <typename Visit>
void ForEachBoardCell(Visit visit) {
  int16_t column = -1;
  int16_t row = 0;
  for (int i = 1; i <= kBoardCells; ++i) {
    column = static_cast<int16_t>(column + 1);
    if (column == kBoardColumns) {
      column = 0;
      row = static_cast<int16_t>(row + 1);
    }
    visit(i, column, row);
  }
}
}  // namespace

std::string LevelFileName(int level) { return "LEVEL" + std::to_string(level) + ".QLV"; }

bool ReadLevelFile(LevelMap& map, const std::string& name, int16_t& facing) {
  // A missing file is simply a failed read: nothing is created. Only the
  // board's bytes are read, however long the file is.
  const auto content = ReadFileStart(name, kBoardCells);
  if (!content) return false;
  for (int k = 1; k <= kBoardCells; ++k) {
    if (static_cast<size_t>(k - 1) >= content->size()) return false;
    const int code = TileCodeOfLetter((*content)[static_cast<size_t>(k - 1)]);
    if (code < 0) continue;
    map[static_cast<size_t>(k)] = static_cast<int16_t>(code);
    if (code >= PlayerUp && code <= PlayerLeft) facing = static_cast<int16_t>(code);
  }
  return true;
}

bool WriteLevelFile(const LevelMap& map, const std::string& name, std::string* error) {
  // The board goes over the start of the file, so a longer file keeps its
  // tail, and the result is put in place in one step.
  Bytes content(kBoardCells);
  for (int k = 1; k <= kBoardCells; ++k) {
    content[static_cast<size_t>(k - 1)] = static_cast<uint8_t>(TileLetter(map[static_cast<size_t>(k)]));
  }
  const SaveResult saved = ReplaceFileStart(name, content);
  if (!saved && error != nullptr) *error = saved.error;
  return static_cast<bool>(saved);
}

void DrawBoard(const LevelMap& map) {
  ForEachBoardCell([&](int i, int16_t column, int16_t row) {
    DrawTile(static_cast<int16_t>(20 * column), static_cast<int16_t>(20 * row), map[static_cast<size_t>(i)]);
  });
}

void DrawBoardForPlay(LevelMap& map, int16_t& playerColumn, int16_t& playerRow, int16_t& playerCell) {
  ForEachBoardCell([&](int i, int16_t column, int16_t row) {
    int16_t& cell = map[static_cast<size_t>(i)];
    DrawTile(static_cast<int16_t>(20 * column), static_cast<int16_t>(20 * row), cell);
    if (cell >= PlayerUp && cell <= PlayerLeft) {
      playerColumn = column;
      playerRow = row;
      playerCell = static_cast<int16_t>(i);
      cell = Empty;
    }
  });
}

int16_t CountStones(const LevelMap& map) {
  int total = 0;
  for (int i = 1; i <= kBoardCells; ++i) total += StoneWeight(map[static_cast<size_t>(i)]);
  return static_cast<int16_t>(total);
}
