#include "frame/font_check.h"

#include <string>
#include <vector>

#include "gfx/font_file.h"
#include "gfx/text.h"
#include "platform/host.h"

namespace {
// A width item: a number at its start (blanks before it, a sign, a decimal
// point; what follows the number does not count, as when it is read).
bool IsWidth(const std::string& item) {
  size_t i = item.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  if (item[i] == '+' || item[i] == '-') i = item.find_first_not_of(' ', i + 1);
  if (i != std::string::npos && item[i] == '.') ++i;
  return i < item.size() && item[i] >= '0' && item[i] <= '9';
}

// The codes a name typed by the player may hold, 33 ... 126, each a glyph.
constexpr size_t kTypedGlyphs = 126 - 32;

// A font of the game has a glyph for every character a player can type, and
// every glyph starts with its width: a file cut off early (the menu would miss
// its letters), or one whose glyph table is out of step (random bytes, a file
// put there by mistake), is no font.
bool IsGameFont(const std::vector<std::string>& items) {
  const size_t glyphs = items.size() / kItemsPerGlyph;
  if (glyphs < kTypedGlyphs) return false;
  for (size_t g = 0; g < glyphs; ++g)
    if (!IsWidth(items[g * kItemsPerGlyph])) return false;
  return true;
}
}  // namespace

void CheckFontFiles() {
  // Every run of the program reads its fonts as they are when it starts.
  ForgetFonts();
  for (const char* font : {"xen", "arial", "cm9000"}) {
    // Read, checked as a glyph table and kept for the text that follows.
    if (!IsGameFont(FontItems(font))) FailProgram("bad font file " + std::string(font) + ".QBF");
  }
}
