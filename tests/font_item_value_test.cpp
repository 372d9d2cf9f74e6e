// Numbers in font files: read the same way whatever the locale, rounded correctly.
#include <gtest/gtest.h>

#include <limits>

#include "gfx/font_file.h"

namespace {

TEST(FontItemValue, DecimalTextWithBlanksAndExponents) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<std::pair<std::string, double>> cases = {
      {"12", 12.0},
      {" 1 2 ", 12.0},
      {"2.5", 2.5},
      {"0.1", 0.1},
      {"-3.25E1", -32.5},
      {"+1D2", 100.0},
      {"4e-1", 0.4},
      {"7E", 7.0},  // an exponent without digits is not one
      {"1e400", inf},
      {"-1e400", -inf},
      {"1e-400", 0.0},
      {"123456789012345678901234567890", 1.2345678901234568e29},
      {"0.000000000000000000000000000001", 1e-30},
      {"", 0.0},
      {".", 0.0},
      {"abc", 0.0},
  };
  for (const auto& [text, value] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(FontItemValue(text), value);
  }
}

}  // namespace
