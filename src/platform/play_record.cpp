#include "platform/play_record.h"

#include <cmath>
#include <cstdio>

#include "platform/key_script.h"

namespace {
std::string SeedLine(double seed) {
  char text[64];
  std::snprintf(text, sizeof text, "seed %.17g", seed);
  return text;
}

// A clock reading the program quantises exactly as it did the one it had:
// the middle of its timer tick, to the millisecond.
int64_t ClockMsFor(double seconds) {
  double t = std::fmod(seconds, 86400.0);
  if (t < 0) t += 86400.0;
  const double tick = std::floor(t / kTimerTick);
  const auto middle = static_cast<int64_t>(std::llround((tick + 0.5) * kTimerTick * 1000.0));
  const double wanted = QuantiseClock(t);
  if (middle < 86400LL * 1000 && QuantiseClock(static_cast<double>(middle) / 1000.0) == wanted) return middle;
  // The day's last tick: its middle lies past midnight.
  for (int64_t ms = static_cast<int64_t>(std::floor(t * 1000.0)); ms < 86400LL * 1000; ++ms) {
    if (QuantiseClock(static_cast<double>(ms) / 1000.0) == wanted) return ms;
  }
  return static_cast<int64_t>(std::floor(t * 1000.0));
}

std::string ClockLine(int64_t ms) {
  char text[40];
  std::snprintf(text, sizeof text, "clock %02d:%02d:%02d.%03d", static_cast<int>(ms / 3600000),
                static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000));
  return text;
}

bool SameDate(const DateTime& a, const DateTime& b) {
  return a.day == b.day && a.month == b.month && a.year == b.year && a.hour == b.hour && a.minute == b.minute &&
         a.second == b.second;
}
}  // namespace

PlayRecorder::PlayRecorder() {
  lines_.push_back("# A play recorded in the window: every key, clock and date reading as the game had it.");
  lines_.push_back("# Replay it with quarlen-script or quarlen --replay.");
}

void PlayRecorder::NothingNew() {
  ++callsWithoutNews_;
  lastNews_ = std::string::npos;
}

void PlayRecorder::News(std::string line) {
  if (callsWithoutNews_ > 0) lines_.push_back("calls " + std::to_string(callsWithoutNews_));
  callsWithoutNews_ = 0;
  lastNews_ = lines_.size();
  lines_.push_back(std::move(line));
}

void PlayRecorder::KeyPolled(const KeyCode* key) {
  // A key scripts cannot name is one no screen knows: it did what no key does.
  const std::string name = key != nullptr ? NameOfKey(*key) : "";
  if (name.empty()) {
    NothingNew();
  } else {
    News("key " + name);
  }
}

void PlayRecorder::ClockRead(double seconds) {
  const double quantised = QuantiseClock(seconds);
  if (clockKnown_ && quantised == lastClock_) {
    NothingNew();
    return;
  }
  clockKnown_ = true;
  lastClock_ = quantised;
  News(ClockLine(ClockMsFor(seconds)));
}

void PlayRecorder::DateRead(const DateTime& now) {
  if (dateKnown_ && SameDate(now, lastDate_)) {
    NothingNew();
    return;
  }
  dateKnown_ = true;
  lastDate_ = now;
  char text[40];
  std::snprintf(text, sizeof text, "date %02d.%02d.%04d %02d:%02d:%02d", now.day, now.month, now.year, now.hour,
                now.minute, now.second);
  News(text);
}

void PlayRecorder::BeforeLastCall(std::string line) {
  // A seed or practice line is carried out before the call it stands at: it
  // goes before the last call's news, or splits the run of calls before it.
  if (lastNews_ != std::string::npos) {
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(lastNews_), std::move(line));
    ++lastNews_;
    return;
  }
  if (callsWithoutNews_ > 1) lines_.push_back("calls " + std::to_string(callsWithoutNews_ - 1));
  lines_.push_back(std::move(line));
  if (callsWithoutNews_ > 0) callsWithoutNews_ = 1;
}

void PlayRecorder::Seeded(double seed) { BeforeLastCall(SeedLine(seed)); }

void PlayRecorder::LevelChosen(int level) { BeforeLastCall("practice " + std::to_string(level)); }

void PlayRecorder::Closed() {
  if (callsWithoutNews_ > 0) lines_.push_back("calls " + std::to_string(callsWithoutNews_));
  callsWithoutNews_ = 0;
  lastNews_ = std::string::npos;
  lines_.push_back("close");
}

std::string PlayRecorder::Text() const {
  std::string text;
  for (const std::string& line : lines_) text += line + "\n";
  if (callsWithoutNews_ > 0) text += "calls " + std::to_string(callsWithoutNews_) + "\n";
  return text;
}
