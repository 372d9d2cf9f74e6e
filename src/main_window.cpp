// quarlen: the game in a window.
#include <filesystem>
#include <iostream>

#include "frame/power_on.h"
#include "frame/program.h"
#include "game/level.h"
#include "platform/command_line.h"
#include "sdl/console_messages.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/key_script.h"
#include "platform/standard_streams.h"
#include "sdl/sdl_folders.h"
#include "sdl/sdl_host.h"
#include "front/level_folder.h"
#include "front/window_settings.h"

// The streams the program was started without.
static ClosedStreams closedStreams;

static int WindowMain(int argc, char** argv) {
  CommandLine options;
  const ProgramSyntax syntax = WindowProgram(options);
  if (const auto status = AnswerArguments(syntax, ParseArguments(syntax, ArgumentsOf(argc, argv)))) return *status;
  std::string error;
  if (options.folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(*options.folder, ec)) {
      std::cerr << "quarlen: --folder " << *options.folder << ": no such folder\n";
      return 2;
    }
    UseOneFolder(*options.folder);
  } else {
    UseMergedFolders(DefaultUserFolder(), SdlDataFolder());
  }
  if (options.record && options.replay) {
    std::cerr << "quarlen: --record and --replay cannot go together\n";
    return 2;
  }
  if (options.level && options.replay) {
    // A key script says itself where its game begins (its `practice` line).
    std::cerr << "quarlen: --level cannot go with --replay\n";
    return 2;
  }
  WindowStart start;
  start.front.cards = !options.noCards;
  // The player's progress, kept for each folder of levels.
  start.front.progressFile = ProgressFileFor(options.folder);
  start.front.pars = options.folder ? ParSource::Folder : ParSource::Shipped;
  if (options.level && !FileExists(LevelFileName(*options.level))) {
    // Refused where the player sees it too: the game begins as without it.
    const std::string refusal = NoSuchLevel(*options.level);
    std::cerr << "quarlen: --level " << *options.level << ": " << refusal << '\n';
    start.startNotice = refusal;
    options.level.reset();
  }
  int16_t firstGameLevel = options.level ? static_cast<int16_t>(*options.level) : int16_t{1};
  // A recorded game begun past level 1 is practice, and its script says so.
  if (options.record) start.practiceLevel = firstGameLevel;
  start.mute = options.mute;
  start.contrast = options.contrast;
  start.fullscreen = options.fullscreen;
  start.scale = options.scale;
  start.settingsFile = DefaultSettingsFile();
  if (options.replay) {
    auto script = ReadKeyScript(*options.replay, error);
    if (!script) {
      std::cerr << "quarlen: --replay " << *options.replay << ": " << error << '\n';
      return 2;
    }
    if (const std::string missing = ScriptLevelsMissing(*script); !missing.empty()) {
      std::cerr << "quarlen: --replay " << *options.replay << ": " << missing << '\n';
      return 2;
    }
    firstGameLevel = static_cast<int16_t>(script->firstGameLevel);
    start.replay = std::move(*script);
  }
  if (options.record && *options.record == "-" && closedStreams.output) {
    std::cerr << "quarlen: --record -: standard output is closed\n";
    return 2;
  }
  if (options.record) {
    // Named from where the game was started, whatever folder it uses for its files.
    std::error_code ec;
    const auto file = *options.record == "-" ? std::filesystem::path("-")
                                              : std::filesystem::absolute(*options.record, ec);
    start.recordFile = ec ? *options.record : file.string();
  }
  PowerOn();
  SdlHost host(std::move(start));
  const int status = RunProgram(host, firstGameLevel);
  // A play that was to be recorded and is not on disk is no success.
  if (status == 0 && host.RecordingLost()) {
    std::cerr << "quarlen: --record " << *options.record << ": the play is not saved whole\n";
    return 1;
  }
  return status;
}

int main(int argc, char** argv) {
  closedStreams = OpenClosedStandardStreams();
  return FinishStandardOutput("quarlen", RunWithMessages(argc, argv, WindowMain), closedStreams.output);
}
