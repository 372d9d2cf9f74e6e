// The game's clock reading: the raw time of day counted in timer ticks from
// midnight, each tick's start rounded to the nearest hundredth of a second.
// The rounding decides in which tick a whole second turns, and so when the
// Time field counts down and a replay's clock readings match the recorded.
#include <gtest/gtest.h>

#include "platform/host.h"

TEST(ClockReading, EachTickReadsItsStartRoundedToTheHundredth) {
  struct Case {
    double raw;
    double reading;
  };
  constexpr double kTick = kTimerTick;  // 0.0549254... s
  const Case cases[] = {
      {0.0, 0.0},
      {kTick + 1e-9, 0.05},                // 5.49 hundredths: down
      {2 * kTick - 1e-6, 0.05},            // still the first tick
      {2 * kTick + 1e-9, 0.11},            // 10.99 hundredths: up
      {91 * kTick + 1e-9, 5.0},            // 499.82 hundredths: the fifth second turns in this tick
      {91 * kTick - 1e-6, 4.94},           // the tick before
      {86400.0 + 2 * kTick + 1e-9, 0.11},  // the next day counts from midnight again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_DOUBLE_EQ(QuantiseClock(c.raw), c.reading);
  }
}
