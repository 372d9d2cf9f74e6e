// The sounds playing at one moment, mixed into one stream: the sounds are
// made once when the mixer is built, a new one starts beside those still
// playing (the oldest gives way when too many play at once), and the volume
// and the mute apply to the mix. Not thread-safe: the front end locks around it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sound.h"

class SoundMixer {
 public:
  static constexpr int kMostVoices = 6;
  static constexpr int kLoudest = 100;

  SoundMixer();

  void Start(Sound sound);
  // Fills `frames` mono samples (silence once nothing plays) and moves on.
  void Mix(int16_t* out, int frames);
  bool Playing() const { return !voices_.empty(); }
  void Stop() { voices_.clear(); }

  // 0 ... kLoudest; muted, nothing is heard and nothing new starts.
  void SetVolume(int volume);
  int volume() const { return volume_; }
  void SetMuted(bool muted);
  bool muted() const { return muted_; }

  const std::vector<int16_t>& Samples(Sound sound) const { return bank_[static_cast<size_t>(sound)]; }

 private:
  struct Voice {
    const std::vector<int16_t>* samples;
    size_t at;
  };
  std::array<std::vector<int16_t>, kSoundCount> bank_;
  std::vector<Voice> voices_;
  int volume_ = 80;
  bool muted_ = false;
};
