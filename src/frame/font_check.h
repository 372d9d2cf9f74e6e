// The start-up look at the font files: the program cannot draw a screen
// without them, so a missing or broken one ends it before the menu.
#pragma once

// Each of the fonts "xen", "arial" and "cm9000" must open and hold at least
// its first glyph whole (13 items, the first a width); otherwise one line
// ("cannot open font file NAME" or "bad font file NAME") and status 1.
void CheckFontFiles();
