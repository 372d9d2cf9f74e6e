/*
 * Forwards the game's keyboard, clock, date and sound requests to one installed host, and keeps
 * the random generator itself. SetHost must come before any call that polls, reads time or takes
 * the host by reference, since those dereference the pointer unchecked. Clock arithmetic is kept
 * in pure functions of a raw reading, so ReadClock and the two sleep estimates agree on ticks.
 */
#include "platform/host.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
Host* currentHost = nullptr;
std::function<double()> randomOverride;
uint64_t randomState = 0x853c49e6748fea9bULL;
bool seedPinned = false;
double pinnedSeed = 0.0;
std::function<void(double)> seedWatcher;

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
}  // namespace

void SetHost(Host* host) { currentHost = host; }

Host& CurrentHost() { return *currentHost; }

bool PollKey(KeyCode& key) { return currentHost->PollKey(key); }

void PlaySound(Sound sound) {
  // Without a host the sound is dropped, unlike the polls, which need one.
  if (currentHost != nullptr) currentHost->PlaySound(sound);
}

void Host::DiscardKeys() {
  KeyCode key;
  while (PollKey(key)) {
  }
}

void DiscardPendingKeys() { currentHost->DiscardKeys(); }

KeyCode WaitKey() {
  KeyCode key;
  while (!PollKey(key)) {
  }
  return key;
}

double QuantiseClock(double rawSeconds) {
  double t = std::fmod(rawSeconds, 86400.0);
  if (t < 0) t += 86400.0;
  const double ticks = std::floor(t / kTimerTick);
  const double hundredths = std::floor(ticks * kTimerTick * 100.0 + 0.5);
  // A raw 1.0 lies in tick 18, which began at 0.98866, so the reading is 0.99.
  const double value = hundredths / 100.0;
  return value >= 86400.0 ? 0.0 : value;
}

namespace {
double TimeOfDay(double rawSeconds) {
  const double t = std::fmod(rawSeconds, 86400.0);
  return t < 0 ? t + 86400.0 : t;
}
}  // namespace

double SecondsToNextClockTick(double rawSeconds) {
  // Ticks count from midnight; the day's last one is cut short by the next day.
  const double t = TimeOfDay(rawSeconds);
  return std::min((std::floor(t / kTimerTick) + 1) * kTimerTick, 86400.0) - t;
}

double SecondsToNextClockSecond(double rawSeconds) {
  const double t = TimeOfDay(rawSeconds);
  // The first tick whose reading, rounded to hundredths, reaches the next
  // whole second. The day's last ticks may already read 0 of the next day:
  // then that second turns 1 after midnight.
  const auto firstTickReaching = [](double second) { return std::ceil((second - 0.005) / kTimerTick) * kTimerTick; };
  const double reading = QuantiseClock(t);
  if (reading + 1 < t) return 86400.0 - t + firstTickReaching(reading + 1);
  // Half a hundredth early is enough because readings are rounded. From 1.0 (reading 0.99) tick 19
  // is the first to reach 1, at about 1.0436, so the result is about 0.0436.
  return std::max(std::min(firstTickReaching(std::floor(reading) + 1), 86400.0) - t, 0.0);
}

double ReadClock() { return QuantiseClock(currentHost->RawClock()); }

DateTime LocalDateTime() { return currentHost->Now(); }

double Random() {
  if (randomOverride) return randomOverride();
  // The top 53 bits fill a double's precision exactly, so the largest result stays below 1.
  return static_cast<double>(SplitMix(randomState) >> 11) * 0x1.0p-53;
}

void SeedRandom(double seed) {
  // A pin serves one seeding, and the watcher is told the pinned value.
  if (seedPinned) {
    seed = pinnedSeed;
    seedPinned = false;
  }
  if (seedWatcher) seedWatcher(seed);
  uint64_t bits = 0;
  static_assert(sizeof bits == sizeof seed);
  std::memcpy(&bits, &seed, sizeof bits);
  // Seed 0.0 has all bits clear and so gives the starting state.
  randomState = bits ^ 0x853c49e6748fea9bULL;
}

// The watcher and the test source stay installed.
void ResetRandom() {
  randomState = 0x853c49e6748fea9bULL;
  seedPinned = false;
  pinnedSeed = 0.0;
}

void PinNextSeed(double seed) {
  seedPinned = true;
  pinnedSeed = seed;
}

void SetSeedWatcher(std::function<void(double)> watcher) { seedWatcher = std::move(watcher); }

void SetRandomSourceForTest(std::function<double()> source) { randomOverride = std::move(source); }

void EndProgram(int status) { throw ProgramEnd{status}; }
