#include "platform/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <utility>

#include "platform/standard_gamepad.h"
#include "platform/video.h"

// The page's half of the host (web/host.js). quarlen_wait is the one call that
// gives control back to the browser: the program's stack is put aside until
// the wait ends. quarlen_take_input hands over the oldest input the page
// queued: its kind (below), with up to three values.
EM_JS(int, quarlen_take_input, (int* values), { return Module.quarlenHost.takeInput(values); });
EM_JS(void, quarlen_wait, (int ms, int keysHeld), {
  Asyncify.handleSleep(function(wakeUp) { Module.quarlenHost.wait(ms, keysHeld, wakeUp); });
});
EM_JS(void, quarlen_present, (const uint8_t* rgba), { Module.quarlenHost.present(rgba); });
EM_JS(void, quarlen_show_display, (int shown), { Module.quarlenHost.showDisplay(shown !== 0); });
EM_JS(void, quarlen_print_line, (const char* line), { Module.quarlenHost.printLine(UTF8ToString(line)); });
EM_JS(double, quarlen_seconds_of_day, (), {
  const d = new Date();
  return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() + d.getMilliseconds() / 1000;
});

namespace {
// A poll that finds no key while the program watches the clock waits this
// long (a key ends the wait at once): the clock moves only every timer tick
// (55 ms), so nothing is lost, and the page stays idle between.
constexpr int kPollWaitMs = 40;
// A program that waits for a key without watching the clock has nothing to
// do until one comes: the wait is long, and a key still ends it at once.
constexpr int kIdleWaitMs = 1000;
constexpr size_t kRgbaBytes = static_cast<size_t>(kScreenWidth) * kScreenHeight * 4;

// The kinds of input from the page (web/host.js, `kInput`).
enum InputKind {
  kNoInput = -1,
  kKeyInput = 0,     // a key: bit 8 set for NUL + the scan-code character
  kButtonInput = 1,  // source, button of the standard layout, pressed (0 or 1)
  kStickInput = 2,   // source, x and y in thousandths of the axes' range
  kLetGoInput = 3,   // source: its buttons and stick are no longer held
};

int64_t SteadyMs() { return static_cast<int64_t>(emscripten_get_now()); }

KeyCode KeyOfCode(int code) {
  const char c = static_cast<char>(code & 0xFF);
  if ((code & 0x100) != 0) return KeyCode{'\0', c};
  return KeyCode(1, c);
}
}  // namespace

WebHost::WebHost() : rgba_(kRgbaBytes) {}

bool WebHost::OpenDisplay() {
  displayOpen_ = true;
  shownOnce_ = false;
  quarlen_show_display(1);
  return true;
}

void WebHost::CloseDisplay() {
  if (!displayOpen_) return;
  displayOpen_ = false;
  quarlen_show_display(0);
}

void WebHost::PrintLine(const std::string& line) { quarlen_print_line(line.c_str()); }

bool WebHost::PollKey(KeyCode& key) {
  TakeInput();
  if (keys_.empty()) {
    PresentIfChanged();
    int64_t wait = clockWatched_ ? kPollWaitMs : kIdleWaitMs;
    for (const GamepadKeys& pad : pads_) {
      if (const auto repeat = pad.NextRepeat()) wait = std::clamp<int64_t>(*repeat - SteadyMs(), 1, wait);
    }
    Wait(static_cast<int>(wait));
    clockWatched_ = false;
    return false;
  }
  key = std::move(keys_.front());
  keys_.pop_front();
  return true;
}

void WebHost::TakeInput() {
  const auto add = [this](const std::vector<KeyCode>& keys) { keys_.insert(keys_.end(), keys.begin(), keys.end()); };
  int values[3];
  for (;;) {
    values[0] = values[1] = values[2] = 0;
    const int kind = quarlen_take_input(values);
    if (kind == kNoInput) break;
    if (kind == kKeyInput) {
      if (values[0] >= 0 && values[0] <= 0x1FF) keys_.push_back(KeyOfCode(values[0]));
      continue;
    }
    if (values[0] < 0 || values[0] >= kPadSources) continue;
    GamepadKeys& pad = pads_[values[0]];
    if (kind == kButtonInput) {
      add(pad.Button(StandardPadButton(values[1]), values[2] != 0, SteadyMs()));
    } else if (kind == kStickInput) {
      add(pad.Stick(StandardStickValue(values[1] / 1000.0), StandardStickValue(values[2] / 1000.0), SteadyMs()));
    } else if (kind == kLetGoInput) {
      pad.Release();
    }
  }
  for (GamepadKeys& pad : pads_) add(pad.Repeats(SteadyMs()));
}

double WebHost::RawClock() {
  clockWatched_ = true;
  double seconds = quarlen_seconds_of_day();
  auto tick = static_cast<int64_t>(std::floor(seconds / kTimerTick));
  if (tick == lastTick_ && !waitedSinceClock_) {
    // A loop that watches only the clock would hold the page until the next
    // tick: show the picture and give the browser the rest of the tick.
    PresentIfChanged();
    const double left = (static_cast<double>(tick + 1) * kTimerTick - seconds) * 1000.0;
    Wait(std::clamp(static_cast<int>(std::ceil(left)), 1, 55));
    seconds = quarlen_seconds_of_day();
    tick = static_cast<int64_t>(std::floor(seconds / kTimerTick));
  }
  waitedSinceClock_ = false;
  lastTick_ = tick;
  return std::clamp(seconds, 0.0, 86399.99);
}

DateTime WebHost::Now() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return DateTime{};
  return DateTime{local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
                  local.tm_hour, local.tm_min,     std::min(local.tm_sec, 59)};
}

void WebHost::Wait(int milliseconds) {
  quarlen_wait(milliseconds, static_cast<int>(keys_.size()));
  waitedSinceClock_ = true;
}

void WebHost::PresentIfChanged() {
  if (!displayOpen_ || (shownOnce_ && videoCard.generation == shownGeneration_)) return;
  shownGeneration_ = videoCard.generation;
  shownOnce_ = true;
  uint8_t colours[256][3];
  for (int i = 0; i < 256; ++i) {
    const PaletteEntry e = GetPaletteEntry(i);
    colours[i][0] = Expand6To8(e.r);
    colours[i][1] = Expand6To8(e.g);
    colours[i][2] = Expand6To8(e.b);
  }
  const uint8_t* source = displayMemory.data();
  uint8_t* out = rgba_.data();
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
    const uint8_t* c = colours[source[i]];
    out[0] = c[0];
    out[1] = c[1];
    out[2] = c[2];
    out[3] = 255;
    out += 4;
  }
  quarlen_present(rgba_.data());
}
