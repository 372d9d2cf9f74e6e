// What the player hears and is told about the game besides the picture: a
// sound for every arrival, stone and fall of a step, and a notice when a life
// is lost. Both go through the host, which plays and draws them over the
// picture (the headless runner does neither); the game's screens and timing
// stay as they are.
#pragma once

#include <cstdint>

#include "rules/step.h"

// The sounds of a step, as its events happened: a jump spent, then the one
// sound of the arrival (the most telling of its events), and the fanfare when
// the level is cleared.
void PlayStepSounds(const StepResult& step);
// A life lost: the notice over the picture, with the lives that are left.
void SayLifeLost(int16_t livesLeft, bool timeUp);
// Each of the last ten seconds of an attempt, as the Time field shows it.
void TickLastSeconds(int remaining);
