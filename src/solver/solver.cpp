#include "solver/solver.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <queue>
#include <unordered_map>

#include "rules/board.h"

namespace solver {
namespace {

// The codes, the geometry and the movement are the rules' own
// (rules/board.h); the solver adds its packed positions and its search.
constexpr int kColumns = kBoardColumns;
constexpr int kRows = kBoardRows;
constexpr int kCells = kBoardCells;

int CellAt(int column, int row) { return CellIndex(column, row); }
int ColumnOf(int cell) { return CellColumn(cell); }
int RowOf(int cell) { return CellRow(cell); }
int ColumnStep(int direction) { return Info(static_cast<Direction>(direction)).columnStep; }
int RowStep(int direction) { return Info(static_cast<Direction>(direction)).rowStep; }

// Where a key leads: the target of a step or jump, or 0 when it leaves the
// board (a fall, with or without the loss of a life).
int Target(int cell, int direction, int distance) {
  return BoardCellAfter(cell, static_cast<Direction>(direction), distance);
}

bool Blocks(int16_t code, int direction) { return LeavingBlocked(code, static_cast<Direction>(direction)); }

// A cell that changes during play holds a small value: the wear left on a
// 1x, 2x or 3x stone, 1 or 0 for a stone that is taken once (life, jump,
// bonus, reverse), and for a not-moveable stone 2 (still red), 1 (turned
// into a 1x stone by a reverse stone) or 0 (walked off).
int16_t CodeOf(int16_t kind, uint8_t value) {
  switch (kind) {
    case Moveable1x:
    case Moveable2x:
    case Moveable3x:
      return value == 0 ? int16_t{Empty} : value == 1 ? int16_t{Moveable1x} : value == 2 ? int16_t{Moveable2x} : int16_t{Moveable3x};
    case NotMoveable:
      return value == 0 ? int16_t{Empty} : value == 1 ? int16_t{Moveable1x} : int16_t{NotMoveable};
    default:
      return value == 0 ? int16_t{Empty} : kind;
  }
}

uint8_t StartValue(int16_t kind) {
  switch (kind) {
    case Moveable3x:
      return 3;
    case Moveable2x:
    case NotMoveable:
      return 2;
    default:
      return 1;
  }
}

// The cells whose code play can change: every stone that is worn, taken or
// turned (a red stone, by a reverse stone).
bool Changes(int16_t code) { return code != Empty && LandingOn(code) != Landing::Stand; }

// The rules over one level: which cells change, and what arriving does.
struct Rules {
  std::array<int16_t, kCells + 1> fixed{};  // the code of a cell that never changes
  std::array<int16_t, kCells + 1> slotOf{};  // -1 for a cell that never changes
  std::vector<int> slotCell;
  std::vector<int16_t> slotKind;
  std::vector<int> notMoveableSlots;
  std::vector<int> everStandable;            // cells that hold, or can come to hold, something to stand on
  std::vector<std::array<int, 8>> neighbours;  // per cell: 4 step targets, then 4 jump targets (0: none)
  // A packed state is a string of bits: the figure's cell (10 bits) and
  // facing (2), the jumps held, then two bits for each stone that wears or
  // turns, then one bit for each stone that is taken once and only ever
  // helps (life, jump, bonus: present or taken). The part without the jumps
  // and those bits is the state's core.
  int words = 1;                             // 64-bit words of a packed state
  int jumpBits = 1;
  std::vector<uint8_t> slotWord, slotShift, slotWide;  // where each slot's bits lie; wide: 2 bits
  std::vector<uint64_t> coreMask, spareMask;            // per word

  explicit Rules(const Puzzle& p) {
    slotOf.fill(-1);
    for (int i = 1; i <= kCells; ++i) {
      const int16_t code = p.cells[static_cast<size_t>(i)];
      if (Changes(code)) {
        slotOf[static_cast<size_t>(i)] = static_cast<int16_t>(slotCell.size());
        if (code == NotMoveable) notMoveableSlots.push_back(static_cast<int>(slotCell.size()));
        slotCell.push_back(i);
        slotKind.push_back(code);
      } else {
        // Start codes never stand on the board of a pass; anything else is a gap too.
        fixed[static_cast<size_t>(i)] = (code == AlwaysMoveable || code == NoLeftStone || code == NoRightStone) ? code : int16_t{Empty};
      }
      if (code != Empty && !(code >= PlayerUp && code <= PlayerLeft)) everStandable.push_back(i);
    }
    int mostJumps = std::max(0, p.jumps);
    for (int16_t kind : slotKind) mostJumps += kind == JumpStone ? 1 : 0;
    while ((1 << jumpBits) <= mostJumps) ++jumpBits;
    int bit = 12 + jumpBits;
    bit += bit & 1;  // two-bit fields never straddle two words
    slotWord.resize(slotCell.size());
    slotShift.resize(slotCell.size());
    slotWide.resize(slotCell.size());
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t i = 0; i < slotCell.size(); ++i) {
        if (Spare(slotKind[i]) != (pass == 1)) continue;
        slotWide[i] = pass == 0 ? 1 : 0;
        slotWord[i] = static_cast<uint8_t>(bit / 64);
        slotShift[i] = static_cast<uint8_t>(bit % 64);
        bit += pass == 0 ? 2 : 1;
      }
    }
    words = (bit + 63) / 64;
    coreMask.assign(static_cast<size_t>(words), 0);
    spareMask.assign(static_cast<size_t>(words), 0);
    coreMask[0] = 0xFFF;
    for (size_t i = 0; i < slotCell.size(); ++i)
      (slotWide[i] ? coreMask : spareMask)[slotWord[i]] |= uint64_t{slotWide[i] ? 3u : 1u} << slotShift[i];
    neighbours.resize(kCells + 1);
    for (int i = 1; i <= kCells; ++i) {
      for (int d = 0; d < 4; ++d) {
        neighbours[static_cast<size_t>(i)][static_cast<size_t>(d)] = Target(i, d, 1);
        neighbours[static_cast<size_t>(i)][static_cast<size_t>(d + 4)] = Target(i, d, 2);
      }
    }
  }
  size_t Slots() const { return slotCell.size(); }

