// The game's sound effects, by the moment they stand for. The game asks for
// them through the host (`PlaySound`); a front end with a loudspeaker plays
// them, the headless runner plays nothing. A sound never changes what the
// game does or when.
#pragma once

#include <cstdint>

enum class Sound : uint8_t {
  Step,          // an arrival on a stone that stays as it is
  StoneWorn,     // a double or triple stone worn down by one
  StoneGone,     // a stone that vanishes under the figure
  Fall,          // the figure falls (a gap, a red stone, off the board)
  Life,          // a life won
  Jump,          // a jump taken, or a jump stone collected
  Question,      // a question-mark stone
  LevelCleared,  // the last stone of a level gone
  LastSeconds,   // each of the last ten seconds of an attempt
  GameOver,      // no life left
  MenuMove,      // the menu's highlight moves
};

inline constexpr int kSoundCount = 11;
