// quarlen.html: the game in a web page.
#include <emscripten.h>

#include <string>

#include "frame/power_on.h"
#include "front/level_folder.h"
#include "frame/program.h"
#include "game/level.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/key_script.h"
#include "web/web_host.h"

EM_JS(void, quarlen_ended, (int status), { Module.quarlenHost.ended(status); });
// The page's address asks for practice from a level (?level=N, N from 1 to
// 9999; 0 when it does not) or for no level cards (?no-cards).
EM_JS(int, quarlen_asked_level, (), {
  const value = new URLSearchParams(location.search).get('level');
  if (value === null) return 0;
  const n = Number(value);
  return value.length >= 1 && value.length <= 4 && Number.isInteger(n) && String(n) === value && n >= 1 ? n : -1;
});
EM_JS(int, quarlen_asked_no_cards, (), { return new URLSearchParams(location.search).has('no-cards') ? 1 : 0; });
// ?replay: a recorded play the player chooses is played back.
EM_JS(int, quarlen_asked_replay, (), { return new URLSearchParams(location.search).has('replay') ? 1 : 0; });
// ?record: the play is written down, for the page's "Save the play" link.
EM_JS(int, quarlen_asked_record, (), { return new URLSearchParams(location.search).has('record') ? 1 : 0; });

int main() {
  // The page's fonts and levels under /bundle, everything the game writes in
  // /quarlen, which the page keeps in the browser's storage (web/host.js).
  UseMergedFolders("/quarlen", "/bundle");
  PowerOn();
  const bool record = quarlen_asked_record() != 0;
  WebHost host(quarlen_asked_no_cards() == 0, record);
  // "Start Game" begins at the level asked for, as practice; a level the
  // page does not have is said so, and the game begins at level 1.
  const int level = quarlen_asked_level();
  int16_t firstGameLevel = 1;
  if (level > 0 && FileExists(LevelFileName(level))) {
    firstGameLevel = static_cast<int16_t>(level);
    // A recorded game begun past level 1 is practice, and its script says so.
    host.RecordPracticeFrom(level);
  } else if (level != 0) {
    // Said over the menu too, where the player looks.
    const std::string refusal = level > 0 ? NoSuchLevel(level) : std::string("There is no level of that name");
    host.PrintLine(refusal + ": the game begins at level 1.");
    host.SayAtStart(refusal);
  }
  if (quarlen_asked_replay() != 0) {
    // The recorded play the player chose, from the very first call.
    std::string error;
    auto script = ParseKeyScript(host.AwaitReplayFile(), error);
    const std::string missing = script ? ScriptLevelsMissing(*script) : std::string();
    if (script && script->counted && missing.empty()) {
      firstGameLevel = static_cast<int16_t>(script->firstGameLevel);
      host.StartReplay(std::move(*script));
    } else {
      const std::string refusal = !script            ? "The play cannot be read: " + error
                                  : !missing.empty() ? "The play cannot be played: " + missing
                                                     : std::string("That file is no recorded play");
      host.PrintLine(refusal);
      host.SayAtStart(refusal.substr(0, 48));
    }
  }
  const int status = RunProgram(host, firstGameLevel);
  host.SendRecording();
  quarlen_ended(status);
  return status;
}
