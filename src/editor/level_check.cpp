#include "editor/level_check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/screen_rows.h"
#include "game/game_loop.h"
#include "game/level.h"
#include "gfx/primitives.h"
#include "gfx/text.h"
#include "platform/host.h"
#include "solver/solver.h"

namespace {
using Board = std::array<int16_t, kBoardCells + 1>;

// The box of the solver's answer: the editor's prompt box, two lines.
constexpr int16_t kBoxLeft = 172, kBoxTop = 218, kBoxRight = 468, kBoxBottom = 248;
const KeyCode kWatchKey{'\0', 'A'};  // F7
// Keys a second while a solution is shown: quick enough to watch a long one.
constexpr double kWatchPace = 0.25;
// The most memory the editor's search may fill, named in its answer when reached.
constexpr int64_t kSolverMegabytes = 256;

Board CurrentBoard(const LevelMap& map) {
  Board board{};
  for (int i = 1; i <= kBoardCells; ++i) board[static_cast<size_t>(i)] = map[static_cast<size_t>(i)];
  return board;
}

void DrawCentred(const std::string& text, int16_t y, int32_t colour);

// The search in slices between which the window draws and takes its keys:
// a box says how far it has got, and Esc stops it. False when stopped.
bool SolveInSlices(const solver::Puzzle& puzzle, EditorChecks& checks) {
  solver::Limits limits = checks.limits;
  const int64_t fitting = solver::StatesWithin(puzzle, kSolverMegabytes << 20);
  const bool memoryBound = fitting < limits.maxStates;
  if (memoryBound) limits.maxStates = fitting;
  const SavedRows under = SaveRows(kBoxTop, kBoxBottom);
  DrawBox3D(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, 15, 0, 0);
  DrawCentred("[ESC] = STOP", 234, 121);
  int64_t shown = -1;
  const auto progress = [&](int64_t states) {
    // The count in steps of a thousand, redrawn only when it moves.
    if (states / 1000 == shown) return;
    shown = states / 1000;
    DrawBox3D(kBoxLeft + 2, 219, kBoxRight - 2, 231, 15, 15, 15);
    DrawCentred("SOLVING: " + std::to_string(shown) + "000 POSITIONS", 220, 72);
  };
  progress(0);
  limits.between = [&](int64_t states) {
    progress(states);
    KeyCode key;
    // Keys typed meanwhile go, all but Esc, which stops the search.
    while (CurrentHost().TakeKeyBetweenWork(key))
      if (key == keys::Esc) return false;
    return true;
  };
  checks.answer = solver::Solve(puzzle, limits);
  checks.filledMemory = memoryBound && checks.answer.outcome == solver::Outcome::GaveUp && !checks.answer.stopped &&
                        checks.answer.states >= limits.maxStates;
  RestoreRows(under);
  // A key typed while it worked does not close the answer's box.
  DiscardPendingKeys();
  return !checks.answer.stopped;
}

// The answer about the board, searched for when the board changed; nothing
// when the player stopped the search.
const solver::Result* Answer(const Game& game, EditorChecks& checks) {
  const Board board = CurrentBoard(game.map);
  if (checks.answered && board == checks.answeredBoard) return &checks.answer;
  solver::Puzzle puzzle;
  if (solver::PuzzleFromBoard(board, puzzle)) {
    if (!SolveInSlices(puzzle, checks)) {
      checks.answered = false;
      return nullptr;
    }
  } else {
    // Without a start cell there is nothing to play.
    checks.answer = solver::Result{};
    checks.answer.outcome = solver::Outcome::NoSolution;
    checks.filledMemory = false;
  }
  checks.answered = true;
  checks.answeredBoard = board;
  return &checks.answer;
}

std::string AnswerText(const solver::Result& result, bool filledMemory) {
  switch (result.outcome) {
    case solver::Outcome::Solved: {
      const size_t n = result.keys.size();
      return "SOLVABLE IN " + std::to_string(n) + (n == 1 ? " KEY" : " KEYS");
    }
    case solver::Outcome::NoSolution:
      return "NO SOLUTION";
    case solver::Outcome::GaveUp:
      break;
  }
  if (filledMemory) return "GAVE UP AT " + std::to_string(kSolverMegabytes) + " MB";
  return "GAVE UP";
}

void DrawCentred(const std::string& text, int16_t y, int32_t colour) {
  const auto x = static_cast<int16_t>(320 - 4 * static_cast<int>(text.size()));
  DrawText(text, "cm9000", x, y, 0, colour);
}

// The answer in its box until a key; F7 there plays the solution at once.
// True when that key was F7 and there is a solution to show.
bool AnswerBox(const solver::Result& result, bool filledMemory) {
  const SavedRows under = SaveRows(kBoxTop, kBoxBottom);
  const bool solved = result.outcome == solver::Outcome::Solved;
  DrawBox3D(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, 15, 0, 0);
  DrawCentred(AnswerText(result, filledMemory), 220, 72);
  DrawCentred(solved ? "[F7] = WATCH    OTHER KEY = BACK" : "PRESS ANY KEY", 234, 121);
  const KeyCode key = WaitKey();
  RestoreRows(under);
  return solved && key == kWatchKey;
}

KeyCode GameKey(solver::Key key) {
  switch (key) {
    case solver::Key::Up:
      return keys::Up;
    case solver::Key::Down:
      return keys::Down;
    case solver::Key::Right:
      return keys::Right;
    case solver::Key::Left:
      return keys::Left;
    case solver::Key::Space:
      break;
  }
  return keys::Space;
}

void PlayBoard(Game& game, const std::vector<KeyCode>* shownKeys, double pace) {
  const Game before = game;
  const SavedRows screen = SaveRows(0, 479);
  const TryEnd end = TryBoard(game, before.map, shownKeys, pace);
  game = before;
  RestoreRows(screen);
  if (end == TryEnd::Cleared) CurrentHost().ShowNotice("Level cleared");
}

void PlaySolution(Game& game, const solver::Result& result) {
  std::vector<KeyCode> shownKeys;
  shownKeys.reserve(result.keys.size());
  for (const solver::Key k : result.keys) shownKeys.push_back(GameKey(k));
  const double pace = std::min(kWatchPace, solver::PaceFor(shownKeys.size()));
  PlayBoard(game, &shownKeys, pace);
}
}  // namespace

void TryEditedBoard(Game& game) { PlayBoard(game, nullptr, 0); }

void ShowSolverAnswer(Game& game, EditorChecks& checks) {
  const solver::Result* answer = Answer(game, checks);
  if (answer == nullptr) return;
  const solver::Result result = *answer;
  if (AnswerBox(result, checks.filledMemory)) PlaySolution(game, result);
}

void WatchSolution(Game& game, EditorChecks& checks) {
  const solver::Result* answer = Answer(game, checks);
  if (answer == nullptr) return;
  const solver::Result result = *answer;
  if (result.outcome != solver::Outcome::Solved) {
    AnswerBox(result, checks.filledMemory);
    return;
  }
  PlaySolution(game, result);
}
