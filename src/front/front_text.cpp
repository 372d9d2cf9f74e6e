/*
 * Turns text into pixels over a picture: the level card, the notices and the pause notice, each a
 * box of paper with glyphs in ink. The card's name and hints first go through FoldToFrontFont,
 * which leaves only printable ASCII, and then through WrapFrontText; LevelCardLines gathers the
 * results with a scale for each line, and DrawLevelCard measures them all before it draws. One
 * byte of text is one glyph cell throughout, which is why folding has to come before wrapping and
 * measuring. Nothing here keeps state or resizes the frame, so the caller must pass one of full
 * size.
 */
#include "front/front_text.h"

#include <algorithm>

namespace {
constexpr int kFrameWidth = 640, kFrameHeight = 480;
// The card's hint and name lines hold this many characters at scale 2.
constexpr size_t kCardColumns = 50;

// Rows of the glyphs of characters 32 ... 126, top row first, bit 4 the
// left cell.
constexpr uint8_t kGlyphs[95][7] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // blank
    {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04},  // !
    {0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00},  // "
    {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A},  // #
    {0x04, 0x0F, 0x14, 0x0E, 0x05, 0x1E, 0x04},  // $
    {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03},  // %
    {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D},  // &
    {0x04, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00},  // '
    {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02},  // (
    {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08},  // )
    {0x00, 0x04, 0x15, 0x0E, 0x15, 0x04, 0x00},  // *
    {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00},  // +
    {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08},  // ,
    {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00},  // -
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C},  // .
    {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00},  // /
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},  // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},  // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},  // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},  // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},  // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},  // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},  // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},  // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},  // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},  // 9
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00},  // :
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x04, 0x08},  // ;
    {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02},  // <
    {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00},  // =
    {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08},  // >
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04},  // ?
    {0x0E, 0x11, 0x01, 0x0D, 0x15, 0x15, 0x0E},  // @
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // A
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E},  // B
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E},  // C
    {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C},  // D
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F},  // E
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10},  // F
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F},  // G
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // H
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},  // I
    {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C},  // J
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11},  // K
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F},  // L
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11},  // M
    {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11},  // N
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // O
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},  // P
    {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D},  // Q
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},  // R
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E},  // S
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},  // T
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // U
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04},  // V
    {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A},  // W
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11},  // X
    {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04},  // Y
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F},  // Z
    {0x0E, 0x08, 0x08, 0x08, 0x08, 0x08, 0x0E},  // [
    {0x00, 0x10, 0x08, 0x04, 0x02, 0x01, 0x00},  // backslash
    {0x0E, 0x02, 0x02, 0x02, 0x02, 0x02, 0x0E},  // ]
    {0x04, 0x0A, 0x11, 0x00, 0x00, 0x00, 0x00},  // ^
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F},  // _
    {0x08, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00},  // `
    {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F},  // a
    {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x1E},  // b
    {0x00, 0x00, 0x0E, 0x10, 0x10, 0x11, 0x0E},  // c
    {0x01, 0x01, 0x0D, 0x13, 0x11, 0x11, 0x0F},  // d
    {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E},  // e
    {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08},  // f
    {0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x0E},  // g
    {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x11},  // h
    {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E},  // i
    {0x02, 0x00, 0x06, 0x02, 0x02, 0x12, 0x0C},  // j
    {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12},  // k
    {0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},  // l
    {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11},  // m
    {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11},  // n
    {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E},  // o
    {0x00, 0x00, 0x1E, 0x11, 0x1E, 0x10, 0x10},  // p
    {0x00, 0x00, 0x0D, 0x13, 0x0F, 0x01, 0x01},  // q
    {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10},  // r
    {0x00, 0x00, 0x0E, 0x10, 0x0E, 0x01, 0x1E},  // s
    {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06},  // t
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D},  // u
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x0A, 0x04},  // v
    {0x00, 0x00, 0x11, 0x11, 0x15, 0x15, 0x0A},  // w
    {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11},  // x
    {0x00, 0x00, 0x11, 0x11, 0x0F, 0x01, 0x0E},  // y
    {0x00, 0x00, 0x1F, 0x02, 0x04, 0x08, 0x1F},  // z
    {0x02, 0x04, 0x04, 0x08, 0x04, 0x04, 0x02},  // {
    {0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},  // |
    {0x08, 0x04, 0x04, 0x02, 0x04, 0x04, 0x08},  // }
    {0x00, 0x00, 0x08, 0x15, 0x02, 0x00, 0x00},  // ~
};
}  // namespace

