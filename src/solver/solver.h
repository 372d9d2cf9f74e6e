// The level solver: finds a key sequence that clears a level from a fresh
// game without losing a life, proves that none exists, or gives up at a
// limit. It knows the landing rules of the game, holds no program-wide data
// and draws nothing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rules/game.h"
#include "rules/step.h"

namespace solver {

// A level as the game meets it at the start of a pass: cells 1 ... 704 of
// the board (index 0 unused, the TileCode values of game/level.h) with every
// start cell already a gap, and the figure's start.
struct Puzzle {
  std::array<int16_t, 705> cells{};
  int column = 0;
  int row = 0;
  int facing = 0;  // 8 up, 9 down, 10 right, 11 left
  int jumps = 0;   // jumps held: 0 at the start of a pass
};

// Turns the 704 cells of a level file into a puzzle the way the game does:
// the figure starts on the last start cell in index order, facing as its
// letter says, and every start cell becomes a gap. False when the board
// has no start cell.
bool PuzzleFromBoard(const std::array<int16_t, 705>& board, Puzzle& puzzle);

// A running game's position as a puzzle: its board as it stands (worn and
// taken stones as they are), the figure's cell and facing and the jumps
// held. False when the figure is not on the board (after a fall).
bool PuzzleFromGame(const Game& game, Puzzle& puzzle);

// The keys of play, as the rules take them.
using Key = PlayKey;
const char* KeyName(Key key);

struct Limits {
  int64_t maxStates = 2'000'000;  // states stored before giving up
  double maxSeconds = 20.0;       // search time before giving up
  // Proves the fewest key presses (A* with a lower bound, dropping states
  // that another reached at no higher cost beats); slower, for small levels.
  // Otherwise the search leans towards progress and takes the first
  // solution it meets.
  bool shortest = false;
  // With `shortest`: the states a light search (a bound of the stones and
  // lines left, every state kept) may store first. Its pick among equally
  // short solutions is kept, so a level keeps its solution as the full
  // search improves; 0 goes straight to the full search.
  int64_t lightStates = 100'000;
  // Cells the last stone of a solution may not lie on: a heart or a question
  // mark made an ordinary stone, to find the solutions that take it while
  // the level still runs (the level ends on its last stone, before any step
  // beyond it).
  std::vector<int> notLast;
  // Called between slices of the search (every 1024 states whose moves were
  // tried, so the same search is sliced alike on every machine) with the
  // states stored so far; false stops it (Result::stopped). A front end
  // draws and takes its events there, so that a long search never holds it.
  std::function<bool(int64_t states)> between;
};

// How many states of the puzzle's search fit in `bytes` of memory (a
// count that depends on the board alone, the same on every machine).
int64_t StatesWithin(const Puzzle& puzzle, int64_t bytes);

// The memory the proof of the fewest keys may fill when no limit is given.
constexpr int64_t kShortestBytes = int64_t{1} << 30;

enum class Outcome { Solved, NoSolution, GaveUp };

struct Result {
  Outcome outcome = Outcome::GaveUp;
  std::vector<Key> keys;  // the presses after the level has started
  int64_t states = 0;     // states stored (the search's effort)
  int64_t expanded = 0;   // states whose moves were tried
  double seconds = 0.0;
  int lifeStones = 0;   // life stones the solution walks over
  int bonusStones = 0;  // bonus stones the solution walks over
  bool stopped = false;  // Limits::between stopped the search (it gave up)
};

Result Solve(const Puzzle& puzzle, const Limits& limits);

// Plays keys by the rules from the puzzle's start. True when the level is
// cleared by the last key and never before, without any fall; random bonus
// rewards are not counted on. Counts the life and bonus stones taken.
bool Replay(const Puzzle& puzzle, const std::vector<Key>& keys, int* lifeStones = nullptr,
            int* bonusStones = nullptr);

// One move as the solver counts them: a step (or, with `jump`, a jump) in
// `direction` (0 up, 1 down, 2 right, 3 left), turning first when the figure
// faces elsewhere. Applies the landing rules to the puzzle, which then
// describes the position reached, and appends the keys pressed. False when
// the move is a fall or cannot be made (no jump held, a one-way stone); the
// puzzle is then unspecified.
bool ApplyMove(Puzzle& puzzle, int direction, bool jump, std::vector<Key>* keys = nullptr);

// The number of different key sequences of at most `maxKeys` presses that
// clear the level without a fall, counted up to `cap`. `complete` is false
// when the count stopped at `cap` or at `maxNodes` positions looked at.
int64_t CountSolutions(const Puzzle& puzzle, int maxKeys, int64_t cap, int64_t maxNodes, bool& complete);

// The stones the level asks to be walked off at the start (1x, 2x and 3x
// weights), as the game counts them.
int CountStones(const Puzzle& puzzle);

// The solution as a key script that starts a fresh game from the main menu,
// one key a line, each followed by a wait of `pace` seconds; comment lines
// give the number of keys, the time they need and the lives left.
std::string KeyScript(const Result& result, double pace, const std::string& title);
// The slowest of one, one half and one quarter of a second a key with which
// the keys fit well inside the 180 seconds of an attempt.
double PaceFor(size_t keyCount);

}  // namespace solver
