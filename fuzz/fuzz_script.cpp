// A key script on any text: read from a file as quarlen-script reads it,
// and, for a script it takes, the whole program played by it through every
// screen the keys reach, with the shipped fonts and levels present (the
// seeds are real plays: the levels' stored solutions one after another,
// editor sessions, a recorded play). The play is written down as the window
// records one, and that recording, replayed, must end on the same screen
// with the same lines printed. A script whose text begins with the line
// "# practice N" (N from 2 to 99) plays from level N, as the window's
// --level N does: a practice game, with its undo (Backspace) and restart (R).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "platform/key_script.h"
#include "platform/play_record.h"

namespace {
// A play stays within what one input may cost: waits up to a little more than
// an attempt's time limit, enough of them for three attempts, and a bounded
// number of commands.
constexpr int64_t kLongestWaitMs = 200000;
constexpr int64_t kAllWaitsMs = 600000;
constexpr size_t kMostCommands = 20000;

// The headless machine, every call of the program written down as the
// window's recorder writes it.
class RecordingHost : public ScriptHost {
 public:
  explicit RecordingHost(KeyScript script) : ScriptHost(std::move(script)) {}
  PlayRecorder recorder;
  bool PollKey(KeyCode& key) override {
    const bool got = ScriptHost::PollKey(key);
    if (!discarding_) recorder.KeyPolled(got ? &key : nullptr);
    return got;
  }
  // Keys thrown away are no calls of a recording, as in the window.
  void DiscardKeys() override {
    discarding_ = true;
    ScriptHost::DiscardKeys();
    discarding_ = false;
  }
  double RawClock() override {
    const double seconds = ScriptHost::RawClock();
    recorder.ClockRead(seconds);
    return seconds;
  }
  DateTime Now() override {
    const DateTime now = ScriptHost::Now();
    recorder.DateRead(now);
    return now;
  }

 private:
  bool discarding_ = false;
};

// How a play ended (the screen it ended on stays in display memory).
struct Outcome {
  int status;
  std::vector<std::string> printed;
};

constexpr size_t kScreenBytes = 640 * 480;

// The level "Start Game" begins at: N of a first line "# practice N", else 1.
int16_t FirstLevel(const uint8_t* data, size_t size) {
  static constexpr char kPractice[] = "# practice ";
  constexpr size_t kLength = sizeof kPractice - 1;
  if (size < kLength + 2 || std::memcmp(data, kPractice, kLength) != 0) return 1;
  int level = 0;
  size_t at = kLength;
  for (; at < size && at < kLength + 2 && data[at] >= '0' && data[at] <= '9'; ++at) level = level * 10 + (data[at] - '0');
  if (at == size || (data[at] != '\n' && data[at] != '\r') || level < 2) return 1;
  return static_cast<int16_t>(level);
}

template <typename HostType>
Outcome Play(HostType& host, int16_t firstLevel) {
  fuzz_support::CleanScratchFolder();
  fuzz_support::ResetProgram();
  host.echoToStderr(false);
  const int status = RunProgram(host, firstLevel);
  return {status, host.printedLines()};
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every play starts from the shipped files copied afresh, and saves sync
  // what they write: in memory (where there is a memory file system) both
  // cost little.
  std::error_code ec;
  if (std::filesystem::is_directory("/dev/shm", ec)) ::setenv("TMPDIR", "/dev/shm", 1);
  fuzz_support::EnterScratchFolder(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::CleanScratchFolder();
  fuzz_support::WriteFileOnDiskToo("input.keys", data, size);
  fuzz_support::Kept().insert("input.keys");
  std::string error;
  auto script = ReadKeyScript("input.keys", error);
  fuzz_support::Kept().erase("input.keys");
  // A failure always says why, in printable characters.
  if (!script && error.empty()) __builtin_trap();
  for (const char c : error) {
    if (c < 32 || c > 126) __builtin_trap();
  }
  if (!script) return 0;
  if (script->commands.size() > kMostCommands) script->commands.resize(kMostCommands);
  int64_t waited = 0;
  for (ScriptCommand& command : script->commands) {
    // Pictures go into the scratch folder only, whatever name the script gives.
    if (command.kind == ScriptCommand::Dump) command.file = "dump.tga";
    if (command.kind == ScriptCommand::Wait) {
      command.milliseconds = std::clamp<int64_t>(command.milliseconds, 0, std::min(kLongestWaitMs, kAllWaitsMs - waited));
      waited += command.milliseconds;
    }
  }

  const int16_t firstLevel = FirstLevel(data, size);
  RecordingHost recording(std::move(*script));
  SetSeedWatcher([&](double seed) { recording.recorder.Seeded(seed); });
  const Outcome played = Play(recording, firstLevel);
  SetSeedWatcher(nullptr);
  const std::vector<uint8_t> playedScreen(displayMemory.begin(), displayMemory.begin() + kScreenBytes);

  // The recording replays call for call to the same end.
  auto replay = ParseKeyScript(recording.recorder.Text(), error);
  if (!replay) __builtin_trap();
  ScriptHost again(std::move(*replay));
  const Outcome replayed = Play(again, firstLevel);
  // The replay's screen is compared where it stands.
  if (!std::equal(playedScreen.begin(), playedScreen.end(), displayMemory.begin()) || replayed.printed != played.printed)
    __builtin_trap();
  fuzz_support::CleanScratchFolder();  // nothing of the input outlives it
  return 0;
}
