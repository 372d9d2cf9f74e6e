// The words a level file may carry after its 704 board bytes: text lines
// such as "name: First steps", "hint: ...", "hint2: ..." (a plainer second
// hint, for a player who has fallen twice in the level) and "chapter: 1 First
// steps". The game never needs them to play; the level card shows them.
#pragma once

#include <string>

struct LevelNotes {
  std::string name;
  std::string hint;
  std::string hint2;
  std::string chapter;  // "1 First steps": the chapter's number and title
};

// The longest tail read, and the longest text kept of one line.
inline constexpr size_t kLevelNotesLimit = 4096;
inline constexpr size_t kLevelNoteLength = 160;

// The notes in the bytes after the board, read as every reader of level
// files reads them (rules/level_trailer.h: line ends LF or CR LF, a tab a
// blank, a NUL the end, control characters dropped, UTF-8 kept): the first
// line that starts with "name:", "hint:", "hint2:" or "chapter:" gives that
// field, blanks around the text dropped, at most kLevelNoteLength bytes
// (never half a character); other lines ignored. Empty fields when absent.
LevelNotes ParseLevelNotes(const std::string& tail);
// The notes of the named level file; empty when it has none or cannot be read.
LevelNotes ReadLevelNotes(const std::string& fileName);
