// The window's sound through SDL's "disk" audio driver, which writes what
// would have been played to a file: a sound the game asks for is heard as
// the mixer made it, M mutes (with a notice) unless a name is being typed,
// and a machine without any audio device plays nothing and goes on.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "front/sound_mixer.h"
#include "sdl/sdl_host.h"

namespace {
std::vector<int16_t> ReadSamples(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> samples(bytes.size() / 2);
  if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// The samples played from the first sound on, once `count` of them are
// there, or what there is after ten seconds.
std::vector<int16_t> WaitForSound(SdlHost& host, const std::filesystem::path& file, size_t count) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::vector<int16_t> heard;
  while (std::chrono::steady_clock::now() < until) {
    KeyCode key;
    host.PollKey(key);
    const auto all = ReadSamples(file);
    const auto first = std::find_if(all.begin(), all.end(), [](int16_t s) { return s != 0; });
    heard.assign(first, all.end());
    if (heard.size() >= count) break;
  }
  return heard;
}

SDL_Event KeyPress(SDL_Keycode sym) {
  SDL_Event press{};
  press.type = SDL_KEYDOWN;
  press.key.keysym.sym = sym;
  return press;
}

class WindowSound : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);  // write as fast as asked
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove(file, ec);
  }
  std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("quarlen-sound-" + std::to_string(getpid()) + ".raw");
};
}  // namespace

TEST_F(WindowSound, ASoundIsPlayedAsTheMixerMadeItAtTheVolume) {
  SdlHost host;
  SetHost(&host);
  ASSERT_TRUE(host.OpenDisplay()) << SDL_GetError();
  EXPECT_FALSE(host.audioOpen()) << "no device until a sound comes";
  host.PlaySound(Sound::LevelCleared);
  ASSERT_TRUE(host.audioOpen()) << SDL_GetError();
  const SoundMixer reference;
  const auto& made = reference.Samples(Sound::LevelCleared);
  const auto heard = WaitForSound(host, file, made.size());
  ASSERT_GE(heard.size(), made.size());
  const auto first = std::find_if(made.begin(), made.end(), [](int16_t s) { return s * 80 / 100 != 0; });
  for (size_t i = 0; i + (first - made.begin()) < made.size(); i += 61)
    ASSERT_EQ(heard[i], made[i + (first - made.begin())] * 80 / 100) << i;
  host.CloseDisplay();
}

TEST_F(WindowSound, MMutesWithANoticeUnlessANameIsTyped) {
  SdlHost host;
  SetHost(&host);
  ASSERT_TRUE(host.OpenDisplay()) << SDL_GetError();
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "m", sizeof text.text.text);
  host.HandleEvent(KeyPress(SDLK_m));
  host.HandleEvent(text);
  EXPECT_TRUE(host.soundMuted());
  KeyCode key;
  ASSERT_TRUE(host.PollKey(key)) << "M goes on to the game, which closes a screen on any key";
  EXPECT_EQ(key, "m");
  host.PlaySound(Sound::Fall);
  EXPECT_FALSE(host.audioOpen()) << "muted: nothing is played";
  host.HandleEvent(KeyPress(SDLK_m));
  EXPECT_FALSE(host.soundMuted());

  // Typing a name, M is a letter like any other.
  host.TakingText(true);
  host.HandleEvent(KeyPress(SDLK_m));
  host.HandleEvent(text);
  EXPECT_FALSE(host.soundMuted());
  ASSERT_TRUE(host.PollKey(key));
  EXPECT_EQ(key, "m");
  host.CloseDisplay();
}

TEST_F(WindowSound, WithoutAnAudioDeviceTheGameGoesOnInSilence) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SdlHost host;
  SetHost(&host);
  ASSERT_TRUE(host.OpenDisplay()) << SDL_GetError();
  for (int i = 0; i < 3; ++i) host.PlaySound(Sound::Step);
  EXPECT_FALSE(host.audioOpen());
  KeyCode key;
  EXPECT_FALSE(host.PollKey(key));
  host.CloseDisplay();
}

TEST_F(WindowSound, StartedWithMuteNothingIsPlayed) {
  WindowStart start;
  start.mute = true;
  SdlHost host(start);
  SetHost(&host);
  ASSERT_TRUE(host.OpenDisplay()) << SDL_GetError();
  host.PlaySound(Sound::Life);
  EXPECT_FALSE(host.audioOpen());
  EXPECT_TRUE(host.soundMuted());
  host.CloseDisplay();
}