// Counts bytes, so UTF-8 that was not folded measures too wide. The gap after the last glyph is
// included: 5 characters at scale 2 give 5 * 6 * 2 = 60 pixels, the last 2 of them blank.
int FrontTextWidth(const std::string& text, int scale) {
  return static_cast<int>(text.size()) * kFrontGlyphAdvance * scale;
}

void DrawFrontText(std::vector<uint32_t>& frame, int width, int height, int x, int y, const std::string& text,
                   int scale, uint32_t ink) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Keeps c - 32 within the 95 rows of kGlyphs. A skipped character still takes up its cell,
    // because the position comes from i and not from what was drawn.
    if (c <= 32 || c > 126) continue;
    const uint8_t* rows = kGlyphs[c - 32];
    const int left = x + static_cast<int>(i) * kFrontGlyphAdvance * scale;
    for (int row = 0; row < kFrontGlyphHeight; ++row) {
      for (int column = 0; column < 5; ++column) {
        // Bit 4 is column 0, so a row of 0x11 sets columns 0 and 4. Clear bits are not painted and
        // leave what is already in the frame.
        if ((rows[row] >> (4 - column) & 1) == 0) continue;
        for (int dy = 0; dy < scale; ++dy) {
          const int py = y + row * scale + dy;
          // Each pixel is tested on its own, so text partly outside the frame loses just that
          // part, and x and y may be negative.
          if (py < 0 || py >= height) continue;
          for (int dx = 0; dx < scale; ++dx) {
            const int px = left + column * scale + dx;
            if (px >= 0 && px < width) frame[static_cast<size_t>(py * width + px)] = ink;
          }
        }
      }
    }
  }
}

void DrawFrontBox(std::vector<uint32_t>& frame, int width, int height, int x, int y, int w, int h, int edge,
                  uint32_t ink, uint32_t paper) {
  // The loops are cut to the frame, but the edge below is judged from the box's own corners: a
  // side that lies outside the frame is missing rather than moved inwards.
  for (int py = std::max(0, y); py < std::min(height, y + h); ++py) {
    for (int px = std::max(0, x); px < std::min(width, x + w); ++px) {
      const bool onEdge = px < x + edge || py < y + edge || px >= x + w - edge || py >= y + h - edge;
      frame[static_cast<size_t>(py * width + px)] = onEdge ? ink : paper;
    }
  }
}

