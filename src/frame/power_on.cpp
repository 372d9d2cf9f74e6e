#include "frame/power_on.h"

#include "editor/level_check.h"
#include "editor/level_editor.h"
#include "frame/menu.h"
#include "frame/palette.h"
#include "game/game_loop.h"
#include "game/level.h"
#include "game/state.h"
#include "game/status_bar.h"
#include "gfx/font_file.h"
#include "gfx/framebuffer.h"
#include "gfx/text.h"
#include "platform/video.h"
#include "scores/highscore_screens.h"

void PowerOn() {
  ResetVideoCard();
  videoWindow = VideoWindow{};
  pixelTraceHook = nullptr;
  glyphSlots = GlyphSlots{};
  ForgetFonts();
  ResetRandom();
  gameState = GameState{};
  levelMap.fill(Empty);
  firstGameLevel = 1;
  ResetStatusBar();
  playerName.clear();
  menuSelection = 0;
  editorSolverLimits = solver::Limits{};
  ResetLevelEditor();
}

void PowerOnInGraphicsMode(Host& host) {
  PowerOn();
  SetHost(&host);
  host.OpenDisplay();
  videoCard.graphicsMode = true;
  videoWindow.granularity = videoCard.granularityKiB * 1024;
  LoadPalette();
}
