#include "front/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
enum class Wave { Sine, Square, Triangle, Noise };

// One stretch of sound: a wave whose pitch glides from `from` to `to` Hz,
// with an attack of `attack` seconds and an exponential decay to the end.
struct Tone {
  double start;     // seconds into the sound
  double length;    // seconds
  double from, to;  // Hz
  Wave wave;
  double loudness;  // 0 ... 1
  double attack = 0.004;
  double decay = 4.0;  // how many e-folds the loudness falls over the length
};

// A small, fixed noise source: the same sound every time.
struct Noise {
  uint32_t state = 0x2545F491u;
  double Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
  }
};

double WaveAt(Wave wave, double phase, Noise& noise) {
  const double p = phase - std::floor(phase);
  switch (wave) {
    case Wave::Sine: return std::sin(2.0 * std::numbers::pi * p);
    case Wave::Square: return p < 0.5 ? 0.6 : -0.6;  // a square is loud: brought down to a sine's level
    case Wave::Triangle: return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
    case Wave::Noise: return noise.Next();
  }
  return 0;
}

std::vector<int16_t> Render(const std::vector<Tone>& tones) {
  double end = 0;
  for (const Tone& t : tones) end = std::max(end, t.start + t.length);
  std::vector<double> mix(static_cast<size_t>(std::ceil(end * kSoundRate)) + 1, 0.0);
  Noise noise;
  for (const Tone& t : tones) {
    const auto first = static_cast<size_t>(t.start * kSoundRate);
    const auto count = static_cast<size_t>(t.length * kSoundRate);
    double phase = 0, held = 0;
    for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
      const double s = static_cast<double>(i) / kSoundRate;
      const double f = t.from + (t.to - t.from) * s / t.length;
      phase += f / kSoundRate;
      double v = 0;
      if (t.wave == Wave::Noise) {
        // Noise held for a step of the glide's pitch: lower is darker.
        if (phase >= 1.0) {
          phase -= std::floor(phase);
          held = noise.Next();
        }
        v = held;
      } else {
        v = WaveAt(t.wave, phase, noise);
      }
      const double attack = std::min(1.0, s / t.attack);
      // The last two milliseconds fade to nothing: no click at the end.
      const double release = std::min(1.0, (t.length - s) / 0.002);
      mix[first + i] += v * t.loudness * attack * release * std::exp(-t.decay * s / t.length);
    }
  }
  std::vector<int16_t> samples(mix.size());
  for (size_t i = 0; i < mix.size(); ++i)
    samples[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i], -1.0, 1.0) * 32000.0));
  return samples;
}

// Notes one after another, each `step` seconds from the last.
std::vector<Tone> Notes(std::initializer_list<double> pitches, double step, double length, Wave wave,
                        double loudness) {
  std::vector<Tone> tones;
  double at = 0;
  for (const double p : pitches) {
    tones.push_back(Tone{at, length, p, p, wave, loudness, 0.004, 3.0});
    at += step;
  }
  return tones;
}
}  // namespace

std::vector<int16_t> SynthesizeSound(Sound sound) {
  switch (sound) {
    case Sound::Step:  // a soft low tap
      return Render({{0, 0.035, 260, 180, Wave::Sine, 0.45, 0.002, 5}});
    case Sound::StoneWorn:  // a hollow knock, a little higher than a step
      return Render({{0, 0.06, 520, 400, Wave::Triangle, 0.5, 0.002, 5},
                     {0, 0.03, 1800, 1200, Wave::Noise, 0.12, 0.001, 4}});
    case Sound::StoneGone:  // a crumble: falling noise over a dropping knock
      return Render({{0, 0.16, 2400, 500, Wave::Noise, 0.35, 0.002, 3.5},
                     {0, 0.08, 420, 220, Wave::Triangle, 0.4, 0.002, 4}});
    case Sound::Fall:  // a long whistle down into the hole
      return Render({{0, 0.45, 900, 90, Wave::Square, 0.45, 0.01, 1.5}});
    case Sound::Life:  // a bright rising arpeggio
      return Render(Notes({523.25, 659.25, 783.99, 1046.5}, 0.06, 0.09, Wave::Square, 0.35));
    case Sound::Jump:  // a quick upward sweep
      return Render({{0, 0.14, 300, 950, Wave::Square, 0.38, 0.004, 2}});
    case Sound::Question:  // a two-note chime
      return Render({{0, 0.22, 880, 880, Wave::Triangle, 0.45, 0.003, 3},
                     {0.08, 0.3, 1318.5, 1318.5, Wave::Triangle, 0.4, 0.003, 3}});
    case Sound::LevelCleared: {  // a short fanfare, the last note held
      std::vector<Tone> tones = Notes({392.0, 523.25, 659.25, 783.99}, 0.09, 0.12, Wave::Square, 0.33);
      tones.push_back(Tone{0.36, 0.45, 1046.5, 1046.5, Wave::Square, 0.33, 0.004, 2.5});
      tones.push_back(Tone{0.36, 0.45, 523.25, 523.25, Wave::Triangle, 0.3, 0.004, 2.5});
      return Render(tones);
    }
    case Sound::LastSeconds:  // a clock's short high beep
      return Render({{0, 0.05, 1500, 1500, Wave::Sine, 0.4, 0.002, 2}});
    case Sound::GameOver:  // a slow falling minor line
      return Render(Notes({392.0, 311.13, 261.63, 196.0}, 0.22, 0.3, Wave::Triangle, 0.5));
    case Sound::MenuMove:  // a tiny blip
      return Render({{0, 0.025, 1200, 1200, Wave::Square, 0.25, 0.001, 3}});
  }
  return {};
}

std::string SoundName(Sound sound) {
  switch (sound) {
    case Sound::Step: return "step";
    case Sound::StoneWorn: return "stone worn";
    case Sound::StoneGone: return "stone gone";
    case Sound::Fall: return "fall";
    case Sound::Life: return "life";
    case Sound::Jump: return "jump";
    case Sound::Question: return "question mark";
    case Sound::LevelCleared: return "level cleared";
    case Sound::LastSeconds: return "last seconds";
    case Sound::GameOver: return "game over";
    case Sound::MenuMove: return "menu move";
  }
  return "?";
}
