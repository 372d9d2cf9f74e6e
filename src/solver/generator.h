// New levels from a seed: a random walk lays the stones the way a player
// would wear them, red stones stand only beside the walk, and the solver
// proves the result (and, when asked, that it needs a kind of stone).
#pragma once

#include <cstdint>
#include <string>

namespace solver {

struct GeneratorOptions {
  uint64_t seed = 1;
  int columns = 16;  // the area of the board used, centred
  int rows = 11;
  // Level-file letters of the stones that may appear (always some of 1x, 2x, 3x).
  std::string stones = "DFGHM";
  int difficulty = 5;  // 1 (a short walk) ... 10 (a long one over a crowded area)
  // A kind (see level_text.h) the level must be proven to need, as
  // quarlen-solve --check proves it; its stone is added to `stones`.
  std::string needs;
  // The work allowed, for a caller that bounds its time (a fuzz target): the
  // boards tried before giving up (0: 200, or 2000 when a kind must be
  // needed), and the states the proof that a kind is needed may search (a
  // proof that runs out rejects the board).
  int attempts = 0;
  int64_t proofStates = 200'000;
};

struct GeneratedLevel {
  std::string letters;  // the 704 bytes of the level file
  int stones = 0;
  size_t keys = 0;       // keys of the solver's solution
  int64_t states = 0;    // states the solver searched
  int difficulty = 0;    // the solver's effort on a scale of 1 to 10
};

// The same options always give the same level. False when no attempt gave a
// level the solver could prove within its limits.
bool GenerateLevel(const GeneratorOptions& options, GeneratedLevel& level);

}  // namespace solver
