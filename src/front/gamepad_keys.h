// A game controller as keys: the D-pad and the left stick are the arrow keys,
// repeating while held at the keyboard's usual pace; A is Enter, B is Esc, X
// is Space (jump), Y is Backspace (undo in practice), Start is Enter and Back
// is Esc. Times are milliseconds of any steady clock.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/host.h"

enum class PadButton { A, B, X, Y, Start, Back, Up, Down, Left, Right, Other };

// The key a button stands for once (an empty key for a button that has none).
KeyCode PadButtonKey(PadButton button);

class GamepadKeys {
 public:
  // The pace of a held direction: the first repeat after the delay, then one
  // every interval (the usual defaults of a desktop's keyboard).
  static constexpr int64_t kRepeatDelayMs = 660;
  static constexpr int64_t kRepeatIntervalMs = 40;
  // How far the stick must lean (of 32767) to count as a direction.
  static constexpr int kStickThreshold = 16000;

  // Keys to hand to the game at once.
  std::vector<KeyCode> Button(PadButton button, bool pressed, int64_t nowMs);
  std::vector<KeyCode> Stick(int x, int y, int64_t nowMs);
  // Repeats of the held direction that are due.
  std::vector<KeyCode> Repeats(int64_t nowMs);
  // When the next repeat is due, if a direction is held.
  std::optional<int64_t> NextRepeat() const;
  // A pad went away: nothing is held any more.
  void Release();

 private:
  enum Direction { None, Up, Down, Left, Right };
  std::vector<KeyCode> Update(int64_t nowMs);
  static const KeyCode& KeyOf(Direction d);

  bool dpad_[5] = {};
  Direction stick_ = None;
  Direction held_ = None;
  int64_t nextRepeat_ = 0;
};
