// The page's controller: the browser's standard layout gives the keys the
// window gives for the same buttons and stick.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "front/standard_gamepad.h"

namespace {
using K = std::vector<KeyCode>;

TEST(StandardGamepad, ButtonsGiveTheWindowsKeys) {
  struct Case {
    int index;
    K keys;
  };
  const Case cases[] = {
      {0, {keys::Enter}}, {1, {keys::Esc}},   {2, {keys::Space}}, {3, {keys::Backspace}}, {4, {}},
      {5, {}},            {6, {}},            {7, {}},            {8, {keys::Esc}}, {9, {keys::Enter}},
      {10, {}},           {11, {}},           {12, {keys::Up}},   {13, {keys::Down}},
      {14, {keys::Left}}, {15, {keys::Right}}, {16, {}},          {-1, {}},         {1000, {}},
  };
  for (const Case& c : cases) {
    GamepadKeys pad;
    EXPECT_EQ(pad.Button(StandardPadButton(c.index), true, 0), c.keys) << "button " << c.index;
    pad.Button(StandardPadButton(c.index), false, 1);
    EXPECT_EQ(pad.NextRepeat(), std::nullopt) << "button " << c.index << " let go";
  }
}

TEST(StandardGamepad, AxesAsTheStick) {
  EXPECT_EQ(StandardStickValue(0.0), 0);
  EXPECT_EQ(StandardStickValue(1.0), 32767);
  EXPECT_EQ(StandardStickValue(-1.0), -32767);
  EXPECT_EQ(StandardStickValue(5.0), 32767);
  EXPECT_EQ(StandardStickValue(-std::numeric_limits<double>::infinity()), -32767);
  EXPECT_EQ(StandardStickValue(std::nan("")), 0);
  // Up and left are negative in both layouts; a light touch is no direction.
  GamepadKeys pad;
  EXPECT_EQ(pad.Stick(StandardStickValue(0.3), StandardStickValue(-0.2), 0), K{});
  EXPECT_EQ(pad.Stick(StandardStickValue(0.1), StandardStickValue(-0.9), 0), K{keys::Up});
  EXPECT_EQ(pad.Stick(StandardStickValue(-0.95), StandardStickValue(0.5), 0), K{keys::Left});
}
}  // namespace
