// quarlen-script SCRIPT: the whole program, headless, driven by a key script.
// It reads and writes its files in the current folder.
#include <exception>
#include <iostream>

#include "frame/program.h"
#include "platform/command_line.h"
#include "platform/script_host.h"

int main(int argc, char** argv) {
  std::string error;
  const auto options = ParseScriptCommandLine(ArgumentsOf(argc, argv), error);
  if (!options) {
    std::cerr << "quarlen-script: " << error << '\n' << ScriptUsage();
    return 2;
  }
  if (options->help) {
    std::cout << ScriptUsage();
    return 0;
  }
  if (options->version) {
    std::cout << VersionLine("quarlen-script") << '\n';
    return 0;
  }
  try {
    auto script = ReadKeyScript(options->script, error);
    if (!script) {
      std::cerr << options->script << ": " << error << '\n';
      return 2;
    }
    ScriptHost host(std::move(*script));
    return RunProgram(host);
  } catch (const std::exception& e) {
    std::cerr << "quarlen-script: " << e.what() << '\n';
    return 1;
  }
}
