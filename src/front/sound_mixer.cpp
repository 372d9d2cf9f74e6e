/*
 * Adds up the playing sounds sample by sample. Start queues a voice that points into the bank
 * filled by the constructor, Mix advances every voice and drops those that have ended, and muting
 * discards them, so unmuting does not resume them.
 */
#include "front/sound_mixer.h"

#include <algorithm>
#include <cstring>

#include "front/sound_synth.h"

SoundMixer::SoundMixer() {
  for (int i = 0; i < kSoundCount; ++i) bank_[static_cast<size_t>(i)] = SynthesizeSound(static_cast<Sound>(i));
  voices_.reserve(kMostVoices);
}

void SoundMixer::Start(Sound sound) {
  if (muted_ || volume_ == 0) return;
  const auto& samples = bank_[static_cast<size_t>(sound)];
  // The same sound twice at once is heard as one, twice as loud: the new one replaces it.
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.samples == &samples; }),
                voices_.end());
  // New voices go to the back and erasing keeps their order, so the front one is the oldest.
  if (voices_.size() == kMostVoices) voices_.erase(voices_.begin());
  voices_.push_back(Voice{&samples, 0});
}

void SoundMixer::Mix(int16_t* out, int frames) {
  std::memset(out, 0, sizeof(int16_t) * static_cast<size_t>(std::max(frames, 0)));
  if (voices_.empty() || frames <= 0) return;
  const int scale = muted_ ? 0 : volume_;
  for (int i = 0; i < frames; ++i) {
    int32_t sum = 0;
    for (Voice& v : voices_) {
      if (v.at < v.samples->size()) sum += (*v.samples)[v.at++];
    }
    // Clamping comes after scaling: two samples of 30000 at volume 80 give 48000, cut to 32767.
    sum = sum * scale / kLoudest;
    out[i] = static_cast<int16_t>(std::clamp<int32_t>(sum, INT16_MIN, INT16_MAX));
  }
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.at >= v.samples->size(); }),
                voices_.end());
}

void SoundMixer::SetVolume(int volume) { volume_ = std::clamp(volume, 0, kLoudest); }

void SoundMixer::SetMuted(bool muted) {
  muted_ = muted;
  if (muted) voices_.clear();
}
