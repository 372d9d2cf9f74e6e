// The one-line text input with an underscore cursor: the player's name after
// a qualifying game, the level's name when the editor saves.
#pragma once

#include <cstdint>
#include <string>

struct TextEntryField {
  int16_t boxLeft;          // L: the white box starts here
  int16_t textX;            // T = L + 2
  int maxLength;            // M
  bool escAbandons;         // level's name: Esc abandons the entry
  bool emptyEnterRestarts;  // level's name: Enter on an empty text starts again
  const char* refused;      // characters refused like ignored keys (file-name safety); where
                            // there are any, a name never begins with a dot: the dot as the
                            // first character and Enter on a text that begins with one are refused
};

extern const TextEntryField playerNameField;  // L 198, T 200, M 30
extern const TextEntryField levelNameField;   // L 288, T 290, M 8; refuses / \ : * ? " < > | and a dot first

struct TextEntryResult {
  std::string text;
  bool abandoned = false;
};

TextEntryResult EnterText(const TextEntryField& field, const std::string& initial);
