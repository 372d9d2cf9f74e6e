#include "web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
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
// The picture's rows from `top`, `rows` of them, as RGBA bytes of the whole picture.
EM_JS(void, quarlen_present, (const uint8_t* rgba, int top, int rows), { Module.quarlenHost.present(rgba, top, rows); });
EM_JS(void, quarlen_show_display, (int shown), { Module.quarlenHost.showDisplay(shown !== 0); });
EM_JS(void, quarlen_recording, (const char* text), {
  if (Module.quarlenRecord) Module.quarlenRecord.text(UTF8ToString(text));
});
// The text of the recorded play the player chose (?replay), once, or null.
EM_JS(char*, quarlen_replay_text, (), {
  const r = Module.quarlenRecord;
  if (!r || r.replayText === null || r.replayText === undefined) return 0;
  const text = r.replayText;
  r.replayText = null;
  const bytes = lengthBytesUTF8(text) + 1;
  const p = _malloc(bytes);
  stringToUTF8(text, p, bytes);
  return p;
});
// The replay is over (for whoever watches the page: the browser test).
EM_JS(void, quarlen_replay_over, (), { document.body.dataset.replay = 'over'; });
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
// The player's progress in the page's storage (web/host.js).
constexpr const char* kProgressFile = "/quarlen/progress.txt";
// A notice about the page's address stands long enough to be read.
constexpr double kStartNoticeMs = 8000;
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
  kPauseInput = 7,     // the page away (1) or back (0); with 1 after it, the player's pause toggled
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

WebHost::WebHost(bool cards, bool record) : rgba_(kRgbaBytes) {
  FrontStart start;
  start.cards = cards;
  // A level chosen in the chooser goes into the recording as a `practice` line.
  if (record) {
    // The recording counts the program's calls from its very first one.
    recorder_ = std::make_unique<PlayRecorder>();
    SetSeedWatcher([this](double seed) { recorder_->Seeded(seed); });
  }
  start.progressFile = kProgressFile;
  front_ = FrontCore(start, [this](const std::string& line) { PrintLine(line); });
  // A damaged file is said once and written anew at the next change.
  std::string warning;
  settings_ = LoadWindowSettings(kSettingsFile, warning);
  // The level reached as an earlier page kept it.
  front_.ReachedBefore(settings_.highestLevel);
  if (!warning.empty()) PrintLine(warning);
  DefineSounds();
  quarlen_contrast_shown(settings_.contrast ? 1 : 0);
}

bool WebHost::OpenDisplay() {
  displayOpen_ = true;
  shownOnce_ = false;
  quarlen_show_display(1);
  if (!startNotice_.empty()) front_.AddNotice(std::exchange(startNotice_, {}), emscripten_get_now(), kStartNoticeMs);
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
  if (!front_.ShowCard(card, displayOpen_)) return;
  // The clock is held at what the game last read (the level's start), so
  // that no second passes under the card; the time between that reading and
  // the card is counted once the card closes.
  clock_.Hold(lastReading_ >= 0 ? lastReading_ : RawClock(), emscripten_get_now() / 1000.0);
  CardTextChanged();
  keys_.clear();
  PresentIfChanged();
}

void WebHost::CardTextChanged() { quarlen_card_text(front_.Text().c_str()); }

void WebHost::LevelCleared(const LevelResult& result) { front_.LevelCleared(result); }

int WebHost::TakeChosenLevel() {
  if (replayChosenLevel_ > 0) return std::exchange(replayChosenLevel_, 0);
  const int level = front_.TakeChosenLevel();
  // Asked right after a key poll: the recording says it before that call.
  if (level > 0 && recorder_) recorder_->LevelChosen(level);
  return level;
}

void WebHost::ShowPanel(const FrontPanel& panel) {
  if (panel == panel_) return;
  panel_ = panel;
  ++overlayChanges_;
  PresentIfChanged();
}

void WebHost::ShowNotice(const std::string& text) {
  if (!displayOpen_) return;
  front_.AddNotice(text, emscripten_get_now());
  PresentIfChanged();
}

bool WebHost::NoticesShown() {
  front_.DropNotices(emscripten_get_now());
  return front_.noticesShown();
}

WebHost::~WebHost() {
  if (recorder_) SetSeedWatcher(nullptr);
}

