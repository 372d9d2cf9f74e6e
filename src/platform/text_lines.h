// Lines and words of a text without streams: the lines as std::getline
// gives them (split at LF, a last line without one kept when it holds
// anything) and the words as a stream's >> reads them (between blanks, tabs,
// CR, LF, VT and FF), and a decimal number read as a stream reads one.
#pragma once

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

// The next line of text from at on, or false at its end.
inline bool NextTextLine(const std::string& text, size_t& at, std::string& line) {
  if (at >= text.size()) return false;
  const size_t end = text.find('\n', at);
  if (end == std::string::npos) {
    line.assign(text, at, std::string::npos);
    at = text.size();
  } else {
    line.assign(text, at, end - at);
    at = end + 1;
  }
  return true;
}

inline bool IsWordBreak(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

inline std::vector<std::string> TextWords(const std::string& text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsWordBreak(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !IsWordBreak(text[i])) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// The value of a well-formed decimal number (digits, a point, an exponent)
// as a stream's >> reads it in the C locale, or false where that read fails:
// with libc++ for a value out of range (too small as well as too large),
// with libstdc++ only for one too large. The program never changes its
// locale, so the point is '.'.
inline bool ReadDecimal(const std::string& number, double& value) {
  errno = 0;
  const double v = std::strtod(number.c_str(), nullptr);
#if defined(_LIBCPP_VERSION)
  if (errno == ERANGE) return false;
#endif
  if (std::isinf(v)) return false;
  value = v;
  return true;
}

// A whole number of at most `longest` plain decimal digits (no sign, no
// blank) within lowest ... highest, as the settings and progress files
// write them; false, with value untouched, for anything else.
inline bool ParseDigits(const std::string& text, size_t longest, int lowest, int highest, int& value) {
  if (text.empty() || text.size() > longest) return false;
  int v = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < lowest || v > highest) return false;
  value = v;
  return true;
}
