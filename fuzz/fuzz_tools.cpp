// The command lines of quarlen-solve and quarlen-script on any arguments
// (the input split at NUL bytes, its first byte choosing the program): each
// program's own main, so that every line is parsed, answered (help, version,
// a bad option) or ends at its file with a message, and a status from those
// each program names. Its folder holds no shipped level and no key script,
// only small boards made at start, so that solving, grading and checking
// each cost milliseconds: SMALL.QLV and NOTES.QLV, a short road of a few
// stones, the second with a name, hint and needs line; NONE.QLV, a start
// cell with nothing to walk on; EMPTY.QLV, no start cell; BADTEXT.QLV, a
// needs line of no kind; SHORT.QLV, too short for a board. --generate is
// left to fuzz_generator, which bounds its areas.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "memory_files.h"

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
  // A short road up from the start cell: single, double and single stones,
  // with a side step onto a stone that stays.
  std::string small(704, ' ');
  const auto at = [&small](int column, int row) -> char& { return small[static_cast<size_t>(row * 32 + column)]; };
  at(10, 12) = 'I';
  at(10, 11) = 'G';
  at(10, 10) = 'F';
  at(10, 9) = 'G';
  at(11, 9) = 'E';
  at(11, 8) = 'G';
  const std::string notes = "name: Small\nhint: Walk it over.\nneeds: jump\n";
  std::string none(704, ' ');
  none[300] = 'I';
  const auto bytes = [](const std::string& text) { return memory_files::Bytes(text.begin(), text.end()); };
  memory_files::AddShippedFile("SMALL.QLV", bytes(small));
  memory_files::AddShippedFile("NOTES.QLV", bytes(small + notes));
  memory_files::AddShippedFile("NONE.QLV", bytes(none));
  memory_files::AddShippedFile("SHORT.QLV", bytes(small.substr(0, 100)));
  memory_files::AddShippedFile("EMPTY.QLV", bytes(std::string(704, ' ')));
  memory_files::AddShippedFile("BADTEXT.QLV", bytes(small + "needs: nothing at all\n"));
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
  // --generate, alone or with its value after "=" (options are taken by
  // their whole names only, so --grade stays).
  for (const std::string& a : args)
    if (a == "--generate" || a.rfind("--generate=", 0) == 0) return 0;
  fuzz_support::CleanScratchFolder();
  fuzz_support::ResetProgram();
  const int status = Quietly(solve ? QuarlenSolveMain : QuarlenScriptMain, args);
  // Solving: 0 ... 3; the runner: 0 (help, version), 1 (a failure), 2 (a bad line or script).
  if (status < 0 || status > (solve ? 3 : 2)) __builtin_trap();
  return 0;
}