namespace {
// The base letters of U+00C0 ... U+00FF and U+0100 ... U+017F; '#' marks
// the ones of two letters (see TwoLetters).
constexpr char kLatin1Letters[] = "AAAAAA#CEEEEIIIIDNOOOOOxOUUUUY##aaaaaa#ceeeeiiiidnooooo?ouuuuy#y";
constexpr char kLatinExtendedA[] =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi##JjKkkLlLlLlLlLlNnNnNnnNnOoOoOo##RrRrRrSsSsSsSsTtTtTtUuUuUuUu"
    "UuUuWwYyYZzZzZzs";
// One letter for each code point of the two ranges and the closing null. FoldToFrontFont indexes
// with code - 0xC0 and code - 0x100 unchecked, so a letter dropped from a table would shift the
// ones after it and must not compile.
static_assert(sizeof kLatin1Letters == 64 + 1 && sizeof kLatinExtendedA == 128 + 1);

// Each '#' in the two tables needs a case here; a '#' added there without one would come out as
// "?".
const char* TwoLetters(uint32_t code) {
  switch (code) {
    case 0xC6: return "AE";
    case 0xDE: return "TH";
    case 0xDF: return "ss";
    case 0xE6: return "ae";
    case 0xFE: return "th";
    case 0x132: return "IJ";
    case 0x133: return "ij";
    case 0x152: return "OE";
    case 0x153: return "oe";
    default: return "?";
  }
}

// The next character of UTF-8 text from `at` on (moved past it); 0xFFFD for
// a byte that starts no well-formed character (one byte is taken).
uint32_t NextCodePoint(const std::string& text, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return text[at++];
  // 0xC0 and 0xC1 could only begin overlong forms and 0x80 to 0xBF only continue a character, so
  // these get length 0 and are refused.
  size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 0;
  // A lead of 0xF5 or more fails the four-byte test and then passes the one for 0xE0 and up, which
  // would make it three bytes long.
  if (lead > 0xF4) length = 0;
  // A character cut off by the end of the text is refused before its missing bytes are read. Only
  // the lead is taken, so E2 82 at the end gives two replacements, one for each byte.
  if (length == 0 || at + length > text.size()) {
    ++at;
    return 0xFFFD;
  }
  // The mask keeps the payload bits of the lead: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
  uint32_t code = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    // The byte that breaks the sequence is not taken, as it may start a character itself: C3 41
    // reads as 0xFFFD and then "A".
    if ((byte(at + i) & 0xC0) != 0x80) {
      ++at;
      return 0xFFFD;
    }
    code = code << 6 | (byte(at + i) & 0x3F);
  }
  // Overlong forms, surrogates and code points past U+10FFFF are no characters.
  static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  // kLeast is indexed by length. E0 80 AF decodes to 0x2F, which is below 0x800, so it is refused
  // and the two bytes after the lead are then refused one by one.
  if (code < kLeast[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
    ++at;
    return 0xFFFD;
  }
  at += length;
  return code;
}
}  // namespace

// Decodes one character at a time and appends its replacement, so the result holds nothing but
// bytes 32 to 126 and its size is its number of glyphs. It can be longer than the text in glyphs,
// since an ellipsis becomes three dots and some letters become two.
std::string FoldToFrontFont(const std::string& text) {
  std::string folded;
  for (size_t at = 0; at < text.size();) {
    const uint32_t code = NextCodePoint(text, at);
    // Dropped without a blank in their place: words parted only by a line feed or a tab run
    // together.
    if (code < 0x20 || (code >= 0x7F && code < 0xA0)) continue;  // control characters
    if (code < 0x7F) {
      folded.push_back(static_cast<char>(code));
    } else if (code >= 0x300 && code <= 0x36F) {
      continue;  // a mark after its letter: the letter stands for both
    } else if (code >= 0xC0 && code <= 0xFF) {
      const char base = kLatin1Letters[code - 0xC0];
      folded += base == '#' ? TwoLetters(code) : std::string(1, base);
    } else if (code >= 0x100 && code <= 0x17F) {
      const char base = kLatinExtendedA[code - 0x100];
      folded += base == '#' ? TwoLetters(code) : std::string(1, base);
    } else if (code == 0xA0 || code == 0x2002 || code == 0x2003 || code == 0x2009) {
      folded.push_back(' ');
    } else if (code >= 0x2010 && code <= 0x2015) {
      folded.push_back('-');
    } else if (code >= 0x2018 && code <= 0x201B) {
      folded.push_back('\'');
    } else if ((code >= 0x201C && code <= 0x201F) || code == 0xAB || code == 0xBB) {
      folded.push_back('"');
    } else if (code == 0x2026) {
      folded += "...";
    } else {
      // Also reached by the 0xFFFD that NextCodePoint returns for a malformed byte.
      folded.push_back('?');
    }
  }
  return folded;
}

