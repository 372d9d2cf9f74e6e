#include "platform/play_record.h"

#include <cstdio>

#include "platform/script_host.h"

namespace {
constexpr int64_t kDayMs = 86400LL * 1000;

std::string SeedLine(double seed) {
  char text[64];
  std::snprintf(text, sizeof text, "seed %.17g", seed);
  return text;
}

std::string ClockLine(int64_t ms) {
  const int64_t hundredths = ms % kDayMs / 10;
  char text[32];
  std::snprintf(text, sizeof text, "clock %02d:%02d:%02d.%02d", static_cast<int>(hundredths / 360000),
                static_cast<int>(hundredths / 6000 % 60), static_cast<int>(hundredths / 100 % 60),
                static_cast<int>(hundredths % 100));
  return text;
}
}  // namespace

std::string PlayRecorder::KeyName(const KeyCode& key) {
  static const char* const names[] = {"Up",  "Down", "Left", "Right", "Enter", "Esc",  "Backspace", "Tab",
                                      "Space", "F1", "F2",   "F3",    "F4",    "F5",   "F6",        "F7",
                                      "F8",  "F9",   "F10",  "Plus",  "Minus", "Home", "End",       "PageUp",
                                      "PageDown", "Insert", "Delete"};
  for (const char* name : names) {
    if (ScriptHost::KeyByName(name) == key) return name;
  }
  if (key.size() == 1 && key[0] > 32 && key[0] < 127) return key;
  return "";
}

void PlayRecorder::Start(int64_t clockMs, const DateTime& date) {
  started_ = true;
  lastMs_ = clockMs;
  lines_.push_back("# A play recorded in the window; replay it with quarlen-script or quarlen --replay.");
  lines_.push_back(ClockLine(clockMs));
  char text[32];
  std::snprintf(text, sizeof text, "date %02d.%02d.%04d", date.day, date.month, date.year);
  lines_.push_back(text);
  // Start-up seeds before the first key: the script seeds at once.
  for (const double seed : seedsBeforeStart_) lines_.push_back(SeedLine(seed));
  seedsBeforeStart_.clear();
}

void PlayRecorder::Seeded(double seed) {
  if (!started_) {
    seedsBeforeStart_.assign(1, seed);  // only the last one before the play counts
  } else if (lastKey_.empty()) {
    lines_.push_back(SeedLine(seed));
  } else {
    // The last key led to this seeding: the seed must be known before the key goes in.
    lastKey_.insert(lastKey_.end() - 1, SeedLine(seed));
  }
}

void PlayRecorder::Key(const KeyCode& key, int64_t clockMs) {
  if (!started_) return;
  const std::string name = KeyName(key);
  if (name.empty()) return;  // the game knows no such key either
  lines_.insert(lines_.end(), lastKey_.begin(), lastKey_.end());
  lastKey_.clear();
  const int64_t gap = ((clockMs - lastMs_) % kDayMs + kDayMs) % kDayMs;
  lastMs_ = clockMs;
  // The headless runner's time runs a little ahead of its waits (the program
  // reads the clock between polls): wait for half the gap, then set the clock
  // to the very time the key came, always forward.
  // Keys that came together (typed while the game was busy) go in together.
  if (gap >= 20) {
    char text[40];
    std::snprintf(text, sizeof text, "wait %.3f", static_cast<double>(gap / 2) / 1000.0);
    lastKey_.push_back(text);
    lastKey_.push_back(ClockLine(clockMs));
  }
  lastKey_.push_back("key " + name);
}

void PlayRecorder::Finish(int64_t clockMs) {
  if (!started_) return;
  lines_.insert(lines_.end(), lastKey_.begin(), lastKey_.end());
  lastKey_.clear();
  const int64_t gap = ((clockMs - lastMs_) % kDayMs + kDayMs) % kDayMs;
  lastMs_ = clockMs;
  if (gap >= 20) {
    char text[40];
    std::snprintf(text, sizeof text, "wait %.3f", static_cast<double>(gap / 2) / 1000.0);
    lines_.push_back(text);
    lines_.push_back(ClockLine(clockMs));
    lines_.push_back("wait 0.01");  // the program shows that time before the script ends
  }
}

std::string PlayRecorder::Text() const {
  std::string text;
  for (const std::string& line : lines_) text += line + "\n";
  for (const std::string& line : lastKey_) text += line + "\n";
  return text;
}
