// The name and hint a level file may carry after its board.
#include <gtest/gtest.h>

#include <string>

#include "game/level.h"
#include "game/level_notes.h"
#include "support.h"

namespace {
// One tail, the text that follows the board's cells, with the notes expected from it; an empty
// string means the note is absent.
struct NotesCase {
  const char* tail;
  const char* name;
  const char* hint;
};

TEST(LevelNotes, ParsedFromTheLinesAfterTheBoard) {
  const NotesCase cases[] = {
      {"", "", ""},
      {"\nname: First steps\nhint: Walk.\n", "First steps", "Walk."},
      {"name:First steps\r\nhint:  Walk.  \r\n", "First steps", "Walk."},   // CR LF, blanks
      {"\nneeds: jump\nhint: Jump.\n", "", "Jump."},                           // other lines ignored
      {"\nname: One\nname: Two\n", "One", ""},                                 // the first counts
      {"\nName: x\n name: y\n", "", ""},                                        // only at a line's start
      {"\nname: a\x01\x7f" "b\tc\n", "ab c", ""},                              // control characters dropped
      {"\nname: caf\xc3\xa9\n", "caf\xc3\xa9", ""},                              // UTF-8 kept
      {"\nname: last line without end", "last line without end", ""},
      {"\nhint2: Plainer.\nhint: Walk.\n", "", "Walk."},                       // hint2 is no hint
  };
  for (const NotesCase& c : cases) {
    const LevelNotes notes = ParseLevelNotes(c.tail);
    EXPECT_EQ(notes.name, c.name) << c.tail;
    EXPECT_EQ(notes.hint, c.hint) << c.tail;
  }
  const LevelNotes full = ParseLevelNotes("name: N\nhint: H\nhint2:  Second.\nneeds: grey\nchapter: 2 Three and always\n");
  EXPECT_EQ(full.hint, "H");
  EXPECT_EQ(full.hint2, "Second.");
  EXPECT_EQ(full.chapter, "2 Three and always");
  EXPECT_EQ(ParseLevelNotes("hint: H\n").hint2, "");
  EXPECT_EQ(ParseLevelNotes("name: " + std::string(1000, 'x')).name.size(), kLevelNoteLength);
  // Cut at the length, never inside a character: "e with acute" is two bytes.
  std::string accents;
  for (int i = 0; i < 100; ++i) accents += "\xc3\xa9";
  EXPECT_EQ(ParseLevelNotes("name: x" + accents).name.size(), kLevelNoteLength - 1);
  // A NUL ends the text.
  EXPECT_EQ(ParseLevelNotes(std::string("name: A\0B\nhint: H\n", 18)).hint, "");
}

TEST(LevelNotes, ReadFromTheFileOrEmpty) {
  testing_support::ScratchDir dir(false);
  testing_support::WriteFile("A.QLV", std::string(kBoardCells, 'G') + "\nname: Ladder\nhint: Twice.\n");
  testing_support::WriteFile("B.QLV", std::string(kBoardCells, 'G'));
  testing_support::WriteFile("C.QLV", std::string(100, 'G'));
  EXPECT_EQ(ReadLevelNotes("A.QLV").name, "Ladder");
  EXPECT_EQ(ReadLevelNotes("A.QLV").hint, "Twice.");
  // A board with no notes after it, a file of 100 letters and a missing file all give the same
  // empty strings, so a caller cannot tell them apart by the notes.
  for (const char* none : {"B.QLV", "C.QLV", "MISSING.QLV"}) {
    EXPECT_EQ(ReadLevelNotes(none).name, "") << none;
    EXPECT_EQ(ReadLevelNotes(none).hint, "") << none;
  }
}
}  // namespace