// Fills a line word by word and starts a new one when the next word does not fit. Runs of blanks
// shrink to one, and leading and trailing blanks vanish, so empty or blank text gives no lines.
// columns must be at least 1: with 0 the loop that cuts long words would take nothing off and
// never end.
std::vector<std::string> WrapFrontText(const std::string& text, size_t columns) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end;
    // With 5 columns "ab abcdefg" gives "ab", "abcde" and "fg". What remains of a cut word is
    // never empty and goes on as an ordinary word, so the next one can join its line.
    while (word.size() > columns) {
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
      lines.push_back(word.substr(0, columns));
      word.erase(0, columns);
    }
    // The 1 is the blank between the words: with 5 columns "ab" and "cd" make 2 + 1 + 2 = 5 and
    // still share a line.
    if (!line.empty() && line.size() + 1 + word.size() > columns) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// Parts without content are left out together with their gap. clear may be null and is looked at
// only when a level was cleared; the points line stands without it.
std::vector<FrontLine> LevelCardLines(const LevelCard& card, bool chooser, const CardClear* clear) {
  std::vector<FrontLine> lines;
  lines.push_back({"Level " + std::to_string(card.level), 3});
  if (chooser) {
    lines.push_back({card.practice ? "<- -> choose another level" : "<- -> choose a level to practise", 2});
  }
  if (!card.name.empty()) {
    // An empty line at scale 1 serves as a gap: LineHeight gives it 10 pixels, against 20 for a
    // line at scale 2.
    lines.push_back({"", 1});
    // Folding first makes a column one glyph; wrapped before folding, a line could be cut inside a
    // UTF-8 character.
    for (std::string& line : WrapFrontText(FoldToFrontFont(card.name), kCardColumns))
      lines.push_back({std::move(line), 2});
  }
  if (!card.hint.empty()) {
    lines.push_back({"", 1});
    for (std::string& line : WrapFrontText(FoldToFrontFont(card.hint), kCardColumns))
      lines.push_back({std::move(line), 2});
  }
  if (!card.hint2.empty()) {
    lines.push_back({"", 1});
    for (std::string& line : WrapFrontText(FoldToFrontFont(card.hint2), kCardColumns))
      lines.push_back({std::move(line), 2});
  }
  if (card.clearedLevel > 0) {
    lines.push_back({"", 1});
    lines.push_back({"Level " + std::to_string(card.clearedLevel) + " cleared: " +
                         std::to_string(card.clearedPoints) + " points",
                     2});
    if (clear != nullptr) {
      std::string keys = std::to_string(clear->keys) + (clear->keys == 1 ? " key" : " keys");
      if (clear->par) keys += " (par " + std::to_string(*clear->par) + ")";
      lines.push_back({keys + ", " + std::to_string(clear->timeLeft) + " s left", 2});
      std::string stars;
      // Three places, filled from the left: 2 stars give "* * -".
      for (int i = 0; i < 3; ++i) stars += std::string(i > 0 ? " " : "") + (i < clear->stars ? "*" : "-");
      lines.push_back({stars, 3});
      if (clear->newBest) lines.push_back({"your best so far", 2});
    }
  }
  lines.push_back({"", 1});
  lines.push_back({chooser && card.level == 1 && !card.practice ? "Enter plays level 1" : "press any key", 2});
  return lines;
}

namespace {
int LineHeight(const FrontLine& line) { return (kFrontGlyphHeight + 3) * line.scale; }
}  // namespace

// Adds up the heights and finds the widest line, then draws the box and the lines from its top
// margin down. Lines too many for the frame are clipped at its bottom.
void DrawLevelCard(std::vector<uint32_t>& frame, const std::vector<FrontLine>& lines, uint32_t ink, uint32_t paper) {
  constexpr int kMargin = 18;
  int textHeight = 0, textWidth = 0;
  for (const FrontLine& line : lines) {
    textHeight += LineHeight(line);
    textWidth = std::max(textWidth, FrontTextWidth(line.text, line.scale));
  }
  // A full line of 50 characters at scale 2 needs 600 + 36 = 636 pixels and just fits; the box is
  // never narrower than 320.
  const int w = std::min(kFrameWidth, std::max(320, textWidth + 2 * kMargin));
  const int h = std::min(kFrameHeight, textHeight + 2 * kMargin);
  const int left = (kFrameWidth - w) / 2, top = (kFrameHeight - h) / 2;
  DrawFrontBox(frame, kFrameWidth, kFrameHeight, left, top, w, h, 3, ink, paper);
  int y = top + kMargin;
  for (const FrontLine& line : lines) {
    // The measured width ends in a blank gap of one cell, so half a cell is added to centre the
    // visible glyphs.
    const int x = (kFrameWidth - FrontTextWidth(line.text, line.scale)) / 2 + line.scale / 2;
    DrawFrontText(frame, kFrameWidth, kFrameHeight, x, y, line.text, line.scale, ink);
    y += LineHeight(line);
  }
}

