// One power-on for every start: a run in a process that has run the game
// before shows the same screens and leaves the same files as a fresh one.
#include "frame/power_on.h"

#include <gtest/gtest.h>

#include "frame/program.h"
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

// One run on a fresh session, as a program starts; its menu and the
// session it left.
std::vector<uint8_t> RunOnce(Session& session) {
  std::string error;
  auto host = ScriptHost::Parse(kScript, error);
  EXPECT_TRUE(host.has_value()) << error;
  host->echoToStderr(false);
  session = Session{};
  EXPECT_EQ(session.menuSelection, 0);
  EXPECT_EQ(session.game.state.points, 0);
  EXPECT_EQ(RunProgram(*host, session), 0);
  return ReadFile("menu.tga");
}

TEST(PowerOn, ASecondRunStartsLikeTheFirst) {
  ScratchDir dir;
  Session session;
  PowerOn();
  const auto first = RunOnce(session);
  ASSERT_EQ(first.size(), 307986u);
  const Session after = session;
  PowerOn();
  const auto second = RunOnce(session);
  EXPECT_EQ(second, first);
  EXPECT_EQ(session.menuSelection, after.menuSelection);
  EXPECT_EQ(session.game, after.game);
}
}  // namespace
