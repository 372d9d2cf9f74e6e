// Undo and restart in practice (never in a scored game): a copy of the game
// before every move, so that Backspace takes moves back one by one, a fall
// included (its life comes back), and R begins the level again without the
// loss of a life. A move taken back leaves the board and the status bar as
// they were before it: the board's picture of each attempt is kept, and the
// cells, the figure and the bar are drawn again over it.
#pragma once

#include <cstdint>
#include <vector>

#include "rules/game.h"

class PracticeUndo {
 public:
  // The most moves kept; the oldest go first.
  static constexpr size_t kMostMoves = 4096;

  // A level begins: nothing to take back, and these counters to restart with.
  void LevelBegins(const GameState& counters);
  // An attempt has drawn its board and status bar.
  void AttemptBegins();
  // The game is about to make a move; keysUsed: the keys of the attempt so far.
  void BeforeMove(const Game& game, int keysUsed);
  // Takes the last move back and draws the position again; false when there
  // is none. keysUsed becomes what it was before that move.
  bool Undo(Game& game, int& keysUsed);
  // Nothing can be taken back (the time ran out).
  void Forget();
  // The counters the level is restarted with (R).
  const GameState& levelStart() const { return levelStart_; }

 private:
  struct Move {
    Game before;
    int keysUsed;
    size_t attempt;  // the picture of its attempt
  };
  std::vector<std::vector<uint8_t>> pictures_;
  std::vector<Move> moves_;
  GameState levelStart_;
};

// Draws the position of the game over the board's picture of its attempt:
// every cell, the figure and the status bar.
void DrawPosition(const Game& game, const std::vector<uint8_t>& boardPicture);
