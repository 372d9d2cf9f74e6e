/*
 * Resets the process-wide state a run leaves behind, and can then bring up the display without the
 * menu.
 */
#include "frame/power_on.h"

#include "editor/level_editor.h"
#include "frame/palette.h"
#include "game/status_bar.h"
#include "gfx/font_file.h"
#include "gfx/framebuffer.h"
#include "gfx/text.h"
#include "platform/video.h"

void PowerOn() {
  ResetVideoCard();
  videoWindow = VideoWindow{};
  pixelTraceHook = nullptr;
  glyphSlots = GlyphSlots{};
  ForgetFonts();
  ResetRandom();
  ResetStatusBar();
  ResetLevelEditor();
}

void PowerOnInGraphicsMode(Host& host) {
  PowerOn();
  SetHost(&host);
  host.OpenDisplay();
  videoCard.graphicsMode = true;
  // The card holds KiB, the window counts bytes: 64 becomes 65536.
  videoWindow.granularity = videoCard.granularityKiB * 1024;
  LoadPalette();
}
