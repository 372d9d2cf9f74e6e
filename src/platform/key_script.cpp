#include "platform/key_script.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>

#include "platform/files.h"
#include "platform/text_lines.h"
#include "platform/video.h"

namespace {
// A seed stands in for a clock reading: seconds since midnight.
constexpr double kSeedLimit = 86400.0;
// The bounds of a script's counts. A recorded play makes a few calls a
// second and a written one waits seconds between keys, so that even a play
// of weeks stays far inside them; a hostile script is held to seconds of
// processor time (a call costs about 12 ns headless, a second of waiting in
// a level about 100 polls).
constexpr int64_t kMostCalls = 500'000'000;  // in all the script's 'calls' lines
constexpr double kLongestWait = 86400.0;     // seconds, one 'wait' line
constexpr double kMostWaiting = 1'000'000.0; // seconds, all 'wait' lines

bool ParseNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || c == '.')) return false;
  }
  // Digits with at most one point and a digit somewhere, read whole.
  if (std::count(text.begin(), text.end(), '.') > 1 || text == ".") return false;
  return ReadDecimal(text, value);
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

bool ParseDigits(const std::string& text, size_t at, size_t count, int& value) {
  if (at + count > text.size()) return false;
  value = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// HH:MM:SS, HH:MM:SS.CC or HH:MM:SS.CCC as milliseconds since midnight.
bool ParseTimeOfDay(const std::string& text, int64_t& ms) {
  int h = 0, m = 0, s = 0, fraction = 0;
  const size_t digits = text.size() > 8 ? text.size() - 9 : 0;
  const bool shape = (text.size() == 8 || ((digits == 2 || digits == 3) && text[8] == '.')) && text[2] == ':' &&
                     text[5] == ':';
  if (!shape || !ParseDigits(text, 0, 2, h) || !ParseDigits(text, 3, 2, m) || !ParseDigits(text, 6, 2, s) ||
      (digits > 0 && !ParseDigits(text, 9, digits, fraction)) || h > 23 || m > 59 || s > 59)
    return false;
  ms = ((h * 60LL + m) * 60 + s) * 1000 + (digits == 2 ? fraction * 10 : fraction);
  return true;
}

// A decimal number, as the recorder writes a seed: digits with at most one
// point, no sign and no exponent, below a day's seconds.
bool ParseSeed(const std::string& text, double& seed) {
  if (text.empty() || text.size() > 40 || std::count(text.begin(), text.end(), '.') > 1 || text == ".") return false;
  if (!ParseNumber(text, seed)) return false;
  return std::isfinite(seed) && seed >= 0 && seed < kSeedLimit;
}
}  // namespace

const std::vector<NamedKey>& KeyNames() {
  static const std::vector<NamedKey> names = [] {
    std::vector<NamedKey> table = {
      {"Up", keys::Up, "ArrowUp"},
      {"Down", keys::Down, "ArrowDown"},
      {"Left", keys::Left, "ArrowLeft"},
      {"Right", keys::Right, "ArrowRight"},
      {"Enter", keys::Enter, "Enter"},
      {"Esc", keys::Esc, "Escape"},
      {"Backspace", keys::Backspace, "Backspace"},
      {"Tab", keys::Tab, "Tab"},
      {"Space", keys::Space, ""},  // the page takes it as the character " "
      {"F1", keys::F1, "F1"},
      {"F2", KeyCode{'\0', '<'}, "F2"},  // the editor's name and hint, keys and tiles
      {"F3", KeyCode{'\0', '='}, "F3"},
      {"F4", KeyCode{'\0', '>'}, "F4"},
      {"F5", KeyCode{'\0', '?'}, "F5"},  // the editor's; the page reloads with Ctrl+R
      {"F6", KeyCode{'\0', '@'}, "F6"},
      {"F7", KeyCode{'\0', 'A'}, "F7"},
      {"F8", KeyCode{'\0', 'B'}, ""},
      {"F9", KeyCode{'\0', 'C'}, ""},
      {"F10", keys::F10, "F10"},
      {"Plus", "+", ""},  // characters, as the page takes them
      {"Minus", "-", ""},
      {"Home", KeyCode{'\0', 'G'}, "Home"},
      {"End", KeyCode{'\0', 'O'}, "End"},
      {"PageUp", KeyCode{'\0', 'I'}, "PageUp"},
      {"PageDown", KeyCode{'\0', 'Q'}, "PageDown"},
      {"Insert", KeyCode{'\0', 'R'}, "Insert"},
      {"Delete", KeyCode{'\0', 'S'}, "Delete"},
      {"F12", KeyCode{'\0', static_cast<char>(0x86)}, ""},
    };
    // Ctrl with a letter, as the window gives it: codes 1 to 26.
    static const char* const ctrl[26] = {"Ctrl-A", "Ctrl-B", "Ctrl-C", "Ctrl-D", "Ctrl-E", "Ctrl-F", "Ctrl-G",
                                         "Ctrl-H", "Ctrl-I", "Ctrl-J", "Ctrl-K", "Ctrl-L", "Ctrl-M", "Ctrl-N",
                                         "Ctrl-O", "Ctrl-P", "Ctrl-Q", "Ctrl-R", "Ctrl-S", "Ctrl-T", "Ctrl-U",
                                         "Ctrl-V", "Ctrl-W", "Ctrl-X", "Ctrl-Y", "Ctrl-Z"};
    for (int i = 0; i < 26; ++i) table.push_back({ctrl[i], KeyCode(1, static_cast<char>(i + 1)), ""});
    return table;
  }();
  return names;
}

