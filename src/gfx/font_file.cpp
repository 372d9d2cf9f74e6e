#include "gfx/font_file.h"

#include <cmath>
#include <limits>

#include "platform/text_lines.h"

GlyphSlots glyphSlots;

namespace {
constexpr uint8_t kCr = '\r';
constexpr uint8_t kLf = '\n';

// A LF here stands alone (a CR before it would have ended the item and taken
// it along): drop it, and a CR right behind it.
void DropLoneLineFeed(FontItemReader& r) {
  const Bytes& b = *r.bytes;
  ++r.position;
  if (r.position < b.size() && b[r.position] == kCr) ++r.position;
}

// A CR ends the item; its LF goes with it.
void ConsumeLineEnd(FontItemReader& r) {
  const Bytes& b = *r.bytes;
  ++r.position;
  if (r.position < b.size() && b[r.position] == kLf) ++r.position;
}

void SkipBlanks(FontItemReader& r) {
  const Bytes& b = *r.bytes;
  while (r.position < b.size()) {
    if (b[r.position] == ' ') {
      ++r.position;
    } else if (b[r.position] == kLf) {
      DropLoneLineFeed(r);
    } else {
      break;
    }
  }
}
}  // namespace

bool ReadFontItem(FontItemReader& r, std::string& item) {
  item.clear();
  if (r.bytes == nullptr || r.position >= r.bytes->size()) return false;
  const Bytes& b = *r.bytes;
  SkipBlanks(r);
  if (r.position < b.size() && b[r.position] == '"') {
    ++r.position;
    while (r.position < b.size() && b[r.position] != '"') {
      if (b[r.position] == kLf) {
        DropLoneLineFeed(r);
      } else {
        item.push_back(static_cast<char>(b[r.position++]));
      }
    }
    if (r.position < b.size()) ++r.position;  // the closing quote
    SkipBlanks(r);
    if (r.position < b.size()) {
      if (b[r.position] == ',') {
        ++r.position;
      } else if (b[r.position] == kCr) {
        ConsumeLineEnd(r);
      }
    }
    return true;
  }
  while (r.position < b.size()) {
    const uint8_t c = b[r.position];
    if (c == ',') {
      ++r.position;
      break;
    }
    if (c == kCr) {
      ConsumeLineEnd(r);
      break;
    }
    if (c == kLf) {
      DropLoneLineFeed(r);
      continue;
    }
    item.push_back(static_cast<char>(c));
    ++r.position;
  }
  while (!item.empty() && item.back() == ' ') item.pop_back();
  return true;
}

bool IsGlyphTable(const std::vector<std::string>& items) {
  const size_t glyphs = items.size() / kItemsPerGlyph;
  if (glyphs > kMostGlyphs) return false;
  for (size_t i = glyphs * kItemsPerGlyph; i < items.size(); ++i)
    if (!items[i].empty()) return false;
  return true;
}

namespace {
// The value of digits[.digits][e[+-]digits], correctly rounded and the same in
// every locale. Too large a value is infinity, too small one 0.
double DecimalValue(const std::string& number, bool negativeExponent) {
  // Most items are short: the mantissa as a whole number over or times an
  // exact power of ten is one correctly rounded operation.
  uint64_t mantissa = 0;
  int significant = 0, fractionDigits = 0;
  bool inFraction = false;
  size_t i = 0;
  for (; i < number.size() && number[i] != 'e'; ++i) {
    if (number[i] == '.') {
      inFraction = true;
      continue;
    }
    if (significant > 0 || number[i] != '0') ++significant;
    if (significant <= 15) mantissa = mantissa * 10 + static_cast<uint64_t>(number[i] - '0');
    if (inFraction) ++fractionDigits;
  }
  int exponent = 0;
  bool exponentFits = true;
  if (i < number.size()) {
    const bool minus = i + 1 < number.size() && number[i + 1] == '-';
    for (size_t k = i + 1; k < number.size(); ++k) {
      if (number[k] < '0' || number[k] > '9') continue;
      if (exponent > 1000) exponentFits = false;
      else exponent = exponent * 10 + (number[k] - '0');
    }
    if (minus) exponent = -exponent;
  }
  const int scale = exponent - fractionDigits;
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (significant <= 15 && exponentFits && scale >= -22 && scale <= 22) {
    const double m = static_cast<double>(mantissa);
    return scale >= 0 ? m * kPowers[scale] : m / kPowers[-scale];
  }
  if (significant == 0) return 0.0;
  // The text is well formed, so a failed read can only be out of range.
  double value = 0.0;
  if (!ReadDecimal(number, value)) return negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
  return value;
}
}  // namespace

double FontItemValue(const std::string& item) {
  // Gather the number with the blanks taken out: sign, digits, point,
  // digits, and an exponent (E or D) when digits follow it.
  std::string number;
  size_t i = 0;
  const auto skip = [&] {
    while (i < item.size() && item[i] == ' ') ++i;
  };
  const auto digits = [&] {
    size_t count = 0;
    for (skip(); i < item.size() && item[i] >= '0' && item[i] <= '9'; skip()) {
      number.push_back(item[i++]);
      ++count;
    }
    return count;
  };
  skip();
  bool negative = false;
  if (i < item.size() && (item[i] == '+' || item[i] == '-')) {
    negative = item[i] == '-';
    ++i;
  }
  size_t mantissaDigits = digits();
  skip();
  if (i < item.size() && item[i] == '.') {
    number.push_back('.');
    ++i;
    mantissaDigits += digits();
  }
  if (mantissaDigits == 0) return 0.0;
  bool negativeExponent = false;
  skip();
  if (i < item.size() && (item[i] == 'E' || item[i] == 'e' || item[i] == 'D' || item[i] == 'd')) {
    const size_t mark = i;
    const size_t kept = number.size();
    ++i;
    skip();
    std::string exponent = "e";
    if (i < item.size() && (item[i] == '+' || item[i] == '-')) {
      negativeExponent = item[i] == '-';
      exponent.push_back(item[i++]);
    }
    number.append(exponent);
    if (digits() == 0) {
      number.resize(kept);
      negativeExponent = false;
      i = mark;
    }
  }
  const double value = DecimalValue(number, negativeExponent);
  return negative ? -value : value;
}

int32_t GlyphWidth(const std::string& item) {
  const double rounded = std::nearbyint(FontItemValue(item));
  if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(rounded);
}
