/*
 * Turns what a step did into sounds, and a lost life into a notice. A step's events are read once
 * in order: a spent jump sounds at once, while the arrival's events compete by rank for a single
 * sound, played after the loop.
 */
#include "game/step_feedback.h"

#include <string>

#include "platform/host.h"

namespace {
// How telling a sound is: of an arrival's events only the most telling one sounds.
int Rank(Sound s) {
  switch (s) {
    case Sound::Fall: return 6;
    case Sound::Life: return 5;
    case Sound::Question: return 4;
    case Sound::Jump: return 3;
    case Sound::StoneGone: return 2;
    case Sound::StoneWorn: return 1;
    default: return 0;
  }
}
}  // namespace

void PlayStepSounds(const StepResult& step) {
  bool arrived = false, cleared = false;
  Sound arrival = Sound::Step;
  const auto consider = [&](Sound s) {
    // Strictly greater, so of equal ranks the first stays: Worn with code 0 (2), then LifeTaken
    // (5), then JumpTaken (3) ends as Life.
    if (Rank(s) > Rank(arrival)) arrival = s;
  };
  for (const Event& e : step.events) {
    switch (e.kind) {
      case EventKind::JumpUsed: PlaySound(Sound::Jump); break;
      case EventKind::Moved: arrived = true; break;
      case EventKind::LifeTaken: consider(Sound::Life); break;
      case EventKind::Worn: consider(e.code == 0 ? Sound::StoneGone : Sound::StoneWorn); break;
      case EventKind::JumpTaken: consider(Sound::Jump); break;
      case EventKind::Reversed: consider(Sound::StoneGone); break;
      case EventKind::BonusTaken: consider(Sound::Question); break;
      case EventKind::Reward:
        if (e.reward == 4) consider(Sound::Life);
        break;
      case EventKind::LifeLost:
      case EventKind::Fell:
        // Set here too, so that a fall sounds even in a step without Moved.
        arrived = true;
        consider(Sound::Fall);
        break;
      case EventKind::Cleared: cleared = true; break;
      case EventKind::Turned: break;
    }
  }
  // Without Moved, LifeLost or Fell the sound picked above is dropped.
  if (arrived) PlaySound(arrival);
  if (cleared) PlaySound(Sound::LevelCleared);
}

void SayLifeLost(int16_t livesLeft, bool timeUp) {
  const std::string left = livesLeft <= 0   ? "no life left"
                           : livesLeft == 1 ? "1 life left"
                                            : std::to_string(livesLeft) + " lives left";
  CurrentHost().ShowNotice(std::string(timeUp ? "Time up: a life lost, " : "A life lost: ") + left);
}

void TickLastSeconds(int remaining) {
  // Zero and negative values stay silent.
  if (remaining >= 1 && remaining <= 10) PlaySound(Sound::LastSeconds);
}
