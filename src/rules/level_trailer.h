// The text lines a level file may carry after its 704 board bytes, read one
// way by every reader of level files (the game's level card, the editor, the
// solver's checks), so that each takes the same files the same way.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The lines of the trailer: a line ends at LF (a CR before it, like every
// other control character, is dropped), a tab reads as a blank, and a NUL
// ends the trailer. Bytes from 128 on (UTF-8) are kept as they are.
std::vector<std::string> LevelTrailerLines(const std::string& tail);

// The text of the first line that starts with key and ":", with the blanks
// around it dropped; nothing when no line does.
std::optional<std::string> LevelTrailerField(const std::vector<std::string>& lines, const std::string& key);
