// No two shipped levels are alike: no two boards share more than 80 % of
// their standable cells, however one is shifted, mirrored or turned over
// the other. A near-copy teaches nothing new.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support.h"

namespace {

struct Cell {
  int column, row;
};

// The cells a figure can stand on (every cell that is not a gap, the start
// included), or none when the file is missing.
std::vector<Cell> Standable(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<Cell> cells;
  if (bytes.size() < 704) return cells;
  for (int i = 0; i < 704; ++i)
    if (bytes[static_cast<size_t>(i)] != ' ') cells.push_back({i % 32, i / 32});
  return cells;
}

// The most cells of `a` that `b` covers after the best of the eight turns
// and mirrors and the best shift.
int MostShared(const std::vector<Cell>& a, const std::vector<Cell>& b) {
  int most = 0;
  for (int turn = 0; turn < 8; ++turn) {
    // Shifts as differences of the two boards' coordinates, counted.
    std::vector<int> counts(128 * 128, 0);
    for (const Cell& q : b) {
      int x = q.column, y = q.row;
      if (turn & 1) x = -x;
      if (turn & 2) y = -y;
      if (turn & 4) std::swap(x, y);
      for (const Cell& p : a) {
        const size_t at = static_cast<size_t>((p.column - x + 64) * 128 + (p.row - y + 64));
        most = std::max(most, ++counts[at]);
      }
    }
  }
  return most;
}

TEST(LevelSimilarity, TableOfShares) {
  // Self-checks of the measure on small drawings.
  const std::vector<Cell> line = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
  const std::vector<Cell> column = {{7, 3}, {7, 4}, {7, 5}, {7, 6}, {7, 7}};
  const std::vector<Cell> ell = {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}};
  const std::vector<Cell> mirroredEll = {{9, 5}, {9, 6}, {9, 7}, {8, 7}, {7, 7}};
  EXPECT_EQ(MostShared(line, column), 5);  // turned and shifted
  EXPECT_EQ(MostShared(ell, mirroredEll), 5);
  EXPECT_EQ(MostShared(line, ell), 3);
}

// Pairs still alike while their levels are being redrawn; the list only
// shrinks, and a pair on it that is no longer alike must leave it.
const std::vector<std::array<size_t, 2>> kStillAlike = {};

TEST(LevelSimilarity, NoTwoShippedBoardsAlike) {
  std::vector<std::vector<Cell>> boards;
  for (int n = 1;; ++n) {
    std::vector<Cell> cells = Standable(std::string(testing_support::SourceDir()) + "/data/LEVEL" + std::to_string(n) + ".QLV");
    if (cells.empty()) break;
    boards.push_back(std::move(cells));
  }
  ASSERT_GE(boards.size(), 12u);
  for (size_t i = 0; i < boards.size(); ++i) {
    for (size_t j = i + 1; j < boards.size(); ++j) {
      const int shared = MostShared(boards[i], boards[j]);
      const size_t larger = std::max(boards[i].size(), boards[j].size());
      const bool listed = std::find(kStillAlike.begin(), kStillAlike.end(), std::array<size_t, 2>{i + 1, j + 1}) != kStillAlike.end();
      if (listed) {
        EXPECT_GT(shared * 10, static_cast<int>(larger) * 8) << "LEVEL" << i + 1 << " and LEVEL" << j + 1
                                                             << " are no longer alike: take them off the list";
        continue;
      }
      EXPECT_LE(shared * 10, static_cast<int>(larger) * 8)
          << "LEVEL" << i + 1 << " and LEVEL" << j + 1 << " share " << shared << " of " << boards[i].size() << " and "
          << boards[j].size() << " standable cells";
    }
  }
}

}  // namespace
