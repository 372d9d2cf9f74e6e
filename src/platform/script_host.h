// The headless machine: display memory stays in memory, keys come from a key
// script, and time is virtual.
//
// A script is a text file with one command a line (empty lines and lines
// starting with '#' are ignored):
//   key NAME [NAME ...]   queue keys (Up Down Left Right Enter Esc Backspace Tab
//                         Space F1 F10 Plus Minus, or one printable character)
//   type TEXT             queue every character after the blank that follows "type"
//   wait SECONDS          let virtual time pass while the program runs (a wait
//                         in which the program only polls keys is jumped over)
//   dump FILE             write the screen as a 307,986-byte TGA (a regular file
//                         or a new one; replaced whole or not at all)
//   clock HH:MM:SS[.CC]   set the virtual time of day
//   date DD.MM.YYYY       set the virtual date
//   seed NUMBER           the random seed of the program's next seeding, in
//                         place of the clock; before the script's first key it
//                         seeds at once (start-up has seeded already). Recorded
//                         plays use it so that bonus stones replay exactly.
// A command is carried out only when the program waits for a key (two polls in
// a row without one), so its keys never land in a "discard pending keys" step
// that comes before the wait. The keys of one `key` or `type` line are queued
// together, like keys typed in quick succession; put keys on lines of their own
// to have each taken at a wait of its own. After the last command the program
// is ended with status 0 the next time it waits for a key.
#pragma once

#include <cstdint>
#include <deque>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/key_script.h"

class ScriptHost : public Host {
 public:
  using Command = ScriptCommand;

  ScriptHost();
  // Parses a script; on failure returns nothing and sets error to "line N: ...".
  static std::optional<ScriptHost> Parse(const std::string& text, std::string& error);
  static std::optional<ScriptHost> Parse(std::istream& in, std::string& error);
  // The key a script name stands for, if any.
  static std::optional<KeyCode> KeyByName(const std::string& name);

  // For tests driving the program directly: keys put straight into the
  // keyboard buffer, as if typed all at once.
  void QueueKey(const KeyCode& key) { queue_.push_back(Queued{key, 0, false}); }
  void QueueText(const std::string& text);
  void AddCommand(Command command) { commands_.push_back(std::move(command)); }
  void SetTimeOfDay(double seconds);
  void SetDate(int day, int month, int year);
  const std::vector<std::string>& printedLines() const { return printed_; }
  int64_t keyPolls() const { return keyPolls_; }
  bool displayOpen() const { return displayOpen_; }
  void echoToStderr(bool on) { echo_ = on; }
  // The commands not carried out yet (a window replays them at their pace).
  const std::deque<Command>& commands() const { return commands_; }

  bool OpenDisplay() override;
  void CloseDisplay() override;
  void PrintLine(const std::string& line) override;
  bool PollKey(KeyCode& key) override;
  double RawClock() override;
  DateTime Now() override;

 private:
  void RunCommands();
  bool NextQueuedKey(KeyCode& key);

  // The keyboard buffer: single keys, and typed lines kept as their text
  // (one key per character) so that a long line costs its length, not a
  // key object per character.
  struct Queued {
    std::string text;
    size_t next = 0;
    bool eachCharacter = false;
  };
  std::deque<Queued> queue_;
  std::deque<Command> commands_;
  std::vector<std::string> printed_;
  int64_t nowMs_ = 12 * 3600 * 1000;  // time of day
  DateTime date_{1, 1, 2000, 12, 0, 0};
  int64_t waitLeftMs_ = 0;
  int misses_ = 0;
  int64_t pollsWithoutClock_ = 0;  // empty polls in a row with no clock reading between
  int64_t keyPolls_ = 0;
  bool displayOpen_ = false;
  bool echo_ = true;
  bool keysGiven_ = false;  // a `key` or `type` line has been carried out
};
