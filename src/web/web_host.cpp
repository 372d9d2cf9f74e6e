#include "web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <utility>

#include "front/contrast_stones.h"
#include "front/front_panel.h"
#include "front/standard_gamepad.h"
#include "platform/video.h"
#include "front/window_settings.h"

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
EM_JS(void, quarlen_card_text, (const char* text), { Module.quarlenHost.cardText(UTF8ToString(text)); });
EM_JS(void, quarlen_contrast_shown, (int on), { Module.quarlenContrast.shown(on !== 0); });
EM_JS(void, quarlen_print_line, (const char* line), { Module.quarlenHost.printLine(UTF8ToString(line)); });
EM_JS(double, quarlen_seconds_of_day, (), {
  const d = new Date();
  return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() + d.getMilliseconds() / 1000;
});

namespace {
// A poll that finds no key waits until something the program watches can
// change (a key ends the wait at once): a program that read the clock once
// since its last poll (a level's key wait) counts whole seconds, and waits
// until the clock's second turns; one that read it more often (a shown play)
// until its next timer tick (55 ms). One that waits for a key without
// watching the clock has nothing to do until one comes: its wait is long.
constexpr int kIdleWaitMs = 1000;
constexpr double kNoticeMs = 2000;
// In the folder the page keeps in the browser's storage (web/host.js).
constexpr const char* kSettingsFile = "/quarlen/settings.ini";
constexpr size_t kRgbaBytes = static_cast<size_t>(kScreenWidth) * kScreenHeight * 4;

// The kinds of input from the page (web/host.js, `kInput`). Key codes have
// bit 8 set for NUL + the scan-code character.
enum InputKind {
  kNoInput = -1,
  kKeyInput = 0,     // a key
  kButtonInput = 1,  // a controller's button of the standard layout, pressed (0 or 1)
  kStickInput = 2,   // the controllers' stick: x and y in thousandths of the axes' range
  kLetGoInput = 3,   // source (0 the controllers, 1 the touch controls): nothing of it is held
  kHoldInput = 4,    // a touch control's key, pressed (1) or let go (0)
  kContrastInput = 5,  // the page's Contrast button: the stones' contrast look on (1) or off (0)
  kTapInput = 6,       // a tap on the picture at x, y (picture pixels)
};
constexpr int kControllers = 0;
constexpr int kTouch = 1;

int64_t SteadyMs() { return static_cast<int64_t>(emscripten_get_now()); }

KeyCode KeyOfCode(int code) {
  const char c = static_cast<char>(code & 0xFF);
  if ((code & 0x100) != 0) return KeyCode{'\0', c};
  return KeyCode(1, c);
}
}  // namespace

WebHost::WebHost(bool cards) : rgba_(kRgbaBytes), cards_(cards) {
  // A damaged file is said once and written anew at the next level reached.
  std::string warning;
  settings_ = LoadWindowSettings(kSettingsFile, warning);
  highestLevel_ = HighestLevelThatExists(settings_.highestLevel);
  if (!warning.empty()) PrintLine(warning);
  DefineSounds();
  quarlen_contrast_shown(settings_.contrast ? 1 : 0);
}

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

void WebHost::SaveSettings() {
  if (!SaveWindowSettings(kSettingsFile, settings_)) PrintLine("quarlen: could not keep the page's settings");
}

void WebHost::ShowLevelCard(const LevelCard& card) {
  const int reached = highestLevel_;
  if (card.level > highestLevel_) {
    highestLevel_ = card.level;
    settings_.highestLevel = highestLevel_;
    SaveSettings();
  }
  if (!displayOpen_ || !cards_) return;
  // The clock is held at what the game last read (the level's start), so
  // that no second passes under the card; the time between that reading and
  // the card is counted once the card closes.
  heldClock_ = lastReading_ >= 0 ? lastReading_ : RawClock();
  card_ = LevelCardLines(card, reached, GoOnWay::PageAddress);
  ++overlayChanges_;
  std::string text;
  for (const FrontLine& line : *card_)
    if (!line.text.empty()) text += (text.empty() ? "" : "\n") + line.text;
  quarlen_card_text(text.c_str());
  heldSince_ = emscripten_get_now();
  keys_.clear();
  PresentIfChanged();
}

