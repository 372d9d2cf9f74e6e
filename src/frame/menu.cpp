/*
 * Draws the menu and turns an Enter press into the next screen. The work is split in two: one
 * entry zeroes the counters, clears the screen and draws the logo, then hands on to the other,
 * which repaints only its text lines, so the items can be entered again without a full redraw.
 */
#include "frame/menu.h"

#include <array>

#include "gfx/primitives.h"
#include "gfx/text.h"
#include "gfx/tiles.h"
#include "platform/host.h"

namespace {
struct MenuItem {
  const char* label;
  int16_t x, y;
  Screen starts;
};

const std::array<MenuItem, 5> items = {{
    {"Start Game", 258, 180, Screen::StartGame},
    {"Level Editor", 250, 230, Screen::LevelEditor},
    {"Information", 260, 280, Screen::Information},
    {"Highscores", 261, 330, Screen::HighscoreView},
    {"Exit Game", 270, 380, Screen::Exit},
}};

const char* const kCredits = "Quarlen - a stone walking puzzle - made by the Quarlen team";
}  // namespace

Screen MenuTop(GameState& counters) {
  counters.points = 0;
  counters.elapsed = 0;
  counters.timeLimit = 0;
  DrawBox3D(0, 0, 639, 479, 0, 0, 0);
  DrawTitleLogo();
  return Screen::MenuItems;
}

Screen MenuItems(int16_t& menuSelection) {
  DrawText(kCredits, "arial", 130, 460, 1, 18);
  for (;;) {
    for (size_t i = 0; i < items.size(); ++i) {
      DrawText(items[i].label, "xen", items[i].x, items[i].y, 2,
               static_cast<int16_t>(i) == menuSelection ? 75 : 26);
    }
    // Dropped on every pass, so a key pressed before the bar was repainted cannot move it or
    // choose an item.
    DiscardPendingKeys();
    // A front end that lets the player tap an item needs to know where the highlight is.
    CurrentHost().MenuWaits(menuSelection);
    const KeyCode key = WaitKey();
    CurrentHost().MenuWaits(-1);
    if (key == keys::Up) {
      // Wraps at both ends: Up from 0 gives 4, the last index of `items`.
      menuSelection = static_cast<int16_t>(menuSelection > 0 ? menuSelection - 1 : 4);
      PlaySound(Sound::MenuMove);
    } else if (key == keys::Down) {
      menuSelection = static_cast<int16_t>(menuSelection < 4 ? menuSelection + 1 : 0);
      PlaySound(Sound::MenuMove);
    } else if (key == keys::Enter) {
      return items[static_cast<size_t>(menuSelection)].starts;
    }
  }
}
