// Sound: the game's effects through SDL's audio. The device is opened when
// the first sound of a while comes and closed after a few seconds of silence
// (an open device wakes the process many times a second). No device, or a
// muted game, is silence and never an error.
#include <SDL.h>

#include "front/sound_synth.h"
#include "platform/standard_streams.h"
#include "sdl/sdl_host.h"

namespace {
constexpr auto kQuietBeforeClose = std::chrono::seconds(3);
// 512 samples at 22050 Hz: a sound starts within about 23 ms of its moment.
constexpr Uint16 kBufferSamples = 512;

void MixInto(void* user, Uint8* stream, int length) {
  static_cast<SoundMixer*>(user)->Mix(reinterpret_cast<int16_t*>(stream), length / 2);
}
}  // namespace

bool SdlHost::OpenAudio() {
  if (audioDevice_ != 0) return true;
  if (audioFailed_) return false;
  if (!mixer_) {
    mixer_ = std::make_unique<SoundMixer>();
    mixer_->SetVolume(volume_);
  }
  // A sound library that finds no device may print its own complaints;
  // no device is silence here, never a message.
  const QuietStandardError quiet;
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    audioFailed_ = true;
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kSoundRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kBufferSamples;
  want.callback = MixInto;
  want.userdata = mixer_.get();
  audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (audioDevice_ == 0) {
    audioFailed_ = true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(audioDevice_, 0);
  return true;
}

void SdlHost::CloseAudio() {
  if (audioDevice_ != 0) SDL_CloseAudioDevice(audioDevice_);
  audioDevice_ = 0;
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlHost::PlaySound(Sound sound) {
  if (muted_ || volume_ == 0 || window_ == nullptr || !OpenAudio()) return;
  SDL_LockAudioDevice(audioDevice_);
  mixer_->Start(sound);
  SDL_UnlockAudioDevice(audioDevice_);
  audioQuietSince_ = Clock::time_point{};
}

void SdlHost::CloseAudioWhenQuiet() {
  if (audioDevice_ == 0) return;
  SDL_LockAudioDevice(audioDevice_);
  const bool playing = mixer_->Playing();
  SDL_UnlockAudioDevice(audioDevice_);
  const auto now = Clock::now();
  if (playing) {
    audioQuietSince_ = Clock::time_point{};
  } else if (audioQuietSince_ == Clock::time_point{}) {
    audioQuietSince_ = now;
  } else if (now - audioQuietSince_ >= kQuietBeforeClose) {
    CloseAudio();
  }
}

void SdlHost::ToggleMute() {
  muted_ = !muted_;
  muteToggled_ = true;
  if (audioDevice_ != 0) {
    SDL_LockAudioDevice(audioDevice_);
    mixer_->SetMuted(muted_);
    SDL_UnlockAudioDevice(audioDevice_);
  } else if (mixer_) {
    mixer_->SetMuted(muted_);
  }
  ShowNotice(muted_ ? "Sound off (M turns it on)" : "Sound on");
}
