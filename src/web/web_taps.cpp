// What the page adds for touch screens besides its buttons: the screen's own
// keys shown (the editor's F5, F6 and F7 buttons), and a tap on a menu item
// on the game's picture, which highlights that item and starts it by the
// keys a player would press (Down as often as needed, then Enter), one at
// each of the menu's waits, so the menu does exactly what those keys do.
#include <emscripten.h>

#include "web/web_host.h"

EM_JS(void, quarlen_screen_entered, (const char* name), {
  document.body.dataset.screen = UTF8ToString(name);
});

namespace {
// The menu's items: the top of each label's row and the middle of the menu.
constexpr int kItemTops[5] = {180, 230, 280, 330, 380};
constexpr int kMenuLeft = 200, kMenuRight = 440;

const char* ScreenName(Screen screen) {
  switch (screen) {
    case Screen::MenuTop:
    case Screen::MenuItems: return "menu";
    case Screen::StartGame: return "game";
    case Screen::LevelEditor: return "editor";
    case Screen::Information: return "information";
    case Screen::HighscoreView:
    case Screen::HighscoreAfterGame: return "highscores";
    case Screen::Exit: break;
  }
  return "";
}
}  // namespace

void WebHost::ScreenEntered(Screen screen) {
  menuTarget_ = -1;
  plannedKey_.clear();
  quarlen_screen_entered(ScreenName(screen));
}

void WebHost::MenuWaits(int selection) {
  menuSelection_ = selection;
  if (selection < 0 || menuTarget_ < 0) return;
  if (selection == menuTarget_) {
    plannedKey_ = keys::Enter;
    menuTarget_ = -1;
  } else {
    plannedKey_ = keys::Down;
  }
}

void WebHost::Tapped(int x, int y) {
  if (menuSelection_ < 0 || x < kMenuLeft || x > kMenuRight) return;
  for (int item = 0; item < 5; ++item) {
    // Half the way to the next item above and below the label's row.
    if (y >= kItemTops[item] - 18 && y < kItemTops[item] + 32) {
      menuTarget_ = item;
      MenuWaits(menuSelection_);
      return;
    }
  }
}