void WebHost::ShowPanel(const FrontPanel& panel) {
  if (panel == panel_) return;
  panel_ = panel;
  ++overlayChanges_;
  PresentIfChanged();
}

void WebHost::ShowNotice(const std::string& text) {
  if (!displayOpen_) return;
  if (notices_.size() == 4) notices_.erase(notices_.begin());
  notices_.push_back(Notice{text, emscripten_get_now() + kNoticeMs});
  ++overlayChanges_;
  PresentIfChanged();
}

bool WebHost::NoticesShown() {
  const double now = emscripten_get_now();
  const auto gone = std::remove_if(notices_.begin(), notices_.end(), [&](const Notice& n) { return n.until <= now; });
  if (gone != notices_.end()) ++overlayChanges_;
  notices_.erase(gone, notices_.end());
  return !notices_.empty();
}

bool WebHost::PollKey(KeyCode& key) {
  TakeInput();
  if (card_ && !keys_.empty()) {
    // The key that closes the card goes no further; the clock goes on from
    // where the card held it.
    keys_.clear();
    card_.reset();
    ++overlayChanges_;
    quarlen_card_text("");
    clockShift_ += (emscripten_get_now() - heldSince_) / 1000.0;
    PresentIfChanged();
    return false;
  }
  if (keys_.empty() && !plannedKey_.empty() && !card_) {
    key = std::move(plannedKey_);
    plannedKey_.clear();
    return true;
  }
  // On the way to a tapped menu item the menu's discard of pending keys
  // does not wait: the next key towards it comes at once.
  if (keys_.empty() && menuTarget_ >= 0 && !card_) return false;
  if (keys_.empty() || card_) {
    PresentIfChanged();
    int64_t wait = kIdleWaitMs;
    if (clockReads_ > 0 && !card_) {
      const double seconds = PageClock();
      const double left = clockReads_ == 1 ? SecondsToNextClockSecond(seconds) : SecondsToNextClockTick(seconds);
      // A millisecond more, so that the wait ends on the far side of the turn.
      wait = std::clamp<int64_t>(static_cast<int64_t>(std::ceil(left * 1000.0)) + 1, 1, kIdleWaitMs);
    }
    clockReads_ = 0;
    Wait(WaitUntilDue(wait));
    return false;
  }
  clockReads_ = 0;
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
    const bool code = values[0] >= 0 && values[0] <= 0x1FF;
    if (kind == kKeyInput && code) {
      if (!MuteKey(KeyOfCode(values[0]))) keys_.push_back(KeyOfCode(values[0]));
    } else if (kind == kHoldInput && code) {
      if (values[1] != 0)
        add(touch_.Press(KeyOfCode(values[0]), SteadyMs()));
      else
        touch_.Release(KeyOfCode(values[0]));
    } else if (kind == kButtonInput) {
      add(pad_.Button(StandardPadButton(values[0]), values[1] != 0, SteadyMs()));
    } else if (kind == kStickInput) {
      add(pad_.Stick(StandardStickValue(values[0] / 1000.0), StandardStickValue(values[1] / 1000.0), SteadyMs()));
    } else if (kind == kTapInput) {
      Tapped(values[0], values[1]);
    } else if (kind == kContrastInput) {
      if (settings_.contrast != (values[0] != 0)) {
        settings_.contrast = values[0] != 0;
        quarlen_contrast_shown(settings_.contrast ? 1 : 0);
        SaveSettings();
        ++overlayChanges_;  // shown again at once
      }
    } else if (kind == kLetGoInput) {
      if (values[0] == kControllers) pad_.Release();
      if (values[0] == kTouch) touch_.ReleaseAll();
    }
  }
  add(pad_.Repeats(SteadyMs()));
  add(touch_.Repeats(SteadyMs()));
}

double WebHost::PageClock() { return std::fmod(quarlen_seconds_of_day() - clockShift_ + 86400.0, 86400.0); }

