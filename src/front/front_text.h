// Text that a front end draws over the game's picture, never into display
// memory: the level card, the notices, the pause notice. A small built-in
// font of 5 x 7 cells for the printable ASCII characters, drawn in whole
// multiples of its cells.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"

// One character's advance in cells (five of glyph and one of gap).
inline constexpr int kFrontGlyphAdvance = 6;
inline constexpr int kFrontGlyphHeight = 7;

int FrontTextWidth(const std::string& text, int scale);
// Draws the text with its top-left corner at (x, y) into a frame of
// width x height pixels; what falls outside is left out. Characters outside
// 32 ... 126 draw as blanks.
void DrawFrontText(std::vector<uint32_t>& frame, int width, int height, int x, int y, const std::string& text,
                   int scale, uint32_t ink);
// A box of paper with an edge of `edge` pixels in ink.
void DrawFrontBox(std::vector<uint32_t>& frame, int width, int height, int x, int y, int w, int h, int edge,
                  uint32_t ink, uint32_t paper);
// UTF-8 text in the characters the font has: printable ASCII as it is, a
// letter with a mark as its base letter ("caf\u00e9" -> "cafe", also when the
// mark comes after it), typographic quotes and dashes as ' " -, every other
// printable character and every byte that is no UTF-8 as "?"; control
// characters are left out.
std::string FoldToFrontFont(const std::string& text);
// The text in lines of at most `columns` characters, broken at blanks (a
// longer word is cut).
std::vector<std::string> WrapFrontText(const std::string& text, size_t columns);

// The lines of a level card, top to bottom, each in its scale.
struct FrontLine {
  std::string text;
  int scale = 2;
};
// What the card says of the level just cleared: the keys it took, the time
// left and its stars (with the par, when known), and whether it is the
// player's best clear of the level so far.
struct CardClear {
  int keys = 0;
  int timeLeft = 0;
  int stars = 1;
  std::optional<int> par;
  bool newBest = false;
};
// chooser: the card offers the level chooser (Left and Right open it).
std::vector<FrontLine> LevelCardLines(const LevelCard& card, bool chooser = false, const CardClear* clear = nullptr);

// The card in a box over the middle of a 640 x 480 frame.
void DrawLevelCard(std::vector<uint32_t>& frame, const std::vector<FrontLine>& lines, uint32_t ink, uint32_t paper);
// A notice in a small box near the top of a 640 x 480 frame; the n-th of
// several notices (from 0) stands under the ones before.
inline constexpr int kFrontNoticeHeight = 30;
void DrawFrontNotice(std::vector<uint32_t>& frame, const std::string& text, int n, uint32_t ink, uint32_t paper);
// "PAUSED" in a box over the middle of a 640 x 480 frame.
void DrawPauseNotice(std::vector<uint32_t>& frame, uint32_t ink, uint32_t paper);
