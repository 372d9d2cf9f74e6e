// quarlen-script SCRIPT: the whole program, headless, driven by a key script.
// It reads and writes its files in the current folder.
#include <exception>
#include <filesystem>
#include <fstream>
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
  // A folder, a pipe or a device is no script (and is never opened).
  std::error_code ec;
  if (std::filesystem::status(options->script, ec).type() != std::filesystem::file_type::regular) {
    std::cerr << options->script << ": cannot read the script: "
              << (ec ? ec.message() : std::string("not a regular file")) << '\n';
    return 2;
  }
  std::ifstream in(options->script, std::ios::binary);
  if (!in) {
    std::cerr << options->script << ": cannot read the script\n";
    return 2;
  }
  try {
    auto host = ScriptHost::Parse(in, error);
    if (!host) {
      std::cerr << options->script << ": " << error << '\n';
      return 2;
    }
    return RunProgram(*host);
  } catch (const std::exception& e) {
    std::cerr << "quarlen-script: " << e.what() << '\n';
    return 1;
  }
}
