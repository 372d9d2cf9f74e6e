// The browser backend: display memory shown on the page's canvas, keys from
// the page, the local clock. The page's script (web/host.js) provides the
// other side; waiting gives control back to the browser, so the game's
// polling loops never block the page.
#pragma once

#include <cstdint>
#include <vector>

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

  bool displayOpen_ = false;
  uint64_t shownGeneration_ = 0;
  bool shownOnce_ = false;
  // Whether the program has looked at the clock since the last key poll.
  bool clockWatched_ = false;
  bool waitedSinceClock_ = false;
  int64_t lastTick_ = -1;
  std::vector<uint8_t> rgba_;
};
