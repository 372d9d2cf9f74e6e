#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "gfx/font_file.h"
#include "gfx/framebuffer.h"
#include "gfx/text.h"
#include "platform/video.h"
#include "support.h"

using namespace testing_support;

namespace {
std::vector<std::string> Items(const std::string& text) {
  const Bytes bytes(text.begin(), text.end());
  FontItemReader reader{&bytes, 0};
  std::vector<std::string> items;
  std::string item;
  while (ReadFontItem(reader, item)) items.push_back(item);
  return items;
}

struct ItemCase {
  const char* name;
  std::string text;
  std::vector<std::string> items;
};

TEST(FontItems, Syntax) {
  const ItemCase cases[] = {
      {"commas and CR LF", "5,1,\r\n01\r\n", {"5", "1", "", "01"}},
      {"blanks around", "  11  ,   1 1  \r\n", {"11", "1 1"}},
      {"quoted", "\"1, 1 \"  ,\" a\"\r\nx", {"1, 1 ", " a", "x"}},
      {"quote then line end", "\"q\"   \r\n\"r\"", {"q", "r"}},
      {"lone LF inside", "ab\ncd\r\n", {"abcd"}},
      {"lone LF and CR", "ab\n\rcd,e", {"abcd", "e"}},
      {"LF in front", "\n  7,8", {"7", "8"}},
      {"CR without LF", "a\rb", {"a", "b"}},
      {"empty line", "a\r\n\r\nb", {"a", "", "b"}},
      {"unclosed quote", "\"abc", {"abc"}},
      {"last item without line end", "1,2", {"1", "2"}},
      {"empty file", "", {}},
  };
  for (const ItemCase& c : cases) EXPECT_EQ(Items(c.text), c.items) << c.name;
}

TEST(FontItems, Width) {
  const std::map<std::string, int32_t> cases = {
      {"5", 5},        {" 1 2 ", 12},   {"abc", 0},         {"", 0},      {"3.6", 4},
      {"2.4", 2},      {"-3", -3},      {"7px", 7},         {"1e1", 10},  {".5", 0},
      {"1.5", 2},      {"+ 4", 4},      {"1e999", 2147483647}, {"-1e999", -2147483648},
      {"99999999999999999999", 2147483647},
  };
  for (const auto& [item, width] : cases) EXPECT_EQ(GlyphWidth(item), width) << '"' << item << '"';
}

// A font file: glyph g is the character 32 + g. Glyphs not given are 3 wide
// with a bar on their top row.
struct Glyph {
  std::string width;
  std::vector<std::string> rows;  // up to 12
};

void WriteFont(const std::string& name, int glyphs, const std::map<char, Glyph>& special) {
  std::string text;
  for (int g = 1; g <= glyphs; ++g) {
    const char ch = static_cast<char>(32 + g);
    Glyph glyph{"3", {"111"}};
    if (auto it = special.find(ch); it != special.end()) glyph = it->second;
    text += glyph.width + "\r\n";
    for (size_t r = 0; r < 12; ++r) text += (r < glyph.rows.size() ? glyph.rows[r] : "") + "\r\n";
  }
  WriteFile(name + ".QBF", text);
}

// Columns of row y that are not 0, from x0 to x1.
std::vector<int> SetColumns(int y, int x0 = 0, int x1 = 639) {
  std::vector<int> columns;
  for (int x = x0; x <= x1; ++x)
    if (Pixel(x, y) != 0) columns.push_back(x);
  return columns;
}

class Text : public ::testing::Test {
 protected:
  void SetUp() override { StartHeadless(host); }
  ScratchDir dir{false};
  ScriptHost host;
};

TEST_F(Text, LetterBlankLetterSpacing) {
  WriteFont("f", 94, {{'A', {"4", {"1111"}}}, {'B', {"2", {"11"}}}});
  DrawText("A B", "f", 100, 50, 2, 20);
  // A at 100 ... 103, then 2 of spacing, then 8 for the blank.
  EXPECT_EQ(SetColumns(50), (std::vector<int>{100, 101, 102, 103, 114, 115}));
  // The blank advances 8 whatever the spacing; code 0 is a blank.
  DrawText(std::string("A\0B", 3), "f", 100, 70, 5, 20);
  EXPECT_EQ(SetColumns(70), (std::vector<int>{100, 101, 102, 103, 117, 118}));
}

TEST_F(Text, RowsGoFromColourToColourPlusEleven) {
  const std::vector<std::string> all(12, "1");
  WriteFont("f", 94, {{'!', {"1", all}}});
  DrawText("!", "f", 10, 20, 0, 145);
  for (int r = 0; r < 12; ++r) EXPECT_EQ(Pixel(10, 20 + r), 145 + r) << r;
  EXPECT_EQ(Pixel(10, 32), 0);
  EXPECT_EQ(Pixel(10, 19), 0);
}

TEST_F(Text, OnlyColumnsUpToTheWidthAndOnlyOnesAreSet) {
  WriteFont("f", 94,
            {{'!', {"5", {"0110010", " 1 1", "\"1  1\"", "x1"}}},  // a quoted row keeps its inner blanks
             {'"', {"0", {"111"}}},
             {'#', {"nothing", {"111"}}}});
  DrawText("!", "f", 10, 10, 0, 40);
  EXPECT_EQ(SetColumns(10), (std::vector<int>{11, 12}));
  EXPECT_EQ(SetColumns(11), (std::vector<int>{10, 12}));  // leading blanks dropped: "1 1"
  EXPECT_EQ(SetColumns(12), (std::vector<int>{10, 13}));
  EXPECT_EQ(SetColumns(13), (std::vector<int>{11}));
  // Width 0 and a width that is not a number draw nothing and advance by the spacing.
  DrawText("\"#!", "f", 10, 40, 3, 40);
  EXPECT_EQ(SetColumns(40), (std::vector<int>{17, 18}));
}

TEST_F(Text, DrawingOverItselfOnlyChangesColours) {
  WriteFont("f", 94, {});
  DrawText("ab", "f", 0, 0, 1, 60);
  const auto first = SetColumns(0);
  DrawText("ab", "f", 0, 0, 1, 90);
  EXPECT_EQ(SetColumns(0), first);
  for (int x : first) EXPECT_EQ(Pixel(x, 0), 90);
}

TEST_F(Text, NoGlyphDrawsNothingAndAdvancesLikeABlank) {
  WriteFont("f", 2, {});  // only "!" and '"'
  DrawText("!#!", "f", 0, 0, 1, 60);
  EXPECT_EQ(SetColumns(0), (std::vector<int>{0, 1, 2, 12, 13, 14}));
  DrawText("!\x01\x1f!", "f", 0, 20, 1, 60);
  EXPECT_EQ(SetColumns(20), (std::vector<int>{0, 1, 2, 20, 21, 22}));
  DrawText("!\xe9!", "f", 0, 40, 1, 60);  // codes above 126
  EXPECT_EQ(SetColumns(40), (std::vector<int>{0, 1, 2, 12, 13, 14}));
  // Blank lines after the last glyph are no glyph.
  std::string oneGlyph = "1\r\n1\r\n";
  for (int line = 0; line < 12; ++line) oneGlyph += "\r\n";
  WriteFile("g.QBF", oneGlyph);
  DrawText("!\"!", "g", 0, 60, 0, 60);
  EXPECT_EQ(SetColumns(60), (std::vector<int>{0, 9}));
  // Blanks only, and nothing at all.
  pixelTraceHook = [](int16_t, int16_t, int32_t) { ADD_FAILURE() << "a pixel was set"; };
  DrawText("   ", "f", 0, 80, 0, 60);
  DrawText("", "f", 0, 80, 0, 60);
  pixelTraceHook = nullptr;
}

TEST_F(Text, HugeWidthStaysInsideDisplayMemoryAndEndsQuickly) {
  WriteFont("f", 94, {{'!', {"1e9", {"1"}}}, {'"', {"99999999999999999999", {"1"}}}});
  DrawText("!\"!A", "f", 630, 479, 1000, 60);
  // Only the first glyph's one pixel lands; everything after it is far beyond
  // any 16-bit coordinate.
  int set = 0;
  for (uint8_t byte : displayMemory) set += byte != 0;
  EXPECT_EQ(set, 1);
  EXPECT_EQ(Pixel(630, 479), 60);
}

TEST_F(Text, SlotsKeepTheLastGlyphReadAcrossCalls) {
  WriteFont("f", 94, {{'A', {"4", {"1111"}}}});
  WriteFont("h", 94, {{'!', {"6", {"101"}}}});
  DrawText("A", "f", 0, 0, 0, 60);
  EXPECT_EQ(glyphSlots[1], "4");
  DrawText("! ", "h", 0, 0, 0, 60);  // the blank reads nothing
  EXPECT_EQ(glyphSlots[1], "6");
  EXPECT_EQ(glyphSlots[2], "101");
}

TEST_F(Text, MissingFontFileEndsTheProgram) {
  DrawText("", "nofont", 0, 0, 0, 60);  // an empty text opens nothing
  EXPECT_EQ(RunUntilIdle([] { DrawText("A", "nofont", 0, 0, 0, 60); }), 1);
  ASSERT_FALSE(host.printedLines().empty());
  EXPECT_EQ(host.printedLines().back(), "cannot open font file nofont.QBF");
  EXPECT_FALSE(host.displayOpen());
}

TEST_F(Text, ABlankReadsNothingButStillNeedsItsFontFile) {
  EXPECT_EQ(RunUntilIdle([] { DrawText(" ", "nofont", 0, 0, 0, 60); }), 1);
  ASSERT_FALSE(host.printedLines().empty());
  EXPECT_EQ(host.printedLines().back(), "cannot open font file nofont.QBF");
}
}  // namespace

