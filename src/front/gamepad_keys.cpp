/*
 * Turns gamepad buttons and the stick into key presses, with repeats while a direction is held.
 * Button and Stick record what is pressed and let Update settle on one held direction; Repeats
 * then gives its further keys as time passes. The times passed in must come from one clock, as
 * they are compared with the stored time of the next repeat.
 */
#include "front/gamepad_keys.h"

#include <cstdlib>

// None would come out as Right, so callers rule it out first.
const KeyCode& GamepadKeys::KeyOf(Direction d) {
  switch (d) {
    case Up: return keys::Up;
    case Down: return keys::Down;
    case Left: return keys::Left;
    default: return keys::Right;
  }
}

// Needs no state and gives an empty key for other buttons. GamepadKeys::Button repeats this
// mapping, so change both together.
KeyCode PadButtonKey(PadButton button) {
  switch (button) {
    case PadButton::Up: return keys::Up;
    case PadButton::Down: return keys::Down;
    case PadButton::Left: return keys::Left;
    case PadButton::Right: return keys::Right;
    case PadButton::A:
    case PadButton::Start: return keys::Enter;
    case PadButton::B:
    case PadButton::Back: return keys::Esc;
    case PadButton::X: return keys::Space;
    case PadButton::Y: return keys::Backspace;
    default: return {};
  }
}

std::vector<KeyCode> GamepadKeys::Button(PadButton button, bool pressed, int64_t nowMs) {
  switch (button) {
    case PadButton::Up: dpad_[Up] = pressed; return Update(nowMs);
    case PadButton::Down: dpad_[Down] = pressed; return Update(nowMs);
    case PadButton::Left: dpad_[Left] = pressed; return Update(nowMs);
    case PadButton::Right: dpad_[Right] = pressed; return Update(nowMs);
    default: break;
  }
  // The remaining buttons act on the press alone and never repeat.
  if (!pressed) return {};
  switch (button) {
    case PadButton::A:
    case PadButton::Start: return {keys::Enter};
    case PadButton::B:
    case PadButton::Back: return {keys::Esc};
    case PadButton::X: return {keys::Space};
    case PadButton::Y: return {keys::Backspace};
    default: return {};
  }
}

std::vector<KeyCode> GamepadKeys::Stick(int x, int y, int64_t nowMs) {
  // The axis leaning furthest wins, so a diagonal gives one direction.
  Direction d = None;
  if (std::abs(x) >= kStickThreshold || std::abs(y) >= kStickThreshold) {
    // An equal lean on both axes counts as vertical.
    if (std::abs(x) > std::abs(y)) {
      d = x < 0 ? Left : Right;
    } else {
      d = y < 0 ? Up : Down;
    }
  }
  stick_ = d;
  return Update(nowMs);
}

std::vector<KeyCode> GamepadKeys::Update(int64_t nowMs) {
  // The D-pad before the stick; within the D-pad, the direction held already.
  Direction d = None;
  // With Up held, pressing Right changes nothing; letting go of Up then sends Right as a new key.
  if (held_ != None && dpad_[held_]) d = held_;
  for (const Direction c : {Up, Down, Left, Right}) {
    if (d == None && dpad_[c]) d = c;
  }
  if (d == None) d = stick_;
  // An unchanged direction sends nothing and leaves the repeat time alone, so stick jitter cannot
  // delay repeats.
  if (d == held_) return {};
  held_ = d;
  if (d == None) return {};
  nextRepeat_ = nowMs + kRepeatDelayMs;
  return {KeyOf(d)};
}

std::vector<KeyCode> GamepadKeys::Repeats(int64_t nowMs) {
  std::vector<KeyCode> out;
  if (held_ == None) return out;
  // A program that was busy for long gets one repeat, not a burst.
  if (nowMs >= nextRepeat_) {
    out.push_back(KeyOf(held_));
    nextRepeat_ += kRepeatIntervalMs;
    // With an interval of 100, a repeat due at 1000 and fetched at 1030 sets 1100; fetched at 1250
    // it sets 1350.
    if (nextRepeat_ <= nowMs) nextRepeat_ = nowMs + kRepeatIntervalMs;
  }
  return out;
}

std::optional<int64_t> GamepadKeys::NextRepeat() const {
  if (held_ == None) return std::nullopt;
  return nextRepeat_;
}

// nextRepeat_ may stay stale, since Update sets it whenever a direction becomes held.
void GamepadKeys::Release() {
  for (bool& b : dpad_) b = false;
  stick_ = None;
  held_ = None;
}