  // Stones whose presence never makes a position worse: standing on them
  // only ever adds (a life, a jump, points), and one taken is a gap. So is
  // a reverse stone on a board without red stones.
  bool Spare(int16_t kind) const {
    return kind == LifeStone || kind == JumpStone || kind == BonusStone || (kind == ReverseStone && notMoveableSlots.empty());
  }

  int Jumps(const uint64_t* packed) const { return static_cast<int>((packed[0] >> 12) & ((uint64_t{1} << jumpBits) - 1)); }
  bool SameCore(const uint64_t* a, const uint64_t* b) const {
    for (int w = 0; w < words; ++w)
      if ((a[w] ^ b[w]) & coreMask[static_cast<size_t>(w)]) return false;
    return true;
  }
  // Whether `a`, of the same core, is at least as good as `b`: as many
  // jumps held, and every spare stone of `b` still there. Every key
  // sequence that `b` can play, `a` can play too, and it leads again to a
  // position at least as good, with the same stones left to wear.
  bool Covers(const uint64_t* a, const uint64_t* b) const {
    if (Jumps(a) < Jumps(b)) return false;
    for (int w = 0; w < words; ++w)
      if (b[w] & ~a[w] & spareMask[static_cast<size_t>(w)]) return false;
    return true;
  }
  uint64_t CoreHash(const uint64_t* packed) const {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (int w = 0; w < words; ++w) {
      h ^= (packed[w] & coreMask[static_cast<size_t>(w)]) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
      h *= 0xBF58476D1CE4E5B9ull;
      h ^= h >> 31;
    }
    return h;
  }
};

// One position of the game: the changing cells, the figure and its jumps.
struct State {
  std::vector<uint8_t> values;
  int cell = 0;
  int direction = 0;
  int jumps = 0;
  int stones = 0;
  int lifeStones = 0;
  int bonusStones = 0;

  int16_t Code(const Rules& r, int at) const {
    const int16_t slot = r.slotOf[static_cast<size_t>(at)];
    if (slot < 0) return r.fixed[static_cast<size_t>(at)];
    return CodeOf(r.slotKind[static_cast<size_t>(slot)], values[static_cast<size_t>(slot)]);
  }

  // The landing rules for an arrival on `at`; false for a fall.
  bool Arrive(const Rules& r, int at) {
    if (at == 0) return false;
    const int16_t code = Code(r, at);
    const int16_t slot = r.slotOf[static_cast<size_t>(at)];
    cell = at;
    switch (LandingOn(code)) {
      case Landing::Fall:
        return false;
      case Landing::Life:
        ++lifeStones;
        values[static_cast<size_t>(slot)] = 0;
        return true;
      case Landing::Wear:
        --values[static_cast<size_t>(slot)];
        --stones;
        return true;
      case Landing::Jump:
        values[static_cast<size_t>(slot)] = 0;
        ++jumps;
        return true;
      case Landing::Reverse:
        values[static_cast<size_t>(slot)] = 0;
        for (int s : r.notMoveableSlots) {
          if (values[static_cast<size_t>(s)] == 2) {
            values[static_cast<size_t>(s)] = 1;
            ++stones;
          }
        }
        return true;
      case Landing::Bonus:
        // 100 points and a random reward; a reward only ever adds, so the
        // search counts on none.
        ++bonusStones;
        values[static_cast<size_t>(slot)] = 0;
        return true;
      case Landing::Stand:
        return true;  // always moveable, one-way stones
    }
    return true;
  }

  // A move (distance 1) or jump (2) towards `d`, turning first when the
  // figure faces elsewhere. False when it is not possible or a fall.
  bool Go(const Rules& r, int d, int distance) {
    if (distance == 2) {
      if (jumps <= 0) return false;
      --jumps;
    }
    if (Blocks(Code(r, cell), d)) return false;
    direction = d;
    return Arrive(r, Target(cell, d, distance));
  }

  void Pack(const Rules& r, uint64_t* out) const {
    for (int w = 0; w < r.words; ++w) out[w] = 0;
    out[0] = static_cast<uint64_t>(cell) | static_cast<uint64_t>(direction) << 10 |
             static_cast<uint64_t>(jumps) << 12;
    for (size_t s = 0; s < values.size(); ++s) out[r.slotWord[s]] |= static_cast<uint64_t>(values[s]) << r.slotShift[s];
  }
  void Unpack(const Rules& r, const uint64_t* in) {
    cell = static_cast<int>(in[0] & 1023);
    direction = static_cast<int>((in[0] >> 10) & 3);
    jumps = r.Jumps(in);
    values.resize(r.Slots());
    for (size_t s = 0; s < values.size(); ++s)
      values[s] = static_cast<uint8_t>((in[r.slotWord[s]] >> r.slotShift[s]) & (r.slotWide[s] ? 3 : 1));
  }
};

