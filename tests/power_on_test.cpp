// One power-on for every start: a run in a process that has run the game
// before shows the same screens and leaves the same files as a fresh one.
#include <gtest/gtest.h>

#include "frame/menu.h"
#include "frame/power_on.h"
#include "frame/program.h"
#include "game/state.h"
#include "platform/video.h"
#include "support.h"

using namespace testing_support;

namespace {
// The menu's bar moved, a game played a little, the editor's cursor moved,
// then a dump of the menu as it is shown again.
constexpr const char* kScript =
    "seed 100\n"
    "key Down\nkey Down\nkey Down\nkey Enter\nkey Esc\n"
    "key Up\nkey Up\nkey Enter\nwait 1\nkey Right\nwait 1\nkey Right\nkey Right\nwait 3\nkey Esc\n"
    "key Down\nkey Enter\nkey Esc\nwait 1\n"
    "dump menu.tga\n";

std::vector<uint8_t> RunOnce() {
  std::string error;
  auto host = ScriptHost::Parse(kScript, error);
  EXPECT_TRUE(host.has_value()) << error;
  host->echoToStderr(false);
  EXPECT_EQ(RunProgram(*host), 0);
  return ReadFile("menu.tga");
}

TEST(PowerOn, ASecondRunStartsLikeTheFirst) {
  ScratchDir dir;
  PowerOn();
  const auto first = RunOnce();
  ASSERT_EQ(first.size(), 307986u);
  const int16_t selectionAfter = menuSelection;
  PowerOn();
  EXPECT_EQ(menuSelection, 0);
  EXPECT_EQ(gameState.points, 0);
  const auto second = RunOnce();
  EXPECT_EQ(second, first);
  EXPECT_EQ(menuSelection, selectionAfter);
}
}  // namespace
