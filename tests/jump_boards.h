// A fixed, seeded set of small boards crowded with jump stones: the hardest
// kind for a proof of the fewest keys, since every jump stone taken opens
// leaps and every leap a new way round. The tests and the benchmark use the
// same boards, so a figure measured on one is the figure of the other.
#pragma once

#include <string>
#include <vector>

#include "solver/random.h"

namespace jump_boards {

struct JumpBoard {
  std::string name;
  std::vector<std::string> rows;  // level file letters, row by row
};

// Six by six boards. The first few are drawn by hand: every cell a jump
// stone (nothing to wear), every cell but one far corner, every cell but the
// four corners, a chequer of jump and single stones. The rest are drawn from
// a seed: most cells jump stones (60 to 100 % of them), the others single,
// double or triple stones, with now and then a grey, red, one-way, reverse,
// life or bonus stone or a gap, and the start anywhere, facing any way.
inline std::vector<JumpBoard> JumpBoards(int count = 40) {
  std::vector<JumpBoard> boards = {
      {"AllJumps", {"KMMMMM", "MMMMMM", "MMMMMM", "MMMMMM", "MMMMMM", "MMMMMM"}},
      {"AllJumpsButOneCorner", {"KMMMMM", "MMMMMM", "MMMMMM", "MMMMMM", "MMMMMM", "MMMMMG"}},
      {"AllJumpsButTheCorners", {"GMMMMG", "MMMMMM", "MMKMMM", "MMMMMM", "MMMMMM", "GMMMMG"}},
      {"Chequer", {"KGMGMG", "GMGMGM", "MGMGMG", "GMGMGM", "MGMGMG", "GMGMGM"}},
  };
  solver::Random rng{0x6A0B5ull};
  const std::string others = "GGGGGGFFDDHEOPCBN ";
  for (int n = static_cast<int>(boards.size()); n < count; ++n) {
    const int jumpShare = 60 + rng.Below(41);
    std::vector<std::string> rows(6, std::string(6, 'M'));
    for (std::string& row : rows)
      for (char& cell : row)
        if (rng.Below(100) >= jumpShare) cell = others[static_cast<size_t>(rng.Below(static_cast<int>(others.size())))];
    // At least one stone to wear, so that the board asks for a walk.
    rows[static_cast<size_t>(rng.Below(6))][static_cast<size_t>(rng.Below(6))] = 'G';
    rows[static_cast<size_t>(rng.Below(6))][static_cast<size_t>(rng.Below(6))] = "IJKL"[rng.Below(4)];
    boards.push_back({"Seeded" + std::to_string(n), rows});
  }
  return boards;
}

}  // namespace jump_boards
