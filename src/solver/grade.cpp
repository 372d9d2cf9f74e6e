#include "solver/grade.h"

#include <algorithm>
#include <cmath>

#include "solver/random.h"

namespace solver {
namespace {

// The positions one move away that do not fall.
std::vector<Puzzle> Onward(const Puzzle& p) {
  std::vector<Puzzle> next;
  for (int move = 0; move < 8; ++move) {
    Puzzle q = p;
    if (ApplyMove(q, move & 3, (move & 4) != 0)) next.push_back(q);
  }
  return next;
}

}  // namespace

Outcome Clearable(const Puzzle& puzzle, int64_t maxStates) {
  if (CountStones(puzzle) == 0) return Outcome::Solved;
  Limits limits;
  limits.maxStates = maxStates;
  limits.maxSeconds = 1e9;  // states alone decide, never the machine's speed
  return Solve(puzzle, limits).outcome;
}

std::vector<Puzzle> PositionsAlong(const Puzzle& puzzle, const std::vector<Key>& keys) {
  std::vector<Puzzle> positions;
  Puzzle p = puzzle;
  for (size_t i = 0; i < keys.size(); ++i) {
    const Key key = keys[i];
    const int direction = key == Key::Space ? p.facing - 8 : static_cast<int>(key);
    if (key != Key::Space && direction != p.facing - 8) {
      // A turn: the move is the key after it.
      if (i + 1 < keys.size() && (keys[i + 1] == key || keys[i + 1] == Key::Space)) {
        positions.push_back(p);
        ApplyMove(p, direction, keys[i + 1] == Key::Space);
        ++i;
      } else {
        p.facing = 8 + direction;  // a turn on its own
      }
      continue;
    }
    positions.push_back(p);
    ApplyMove(p, direction, key == Key::Space);
  }
  return positions;
}

Grade GradeLevel(const Puzzle& puzzle, const GradeLimits& limits) {
  Grade g;
  Limits search;
  search.shortest = true;
  search.maxStates = limits.shortestStates;
  search.maxSeconds = 1e9;
  Result r = Solve(puzzle, search);
  g.proven = r.outcome == Outcome::Solved;
  if (r.outcome == Outcome::GaveUp) {
    search.shortest = false;
    r = Solve(puzzle, search);
  }
  g.outcome = r.outcome;
  g.states = r.states;
  g.keys = r.keys;
  if (g.outcome != Outcome::Solved || g.keys.empty()) return g;

  // Traps: positions along the solution where a move that does not fall
  // already loses the level.
  const std::vector<Puzzle> positions = PositionsAlong(puzzle, g.keys);
  g.positions = static_cast<int>(positions.size());
  for (const Puzzle& p : positions) {
    const std::vector<Puzzle> next = Onward(p);
    if (next.size() > 1) ++g.choices;
    for (const Puzzle& q : next) {
      if (Clearable(q, limits.probeStates) == Outcome::NoSolution) {
        ++g.traps;
        break;
      }
    }
  }
  g.trapRate = static_cast<double>(g.traps) / std::max(1, g.positions);

  // Forgiveness: walk at random (never into a fall) for a random share of
  // the solution's length, then ask whether the level can still be cleared.
  Random rng{0x5157A11ull};
  int alive = 0;
  for (int w = 0; w < limits.walks; ++w) {
    Puzzle p = puzzle;
    const int length = 1 + rng.Below(std::max(1, g.positions));
    bool lost = false;
    for (int step = 0; step < length && CountStones(p) > 0; ++step) {
      const std::vector<Puzzle> next = Onward(p);
      if (next.empty()) {
        lost = true;
        break;
      }
      p = next[static_cast<size_t>(rng.Below(static_cast<int>(next.size())))];
    }
    if (!lost && Clearable(p, limits.probeStates) != Outcome::NoSolution) ++alive;
  }
  g.forgiveness = limits.walks > 0 ? static_cast<double>(alive) / limits.walks : 1.0;

  const int within = static_cast<int>(std::floor(static_cast<double>(g.keys.size()) * 1.1));
  g.solutions = CountSolutions(puzzle, within, limits.countCap, limits.countNodes, g.solutionsComplete);

  g.score = static_cast<int>(std::lround(50.0 * g.trapRate + 50.0 * (1.0 - g.forgiveness)));
  return g;
}

}  // namespace solver
