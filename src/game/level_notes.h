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

// The notes in the bytes after the board (line ends LF or CR LF; "name:",
// "hint:", "hint2:" and "chapter:" at the start of a line, blanks around the
// text dropped; other lines ignored; characters outside 32 ... 126 dropped).
// Empty fields when absent.
LevelNotes ParseLevelNotes(const std::string& tail);
// The notes of the named level file; empty when it has none or cannot be read.
LevelNotes ReadLevelNotes(const std::string& fileName);
