#include "platform/script_host.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include "platform/files.h"
#include "platform/video.h"

namespace {
constexpr int64_t kDayMs = 86400LL * 1000;
// Empty polls without a clock reading after which the program is taken to
// wait for a key only (far more than any loop of the game polls between two
// clock readings, and only milliseconds of real time).
constexpr int64_t kIdlePolls = 100000;

const std::map<std::string, KeyCode>& NamedKeys() {
  static const std::map<std::string, KeyCode> names = {
      {"Up", keys::Up},         {"Down", keys::Down},       {"Left", keys::Left},
      {"Right", keys::Right},   {"Enter", keys::Enter},     {"Esc", keys::Esc},
      {"Backspace", keys::Backspace}, {"Tab", keys::Tab},   {"Space", keys::Space},
      {"F1", keys::F1},         {"F10", keys::F10},         {"Plus", "+"},
      {"Minus", "-"},           {"F2", KeyCode{'\0', '<'}}, {"F3", KeyCode{'\0', '='}},
      {"F4", KeyCode{'\0', '>'}}, {"F5", KeyCode{'\0', '?'}}, {"F6", KeyCode{'\0', '@'}},
      {"F7", KeyCode{'\0', 'A'}}, {"F8", KeyCode{'\0', 'B'}}, {"F9", KeyCode{'\0', 'C'}},
      {"Home", KeyCode{'\0', 'G'}}, {"End", KeyCode{'\0', 'O'}}, {"PageUp", KeyCode{'\0', 'I'}},
      {"PageDown", KeyCode{'\0', 'Q'}}, {"Insert", KeyCode{'\0', 'R'}}, {"Delete", KeyCode{'\0', 'S'}},
  };
  return names;
}

bool ParseNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || c == '.')) return false;
  }
  std::istringstream in(text);
  in >> value;
  return !in.fail() && in.eof();
}

// A word of the script for a message: printable characters as they are,
// anything else as \xNN, and no more than 40 of them.
std::string Quoted(const std::string& word) {
  static const char* const hex = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < word.size(); ++i) {
    if (i == 40) {
      out += "...";
      break;
    }
    const auto c = static_cast<unsigned char>(word[i]);
    if (c >= 32 && c < 127 && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      out += "\\x";
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return "'" + out + "'";
}

int DaysInMonth(int month, int year) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

bool ParseTwoDigits(const std::string& text, size_t at, int& value) {
  if (at + 2 > text.size() || text[at] < '0' || text[at] > '9' || text[at + 1] < '0' || text[at + 1] > '9')
    return false;
  value = (text[at] - '0') * 10 + (text[at + 1] - '0');
  return true;
}
}  // namespace

ScriptHost::ScriptHost() = default;

std::optional<KeyCode> ScriptHost::KeyByName(const std::string& name) {
  const auto& names = NamedKeys();
  if (auto it = names.find(name); it != names.end()) return it->second;
  if (name.size() == 1 && name[0] > 32 && name[0] < 127) return name;
  return std::nullopt;
}

std::optional<ScriptHost> ScriptHost::Parse(const std::string& text, std::string& error) {
  std::istringstream in(text);
  return Parse(in, error);
}

