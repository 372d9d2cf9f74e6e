#include "gfx/text.h"

#include <algorithm>
#include <limits>

#include "gfx/font_file.h"
#include "gfx/framebuffer.h"
#include "platform/files.h"
#include "platform/host.h"

namespace {
constexpr int kItemsPerGlyph = 13;
constexpr int kGlyphRows = 12;
constexpr int kBlankAdvance = 8;

// Reads glyphs 1 ... k into the slots, each over the one before; false when
// the file ends first (the slots then hold whatever was read last).
bool ReadGlyph(const Bytes& file, int k) {
  FontItemReader reader{&file, 0};
  for (int g = 1; g <= k; ++g) {
    for (int slot = 1; slot <= kItemsPerGlyph; ++slot) {
      if (!ReadFontItem(reader, glyphSlots[static_cast<size_t>(slot)])) return false;
    }
  }
  return true;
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

void DrawText(const std::string& text, const std::string& font, int16_t x, int16_t y, int16_t spacing,
              int32_t colour) {
  const std::string name = font + ".QBF";
  int64_t pen = static_cast<int64_t>(x) - 1;
  for (const char ch : text) {
    // The font is read afresh for every character.
    const auto file = ReadWholeFile(name);
    if (!file) FailProgram("cannot open font file " + name);
    const int code = static_cast<unsigned char>(ch);
    // Blanks, code 0 and the control codes have no glyph.
    if (code <= 32) {
      pen += kBlankAdvance;
      continue;
    }
    if (!ReadGlyph(*file, code - 32)) {
      pen += kBlankAdvance;  // past the end of the font
      continue;
    }
    const int64_t width = GlyphWidth(glyphSlots[1]);
    DrawGlyph(pen, y, width, colour);
    pen += width + spacing;
  }
}