State StartState(const Puzzle& p, const Rules& r) {
  State s;
  s.values.resize(r.Slots());
  for (size_t i = 0; i < r.Slots(); ++i) s.values[i] = StartValue(r.slotKind[i]);
  s.cell = CellAt(p.column, p.row);
  s.direction = std::clamp(p.facing - PlayerUp, 0, 3);
  s.stones = CountStones(p);
  s.jumps = std::max(0, p.jumps);
  return s;
}

bool Wears(int16_t code) { return code == Moveable1x || code == Moveable2x || code == Moveable3x; }

// Kuhn's augmenting paths between the rows and columns of a board.
struct Matching {
  const std::array<uint32_t, kRows>* columnsOf;
  std::array<int8_t, kColumns> rowOfColumn;
  uint32_t visited;
  bool Augment(int row) {
    for (uint32_t left = (*columnsOf)[static_cast<size_t>(row)] & ~visited; left != 0; left &= left - 1) {
      const int c = std::countr_zero(left);
      visited |= 1u << c;
      const int8_t owner = rowOfColumn[static_cast<size_t>(c)];
      if (owner < 0 || Augment(owner)) {
        rowOfColumn[static_cast<size_t>(c)] = static_cast<int8_t>(row);
        return true;
      }
    }
    return false;
  }
};

// The fewest runs along rows and columns that arrive on every stone left
// to wear as often as it still wears: a straight run arrives on a cell at
// most once, so a stone that wears three more times lies on three runs of
// its row or column. The fewest runs is, by Egervary's theorem, the weight
// of a heaviest matching between the rows and the columns of the stones,
// each stone weighing what it still wears; the weight of any matching is a
// lower bound. This one matches the triple stones first, then the double,
// then all, so it is also a largest matching (by Koenig's theorem the
// fewest lines that hold every stone).
int RunsToCover(const Rules& r, const State& s, int& forward, int& lines) {
  std::array<std::array<uint32_t, kRows>, 3> columnsOf{};  // [w]: stones that wear w + 1 times or more
  std::array<std::array<uint8_t, kColumns>, kRows> weight{};
  const int column = ColumnOf(s.cell), row = RowOf(s.cell);
  forward = 0;
  for (size_t i = 0; i < r.Slots(); ++i) {
    const int16_t code = CodeOf(r.slotKind[i], s.values[i]);
    if (s.values[i] == 0 || !Wears(code)) continue;
    const int at = r.slotCell[i];
    const int c = ColumnOf(at), w = RowOf(at);
    const int wears = code == Moveable1x ? 1 : code == Moveable2x ? 2 : 3;
    weight[static_cast<size_t>(w)][static_cast<size_t>(c)] = static_cast<uint8_t>(wears);
    for (int k = 0; k < wears; ++k) columnsOf[static_cast<size_t>(k)][static_cast<size_t>(w)] |= 1u << c;
    // A stone on the ray the figure faces along.
    const int dc = c - column, dr = w - row;
    if ((dc == 0 || dr == 0) && (dc != 0 || dr != 0) && (dc > 0) - (dc < 0) == ColumnStep(s.direction) &&
        (dr > 0) - (dr < 0) == RowStep(s.direction))
      forward = 1;
  }
  Matching m{nullptr, {}, 0};
  m.rowOfColumn.fill(-1);
  uint32_t matchedRows = 0;
  for (int stage = 2; stage >= 0; --stage) {
    m.columnsOf = &columnsOf[static_cast<size_t>(stage)];
    for (int w = 0; w < kRows; ++w) {
      if ((matchedRows >> w) & 1 || (*m.columnsOf)[static_cast<size_t>(w)] == 0) continue;
      m.visited = 0;
      if (m.Augment(w)) matchedRows |= 1u << w;
    }
  }
  int runs = 0;
  lines = 0;
  for (int c = 0; c < kColumns; ++c) {
    const int8_t owner = m.rowOfColumn[static_cast<size_t>(c)];
    if (owner < 0) continue;
    runs += weight[static_cast<size_t>(owner)][static_cast<size_t>(c)];
    ++lines;
  }
  return runs;
}

