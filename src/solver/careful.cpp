#include "solver/careful.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "rules/board.h"

namespace solver {
namespace {

// The board, its codes and the landing rules are the rules core's
// (rules/board.h); the careful player adds its positions and its chances.
constexpr int kCells = kBoardCells;

bool Changes(int16_t code) { return code != Empty && LandingOn(code) != Landing::Stand; }

// A position: what is left of each stone that changes, the figure's cell
// and the jumps held. The facing plays no part: a move turns first.
struct State {
  std::vector<uint8_t> values;
  int cell = 0;
  int jumps = 0;
  int stones = 0;
};

struct Move {
  State to;
  bool cleared = false;
};

// A position remembered by two independent 64-bit hashes of it: a tenth of
// the memory of the position itself, and two positions that share both
// (about one chance in 10^25 among the millions counted) are no concern.
struct Digest {
  uint64_t a = 0, b = 0;
  bool operator==(const Digest& o) const { return a == o.a && b == o.b; }
};
struct DigestHash {
  size_t operator()(const Digest& d) const { return static_cast<size_t>(d.a ^ (d.b >> 1)); }
};

// The landing rules over one level, on positions of its changing stones.
class Engine {
 public:
  explicit Engine(const Puzzle& p) {
    slotOf_.fill(-1);
    for (int i = 1; i <= kCells; ++i) {
      const int16_t code = p.cells[static_cast<size_t>(i)];
      if (Changes(code)) {
        slotOf_[static_cast<size_t>(i)] = static_cast<int16_t>(kind_.size());
        if (code == NotMoveable) red_.push_back(static_cast<int>(kind_.size()));
        if (code == ReverseStone) reverse_.push_back(static_cast<int>(kind_.size()));
        if (code == JumpStone) jump_.push_back(static_cast<int>(kind_.size()));
        kind_.push_back(code);
        cellOf_.push_back(i);
      } else {
        // Start cells are gaps in a pass; what stays is grey or one-way.
        fixed_[static_cast<size_t>(i)] = LandingOn(code) == Landing::Stand && !IsStartCode(code) ? code : int16_t{Empty};
      }
    }
    for (int i = 1; i <= kCells; ++i)
      for (int k = 0; k < 8; ++k)
        targets_[static_cast<size_t>(i)][static_cast<size_t>(k)] =
            static_cast<int16_t>(BoardCellAfter(i, static_cast<Direction>(k & 3), k < 4 ? 1 : 2));
    stamp_.assign(kCells + 1, 0);
  }

  State Start(const Puzzle& p) const {
    State s;
    s.values.resize(kind_.size());
    // A stone keeps its wear steps; a red stone 2 (red), 1 (turned) or 0;
    // a stone taken once 1 or 0.
    for (size_t i = 0; i < kind_.size(); ++i) s.values[i] = static_cast<uint8_t>(kind_[i] == NotMoveable ? 2 : std::max(1, StoneWeight(kind_[i])));
    s.cell = CellIndex(p.column, p.row);
    s.jumps = std::max(0, p.jumps);
    s.stones = CountStones(p);
    return s;
  }

  int16_t Code(const State& s, int at) const {
    const int16_t slot = slotOf_[static_cast<size_t>(at)];
    if (slot < 0) return fixed_[static_cast<size_t>(at)];
    const uint8_t v = s.values[static_cast<size_t>(slot)];
    const int16_t kind = kind_[static_cast<size_t>(slot)];
    if (v == 0) return Empty;
    if (LandingOn(kind) == Landing::Wear) return v == 1 ? int16_t{Moveable1x} : v == 2 ? int16_t{Moveable2x} : int16_t{Moveable3x};
    if (kind == NotMoveable) return v == 1 ? int16_t{Moveable1x} : int16_t{NotMoveable};
    return kind;
  }

  // A step or jump in `d` by the landing rules; false for a fall or a move
  // that cannot be made (no jump held, a one-way stone in the way).
  bool Go(const State& from, int d, bool jump, State& s) const {
    if (jump && from.jumps <= 0) return false;
    if (LeavingBlocked(Code(from, from.cell), static_cast<Direction>(d))) return false;
    const int at = targets_[static_cast<size_t>(from.cell)][static_cast<size_t>(d + (jump ? 4 : 0))];
    if (at == 0) return false;
    const int16_t code = Code(from, at);
    const Landing landing = LandingOn(code);
    if (landing == Landing::Fall) return false;
    s = from;
    s.cell = at;
    if (jump) --s.jumps;
    const int16_t slot = slotOf_[static_cast<size_t>(at)];
    switch (landing) {
      case Landing::Wear:
        --s.values[static_cast<size_t>(slot)];
        --s.stones;
        break;
      case Landing::Jump:
        s.values[static_cast<size_t>(slot)] = 0;
        ++s.jumps;
        break;
      case Landing::Reverse:
        s.values[static_cast<size_t>(slot)] = 0;
        for (int r : red_) {
          if (s.values[static_cast<size_t>(r)] == 2) {
            s.values[static_cast<size_t>(r)] = 1;
            ++s.stones;
          }
        }
        break;
      case Landing::Life:
      case Landing::Bonus:
        s.values[static_cast<size_t>(slot)] = 0;
        break;
      case Landing::Fall:
      case Landing::Stand:
        break;
    }
    return true;
  }

