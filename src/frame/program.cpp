#include "frame/program.h"

#include <cstdint>
#include <exception>
#include <string>

#include "editor/level_editor.h"
#include "frame/font_check.h"
#include "frame/information.h"
#include "frame/menu.h"
#include "frame/palette.h"
#include "game/game_loop.h"
#include "gfx/framebuffer.h"
#include "platform/video.h"
#include "scores/highscore_screens.h"

void GetVbeModeInfo(uint16_t mode, ModeInfo& info, int16_t& error) {
  if (VbeGetModeInfo(mode, info.data()) != kVbeOk) error = -1;
}

void SetVbeMode(uint16_t mode, int16_t& error) {
  if (VbeSetMode(mode) != kVbeOk) error = -1;
}

namespace {
// Start-up: false (after its message) when the display cannot be set up.
bool StartUp() {
  SeedRandom(ReadClock());
  ModeInfo modeInfo{};
  int16_t error = 0;
  GetVbeModeInfo(kMode640x480x256, modeInfo, error);
  if (error == -1) {
    CurrentHost().PrintLine("GetVbeModeInfo returned an error");
    return false;
  }
  const auto attributes = static_cast<uint16_t>(modeInfo[0] | (modeInfo[1] << 8));
  // A window that cannot be moved (granularity 0) makes the mode as unusable
  // as one the hardware lacks.
  const auto granularityKiB = static_cast<uint16_t>(modeInfo[4] | (modeInfo[5] << 8));
  if ((attributes & 1) == 0 || granularityKiB == 0) {
    CurrentHost().PrintLine("Mode not supported by hardware");
    return false;
  }
  videoWindow.lineLength = static_cast<int16_t>(modeInfo[18] | (modeInfo[19] << 8));
  videoWindow.granularity = static_cast<int32_t>(granularityKiB) * 1024;
  videoWindow.currentBank = -1;
  videoWindow.windowB = (modeInfo[3] & 1) != 0;
  SetVbeMode(kMode640x480x256, error);
  if (error == -1) {
    CurrentHost().PrintLine("SetVbeMode returned an error");
    return false;
  }
  LoadPalette();
  CheckFontFiles();
  return true;
}

Screen Show(Screen screen, Session& session) {
  CurrentHost().ScreenEntered(screen);
  switch (screen) {
    case Screen::MenuTop:
      return MenuTop(session.game.state);
    case Screen::MenuItems:
      return MenuItems(session.menuSelection);
    case Screen::StartGame:
      return StartNewGame(session.game, session.firstGameLevel);
    case Screen::LevelEditor:
      return RunLevelEditor(session.game, session.editorChecks);
    case Screen::Information:
      return ShowInformationScreen();
    case Screen::HighscoreView:
      return ShowHighscoreView();
    case Screen::HighscoreAfterGame:
      return HighscoreAfterGame(session.game.state.points, session.playerName);
    case Screen::Exit:
      break;
  }
  return Screen::Exit;
}
}  // namespace

int RunProgram(Host& host, int16_t firstGameLevel) {
  Session session;
  session.firstGameLevel = firstGameLevel;
  return RunProgram(host, session);
}

int RunProgram(Host& host, Session& session) {
  SetHost(&host);
  try {
    // A failed start-up ends with a non-zero status: it is not a success.
    if (!StartUp()) return 1;
    Screen next = Screen::MenuTop;
    while (next != Screen::Exit) next = Show(next, session);
    TextMode80x25();
    return 0;
  } catch (const ProgramEnd& end) {
    return end.status;
  } catch (const std::exception& e) {
    // Nothing should get here; if something does, one line and a failure
    // status, never an abort.
    TextMode80x25();
    host.PrintLine(std::string("Quarlen: ") + e.what());
    return 1;
  }
}
