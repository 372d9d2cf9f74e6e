// The headless machine: display memory stays in memory, keys come from a key
// script (see key_script.h for the language), and time is virtual. In a
// timed script the clock advances a millisecond with every reading and ten
// with every poll of a `wait`; a wait in which the program only polls keys is
// jumped over. In a counted script the clock moves only by its `clock` lines.
#pragma once

#include <cstdint>
#include <deque>
#include <istream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "platform/key_script.h"

class ScriptHost : public Host, private KeyScriptFrontEnd {
 public:
  using Command = ScriptCommand;

  ScriptHost();
  explicit ScriptHost(KeyScript script);
  // Parses a script; on failure returns nothing and sets error to "line N: ...".
  static std::optional<ScriptHost> Parse(const std::string& text, std::string& error);
  static std::optional<ScriptHost> Parse(std::istream& in, std::string& error);
  // The key a script name stands for, if any.
  static std::optional<KeyCode> KeyByName(const std::string& name) { return ::KeyByName(name); }

  // For tests driving the program directly: keys put straight into the
  // keyboard buffer, as if typed all at once.
  void QueueKey(const KeyCode& key) { queue_.push_back(Queued{key, 0, false}); }
  void QueueText(const std::string& text);
  void AddCommand(Command command) { player_.Add(std::move(command)); }
  void SetTimeOfDay(double seconds);
  void SetDate(int day, int month, int year);
  const std::vector<std::string>& printedLines() const { return printed_; }
  int64_t keyPolls() const { return keyPolls_; }
  bool displayOpen() const { return displayOpen_; }
  void echoToStderr(bool on) { echo_ = on; }
  // The commands not carried out yet.
  const std::deque<Command>& commands() const { return player_.commands(); }

  bool OpenDisplay() override;
  void CloseDisplay() override;
  void PrintLine(const std::string& line) override;
  bool PollKey(KeyCode& key) override;
  void DiscardKeys() override;
  double RawClock() override;
  DateTime Now() override;
  // A level a script's `practice` line chose, once.
  int TakeChosenLevel() override { return std::exchange(chosenLevel_, 0); }

 private:
  void RunCommands();
  // A counted script: the commands due before this call; the end of the
  // script ends the program.
  void CountCall();
  bool NextQueuedKey(KeyCode& key);

  void GiveKeys(std::vector<KeyCode> keys, std::string typed) override;
  void LetTimePass(int64_t milliseconds) override { waitLeftMs_ = milliseconds; }
  void SetClock(int64_t milliseconds) override { nowMs_ = milliseconds; }
  void SetDate(const DateTime& date, bool withTime) override;
  void Dump(const std::string& file) override;
  void ChooseLevel(int level) override { chosenLevel_ = level; }

  // The keyboard buffer: single keys, and typed lines kept as their text
  // (one key per character) so that a long line costs its length, not a
  // key object per character.
  struct Queued {
    std::string text;
    size_t next = 0;
    bool eachCharacter = false;
  };
  std::deque<Queued> queue_;
  KeyScriptPlayer player_;
  std::vector<std::string> printed_;
  int64_t nowMs_ = 12 * 3600 * 1000;  // time of day
  DateTime date_{1, 1, 2000, 12, 0, 0};
  bool dateHasTime_ = false;  // Now() reads date_ whole, time included
  int64_t waitLeftMs_ = 0;
  int misses_ = 0;
  int64_t pollsWithoutClock_ = 0;  // empty polls in a row with no clock reading between
  int64_t keyPolls_ = 0;
  bool displayOpen_ = false;
  bool echo_ = true;
  int chosenLevel_ = 0;  // chosen by a `practice` line, not taken yet
};
