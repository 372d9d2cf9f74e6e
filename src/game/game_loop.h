// The game: its levels, the play loop with its clock and keys; and the same
// loop over one board held in memory for the level editor's try.
#pragma once

#include <cstdint>
#include <vector>

#include "game/level.h"
#include "rules/game.h"
#include "platform/host.h"
#include "platform/screen.h"

// Runs a game on `game` from firstGameLevel until Esc (the menu's top) or
// the game is over (the highscore screens, with the final points in
// game.state; the menu's top after a practice game). firstGameLevel is 1,
// or the level the player asked to practise: a game begun past level 1 is
// practice and enters no result in the highscore table.
Screen StartNewGame(Game& game, int16_t firstGameLevel);

// Counts the seconds of the pass from the clock and redraws the Time field
// when the whole second changes.
void PollClock(GameState& state);

enum class TryEnd { Cleared, Lost, Left };

// Plays the board as a level with three lives and the game's rules and
// status bar; every attempt starts from the board as given. With shownKeys,
// those keys are played one every `pace` seconds (the keyboard's Esc still
// ends the try; once they are used up the keyboard plays on). Ends when the
// board is cleared, after GAME OVER and Enter, or at Esc. The map and the
// counters are left as the try left them.
TryEnd TryBoard(Game& game, const LevelMap& board, const std::vector<KeyCode>* shownKeys, double pace);
