// The file selector: a scrolling window over the names of the files of one
// extension in the current folder. First screen of the level editor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The names of the regular files in the current folder ending in "." + ext in
// any letter case, ordered by name without regard to case (ties by byte).
std::vector<std::string> ListFilesWithExtension(const std::string& ext);

// Shows `count` rows of the listing at (x, y + 12 * row) and lets the user
// choose one with Up, Down and Enter, or decline with Esc.
//   Enter: result = the highlighted name.   Esc: result = "".
//   No matching file: returns at once, result untouched, no key read.
// count is lowered to the number of names shown when the listing ends inside
// the window. Always returns with the whole screen cleared to colour 0.
void SelectFile(std::string& result, int16_t& count, int16_t x, int16_t y, const std::string& ext);
// The listing and the window's names as at program start.
void ResetFileSelector();
