// The command lines of quarlen-solve and quarlen-script on any arguments
// (the input split at NUL bytes, its first byte choosing the program): each
// program's own main, with no level file or key script in its folder, so
// that every line is parsed, answered (help, version, a bad option) or ends
// at its file with a message, and a status from those each program names.
// --generate is left to fuzz_generator, which bounds its areas.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "fuzz_support.h"

int QuarlenSolveMain(int argc, char** argv);
int QuarlenScriptMain(int argc, char** argv);

namespace {
int devNull = -1;

// Runs a program's main with its messages thrown away (standard output is
// /dev/null for the whole run, standard error only during the call).
int Quietly(int (*program)(int, char**), std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int errors = ::dup(2);
  ::dup2(devNull, 2);
  const int status = program(static_cast<int>(args.size()), argv.data());
  ::dup2(errors, 2);
  ::close(errors);
  return status;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::EnterScratchFolder(false);
  devNull = ::open("/dev/null", O_WRONLY);
  if (devNull < 0 || ::dup2(devNull, 1) < 0) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool solve = (data[0] & 1) != 0;
  std::vector<std::string> args{solve ? "quarlen-solve" : "quarlen-script"};
  args.emplace_back();
  for (size_t i = 1; i < size; ++i) {
    if (data[i] == 0) {
      args.emplace_back();
    } else {
      args.back() += static_cast<char>(data[i]);
    }
  }
  if (args.size() == 2 && args[1].empty()) args.pop_back();
  for (const std::string& a : args)
    if (a.rfind("--g", 0) == 0) return 0;  // --generate and what it abbreviates to
  fuzz_support::CleanScratchFolder();
  fuzz_support::ResetProgram();
  const int status = Quietly(solve ? QuarlenSolveMain : QuarlenScriptMain, args);
  // Solving: 0 ... 3; the runner: 0 (help, version), 1 (a failure), 2 (a bad line or script).
  if (status < 0 || status > (solve ? 3 : 2)) __builtin_trap();
  return 0;
}
