// The game's clock in a front end that can hold it: while a card shows or
// the game is paused it stands still, and afterwards it goes on from where it
// stood (the local time less the time it was held), wrapping at midnight as
// the game expects of its clock. Times are seconds: the local time of day
// and any steady clock.
#pragma once

class PauseClock {
 public:
  // What the game's clock reads at the local time of day `localSeconds`.
  double Read(double localSeconds) const;
  bool held() const { return held_; }
  // Holds the clock at `value` (what the game is to read meanwhile), from
  // the steady time `now`; a clock already held stays as it is.
  void Hold(double value, double now);
  // Lets it go on; the time since Hold no longer counts.
  void Release(double now);
  // Moves the clock by `seconds` (a replay's clock lines).
  void Shift(double seconds) { shift_ += seconds; }

 private:
  bool held_ = false;
  double heldValue_ = 0;
  double heldSince_ = 0;
  double heldTotal_ = 0;  // seconds held so far, released holds only
  double shift_ = 0;
};
