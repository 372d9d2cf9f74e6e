// quarlen-script SCRIPT: the whole program, headless, driven by a key script.
#include <fstream>
#include <iostream>
#include <sstream>

#include "frame/program.h"
#include "platform/script_host.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: quarlen-script SCRIPT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot read the script\n";
    return 2;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  auto host = ScriptHost::Parse(text.str(), error);
  if (!host) {
    std::cerr << argv[1] << ": " << error << '\n';
    return 2;
  }
  return RunProgram(*host);
}
