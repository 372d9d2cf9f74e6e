// The contrast look: every stone kind must stay apart from every other in
// the three common colour-blind views (protanopia, deuteranopia, tritanopia,
// simulated with the matrices of Machado, Oliveira and Fernandes, 2009, at
// full severity) and in plain sight, by lightness or by a mark; the default
// look, whose stones differ by colour alone, does not manage that (which is
// why the contrast look exists). Stones are found wherever they stand, under
// the editor's cursor too.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "front/contrast_stones.h"
#include "game/level.h"
#include "gfx/primitives.h"
#include "gfx/tiles.h"
#include "platform/script_host.h"
#include "platform/video.h"
#include "support.h"

using namespace testing_support;

namespace {
using Picture = std::vector<Rgb>;  // 19 x 19, a stone's body

struct View {
  const char* name;
  double m[3][3];  // on linear RGB
};
const View kViews[] = {
    {"plain sight", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {"protanopia", {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}},
    {"deuteranopia", {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}},
    {"tritanopia", {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}},
};

double Linear(uint8_t c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

struct Lab {
  double l, a, b;
};

// The colour as the view sees it, in CIELAB (D65).
Lab Seen(const Rgb& c, const View& view) {
  const double in[3] = {Linear(c.r), Linear(c.g), Linear(c.b)};
  double rgb[3];
  for (int i = 0; i < 3; ++i)
    rgb[i] = std::clamp(view.m[i][0] * in[0] + view.m[i][1] * in[1] + view.m[i][2] * in[2], 0.0, 1.0);
  const double x = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047;
  const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
  const double z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883;
  const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
  return Lab{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double Delta(const Lab& p, const Lab& q) { return std::hypot(p.l - q.l, p.a - q.a, p.b - q.b); }

// How far apart two stones look: the share of their pixels that a viewer
// sees clearly different (a colour difference of 20 or more).
double Apart(const Picture& a, const Picture& b, const View& view) {
  int differ = 0;
  for (size_t i = 0; i < a.size(); ++i) differ += Delta(Seen(a[i], view), Seen(b[i], view)) >= 20 ? 1 : 0;
  return static_cast<double>(differ) / static_cast<double>(a.size());
}

Rgb PaletteColour(uint8_t index) {
  const PaletteEntry e = GetPaletteEntry(index);
  return Rgb{Expand6To8(e.r), Expand6To8(e.g), Expand6To8(e.b)};
}

// The picture of a 640 x 480 screen as the front end shows it.
std::vector<Rgb> Shown(bool contrast) {
  std::vector<Rgb> frame(640 * 480);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = PaletteColour(displayMemory[i]);
  if (contrast) ForEachContrastPixel(displayMemory.data(), [&](int offset, Rgb c) { frame[static_cast<size_t>(offset)] = c; });
  return frame;
}

Picture Body(const std::vector<Rgb>& frame, int x, int y) {
  Picture body;
  for (int row = 1; row <= 19; ++row)
    for (int column = 1; column <= 19; ++column) body.push_back(frame[static_cast<size_t>((y + row) * 640 + x + column)]);
  return body;
}

const char* kKinds[] = {"",         "heart",       "reverse",     "three steps", "deadly",
                        "two steps", "one step",   "grey",        "figure up",   "figure down",
                        "figure right", "figure left", "jump",     "question mark", "one-way left",
                        "one-way right"};

class ContrastLook : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadless(host);
    // Every stone kind once, off the board's grid (as the information page
    // draws them), and each again on the grid.
    for (int16_t code = 1; code <= 15; ++code) {
      DrawTile(static_cast<int16_t>(13 + 23 * code), 7, code);
      DrawTile(static_cast<int16_t>(20 * code), 200, code);
    }
  }
  ScriptHost host;
};
}  // namespace

TEST_F(ContrastLook, EveryPairOfStoneKindsStaysApartInEveryView) {
  const auto contrast = Shown(true), plain = Shown(false);
  double worstContrast = 1, worstDefault = 1;
  std::string worstDefaultPair;
  // The figure counts once (its four facings differ by the arrow's way alone).
  const auto kind = [](int16_t code) { return code < PlayerDown || code > PlayerLeft; };
  for (const View& view : kViews) {
    for (int16_t a = 1; a <= 15; ++a) {
      for (int16_t b = static_cast<int16_t>(a + 1); b <= 15; ++b) {
        if (!kind(a) || !kind(b)) continue;
        const double apart = Apart(Body(contrast, 13 + 23 * a, 7), Body(contrast, 13 + 23 * b, 7), view);
        // At least 29 of the 361 pixels: a dot, a symbol, or a shade of its own.
        EXPECT_GE(apart, 0.08) << view.name << ": " << kKinds[a] << " and " << kKinds[b];
        worstContrast = std::min(worstContrast, apart);
        const double before = Apart(Body(plain, 13 + 23 * a, 7), Body(plain, 13 + 23 * b, 7), view);
        if (before < worstDefault) {
          worstDefault = before;
          worstDefaultPair = std::string(view.name) + ": " + kKinds[a] + " and " + kKinds[b];
        }
      }
    }
  }
  // The default look has stones that only colour tells apart.
  EXPECT_LT(worstDefault, 0.02) << worstDefaultPair;
  std::cout << "closest pair, contrast look: " << worstContrast * 100 << " % of pixels apart; default look: "
            << worstDefault * 100 << " % (" << worstDefaultPair << ")\n";
}

TEST_F(ContrastLook, StonesAreFoundWhereverTheyStandAndUnderTheCursor) {
  // The editor's cursor over the stone at column 6 of row 10.
  DrawRect(121, 201, 139, 219, 15);
  const auto stones = FindStones(displayMemory.data());
  ASSERT_EQ(stones.size(), 30u);
  for (int16_t code = 1; code <= 15; ++code) {
    SCOPED_TRACE(kKinds[code]);
    const bool symbol = code == LifeStone || (code >= PlayerUp && code != AlwaysMoveable);
    int found = 0;
    for (const FoundStone& s : stones) {
      if ((s.x == 13 + 23 * code && s.y == 7) || (s.x == 20 * code && s.y == 200)) {
        ++found;
        EXPECT_EQ(s.plain, !symbol);
      }
    }
    EXPECT_EQ(found, 2);
  }
  // The cursor keeps its white; the stone under it takes the contrast look.
  const auto contrast = Shown(true);
  EXPECT_EQ(contrast[201 * 640 + 121].r, 255);
  EXPECT_NE(contrast[210 * 640 + 124].r, PaletteColour(Pixel(124, 210)).r);
  // Nothing but stones changes: text, boxes and the black around them stay.
  const auto plain = Shown(false);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool inStone = std::any_of(stones.begin(), stones.end(), [&](const FoundStone& s) {
        return x > s.x && x < s.x + 20 && y > s.y && y < s.y + 20;
      });
      if (inStone) continue;
      const size_t i = static_cast<size_t>(y * 640 + x);
      ASSERT_TRUE(contrast[i].r == plain[i].r && contrast[i].g == plain[i].g && contrast[i].b == plain[i].b) << x << "," << y;
    }
  }
}
