// A key script on any text: the parser, and then, for a script it takes, the
// whole program played by it through every screen the keys reach, with the
// shipped fonts and levels present (the seeds are real plays: the levels'
// stored solutions one after another, editor sessions, recordings).
#include <algorithm>
#include <string>

#include "fuzz_support.h"

namespace {
// A play stays within what one input may cost: waits up to a little more than
// an attempt's time limit, and a bounded number of commands.
constexpr int64_t kLongestWaitMs = 200000;
constexpr size_t kMostCommands = 20000;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::EnterScratchFolder(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto parsed = ScriptHost::Parse(std::string(reinterpret_cast<const char*>(data), size), error);
  // A failure always says which line and why, in printable characters.
  if (!parsed && error.rfind("line ", 0) != 0) __builtin_trap();
  for (const char c : error) {
    if (c < 32 || c > 126) __builtin_trap();
  }
  if (!parsed) return 0;

  fuzz_support::CleanScratchFolder();
  fuzz_support::ResetProgram();
  ScriptHost host;
  host.echoToStderr(false);
  size_t count = 0;
  for (ScriptHost::Command command : parsed->commands()) {
    if (++count > kMostCommands) break;
    // Pictures go into the scratch folder only, whatever name the script gives.
    if (command.kind == ScriptHost::Command::Dump) command.file = "dump.tga";
    if (command.kind == ScriptHost::Command::Wait) command.milliseconds = std::min(command.milliseconds, kLongestWaitMs);
    host.AddCommand(std::move(command));
  }
  RunProgram(host);
  return 0;
}
