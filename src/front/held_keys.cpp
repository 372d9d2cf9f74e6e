/*
 * Repeats one key at a time: Press arms a timer, Repeats moves it on, and releasing any other key
 * leaves it running.
 */
#include "front/held_keys.h"

#include "front/gamepad_keys.h"

std::vector<KeyCode> HeldKeys::Press(const KeyCode& key, int64_t nowMs) {
  repeating_ = key;
  nextRepeat_ = nowMs + GamepadKeys::kRepeatDelayMs;
  return {key};
}

void HeldKeys::Release(const KeyCode& key) {
  if (repeating_ == key) repeating_.reset();
}

std::vector<KeyCode> HeldKeys::Repeats(int64_t nowMs) {
  if (!repeating_ || nowMs < nextRepeat_) return {};
  nextRepeat_ += GamepadKeys::kRepeatIntervalMs;
  // After a long stall the missed repeats are dropped: due at 1660 but asked at 2000, the next is
  // 2040, not 1700.
  if (nextRepeat_ <= nowMs) nextRepeat_ = nowMs + GamepadKeys::kRepeatIntervalMs;
  return {*repeating_};
}

std::optional<int64_t> HeldKeys::NextRepeat() const {
  if (!repeating_) return std::nullopt;
  return nextRepeat_;
}

void HeldKeys::ReleaseAll() { repeating_.reset(); }
