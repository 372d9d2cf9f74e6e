// Where the program goes next. No screen calls the next one: each returns
// where the program goes, and the program's frame shows it.
#pragma once

enum class Screen {
  MenuTop,             // counters reset, screen cleared, title logo drawn
  MenuItems,           // credits line and items under the standing title
  StartGame,
  LevelEditor,
  Information,
  HighscoreView,       // the table from the menu
  HighscoreAfterGame,  // a finished game's points against the table
  Exit,
};