double WebHost::RawClock() {
  ++clockReads_;
  if (card_) {
    // Held while the card shows; the page sleeps until a key (or a notice
    // or a held key's repeat that is due) wakes it.
    Wait(WaitUntilDue(kIdleWaitMs));
    return heldClock_;
  }
  double seconds = PageClock();
  auto tick = static_cast<int64_t>(std::floor(seconds / kTimerTick));
  if (tick == lastTick_ && !waitedSinceClock_) {
    // A loop that watches only the clock would hold the page until the next
    // tick: show the picture and give the browser the rest of the tick.
    PresentIfChanged();
    const double left = (static_cast<double>(tick + 1) * kTimerTick - seconds) * 1000.0;
    Wait(std::clamp(static_cast<int>(std::ceil(left)), 1, 55));
    seconds = PageClock();
    tick = static_cast<int64_t>(std::floor(seconds / kTimerTick));
  }
  waitedSinceClock_ = false;
  lastTick_ = tick;
  lastReading_ = std::clamp(seconds, 0.0, 86399.99);
  return lastReading_;
}

DateTime WebHost::Now() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return DateTime{};
  return DateTime{local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
                  local.tm_hour, local.tm_min,     std::min(local.tm_sec, 59)};
}

int WebHost::WaitUntilDue(int64_t longest) {
  int64_t wait = longest;
  for (const Notice& notice : notices_)
    wait = std::clamp<int64_t>(static_cast<int64_t>(notice.until - emscripten_get_now()) + 1, 1, wait);
  for (const auto repeat : {pad_.NextRepeat(), touch_.NextRepeat()}) {
    if (repeat) wait = std::clamp<int64_t>(*repeat - SteadyMs(), 1, wait);
  }
  return static_cast<int>(wait);
}

void WebHost::Wait(int milliseconds) {
  quarlen_wait(milliseconds, static_cast<int>(keys_.size()));
  waitedSinceClock_ = true;
}

void WebHost::PresentIfChanged() {
  const bool overlay = card_.has_value() || NoticesShown() || !panel_.lines.empty() || panel_.tiles;
  if (!displayOpen_ || (shownOnce_ && videoCard.generation == shownGeneration_ && overlayChanges_ == overlayShownChanges_))
    return;
  overlayShownChanges_ = overlayChanges_;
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
  if (settings_.contrast) {
    ForEachContrastPixel(displayMemory.data(), [this](int offset, Rgb c) {
      uint8_t* pixel = rgba_.data() + 4 * static_cast<size_t>(offset);
      pixel[0] = c.r;
      pixel[1] = c.g;
      pixel[2] = c.b;
    });
  }
  if (overlay) {
    // The card over the picture dimmed, as the window shows it; the notices
    // at the top. Pixels as RGBA bytes in memory order.
    overlayFrame_.resize(static_cast<size_t>(kScreenWidth) * kScreenHeight);
    std::memcpy(overlayFrame_.data(), rgba_.data(), rgba_.size());
    const auto pack = [](uint8_t r, uint8_t g, uint8_t b) {
      const uint8_t bytes[4] = {r, g, b, 255};
      uint32_t value = 0;
      std::memcpy(&value, bytes, 4);
      return value;
    };
    const uint32_t white = pack(255, 255, 255), black = pack(0, 0, 0);
    if (card_) {
      for (uint32_t& pixel : overlayFrame_) {
        uint8_t bytes[4];
        std::memcpy(bytes, &pixel, 4);
        pixel = pack(static_cast<uint8_t>(bytes[0] * 2 / 5), static_cast<uint8_t>(bytes[1] * 2 / 5),
                     static_cast<uint8_t>(bytes[2] * 2 / 5));
      }
      DrawLevelCard(overlayFrame_, *card_, white, black);
    } else {
      DrawFrontPanel(overlayFrame_, panel_, black, white,
                     [&](uint8_t index) { return pack(colours[index][0], colours[index][1], colours[index][2]); });
    }
    int n = 0;
    for (const Notice& notice : notices_) DrawFrontNotice(overlayFrame_, notice.text, n++, white, black);
    quarlen_present(reinterpret_cast<const uint8_t*>(overlayFrame_.data()));
    return;
  }
  quarlen_present(rgba_.data());
}
