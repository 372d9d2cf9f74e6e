#include "frame/program.h"

// The level editor does not exist yet.
Screen RunLevelEditor() { return Screen::MenuItems; }
