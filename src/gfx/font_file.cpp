#include "gfx/font_file.h"

#include <charconv>
#include <cmath>
#include <limits>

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
  double value = 0.0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    value = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
  }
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