// A lower bound on the arrivals still needed on cells that wear nothing.
// Call an arrival on a stone to wear an entry when the arrival before it
// was not on a stone to wear one step away: it was on a cell that wears
// nothing, or it was a jump, or it is the first arrival, made from where
// the figure stands. Group the stones left to wear (and the red stones a
// reverse stone can still turn) into clusters of cells one step apart:
// each cluster that holds a stone takes at least one entry, and at least
// as many as one of its stones needs arrivals beyond those its neighbours
// can lead into it. Each entry but the first costs an arrival that wears
// nothing, or a jump, and each jump beyond those held costs an arrival on
// a jump stone, which wears nothing. Counted again with clusters of cells
// one step or one jump apart (while a jump can be had), entries but the
// first each cost an arrival that wears nothing.
int Detours(const Rules& r, const State& s) {
  std::array<int8_t, kCells + 1> wear{};  // arrivals a cell still takes; -1 for a red stone that may turn
  bool reverseLeft = false;
  int jumpStones = 0;
  for (size_t i = 0; i < r.Slots(); ++i) {
    if (s.values[i] == 0) continue;
    const int16_t kind = r.slotKind[i];
    reverseLeft |= kind == ReverseStone;
    jumpStones += kind == JumpStone ? 1 : 0;
  }
  thread_local std::vector<int> cells, stack;
  cells.clear();
  for (size_t i = 0; i < r.Slots(); ++i) {
    const int16_t code = CodeOf(r.slotKind[i], s.values[i]);
    const auto at = static_cast<size_t>(r.slotCell[i]);
    if (Wears(code)) {
      wear[at] = static_cast<int8_t>(code == Moveable1x ? 1 : code == Moveable2x ? 2 : 3);
      cells.push_back(r.slotCell[i]);
    } else if (code == NotMoveable && reverseLeft) {
      wear[at] = -1;
      cells.push_back(r.slotCell[i]);
    }
  }
  const auto& around = r.neighbours;
  // The entries that clusters of cells `reach` neighbours apart need, less
  // the one that may come from where the figure stands.
  const auto entries = [&](int reach, int reachNow) {
    int total = 0;
    std::array<uint8_t, kCells + 1> seen{};
    for (int first : cells) {
      if (seen[static_cast<size_t>(first)]) continue;
      seen[static_cast<size_t>(first)] = 1;
      stack.assign(1, first);
      int needed = 0;
      while (!stack.empty()) {
        const int at = stack.back();
        stack.pop_back();
        const int own = wear[static_cast<size_t>(at)];
        int fed = 0;  // arrivals its neighbours can lead into it
        for (int k = 0; k < reach; ++k) {
          const int next = around[static_cast<size_t>(at)][static_cast<size_t>(k)];
          if (next == 0 || wear[static_cast<size_t>(next)] == 0) continue;
          fed += std::abs(wear[static_cast<size_t>(next)]);
          if (!seen[static_cast<size_t>(next)]) {
            seen[static_cast<size_t>(next)] = 1;
            stack.push_back(next);
          }
        }
        if (own > 0) needed = std::max({needed, 1, own - fed});
      }
      total += needed;
    }
    for (int k = 0; k < reachNow; ++k) {
      const int next = around[static_cast<size_t>(s.cell)][static_cast<size_t>(k)];
      if (next != 0 && wear[static_cast<size_t>(next)] != 0) return std::max(0, total - 1);
    }
    return total;
  };
  const int byStep = std::max(0, entries(4, 4) - s.jumps);
  int detours = std::max((byStep + 1) / 2, byStep - jumpStones);
  if (s.jumps > 0 || jumpStones > 0) detours = std::max(detours, entries(8, s.jumps > 0 ? 8 : 4));
  return detours;
}

// A lower bound on the keys still needed. A key is a turn, an arrival that
// wears a stone (one per stone left, at least) or an arrival that wears
// nothing, so the bound is the sum of three bounds. The moves between two
// turns run along one line, so the runs that wear the stones left are at
// least as many as RunsToCover says, and each run after the first, or
// every run when no stone lies ahead on the line the figure faces along,
// begins with a turn. Detours bounds the arrivals that wear nothing. And
// when no stone to wear lies straight ahead (one step, or one jump while a
// jump is held), the next key does not wear one. The light bound counts
// only the stones left, the lines that hold them, and that next key.
int Bound(const Rules& r, const State& s, bool light = false) {
  if (s.stones == 0) return 0;
  int near = s.stones + 1;
  if (!Blocks(s.Code(r, s.cell), s.direction)) {
    const int step = Target(s.cell, s.direction, 1);
    if (step != 0 && Wears(s.Code(r, step))) near = s.stones;
    if (s.jumps > 0) {
      const int jump = Target(s.cell, s.direction, 2);
      if (jump != 0 && Wears(s.Code(r, jump))) near = s.stones;
    }
  }
  int forward = 0;
  int lines = 0;
  const int runs = RunsToCover(r, s, forward, lines);
  if (light) return std::max(near, s.stones + lines - forward);
  return std::max(near, s.stones + runs - forward + Detours(r, s));
}

// Dead-state tests; each one only throws away states that cannot be solved.
class Pruner {
 public:
  explicit Pruner(const Rules& r) : rules_(r), seen_(kCells + 1, 0) {}

