// The one-line text entry, in both of its settings, driven key by key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/video.h"
#include "scores/text_entry.h"
#include "scores_support.h"
#include "support.h"

using namespace testing_support;
using namespace scores_testing;

namespace {

// What the field showed when a key was taken: the right edge of the white
// box (-1: nothing drawn since the key before) and how many 8-pixel cells
// from the text's x hold ink (the characters, plus one for the cursor).
struct Shown {
  int right;
  int cells;
  bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& s) { return out << "{" << s.right << ", " << s.cells << "}"; }

// Before handing out each key it notes what the field shows and wipes the
// field's rows, so that every note shows only what the key before drew.
class RecordingHost : public ScriptHost {
 public:
  explicit RecordingHost(const TextEntryField& field) : field_(field) {}
  bool PollKey(KeyCode& key) override {
    if (!ScriptHost::PollKey(key)) return false;
    shown.push_back(Look());
    generations.push_back(videoCard.generation);
    std::fill(displayMemory.begin() + 232 * 640, displayMemory.begin() + 247 * 640, 0);
    return true;
  }
  Shown Look() const {
    Shown s{-1, 0};
    if (Pixel(field_.boxLeft, 232) == 15) {
      s.right = field_.boxLeft;
      while (s.right < 639 && Pixel(s.right + 1, 232) == 15) ++s.right;
    }
    for (int cell = 0; cell < 60; ++cell) {
      const int x = field_.textX + 8 * cell;
      if (x + 7 > 639) break;
      if (RegionHasColour(x, 234, x + 7, 245, 22, 33)) s.cells = cell + 1;
    }
    return s;
  }
  std::vector<Shown> shown;
  std::vector<uint64_t> generations;

 private:
  const TextEntryField& field_;
};

struct EntryCase {
  const char* name;
  bool level;  // the level's name setting, else the player's name
  std::string initial;
  std::vector<KeyCode> keys;
  // After the first draw, then after each key.
  std::vector<Shown> shown;
  bool ends;  // the last key ends the entry
  std::string text;
  bool abandoned;
};

void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.name; }

const KeyCode kDelete{'\0', 'S'};
KeyCode K(char c) { return KeyCode(1, c); }
constexpr Shown kNothing{-1, 0};

class TextEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(TextEntry, KeysGiveTheseDrawingsAndThisResult) {
  const EntryCase& c = GetParam();
  const TextEntryField& field = c.level ? levelNameField : playerNameField;
  ScratchDir dir(false);
  WriteBlockFont();
  RecordingHost host(field);
  host.echoToStderr(false);
  StartHeadless(host);
  for (const KeyCode& key : c.keys) host.QueueKey(key);

  TextEntryResult result;
  const int status = RunUntilIdle([&] { result = EnterText(field, c.initial); });
  std::vector<Shown> shown = host.shown;
  shown.push_back(host.Look());  // what the last key drew

  EXPECT_EQ(shown, c.shown);
  for (size_t i = 1; i < c.shown.size() && i < host.generations.size(); ++i) {
    if (c.shown[i] == kNothing) {
      EXPECT_EQ(host.generations[i], host.generations[i - 1]) << "key " << i;
    }
  }
  if (c.ends) {
    EXPECT_EQ(status, -1);
    EXPECT_EQ(result.text, c.text);
    EXPECT_EQ(result.abandoned, c.abandoned);
  } else {
    EXPECT_EQ(status, 0) << "the entry should still be waiting for a key";
  }
}

const std::string k29(29, 'x');

