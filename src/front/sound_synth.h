// The game's sound effects, made by our own code when a front end starts:
// tones, sweeps and noise shaped by envelopes, no recorded samples. The same
// sound always gives the same samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound.h"

// The rate every sound is made at (a front end plays it at that rate).
inline constexpr int kSoundRate = 22050;

// Mono samples of one sound at kSoundRate, at full loudness (the mixer scales).
std::vector<int16_t> SynthesizeSound(Sound sound);
// "step", "stone worn", ...: for messages and tests.
std::string SoundName(Sound sound);