  // The flood: every wearing stone lies on a cell the figure can still
  // come to, counting red stones as ground while a reverse stone is left
  // and leaps while a jump is held or lies on the board.
  bool AllReachable(const State& s) const {
    bool reverseLeft = false, leaps = s.jumps > 0;
    for (int r : reverse_) reverseLeft = reverseLeft || s.values[static_cast<size_t>(r)] != 0;
    for (int j : jump_) leaps = leaps || s.values[static_cast<size_t>(j)] != 0;
    // The wearing stones still to be found; the flood ends once it has
    // found them all.
    int wanted = 0;
    for (size_t i = 0; i < kind_.size(); ++i) wanted += Wanted(s, i) ? 1 : 0;
    ++generation_;
    stack_.clear();
    stack_.push_back(s.cell);
    stamp_[static_cast<size_t>(s.cell)] = generation_;
    if (const int16_t slot = slotOf_[static_cast<size_t>(s.cell)]; slot >= 0 && Wanted(s, static_cast<size_t>(slot))) --wanted;
    while (!stack_.empty() && wanted > 0) {
      const int at = stack_.back();
      stack_.pop_back();
      for (int k = 0; k < (leaps ? 8 : 4); ++k) {
        const int next = targets_[static_cast<size_t>(at)][static_cast<size_t>(k)];
        if (next == 0 || stamp_[static_cast<size_t>(next)] == generation_) continue;
        const int16_t code = Code(s, next);
        if (code == Empty || (code == NotMoveable && !reverseLeft)) continue;
        stamp_[static_cast<size_t>(next)] = generation_;
        stack_.push_back(next);
        if (const int16_t slot = slotOf_[static_cast<size_t>(next)]; slot >= 0 && Wanted(s, static_cast<size_t>(slot))) --wanted;
      }
    }
    return wanted == 0;
  }

  // Whether the stone of slot i is one to wear (a red stone once turned).
  bool Wanted(const State& s, size_t i) const {
    const uint8_t v = s.values[i];
    const int16_t kind = kind_[i];
    return LandingOn(kind) == Landing::Wear ? v > 0 : kind == NotMoveable && v == 1;
  }

  // The careful player's moves: those that clear the level, and those that
  // do not fall and leave every wearing stone within reach.
  void Careful(const State& s, std::vector<Move>& moves) const {
    moves.clear();
    State next;
    for (int m = 0; m < 8; ++m) {
      if (!Go(s, m & 3, m >= 4, next)) continue;
      const bool cleared = next.stones == 0;
      if (!cleared && !AllReachable(next)) continue;
      moves.push_back({next, cleared});
    }
  }

  // Every move that does not fall.
  void Any(const State& s, std::vector<Move>& moves) const {
    moves.clear();
    State next;
    for (int m = 0; m < 8; ++m)
      if (Go(s, m & 3, m >= 4, next)) moves.push_back({next, next.stones == 0});
  }

  Digest Key(const State& s) const {
    uint64_t a = 0xcbf29ce484222325ull, b = 0x9E3779B97F4A7C15ull;
    const auto mix = [&](uint64_t v) {
      a = (a ^ v) * 0x100000001b3ull;
      b += v + 0x9E3779B97F4A7C15ull;
      b = (b ^ (b >> 30)) * 0xBF58476D1CE4E5B9ull;
      b = (b ^ (b >> 27)) * 0x94D049BB133111EBull;
      b ^= b >> 31;
    };
    uint64_t word = 0;
    int bits = 0;
    for (uint8_t v : s.values) {
      word |= static_cast<uint64_t>(v) << bits;
      bits += 2;
      if (bits == 64) {
        mix(word);
        word = 0;
        bits = 0;
      }
    }
    mix(word);
    mix(static_cast<uint64_t>(s.cell) | static_cast<uint64_t>(s.jumps) << 16);
    return {a, b};
  }

