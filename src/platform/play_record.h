// A play written down as a counted key script (see key_script.h): every call
// of the program to the keyboard, the clock and the date, as the program saw
// it, so that quarlen-script and quarlen --replay play it to the same screens
// and files. Only what changes is written: a key the program took, a clock
// reading in a new timer tick, a date reading that differs from the last,
// the seeds the program took, and the count of calls that found nothing new
// between them, and the levels chosen in the level chooser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host.h"

class PlayRecorder {
 public:
  PlayRecorder();
  // One call each: a key poll (key is nullptr when it found none), a clock
  // reading (the seconds the program was given), a date reading.
  void KeyPolled(const KeyCode* key);
  void ClockRead(double seconds);
  void DateRead(const DateTime& now);
  // The program seeded its random source with this seed after the last call.
  void Seeded(double seed);
  // The level chooser chose this level after the last call, and the game
  // takes it as practice there (before the first call: the game's first
  // level, as --level N gives it). Written as a `practice` line.
  void LevelChosen(int level);
  // The window closed: the program ended at this point.
  void Closed();
  // The script so far.
  std::string Text() const;

 private:
  void NothingNew();
  void News(std::string line);
  // A line carried out before the last call: before that call's news, or
  // splitting the run of calls that ends with it.
  void BeforeLastCall(std::string line);

  std::vector<std::string> lines_;
  int64_t callsWithoutNews_ = 0;  // not written yet
  // Where the last call's news begins in lines_, or npos when it had none.
  size_t lastNews_ = std::string::npos;
  bool clockKnown_ = false;
  double lastClock_ = 0;  // the quantised clock last written
  bool dateKnown_ = false;
  DateTime lastDate_;
};
