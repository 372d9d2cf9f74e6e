// The start-up look at the font files: the program cannot draw a screen
// without them, so a missing or broken one ends it before the menu.
#pragma once

// Each of the fonts "xen", "arial" and "cm9000" must open, be a glyph table
// (FontItems in gfx/text.h) and hold the 94 glyphs of the codes 33 ... 126,
// each glyph starting with a width; otherwise one line ("cannot open font file NAME" or "bad font
// file NAME") and status 1. The fonts read here are kept for every text.
void CheckFontFiles();
