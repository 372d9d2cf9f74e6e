// quarlen-script SCRIPT: the whole program, headless, driven by a key script.
// It reads and writes its files in the current folder.
#include <exception>
#include <iostream>

#include "frame/power_on.h"
#include "frame/program.h"
#include "front/level_folder.h"
#include "platform/command_line.h"
#include "platform/script_host.h"
#include "platform/standard_streams.h"

static int ScriptMain(int argc, char** argv) {
  const ProgramSyntax syntax = ScriptProgram();
  const ParsedArguments parsed = ParseArguments(syntax, ArgumentsOf(argc, argv));
  if (const auto status = AnswerArguments(syntax, parsed)) return *status;
  const std::string& scriptFile = parsed.operands[0];
  std::string error;
  try {
    auto script = ReadKeyScript(scriptFile, error);
    if (!script) {
      std::cerr << scriptFile << ": " << error << '\n';
      return 2;
    }
    // A game begun (or chosen) at a level the folder lacks is refused before it starts.
    if (const std::string missing = ScriptLevelsMissing(*script); !missing.empty()) {
      std::cerr << scriptFile << ": " << missing << '\n';
      return 2;
    }
    PowerOn();
    const auto firstGameLevel = static_cast<int16_t>(script->firstGameLevel);
    ScriptHost host(std::move(*script));
    return RunProgram(host, firstGameLevel);
  } catch (const std::exception& e) {
    std::cerr << "quarlen-script: " << e.what() << '\n';
    return 1;
  }
}

int main(int argc, char** argv) {
  const ClosedStreams closed = OpenClosedStandardStreams();
  return FinishStandardOutput("quarlen-script", ScriptMain(argc, argv), closed.output);
}
