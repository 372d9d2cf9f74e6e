// Keys held down on a screen's buttons (the page's touch controls), repeating
// as a keyboard repeats a held key: the key at once, then, while it is still
// held, one more after the repeat delay and one every interval after that.
// As on a keyboard, only the key pressed last repeats. The pace is the one
// GamepadKeys gives a held direction. Times are milliseconds of any steady
// clock.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/host.h"

class HeldKeys {
 public:
  // Keys to hand to the game at once.
  std::vector<KeyCode> Press(const KeyCode& key, int64_t nowMs);
  void Release(const KeyCode& key);
  // Repeats of the key held last that are due: one at most, however long
  // the program was busy.
  std::vector<KeyCode> Repeats(int64_t nowMs);
  // When the next repeat is due, if a key is held.
  std::optional<int64_t> NextRepeat() const;
  // Nothing is held any more (the page was hidden, say).
  void ReleaseAll();

 private:
  std::optional<KeyCode> repeating_;
  int64_t nextRepeat_ = 0;
};
