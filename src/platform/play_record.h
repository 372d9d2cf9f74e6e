// A play written down as a key script for quarlen-script: the time of day and
// the date it started at, every key the game received with the time since the
// one before, and the random seeds the program took, so that the play replays
// headless to the same screens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host.h"

class PlayRecorder {
 public:
  // clockMs: the game's clock (time of day, milliseconds) when the play starts.
  void Start(int64_t clockMs, const DateTime& date);
  bool started() const { return started_; }
  // The program seeded its random source with this seed.
  void Seeded(double seed);
  // The game took this key when its clock read clockMs (time of day).
  void Key(const KeyCode& key, int64_t clockMs);
  // The play ended (the window closed) when the clock read clockMs: the
  // script lets the time up to then pass after the last key.
  void Finish(int64_t clockMs);
  // The script so far.
  std::string Text() const;
  // The script's name for a key, or "" for a key scripts cannot name.
  static std::string KeyName(const KeyCode& key);

 private:
  bool started_ = false;
  std::vector<std::string> lines_;
  // The line of the last key stays open: seeds the key led to go before it.
  std::vector<std::string> lastKey_;
  std::vector<double> seedsBeforeStart_;
  int64_t lastMs_ = 0;
};
