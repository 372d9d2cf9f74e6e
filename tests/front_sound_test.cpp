// The sound effects: each is made by our own code, the same every time, of a
// length that suits its moment, without clicks or clipping; the mixer plays
// several at once at the chosen volume, and a muted mixer is silent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "front/sound_mixer.h"
#include "front/sound_synth.h"

namespace {
double Seconds(const std::vector<int16_t>& s) { return static_cast<double>(s.size()) / kSoundRate; }

int Peak(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
  int peak = 0;
  for (size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::abs(int{s[i]}));
  return peak;
}
}  // namespace

TEST(SoundSynth, EverySoundIsAudibleShortCleanAndTheSameEachTime) {
  // The longest a sound may last, by its moment: a step or a tick must be
  // over before the next key, a fanfare may take its time.
  const struct {
    Sound sound;
    double longest;
  } limits[] = {{Sound::Step, 0.06},        {Sound::StoneWorn, 0.1}, {Sound::StoneGone, 0.2},
                {Sound::Fall, 0.6},         {Sound::Life, 0.4},      {Sound::Jump, 0.2},
                {Sound::Question, 0.45},    {Sound::LevelCleared, 1.0}, {Sound::LastSeconds, 0.1},
                {Sound::GameOver, 1.2},     {Sound::MenuMove, 0.05}};
  ASSERT_EQ(std::size(limits), static_cast<size_t>(kSoundCount));
  std::set<std::vector<int16_t>> distinct;
  std::set<std::string> names;
  for (const auto& [sound, longest] : limits) {
    SCOPED_TRACE(SoundName(sound));
    const auto samples = SynthesizeSound(sound);
    EXPECT_EQ(samples, SynthesizeSound(sound));
    EXPECT_GT(Seconds(samples), 0.015);
    EXPECT_LE(Seconds(samples), longest);
    EXPECT_GT(Peak(samples), 4000) << "too quiet to hear";
    EXPECT_LT(Peak(samples), 32767) << "clipped";
    // Starts and ends near silence: no click at either end.
    EXPECT_LT(std::abs(int{samples.front()}), 2000);
    EXPECT_LT(Peak(samples, samples.size() - 3), 600);
    distinct.insert(samples);
    names.insert(SoundName(sound));
  }
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kSoundCount));
  EXPECT_EQ(names.size(), static_cast<size_t>(kSoundCount));
}

TEST(SoundMixer, MixesAtTheVolumeAndGoesSilentWhenDoneOrMuted) {
  SoundMixer mixer;
  std::vector<int16_t> out(64, 1);
  mixer.Mix(out.data(), 64);
  EXPECT_EQ(Peak(out), 0) << "silence before any sound";

  const auto& fall = mixer.Samples(Sound::Fall);
  for (const int volume : {100, 50, 0}) {
    SCOPED_TRACE(volume);
    mixer.SetVolume(volume);
    mixer.Start(Sound::Fall);
    std::vector<int16_t> mixed(fall.size());
    mixer.Mix(mixed.data(), static_cast<int>(mixed.size()));
    for (size_t i = 0; i < fall.size(); i += 97) ASSERT_EQ(mixed[i], fall[i] * volume / 100) << i;
    EXPECT_FALSE(mixer.Playing());
  }

  // Two sounds at once add up (clipped, never wrapped round); the same sound
  // again starts afresh instead of doubling.
  mixer.SetVolume(100);
  mixer.Start(Sound::Fall);
  mixer.Start(Sound::Jump);
  mixer.Start(Sound::Jump);
  const auto& jump = mixer.Samples(Sound::Jump);
  std::vector<int16_t> both(200);
  mixer.Mix(both.data(), 200);
  for (size_t i = 0; i < both.size(); ++i)
    ASSERT_EQ(both[i], std::clamp(fall[i] + jump[i], -32768, 32767)) << i;

  mixer.SetMuted(true);
  EXPECT_FALSE(mixer.Playing());
  mixer.Start(Sound::Life);
  mixer.Mix(both.data(), 200);
  EXPECT_EQ(Peak(both), 0);
}

TEST(SoundMixer, TheOldestSoundGivesWayWhenTooManyPlay) {
  SoundMixer mixer;
  for (int i = 0; i < SoundMixer::kMostVoices + 2; ++i) mixer.Start(static_cast<Sound>(i));
  // The first two (step, stone worn) gave way: the mix is that of the others.
  SoundMixer others;
  for (int i = 2; i < SoundMixer::kMostVoices + 2; ++i) others.Start(static_cast<Sound>(i));
  std::vector<int16_t> a(300), b(300);
  mixer.Mix(a.data(), 300);
  others.Mix(b.data(), 300);
  EXPECT_EQ(a, b);
}
