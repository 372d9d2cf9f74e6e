// The touch controls' keys repeat as held keys do.
#include <gtest/gtest.h>

#include <vector>

#include "front/gamepad_keys.h"
#include "front/held_keys.h"

namespace {
using K = std::vector<KeyCode>;
constexpr int64_t kDelay = GamepadKeys::kRepeatDelayMs;
constexpr int64_t kInterval = GamepadKeys::kRepeatIntervalMs;

TEST(HeldKeys, AHeldKeyRepeatsAtTheKeyboardsPace) {
  HeldKeys held;
  EXPECT_EQ(held.NextRepeat(), std::nullopt);
  EXPECT_EQ(held.Press(keys::Space, 1000), K{keys::Space});
  EXPECT_EQ(held.Repeats(1000 + kDelay - 1), K{});
  EXPECT_EQ(held.Repeats(1000 + kDelay), K{keys::Space});
  EXPECT_EQ(held.NextRepeat(), 1000 + kDelay + kInterval);
  EXPECT_EQ(held.Repeats(1000 + kDelay + kInterval), K{keys::Space});
  // Held through a long pause of the program: one repeat, not a burst.
  EXPECT_EQ(held.Repeats(100000), K{keys::Space});
  EXPECT_EQ(held.Repeats(100000), K{});
  held.Release(keys::Space);
  EXPECT_EQ(held.Repeats(200000), K{});
  EXPECT_EQ(held.NextRepeat(), std::nullopt);
}

TEST(HeldKeys, OnlyTheKeyPressedLastRepeats) {
  HeldKeys held;
  held.Press(keys::Right, 0);
  EXPECT_EQ(held.Press(keys::Up, 100), K{keys::Up});
  EXPECT_EQ(held.Repeats(100 + kDelay), K{keys::Up});
  // Letting go of the earlier key changes nothing; of the last, ends the repeat.
  held.Release(keys::Right);
  EXPECT_EQ(held.Repeats(100 + kDelay + kInterval), K{keys::Up});
  held.Release(keys::Up);
  EXPECT_EQ(held.NextRepeat(), std::nullopt);
  // A key let go that was never held, and letting go of everything.
  held.Release(keys::Esc);
  held.Press(keys::Enter, 0);
  held.ReleaseAll();
  EXPECT_EQ(held.Repeats(kDelay * 10), K{});
}
}  // namespace