  bool Alive(const State& s) {
    const Rules& r = rules_;
    bool reverseLeft = false;
    bool jumpLeft = s.jumps > 0;
    int stoneCells = 0;
    for (size_t i = 0; i < r.Slots(); ++i) {
      if (s.values[i] == 0) continue;
      const int16_t code = CodeOf(r.slotKind[i], s.values[i]);
      if (code == ReverseStone) reverseLeft = true;
      if (code == JumpStone) jumpLeft = true;
      if (code == Moveable1x || code == Moveable2x || code == Moveable3x) ++stoneCells;
    }
    const auto passable = [&](int at) {
      const int16_t code = s.Code(r, at);
      return code != Empty && (code != NotMoveable || reverseLeft);
    };
    // Every stone left must still be in reach: a flood over everything that
    // can be stood on, now or after a reverse stone, with two-cell leaps
    // while a jump can still be had. One-way stones are taken as two-way.
    ++stamp_;
    stack_.clear();
    stack_.push_back(s.cell);
    seen_[static_cast<size_t>(s.cell)] = stamp_;
    const int16_t own = s.Code(r, s.cell);
    int reached = (own == Moveable1x || own == Moveable2x || own == Moveable3x) ? 1 : 0;
    const int reach = jumpLeft ? 8 : 4;
    while (!stack_.empty() && reached < stoneCells) {
      const int at = stack_.back();
      stack_.pop_back();
      for (int k = 0; k < reach; ++k) {
        const int next = r.neighbours[static_cast<size_t>(at)][static_cast<size_t>(k)];
        if (next == 0 || seen_[static_cast<size_t>(next)] == stamp_ || !passable(next)) continue;
        seen_[static_cast<size_t>(next)] = stamp_;
        const int16_t code = s.Code(r, next);
        if (code == Moveable1x || code == Moveable2x || code == Moveable3x) ++reached;
        stack_.push_back(next);
      }
    }
    if (reached < stoneCells) return false;
    if (jumpLeft) return true;
    // Without jumps a stone with a single way in that cannot be used twice
    // (a 1x stone, a gap under the figure, ...) is a dead end: the walk must
    // end there, and it can end only once. A 2x or 3x stone there is lost.
    int deadEnds = 0;
    for (size_t i = 0; i < r.Slots(); ++i) {
      const int16_t code = CodeOf(r.slotKind[i], s.values[i]);
      if (code != Moveable1x && code != Moveable2x && code != Moveable3x) continue;
      const int at = r.slotCell[i];
      if (at == s.cell) continue;
      int ways = 0;
      int way = 0;
      for (int k = 0; k < 4 && ways < 2; ++k) {
        const int next = r.neighbours[static_cast<size_t>(at)][static_cast<size_t>(k)];
        if (next == 0) continue;
        if (next == s.cell || passable(next)) {
          ++ways;
          way = next;
        }
      }
      if (ways != 1) continue;
      const int16_t wayCode = s.Code(r, way);
      const bool once = way == s.cell ? !passable(way) || wayCode == NotMoveable
                                      : (wayCode == Moveable1x || wayCode == LifeStone || wayCode == JumpStone || wayCode == BonusStone ||
                                         wayCode == ReverseStone || wayCode == NotMoveable);
      if (!once) continue;
      if (code != Moveable1x) return false;
      if (++deadEnds > 1) return false;
    }
    return true;
  }

  // Stones next to the figure that it could step on.
  int Onward(const State& s) const {
    int ways = 0;
    for (int k = 0; k < 4; ++k) {
      const int next = rules_.neighbours[static_cast<size_t>(s.cell)][static_cast<size_t>(k)];
      if (next == 0) continue;
      const int16_t code = s.Code(rules_, next);
      if (code != Empty && code != NotMoveable) ++ways;
    }
    return ways;
  }

 private:
  const Rules& rules_;
  std::vector<int32_t> seen_;
  std::vector<int> stack_;
  int32_t stamp_ = 0;
};

// Every state met, packed, with the way it was best reached. States of the
// same core are chained, so that a state can be compared with those that
// differ from it only in the jumps held and the spare stones left.
class StateStore {
 public:
  explicit StateStore(const Rules& r) : rules_(r), words_(r.words) { table_.assign(1 << 10, -1); }

  int64_t Size() const { return static_cast<int64_t>(parent_.size()); }
  const uint64_t* Packed(int32_t node) const { return &arena_[static_cast<size_t>(node) * static_cast<size_t>(words_)]; }

  // The last node stored with the core of `packed` (-1: none); `next_`
  // leads to the others.
  int32_t First(const uint64_t* packed) const {
    const size_t mask = table_.size() - 1;
    for (size_t at = rules_.CoreHash(packed) & mask;; at = (at + 1) & mask) {
      const int32_t node = table_[at];
      if (node < 0 || rules_.SameCore(packed, Packed(node))) return node;
    }
  }

  // A new node for `packed`.
  int32_t Add(const uint64_t* packed) {
    if (2 * (cores_ + 1) > static_cast<int64_t>(table_.size())) Grow();
    const size_t mask = table_.size() - 1;
    size_t at = rules_.CoreHash(packed) & mask;
    while (table_[at] >= 0 && !rules_.SameCore(packed, Packed(table_[at]))) at = (at + 1) & mask;
    const auto id = static_cast<int32_t>(parent_.size());
    if (table_[at] < 0) ++cores_;
    next_.push_back(table_[at]);
    table_[at] = id;
    arena_.insert(arena_.end(), packed, packed + words_);
    parent_.push_back(-1);
    move_.push_back(0);
    cost_.push_back(INT32_MAX);
    return id;
  }

  bool Same(const uint64_t* packed, int32_t node) const {
    const uint64_t* held = Packed(node);
    for (int w = 0; w < words_; ++w)
      if (packed[w] != held[w]) return false;
    return true;
  }

  // The node holding `packed`, adding it when new (`added` says which).
  int32_t Find(const uint64_t* packed, bool& added) {
    for (int32_t node = First(packed); node >= 0; node = next_[static_cast<size_t>(node)]) {
      if (Same(packed, node)) {
        added = false;
        return node;
      }
    }
    added = true;
    return Add(packed);
  }

  std::vector<int32_t> parent_;
  std::vector<uint8_t> move_;  // direction, plus 4 for a jump
  std::vector<int32_t> cost_;  // keys from the start
  std::vector<int32_t> next_;  // the node stored before it with the same core

 private:
  void Grow() {
    std::vector<int32_t> bigger(table_.size() * 2, -1);
    const size_t mask = bigger.size() - 1;
    // The newest node of each core heads its chain.
    for (int32_t node = static_cast<int32_t>(parent_.size()) - 1; node >= 0; --node) {
      size_t at = rules_.CoreHash(Packed(node)) & mask;
      bool known = false;
      while (bigger[at] >= 0) {
        if (rules_.SameCore(Packed(node), Packed(bigger[at]))) {
          known = true;
          break;
        }
        at = (at + 1) & mask;
      }
      if (!known) bigger[at] = node;
    }
    table_.swap(bigger);
  }