std::string WebHost::AwaitReplayFile() {
  for (;;) {
    if (char* text = quarlen_replay_text()) {
      std::string s(text);
      std::free(text);
      return s;
    }
    Wait(200);
  }
}

void WebHost::StartReplay(KeyScript script) {
  replay_ = KeyScriptPlayer(std::move(script));
  replaying_ = true;
  front_ = FrontCore(FrontStart{false, {}, ParSource::Shipped, false}, {});
}

bool WebHost::ReplayCall() {
  if (!replaying_) return false;
  // Calls without news pass at once; the browser still gets its turn.
  if (emscripten_get_now() - lastYieldMs_ >= 20) {
    PresentIfChanged();
    Wait(0);
    lastYieldMs_ = emscripten_get_now();
  }
  // A key of the player's (not one the script gave) ends the replay; the
  // player plays on from there.
  const size_t given = keys_.size();
  TakeInput();
  if (keys_.size() > given) {
    keys_.resize(given);
    EndReplay();
    return false;
  }
  if (!replay_.BeforeCall(*this) || playerTookOver_) {
    playerTookOver_ = false;
    EndReplay();
    return false;
  }
  return true;
}

void WebHost::EndReplay() {
  if (!replaying_) return;
  replaying_ = false;
  replayDateSet_ = false;
  // The game's clock goes on from where the script left it.
  clock_.Shift(static_cast<double>(replayClockMs_) / 1000.0 - PageClock());
  replay_.Clear();
  quarlen_replay_over();
}

void WebHost::GiveKeys(std::vector<KeyCode> keys, std::string typed) {
  for (KeyCode& k : keys) keys_.push_back(std::move(k));
  for (const char c : typed) keys_.push_back(KeyCode(1, c));
}

void WebHost::SetClock(int64_t milliseconds) {
  constexpr int64_t kDayMs = 86400LL * 1000, kLongestStepMs = 5000;
  const int64_t step = ((milliseconds - replayClockMs_) % kDayMs + kDayMs) % kDayMs;
  replayClockMs_ = milliseconds;
  if (!replayPaced_ || step > kLongestStepMs) {
    // The first time, and after a jump of the clock, the pace starts afresh.
    replayPaced_ = true;
    paceBaseMs_ = emscripten_get_now();
    paceClockMs_ = milliseconds;
    return;
  }
  // At the script's pace: its clock's time is due in real time; the page
  // shows the picture and takes its turn meanwhile.
  const int64_t sincePace = ((milliseconds - paceClockMs_) % kDayMs + kDayMs) % kDayMs;
  const double due = paceBaseMs_ + static_cast<double>(sincePace);
  PresentIfChanged();
  const size_t given = keys_.size();
  for (double left = due - emscripten_get_now(); left > 0; left = due - emscripten_get_now()) {
    Wait(static_cast<int>(std::ceil(std::min(left, 100.0))));
    TakeInput();
    if (keys_.size() > given) {
      // The player takes over (once the script's command is done).
      keys_.resize(given);
      playerTookOver_ = true;
      return;
    }
  }
}

void WebHost::SetDate(const DateTime& date, bool withTime) {
  replayDateSet_ = true;
  replayDateHasTime_ = withTime;
  replayDate_ = date;
}

void WebHost::SendRecording() {
  if (!recorder_) return;
  const std::string text = recorder_->Text();
  recordingSentSize_ = text.size();
  recordingSentMs_ = emscripten_get_now();
  quarlen_recording(text.c_str());
}

bool WebHost::PollKey(KeyCode& key) {
  if (ReplayCall()) {
    // The script's keys, each at the very poll it came at in the play.
    if (keys_.empty()) return false;
    key = std::move(keys_.front());
    keys_.pop_front();
    return true;
  }
  const bool got = PollKeyUnrecorded(key);
  if (recorder_) {
    recorder_->KeyPolled(got ? &key : nullptr);
    // The page gets the play so far about once a second, for its download.
    if (emscripten_get_now() - recordingSentMs_ >= 1000) SendRecording();
  }
  return got;
}

void WebHost::DiscardKeys() {
  // A recording holds no key the game threw away, and a replay's keys come
  // only at the polls they belong to: no polls then.
  if (replaying_) {
    keys_.clear();
    return;
  }
  if (!recorder_) {
    Host::DiscardKeys();
    return;
  }
  TakeInput();
  keys_.clear();
}