// The slots after reading glyph k item by item from the start, as the font
// format describes it: each item over the one before in its slot, and the
// read that finds the end empties its slot.
GlyphSlots SlotsAfterReading(const std::string& text, int k, GlyphSlots slots) {
  const std::vector<std::string> items = Items(text);
  for (size_t i = 0; i < static_cast<size_t>(k) * 13; ++i) {
    if (i >= items.size()) {
      slots[i % 13 + 1].clear();
      break;
    }
    slots[i % 13 + 1] = items[i];
  }
  return slots;
}

// The items kept from the first read give the slots and pixels of reading
// the file afresh, for glyphs inside the font and beyond its end.
TEST_F(Text, KeptItemsGiveTheSlotsOfAFreshRead) {
  WriteFont("f", 94, {{'A', {"4", {"1111", "1001"}}}, {'B', {"2", {"11"}}}});
  WriteFont("g", 40, {{'A', {"4", {"1111", "1001"}}}, {'B', {"2", {"11"}}}});
  const std::vector<uint8_t> bytes = ReadFile("g.QBF");
  const std::string full(bytes.begin(), bytes.end());
  for (const char ch : {'B', 'A', 'B', '!', 'z', '~'}) {
    DrawText("A", "f", 0, 0, 0, 60);
    const GlyphSlots expected = SlotsAfterReading(full, ch - 32, glyphSlots);
    DrawText(std::string(1, ch), "g", 0, 100, 0, 60);
    EXPECT_EQ(glyphSlots, expected) << ch;
  }
}

