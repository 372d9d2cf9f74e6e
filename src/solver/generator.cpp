#include "solver/generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "rules/board.h"
#include "solver/check.h"
#include "solver/level_text.h"
#include "solver/random.h"
#include "solver/solver.h"

namespace solver {
namespace {

// The board's geometry and the directions are the rules' (rules/board.h).
constexpr int kColumns = kBoardColumns;
constexpr int kRows = kBoardRows;
constexpr int kColumnStep[4] = {kDirections[0].columnStep, kDirections[1].columnStep, kDirections[2].columnStep,
                                kDirections[3].columnStep};
constexpr int kRowStep[4] = {kDirections[0].rowStep, kDirections[1].rowStep, kDirections[2].rowStep,
                             kDirections[3].rowStep};

enum Mark { kFree, kWalked, kOnce, kReserved, kStart };

struct Cell {
  int visits = 0;
  Mark mark = kFree;
  char special = 0;  // a stone taken once: B, C, M, N, or E (walked after the reverse stone)
  bool leftLeft = false, leftRight = false;  // left this cell to the left / right
};

bool Has(const std::string& stones, char c) { return stones.find(c) != std::string::npos; }

// One attempt: a walk from a random start over the area.
bool Attempt(const GeneratorOptions& o, Random& rng, std::string& letters) {
  const int x0 = (kColumns - o.columns) / 2, y0 = (kRows - o.rows) / 2;
  std::array<Cell, kColumns * kRows> cells{};
  const auto at = [&](int c, int r) -> Cell& { return cells[static_cast<size_t>(r * kColumns + c)]; };
  const auto inside = [&](int c, int r) { return c >= x0 && c < x0 + o.columns && r >= y0 && r < y0 + o.rows; };
  const int maxVisits = Has(o.stones, 'H') ? 5 : Has(o.stones, 'D') ? 3 : Has(o.stones, 'F') ? 2 : 1;
  int c = x0 + rng.Below(o.columns), r = y0 + rng.Below(o.rows);
  at(c, r).mark = kStart;
  const int startDirection = rng.Below(4);
  int direction = startDirection;
  const int length = 12 + 18 * o.difficulty + rng.Below(10);
  int jumps = 0;
  bool reversed = false;
  for (int step = 0; step < length; ++step) {
    // Candidates: a step onto a cell that can take another visit, or a jump
    // over a free cell while a jump is held. Fresh cells are liked more.
    struct Move {
      int d, distance, weight;
    };
    std::vector<Move> moves;
    for (int d = 0; d < 4; ++d) {
      for (int distance = 1; distance <= (jumps > 0 ? 2 : 1); ++distance) {
        const int nc = c + kColumnStep[d] * distance, nr = r + kRowStep[d] * distance;
        if (!inside(nc, nr)) continue;
        Cell& n = at(nc, nr);
        if (n.mark == kStart || n.mark == kReserved || n.mark == kOnce) continue;
        if (n.visits >= maxVisits) continue;
        if (distance == 2) {
          Cell& middle = at(c + kColumnStep[d], r + kRowStep[d]);
          if (middle.mark != kFree || middle.visits) continue;
        }
        // Corridors one cell wide: a fresh cell beside the walk elsewhere
        // would make a blob of stones, which is a maze of equal choices
        // rather than a puzzle.
        if (n.visits == 0) {
          int beside = 0;
          for (int e = 0; e < 4; ++e) {
            const int bc = nc + kColumnStep[e], br = nr + kRowStep[e];
            if ((bc == c && br == r) || !inside(bc, br)) continue;
            if (at(bc, br).visits > 0 || at(bc, br).mark == kStart) ++beside;
          }
          if (beside > 0 && !rng.Chance(10)) continue;
        }
        int weight = n.visits == 0 ? 12 : 2;
        if (d == direction) weight += 8;  // long straight runs, as a designer draws them
        if (distance == 2) weight = 2;
        moves.push_back({d, distance, weight});
      }
    }
    if (moves.empty()) {
      if (4 * step < 3 * length) return false;  // walked into a corner too soon: another attempt
      break;
    }
    int total = 0;
    for (const Move& m : moves) total += m.weight;
    int pick = rng.Below(total);
    size_t k = 0;
    while (pick >= moves[k].weight) pick -= moves[k++].weight;
    const Move m = moves[k];
    Cell& from = at(c, r);
    if (m.d == 3) from.leftLeft = true;
    if (m.d == 2) from.leftRight = true;
    if (m.distance == 2) {
      --jumps;
      at(c + kColumnStep[m.d], r + kRowStep[m.d]).mark = kReserved;
    }
    c += kColumnStep[m.d] * m.distance;
    r += kRowStep[m.d] * m.distance;
    direction = m.d;
    Cell& here = at(c, r);
    const bool fresh = here.visits == 0;
    ++here.visits;
    here.mark = kWalked;
    if (!fresh) continue;
    // A fresh cell may become a stone that is taken once.
    if (reversed && Has(o.stones, 'E') && rng.Chance(35)) {
      here.special = 'E';
      here.mark = kOnce;
    } else if (!reversed && Has(o.stones, 'C') && step > length / 2 && rng.Chance(20)) {
      here.special = 'C';
      here.mark = kOnce;
      reversed = true;
    } else if (Has(o.stones, 'M') && jumps == 0 && rng.Chance(4)) {
      here.special = 'M';
      here.mark = kOnce;
      ++jumps;
    } else if (Has(o.stones, 'B') && rng.Chance(3)) {
      here.special = 'B';
      here.mark = kOnce;
    } else if (Has(o.stones, 'N') && rng.Chance(3)) {
      here.special = 'N';
      here.mark = kOnce;
    }
  }
  // A cell next to one the walk stands on: a red stone there is in the
  // player's way, never alone in the void.
  const auto besideWalk = [&](int cc, int rr) {
    for (int e = 0; e < 4; ++e) {
      const int bc = cc + kColumnStep[e], br = rr + kRowStep[e];
      if (bc < 0 || bc >= kColumns || br < 0 || br >= kRows) continue;
      if (at(bc, br).visits > 0 || at(bc, br).mark == kStart) return true;
    }
    return false;
  };
  letters.assign(kColumns * kRows, ' ');
  int stones = 0;
  for (int rr = 0; rr < kRows; ++rr) {
    for (int cc = 0; cc < kColumns; ++cc) {
      const Cell& cell = at(cc, rr);
      char& out = letters[static_cast<size_t>(rr * kColumns + cc)];
      if (cell.mark == kStart) {
        out = "IJKL"[startDirection];
      } else if (cell.special) {
        out = cell.special;
        if (cell.special == 'E') ++stones;
      } else if (cell.visits == 1) {
        // A one-way stone where the walk never left the blocked way.
        if (Has(o.stones, 'O') && !cell.leftLeft && rng.Chance(6)) out = 'O';
        else if (Has(o.stones, 'P') && !cell.leftRight && rng.Chance(6)) out = 'P';
        else if (Has(o.stones, 'G')) out = 'G', ++stones;
        else return false;
      } else if (cell.visits >= 1) {
        const char code = cell.visits == 2 ? 'F' : cell.visits == 3 ? 'D' : 'H';
        if (!Has(o.stones, code)) return false;
        out = code;
        if (code != 'H') stones += cell.visits;
      } else if (cell.mark == kFree && reversed && Has(o.stones, 'E') && inside(cc, rr) && besideWalk(cc, rr) &&
                 rng.Chance(reversed ? 30 : 12)) {
        out = 'E';  // a red stone beside the road, turned by the reverse stone: a step a player might take
      }
    }
  }
  return stones >= 4;
}

}  // namespace

bool GenerateLevel(const GeneratorOptions& options, GeneratedLevel& level) {
  GeneratorOptions o = options;
  o.columns = std::clamp(o.columns, 4, kColumns);
  o.rows = std::clamp(o.rows, 4, kRows);
  o.difficulty = std::clamp(o.difficulty, 1, 10);
  const char needed = KindLetter(o.needs);
  if (!o.needs.empty() && !needed) return false;
  if (needed && !Has(o.stones, needed)) o.stones += needed;
  if (needed == 'C' && !Has(o.stones, 'E')) o.stones += 'E';
  Random rng{options.seed * 0x2545F4914F6CDD1Dull + 0x1234567ull};
  Limits limits;
  limits.maxStates = 40'000;
  limits.maxSeconds = 1e9;  // the state limit alone, so that the result never depends on the machine
  const int attempts = o.attempts > 0 ? o.attempts : needed ? 2000 : 200;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    std::string letters;
    if (!Attempt(o, rng, letters)) continue;
    std::array<int16_t, 705> board{};
    for (size_t i = 0; i < letters.size(); ++i) {
      const char ch = letters[i];
      board[i + 1] = static_cast<int16_t>(ch == ' ' ? 0 : ch - 65);
    }
    Puzzle puzzle;
    if (!PuzzleFromBoard(board, puzzle)) continue;
    const Result result = Solve(puzzle, limits);
    if (result.outcome != Outcome::Solved || !OutOfReach(puzzle).empty()) continue;
    // The rules of a shipped level, as quarlen-solve --check applies them:
    // the key budget, no decoration, and the kind asked for proven needed.
    CheckLimits proof;
    proof.maxStates = o.proofStates;
    proof.maxSeconds = 1e9;
    LevelText text;
    if (needed) text.needs.push_back(o.needs);
    if (!CheckLevel(puzzle, text, proof).failures.empty()) continue;
    level.letters = letters;
    level.stones = CountStones(puzzle);
    level.keys = result.keys.size();
    level.states = result.states;
    // Effort: states searched per stone, on a logarithmic scale of 1 to 10.
    const double perStone = static_cast<double>(result.states) / std::max(1, level.stones);
    level.difficulty = std::clamp(static_cast<int>(std::lround(std::log2(std::max(1.0, perStone)))), 1, 10);
    return true;
  }
  return false;
}

}  // namespace solver
