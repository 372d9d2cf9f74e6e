#include "platform/command_line.h"

#include <charconv>
#include <iostream>

#ifndef QUARLEN_VERSION
#define QUARLEN_VERSION "unknown"
#endif

namespace {
bool ParseWhole(const std::string& text, int lowest, int highest, int& result) {
  int value = 0;
  const auto end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < lowest || value > highest) return false;
  result = value;
  return true;
}

bool ParseScale(const std::string& text, int& scale) { return ParseWhole(text, 1, kLargestScale, scale); }

// An option whose value is a file or folder name that must not be empty.
OptionSpec NameOption(const std::string& name, const std::string& value, const std::string& what,
                      const std::string& help, std::optional<std::string>& into) {
  return {name, value, help, [&into, name, what](const std::string& v, std::string& error) {
            if (v.empty()) {
              error = name + ": the " + what + "'s name is empty";
              return false;
            }
            into = v;
            return true;
          }};
}
}  // namespace

ParsedArguments ParseArguments(const ProgramSpec& spec, const std::vector<std::string>& args) {
  ParsedArguments result;
  auto bad = [&result](std::string error) {
    result.outcome = ParsedArguments::Bad;
    result.error = std::move(error);
    result.operands.clear();
    return result;
  };
  bool help = false, version = false, optionsEnd = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool looksLikeOption = !optionsEnd && arg.size() > 1 && arg[0] == '-';
    if (!looksLikeOption) {
      if (result.operands.size() == spec.maxOperands) {
        return bad(spec.maxOperands == 0 || spec.operandName.empty()
                       ? "unknown argument: " + arg
                       : "one " + spec.operandName + " only: " + arg);
      }
      result.operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnd = true;
      continue;
    }
    // "--name=value" is the same as "--name value".
    const size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
    std::string name = arg.substr(0, equals);
    if (name == "-h") name = "--help";
    if (name == "--help" || name == "--version") {
      if (equals != std::string::npos) return bad(name + " takes no value: " + arg);
      (name == "--help" ? help : version) = true;
      continue;
    }
    const OptionSpec* option = nullptr;
    for (const OptionSpec& candidate : spec.options) {
      if (name == candidate.name) option = &candidate;
    }
    if (option == nullptr) return bad("unknown argument: " + arg);
    std::string value;
    if (!option->value.empty()) {
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        return bad(arg + ": a value must follow");
      }
    } else if (equals != std::string::npos) {
      return bad(name + " takes no value: " + arg);
    }
    std::string error;
    if (!option->apply(value, error)) return bad(error);
  }
  if (help || version) {
    // Asked for on its own: anything else with it is a mistake.
    if (args.size() != 1) return bad("--help and --version go alone");
    result.outcome = help ? ParsedArguments::Help : ParsedArguments::Version;
    return result;
  }
  if (result.operands.size() < spec.minOperands) {
    return bad(spec.minOperands == 1 ? "a " + spec.operandName + " must be given"
                                     : std::to_string(spec.minOperands) + " " + spec.operandName + "s must be given");
  }
  return result;
}

std::string Usage(const ProgramSpec& spec) {
  std::string text = "usage: " + spec.program + " " + spec.synopsis + "\n";
  text += "       " + spec.program + " --help | --version\n";
  text += spec.about;
  size_t width = 0;
  for (const OptionSpec& o : spec.options) width = std::max(width, o.name.size() + 1 + o.value.size());
  width = std::max(width, std::string("-h, --help").size());
  auto line = [&](const std::string& left, const std::string& help) {
    // A help text with line breaks goes on under its option.
    std::string out = "  " + left + std::string(width + 2 - left.size(), ' ');
    for (const char c : help) {
      out += c;
      if (c == '\n') out += std::string(width + 4, ' ');
    }
    return out + "\n";
  };
  for (const OptionSpec& o : spec.options) text += line(o.name + (o.value.empty() ? "" : " " + o.value), o.help);
  text += line("-h, --help", "show this help and end");
  text += line("--version", "show the version and end");
  text += spec.notes;
  return text;
}