 private:
  std::array<int16_t, kCells + 1> slotOf_{};
  std::array<int16_t, kCells + 1> fixed_{};
  std::array<std::array<int16_t, 8>, kCells + 1> targets_{};  // 4 steps, then 4 jumps; 0 off the board
  std::vector<int16_t> kind_;
  std::vector<int> cellOf_, red_, reverse_, jump_;
  mutable std::vector<int> stamp_, stack_;
  mutable int generation_ = 0;
};

bool SameBoard(const State& a, const State& b) { return a.jumps == b.jumps && a.values == b.values; }

// The chance to clear of the player looking `lookahead` decisions ahead,
// memoised over positions. Every move either wears or takes a stone, spends
// a jump, or walks over stones that never change (grey, one-way) on the
// same board: the positions of one board and jumps held form a Markov
// chain, solved exactly, and every way out of it leads to a board with less
// left, so the recursion ends.
class Chance {
 public:
  Chance(const Engine& engine, int lookahead, int64_t maxPositions)
      : e_(engine), lookahead_(lookahead), maxPositions_(maxPositions) {}

  bool overflow = false;

  double Of(const State& s) {
    if (s.stones == 0) return 1.0;
    const Digest key = e_.Key(s);
    if (const auto found = value_.find(key); found != value_.end()) return found->second;
    Solve(s);
    if (overflow) return 0;
    return value_[key];
  }

 private:
  // The moves the player chooses among at `s`.
  void Chosen(const State& s, std::vector<Move>& moves) {
    e_.Careful(s, moves);
    if (lookahead_ == 0 || moves.size() < 2) return;
    std::vector<Move> kept;
    for (const Move& m : moves)
      if (m.cleared || !Lost(m.to, lookahead_ - 1)) kept.push_back(m);
    if (!kept.empty()) moves.swap(kept);
  }

  // Whether every careful way on from `s` ends where the player must stop,
  // within `decisions` further decisions (forced moves not counted). A
  // forced walk that comes back to where it was never ends: lost.
  bool Lost(const State& start, int decisions) {
    Digest key = e_.Key(start);
    key.b ^= static_cast<uint64_t>(decisions + 1) * 0xD6E8FEB86659FD93ull;
    if (const auto found = lost_.find(key); found != lost_.end()) return found->second;
    if (Full()) return false;
    bool lost = false;
    State s = start;
    std::unordered_set<Digest, DigestHash> walked;
    std::vector<Move> moves;
    while (true) {
      e_.Careful(s, moves);
      if (moves.empty()) {
        lost = true;
        break;
      }
      if (moves.size() == 1) {
        if (moves[0].cleared) break;
        s = moves[0].to;
        if (!walked.insert(e_.Key(s)).second) {
          lost = true;
          break;
        }
        continue;
      }
      if (decisions == 0) break;
      lost = true;
      for (const Move& m : moves) {
        if (m.cleared || !Lost(m.to, decisions - 1)) {
          lost = false;
          break;
        }
      }
      break;
    }
    lost_.emplace(std::move(key), lost);
    return lost;
  }

  bool Full() {
    if (static_cast<int64_t>(value_.size() + lost_.size()) > maxPositions_) overflow = true;
    return overflow;
  }

