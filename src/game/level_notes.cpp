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
    start = end + 1;
    const struct {
      const char* key;
      std::string* field;
    } keys[] = {{"name:", &notes.name}, {"hint:", &notes.hint}, {"hint2:", &notes.hint2}, {"chapter:", &notes.chapter}};
    for (const auto& k : keys) {
      const std::string key = k.key;
      if (line.rfind(key, 0) != 0 || !k.field->empty()) continue;  // the first of each counts
      *k.field = Trimmed(line.substr(key.size())).substr(0, kLevelNoteLength);
    }
  }
  return notes;
}

LevelNotes ReadLevelNotes(const std::string& fileName) {
  const auto bytes = ReadFileStart(fileName, kBoardCells + kLevelNotesLimit);
  if (!bytes || bytes->size() <= static_cast<size_t>(kBoardCells)) return {};
  return ParseLevelNotes(std::string(bytes->begin() + kBoardCells, bytes->end()));
}
