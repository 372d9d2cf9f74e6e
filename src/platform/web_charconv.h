// The browser toolchain's C++ library reads integers with std::from_chars but
// not floating-point numbers. The browser build puts this in front of every
// source file of the game (-include), so the same code reads numbers the same
// way there. Decimal numbers only: digits, a point, an exponent, a sign.
#pragma once

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

namespace std {
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  // Only the characters a decimal number can have, so that strtod never reads
  // a hexadecimal number, a blank or a leading '+' that from_chars refuses.
  const char* end = first;
  if (end != last && *end == '-') ++end;
  const char* body = end;
  while (end != last && ((*end >= '0' && *end <= '9') || *end == '.' || *end == 'e' || *end == 'E' ||
                         *end == '+' || *end == '-'))
    ++end;
  if (body == end || !((*body >= '0' && *body <= '9') || *body == '.')) return {first, errc::invalid_argument};
  const std::string text(first, end);
  char* stop = nullptr;
  errno = 0;
  const double parsed = std::strtod(text.c_str(), &stop);
  if (stop == text.c_str()) return {first, errc::invalid_argument};
  const char* ptr = first + (stop - text.c_str());
  if (errno == ERANGE) return {ptr, errc::result_out_of_range};
  value = parsed;
  return {ptr, errc{}};
}
}  // namespace std
