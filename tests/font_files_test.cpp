// Checks of the three glyph files the game ships in data/. They are read here with a
// small reader of their own, strict about the layout we write: one item per line,
// every line ended by CR LF, nothing the game's item syntax would read differently.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support.h"

namespace {

constexpr int kGlyphs = 94;  // codes 33 ... 126
constexpr int kRows = 12;

struct Glyph {
  int width = 0;
  std::vector<std::string> rows;
};

const char* const kFonts[] = {"xen", "arial", "cm9000"};

std::string ReadWhole(const std::string& name) {
  std::ifstream in(std::string(testing_support::DataDir()) + "/" + name + ".QBF", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Splits the file at CR LF. A CR or LF anywhere else, or text after the last CR LF,
// is reported as a failure.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "text after the last CR LF at byte " << start;
      break;
    }
    std::string line = text.substr(start, end - start);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "stray CR or LF in line " << lines.size() + 1;
    lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

bool IsDecimal(const std::string& s) {
  if (s.empty() || s.size() > 3) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Reads one font; every problem with its layout is a test failure.
std::vector<Glyph> ReadFont(const std::string& name) {
  const std::string text = ReadWhole(name);
  EXPECT_FALSE(text.empty()) << name << ".QBF is missing or empty";
  const std::vector<std::string> lines = Lines(text);
  EXPECT_EQ(lines.size(), static_cast<size_t>(kGlyphs * 13));
  std::vector<Glyph> glyphs;
  for (size_t i = 0; i + 13 <= lines.size(); i += 13) {
    const char code = static_cast<char>(33 + i / 13);
    Glyph g;
    EXPECT_TRUE(IsDecimal(lines[i])) << "glyph '" << code << "': width item \"" << lines[i] << "\"";
    g.width = IsDecimal(lines[i]) ? std::stoi(lines[i]) : 0;
    for (size_t r = 1; r <= kRows; ++r) {
      const std::string& row = lines[i + r];
      // Only "0" and "1": no blank, comma or quote that the item syntax would treat specially.
      EXPECT_EQ(row.find_first_not_of("01"), std::string::npos)
          << "glyph '" << code << "' row " << r << ": \"" << row << "\"";
      EXPECT_FALSE(row.empty()) << "glyph '" << code << "' row " << r << " is an empty item";
      g.rows.push_back(row);
    }
    glyphs.push_back(g);
  }
  return glyphs;
}

bool Set(const Glyph& g, int row, int column) {  // both 1-based, as the game counts them
  const std::string& s = g.rows[static_cast<size_t>(row - 1)];
  return column <= static_cast<int>(s.size()) && s[static_cast<size_t>(column - 1)] == '1';
}

const Glyph& Of(const std::vector<Glyph>& glyphs, char c) { return glyphs[static_cast<size_t>(c - 33)]; }

int BottomRow(const Glyph& g) {
  for (int r = kRows; r >= 1; --r) {
    for (int e = 1; e <= g.width; ++e) {
      if (Set(g, r, e)) return r;
    }
  }
  return 0;
}

TEST(FontFiles, HoldNinetyFourGlyphsOfThirteenCrLfItems) {
  for (const std::string font : kFonts) {
    SCOPED_TRACE(font);
    EXPECT_EQ(ReadFont(font).size(), static_cast<size_t>(kGlyphs));
  }
}

TEST(FontFiles, EveryGlyphHasPixelsAndNoneBeyondItsWidth) {
  for (const std::string font : kFonts) {
    SCOPED_TRACE(font);
    const std::vector<Glyph> glyphs = ReadFont(font);
    for (size_t i = 0; i < glyphs.size(); ++i) {
      const Glyph& g = glyphs[i];
      const char code = static_cast<char>(33 + i);
      EXPECT_GE(g.width, 1) << "glyph '" << code << "'";
      EXPECT_LE(g.width, 20) << "glyph '" << code << "'";
      int pixels = 0;
      for (int r = 1; r <= kRows; ++r) {
        const std::string& row = g.rows[static_cast<size_t>(r - 1)];
        for (int e = 1; e <= static_cast<int>(row.size()); ++e) {
          if (row[static_cast<size_t>(e - 1)] != '1') continue;
          if (e <= g.width) ++pixels;
          else ADD_FAILURE() << "glyph '" << code << "' row " << r << " sets column " << e << " beyond width " << g.width;
        }
      }
      EXPECT_GT(pixels, 0) << "glyph '" << code << "' draws nothing";
    }
  }
}

// Text lines up: letters without descenders end on one row in each font, and the
// descenders reach below it but stay within the 12 rows.
TEST(FontFiles, LettersShareOneBaseline) {
  const std::string flat = "ABCDEFGHIKLMNOPRSTUVWXYZabcdefhiklmnorstuvwxz0123456789";
  for (const std::string font : kFonts) {
    SCOPED_TRACE(font);
    const std::vector<Glyph> glyphs = ReadFont(font);
    ASSERT_EQ(glyphs.size(), static_cast<size_t>(kGlyphs));
    const int baseline = BottomRow(Of(glyphs, 'H'));
    for (char c : flat) EXPECT_EQ(BottomRow(Of(glyphs, c)), baseline) << "glyph '" << c << "'";
    for (char c : std::string("gpqy")) EXPECT_GT(BottomRow(Of(glyphs, c)), baseline) << "glyph '" << c << "'";
  }
}

// The layouts count 8 pixels per character, as for a blank: every cm9000 glyph is 8
// wide, and its first column stays blank so neighbouring glyphs never touch and a
// status value box, which clears the first column of the next label, takes no ink.
TEST(FontFiles, Cm9000GlyphsFillEightPixelCellsWithBlankFirstColumn) {
  const std::vector<Glyph> glyphs = ReadFont("cm9000");
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const Glyph& g = glyphs[i];
    const char code = static_cast<char>(33 + i);
    EXPECT_EQ(g.width, 8) << "glyph '" << code << "'";
    for (int r = 1; r <= kRows; ++r) {
      EXPECT_FALSE(Set(g, r, 1)) << "glyph '" << code << "' row " << r << " touches the glyph before";
    }
  }
}

}  // namespace