std::optional<ScriptHost> ScriptHost::Parse(std::istream& in, std::string& error) {
  ScriptHost host;
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    return std::nullopt;
  };
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t blank = line.find(' ');
    const std::string word = line.substr(0, blank);
    std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
    Command c{};
    if (word == "key") {
      c.kind = Command::Keys;
      std::istringstream names(rest);
      std::string name;
      while (names >> name) {
        auto key = KeyByName(name);
        if (!key) return fail("unknown key name " + Quoted(name));
        c.keys.push_back(*key);
      }
      if (c.keys.empty()) return fail("'key' needs at least one key name");
    } else if (word == "type") {
      c.kind = Command::Keys;
      for (char ch : rest) {
        if (ch < 32 || ch > 126) return fail("'type' takes printable characters only");
      }
      c.typed = std::move(rest);
    } else if (word == "wait") {
      double seconds = 0;
      if (!ParseNumber(rest, seconds)) return fail("'wait' needs a number of seconds");
      c.kind = Command::Wait;
      // A wait longer than anyone can sit through is held at a thousand
      // years, so that the count of milliseconds stays a number.
      constexpr double kLongestWait = 1000.0 * 365 * 86400;
      c.milliseconds = static_cast<int64_t>(std::min(seconds, kLongestWait) * 1000.0 + 0.5);
    } else if (word == "dump") {
      if (rest.empty()) return fail("'dump' needs a file name");
      c.kind = Command::Dump;
      c.file = rest;
    } else if (word == "clock") {
      int h = 0, m = 0, s = 0, cc = 0;
      const bool shape = (rest.size() == 8 || (rest.size() == 11 && rest[8] == '.')) && rest[2] == ':' &&
                         rest[5] == ':';
      if (!shape || !ParseTwoDigits(rest, 0, h) || !ParseTwoDigits(rest, 3, m) || !ParseTwoDigits(rest, 6, s) ||
          (rest.size() == 11 && !ParseTwoDigits(rest, 9, cc)) || h > 23 || m > 59 || s > 59)
        return fail("'clock' needs HH:MM:SS or HH:MM:SS.CC");
      c.kind = Command::Clock;
      c.milliseconds = ((h * 60LL + m) * 60 + s) * 1000 + cc * 10;
    } else if (word == "date") {
      int d = 0, mo = 0, y1 = 0, y2 = 0;
      if (rest.size() != 10 || rest[2] != '.' || rest[5] != '.' || !ParseTwoDigits(rest, 0, d) ||
          !ParseTwoDigits(rest, 3, mo) || !ParseTwoDigits(rest, 6, y1) || !ParseTwoDigits(rest, 8, y2) || d < 1 ||
          mo < 1 || mo > 12 || y1 * 100 + y2 < 1 || d > DaysInMonth(mo, y1 * 100 + y2))
        return fail("'date' needs a real date as DD.MM.YYYY");
      c.kind = Command::Date;
      c.date = DateTime{d, mo, y1 * 100 + y2, 0, 0, 0};
    } else if (word == "seed") {
      // As a recorder writes it: a decimal number of up to 17 digits.
      std::istringstream digits(rest);
      digits >> c.seed;
      if (rest.empty() || rest.size() > 40 || digits.fail() || !digits.eof() || !std::isfinite(c.seed))
        return fail("'seed' needs a number");
      c.kind = Command::Seed;
    } else {
      return fail("unknown command " + Quoted(word));
    }
    host.commands_.push_back(std::move(c));
  }
  return host;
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

// The program waits for a key: carry out commands up to the next one that
// gives keys or time.
void ScriptHost::RunCommands() {
  for (;;) {
    if (commands_.empty()) EndProgram(0);
    Command c = std::move(commands_.front());
    commands_.pop_front();
    switch (c.kind) {
      case Command::Keys:
        // All keys of one line go into the keyboard buffer at once, as if
        // typed in quick succession.
        keysGiven_ = keysGiven_ || !c.keys.empty() || !c.typed.empty();
        for (KeyCode& k : c.keys) QueueKey(k);
        // The typed text moves into the buffer: a long line is held once.
        if (!c.typed.empty()) queue_.push_back(Queued{std::move(c.typed), 0, true});
        if (!queue_.empty()) return;
        break;
      case Command::Wait:
        waitLeftMs_ = c.milliseconds;
        if (waitLeftMs_ > 0) return;
        break;
      case Command::Clock:
        nowMs_ = c.milliseconds;
        break;
      case Command::Date:
        date_.day = c.date.day;
        date_.month = c.date.month;
        date_.year = c.date.year;
        break;
      case Command::Seed:
        if (keysGiven_) {
          PinNextSeed(c.seed);
        } else {
          SeedRandom(c.seed);
        }
        break;
      case Command::Dump: {
        auto image = std::make_unique<std::array<uint8_t, 307986>>();
        EncodeScreenTga(*image);
        // Like every save: a regular file or a new one, replaced whole or
        // not at all; a pipe or a device in the way is never opened.
        if (!ReplaceFile(c.file, Bytes(image->begin(), image->end()))) {
          PrintLine("quarlen-script: cannot write " + Quoted(c.file));
          EndProgram(2);
        }
        break;
      }
    }
  }
}

double ScriptHost::RawClock() {
  pollsWithoutClock_ = 0;
  const double value = static_cast<double>(nowMs_) / 1000.0;
  nowMs_ = (nowMs_ + 1) % kDayMs;
  return value;
}

DateTime ScriptHost::Now() {
  DateTime now = date_;
  const int64_t seconds = nowMs_ / 1000;
  now.hour = static_cast<int>(seconds / 3600);
  now.minute = static_cast<int>(seconds / 60 % 60);
  now.second = static_cast<int>(seconds % 60);
  return now;
}
