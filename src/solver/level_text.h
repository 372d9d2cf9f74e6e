// The text lines a level file may carry after its 704 board bytes:
//   name: the level's name
//   hint: one sentence for the player
//   needs: the kinds of stone the level's idea depends on
// each ending in "\n". The game reads only the board; these lines are for
// the level card and for the designer's checks.
#pragma once

#include <string>
#include <vector>

namespace solver {

struct LevelText {
  std::string name;
  std::string hint;
  std::vector<std::string> needs;
  bool hasNeeds = false;  // a needs line was present (it may list nothing)
};

// The kinds a needs line may list, with the letter of their stone.
struct Kind {
  const char* name;
  char letter;
};
const std::vector<Kind>& Kinds();
// The letter of a kind's stone, or 0 for no such kind.
char KindLetter(const std::string& kind);

// Reads the tail (the bytes after the board) as the game reads it
// (rules/level_trailer.h; the first line of each key counts). False, with
// `error` set, only for a needs line naming an unknown kind; other lines are
// left alone.
bool ParseLevelText(const std::string& tail, LevelText& text, std::string& error);

}  // namespace solver
