/*
 * Paints one fixed page from three tables, two of text lines and one of tiles with captions, then
 * waits for a key and blanks the page again. Only rows 150 to 479 are cleared, so what stands
 * above them stays and the menu can be entered again at its items.
 */
#include "frame/information.h"

#include "game/level.h"
#include "gfx/primitives.h"
#include "gfx/text.h"
#include "gfx/tiles.h"
#include "platform/host.h"

namespace {
struct Line {
  const char* text;
  int16_t x, y, colour;
};
struct Sample {
  TileCode code;
  int16_t x, y;
  const char* label;
};

const Line intro[] = {
    {"To clear each level you have to remove all 1x, 2x and 3x moveable", 32, 160, 145},
    {"stones. To remove them you have to walk over each stone.", 32, 172, 145},
};
const Sample samples[] = {
    {Moveable1x, 32, 200, "1x moveable"},
    {Moveable2x, 32, 250, "2x moveable"},
    {Moveable3x, 32, 300, "3x moveable"},
    {AlwaysMoveable, 32, 350, "always moveable"},
    {NotMoveable, 32, 400, "not moveable"},
    {LifeStone, 300, 200, "adds 1 life"},
    {BonusStone, 300, 250, "adds points, life, jump or time"},
    {JumpStone, 300, 300, "adds 1 jump"},
    {NoLeftStone, 300, 350, "unmoveable against direction"},
    {ReverseStone, 300, 400, "reverse unmoveable stones"},
};
const Line keysText[] = {
    {"You can jump with <SPACE> if you have collected some before. You", 32, 440, 145},
    {"move with the arrow keys, abort with <ESC>. Make a screenshot with", 32, 452, 145},
    {"the <F10> key (saved as *.tga image).", 32, 464, 145},
};
}  // namespace

Screen ShowInformationScreen() {
  DrawBox3D(0, 150, 639, 479, 0, 0, 0);
  for (const Line& line : intro) DrawText(line.text, "cm9000", line.x, line.y, 0, line.colour);
  for (const Sample& s : samples) {
    DrawTile(s.x, s.y, s.code);
    // The caption starts 28 pixels right of the tile's left edge and 5 below its top: the first
    // sample, at 32, 200, has its text at 60, 205.
    DrawText(s.label, "cm9000", static_cast<int16_t>(s.x + 28), static_cast<int16_t>(s.y + 5), 0, 120);
  }
  for (const Line& line : keysText) DrawText(line.text, "cm9000", line.x, line.y, 0, line.colour);
  WaitKey();
  // MenuItems clears nothing before it draws, so the page has to be wiped here or its text would
  // show between the items.
  DrawBox3D(0, 150, 639, 479, 0, 0, 0);
  return Screen::MenuItems;
}
