/*
 * Stone kinds live in one fixed table, and a needs line is split at spaces and checked word by
 * word against it.
 */
#include "solver/level_text.h"

#include <optional>

#include "rules/level_trailer.h"

namespace solver {

const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {{"jump", 'M'},  {"reverse", 'C'}, {"life", 'B'},   {"bonus", 'N'},
                                          {"left", 'O'},  {"right", 'P'},   {"double", 'F'}, {"triple", 'D'},
                                          {"grey", 'H'},  {"red", 'E'}};
  return kinds;
}

char KindLetter(const std::string& kind) {
  for (const Kind& k : Kinds())
    if (kind == k.name) return k.letter;
  return 0;
}

bool ParseLevelText(const std::string& tail, LevelText& text, std::string& error) {
  // Needs are appended below, so a reused `text` must start empty.
  text = LevelText{};
  const std::vector<std::string> lines = LevelTrailerLines(tail);
  text.name = LevelTrailerField(lines, "name").value_or("");
  text.hint = LevelTrailerField(lines, "hint").value_or("");
  const std::optional<std::string> needs = LevelTrailerField(lines, "needs");
  text.hasNeeds = needs.has_value();
  if (!needs) return true;
  size_t p = 0;
  while (p < needs->size()) {
    const size_t q = needs->find(' ', p);
    const std::string kind = needs->substr(p, q == std::string::npos ? std::string::npos : q - p);
    // A leading or doubled space gives an empty word: "jump  red" still yields jump and red.
    if (!kind.empty()) {
      if (!KindLetter(kind)) {
        error = "needs: unknown kind \"" + kind + "\"";
        // `text` keeps the name, the hint and the kinds read before the unknown one.
        return false;
      }
      text.needs.push_back(kind);
    }
    // Without this stop after the last word, npos + 1 would wrap to 0 and the loop would start
    // over.
    if (q == std::string::npos) break;
    p = q + 1;
  }
  return true;
}

}  // namespace solver
