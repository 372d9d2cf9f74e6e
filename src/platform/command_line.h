// The command lines of the programs: one parser for all of them. A program
// describes its options in a table (an option is one entry: its name, the
// name of its value if it takes one, a line of help and what it does with the
// value); the parser takes "--opt value" and "--opt=value", "-h" for
// "--help", "--" before operands that start with "-", and "-" as an operand
// (standard output where a file is written). Results go to standard output,
// diagnostics to standard error; the exit statuses are the same everywhere:
// 0 after --help and --version, 2 for a bad command line.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct OptionSyntax {
  std::string name;   // "--scale"
  std::string value;  // the value's name in the usage ("N"), empty for a flag
  std::string help;   // one line
  // Takes the value (empty for a flag); false, with error set to one line
  // naming the option, when the value is bad.
  std::function<bool(const std::string& value, std::string& error)> apply;
};

struct ProgramSyntax {
  std::string program;   // "quarlen"
  std::string synopsis;  // the usage lines after the program's name, without --help | --version
  std::string about;     // what the program does, one line or more
  std::vector<OptionSyntax> options;  // --help and --version are everyone's
  std::string operandName;          // "SCRIPT" (empty: no operands)
  size_t minOperands = 0, maxOperands = 0;
  std::string notes;  // after the options in the help
};

struct ParsedArguments {
  enum Outcome { Run, Help, Version, Bad } outcome = Run;
  std::vector<std::string> operands;
  std::string error;  // Bad: one line
};

ParsedArguments ParseArguments(const ProgramSyntax& syntax, const std::vector<std::string>& args);
std::string Usage(const ProgramSyntax& syntax);
// Answers --help, --version and a bad command line as every program does
// (on standard output with 0, on standard error with 2); nothing for Run.
std::optional<int> AnswerArguments(const ProgramSyntax& syntax, const ParsedArguments& parsed);

std::vector<std::string> ArgumentsOf(int argc, char** argv);
// "quarlen 1.0.0" and the like.
std::string VersionLine(const std::string& program);

// Options of the window program. Unset fields leave the choice to the saved
// settings or the built-in defaults; the command line overrides both.
struct CommandLine {
  bool help = false;
  bool version = false;
  std::optional<bool> fullscreen;  // --fullscreen (true) or --window (false); the last one given wins
  std::optional<int> scale;        // --scale N: the window N times 640 x 480
  std::optional<std::string> folder;  // --folder DIR: the one folder for every file
  std::optional<std::string> record;  // --record FILE: the play written down as a key script ("-": standard output)
  std::optional<std::string> replay;  // --replay FILE: a key script played in the window
  std::optional<int> level;           // --level N: "Start Game" begins at level N (practice past 1)
  bool noCards = false;               // --no-cards: no card when a level begins
  bool mute = false;                  // --mute: no sound effects (M turns them on)
  std::optional<bool> contrast;       // --palette=contrast (true) or =default (false)
};

inline constexpr int kHighestLevel = 9999;

inline constexpr int kLargestScale = 16;

// The window program's table, filling `options`.
ProgramSyntax WindowProgram(CommandLine& options);
// The arguments after the program's name. On a bad argument: nothing, with
// error set to one line naming it.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
std::string WindowUsage();

// quarlen-script [--help | --version] SCRIPT
struct ScriptCommandLine {
  bool help = false;
  bool version = false;
  std::string script;
};
ProgramSyntax ScriptProgram();
std::optional<ScriptCommandLine> ParseScriptCommandLine(const std::vector<std::string>& args, std::string& error);
std::string ScriptUsage();