  const Rules& rules_;
  int words_;
  int64_t cores_ = 0;
  std::vector<uint64_t> arena_;
  std::vector<int32_t> table_;
};

struct OpenEntry {
  int64_t priority;
  int32_t cost;
  int32_t node;
  int32_t onward;  // ways on from the cell reached
  bool operator<(const OpenEntry& o) const {
    if (priority != o.priority) return priority > o.priority;
    if (cost != o.cost) return cost < o.cost;  // deeper first among equals
    return onward > o.onward;  // then the tightest spot first, so no corner is left behind
  }
};

// The keys of a move from a facing: a turn first when it differs.
void AppendKeys(std::vector<Key>& keys, int fromDirection, int move) {
  const int d = move & 3;
  if (d != fromDirection) keys.push_back(static_cast<Key>(d));
  keys.push_back((move & 4) ? Key::Space : static_cast<Key>(d));
}

}  // namespace

const char* KeyName(Key key) {
  switch (key) {
    case Key::Up:
      return "Up";
    case Key::Down:
      return "Down";
    case Key::Right:
      return "Right";
    case Key::Left:
      return "Left";
    case Key::Space:
      break;
  }
  return "Space";
}

bool PuzzleFromBoard(const std::array<int16_t, 705>& board, Puzzle& puzzle) {
  puzzle.cells = board;
  bool found = false;
  for (int i = 1; i <= kCells; ++i) {
    const int16_t code = board[static_cast<size_t>(i)];
    if (code >= PlayerUp && code <= PlayerLeft) {
      found = true;
      puzzle.column = ColumnOf(i);
      puzzle.row = RowOf(i);
      puzzle.facing = code;
      puzzle.cells[static_cast<size_t>(i)] = Empty;
    }
  }
  return found;
}

bool PuzzleFromGame(const Game& game, Puzzle& puzzle) {
  const GameState& s = game.state;
  if (s.playerColumn < 0 || s.playerColumn >= kColumns || s.playerRow < 0 || s.playerRow >= kRows) return false;
  if (!IsStartCode(s.facing)) return false;
  std::copy(game.map.begin(), game.map.begin() + kCells + 1, puzzle.cells.begin());
  puzzle.cells[0] = 0;
  puzzle.column = s.playerColumn;
  puzzle.row = s.playerRow;
  puzzle.facing = s.facing;
  puzzle.jumps = std::max<int>(0, s.jumps);
  return true;
}

int CountStones(const Puzzle& puzzle) {
  int stones = 0;
  for (int i = 1; i <= kCells; ++i) {
    const int16_t code = puzzle.cells[static_cast<size_t>(i)];
    stones += StoneWeight(code);
  }
  return stones;
}

int64_t StatesWithin(const Puzzle& puzzle, int64_t bytes) {
  // Per state: the packed words and the node's fields, the open list's
  // entries and the hash table, with room for the vectors' doubling.
  const Rules rules(puzzle);
  return bytes / (96 + 16 * static_cast<int64_t>(rules.words));
}

