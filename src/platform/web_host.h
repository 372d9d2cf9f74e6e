// The browser backend: display memory shown on the page's canvas, keys from
// the page, the local clock. The page's script (web/host.js) provides the
// other side; waiting gives control back to the browser, so the game's
// polling loops never block the page. Controllers and the page's touch pad
// come in as buttons and sticks and become keys here, as in the window.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/gamepad_keys.h"
#include "platform/host.h"

class WebHost : public Host {
 public:
  WebHost();

  bool OpenDisplay() override;
  void CloseDisplay() override;
  void PrintLine(const std::string& line) override;
  bool PollKey(KeyCode& key) override;
  double RawClock() override;
  DateTime Now() override;

 private:
  // Shows display memory on the canvas when it changed since last shown.
  void PresentIfChanged();
  // Gives control to the browser for up to `milliseconds`; a key ends it early.
  void Wait(int milliseconds);
  // Takes what the page has queued (keys, buttons, sticks) and the repeats
  // of held directions that are due, in order, into keys_.
  void TakeInput();

  // The page's two sources of buttons: every controller, and the touch pad.
  static constexpr int kPadSources = 2;
  GamepadKeys pads_[kPadSources];
  std::deque<KeyCode> keys_;

  bool displayOpen_ = false;
  uint64_t shownGeneration_ = 0;
  bool shownOnce_ = false;
  // Whether the program has looked at the clock since the last key poll.
  bool clockWatched_ = false;
  bool waitedSinceClock_ = false;
  int64_t lastTick_ = -1;
  std::vector<uint8_t> rgba_;
};
