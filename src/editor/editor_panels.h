// The editor's panels, shown by the front end over the picture (never in
// display memory) on keys the editor's screen leaves unused: F3 names every
// key, F4 shows all sixteen tiles to pick one with the arrows, F2 edits the
// level's name and hint. Each takes the keys until it closes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "game/level_notes.h"

// F3: the editor's keys, until any key (which does nothing else).
void ShowEditorHelp();
// F4: the tile chosen (arrows move the frame, wrapping round; Enter takes
// it), or nothing (Esc or F4 again: the tile stays).
std::optional<int16_t> ChooseTile(int16_t current, const std::array<const char*, 16>& labels);
// F2: the level's name, then its hint (Enter goes on, Backspace removes a
// character); true with the notes changed, false (Esc) with them as they were.
bool EditLevelNotes(LevelNotes& notes);

// The longest name and hint the editor takes (the card shows them in full).
inline constexpr size_t kLongestLevelName = 40;
inline constexpr size_t kLongestLevelHint = 120;
