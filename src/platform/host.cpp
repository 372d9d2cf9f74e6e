#include "platform/host.h"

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
  const double value = hundredths / 100.0;
  return value >= 86400.0 ? 0.0 : value;
}

double ReadClock() { return QuantiseClock(currentHost->RawClock()); }

DateTime LocalDateTime() { return currentHost->Now(); }

double Random() {
  if (randomOverride) return randomOverride();
  return static_cast<double>(SplitMix(randomState) >> 11) * 0x1.0p-53;
}

void SeedRandom(double seed) {
  if (seedPinned) {
    seed = pinnedSeed;
    seedPinned = false;
  }
  if (seedWatcher) seedWatcher(seed);
  uint64_t bits = 0;
  static_assert(sizeof bits == sizeof seed);
  std::memcpy(&bits, &seed, sizeof bits);
  randomState = bits ^ 0x853c49e6748fea9bULL;
}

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