  // Finds the chance of every position of the chain `s` belongs to.
  void Solve(const State& s) {
    if (Full()) return;
    {
      // Most positions lead only to other boards: no chain to solve.
      std::vector<Move> moves;
      Chosen(s, moves);
      if (overflow) return;
      bool stays = false;
      for (const Move& m : moves) stays = stays || (!m.cleared && SameBoard(m.to, s));
      if (!stays) {
        double sum = 0;
        for (const Move& m : moves) {
          sum += Of(m.to);
          if (overflow) return;
        }
        value_[e_.Key(s)] = moves.empty() ? 0.0 : sum / static_cast<double>(moves.size());
        return;
      }
    }
    std::vector<State> members{s};
    std::unordered_map<Digest, int, DigestHash> index{{e_.Key(s), 0}};
    std::vector<std::vector<std::pair<int, double>>> inside;  // member, weight
    std::vector<double> outside;                              // chance from leaving the chain
    std::vector<char> leaks;
    std::vector<Move> moves;
    for (size_t i = 0; i < members.size(); ++i) {
      const State here = members[i];
      Chosen(here, moves);
      if (overflow) return;
      const std::vector<Move> chosen = moves;
      inside.emplace_back();
      outside.push_back(0);
      leaks.push_back(chosen.empty() ? 1 : 0);
      const double weight = chosen.empty() ? 0 : 1.0 / static_cast<double>(chosen.size());
      for (const Move& m : chosen) {
        if (!m.cleared && SameBoard(m.to, here)) {
          const auto [at, added] = index.emplace(e_.Key(m.to), static_cast<int>(members.size()));
          if (added) members.push_back(m.to);
          inside[i].push_back({at->second, weight});
        } else {
          leaks[i] = 1;
          outside[i] += weight * Of(m.to);
          if (overflow) return;
        }
      }
    }
    const size_t n = members.size();
    std::vector<double> x(n, 0.0);
    if (n == 1 && inside[0].empty()) {
      x[0] = outside[0];
    } else {
      // Members from which no way leads out of the chain walk it forever.
      std::vector<char> live(leaks.begin(), leaks.end());
      for (bool grew = true; grew;) {
        grew = false;
        for (size_t i = 0; i < n; ++i) {
          if (live[i]) continue;
          for (const auto& [j, w] : inside[i]) {
            if (live[static_cast<size_t>(j)]) {
              live[i] = 1;
              grew = true;
              break;
            }
          }
        }
      }
      std::vector<int> row(n, -1);
      std::vector<size_t> order;
      for (size_t i = 0; i < n; ++i)
        if (live[i]) {
          row[i] = static_cast<int>(order.size());
          order.push_back(i);
        }
      const size_t m = order.size();
      std::vector<std::vector<double>> a(m, std::vector<double>(m + 1, 0.0));
      for (size_t r = 0; r < m; ++r) {
        const size_t i = order[r];
        a[r][r] += 1.0;
        for (const auto& [j, w] : inside[i])
          if (row[static_cast<size_t>(j)] >= 0) a[r][static_cast<size_t>(row[static_cast<size_t>(j)])] -= w;
        a[r][m] = outside[i];
      }
      for (size_t c = 0; c < m; ++c) {
        size_t pivot = c;
        for (size_t r = c + 1; r < m; ++r)
          if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        std::swap(a[c], a[pivot]);
        for (size_t r = 0; r < m; ++r) {
          if (r == c || a[r][c] == 0) continue;
          const double f = a[r][c] / a[c][c];
          for (size_t k = c; k <= m; ++k) a[r][k] -= f * a[c][k];
        }
      }
      for (size_t r = 0; r < m; ++r) x[order[r]] = std::clamp(a[r][m] / a[r][r], 0.0, 1.0);
    }
    for (size_t i = 0; i < n; ++i) value_[e_.Key(members[i])] = x[i];
  }

  const Engine& e_;
  int lookahead_;
  int64_t maxPositions_;
  std::unordered_map<Digest, double, DigestHash> value_;
  std::unordered_map<Digest, bool, DigestHash> lost_;
};

}  // namespace

bool CarefulChance(const Puzzle& puzzle, int lookahead, int64_t maxPositions, double& chance) {
  const Engine engine(puzzle);
  Chance c(engine, lookahead, maxPositions);
  chance = c.Of(engine.Start(puzzle));
  return !c.overflow;
}

int64_t Reachable(const Puzzle& puzzle, int64_t cap, bool& complete) {
  const Engine engine(puzzle);
  const State start = engine.Start(puzzle);
  std::unordered_set<Digest, DigestHash> seen{engine.Key(start)};
  std::vector<State> queue{start};
  std::vector<Move> moves;
  complete = true;
  while (!queue.empty()) {
    const State s = std::move(queue.back());
    queue.pop_back();
    if (s.stones == 0) continue;
    engine.Any(s, moves);
    for (Move& m : moves) {
      if (!seen.insert(engine.Key(m.to)).second) continue;
      if (static_cast<int64_t>(seen.size()) >= cap) {
        complete = false;
        return static_cast<int64_t>(seen.size());
      }
      queue.push_back(std::move(m.to));
    }
  }
  return static_cast<int64_t>(seen.size());
}

bool AllStonesReachable(const Puzzle& puzzle) {
  // The stones as they stand now are the puzzle's own.
  const Engine engine(puzzle);
  return engine.AllReachable(engine.Start(puzzle));
}

CarefulFigures CarefulPlayer(const Puzzle& puzzle, const CarefulLimits& limits) {
  CarefulFigures f;
  f.positions = Reachable(puzzle, limits.maxReachable, f.positionsComplete);
  f.complete = true;
  for (int k = 0; k <= kMostLookahead; ++k) {
    double chance = 0;
    if (!CarefulChance(puzzle, k, limits.maxPositions, chance)) {
      f.complete = false;
      break;
    }
    f.ahead[k] = chance;
    f.computed = k + 1;
    if (chance >= 0.9 - 1e-12 && f.lookahead < 0) f.lookahead = k;
    if (f.lookahead >= 0 && k >= 1) break;  // the one-ahead chance is always given
  }
  f.careful = f.ahead[0];
  return f;
}

}  // namespace solver
