/*
 * Cuts the raw tail of a level file into cleaned lines, then finds a key's value among them; the
 * lookup expects lines already cleaned this way, and neither function keeps state.
 */
#include "rules/level_trailer.h"

std::vector<std::string> LevelTrailerLines(const std::string& tail) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;  // a line has begun since the last line end
  for (const char c : tail) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0) break;
    if (byte == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      open = false;
      continue;
    }
    open = true;
    if (byte == '\t') {
      line.push_back(' ');
    } else if (byte >= 32 && byte != 127) {
      line.push_back(c);
    }
  }
  // Text after the last LF still counts as a line, while "A\n" gives one line and not two.
  if (open) lines.push_back(std::move(line));
  return lines;
}

std::optional<std::string> LevelTrailerField(const std::vector<std::string>& lines, const std::string& key) {
  const std::string prefix = key + ":";
  for (const std::string& line : lines) {
    if (line.rfind(prefix, 0) != 0) continue;
    const size_t first = line.find_first_not_of(' ', prefix.size());
    // Differs from nullopt: the key is there with a blank value.
    if (first == std::string::npos) return std::string();
    return line.substr(first, line.find_last_not_of(' ') - first + 1);
  }
  return std::nullopt;
}