std::optional<KeyCode> KeyByName(const std::string& name) {
  for (const NamedKey& k : KeyNames()) {
    if (name == k.name) return k.key;
  }
  if (name.size() == 1 && name[0] > 32 && name[0] < 127) return name;
  return std::nullopt;
}

std::string NameOfKey(const KeyCode& key) {
  for (const NamedKey& k : KeyNames()) {
    if (key == k.key) return k.name;
  }
  if (key.size() == 1 && key[0] > 32 && key[0] < 127) return key;
  return "";
}

std::string ScriptWord(const std::string& word) { return Quoted(word); }

size_t KeyScriptLimit() { return kReadLimit; }

namespace {
// The script from its lines, each taken by nextLine until it gives false.
template <typename NextLine>
std::optional<KeyScript> ParseScriptLines(NextLine nextLine, std::string& error) {
  KeyScript script;
  std::string line;
  int number = 0;
  int firstWait = 0, firstCalls = 0;
  bool played = false;  // a line that a call or the time takes has come
  int64_t allCalls = 0;
  double allWaiting = 0;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    return std::nullopt;
  };
  while (nextLine(line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t blank = line.find(' ');
    const std::string word = line.substr(0, blank);
    std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
    ScriptCommand c{};
    if (word == "key") {
      c.kind = ScriptCommand::Keys;
      for (const std::string& name : TextWords(rest)) {
        auto key = KeyByName(name);
        if (!key) return fail("unknown key name " + Quoted(name));
        c.keys.push_back(*key);
      }
      if (c.keys.empty()) return fail("'key' needs at least one key name");
    } else if (word == "type") {
      c.kind = ScriptCommand::Keys;
      for (char ch : rest) {
        if (ch < 32 || ch > 126) return fail("'type' takes printable characters only");
      }
      c.typed = std::move(rest);
    } else if (word == "wait") {
      double seconds = 0;
      if (!ParseNumber(rest, seconds)) return fail("'wait' needs a number of seconds");
      if (seconds > kLongestWait) return fail("'wait' takes at most 86400 seconds (a day)");
      allWaiting += seconds;
      if (allWaiting > kMostWaiting) return fail("the waits add up to more than 1000000 seconds");
      c.kind = ScriptCommand::Wait;
      c.milliseconds = static_cast<int64_t>(seconds * 1000.0 + 0.5);
      if (firstWait == 0) firstWait = number;
    } else if (word == "dump") {
      if (rest.empty()) return fail("'dump' needs a file name");
      c.kind = ScriptCommand::Dump;
      c.file = rest;
    } else if (word == "clock") {
      if (!ParseTimeOfDay(rest, c.milliseconds)) return fail("'clock' needs HH:MM:SS or HH:MM:SS.CC");
      c.kind = ScriptCommand::Clock;
    } else if (word == "date") {
      int d = 0, mo = 0, y = 0;
      const std::string day = rest.substr(0, 10);
      int64_t timeMs = 0;
      const bool withTime = rest.size() > 10;
      if (day.size() != 10 || day[2] != '.' || day[5] != '.' || !ParseDigits(day, 0, 2, d) ||
          !ParseDigits(day, 3, 2, mo) || !ParseDigits(day, 6, 4, y) || d < 1 || mo < 1 || mo > 12 || y < 1 ||
          d > DaysInMonth(mo, y) || (withTime && (rest[10] != ' ' || !ParseTimeOfDay(rest.substr(11), timeMs) ||
                                                  rest.size() != 19)))
        return fail("'date' needs a real date as DD.MM.YYYY, and a time as HH:MM:SS after it if any");
      c.kind = ScriptCommand::Date;
      const auto seconds = static_cast<int>(timeMs / 1000);
      c.date = DateTime{d, mo, y, seconds / 3600, seconds / 60 % 60, seconds % 60};
      c.dateHasTime = withTime;
    } else if (word == "seed") {
      if (!ParseSeed(rest, c.seed)) return fail("'seed' needs a number from 0 up to 86400, as the clock reads");
      c.kind = ScriptCommand::Seed;
    } else if (word == "calls") {
      double count = 0;
      if (!ParseNumber(rest, count) || rest.find('.') != std::string::npos || count < 1 ||
          count > static_cast<double>(kMostCalls))
        return fail("'calls' needs a whole number from 1 to 500000000");
      c.kind = ScriptCommand::Calls;
      c.calls = static_cast<int64_t>(count);
      allCalls += c.calls;
      if (allCalls > kMostCalls) return fail("the calls add up to more than 500000000");
      if (firstCalls == 0) firstCalls = number;
    } else if (word == "close" && rest.empty()) {
      c.kind = ScriptCommand::Close;
    } else if (word == "practice") {
      double level = 0;
      if (!ParseNumber(rest, level) || rest.find('.') != std::string::npos || rest.size() > 4 || level < 1)
        return fail("'practice' needs a level number from 1 to 9999");
      c.kind = ScriptCommand::Practice;
      c.level = static_cast<int>(level);
      if (!played) {
        // At the start: where the game begins, as --level says it.
        if (c.level < 2)
          return fail("'practice' before the first key needs a level from 2 (level 1 is the scored game)");
        if (script.firstGameLevel != 1) return fail("'practice' at the start goes once");
        script.firstGameLevel = c.level;
        continue;
      }
    } else {
      return fail("unknown command " + Quoted(word));
    }
    if (firstWait != 0 && firstCalls != 0) {
      number = std::max(firstWait, firstCalls);
      return fail("'wait' and 'calls' cannot go in one script");
    }
    played = played || c.kind == ScriptCommand::Keys || c.kind == ScriptCommand::Wait ||
             c.kind == ScriptCommand::Clock || c.kind == ScriptCommand::Date || c.kind == ScriptCommand::Calls;
    script.commands.push_back(std::move(c));
  }
  script.counted = firstCalls != 0;
  return script;
}
}  // namespace

