#include "platform/command_line.h"

#include <charconv>
#include <functional>

#ifndef QUARLEN_VERSION
#define QUARLEN_VERSION "unknown"
#endif

namespace {
struct Option {
  const char* name;
  bool takesValue;
  // Takes the value (empty for a flag); false with error set when it is bad.
  std::function<bool(CommandLine&, const std::string&, std::string&)> apply;
};

bool ParseScale(const std::string& text, int& scale) {
  int value = 0;
  const auto end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < 1 || value > kLargestScale) return false;
  scale = value;
  return true;
}

const std::vector<Option>& WindowOptions() {
  static const std::vector<Option> options = {
      {"--help", false, [](CommandLine& o, const std::string&, std::string&) { return o.help = true; }},
      {"--version", false, [](CommandLine& o, const std::string&, std::string&) { return o.version = true; }},
      {"--fullscreen", false,
       [](CommandLine& o, const std::string&, std::string&) {
         o.fullscreen = true;
         return true;
       }},
      {"--window", false,
       [](CommandLine& o, const std::string&, std::string&) {
         o.fullscreen = false;
         return true;
       }},
      {"--scale", true,
       [](CommandLine& o, const std::string& value, std::string& error) {
         int scale = 0;
         if (!ParseScale(value, scale)) {
           error = "--scale " + value + ": the scale is a whole number from 1 to " + std::to_string(kLargestScale);
           return false;
         }
         o.scale = scale;
         return true;
       }},
      {"--folder", true,
       [](CommandLine& o, const std::string& value, std::string& error) {
         if (value.empty()) {
           error = "--folder: the folder's name is empty";
           return false;
         }
         o.folder = value;
         return true;
       }},
      {"--record", true,
       [](CommandLine& o, const std::string& value, std::string& error) {
         if (value.empty()) {
           error = "--record: the file's name is empty";
           return false;
         }
         o.record = value;
         return true;
       }},
      {"--replay", true,
       [](CommandLine& o, const std::string& value, std::string& error) {
         if (value.empty()) {
           error = "--replay: the file's name is empty";
           return false;
         }
         o.replay = value;
         return true;
       }},
  };
  return options;
}
}  // namespace

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  CommandLine result;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // "--name=value" is the same as "--name value".
    const size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
    const std::string name = arg.substr(0, equals);
    const Option* option = nullptr;
    for (const Option& candidate : WindowOptions())
      if (name == candidate.name) option = &candidate;
    if (option == nullptr) {
      error = "unknown argument: " + arg;
      return std::nullopt;
    }
    std::string value;
    if (option->takesValue) {
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        error = arg + ": a value must follow";
        return std::nullopt;
      }
    } else if (equals != std::string::npos) {
      error = name + " takes no value: " + arg;
      return std::nullopt;
    }
    if (!option->apply(result, value, error)) return std::nullopt;
  }
  return result;
}

std::vector<std::string> ArgumentsOf(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

std::string WindowUsage() {
  return "usage: quarlen [--fullscreen | --window] [--scale N] [--folder DIR]\n"
         "               [--record FILE | --replay FILE]\n"
         "       quarlen --help | --version\n"
         "The tile puzzle game in a window.\n"
         "  --fullscreen   start on the whole screen\n"
         "  --window       start in a window\n"
         "  --scale N      start with the window N times 640 x 480 (1 to 16)\n"
         "  --folder DIR   read and write every file in DIR only\n"
         "  --record FILE  write the play to FILE as a key script: every key, clock\n"
         "                 and date reading (quarlen-script FILE replays it)\n"
         "  --replay FILE  play a key script in the window at its pace; any key\n"
         "                 hands the game back to the player\n"
         "  --help         show this help and end\n"
         "  --version      show the version and end\n"
         "Without --folder, files are read from the user folder first, then from the\n"
         "installed data folder; everything the game writes goes to the user folder.\n";
}

std::string VersionLine(const std::string& program) { return program + " " + QUARLEN_VERSION; }

std::optional<ScriptCommandLine> ParseScriptCommandLine(const std::vector<std::string>& args, std::string& error) {
  ScriptCommandLine result;
  if (args.size() == 1 && args[0] == "--help") {
    result.help = true;
  } else if (args.size() == 1 && args[0] == "--version") {
    result.version = true;
  } else if (args.size() == 1 && args[0].rfind("--", 0) != 0) {
    result.script = args[0];
  } else if (args.empty()) {
    error = "a key script must be given";
    return std::nullopt;
  } else if (args.size() > 1) {
    error = "one key script only: " + args[1];
    return std::nullopt;
  } else {
    error = "unknown argument: " + args[0];
    return std::nullopt;
  }
  return result;
}

std::string ScriptUsage() {
  return "usage: quarlen-script SCRIPT\n"
         "       quarlen-script --help | --version\n"
         "Runs the whole game headless in the current folder, driven by the key script.\n";
}
