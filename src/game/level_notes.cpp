/*
 * Turns the text behind a level file's board into a name and a hint. ReadLevelNotes fetches board
 * and tail in one bounded read and cuts the board off; ParseLevelNotes then cleans the tail line
 * by line and looks for the two keys.
 */
#include "game/level_notes.h"

#include "game/level.h"
#include "platform/files.h"

namespace {
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
}  // namespace

LevelNotes ParseLevelNotes(const std::string& tail) {
  LevelNotes notes;
  size_t start = 0;
  while (start < tail.size()) {
    size_t end = tail.find('\n', start);
    if (end == std::string::npos) end = tail.size();
    std::string line;
    for (size_t i = start; i < end; ++i) {
      const char c = tail[i];
      if (c == '\t') {
        line.push_back(' ');
      } else if (c >= 32 && c <= 126) {
        line.push_back(c);
      }
    }
    // Steps over the line feed; after a last line without one, start lies past the size and the
    // loop ends.
    start = end + 1;
    std::string* field = line.rfind("name:", 0) == 0 ? &notes.name : line.rfind("hint:", 0) == 0 ? &notes.hint : nullptr;
    // An empty field counts as not yet seen, so a bare "name:" lets a later name line fill it.
    if (field == nullptr || !field->empty()) continue;  // the first of each counts
    *field = Trimmed(line.substr(5)).substr(0, kLevelNoteLength);
  }
  return notes;
}

LevelNotes ReadLevelNotes(const std::string& fileName) {
  const auto bytes = ReadFileStart(fileName, kBoardCells + kLevelNotesLimit);
  // A file of exactly 704 bytes is all board and has no notes.
  if (!bytes || bytes->size() <= static_cast<size_t>(kBoardCells)) return {};
  return ParseLevelNotes(std::string(bytes->begin() + kBoardCells, bytes->end()));
}
