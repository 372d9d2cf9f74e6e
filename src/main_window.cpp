// quarlen: the game in a window.
#include <filesystem>
#include <iostream>

#include "frame/program.h"
#include "platform/command_line.h"
#include "platform/folders.h"
#include "platform/sdl_host.h"

int main(int argc, char** argv) {
  std::string error;
  const auto options = ParseCommandLine(ArgumentsOf(argc, argv), error);
  if (!options) {
    std::cerr << "quarlen: " << error << '\n' << WindowUsage();
    return 2;
  }
  if (options->help) {
    std::cout << WindowUsage();
    return 0;
  }
  if (options->version) {
    std::cout << VersionLine("quarlen") << '\n';
    return 0;
  }
  if (options->folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(*options->folder, ec)) {
      std::cerr << "quarlen: --folder " << *options->folder << ": no such folder\n";
      return 2;
    }
    UseOneFolder(*options->folder);
  } else {
    UseMergedFolders(DefaultUserFolder(), DefaultDataFolder());
  }
  SdlHost host(WindowStart{options->fullscreen, options->scale});
  return RunProgram(host);
}
