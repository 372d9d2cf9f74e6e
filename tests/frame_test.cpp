// Start-up, shutdown, the main menu and the information page, run in-process
// on the headless machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <cstdint>
#include <vector>

#include "frame/menu.h"
#include "frame/program.h"
#include "gfx/framebuffer.h"
#include "platform/video.h"
#include "support.h"

using namespace testing_support;

namespace {

// Runs the whole program with the given keys, each taken at its own key wait.
int RunWithKeys(ScriptHost& host, const std::vector<KeyCode>& keys) {
  for (const KeyCode& key : keys) {
    ScriptHost::Command c{};
    c.kind = ScriptHost::Command::Keys;
    c.keys = {key};
    host.AddCommand(c);
  }
  host.echoToStderr(false);
  return RunProgram(host, testSession);
}

bool RegionHasColour(int x1, int y1, int x2, int y2, int low, int high) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (Pixel(x, y) >= low && Pixel(x, y) <= high) return true;
  return false;
}

bool RegionBlack(int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (Pixel(x, y) != 0) return false;
  return true;
}

std::vector<uint8_t> Region(int y1, int y2) {
  return std::vector<uint8_t>(displayMemory.begin() + y1 * 640, displayMemory.begin() + (y2 + 1) * 640);
}

struct FailureCase {
  const char* name;
  void (*configure)();
  const char* message;
  bool displayWasOpened;
};

class StartUpFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(StartUpFailure, PrintsItsOneLineAndEndsWithAFailureStatus) {
  ScratchDir dir;
  ResetVideoCard();
  GetParam().configure();
  ScriptHost host;
  EXPECT_EQ(RunWithKeys(host, {}), 1);
  EXPECT_EQ(host.printedLines(), std::vector<std::string>{GetParam().message});
  EXPECT_FALSE(videoCard.graphicsMode);
  EXPECT_FALSE(host.displayOpen());
}