void DrawFrontNotice(std::vector<uint32_t>& frame, const std::string& text, int n, uint32_t ink, uint32_t paper) {
  constexpr int kScale = 2, kMargin = (kFrontNoticeHeight - kFrontGlyphHeight * kScale) / 2;
  // The margin is (30 - 14) / 2 = 8, which leaves room for 52 characters at 12 pixels each; what
  // is longer runs off the frame's right edge and is clipped.
  const int w = std::min(kFrameWidth, FrontTextWidth(text, kScale) + 2 * kMargin);
  const int h = kFrontGlyphHeight * kScale + 2 * kMargin;
  // Notices are 34 pixels apart: number 0 starts at y = 6, number 1 at 40.
  const int left = (kFrameWidth - w) / 2, top = 6 + n * (kFrontNoticeHeight + 4);
  DrawFrontBox(frame, kFrameWidth, kFrameHeight, left, top, w, h, 2, ink, paper);
  DrawFrontText(frame, kFrameWidth, kFrameHeight, left + kMargin + kScale / 2, top + kMargin, text, kScale, ink);
}

namespace {
// The notice over a paused picture: "PAUSED" in glyphs of 5 x 7 cells.
constexpr int kPauseCell = 3;
// Rows and bits are laid out as in kGlyphs. The letters stand in reading order, because the index
// also gives the place on the screen.
constexpr uint8_t kPauseGlyphs[6][7] = {
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},  // P
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // A
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // U
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E},  // S
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F},  // E
    {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E},  // D
};
}  // namespace

void DrawPauseNotice(std::vector<uint32_t>& frame, uint32_t ink, uint32_t paper) {
  constexpr int textWidth = 6 * 5 * kPauseCell + 5 * kPauseCell;
  constexpr int textHeight = 7 * kPauseCell;
  // The text is 105 x 21 pixels, the box 129 x 45 with its corner at (255, 217).
  constexpr int boxWidth = textWidth + 4 * kPauseCell * 2, boxHeight = textHeight + 4 * kPauseCell * 2;
  constexpr int left = (kFrameWidth - boxWidth) / 2, top = (kFrameHeight - boxHeight) / 2;
  for (int y = 0; y < boxHeight; ++y) {
    for (int x = 0; x < boxWidth; ++x) {
      const bool edge = x < 2 || y < 2 || x >= boxWidth - 2 || y >= boxHeight - 2;
      // Written without a bounds check: the constants keep the box inside 640 x 480, and a smaller
      // frame would be overrun.
      frame[static_cast<size_t>((top + y) * kFrameWidth + left + x)] = edge ? ink : paper;
    }
  }
  const int textLeft = left + 4 * kPauseCell * 2 / 2 + 4 * kPauseCell / 2, textTop = top + 4 * kPauseCell;
  for (int g = 0; g < 6; ++g) {
    for (int row = 0; row < 7; ++row) {
      for (int column = 0; column < 5; ++column) {
        if ((kPauseGlyphs[g][row] >> (4 - column) & 1) == 0) continue;
        for (int dy = 0; dy < kPauseCell; ++dy) {
          for (int dx = 0; dx < kPauseCell; ++dx) {
            // Each letter advances 6 cells, five of glyph and one of gap, which is 18 pixels.
            const int x = textLeft + (g * 6 + column) * kPauseCell + dx, y = textTop + row * kPauseCell + dy;
            frame[static_cast<size_t>(y * kFrameWidth + x)] = ink;
          }
        }
      }
    }
  }
}
