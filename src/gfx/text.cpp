#include "gfx/text.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <vector>

#include "gfx/font_file.h"
#include "gfx/framebuffer.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/single_read.h"

namespace {
constexpr size_t kItemsPerGlyph = 13;
constexpr int kGlyphRows = 12;
constexpr int kBlankAdvance = 8;
// Far more than a font of 94 glyphs needs; a larger file is no font of ours
// and is treated like a missing one instead of being read into memory.
constexpr size_t kFontFileLimit = 1u << 20;

// The items of a font file parsed so far, kept with the exact bytes they
// came from. The file is still read for every character; only when the bytes
// just read are the same as before are their items not parsed again. Items
// are parsed as far as a glyph asks for, never further.
struct ParsedFont {
  Bytes bytes;
  FontItemReader reader;
  std::vector<std::string> items;
  bool complete = false;  // every item of the file is in `items`
};
// The three fonts in use, and one more: the one used longest ago makes way.
constexpr size_t kParsedFonts = 4;
std::array<ParsedFont, kParsedFonts> parsedFonts;
std::array<uint64_t, kParsedFonts> lastUse{};
uint64_t useCounter = 0;

// The file is read into this buffer, one byte more than a font may hold:
// memory is only touched as far as a file fills it.
std::unique_ptr<uint8_t[]> readBuffer;

ParsedFont& ParsedItemsOf(const uint8_t* file, size_t size) {
  size_t oldest = 0;
  for (size_t i = 0; i < kParsedFonts; ++i) {
    const Bytes& known = parsedFonts[i].bytes;
    if (lastUse[i] != 0 && known.size() == size && std::equal(known.begin(), known.end(), file)) {
      lastUse[i] = ++useCounter;
      return parsedFonts[i];
    }
    if (lastUse[i] < lastUse[oldest]) oldest = i;
  }
  ParsedFont& entry = parsedFonts[oldest];
  entry.bytes.assign(file, file + size);
  entry.reader = FontItemReader{&entry.bytes, 0};
  entry.items.clear();
  entry.complete = false;
  lastUse[oldest] = ++useCounter;
  return entry;
}

// Parses on until the font holds `count` items or the file ends.
void ParseItems(ParsedFont& font, size_t count) {
  std::string item;
  while (!font.complete && font.items.size() < count) {
    if (ReadFontItem(font.reader, item)) {
      font.items.push_back(item);
    } else {
      font.complete = true;
    }
  }
}

// Reads glyphs 1 ... k into the slots, each over the one before; false when
// the file ends first (the slots then hold whatever was read last, and the
// slot of the read that found the end is empty).
bool ReadGlyph(const uint8_t* file, size_t size, int k) {
  ParsedFont& font = ParsedItemsOf(file, size);
  const size_t needed = static_cast<size_t>(k) * kItemsPerGlyph;
  ParseItems(font, needed);
  const size_t count = font.items.size();
  if (count >= needed) {
    for (size_t slot = 1; slot <= kItemsPerGlyph; ++slot)
      glyphSlots[slot] = font.items[needed - kItemsPerGlyph + slot - 1];
    return true;
  }
  // Each slot holds the last item read into it; the read that failed emptied its slot.
  for (size_t slot = 1; slot <= kItemsPerGlyph; ++slot) {
    if (count < slot) continue;
    const size_t last = slot - 1 + (count - slot) / kItemsPerGlyph * kItemsPerGlyph;
    glyphSlots[slot] = font.items[last];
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

void DrawText(const std::string& text, const std::string& font, int16_t x, int16_t y, int16_t spacing,
              int32_t colour) {
  const std::string name = font + ".QBF";
  int64_t pen = static_cast<int64_t>(x) - 1;
  for (const char ch : text) {
    // The font is opened afresh for every character, and read unless the
    // character is a blank, code 0 or a control code: those have no glyph.
    const int code = static_cast<unsigned char>(ch);
    if (code <= 32) {
      if (!FileOpens(name)) FailProgram("cannot open font file " + name);
      pen += kBlankAdvance;
      continue;
    }
    if (!readBuffer) readBuffer.reset(new uint8_t[kFontFileLimit + 1]);  // left uninitialised
    const auto size = ReadFileInto(name, readBuffer.get(), kFontFileLimit + 1);
    // Too large a file is no font of ours, and is treated like a missing one.
    if (!size || *size > kFontFileLimit) FailProgram("cannot open font file " + name);
    if (!ReadGlyph(readBuffer.get(), *size, code - 32)) {
      pen += kBlankAdvance;  // past the end of the font
      continue;
    }
    const int64_t width = GlyphWidth(glyphSlots[1]);
    DrawGlyph(pen, y, width, colour);
    pen += width + spacing;
  }
}
