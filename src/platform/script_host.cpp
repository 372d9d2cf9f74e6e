#include "platform/script_host.h"

#include <iostream>

namespace {
constexpr int64_t kDayMs = 86400LL * 1000;
// Empty polls without a clock reading after which the program is taken to
// wait for a key only (far more than any loop of the game polls between two
// clock readings, and only milliseconds of real time).
constexpr int64_t kIdlePolls = 100000;
}  // namespace

ScriptHost::ScriptHost() = default;

ScriptHost::ScriptHost(KeyScript script) : player_(std::move(script)) {}

std::optional<ScriptHost> ScriptHost::Parse(const std::string& text, std::string& error) {
  auto script = ParseKeyScript(text, error);
  if (!script) return std::nullopt;
  return ScriptHost(std::move(*script));
}

std::optional<ScriptHost> ScriptHost::Parse(std::istream& in, std::string& error) {
  auto script = ParseKeyScript(in, error);
  if (!script) return std::nullopt;
  return ScriptHost(std::move(*script));
}

void ScriptHost::QueueText(const std::string& text) {
  if (!text.empty()) queue_.push_back(Queued{text, 0, true});
}

bool ScriptHost::NextQueuedKey(KeyCode& key) {
  if (queue_.empty()) return false;
  Queued& front = queue_.front();
  if (front.eachCharacter) {
    key.assign(1, front.text[front.next++]);
    if (front.next < front.text.size()) return true;
  } else {
    key = std::move(front.text);
  }
  queue_.pop_front();
  return true;
}

void ScriptHost::SetTimeOfDay(double seconds) {
  nowMs_ = static_cast<int64_t>(seconds * 1000.0 + 0.5) % kDayMs;
}

void ScriptHost::SetDate(int day, int month, int year) {
  date_.day = day;
  date_.month = month;
  date_.year = year;
  dateHasTime_ = false;
}

bool ScriptHost::OpenDisplay() {
  displayOpen_ = true;
  return true;
}

void ScriptHost::CloseDisplay() { displayOpen_ = false; }

void ScriptHost::PrintLine(const std::string& line) {
  printed_.push_back(line);
  if (echo_) std::cerr << line << '\n';
}

bool ScriptHost::PollKey(KeyCode& key) {
  ++keyPolls_;
  if (player_.counted()) {
    CountCall();
    return NextQueuedKey(key);
  }
  if (queue_.empty()) {
    // Only "two polls in a row without a key" matters: the count stops there,
    // so that a wait of years of polls cannot run it over.
    if (misses_ < 2) ++misses_;
    if (pollsWithoutClock_ < kIdlePolls) ++pollsWithoutClock_;
    if (waitLeftMs_ > 0) {
      // A program that has polled this long without looking at the clock
      // only waits for a key: the rest of the wait changes nothing but the
      // time of day, so it passes at once, ending where polling would.
      const int64_t polls = pollsWithoutClock_ >= kIdlePolls ? (waitLeftMs_ + 9) / 10 : 1;
      nowMs_ = (nowMs_ + polls % (kDayMs / 10) * 10) % kDayMs;
      waitLeftMs_ -= polls * 10;
    } else if (misses_ >= 2) {
      RunCommands();
    }
  } else {
    pollsWithoutClock_ = 0;
  }
  if (!NextQueuedKey(key)) return false;
  misses_ = 0;
  return true;
}

void ScriptHost::DiscardKeys() {
  // A counted script knows the keys the program took; the polls of a
  // discard are no calls of it.
  if (player_.counted()) {
    queue_.clear();
    return;
  }
  Host::DiscardKeys();
}

// The program waits for a key: carry out commands up to the next one that
// gives keys or time; after the last one the program ends.
void ScriptHost::RunCommands() {
  if (!player_.Next(*this)) EndProgram(0);
}

void ScriptHost::CountCall() {
  if (!player_.BeforeCall(*this)) EndProgram(0);
}

void ScriptHost::GiveKeys(std::vector<KeyCode> keys, std::string typed) {
  // All keys of one line go into the keyboard buffer at once, as if typed
  // in quick succession; the typed text moves in whole (a long line is held once).
  for (KeyCode& k : keys) QueueKey(k);
  if (!typed.empty()) queue_.push_back(Queued{std::move(typed), 0, true});
}

void ScriptHost::SetDate(const DateTime& date, bool withTime) {
  date_ = date;
  dateHasTime_ = withTime;
}

void ScriptHost::Dump(const std::string& file) {
  if (!DumpScreen(file)) {
    PrintLine("quarlen-script: cannot write " + ScriptWord(file));
    EndProgram(2);
  }
}

double ScriptHost::RawClock() {
  if (player_.counted()) {
    CountCall();
    return static_cast<double>(nowMs_) / 1000.0;
  }
  pollsWithoutClock_ = 0;
  const double value = static_cast<double>(nowMs_) / 1000.0;
  nowMs_ = (nowMs_ + 1) % kDayMs;
  return value;
}

DateTime ScriptHost::Now() {
  if (player_.counted()) CountCall();
  DateTime now = date_;
  if (dateHasTime_) return now;
  const int64_t seconds = nowMs_ / 1000;
  now.hour = static_cast<int>(seconds / 3600);
  now.minute = static_cast<int>(seconds / 60 % 60);
  now.second = static_cast<int>(seconds % 60);
  return now;
}
