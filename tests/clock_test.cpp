// How long a front end may sleep while the game watches its clock: until the
// reading's whole second turns, or its next timer tick, and not a moment less.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/host.h"

namespace {
int WholeSecond(double raw) { return static_cast<int>(std::floor(QuantiseClock(raw))); }
}  // namespace

TEST(ClockWake, TheSleepEndsJustWhereTheReadingsSecondTurns) {
  // Raw readings across a day: just after a turn, mid-second, a hair before
  // a tick that rounds up into the next second, and the last tick of the day.
  for (const double raw : {0.0, 0.001, 0.5, 0.99, 0.9945, 12.3456, 3599.999, 43200.0549, 86399.0, 86399.95,
                           86399.9999}) {
    SCOPED_TRACE(raw);
    const double left = SecondsToNextClockSecond(raw);
    EXPECT_GT(left, 0.0);
    EXPECT_LE(left, 1.0 + kTimerTick);
    EXPECT_EQ(WholeSecond(raw + left - 1e-6), WholeSecond(raw));  // still the same second just before
    EXPECT_NE(WholeSecond(raw + left + 1e-6), WholeSecond(raw));  // and another one just after
  }
}

TEST(ClockWake, TheSleepEndsAtTheNextTick) {
  for (const double raw : {0.0, 0.03, kTimerTick - 1e-6, 100.0 * kTimerTick + 1e-4, 86399.99}) {
    SCOPED_TRACE(raw);
    const double left = SecondsToNextClockTick(raw);
    EXPECT_GT(left, 0.0);
    EXPECT_LE(left, kTimerTick + 1e-9);
    const double ticks = std::fmod(raw + left + 1e-7, 86400.0) / kTimerTick;
    EXPECT_LT(ticks - std::floor(ticks), 1e-5);  // on a tick's start
  }
}
