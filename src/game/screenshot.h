// F10 during play: the whole screen as a TGA file in the current folder.
#pragma once

#include <string>

// The name of screenshot number counter: eight digits and ".TGA".
std::string ScreenshotFileName(int counter);
// Writes the screen to the first free name 00000001.TGA ... 00032767.TGA (a
// missing or empty file). A name whose file refuses the save (another user's
// link, a folder, a device) gives way to the next free one; the notice names
// the file written. A folder that takes no file leaves nothing behind and is
// reported in one line on the text screen; play goes on.
void WriteScreenshot();
