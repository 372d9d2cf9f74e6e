// Key scripts: the one language in which plays are written down and played
// back, by the headless runner, the window's --replay and --record, the
// browser's key table and the tests. A script is a text file with one
// command a line (empty lines and lines starting with '#' are ignored):
//   key NAME [NAME ...]   keys (Up Down Left Right Enter Esc Backspace Tab Space
//                         F1 ... F10 F12 Plus Minus Home End PageUp PageDown Insert
//                         Delete Ctrl-A ... Ctrl-Z, or one printable character)
//   type TEXT             every character after the blank that follows "type"
//   wait SECONDS          let time pass while the program runs (at most 86400
//                         a line and 1000000 in all the script's lines)
//   dump FILE             write the screen as a 307,986-byte TGA (a regular file
//                         or a new one; replaced whole or not at all)
//   clock HH:MM:SS[.CC]   set the time of day (also .CCC, milliseconds)
//   date DD.MM.YYYY [HH:MM:SS]
//                         set the date; with a time, the program reads that
//                         very time with the date until the next `date` line
//   seed NUMBER           the random seed of the program's next seeding, in
//                         place of the clock (0 to 86399.99..., as the clock
//                         reads); before the script's first key it seeds at once
//   calls N               N calls of the program to the keyboard, the clock and
//                         the date find nothing new (a counted script; at
//                         most 500000000 in all its lines)
//   close                 the program ends, as when its window is closed
//   practice N            before the script's first key, clock, date, calls or
//                         wait: "Start Game" begins at level N (2 to 9999), as
//                         practice, as --level N does; later: the player chose
//                         level N in the level chooser at this point, and
//                         practice begins there (N from 1)
//
// A script without `calls` is a timed one: a command is carried out only when
// the program waits for a key (two polls in a row without one), the keys of
// one line are queued together, like keys typed in quick succession, and
// after the last command the program ends with status 0 the next time it
// waits for a key.
//
// A script with `calls` is counted, as the window records a play: every key
// poll, clock reading and date reading of the program is one call, the
// commands up to the next call-taking one (`calls`, `key`, `type`, `clock`,
// `date`) are carried out before a call, and the clock stands still between
// `clock` lines. The program sees exactly the keys, times and dates it saw
// when the play was recorded, call for call, so it draws the same screens and
// writes the same files. Polls of a "discard pending keys" step are no calls:
// keys the program threw away are not in the record. `wait` has no place in a
// counted script.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"

// The keys a script can name: the name, the key as the game's poll returns it,
// and the browser's name for the key (KeyboardEvent.key) where the page takes it.
struct NamedKey {
  const char* name;
  KeyCode key;
  const char* browserKey;  // "" where the page leaves the key to the browser
};
const std::vector<NamedKey>& KeyNames();
// The key a script name stands for, if any.
std::optional<KeyCode> KeyByName(const std::string& name);
// The script's name for a key, or "" for a key scripts cannot name.
std::string NameOfKey(const KeyCode& key);

struct ScriptCommand {
  enum Kind { Keys, Wait, Dump, Clock, Date, Seed, Calls, Close, Practice } kind;
  std::vector<KeyCode> keys;
  std::string typed;         // Keys: after `keys`, one key for every character
  int64_t milliseconds = 0;  // Wait: how long; Clock: time of day
  std::string file;          // Dump
  DateTime date;             // Date
  bool dateHasTime = false;  // Date: the time of day is the line's own
  double seed = 0;           // Seed
  int64_t calls = 0;         // Calls
  int level = 0;             // Practice: the level chosen
};

struct KeyScript {
  std::deque<ScriptCommand> commands;
  bool counted = false;  // it has `calls` lines
  // Where "Start Game" begins: a `practice` line before the first key, clock,
  // date, calls or wait (1 without one: the scored game).
  int firstGameLevel = 1;
};

// The largest script read: the bound of every file the game reads whole.
size_t KeyScriptLimit();
// Parses a script; on failure returns nothing and sets error to "line N: ...".
std::optional<KeyScript> ParseKeyScript(std::istream& in, std::string& error);
std::optional<KeyScript> ParseKeyScript(const std::string& text, std::string& error);
// Reads and parses the script file: a regular file of at most KeyScriptLimit()
// bytes, read to its end. On failure returns nothing with error set to the
// reason ("cannot read the script: ...", "line N: ...").
std::optional<KeyScript> ReadKeyScript(const std::string& path, std::string& error);

// A word of a script for a message: quoted, unprintable bytes as \xNN, at
// most 40 characters.
std::string ScriptWord(const std::string& word);

// The screen as a TGA through the one save path; false when it cannot be written.
bool DumpScreen(const std::string& file);

// What a front end does for a script's commands.
class KeyScriptFrontEnd {
 public:
  virtual ~KeyScriptFrontEnd() = default;
  // Queue these keys, then one key per character of typed.
  virtual void GiveKeys(std::vector<KeyCode> keys, std::string typed) = 0;
  // Timed scripts: let this much time pass (then go on with the commands).
  virtual void LetTimePass(int64_t milliseconds) = 0;
  virtual void SetClock(int64_t milliseconds) = 0;
  virtual void SetDate(const DateTime& date, bool withTime) = 0;
  // Writes the screen (DumpScreen), and ends the program when it cannot.
  virtual void Dump(const std::string& file) = 0;
  // A `close` line: the program ends with status 0.
  virtual void Close() { EndProgram(0); }
  // A `practice` line within the play: the level chooser chose this level;
  // the game's next ask for a chosen level (Host::TakeChosenLevel) takes it.
  virtual void ChooseLevel(int level) = 0;
};

// Plays a script's commands on a front end.
class KeyScriptPlayer {
 public:
  KeyScriptPlayer() = default;
  explicit KeyScriptPlayer(KeyScript script) : script_(std::move(script)) {}

  bool counted() const { return script_.counted; }
  // No command is left (a counted script may still have calls to let pass).
  bool finished() const { return script_.commands.empty(); }
  const std::deque<ScriptCommand>& commands() const { return script_.commands; }
  void Add(ScriptCommand command);
  void Clear() { script_.commands.clear(); }

  // Timed scripts, when the program waits for a key: carries out the
  // commands up to the next one that gives keys or time. False when the
  // script ran out before one did: the program is to end.
  bool Next(KeyScriptFrontEnd& front);
  // Counted scripts, before every call of the program: carries out the
  // commands due at this call. False when the script has ended (no command
  // and no call left).
  bool BeforeCall(KeyScriptFrontEnd& front);

 private:
  // `seed`, `dump`, `clock` and `date`: the same in both kinds of script.
  void CarryOut(ScriptCommand& c, KeyScriptFrontEnd& front);

  KeyScript script_;
  int64_t callsLeft_ = 0;
  bool keysGiven_ = false;  // a `key` or `type` line has been carried out
};