INSTANTIATE_TEST_SUITE_P(
    ThreeWays, StartUpFailure,
    ::testing::Values(FailureCase{"ModeInfo", [] { videoCard.modeInfoFails = true; },
                                  "GetVbeModeInfo returned an error", false},
                      FailureCase{"Unsupported", [] { videoCard.modeSupported = false; },
                                  "Mode not supported by hardware", false},
                      FailureCase{"SetMode", [] { videoCard.setModeFails = true; }, "SetVbeMode returned an error",
                                  false},
                      // A window that cannot be moved would divide by zero.
                      FailureCase{"GranularityZero", [] { videoCard.granularityKiB = 0; },
                                  "Mode not supported by hardware", false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(StartUp, VbeCallsSetTheErrorFlagOnlyOnFailure) {
  ScratchDir dir;
  ResetVideoCard();
  ScriptHost host;
  SetHost(&host);
  ModeInfo info{};
  int16_t error = 5;  // whatever the caller set stays on success
  GetVbeModeInfo(kMode640x480x256, info, error);
  SetVbeMode(kMode640x480x256, error);
  EXPECT_EQ(error, 5);
  EXPECT_EQ(info[0] & 1, 1);
  EXPECT_EQ(info[18] | (info[19] << 8), 640);

  videoCard.modeInfoFails = true;
  videoCard.setModeFails = true;
  int16_t infoError = 0;
  int16_t modeError = 0;
  GetVbeModeInfo(kMode640x480x256, info, infoError);
  SetVbeMode(kMode640x480x256, modeError);
  EXPECT_EQ(infoError, -1);
  EXPECT_EQ(modeError, -1);
  TextMode80x25();
}

TEST(StartUp, LoadsTheColourTableAndLeavesTheRestOfThePalette) {
  ScratchDir dir;
  ResetVideoCard();
  const PaletteEntry before182 = GetPaletteEntry(182);
  const PaletteEntry before255 = GetPaletteEntry(255);
  ScriptHost host;
  EXPECT_EQ(RunWithKeys(host, {}), 0);
  auto same = [](PaletteEntry e, int r, int g, int b) { return e.r == r && e.g == g && e.b == b; };
  EXPECT_TRUE(same(GetPaletteEntry(0), 0, 0, 0));
  EXPECT_TRUE(same(GetPaletteEntry(15), 63, 63, 63));
  EXPECT_TRUE(same(GetPaletteEntry(16), 0, 0, 0));
  EXPECT_TRUE(same(GetPaletteEntry(36), 60, 60, 60));
  EXPECT_TRUE(same(GetPaletteEntry(114), 42, 21, 49));
  EXPECT_TRUE(same(GetPaletteEntry(181), 7, 7, 0));
  EXPECT_TRUE(same(GetPaletteEntry(182), before182.r, before182.g, before182.b));
  EXPECT_TRUE(same(GetPaletteEntry(255), before255.r, before255.g, before255.b));
}

TEST(StartUp, TakesTheWindowFactsFromTheModeInformation) {
  ScratchDir dir;
  ResetVideoCard();
  videoCard.granularityKiB = 4;
  videoCard.hasWindowB = true;
  ScriptHost host;
  EXPECT_EQ(RunWithKeys(host, {}), 0);
  EXPECT_EQ(videoWindow.granularity, 4096);
  EXPECT_EQ(videoWindow.lineLength, 640);
  EXPECT_TRUE(videoWindow.windowB);
  EXPECT_GT(videoCard.windowMoves[1], 0);
  EXPECT_EQ(videoCard.windowMoves[0], videoCard.windowMoves[1]);
}

TEST(Menu, ExitGameEndsWithStatusZeroInTextMode) {
  ScratchDir dir;
  ScriptHost host;
  // Up from "Start Game" wraps to "Exit Game".
  EXPECT_EQ(RunWithKeys(host, {keys::Up, keys::Enter}), 0);
  EXPECT_EQ(testSession.menuSelection, 4);
  EXPECT_FALSE(videoCard.graphicsMode);
  EXPECT_FALSE(host.displayOpen());
}

TEST(Menu, HighlightWrapsBothWaysAndOtherKeysChangeNothing) {
  ScratchDir dir;
  ScriptHost host;
  EXPECT_EQ(RunWithKeys(host, {keys::Up, keys::Down, KeyCode("H"), KeyCode("P"), keys::Space, keys::Esc,
                               keys::Down, keys::Down}),
            0);
  EXPECT_EQ(testSession.menuSelection, 2);
}

// Types two more Downs while the menu redraws after the first one.
class FastTypistHost : public ScriptHost {
 public:
  bool PollKey(KeyCode& key) override {
    const bool got = ScriptHost::PollKey(key);
    if (got && key == keys::Down && !typedMore_) {
      typedMore_ = true;
      QueueKey(keys::Down);
      QueueKey(keys::Down);
    }
    return got;
  }

 private:
  bool typedMore_ = false;
};

TEST(Menu, KeysTypedWhileItemsAreDrawnAreDiscarded) {
  ScratchDir dir;
  FastTypistHost host;
  EXPECT_EQ(RunWithKeys(host, {keys::Down}), 0);
  EXPECT_EQ(testSession.menuSelection, 1);
}

TEST(Menu, ScriptKeysOnOneLineAreTypedTogether) {
  ScratchDir dir;
  ScriptHost host;
  ScriptHost::Command c{};
  c.kind = ScriptHost::Command::Keys;
  c.keys = {keys::Down, keys::Down, keys::Down};
  host.AddCommand(c);
  host.echoToStderr(false);
  EXPECT_EQ(RunProgram(host, testSession), 0);
  // The first Down moves the highlight; the menu discards the others while it redraws.
  EXPECT_EQ(testSession.menuSelection, 1);
}

TEST(Menu, ShowsTheLogoAndHighlightsStartGame) {
  ScratchDir dir;
  ScriptHost host;
  EXPECT_EQ(RunWithKeys(host, {}), 0);
  // Title logo cells lie between y = 11 and 86; the version label below its right end.
  EXPECT_FALSE(RegionBlack(11, 11, 625, 86));
  EXPECT_EQ(Pixel(562, 91), 30);
  // "Start Game" in the highlight ramp 75..86, the others in 26..37.
  EXPECT_TRUE(RegionHasColour(258, 180, 400, 191, 75, 86));
  EXPECT_FALSE(RegionHasColour(258, 180, 400, 191, 26, 37));
  EXPECT_TRUE(RegionHasColour(250, 230, 400, 241, 26, 37));
  EXPECT_TRUE(RegionHasColour(270, 380, 400, 391, 26, 37));
  // The credits line in the ramp 18..29.
  EXPECT_TRUE(RegionHasColour(130, 460, 639, 471, 18, 29));
}

TEST(Information, PageIsDrawnBelowTheStandingLogoAndClearedAfterAnyKey) {
  ScratchDir dir;
  ScriptHost host;
  host.echoToStderr(false);
  std::vector<uint8_t> logoAtMenu, logoOnPage, page;
  ScriptHost::Command dump{};
  dump.kind = ScriptHost::Command::Dump;
  // Enter on "Information" (two Downs), then look at the page.
  for (const KeyCode& key : {keys::Down, keys::Down}) {
    ScriptHost::Command c{};
    c.kind = ScriptHost::Command::Keys;
    c.keys = {key};
    host.AddCommand(c);
  }
  ScriptHost::Command enter{};
  enter.kind = ScriptHost::Command::Keys;
  enter.keys = {keys::Enter};
  host.AddCommand(enter);
  ASSERT_EQ(RunProgram(host, testSession), 0);
  // The program ended while the page waited for its key.
  EXPECT_EQ(testSession.menuSelection, 2);
  logoOnPage = Region(0, 149);
  EXPECT_TRUE(RegionHasColour(32, 160, 639, 183, 145, 156));  // the two lines on the goal
  EXPECT_EQ(Pixel(33, 201), 105);                              // the 1x sample's light shade
  EXPECT_TRUE(RegionHasColour(32, 464, 639, 475, 145, 156));  // the last line on the keys

  // Same again, with an arrow key ending the page.
  ScriptHost second;
  for (const KeyCode& key : {keys::Down, keys::Down, keys::Enter, keys::Left}) {
    ScriptHost::Command c{};
    c.kind = ScriptHost::Command::Keys;
    c.keys = {key};
    second.AddCommand(c);
  }
  second.echoToStderr(false);
  ResetVideoCard();
  testSession.menuSelection = 0;
  ASSERT_EQ(RunProgram(second, testSession), 0);
  logoAtMenu = Region(0, 149);
  EXPECT_EQ(logoAtMenu, logoOnPage);
  // Back at the menu: the page's text is gone, "Information" still highlighted.
  EXPECT_TRUE(RegionBlack(0, 150, 639, 179));
  EXPECT_TRUE(RegionBlack(0, 192, 249, 459));
  EXPECT_TRUE(RegionHasColour(260, 280, 400, 291, 75, 86));
}

// A host that notes how deep the stack is each time the program waits for a key.
class StackWatchingHost : public ScriptHost {
 public:
  bool PollKey(KeyCode& key) override {
    volatile char marker = 0;
    const auto here = reinterpret_cast<uintptr_t>(&marker);
    deepest = std::min(deepest, here);
    shallowest = std::max(shallowest, here);
    return ScriptHost::PollKey(key);
  }
  uintptr_t deepest = UINTPTR_MAX;
  uintptr_t shallowest = 0;
};

TEST(Screens, GoingBackAndForthNeverGrowsTheStack) {
  ScratchDir dir(false);
  // Font files of empty glyphs keep the drawing quick; the chain of screens is the point here.
  std::string font;
  for (int glyph = 0; glyph < 94; ++glyph) font += "0,,,,,,,,,,,,\r\n";
  for (const char* name : {"xen.QBF", "arial.QBF", "cm9000.QBF"}) WriteFile(name, font);
  StackWatchingHost host;
  host.echoToStderr(false);
  std::vector<KeyCode> keys = {keys::Down, keys::Down};
  for (int i = 0; i < 10000; ++i) {
    keys.push_back(keys::Enter);  // information page
    keys.push_back(keys::Esc);    // and back
  }
  EXPECT_EQ(RunWithKeys(host, keys), 0);
  EXPECT_LT(host.shallowest - host.deepest, 64u * 1024u);
}

}  // namespace

namespace {
// Whatever goes wrong below, the program never aborts: an exception that
// reaches the top is one line on the text screen and a failure status.
class ThrowingHost : public ScriptHost {
 public:
  bool PollKey(KeyCode&) override { throw std::bad_alloc(); }
};

TEST(StartUp, AnExceptionAtTheTopIsOneLineAndAFailureStatus) {
  ScratchDir dir;
  ResetVideoCard();
  ThrowingHost host;
  EXPECT_EQ(RunProgram(host, testSession), 1);
  ASSERT_EQ(host.printedLines().size(), 1u);
  EXPECT_EQ(host.printedLines()[0].rfind("Quarlen: ", 0), 0u) << host.printedLines()[0];
  EXPECT_FALSE(videoCard.graphicsMode);
}

// The glyph given n times.
std::string Glyphs(const std::string& glyph, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += glyph;
  return text;
}

// The shipped font cut to its first `bytes` bytes, or to its first `glyphs` glyphs.
void CutFont(const char* name, size_t bytes, size_t glyphs = 0) {
  const std::vector<uint8_t> whole = ReadFile(name);
  std::string text(whole.begin(), whole.end());
  if (glyphs > 0) {
    size_t at = 0;
    for (size_t line = 0; line < glyphs * 13; ++line) at = text.find("\r\n", at) + 2;
    bytes = at;
  }
  WriteFile(name, text.substr(0, bytes));
}

// A font that is missing, empty, cut off (inside a glyph or between two) or
// is no font at all (random bytes, a picture, a glyph without its width) ends
// the program at start-up with one line naming it and status 1, before any
// menu text is drawn. A font needs the 94 glyphs of the codes a player can type.
TEST(StartUp, AMissingOrBadFontFileIsOneLineAndStatusOne) {
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* line;
  };
  std::string random(4096, '\0');
  for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 2654435761u) >> 13);
  const std::vector<Case> cases = {
      {"missing", [] { std::remove("arial.QBF"); }, "cannot open font file arial.QBF"},
      {"folder", [] { std::remove("arial.QBF"); std::filesystem::create_directory("arial.QBF"); },
       "cannot open font file arial.QBF"},
      {"empty", [] { WriteFile("arial.QBF", std::string()); }, "bad font file arial.QBF"},
      {"one item", [] { WriteFile("arial.QBF", std::string("5\r\n")); }, "bad font file arial.QBF"},
      {"half a glyph", [] { WriteFile("cm9000.QBF", std::string("5,11,11,11\r\n")); }, "bad font file cm9000.QBF"},
      {"random", [&] { WriteFile("xen.QBF", random); }, "bad font file xen.QBF"},
      {"text", [] { WriteFile("xen.QBF", std::string("hello,world,,,,,,,,,,,,,,\r\n")); }, "bad font file xen.QBF"},
      {"94 glyphs", [] { WriteFile("xen.QBF", Glyphs(" 12px ,1,\"1 1\",,,,,,,,,,\r\n", 94)); }, nullptr},
      {"93 glyphs", [] { WriteFile("xen.QBF", Glyphs("2,11,,,,,,,,,,,\r\n", 93)); }, "bad font file xen.QBF"},
      {"a width that is no number", [] { WriteFile("xen.QBF", Glyphs("2,11,,,,,,,,,,,\r\n", 50) +
                                                              Glyphs("x,11,,,,,,,,,,,\r\n", 44)); },
       "bad font file xen.QBF"},
      {"cut at 100 bytes", [] { CutFont("xen.QBF", 100); }, "bad font file xen.QBF"},
      {"cut at 5,000 bytes", [] { CutFont("arial.QBF", 5000); }, "bad font file arial.QBF"},
      {"cut at 13,000 bytes", [] { CutFont("xen.QBF", 13000); }, "bad font file xen.QBF"},
      {"cut between glyphs", [] { CutFont("cm9000.QBF", 0, 60); }, "bad font file cm9000.QBF"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    c.make();
    ResetVideoCard();
    ScriptHost host;
    const int status = RunWithKeys(host, {keys::Up, keys::Enter});  // "Exit Game"
    if (c.line == nullptr) {
      EXPECT_EQ(status, 0) << c.name;
      continue;
    }
    EXPECT_EQ(status, 1) << c.name;
    ASSERT_EQ(host.printedLines().size(), 1u) << c.name;
    EXPECT_EQ(host.printedLines()[0], c.line) << c.name;
    EXPECT_FALSE(videoCard.graphicsMode) << c.name;
  }
}

}  // namespace
