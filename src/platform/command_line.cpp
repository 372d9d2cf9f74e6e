/*
 * Turns a program's argument list into an outcome by walking it once against a table of options,
 * and prints the help text from that same table. An option's value goes straight from the parser
 * into the caller's CommandLine through the apply function in its table entry, so that object must
 * outlive the table built on it. Operands, errors and the outcome come back in ParsedArguments.
 * AnswerArguments then either lets the program go on or prints an answer and gives the exit
 * status.
 */
#include "platform/command_line.h"

#include <charconv>
#include <iostream>

#ifndef QUARLEN_VERSION
// Joined to a std::string in VersionLine, so a build that defines it must give a quoted string.
#define QUARLEN_VERSION "unknown"
#endif

namespace {
// The whole text must be one decimal number: from_chars takes no leading space or plus sign, "12x"
// fails because ptr stops before end, and an empty or overflowing text sets ec. On failure result
// keeps its old value.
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
OptionSyntax NameOption(const std::string& name, const std::string& value, const std::string& what,
                      const std::string& help, std::optional<std::string>& into) {
  // name and what are copied because the function outlives this call; into stays a reference to
  // the caller's field. An option given twice keeps the later name.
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

ParsedArguments ParseArguments(const ProgramSyntax& syntax, const std::vector<std::string>& args) {
  ParsedArguments result;
  // Gives back a copy of result with the operands dropped. Options applied before the error stay
  // applied in the caller's object.
  auto bad = [&result](std::string error) {
    result.outcome = ParsedArguments::Bad;
    result.error = std::move(error);
    result.operands.clear();
    return result;
  };
  bool help = false, version = false, optionsEnd = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" and an empty argument count as operands, and so does everything after "--".
    const bool looksLikeOption = !optionsEnd && arg.size() > 1 && arg[0] == '-';
    if (!looksLikeOption) {
      if (result.operands.size() == syntax.maxOperands) {
        return bad(syntax.maxOperands == 0 || syntax.operandName.empty()
                       ? "unknown argument: " + arg
                       : "one " + syntax.operandName + " only: " + arg);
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
    // Cut at the first "=" only, so "--record=a=b" has the value "a=b". Single-dash arguments are
    // never split: "-h=1" is looked up whole and is unknown.
    std::string name = arg.substr(0, equals);
    if (name == "-h") name = "--help";
    if (name == "--help" || name == "--version") {
      if (equals != std::string::npos) return bad(name + " takes no value: " + arg);
      (name == "--help" ? help : version) = true;
      // Only noted here; the walk goes on, so "--help --bogus" is reported as an unknown argument.
      continue;
    }
    const OptionSyntax* option = nullptr;
    for (const OptionSyntax& candidate : syntax.options) {
      if (name == candidate.name) option = &candidate;
    }
    if (option == nullptr) return bad("unknown argument: " + arg);
    std::string value;
    if (!option->value.empty()) {
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        // The next argument is taken whatever it looks like, which is how "--record -" gets its
        // "-"; the loop then skips it.
        value = args[++i];
      } else {
        return bad(arg + ": a value must follow");
      }
    } else if (equals != std::string::npos) {
      return bad(name + " takes no value: " + arg);
    }
    std::string error;
    // Applied at once, in the order given, so "--fullscreen --window" ends as a window.
    if (!option->apply(value, error)) return bad(error);
  }
  // Checked before the count of operands, so that "quarlen-script --help" does not ask for a
  // script.
  if (help || version) {
    // Asked for on its own: anything else with it is a mistake.
    if (args.size() != 1) return bad("--help and --version go alone");
    result.outcome = help ? ParsedArguments::Help : ParsedArguments::Version;
    return result;
  }
  if (result.operands.size() < syntax.minOperands) {
    return bad(syntax.minOperands == 1 ? "a " + syntax.operandName + " must be given"
                                     : std::to_string(syntax.minOperands) + " " + syntax.operandName + "s must be given");
  }
  return result;
}

std::string Usage(const ProgramSyntax& syntax) {
  std::string text = "usage: " + syntax.program + " " + syntax.synopsis + "\n";
  text += "       " + syntax.program + " --help | --version\n";
  text += syntax.about;
  size_t width = 0;
  // The 1 is the space between name and value, counted for flags too. In the window program
  // "--palette NAME" is the widest with 14, so the help texts start after 18 characters.
  for (const OptionSyntax& o : syntax.options) width = std::max(width, o.name.size() + 1 + o.value.size());
  // The two lines added below are not in the table. Without this minimum a table of short options,
  // or an empty one, would make the padding in line() wrap below zero.
  width = std::max(width, std::string("-h, --help").size());
  auto line = [&](const std::string& left, const std::string& help) {
    // A help text with line breaks goes on under its option.
    std::string out = "  " + left + std::string(width + 2 - left.size(), ' ');
    for (const char c : help) {
      out += c;
      // Two spaces of indent, the column and two of gap: width + 4 puts the next line under the
      // first.
      if (c == '\n') out += std::string(width + 4, ' ');
    }
    return out + "\n";
  };
  for (const OptionSyntax& o : syntax.options) text += line(o.name + (o.value.empty() ? "" : " " + o.value), o.help);
  text += line("-h, --help", "show this help and end");
  text += line("--version", "show the version and end");
  text += syntax.notes;
  return text;
}

// Nothing returned means go on; a value is the status the caller should end with.
std::optional<int> AnswerArguments(const ProgramSyntax& syntax, const ParsedArguments& parsed) {
  switch (parsed.outcome) {
    case ParsedArguments::Run:
      return std::nullopt;
    case ParsedArguments::Help:
      std::cout << Usage(syntax) << std::flush;
      return 0;
    case ParsedArguments::Version:
      std::cout << VersionLine(syntax.program) << '\n' << std::flush;
      return 0;
    case ParsedArguments::Bad:
      break;
  }
  std::cerr << syntax.program << ": " << parsed.error << '\n' << Usage(syntax) << std::flush;
  return 2;
}

std::vector<std::string> ArgumentsOf(int argc, char** argv) {
  std::vector<std::string> args;
  // Starts at 1 to leave out the program's own name.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

std::string VersionLine(const std::string& program) { return program + " " + QUARLEN_VERSION; }

ProgramSyntax WindowProgram(CommandLine& o) {
  // The reference captured is to the field of o, not to this call's parameter, so it holds after
  // flag returns.
  auto flag = [](std::optional<bool>& into, bool value) {
    return [&into, value](const std::string&, std::string&) {
      into = value;
      return true;
    };
  };
  ProgramSyntax syntax;
  syntax.program = "quarlen";
  syntax.synopsis =
      "[--fullscreen | --window] [--scale N] [--folder DIR]\n"
      "               [--level N] [--no-cards] [--mute] [--palette=contrast]\n"
      "               [--record FILE | --replay FILE]";
  syntax.about = "The tile puzzle game in a window.\n";
  syntax.options = {
      {"--fullscreen", "", "start on the whole screen", flag(o.fullscreen, true)},
      {"--window", "", "start in a window", flag(o.fullscreen, false)},
      {"--scale", "N", "start with the window N times 640 x 480 (1 to 16)",
       [&o](const std::string& value, std::string& error) {
         // o.scale is an optional and cannot be filled by ParseScale directly; it stays unset when
         // the value is bad.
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
         // Only the range is checked here, so 0 and 10000 are refused; whether the level's file
         // exists is for the program to find out.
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
      {"--mute", "", "no sound effects (M turns them on and off)",
       [&o](const std::string&, std::string&) {
         o.mute = true;
         return true;
       }},
      {"--palette", "NAME",
       "contrast: the stones told apart by lightness and marks\n"
       "as well as colour; default: the game's own colours",
       [&o](const std::string& value, std::string& error) {
         if (value != "contrast" && value != "default") {
           error = "--palette " + value + ": the palette is contrast or default";
           return false;
         }
         // "default" stores false, which is not the same as leaving the field unset.
         o.contrast = value == "contrast";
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
  syntax.notes =
      "Without --folder, files are read from the user folder first, then from the\n"
      "installed data folder; everything the game writes goes to the user folder.\n";
  return syntax;
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  CommandLine result;
  // Parsing fills result through the table. On a bad argument the half-filled result is thrown
  // away.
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
  // The table needs an object to refer to, but Usage never calls apply, so nothing is written to
  // it.
  CommandLine unused;
  return Usage(WindowProgram(unused));
}

// With no options in the table, anything starting with "-" except the help and version options is
// refused; a script named "-x" needs "--" before it.
ProgramSyntax ScriptProgram() {
  ProgramSyntax syntax;
  syntax.program = "quarlen-script";
  syntax.synopsis = "SCRIPT";
  syntax.about = "Runs the whole game headless in the current folder, driven by the key script.\n";
  syntax.operandName = "key script";
  syntax.minOperands = 1;
  syntax.maxOperands = 1;
  return syntax;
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
  // After --help or --version there is no operand and script stays empty; otherwise the parser has
  // made sure of exactly one.
  if (!parsed.operands.empty()) result.script = parsed.operands[0];
  return result;
}

std::string ScriptUsage() { return Usage(ScriptProgram()); }
