#include "frame/font_check.h"

#include <string>

#include "gfx/font_file.h"
#include "platform/files.h"
#include "platform/host.h"

namespace {
// Larger font files count as missing, as when text is drawn.
constexpr size_t kFontFileBound = 1u << 20;
constexpr int kItemsPerGlyph = 13;

// A width item: a number at its start (blanks before it, a sign, a decimal
// point; what follows the number does not count, as when it is read).
bool IsWidth(const std::string& item) {
  size_t i = item.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  if (item[i] == '+' || item[i] == '-') i = item.find_first_not_of(' ', i + 1);
  if (i != std::string::npos && item[i] == '.') ++i;
  return i < item.size() && item[i] >= '0' && item[i] <= '9';
}

// An empty file, one that ends inside its first glyph, or one whose first
// item is no width is no font (random bytes, a file put there by mistake).
bool LooksLikeAFont(const Bytes& bytes) {
  FontItemReader reader{&bytes, 0};
  std::string item;
  for (int i = 0; i < kItemsPerGlyph; ++i) {
    if (!ReadFontItem(reader, item)) return false;
    if (i == 0 && !IsWidth(item)) return false;
  }
  return true;
}
}  // namespace

void CheckFontFiles() {
  for (const char* font : {"xen", "arial", "cm9000"}) {
    const std::string name = std::string(font) + ".QBF";
    const auto bytes = ReadWholeFile(name, kFontFileBound);
    if (!bytes) FailProgram("cannot open font file " + name);
    if (!LooksLikeAFont(*bytes)) FailProgram("bad font file " + name);
  }
}