std::optional<KeyScript> ParseKeyScript(const std::string& text, std::string& error) {
  size_t at = 0;
  return ParseScriptLines([&](std::string& line) { return NextTextLine(text, at, line); }, error);
}

std::optional<KeyScript> ParseKeyScript(std::istream& in, std::string& error) {
  auto script = ParseScriptLines([&](std::string& line) { return static_cast<bool>(std::getline(in, line)); }, error);
  if (script && in.bad()) {
    error = "cannot read the script";
    return std::nullopt;
  }
  return script;
}

std::optional<KeyScript> ReadKeyScript(const std::string& path, std::string& error) {
  // A folder, a pipe or a device is no script (and is never opened, so a
  // pipe cannot stall the start).
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || status.type() != std::filesystem::file_type::regular) {
    error = "cannot read the script: " + (ec ? ec.message() : std::string("not a regular file"));
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the script";
    return std::nullopt;
  }
  // Read to its end, but never more than the bound: a larger file is refused
  // before it costs more memory than the bound, and a read that fails is an
  // error, never the script's end. Memory grows with what the file holds
  // (room for what its size says, at most the bound), never to the bound.
  const size_t limit = KeyScriptLimit();
  std::string text;
  try {
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec) text.reserve(static_cast<size_t>(std::min<uintmax_t>(size, limit)) + 1);
    char chunk[64 * 1024];
    while (in.read(chunk, sizeof chunk), in.gcount() > 0) {
      text.append(chunk, static_cast<size_t>(in.gcount()));
      if (text.size() > limit) {
        error = "cannot read the script: it is longer than " + std::to_string(limit) + " bytes";
        return std::nullopt;
      }
    }
  } catch (const std::bad_alloc&) {
    error = "cannot read the script: out of memory";
    return std::nullopt;
  }
  if (in.bad()) {
    error = "cannot read the script: the read failed";
    return std::nullopt;
  }
  return ParseKeyScript(text, error);
}