namespace {

// The best-first search. With `limits.shortest`, `strong` chooses the full
// bound and drops beaten states; otherwise the light bound, all states kept.
Result Search(const Puzzle& puzzle, const Limits& limits, bool strong,
              std::chrono::steady_clock::time_point started) {
  Result result;
  const Rules rules(puzzle);
  Pruner pruner(rules);
  StateStore store(rules);
  const State start = StartState(puzzle, rules);
  const auto finish = [&](Outcome outcome) {
    result.outcome = outcome;
    result.states = store.Size();
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
  };
  if (start.stones == 0) return finish(Outcome::Solved);

  // Best first by keys so far plus the stones left (each key wears at most
  // one stone, so that is a lower bound). Without --shortest the stones
  // weigh more, which heads for progress at the price of a longer solution.
  const int64_t weight = limits.shortest ? 1 : 3;
  std::vector<uint64_t> packed(static_cast<size_t>(rules.words));
  std::priority_queue<OpenEntry> open;
  std::vector<uint8_t> expanded;  // per node: kExpanded, kBeaten
  constexpr uint8_t kExpanded = 1, kBeaten = 2;
  // States of one core seen for dominance, newest first: enough to catch
  // most, few enough that a long chain costs little.
  constexpr int kScan = 16;
  std::vector<int16_t> stonesOf;
  bool added = false;
  start.Pack(rules, packed.data());
  const int32_t root = store.Find(packed.data(), added);
  store.cost_[static_cast<size_t>(root)] = 0;
  expanded.push_back(0);
  stonesOf.push_back(static_cast<int16_t>(start.stones));
  if (!pruner.Alive(start)) return finish(Outcome::NoSolution);
  const bool dominance = limits.shortest && strong;  // drop beaten states
  std::array<int32_t, kScan> beats{};  // the states a new one beats
  int beatenByChild = 0;
  open.push({weight * (limits.shortest ? Bound(rules, start, !strong) : start.stones), 0, root, 0});

  int32_t goal = -1;
  State base, s;
  while (!open.empty()) {
    const OpenEntry top = open.top();
    open.pop();
    const auto node = static_cast<size_t>(top.node);
    if (top.cost != store.cost_[node]) continue;  // reached more cheaply since
    if (limits.shortest && stonesOf[node] == 0) {
      goal = top.node;
      break;
    }
    if (expanded[node] && !limits.shortest) continue;
    if (expanded[node] & kBeaten) continue;
    expanded[node] |= kExpanded;
    ++result.expanded;
    if ((result.expanded & 1023) == 0) {
      if (limits.between && !limits.between(store.Size())) {
        result.stopped = true;
        return finish(Outcome::GaveUp);
      }
      const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      if (spent > limits.maxSeconds) return finish(Outcome::GaveUp);
    }
    base.Unpack(rules, store.Packed(top.node));
    base.stones = stonesOf[node];
    for (int move = 0; move < 8; ++move) {
      s = base;
      const int from = s.direction;
      if (!s.Go(rules, move & 3, (move & 4) ? 2 : 1)) continue;
      if (s.stones == 0 && std::find(limits.notLast.begin(), limits.notLast.end(), s.cell) != limits.notLast.end()) continue;
      const int32_t cost = top.cost + ((move & 3) == from ? 1 : 2);
      s.Pack(rules, packed.data());
      int32_t child = -1;
      if (dominance) {
        // A state no better than one reached at no higher cost is dropped:
        // whatever it could still do, the other can do as well.
        bool beaten = false;
        int scan = 0;
        beatenByChild = 0;
        for (int32_t n = store.First(packed.data()); n >= 0 && !beaten && scan < kScan; n = store.next_[static_cast<size_t>(n)], ++scan) {
          if (store.Same(packed.data(), n)) {
            child = n;
            continue;
          }
          const int32_t known = store.cost_[static_cast<size_t>(n)];
          if (known < 0) continue;
          beaten = known <= cost && rules.Covers(store.Packed(n), packed.data());
          if (!beaten && known >= cost && rules.Covers(packed.data(), store.Packed(n))) beats[beatenByChild++] = n;
        }
        if (beaten) continue;
        added = child < 0;
        if (added) child = store.Add(packed.data());
      } else {
        child = store.Find(packed.data(), added);
      }
      const auto c = static_cast<size_t>(child);
      if (added) {
        expanded.push_back(0);
        stonesOf.push_back(static_cast<int16_t>(s.stones));
        if (!pruner.Alive(s) && s.stones > 0) {
          store.cost_[c] = -1;  // dead: never opened
          continue;
        }
      } else if (store.cost_[c] < 0 || store.cost_[c] <= cost) {
        continue;
      }
      store.cost_[c] = cost;
      store.parent_[c] = top.node;
      store.move_[c] = static_cast<uint8_t>(move);
      if (dominance) {
        // And the states it beats need not be searched on.
        expanded[c] &= ~kBeaten;
        for (int k = 0; k < beatenByChild; ++k) expanded[static_cast<size_t>(beats[k])] |= kBeaten;
      }
      if (s.stones == 0 && !limits.shortest) {
        goal = child;
        break;
      }
      open.push({cost + weight * (limits.shortest ? Bound(rules, s, !strong) : s.stones), cost, child, pruner.Onward(s)});
    }
    if (goal >= 0) break;
    if (store.Size() >= limits.maxStates) return finish(Outcome::GaveUp);
  }
  if (goal < 0) return finish(Outcome::NoSolution);

  std::vector<int32_t> path;
  for (int32_t n = goal; n != root; n = store.parent_[static_cast<size_t>(n)]) path.push_back(n);
  std::reverse(path.begin(), path.end());
  int direction = start.direction;
  for (int32_t n : path) {
    const int move = store.move_[static_cast<size_t>(n)];
    AppendKeys(result.keys, direction, move);
    direction = move & 3;
  }
  Replay(puzzle, result.keys, &result.lifeStones, &result.bonusStones);
  return finish(Outcome::Solved);
}

}  // namespace

Result Solve(const Puzzle& puzzle, const Limits& limits) {
  const auto started = std::chrono::steady_clock::now();
  if (!limits.shortest) return Search(puzzle, limits, false, started);
  // Of several shortest solutions, the one the light search meets first is
  // taken, so that a level keeps its solution, and the grade that follows
  // it, however the full bound may improve. The light search is cheap where
  // the level is; beyond its states the full search proves the minimum.
  if (limits.lightStates <= 0) return Search(puzzle, limits, true, started);
  Limits light = limits;
  light.maxStates = std::min(limits.maxStates, limits.lightStates);
  const Result first = Search(puzzle, light, false, started);
  if (first.outcome != Outcome::GaveUp || first.stopped || light.maxStates == limits.maxStates) return first;
  Limits full = limits;
  full.maxStates = limits.maxStates - first.states;
  Result result = Search(puzzle, full, true, started);
  result.states += first.states;
  result.expanded += first.expanded;
  return result;
}

