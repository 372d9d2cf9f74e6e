#include "gfx/text.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <vector>

#include "gfx/font_file.h"
#include "gfx/framebuffer.h"
#include "platform/files.h"
#include "platform/host.h"

namespace {
constexpr int kGlyphRows = 12;
constexpr int kBlankAdvance = 8;
// Far more than a font of every glyph needs; a larger file is no font.
constexpr size_t kFontFileLimit = 1u << 20;

// A font file as it was parsed: its bytes and its items.
struct ParsedFont {
  Bytes bytes;
  std::vector<std::string> items;
};
// Every font file parsed, by file name, kept past power-on: a file read
// anew with the same bytes is not parsed again (a test or fuzz target that
// powers on for every input reads the three fonts each time).
std::map<std::string, ParsedFont> parsed;
// The fonts read since power-on, by file name: the three in use, and any
// other a caller names.
std::map<std::string, const std::vector<std::string>*> fonts;

const std::vector<std::string>& FontFileItems(const std::string& name) {
  if (const auto known = fonts.find(name); known != fonts.end()) return *known->second;
  auto bytes = ReadWholeFile(name, kFontFileLimit);
  if (!bytes) {
    const auto length = FileLength(name);
    if (length && *length > kFontFileLimit) FailProgram("bad font file " + name);
    FailProgram("cannot open font file " + name);
  }
  ParsedFont& font = parsed[name];
  if (font.bytes != *bytes) {
    std::vector<std::string> items;
    FontItemReader reader{&*bytes, 0};
    for (std::string item; ReadFontItem(reader, item);) items.push_back(item);
    if (!IsGlyphTable(items)) {
      parsed.erase(name);
      FailProgram("bad font file " + name);
    }
    font = ParsedFont{std::move(*bytes), std::move(items)};
  }
  return *fonts.emplace(name, &font.items).first->second;
}

// Reads glyphs 1 ... k into the slots, each over the one before; false when
// the file ends first (the slots then hold whatever was read last, and the
// slot of the read that found the end is empty).
bool ReadGlyph(const std::vector<std::string>& items, int k) {
  const size_t needed = static_cast<size_t>(k) * kItemsPerGlyph;
  const size_t count = items.size();
  if (count >= needed) {
    for (size_t slot = 1; slot <= kItemsPerGlyph; ++slot) glyphSlots[slot] = items[needed - kItemsPerGlyph + slot - 1];
    return true;
  }
  // Each slot holds the last item read into it; the read that failed emptied its slot.
  for (size_t slot = 1; slot <= kItemsPerGlyph; ++slot) {
    if (count < slot) continue;
    const size_t last = slot - 1 + (count - slot) / kItemsPerGlyph * kItemsPerGlyph;
    glyphSlots[slot] = items[last];
  }
  glyphSlots[count % kItemsPerGlyph + 1].clear();
  return false;
}

bool FitsInt16(int64_t v) {
  return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
}

// Sets the glyph's pixels with column 1 at pen + 1, row 1 at y.
void DrawGlyph(int64_t pen, int16_t y, int64_t width, int32_t colour) {
  // Columns beyond the longest row hold no "1": a huge width ends there.
  size_t longest = 0;
  for (int r = 1; r <= kGlyphRows; ++r) longest = std::max(longest, glyphSlots[static_cast<size_t>(r + 1)].size());
  const int64_t columns = std::min<int64_t>(width, static_cast<int64_t>(longest));
  for (int64_t e = 1; e <= columns; ++e) {
    const int64_t px = pen + e;
    for (int r = 1; r <= kGlyphRows; ++r) {
      const std::string& row = glyphSlots[static_cast<size_t>(r + 1)];
      if (static_cast<size_t>(e) > row.size() || row[static_cast<size_t>(e - 1)] != '1') continue;
      const int64_t py = static_cast<int64_t>(y) + r - 1;
      // A pixel no 16-bit coordinate can name is drawn nowhere.
      if (!FitsInt16(px) || !FitsInt16(py)) continue;
      PutPixel(static_cast<int16_t>(px), static_cast<int16_t>(py),
               static_cast<int32_t>(static_cast<int64_t>(colour) + r - 1));
    }
  }
}
}  // namespace

const std::vector<std::string>& FontItems(const std::string& font) { return FontFileItems(font + ".QBF"); }

void ForgetFonts() { fonts.clear(); }

void DrawText(const std::string& text, const std::string& font, int16_t x, int16_t y, int16_t spacing,
              int32_t colour) {
  if (text.empty()) return;
  // Even a text of blanks needs its font: read at the first use, then kept.
  const std::vector<std::string>& items = FontItems(font);
  int64_t pen = static_cast<int64_t>(x) - 1;
  for (const char ch : text) {
    // A blank, code 0 and the control codes have no glyph.
    const int code = static_cast<unsigned char>(ch);
    if (code <= 32) {
      pen += kBlankAdvance;
      continue;
    }
    if (!ReadGlyph(items, code - 32)) {
      pen += kBlankAdvance;  // past the end of the font
      continue;
    }
    const int64_t width = GlyphWidth(glyphSlots[1]);
    DrawGlyph(pen, y, width, colour);
    pen += width + spacing;
  }
}
