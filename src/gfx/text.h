// Text in bitmap fonts read from the font files (font name + ".QBF").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

void DrawText(const std::string& text, const std::string& font, int16_t x, int16_t y, int16_t spacing,
              int32_t colour);

// The items of the font's file. The file is read and checked whole at the
// font's first use and then kept: every text draws from memory. A file that
// cannot be opened ends the program with "cannot open font file NAME"; one
// that is no glyph table (cut off inside a glyph, too many glyphs, larger
// than any font) with "bad font file NAME".
const std::vector<std::string>& FontItems(const std::string& font);
// Forgets the fonts read (at power-on), so that the next use reads them anew.
void ForgetFonts();
