// quarlen-script SCRIPT: the whole program, headless, driven by a key script.
// It reads and writes its files in the current folder.
#include <fstream>
#include <iostream>
#include <sstream>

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
  std::ifstream in(options->script, std::ios::binary);
  if (!in) {
    std::cerr << options->script << ": cannot read the script\n";
    return 2;
  }
  std::ostringstream text;
  text << in.rdbuf();
  auto host = ScriptHost::Parse(text.str(), error);
  if (!host) {
    std::cerr << options->script << ": " << error << '\n';
    return 2;
  }
  return RunProgram(*host);
}
