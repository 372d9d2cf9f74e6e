// The command lines of the two programs: what the player asked for, or the
// one argument that was not understood.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Options of the window program. Unset fields leave the choice to the saved
// settings or the built-in defaults; the command line overrides both.
struct CommandLine {
  bool help = false;
  bool version = false;
  std::optional<bool> fullscreen;  // --fullscreen (true) or --window (false); the last one given wins
  std::optional<int> scale;        // --scale N: the window N times 640 x 480
  std::optional<std::string> folder;  // --folder DIR: the one folder for every file
  std::optional<std::string> record;  // --record FILE: the play written down as a key script
  std::optional<std::string> replay;  // --replay FILE: a key script played in the window
};

inline constexpr int kLargestScale = 16;

// The arguments after the program's name. On a bad argument: nothing, with
// error set to one line naming it.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
std::vector<std::string> ArgumentsOf(int argc, char** argv);

std::string WindowUsage();
// "quarlen 1.0.0" and the like.
std::string VersionLine(const std::string& program);

// quarlen-script [--help | --version] SCRIPT
struct ScriptCommandLine {
  bool help = false;
  bool version = false;
  std::string script;
};
std::optional<ScriptCommandLine> ParseScriptCommandLine(const std::vector<std::string>& args, std::string& error);
std::string ScriptUsage();
