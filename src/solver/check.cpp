/*
 * Judges a puzzle and its text by playing the level out. CheckLevel floods the board for stones
 * the figure cannot come near, solves for a key count to hold against the budget, has NeedProof
 * test the kinds the text names, then matches the hint's words with the board. The solve comes
 * before the proofs because some of them compare against its key count. NeedProof solves altered
 * copies in which one kind is swapped for another stone, so the caller's puzzle stays as it was. A
 * broken rule does not stop the later ones, and a proof whose solve gives up counts as a failure.
 */
#include "solver/check.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <deque>
#include <unordered_set>
#include <utility>

#include "rules/board.h"

namespace solver {
namespace {

// The board's geometry is the rules' (rules/board.h).
constexpr int kColumns = kBoardColumns;
constexpr int kCells = kBoardCells;

// A space and 'A' both give 0, the code of an empty cell; 'G' gives 71 - 65 = 6.
int16_t CodeOfLetter(char letter) { return static_cast<int16_t>(letter == ' ' ? 0 : letter - 65); }

// Cells are numbered from 1, so the scan leaves out index 0 and includes kCells.
bool Has(const Puzzle& p, char letter) {
  const int16_t code = CodeOfLetter(letter);
  for (int i = 1; i <= kCells; ++i)
    if (p.cells[static_cast<size_t>(i)] == code) return true;
  return false;
}

// Turns the 1-based cell number into a column and row counted from 0: cell 1 is column 0, row 0.
std::string Where(int cell) {
  char text[48];
  std::snprintf(text, sizeof text, "column %d, row %d", (cell - 1) % kColumns, (cell - 1) / kColumns);
  return text;
}

// Cells in `notLast` may not be where the solution ends; the default puts no such condition on it.
Result Shortest(const Puzzle& p, const CheckLimits& limits, std::vector<int> notLast = {}) {
  Limits l;
  l.shortest = true;
  l.notLast = std::move(notLast);
  l.maxStates = limits.maxStates;
  l.maxSeconds = limits.maxSeconds;
  return Solve(p, l);
}

// Leaves `shortest` unset, as the callers need to know whether a solution exists and not how long
// it is.
Outcome AnySolution(const Puzzle& p, const CheckLimits& limits) {
  Limits l;
  l.maxStates = limits.maxStates;
  l.maxSeconds = limits.maxSeconds;
  return Solve(p, l).outcome;
}

// Whether some play steps on a stone of `code` while the level still runs
// (at least one stone to wear is left), searched breadth first over at most
// `maxStates` positions; `gaveUp` tells when that was not enough to know.
bool TakenWhileRunning(const Puzzle& start, int16_t code, int64_t maxStates, bool& gaveUp) {
  gaveUp = false;
  // Covers the cells, the figure's place, its facing and the jumps held, so that two positions
  // with the same board but a different number of jumps are both searched. The cast to uint16_t
  // keeps a negative code from filling the upper bits.
  const auto hash = [](const Puzzle& p) {
    uint64_t h = 0xcbf29ce484222325ull;
    const auto mix = [&](uint64_t v) { h = (h ^ v) * 0x100000001b3ull; };
    for (int16_t c : p.cells) mix(static_cast<uint16_t>(c));
    mix(static_cast<uint64_t>(p.column));
    mix(static_cast<uint64_t>(p.row));
    mix(static_cast<uint64_t>(p.facing));
    mix(static_cast<uint64_t>(p.jumps));
    return h;
  };
  std::unordered_set<uint64_t> seen{hash(start)};
  std::deque<Puzzle> queue{start};
  while (!queue.empty()) {
    const Puzzle here = queue.front();
    queue.pop_front();
    for (int move = 0; move < 8; ++move) {
      Puzzle next = here;
      // The low two bits are the direction and moves from 4 up are jumps: move 6 is a jump in
      // direction 2. A move that falls is dropped.
      if (!ApplyMove(next, move & 3, move >= 4)) continue;
      // Reads the board before the move, since landing may change the cell. The test stands before
      // the one for an ended level, so a stone also counts when the step onto it is the last.
      if (here.cells[static_cast<size_t>(kColumns * next.row + next.column + 1)] == code) return true;
      if (CountStones(next) == 0) continue;  // the level has ended
      // Marked as seen when queued, not when taken out, so a position reached by two ways is
      // queued once.
      if (!seen.insert(hash(next)).second) continue;
      if (static_cast<int64_t>(seen.size()) > maxStates) {
        gaveUp = true;
        return false;
      }
      queue.push_back(std::move(next));
    }
  }
  // The queue ran dry within the bound: with `gaveUp` still false, this means that no play takes
  // such a stone.
  return false;
}

// The cast to unsigned char is needed because tolower is undefined for negative char values.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// The flood is generous: it ignores wear, the order of moves and the blocked side of one-way
// stones. A stone it reports is therefore really out of reach, while one it does not report may
// still be impossible to take.
std::vector<int> OutOfReach(const Puzzle& puzzle) {
  const bool reverse = Has(puzzle, 'C');
  const bool jumps = Has(puzzle, 'M') || puzzle.jumps > 0;
  // One reverse stone anywhere makes all red stones count as ground, whether or not it can be
  // reached first.
  const auto standable = [&](int16_t code) { return code != Empty && (code != NotMoveable || reverse); };
  std::vector<char> reached(kCells + 1, 0);
  std::vector<int> stack;
  const int start = CellIndex(puzzle.column, puzzle.row);
  reached[static_cast<size_t>(start)] = 1;
  stack.push_back(start);
  // Visits the cells one and two away in the four directions; BoardCellAfter gives 0 for a cell
  // off the board.
  const auto near = [&](int cell, auto&& visit) {
    for (int d = 0; d < 4; ++d) {
      for (int distance = 1; distance <= 2; ++distance) {
        const int next = BoardCellAfter(cell, static_cast<Direction>(d), distance);
        if (next != 0) visit(next, distance);
      }
    }
  };
  while (!stack.empty()) {
    const int at = stack.back();
    stack.pop_back();
    near(at, [&](int next, int distance) {
      if (distance == 2 && !jumps) return;
      if (reached[static_cast<size_t>(next)] || !standable(puzzle.cells[static_cast<size_t>(next)])) return;
      reached[static_cast<size_t>(next)] = 1;
      stack.push_back(next);
    });
  }
  std::vector<char> close(kCells + 1, 0);
  for (int i = 1; i <= kCells; ++i) {
    if (!reached[static_cast<size_t>(i)]) continue;
    close[static_cast<size_t>(i)] = 1;
    // The distance is ignored here, so a stone two cells from the reached ones counts as close
    // even on a board without jumps. A red stone that cannot be stood on is also accepted when it
    // lies this near.
    near(i, [&](int next, int) { close[static_cast<size_t>(next)] = 1; });
  }
  std::vector<int> far;
  for (int i = 1; i <= kCells; ++i)
    if (puzzle.cells[static_cast<size_t>(i)] != 0 && !close[static_cast<size_t>(i)]) far.push_back(i);
  return far;
}

Puzzle Replaced(const Puzzle& puzzle, char letter, char by) {
  Puzzle p = puzzle;
  const int16_t from = CodeOfLetter(letter), to = CodeOfLetter(by);
  for (int i = 1; i <= kCells; ++i)
    if (p.cells[static_cast<size_t>(i)] == from) p.cells[static_cast<size_t>(i)] = to;
  return p;
}

std::string NeedProof(const Puzzle& puzzle, const std::string& kind, int shortestKeys, const CheckLimits& limits) {
  const char letter = KindLetter(kind);
  if (!letter) return "no such kind";
  if (!Has(puzzle, letter)) return "the board has no " + kind + " stone";
  if (kind != "life" && kind != "bonus" && kind != "red") {
    // Literally needed: with those stones made single stones, no play
    // clears the level.
    const Outcome o = AnySolution(Replaced(puzzle, letter, 'G'), limits);
    // Only a finished search without a solution is proof; giving up proves nothing and is reported
    // as a failure below.
    if (o == Outcome::NoSolution) return "";
    if (o == Outcome::Solved) return "the level can be cleared with its " + kind + " stones made single stones";
    return "the solver gave up on the level with its " + kind + " stones made single stones";
  }
  if (shortestKeys < 0) return "the level's shortest solution is not known";
  if (kind == "life" || kind == "bonus") {
    // Made single stones, they must all be taken; none of them may be the
    // last stone, as the level ends on its last stone and a heart or a
    // question mark beyond it is never reached.
    std::vector<int> cells;
    const int16_t code = CodeOfLetter(letter);
    for (int i = 1; i <= kCells; ++i)
      if (puzzle.cells[static_cast<size_t>(i)] == code) cells.push_back(i);
    // Single stones must be worn to clear the level, so any solution of this copy visits all the
    // swapped cells.
    const Result r = Shortest(Replaced(puzzle, letter, 'G'), limits, cells);
    if (r.outcome == Outcome::NoSolution) {
      // Bait: some play takes it, but no play that takes it clears the
      // level. A heart or question mark named in needs must be a detour
      // that a clearing play can make.
      bool gaveUp = false;
      if (TakenWhileRunning(puzzle, code, std::min<int64_t>(limits.maxStates, 200'000), gaveUp))
        return "no play that clears the level takes the " + kind + " stones";
      if (gaveUp) return "the solver gave up looking for a play that takes the " + kind + " stones";
      return "no play takes the " + kind + " stones before the level ends";
    }
    if (r.outcome == Outcome::GaveUp) return "the solver gave up on the level with its " + kind + " stones made single stones";
    // With a shortest solution of 40 keys, a detour of 40 fails here and one of 41 goes on to the
    // replay.
    if (static_cast<int>(r.keys.size()) <= shortestKeys)
      return "taking the " + kind + " stones costs no key: they lie on the shortest way";
    // The same keys on the real board clear it and take every one of them.
    int life = 0, bonus = 0;
    if (!Replay(puzzle, r.keys, &life, &bonus) || (kind == "life" ? life : bonus) < static_cast<int>(cells.size()))
      return "the solution that takes the " + kind + " stones does not clear the level as it stands";
    return "";
  }
  const Puzzle relaxed = Replaced(puzzle, letter, 'H');
  const Result r = Shortest(relaxed, limits);
  if (r.outcome == Outcome::GaveUp) return "the solver gave up on the level without its " + kind + " stones";
  // Fewer keys without the red stones already proves that they lengthen the way, so the costlier
  // counts are skipped.
  if (r.outcome == Outcome::Solved && static_cast<int>(r.keys.size()) < shortestKeys) return "";
  // Rounded down: 45 keys give 49.5, so solutions of up to 49 keys are counted.
  const int within = static_cast<int>(std::floor(shortestKeys * 1.1));
  bool completeWith = true, completeWithout = true;
  const int64_t with = CountSolutions(puzzle, within, 1'000'000, limits.maxStates, completeWith);
  const int64_t without = r.outcome == Outcome::Solved ? CountSolutions(relaxed, within, 1'000'000, limits.maxStates, completeWithout) : 0;
  // The count with red stones must be complete, as one cut short could look smaller than it is.
  // The other count need not be, and is 0 when the relaxed level has no solution.
  if (completeWith && without > with) return "";
  return "without its " + kind + " stones the level is no shorter and has no more solutions";
}

std::vector<std::string> KindsNamedIn(const std::string& hint) {
  const std::string h = Lower(hint);
  struct Word {
    const char* word;
    const char* kind;
  };
  // Several words may lead to one kind, and the kinds come out in this table's order, not the
  // hint's.
  static const Word words[] = {
      {"jump", "jump"},         {"leap", "jump"},        {"reverse", "reverse"}, {"heart", "life"},
      {"life stone", "life"},   {"question mark", "bonus"}, {"bonus", "bonus"}, {"double", "double"},
      {"magenta", "double"},    {"triple", "triple"},    {"grey", "grey"},       {"red", "red"},
      {"one-way", "one-way"},   {"triangle", "one-way"},
  };
  std::vector<std::string> kinds;
  for (const Word& w : words) {
    // Whole words only ("bored" is not red), and plurals ("jumps").
    bool found = false;
    const size_t length = std::string(w.word).size();
    // Goes on past a match inside a longer word: in "bored red" the match at 2 follows a letter
    // and fails, the one at 6 is accepted.
    for (size_t at = h.find(w.word); at != std::string::npos && !found; at = h.find(w.word, at + 1)) {
      const size_t after = at + length;
      const bool before = at == 0 || !std::isalpha(static_cast<unsigned char>(h[at - 1]));
      const bool end = after >= h.size() || !std::isalpha(static_cast<unsigned char>(h[after])) ||
                       (h[after] == 's' && (after + 1 >= h.size() || !std::isalpha(static_cast<unsigned char>(h[after + 1]))));
      found = before && end;
    }
    if (!found) continue;
    if (std::find(kinds.begin(), kinds.end(), w.kind) == kinds.end()) kinds.push_back(w.kind);
  }
  return kinds;
}

// The word "race" alone is not enough: it needs "a" before it or a colon after it, in upper or
// lower case.
bool IsRace(const std::string& hint) {
  const std::string h = Lower(hint);
  return h.find("a race") != std::string::npos || h.find("race:") != std::string::npos;
}

CheckReport CheckLevel(const Puzzle& puzzle, const LevelText& text, const CheckLimits& limits) {
  CheckReport report;
  // No decoration.
  const std::vector<int> far = OutOfReach(puzzle);
  if (far.empty()) {
    report.passed.push_back("every stone is within a step or a jump of where the figure can stand");
  } else {
    // Names at most four places: with six stones out of reach the text lists four and ends in
    // "...", while the number given is still six.
    std::string where;
    for (size_t i = 0; i < far.size() && i < 4; ++i) where += (i ? "; " : "") + Where(far[i]);
    if (far.size() > 4) where += "; ...";
    report.failures.push_back("decoration: " + std::to_string(far.size()) + " stones out of reach (" + where + ")");
  }

  // The clock.
  const Result shortest = Shortest(puzzle, limits);
  const int budget = IsRace(text.hint) ? kRaceKeyBudget : kKeyBudget;
  if (shortest.outcome == Outcome::Solved) {
    report.shortestKeys = static_cast<int>(shortest.keys.size());
    report.proven = true;
  } else if (shortest.outcome == Outcome::GaveUp) {
    // The shortest search ran out, so any solution is sought under fresh limits. Its length is an
    // upper bound on the shortest, and `proven` stays false.
    Limits l;
    l.maxStates = limits.maxStates;
    l.maxSeconds = limits.maxSeconds;
    const Result any = Solve(puzzle, l);
    if (any.outcome == Outcome::Solved) report.shortestKeys = static_cast<int>(any.keys.size());
  }
  if (shortest.outcome == Outcome::NoSolution) {
    report.failures.push_back("solution: the level cannot be cleared");
  } else if (report.shortestKeys < 0) {
    report.failures.push_back("solution: the solver found none within its limits");
  } else if (report.shortestKeys > budget) {
    report.failures.push_back("budget: the " + std::string(report.proven ? "shortest" : "best found") +
                              " solution needs " + std::to_string(report.shortestKeys) + " keys, more than " +
                              std::to_string(budget));
  } else {
    // An unproven count may pass too: if the best found takes 118 keys, the shortest takes no
    // more.
    report.passed.push_back("budget: " + std::to_string(report.shortestKeys) + " keys" +
                            (report.proven ? "" : " (not proven shortest)") + ", at most " + std::to_string(budget));
  }

  // The idea is needed.
  for (const std::string& kind : text.needs) {
    // An unproven length is passed as -1, because life, bonus and red compare against the true
    // shortest and would prove nothing with a longer one. The other kinds do not use it.
    const std::string why = NeedProof(puzzle, kind, report.proven ? report.shortestKeys : -1, limits);
    if (why.empty()) report.passed.push_back("needs " + kind + ": proven");
    else report.failures.push_back("needs " + kind + ": " + why);
  }

  // Red stones matter only where a reverse stone turns them: without one
  // they act as gaps, which only a level that teaches them may show.
  if (Has(puzzle, 'E') && !Has(puzzle, 'C') &&
      std::find(text.needs.begin(), text.needs.end(), "red") == text.needs.end())
    report.failures.push_back("red: without a reverse stone the red stones act as gaps");

  // The hint speaks of what is there.
  for (const std::string& kind : KindsNamedIn(text.hint)) {
    // One-way stones come under two letters, and either one bears the hint out.
    const bool there = kind == "one-way" ? Has(puzzle, 'O') || Has(puzzle, 'P') : Has(puzzle, KindLetter(kind));
    if (!there) report.failures.push_back("hint: speaks of " + kind + " stones, the board has none");
  }
  return report;
}

}  // namespace solver
