#include "frame/program.h"

// The highscore table does not exist yet.
Screen HighscoreAfterGame(int32_t) { return Screen::MenuTop; }
Screen ShowHighscoreView() { return Screen::MenuItems; }