bool DumpScreen(const std::string& file) {
  auto image = std::make_unique<std::array<uint8_t, 307986>>();
  EncodeScreenTga(*image);
  // Like every save: a regular file or a new one, replaced whole or not at
  // all; a pipe or a device in the way is never opened.
  return static_cast<bool>(ReplaceFile(file, Bytes(image->begin(), image->end())));
}

void KeyScriptPlayer::Add(ScriptCommand command) {
  if (command.kind == ScriptCommand::Calls) script_.counted = true;
  script_.commands.push_back(std::move(command));
}

void KeyScriptPlayer::CarryOut(ScriptCommand& c, KeyScriptFrontEnd& front) {
  switch (c.kind) {
    case ScriptCommand::Seed:
      // Start-up has seeded already: before a timed script's first key the
      // seed is taken at once; later, and always in a counted script, which
      // puts it just before the seeding, it waits for the program's next one.
      if (keysGiven_ || script_.counted) {
        PinNextSeed(c.seed);
      } else {
        SeedRandom(c.seed);
      }
      break;
    case ScriptCommand::Dump:
      front.Dump(c.file);
      break;
    case ScriptCommand::Clock:
      front.SetClock(c.milliseconds);
      break;
    case ScriptCommand::Date:
      front.SetDate(c.date, c.dateHasTime);
      break;
    case ScriptCommand::Close:
      front.Close();
      break;
    case ScriptCommand::Keys:
      keysGiven_ = keysGiven_ || !c.keys.empty() || !c.typed.empty();
      front.GiveKeys(std::move(c.keys), std::move(c.typed));
      break;
    case ScriptCommand::Wait:
      front.LetTimePass(c.milliseconds);
      break;
    case ScriptCommand::Calls:
      callsLeft_ = c.calls;
      break;
    case ScriptCommand::Practice:
      front.ChooseLevel(c.level);
      break;
  }
}

bool KeyScriptPlayer::Next(KeyScriptFrontEnd& front) {
  for (;;) {
    if (script_.commands.empty()) return false;
    ScriptCommand c = std::move(script_.commands.front());
    script_.commands.pop_front();
    const bool givesKeys = c.kind == ScriptCommand::Keys && (!c.keys.empty() || !c.typed.empty());
    const bool givesTime = c.kind == ScriptCommand::Wait && c.milliseconds > 0;
    // A chosen level is taken at this wait, before any key that follows it.
    const bool choosesLevel = c.kind == ScriptCommand::Practice;
    CarryOut(c, front);
    if (givesKeys || givesTime || choosesLevel) return true;
  }
}

bool KeyScriptPlayer::BeforeCall(KeyScriptFrontEnd& front) {
  if (callsLeft_ > 0) {
    --callsLeft_;
    return true;
  }
  while (!script_.commands.empty()) {
    ScriptCommand c = std::move(script_.commands.front());
    script_.commands.pop_front();
    const ScriptCommand::Kind kind = c.kind;
    CarryOut(c, front);
    switch (kind) {
      case ScriptCommand::Calls:
        --callsLeft_;  // this call is the first of them
        return true;
      case ScriptCommand::Keys:
      case ScriptCommand::Clock:
      case ScriptCommand::Date:
        return true;  // the line is this call's news
      default:
        break;
    }
  }
  return false;
}