std::optional<int> AnswerArguments(const ProgramSpec& spec, const ParsedArguments& parsed) {
  switch (parsed.outcome) {
    case ParsedArguments::Run:
      return std::nullopt;
    case ParsedArguments::Help:
      std::cout << Usage(spec) << std::flush;
      return 0;
    case ParsedArguments::Version:
      std::cout << VersionLine(spec.program) << '\n' << std::flush;
      return 0;
    case ParsedArguments::Bad:
      break;
  }
  std::cerr << spec.program << ": " << parsed.error << '\n' << Usage(spec) << std::flush;
  return 2;
}

std::vector<std::string> ArgumentsOf(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

std::string VersionLine(const std::string& program) { return program + " " + QUARLEN_VERSION; }

ProgramSpec WindowProgram(CommandLine& o) {
  auto flag = [](std::optional<bool>& into, bool value) {
    return [&into, value](const std::string&, std::string&) {
      into = value;
      return true;
    };
  };
  ProgramSpec spec;
  spec.program = "quarlen";
  spec.synopsis =
      "[--fullscreen | --window] [--scale N] [--folder DIR]\n"
      "               [--level N] [--no-cards] [--record FILE | --replay FILE]";
  spec.about = "The tile puzzle game in a window.\n";
  spec.options = {
      {"--fullscreen", "", "start on the whole screen", flag(o.fullscreen, true)},
      {"--window", "", "start in a window", flag(o.fullscreen, false)},
      {"--scale", "N", "start with the window N times 640 x 480 (1 to 16)",
       [&o](const std::string& value, std::string& error) {
         int scale = 0;
         if (!ParseScale(value, scale)) {
           error = "--scale " + value + ": the scale is a whole number from 1 to " + std::to_string(kLargestScale);
           return false;
         }
         o.scale = scale;
         return true;
       }},
      NameOption("--folder", "DIR", "folder", "read and write every file in DIR only", o.folder),
      {"--level", "N",
       "\"Start Game\" begins at level N: practice, which enters no\n"
       "result in the highscore table (unless N is 1)",
       [&o](const std::string& value, std::string& error) {
         int level = 0;
         if (!ParseWhole(value, 1, kHighestLevel, level)) {
           error = "--level " + value + ": the level is a whole number from 1 to " + std::to_string(kHighestLevel);
           return false;
         }
         o.level = level;
         return true;
       }},
      {"--no-cards", "", "no card when a level begins",
       [&o](const std::string&, std::string&) {
         o.noCards = true;
         return true;
       }},
      NameOption("--record", "FILE", "file",
                 "write the play to FILE as a key script: every key, clock\n"
                 "and date reading (quarlen-script FILE replays it; - is\n"
                 "standard output, at the end)",
                 o.record),
      NameOption("--replay", "FILE", "file",
                 "play a key script in the window at its pace; any key\n"
                 "hands the game back to the player",
                 o.replay),
  };
  spec.notes =
      "Without --folder, files are read from the user folder first, then from the\n"
      "installed data folder; everything the game writes goes to the user folder.\n";
  return spec;
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  CommandLine result;
  const ParsedArguments parsed = ParseArguments(WindowProgram(result), args);
  if (parsed.outcome == ParsedArguments::Bad) {
    error = parsed.error;
    return std::nullopt;
  }
  result.help = parsed.outcome == ParsedArguments::Help;
  result.version = parsed.outcome == ParsedArguments::Version;
  return result;
}

std::string WindowUsage() {
  CommandLine unused;
  return Usage(WindowProgram(unused));
}

ProgramSpec ScriptProgram() {
  ProgramSpec spec;
  spec.program = "quarlen-script";
  spec.synopsis = "SCRIPT";
  spec.about = "Runs the whole game headless in the current folder, driven by the key script.\n";
  spec.operandName = "key script";
  spec.minOperands = 1;
  spec.maxOperands = 1;
  return spec;
}

std::optional<ScriptCommandLine> ParseScriptCommandLine(const std::vector<std::string>& args, std::string& error) {
  const ParsedArguments parsed = ParseArguments(ScriptProgram(), args);
  if (parsed.outcome == ParsedArguments::Bad) {
    error = parsed.error;
    return std::nullopt;
  }
  ScriptCommandLine result;
  result.help = parsed.outcome == ParsedArguments::Help;
  result.version = parsed.outcome == ParsedArguments::Version;
  if (!parsed.operands.empty()) result.script = parsed.operands[0];
  return result;
}

std::string ScriptUsage() { return Usage(ScriptProgram()); }
