// The command lines of the window program and of quarlen-script on any
// arguments (the input split at NUL bytes): each is taken, or refused with
// a line saying what was wrong.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/command_line.h"

namespace {
void CheckRefusal(bool parsed, const std::string& error) {
  if (!parsed && error.empty()) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.emplace_back();
    } else {
      args.back() += static_cast<char>(data[i]);
    }
  }
  std::string error;
  const auto window = ParseCommandLine(args, error);
  CheckRefusal(window.has_value(), error);
  if (window && window->scale && (*window->scale < 1 || *window->scale > kLargestScale)) __builtin_trap();
  if (window && (window->help || window->version) && (WindowUsage().empty() || VersionLine("quarlen").empty()))
    __builtin_trap();
  error.clear();
  const auto script = ParseScriptCommandLine(args, error);
  CheckRefusal(script.has_value(), error);
  if (script && script->help && ScriptUsage().empty()) __builtin_trap();
  return 0;
}
