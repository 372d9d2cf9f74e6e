// One command of a key script, as the headless runner and the window's
// replay carry it out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host.h"

struct ScriptCommand {
  enum Kind { Keys, Wait, Dump, Clock, Date, Seed } kind;
  std::vector<KeyCode> keys;
  std::string typed;         // Keys: after `keys`, one key for every character
  int64_t milliseconds = 0;  // Wait: how long; Clock: time of day
  std::string file;          // Dump
  DateTime date;             // Date
  double seed = 0;           // Seed
};
