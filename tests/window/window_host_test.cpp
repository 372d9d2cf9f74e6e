// The window front end driven through SDL with its "dummy" video driver: a
// virtual game controller's buttons and stick become keys, plugging and
// unplugging works while the game runs, and a window that loses focus pauses
// the game's clock and keeps keys from it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <unistd.h>

#include "platform/key_script.h"
#include "sdl/sdl_host.h"

namespace {
class WindowHost : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The dummy window never has focus, and controllers speak only to a window that has it.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    SetHost(&host);
    ASSERT_TRUE(host.OpenDisplay()) << SDL_GetError();
  }

  // The next key within a second, or "" when none comes.
  KeyCode NextKey() {
    KeyCode key;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < until) {
      if (host.PollKey(key)) return key;
    }
    return "";
  }

  SdlHost host;
};

int AttachPad() {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "test pad";
  return SDL_JoystickAttachVirtualEx(&desc);
}

TEST_F(WindowHost, AVirtualControllerGivesKeysAndMayComeAndGo) {
  for (int round = 0; round < 2; ++round) {  // plugged in, out, and in again
    SCOPED_TRACE(round);
    const int index = AttachPad();
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    EXPECT_EQ(NextKey(), "");  // the front end takes the new pad in
    const struct {
      SDL_GameControllerButton button;
      KeyCode key;
    } buttons[] = {{SDL_CONTROLLER_BUTTON_A, keys::Enter},         {SDL_CONTROLLER_BUTTON_B, keys::Esc},
                   {SDL_CONTROLLER_BUTTON_X, keys::Space},         {SDL_CONTROLLER_BUTTON_START, keys::Enter},
                   {SDL_CONTROLLER_BUTTON_BACK, keys::Esc},        {SDL_CONTROLLER_BUTTON_DPAD_UP, keys::Up},
                   {SDL_CONTROLLER_BUTTON_DPAD_LEFT, keys::Left}};
    for (const auto& b : buttons) {
      SDL_JoystickSetVirtualButton(stick, b.button, 1);
      EXPECT_EQ(NextKey(), b.key) << b.button;
      SDL_JoystickSetVirtualButton(stick, b.button, 0);
    }
    // The stick to the right, held: a key at once and repeats while held.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 30000);
    EXPECT_EQ(NextKey(), keys::Right);
    EXPECT_EQ(NextKey(), keys::Right);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 0);
    KeyCode key;
    for (int i = 0; i < 5; ++i) host.PollKey(key);  // a repeat on its way may still come
    EXPECT_EQ(NextKey(), "");
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    EXPECT_EQ(NextKey(), "");
  }
}

TEST_F(WindowHost, WithoutFocusTheClockStandsStillAndNoKeysArrive) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  host.HandleEvent(event);
  EXPECT_TRUE(host.paused());
  const double before = host.RawClock();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(host.RawClock(), before);
  SDL_Event press{};
  press.type = SDL_KEYDOWN;
  press.key.keysym.sym = SDLK_ESCAPE;
  host.HandleEvent(press);
  EXPECT_EQ(NextKey(), "");
  // Back in focus, the clock goes on from where it stood and keys arrive.
  event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  host.HandleEvent(event);
  EXPECT_FALSE(host.paused());
  const double after = host.RawClock();
  EXPECT_GE(after, before);
  EXPECT_LT(after - before, 0.2);
  host.HandleEvent(press);
  EXPECT_EQ(NextKey(), keys::Esc);
  // The Pause key does the same by hand and never reaches the game.
  press.key.keysym.sym = SDLK_PAUSE;
  host.HandleEvent(press);
  EXPECT_TRUE(host.paused());
  host.HandleEvent(press);
  EXPECT_FALSE(host.paused());
  EXPECT_EQ(NextKey(), "");
}

// --replay plays every kind of script line through the same player as the
// headless runner: typed text too, and a counted record call for call, after
// which the clock goes on from the script's time.
TEST(WindowReplay, TypedTextAndCountedScriptsGiveTheirKeys) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  const struct {
    const char* script;
    std::vector<KeyCode> keys;  // what the polls return until the script ends
  } cases[] = {
      {"type ab\nkey Up\n", {"a", "b", keys::Up}},
      {"calls 2\nkey Up\ncalls 1\nclock 10:00:00.000\nkey Down\n", {"", "", keys::Up, "", "", keys::Down}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    std::string error;
    auto script = ParseKeyScript(c.script, error);
    ASSERT_TRUE(script.has_value()) << error;
    const bool counted = script->counted;
    WindowStart start;
    start.replay = std::move(*script);
    SdlHost host(std::move(start));
    SetHost(&host);
    ASSERT_TRUE(host.OpenDisplay()) << SDL_GetError();
    std::vector<KeyCode> got;
    KeyCode key;
    if (counted) {
      for (size_t i = 0; i < c.keys.size(); ++i) got.push_back(host.PollKey(key) ? key : "");
      EXPECT_FALSE(host.PollKey(key));  // the script has ended: the player's turn
      const double clock = QuantiseClock(host.RawClock());
      EXPECT_GE(clock, 35999.9);
      EXPECT_LT(clock, 36005.0);
    } else {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (got.size() < c.keys.size() && std::chrono::steady_clock::now() < until) {
        if (host.PollKey(key)) got.push_back(key);
      }
    }
    EXPECT_EQ(got, c.keys);
    host.CloseDisplay();
  }
}

// A replay's `practice` line is the level the chooser chose at its call, in a
// counted script (at the call after it) and in a timed one (before the keys
// after it); a recording of a game begun past level 1 says so at its start.
TEST(WindowReplay, PracticeLinesChooseLevelsAndARecordingBeginsWithOne) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  const struct {
    const char* script;
    std::vector<std::string> events;  // keys by name, a chosen level as "level N", with the poll's number when counted
  } cases[] = {
      {"calls 1\npractice 4\ncalls 2\n", {"2: level 4"}},
      {"key Up\npractice 4\nkey Down\n", {"Up", "level 4", "Down"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    std::string error;
    auto script = ParseKeyScript(c.script, error);
    ASSERT_TRUE(script.has_value()) << error;
    const bool counted = script->counted;
    WindowStart start;
    start.replay = std::move(*script);
    SdlHost host(std::move(start));
    SetHost(&host);
    ASSERT_TRUE(host.OpenDisplay()) << SDL_GetError();
    std::vector<std::string> got;
    KeyCode key;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (int poll = 1; got.size() < c.events.size() && std::chrono::steady_clock::now() < until; ++poll) {
      const bool polled = host.PollKey(key);
      const std::string at = counted ? std::to_string(poll) + ": " : "";
      if (const int level = host.TakeChosenLevel(); level > 0) got.push_back(at + "level " + std::to_string(level));
      if (polled) got.push_back(at + NameOfKey(key));
      if (counted && poll == 3) break;
    }
    EXPECT_EQ(got, c.events);
    host.CloseDisplay();
  }
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("quarlen-practice-record-" + std::to_string(getpid()) + ".txt");
  {
    WindowStart start;
    start.recordFile = file.string();
    start.practiceLevel = 3;
    SdlHost host(std::move(start));
    SetHost(&host);
    ASSERT_TRUE(host.OpenDisplay()) << SDL_GetError();
    KeyCode key;
    host.PollKey(key);
    host.CloseDisplay();
  }
  std::string error;
  const auto recorded = ReadKeyScript(file.string(), error);
  std::filesystem::remove(file);
  ASSERT_TRUE(recorded.has_value()) << error;
  EXPECT_EQ(recorded->firstGameLevel, 3);
}
}  // namespace
