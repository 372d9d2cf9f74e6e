/*
 * Cuts the tail into lines, turns down control characters in each, and copies recognised values
 * into a LevelText. Words on a needs line are looked up in one table of kinds, and a letter of 0
 * stops the parse. After a failure the output still holds what earlier lines set.
 */
#include "solver/level_text.h"

namespace solver {
namespace {

// "key: value" lines: true, with the value, when the line is of that key.
bool Field(const std::string& line, const char* key, std::string& value) {
  const std::string prefix = std::string(key) + ": ";
  // Searching back from position 0 can match only at the start of the line.
  if (line.rfind(prefix, 0) != 0) return false;
  value = line.substr(prefix.size());
  return true;
}

}  // namespace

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
  text = LevelText{};
  size_t at = 0;
  while (at < tail.size()) {
    size_t end = tail.find('\n', at);
    if (end == std::string::npos) end = tail.size();
    const std::string line = tail.substr(at, end - at);
    at = end + 1;
    for (const char c : line) {
      // Without the cast, bytes above 127 would be negative where char is signed, and UTF-8 text
      // would be refused. A carriage return (13) is refused too.
      if (static_cast<unsigned char>(c) < 32 || c == 127) {
        error = "a line after the board holds a control character";
        return false;
      }
    }
    std::string value;
    if (Field(line, "name", value)) {
      text.name = value;
    } else if (Field(line, "hint", value)) {
      text.hint = value;
    } else if (line == "needs:" || line.rfind("needs: ", 0) == 0) {
      text.hasNeeds = true;
      // A later needs line replaces an earlier one.
      text.needs.clear();
      // "needs: jump red" leaves "jump red"; a bare "needs:" has six characters and lists nothing.
      std::string kinds = line.size() > 7 ? line.substr(7) : "";
      size_t p = 0;
      while (p < kinds.size()) {
        const size_t q = kinds.find(' ', p);
        const std::string kind = kinds.substr(p, q == std::string::npos ? std::string::npos : q - p);
        // Doubled spaces give empty words, which are skipped.
        if (!kind.empty()) {
          if (!KindLetter(kind)) {
            error = "needs: unknown kind \"" + kind + "\"";
            return false;
          }
          text.needs.push_back(kind);
        }
        if (q == std::string::npos) break;
        p = q + 1;
      }
    }
  }
  return true;
}

}  // namespace solver
