// The text items of a font file, and the slots a glyph is read into.
//
// Items are separated by commas or by line ends (CR LF). Blanks in front of an
// item are skipped and blanks at its end dropped; an item in double quotes may
// hold commas and blanks. A LF without a CR before it is dropped wherever it
// stands, and so is a CR right after such a LF.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"

struct FontItemReader {
  const Bytes* bytes = nullptr;
  size_t position = 0;
};

// Reads the next item; false (item emptied) when the file has no more.
bool ReadFontItem(FontItemReader& reader, std::string& item);

// The item as a decimal number, blanks anywhere ignored; 0 when it is not a
// number. Only the leading part that reads as a number counts ("12px" is 12).
double FontItemValue(const std::string& item);

// A glyph width: the value rounded to the nearest integer (ties to even),
// held within the 32-bit range.
int32_t GlyphWidth(const std::string& item);

// Glyph g of a font is its items 13 (g - 1) ... 13 g - 1 (counting from 0),
// for the character 32 + g; no character goes beyond code 255.
inline constexpr size_t kItemsPerGlyph = 13;
inline constexpr size_t kMostGlyphs = 255 - 32;

// Whether a font file's items are a glyph table: whole glyphs (only empty
// items, the blank lines at its end, may follow the last one), no more than
// kMostGlyphs of them. A file cut off inside a glyph is not.
bool IsGlyphTable(const std::vector<std::string>& items);

// Slot 1 holds the width of the glyph read last, slots 2 ... 13 its rows 1 ...
// 12 (slot 0 is unused). Shared by every DrawText call, whatever the font.
using GlyphSlots = std::array<std::string, 14>;
extern GlyphSlots glyphSlots;