// A font is read once, at its first use, and every text after it draws from
// memory: the file may even be gone.
TEST_F(Text, AFontIsReadOnceAndKept) {
  WriteFont("h", 94, {{'A', {"1", {"1"}}}});
  DrawText("A", "h", 0, 200, 0, 60);
  WriteFont("h", 94, {{'A', {"3", {"111"}}}});
  DrawText("A", "h", 0, 220, 0, 60);
  std::remove("h.QBF");
  DrawText("A A", "h", 0, 240, 0, 60);
  EXPECT_EQ(SetColumns(200), (std::vector<int>{0}));
  EXPECT_EQ(SetColumns(220), (std::vector<int>{0}));
  EXPECT_EQ(SetColumns(240), (std::vector<int>{0, 9}));
  // Forgotten at power-on: the next use reads the file as it is then.
  WriteFont("h", 94, {{'A', {"3", {"111"}}}});
  ForgetFonts();
  DrawText("A", "h", 0, 260, 0, 60);
  EXPECT_EQ(SetColumns(260), (std::vector<int>{0, 1, 2}));
}

// A file that is no glyph table ends the program at the font's first use
// with one line naming it, before any pixel of the text: cut off inside a
// glyph (anywhere from its width to its last row), a glyph more than the
// codes up to 255 can ask for, or larger than any font.
TEST_F(Text, ADamagedFontFileEndsTheProgramAtItsFirstUse) {
  WriteFont("f", 3, {});
  const std::vector<uint8_t> bytes = ReadFile("f.QBF");
  const std::string three(bytes.begin(), bytes.end());
  const size_t glyph = three.size() / 3;
  struct Case {
    const char* name;
    std::string text;
    bool bad;
  };
  std::string most;
  for (size_t g = 0; g < 223; ++g) most += three.substr(0, glyph);
  const std::string tooMany = most + three.substr(0, glyph);
  const std::vector<Case> cases = {
      {"whole", three, false},
      {"empty", "", false},
      {"blank lines after the last glyph", three + "\r\n\r\n", false},
      {"223 glyphs", most, false},
      {"224 glyphs", tooMany, true},
      {"only a width", three.substr(0, glyph) + "3\r\n", true},
      {"cut after the width", three.substr(0, glyph + 3), true},
      {"cut inside a row", three.substr(0, glyph + 5), true},
      {"cut before the last row", three.substr(0, 3 * glyph - 2), true},
      {"cut inside the first glyph", three.substr(0, 4), true},
      {"an item after the blank lines", three + "\r\n\r\n1\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetFonts();
    WriteFile("g.QBF", c.text);
    displayMemory.fill(0);
    const int status = RunUntilIdle([] { DrawText("!\"", "g", 0, 0, 0, 60); });
    if (!c.bad) {
      EXPECT_EQ(status, -1);  // drawn, the program goes on
      continue;
    }
    EXPECT_EQ(status, 1);
    ASSERT_FALSE(host.printedLines().empty());
    EXPECT_EQ(host.printedLines().back(), "bad font file g.QBF");
    EXPECT_EQ(SetColumns(0), std::vector<int>{});
    StartHeadless(host);
  }
}
namespace {
// A font file far larger than any font (a sparse 8 GiB file costs no disk) is
// a bad one: the program ends with the font message, without reading it into
// memory. One just at the limit is still a font.
TEST_F(Text, AHugeFontFileIsBad) {
  WriteFont("f", 2, {});
  // Blank lines up to the limit: still a font.
  std::vector<uint8_t> bytes = ReadFile("f.QBF");
  bytes.resize(1 << 20, '\n');
  WriteFile("f.QBF", std::string(bytes.begin(), bytes.end()));
  DrawText("!", "f", 0, 0, 0, 60);
  EXPECT_EQ(SetColumns(0), (std::vector<int>{0, 1, 2}));
  for (const off_t size : {off_t{(1 << 20) + 1}, off_t{8} << 30}) {
    SCOPED_TRACE(size);
    ASSERT_EQ(::truncate("f.QBF", size), 0);
    ForgetFonts();
    EXPECT_EQ(RunUntilIdle([] { DrawText("!", "f", 0, 20, 0, 60); }), 1);
    ASSERT_FALSE(host.printedLines().empty());
    EXPECT_EQ(host.printedLines().back(), "bad font file f.QBF");
  }
}
}  // namespace