bool WebHost::PollKeyUnrecorded(KeyCode& key) {
  TakeInput();
  if (Paused()) {
    // Paused, no key reaches the game (nor the card); the page sleeps until
    // the pause ends (or a notice is due).
    keys_.clear();
    PresentIfChanged();
    Wait(WaitUntilDue(kIdleWaitMs));
    return false;
  }
  if (front_.cardShown() && !keys_.empty()) {
    // The keys go to the card and its chooser, no further; once the card
    // has closed, the clock goes on from where the card held it.
    while (front_.cardShown() && !keys_.empty()) {
      front_.CardKey(keys_.front());
      keys_.pop_front();
    }
    keys_.clear();
    CardTextChanged();
    if (!front_.cardShown() && !Paused()) clock_.Release(emscripten_get_now() / 1000.0);
    PresentIfChanged();
    return false;
  }
  if (keys_.empty() && !plannedKey_.empty() && !front_.cardShown()) {
    key = std::move(plannedKey_);
    plannedKey_.clear();
    return true;
  }
  // On the way to a tapped menu item the menu's discard of pending keys
  // does not wait: the next key towards it comes at once.
  if (keys_.empty() && menuTarget_ >= 0 && !front_.cardShown()) return false;
  if (keys_.empty() && front_.checkPending() && !front_.cardShown()) {
    // "No way on": the solver looks at the position while the game waits,
    // the browser getting its turn between its slices; a key stops it.
    front_.RunCheck(
        [this] {
          PresentIfChanged();
          Wait(0);
          TakeInput();
          return keys_.empty();
        },
        emscripten_get_now());
  }
  if (keys_.empty() || front_.cardShown()) {
    PresentIfChanged();
    int64_t wait = kIdleWaitMs;
    if (clockReads_ > 0 && !front_.cardShown()) {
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

bool WebHost::TakeKeyBetweenWork(KeyCode& key) {
  if (replaying_) return PollKey(key);
  const bool got = TakeKeyUnrecorded(key);
  if (recorder_) recorder_->KeyPolled(got ? &key : nullptr);
  return got;
}

bool WebHost::TakeKeyUnrecorded(KeyCode& key) {
  // The browser gets its turn (input, pictures) and the work goes on.
  PresentIfChanged();
  Wait(0);
  TakeInput();
  if (keys_.empty() || front_.cardShown()) return false;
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
      MuteKey(KeyOfCode(values[0]));  // M still goes on to the game
      keys_.push_back(KeyOfCode(values[0]));
    } else if (kind == kHoldInput && code) {
      if (values[1] != 0)
        add(touch_.Press(KeyOfCode(values[0]), SteadyMs()));
      else
        touch_.Release(KeyOfCode(values[0]));
    } else if (kind == kButtonInput) {
      add(pad_.Button(StandardPadButton(values[0]), values[1] != 0, SteadyMs()));
    } else if (kind == kStickInput) {
      add(pad_.Stick(StandardStickValue(values[0] / 1000.0), StandardStickValue(values[1] / 1000.0), SteadyMs()));
    } else if (kind == kPauseInput) {
      PauseInput(values[0] != 0, values[1] != 0);
    } else if (kind == kTapInput) {
      Tapped(values[0], values[1]);
    } else if (kind == kContrastInput) {
      if (settings_.contrast != (values[0] != 0)) {
        settings_.contrast = values[0] != 0;
        quarlen_contrast_shown(settings_.contrast ? 1 : 0);
        SaveSettings();
        shownOnce_ = false;  // shown again at once
      }
    } else if (kind == kLetGoInput) {
      if (values[0] == kControllers) pad_.Release();
      if (values[0] == kTouch) touch_.ReleaseAll();
    }
  }
  add(pad_.Repeats(SteadyMs()));
  add(touch_.Repeats(SteadyMs()));
}

double WebHost::PageClock() { return clock_.Read(quarlen_seconds_of_day()); }

double WebHost::RawClock() {
  if (ReplayCall()) return static_cast<double>(replayClockMs_) / 1000.0;
  ++clockReads_;
  if (clock_.held()) {
    // Held while the card shows; the page sleeps until a key (or a notice
    // or a held key's repeat that is due) wakes it.
    Wait(WaitUntilDue(kIdleWaitMs));
    const double held = clock_.Read(0);
    if (recorder_) recorder_->ClockRead(held);
    return held;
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
  lastReading_ = seconds;
  if (recorder_) recorder_->ClockRead(lastReading_);
  return lastReading_;
}

DateTime WebHost::Now() {
  if (ReplayCall() && replayDateSet_) {
    // The script's date; without a time of its own, with its clock's.
    DateTime now = replayDate_;
    if (!replayDateHasTime_) {
      const int64_t seconds = replayClockMs_ / 1000;
      now.hour = static_cast<int>(seconds / 3600 % 24);
      now.minute = static_cast<int>(seconds / 60 % 60);
      now.second = static_cast<int>(seconds % 60);
    }
    return now;
  }
  const DateTime now = LocalNow();
  if (recorder_) recorder_->DateRead(now);
  return now;
}

DateTime WebHost::LocalNow() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return DateTime{};
  return DateTime{local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
                  local.tm_hour, local.tm_min,     std::min(local.tm_sec, 59)};
}

int WebHost::WaitUntilDue(int64_t longest) {
  int64_t wait = longest;
  if (const auto end = front_.NextNoticeEnd())
    wait = std::clamp<int64_t>(static_cast<int64_t>(*end - emscripten_get_now()) + 1, 1, wait);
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
  const bool overlay = front_.cardShown() || Paused() || NoticesShown() || !panel_.lines.empty() || panel_.tiles;
  const uint64_t changes = overlayChanges_ + front_.changes();
  if (!displayOpen_ || (shownOnce_ && videoCard.generation == shownGeneration_ && changes == overlayShownChanges_))
    return;
  const bool overlayChanged = changes != overlayShownChanges_;
  // Only the rows display memory changed in need making anew, when the
  // colours and what lies over the picture stay as they were (the Time field
  // of a level is 12 rows a second); otherwise the whole picture.
  const bool whole = !shownOnce_ || overlay || overlayChanged || overlayWasShown_ || settings_.contrast ||
                     contrastShown_ || videoCard.paletteGeneration != paletteShown_;
  int top = 0, bottom = kScreenHeight;
  if (!whole) {
    while (top < kScreenHeight && changedRows[static_cast<size_t>(top)] == 0) ++top;
    while (bottom > top && changedRows[static_cast<size_t>(bottom - 1)] == 0) --bottom;
  }
  changedRows.fill(0);
  overlayWasShown_ = overlay;
  contrastShown_ = settings_.contrast;
  paletteShown_ = videoCard.paletteGeneration;
  overlayShownChanges_ = changes;
  shownGeneration_ = videoCard.generation;
  shownOnce_ = true;
  if (top >= bottom) return;  // written again as it was
  uint8_t colours[256][3];
  for (int i = 0; i < 256; ++i) {
    const PaletteEntry e = GetPaletteEntry(i);
    colours[i][0] = Expand6To8(e.r);
    colours[i][1] = Expand6To8(e.g);
    colours[i][2] = Expand6To8(e.b);
  }
  const uint8_t* source = displayMemory.data();
  uint8_t* out = rgba_.data() + static_cast<ptrdiff_t>(top) * kScreenWidth * 4;
  for (int i = top * kScreenWidth; i < bottom * kScreenWidth; ++i) {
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
    if (front_.cardShown() || Paused()) {
      for (uint32_t& pixel : overlayFrame_) {
        uint8_t bytes[4];
        std::memcpy(bytes, &pixel, 4);
        pixel = pack(static_cast<uint8_t>(bytes[0] * 2 / 5), static_cast<uint8_t>(bytes[1] * 2 / 5),
                     static_cast<uint8_t>(bytes[2] * 2 / 5));
      }
    } else {
      DrawFrontPanel(overlayFrame_, panel_, black, white,
                     [&](uint8_t index) { return pack(colours[index][0], colours[index][1], colours[index][2]); });
    }
    front_.Draw(overlayFrame_, Paused(), white, black);
    quarlen_present(reinterpret_cast<const uint8_t*>(overlayFrame_.data()), 0, kScreenHeight);
    return;
  }
  quarlen_present(rgba_.data(), top, bottom - top);
}
