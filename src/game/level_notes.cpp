/*
 * Pulls a level's name, hints and chapter out of the bytes behind its board: ReadLevelNotes reads
 * a bounded start of the file and ParseLevelNotes looks up each key in the tail.
 */
#include "game/level_notes.h"

#include "game/level.h"
#include "platform/files.h"
#include "rules/level_trailer.h"

namespace {
// At most kLevelNoteLength bytes, never ending inside a UTF-8 character.
std::string Cut(std::string text) {
  if (text.size() <= kLevelNoteLength) return text;
  // text[end] is the first byte to go; while it is a UTF-8 continuation byte the cut moves back,
  // so a two-byte character at 159 and 160 is dropped whole.
  size_t end = kLevelNoteLength;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}
}  // namespace

LevelNotes ParseLevelNotes(const std::string& tail) {
  const std::vector<std::string> lines = LevelTrailerLines(tail);
  LevelNotes notes;
  const struct {
    const char* key;
    std::string* field;
  } keys[] = {{"name", &notes.name}, {"hint", &notes.hint}, {"hint2", &notes.hint2}, {"chapter", &notes.chapter}};
  for (const auto& k : keys) *k.field = Cut(LevelTrailerField(lines, k.key).value_or(""));
  return notes;
}

LevelNotes ReadLevelNotes(const std::string& fileName) {
  const auto bytes = ReadFileStart(fileName, kBoardCells + kLevelNotesLimit);
  if (!bytes || bytes->size() <= static_cast<size_t>(kBoardCells)) return {};
  return ParseLevelNotes(std::string(bytes->begin() + kBoardCells, bytes->end()));
}