INSTANTIATE_TEST_SUITE_P(
    Sequences, TextEntry,
    ::testing::Values(
        EntryCase{"ThreeTypedThenBackspaces", false, "", {K('a'), K('b'), K('c'), keys::Backspace, keys::Backspace},
                  {{208, 1}, {216, 2}, {224, 3}, {232, 4}, {232, 3}, {224, 2}}, false, "", false},
        EntryCase{"PlayerThirtyFirstRefused", false, k29, {K('a'), K('b'), keys::Backspace, K('c'), keys::Enter},
                  {{440, 30}, {448, 31}, kNothing, {448, 30}, {448, 31}, {448, 30}}, true, k29 + "c", false},
        EntryCase{"LevelNinthRefused", true, "abcdefg", {K('h'), K('i'), keys::Enter},
                  {{354, 8}, {362, 9}, kNothing, {362, 8}}, true, "abcdefgh", false},
        EntryCase{"BackspaceOnEmptyDoesNothing", false, "", {keys::Backspace, K('a'), keys::Backspace,
                  keys::Backspace, keys::Enter},
                  {{208, 1}, kNothing, {216, 2}, {216, 1}, kNothing, {208, 0}}, true, "", false},
        EntryCase{"IgnoredKeysAndEscKeepsThePlayersName", false, "ab",
                  {keys::Up, keys::F1, keys::Tab, K('\x01'), K('\x7f'), K('\xe9'), kDelete, KeyCode("ab"),
                   keys::Esc},
                  {{224, 3}, kNothing, kNothing, kNothing, kNothing, kNothing, kNothing, kNothing, kNothing,
                   {224, 2}},
                  true, "ab", false},
        EntryCase{"PlayerAcceptsSlash", false, "", {K('/'), keys::Enter}, {{208, 1}, {216, 2}, {216, 1}}, true,
                  "/", false},
        EntryCase{"LevelRefusesFileNameCharacters", true, "a",
                  {K('/'), K('\\'), K(':'), K('*'), K('?'), K('"'), K('<'), K('>'), K('|'), K('b'), keys::Enter},
                  {{306, 2}, kNothing, kNothing, kNothing, kNothing, kNothing, kNothing, kNothing, kNothing,
                   kNothing, {314, 3}, {314, 2}},
                  true, "ab", false},
        // A file name that begins with a dot is hidden (".a.QLV", "..QLV"): the
        // dot is refused as the first character, later ones are taken.
        EntryCase{"LevelNameNeverBeginsWithADot", true, "", {K('.'), K('.'), K('a'), K('.'), K('b'), keys::Enter},
                  {{298, 1}, kNothing, kNothing, {306, 2}, {314, 3}, {322, 4}, {322, 3}}, true, "a.b", false},
        // A loaded file's name with a dot first: Enter does nothing until it is gone.
        EntryCase{"LevelRefusesAnInitialDotName", true, ".X", {keys::Enter, keys::Backspace, keys::Backspace, K('a'),
                  keys::Enter},
                  {{314, 3}, kNothing, {314, 2}, {306, 1}, {306, 2}, {306, 1}}, true, "a", false},
        EntryCase{"PlayerAcceptsOnlyDots", false, "", {K('.'), keys::Enter}, {{208, 1}, {216, 2}, {216, 1}}, true,
                  ".", false},
        EntryCase{"LevelEnterOnEmptyStartsAgainAndEscAbandons", true, "", {keys::Enter, keys::Esc},
                  {{298, 1}, {298, 1}, kNothing}, true, "", true},
        EntryCase{"LevelEscAbandonsTypedText", true, "abc", {K('d'), keys::Esc}, {{322, 4}, {330, 5}, kNothing}, true,
                  "abcd", true},
        EntryCase{"OverlongLevelName", true, "LONGNAME12",
                  {K('x'), keys::Backspace, K('x'), keys::Backspace, K('x'), keys::Backspace, K('x'), keys::Enter},
                  {{378, 11}, kNothing, {378, 10}, kNothing, {370, 9}, kNothing, {362, 8}, {362, 9}, {362, 8}}, true,
                  "LONGNAMx", false}),
    [](const auto& param) { return std::string(param.param.name); });

// The white box always wipes what stood under it and touches nothing else.
TEST(TextEntryDrawing, BoxIsWhiteAndTextIsInColourTwentyTwo) {
  ScratchDir dir(false);
  WriteBlockFont();
  ScriptHost host;
  host.echoToStderr(false);
  StartHeadless(host);
  std::fill(displayMemory.begin(), displayMemory.begin() + 640 * 480, 7);
  host.QueueText("ab");
  RunUntilIdle([] { EnterText(playerNameField, ""); });
  // Field: box (198, 232)-(224, 246), text "ab_" at (200, 234).
  EXPECT_EQ(Pixel(198, 232), 15);
  EXPECT_EQ(Pixel(224, 246), 15);
  EXPECT_EQ(Pixel(199, 240), 15);
  EXPECT_EQ(Pixel(200, 234), 22);
  EXPECT_EQ(Pixel(223, 245), 33);
  EXPECT_EQ(Pixel(224, 240), 15);
  EXPECT_EQ(Pixel(197, 240), 7);
  EXPECT_EQ(Pixel(225, 240), 7);
  EXPECT_EQ(Pixel(210, 231), 7);
  EXPECT_EQ(Pixel(210, 247), 7);
}

}  // namespace