bool ApplyMove(Puzzle& p, int direction, bool jump, std::vector<Key>* keys) {
  if (direction < 0 || direction > 3) return false;
  const int cell = CellAt(p.column, p.row);
  if (p.column < 0 || p.column >= kColumns || p.row < 0 || p.row >= kRows) return false;
  if (jump && p.jumps <= 0) return false;
  if (keys) {
    if (direction != p.facing - PlayerUp) keys->push_back(static_cast<Key>(direction));
    keys->push_back(jump ? Key::Space : static_cast<Key>(direction));
  }
  p.facing = PlayerUp + direction;
  if (jump) --p.jumps;
  if (Blocks(p.cells[static_cast<size_t>(cell)], direction)) return false;
  const int target = Target(cell, direction, jump ? 2 : 1);
  if (target == 0) return false;
  p.column = ColumnOf(target);
  p.row = RowOf(target);
  int16_t& code = p.cells[static_cast<size_t>(target)];
  switch (LandingOn(code)) {
    case Landing::Fall:
      return false;
    case Landing::Wear:
      code = WornCode(code);
      return true;
    case Landing::Jump:
      code = Empty;
      ++p.jumps;
      return true;
    case Landing::Reverse:
      code = Empty;
      for (int i = 1; i <= kCells; ++i)
        if (p.cells[static_cast<size_t>(i)] == NotMoveable) p.cells[static_cast<size_t>(i)] = Moveable1x;
      return true;
    case Landing::Life:
    case Landing::Bonus:
      code = Empty;
      return true;
    case Landing::Stand:
      return true;
  }
  return true;
}

int64_t CountSolutions(const Puzzle& puzzle, int maxKeys, int64_t cap, int64_t maxNodes, bool& complete) {
  const Rules rules(puzzle);
  Pruner pruner(rules);
  const State start = StartState(puzzle, rules);
  complete = true;
  if (start.stones == 0) return 1;
  // Positions are remembered with the keys left, so a position met again on
  // another way is counted once and for all.
  std::unordered_map<std::string, int64_t> memo;
  int64_t nodes = 0;
  std::vector<uint64_t> packed(static_cast<size_t>(rules.words));
  std::function<int64_t(const State&, int)> count = [&](const State& s, int budget) -> int64_t {
    if (s.stones == 0) return 1;
    if (Bound(rules, s) > budget) return 0;
    s.Pack(rules, packed.data());
    std::string key(reinterpret_cast<const char*>(packed.data()), packed.size() * sizeof(uint64_t));
    key.append(reinterpret_cast<const char*>(&budget), sizeof budget);
    if (const auto found = memo.find(key); found != memo.end()) return found->second;
    if (++nodes > maxNodes) {
      complete = false;
      return 0;
    }
    int64_t total = 0;
    for (int move = 0; move < 8 && total < cap; ++move) {
      State next = s;
      if (!next.Go(rules, move & 3, (move & 4) ? 2 : 1)) continue;
      const int cost = (move & 3) == s.direction ? 1 : 2;
      if (cost > budget || (next.stones > 0 && !pruner.Alive(next))) continue;
      total += count(next, budget - cost);
    }
    if (total >= cap) {
      total = cap;
      complete = false;
    }
    memo.emplace(std::move(key), total);
    return total;
  };
  return count(start, maxKeys);
}

bool Replay(const Puzzle& puzzle, const std::vector<Key>& keys, int* lifeStones, int* bonusStones) {
  const Rules rules(puzzle);
  State s = StartState(puzzle, rules);
  bool cleared = s.stones == 0;
  for (Key key : keys) {
    if (cleared) return false;  // keys after the level is over
    if (key == Key::Space) {
      // The jump is spent first; a one-way stone may then hold the figure.
      if (s.jumps > 0) {
        --s.jumps;
        if (!Blocks(s.Code(rules, s.cell), s.direction) && !s.Arrive(rules, Target(s.cell, s.direction, 2)))
          return false;
      }
    } else {
      const int d = static_cast<int>(key);
      if (s.direction != d) {
        s.direction = d;
      } else if (!Blocks(s.Code(rules, s.cell), d)) {
        if (!s.Arrive(rules, Target(s.cell, d, 1))) return false;
      }
    }
    cleared = s.stones == 0;
  }
  if (lifeStones) *lifeStones = s.lifeStones;
  if (bonusStones) *bonusStones = s.bonusStones;
  return cleared;
}

double PaceFor(size_t keyCount) {
  // The level needs a moment to come up, the clock may tick over just after
  // it has, and the game's own clock readings while it waits add a little
  // time of their own in the headless program: keep thirty seconds in hand.
  for (double pace : {1.0, 0.5, 0.25}) {
    if (static_cast<double>(keyCount) * pace <= 150.0) return pace;
  }
  return 0.125;
}

std::string KeyScript(const Result& result, double pace, const std::string& title) {
  std::string out;
  char line[200];
  if (!title.empty()) out += "# " + title + "\n";
  const double n = static_cast<double>(result.keys.size());
  std::snprintf(line, sizeof line,
                "# A solution by quarlen-solve: %zu keys after Enter, %g s at one key a second, %g s at two\n"
                "# (played here at %g s a key); %lld states searched.\n",
                result.keys.size(), n, n / 2, pace, static_cast<long long>(result.states));
  out += line;
  out += "# Played from the menu in a fresh game (3 lives, no jumps), it clears the\n"
         "# level without losing a life.\n";
  std::snprintf(line, sizeof line, "# lives left: %d\n", 3 + result.lifeStones);
  out += line;
  if (result.bonusStones > 0) {
    std::snprintf(line, sizeof line, "# bonus stones taken: %d\n", result.bonusStones);
    out += line;
  }
  out += "key Enter\nwait 1\n";
  std::snprintf(line, sizeof line, "wait %g\n", pace);
  for (Key k : result.keys) {
    out += "key ";
    out += KeyName(k);
    out += "\n";
    out += line;
  }
  return out;
}

}  // namespace solver
