#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "editor/file_selector.h"
#include "gfx/framebuffer.h"
#include "gfx/primitives.h"
#include "platform/video.h"
#include "support.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {
using RecordingHost = KeyWatchingHost;

struct Outcome {
  int status;  // -1: SelectFile returned; 0: it was still waiting for a key
  std::string result;
  int16_t count;
};

Outcome Select(RecordingHost& host, const std::vector<KeyCode>& keys, std::string result = "untouched") {
  for (const KeyCode& k : keys) host.QueueKey(k);
  int16_t count = 25;
  const int status = RunUntilIdle([&] { SelectFile(result, count, 180, 150, "QLV"); });
  return {status, result, count};
}

std::vector<KeyCode> Repeat(const KeyCode& key, int times) { return std::vector<KeyCode>(static_cast<size_t>(times), key); }

std::vector<KeyCode> Join(std::vector<KeyCode> a, const std::vector<KeyCode>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// "N01.QLV" ... : names whose order is plain to see.
std::string Numbered(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "N%02d.QLV", i);
  return name;
}

void MakeLevels(int n) {
  for (int i = 1; i <= n; ++i) WriteFile(Numbered(i), std::string(704, ' '));
}

// How row j of the window (at y = 150 + 12 j) is drawn: not at all, in the
// highlight ramp (74 ...) or in the plain ramp (24 ...).
enum class Row { None, Highlighted, Plain, Mixed };

Row RowAt(int j) {
  std::set<int> colours;
  for (int y = 150 + 12 * j; y < 150 + 12 * j + 12; ++y) {
    for (int x = 180; x <= 276; ++x) {
      if (Pixel(x, y) != 0) colours.insert(Pixel(x, y));
    }
  }
  if (colours.empty()) return Row::None;
  if (*colours.begin() >= 74 && *colours.rbegin() <= 85) return Row::Highlighted;
  if (*colours.begin() >= 24 && *colours.rbegin() <= 35) return Row::Plain;
  return Row::Mixed;
}

bool ScreenIsBlack() {
  return std::all_of(displayMemory.begin(), displayMemory.begin() + 640 * 480, [](uint8_t b) { return b == 0; });
}

std::set<std::string> FolderContents() {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename().string());
  return names;
}

class FileSelector : public ::testing::Test {
 protected:
  void SetUp() override { StartHeadless(host); }
  ScratchDir dir;
  RecordingHost host;
};

TEST_F(FileSelector, NoMatchingFileReturnsAtOnceWithoutTouchingResultOrKeys) {
  WriteFile("notes.txt", "x");
  WriteFile("LEVEL1.QLV.bak", std::string(704, ' '));
  fs::create_directory("FOLDER.QLV");
  DrawBox3D(0, 0, 639, 479, 7, 7, 7);
  const Outcome out = Select(host, {keys::Enter});
  EXPECT_EQ(out.status, -1);
  EXPECT_EQ(out.result, "untouched");
  EXPECT_EQ(out.count, 25);
  EXPECT_EQ(host.keyPolls(), 0);
  EXPECT_TRUE(ScreenIsBlack());
}

TEST_F(FileSelector, ThreeFilesShowThreeRowsAndStopAtBothEnds) {
  MakeLevels(3);
  // Up on row 1, then Down past row 3: the last Down and the Up find nothing to do.
  const Outcome out = Select(host, Join({keys::Up}, Repeat(keys::Down, 3)));
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.result, "N03.QLV");
  EXPECT_EQ(out.count, 3);
  EXPECT_EQ(RowAt(1), Row::Plain);
  EXPECT_EQ(RowAt(2), Row::Plain);
  EXPECT_EQ(RowAt(3), Row::Highlighted);
  EXPECT_EQ(RowAt(4), Row::None);
  ASSERT_EQ(host.generationAtKey.size(), 4u);
  // Up on row 1 drew nothing; the third Down (row 3 of 3) drew nothing.
  EXPECT_EQ(host.generationAtKey[0], host.generationAtKey[1]);
  EXPECT_EQ(host.generationAtKey[3], videoCard.generation);
  EXPECT_NE(host.generationAtKey[1], host.generationAtKey[2]);
}

TEST_F(FileSelector, LegendAndFirstWindow) {
  MakeLevels(3);
  const Outcome out = Select(host, {});
  EXPECT_EQ(out.result, "N01.QLV");
  EXPECT_EQ(RowAt(1), Row::Highlighted);
  EXPECT_EQ(RowAt(2), Row::Plain);
  // The legend in colour 122 ... 133 to the right of the list.
  int legend = 0;
  for (int y = 280; y < 352; ++y) {
    for (int x = 320; x < 639; ++x) {
      const int c = Pixel(x, y);
      if (c != 0) {
        ++legend;
        EXPECT_TRUE(c >= 122 && c <= 133) << x << "," << y << ": " << c;
      }
    }
  }
  EXPECT_GT(legend, 0);
}

TEST_F(FileSelector, ExactlyTwentyFiveFilesSetTheEndFlag) {
  MakeLevels(25);
  const Outcome out = Select(host, Repeat(keys::Down, 25));
  EXPECT_EQ(out.result, "N25.QLV");
  EXPECT_EQ(out.count, 25);
  EXPECT_EQ(RowAt(25), Row::Highlighted);
  EXPECT_EQ(RowAt(1), Row::Plain);
  // The 25th Down (on row 25, end of the listing) neither scrolls nor redraws.
  EXPECT_EQ(host.generationAtKey.back(), videoCard.generation);
}

TEST_F(FileSelector, TwentySixFilesScrollDownAndBackUp) {
  MakeLevels(26);
  // 25 Downs reach row 25 and scroll once; the 26th does nothing. 24 Ups reach
  // row 1 of the scrolled window, the next one scrolls back, the last does nothing.
  const auto keysPressed = Join(Repeat(keys::Down, 26), Repeat(keys::Up, 26));
  std::string current;
  std::vector<std::string> seen;  // the result as each key is handed out
  std::vector<Row> bottomRow, topRow;
  host.onKey = [&](size_t index) {
    seen.push_back(current);
    bottomRow.push_back(RowAt(25));
    topRow.push_back(RowAt(1));
    if (index == 24) {
      // Markers in and just outside the rectangle the coming scroll clears.
      for (auto [x, y] : {std::pair{276, 162}, {276, 475}, {180, 475}, {277, 162}, {276, 476}, {179, 475}, {180, 161}}) {
        PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), 9);
      }
    }
    if (index == 25) {
      EXPECT_EQ(Pixel(276, 162), 0);
      EXPECT_EQ(Pixel(276, 475), 0);
      EXPECT_EQ(Pixel(180, 475), 0);
      EXPECT_EQ(Pixel(277, 162), 9);
      EXPECT_EQ(Pixel(276, 476), 9);
      EXPECT_EQ(Pixel(179, 475), 9);
      EXPECT_EQ(Pixel(180, 161), 9);
    }
  };
  for (const KeyCode& k : keysPressed) host.QueueKey(k);
  int16_t count = 25;
  EXPECT_EQ(RunUntilIdle([&] { SelectFile(current, count, 180, 150, "QLV"); }), 0);
  seen.push_back(current);
  ASSERT_EQ(seen.size(), 53u);
  ASSERT_EQ(host.generationAtKey.size(), 52u);
  EXPECT_EQ(seen[24], "N25.QLV");  // row 25 before the scroll
  EXPECT_EQ(seen[25], "N26.QLV");  // scrolled: names 2 ... 26, row 25 highlighted
  EXPECT_EQ(bottomRow[25], Row::Highlighted);
  EXPECT_EQ(host.generationAtKey[25], host.generationAtKey[26]);  // the 26th Down: nothing
  EXPECT_EQ(seen[50], "N02.QLV");  // row 1 of the scrolled window
  EXPECT_EQ(topRow[50], Row::Highlighted);
  EXPECT_EQ(seen[51], "N01.QLV");  // scrolled back to names 1 ... 25
  EXPECT_EQ(seen[52], "N01.QLV");
  EXPECT_EQ(host.generationAtKey[51], videoCard.generation);  // the last Up: nothing
  EXPECT_EQ(count, 25);
  EXPECT_EQ(RowAt(1), Row::Highlighted);
  EXPECT_EQ(RowAt(25), Row::Plain);
}

// End shows the last name (the window scrolled as far as Down would take it),
// Home the first; where they have nothing to do they draw nothing.
TEST_F(FileSelector, HomeAndEndReachTheEndsOfTheListing) {
  const KeyCode home{'\0', 'G'}, end{'\0', 'O'};
  const struct {
    int files;
    std::vector<KeyCode> keys;
    std::string result;
    int highlighted;  // the row
    std::vector<size_t> idle;  // keys (from 0) that drew nothing
  } cases[] = {
      {40, {end}, "N40.QLV", 25, {}},
      {40, {end, end}, "N40.QLV", 25, {1}},
      {40, {end, keys::Up, home}, "N01.QLV", 1, {}},
      {40, {end, home, home}, "N01.QLV", 1, {2}},
      {3, {end}, "N03.QLV", 3, {}},
      {3, {home}, "N01.QLV", 1, {0}},
      {25, {end, keys::Down}, "N25.QLV", 25, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.files) + " files, " + std::to_string(c.keys.size()) + " keys");
    for (const auto& entry : fs::directory_iterator("."))
      if (entry.path().extension() == ".QLV") fs::remove(entry.path());
    MakeLevels(c.files);
    host.generationAtKey.clear();
    const Outcome out = Select(host, c.keys);
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.result, c.result);
    EXPECT_EQ(RowAt(c.highlighted), Row::Highlighted);
    EXPECT_EQ(RowAt(c.highlighted == 1 ? 2 : c.highlighted - 1), Row::Plain);
    host.generationAtKey.push_back(videoCard.generation);
    for (const size_t i : c.idle) EXPECT_EQ(host.generationAtKey[i], host.generationAtKey[i + 1]) << "key " << i;
  }
}

TEST_F(FileSelector, OtherKeysIncludingPlainHAndPAreIgnoredWithoutRedraw) {
  MakeLevels(3);
  const Outcome out = Select(host, {keys::Down, "H", "P", keys::Left, keys::F1, " ", "\t"});
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.result, "N02.QLV");
  EXPECT_EQ(RowAt(2), Row::Highlighted);
  ASSERT_EQ(host.generationAtKey.size(), 7u);
  for (size_t i = 1; i < host.generationAtKey.size(); ++i) {
    EXPECT_EQ(host.generationAtKey[i], videoCard.generation) << "key " << i;
  }
}

TEST_F(FileSelector, EnterReturnsTheHighlightedNameAndEscTheEmptyName) {
  MakeLevels(4);
  const Outcome chosen = Select(host, {keys::Down, keys::Down, keys::Enter, keys::Down});
  EXPECT_EQ(chosen.status, -1);
  EXPECT_EQ(chosen.result, "N03.QLV");
  EXPECT_TRUE(ScreenIsBlack());

  const Outcome declined = Select(host, {keys::Down, keys::Esc});
  EXPECT_EQ(declined.status, -1);
  EXPECT_EQ(declined.result, "");
  EXPECT_TRUE(ScreenIsBlack());
}

TEST_F(FileSelector, ListsAnyCaseOfTheExtensionOrderedWithoutRegardToCase) {
  for (const char* name : {"b.qlv", "LEVEL10.QLV", "a.QLV", "Level2.Qlv", "LEVEL1.QLV", "c.txt", "qlv", ".QLV.txt"}) {
    WriteFile(name, std::string(704, ' '));
  }
  fs::create_directory("sub.qlv");
  const std::vector<std::string> expected = {"a.QLV", "b.qlv", "LEVEL1.QLV", "LEVEL10.QLV", "Level2.Qlv"};
  EXPECT_EQ(ListFilesWithExtension("QLV"), expected);

  const Outcome out = Select(host, {keys::Down, keys::Down, keys::Down, keys::Down, keys::Enter});
  EXPECT_EQ(out.result, "Level2.Qlv");
}

TEST_F(FileSelector, LeavesTheFolderAsItWasIncludingAUsersTempFile) {
  MakeLevels(2);
  WriteFile("temp.$$$", "the user's own notes\r\n");
  const auto before = FolderContents();
  const Outcome out = Select(host, {keys::Down, keys::Enter});
  EXPECT_EQ(out.result, "N02.QLV");
  EXPECT_EQ(FolderContents(), before);
  const auto kept = ReadFile("temp.$$$");
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "the user's own notes\r\n");
}

TEST_F(FileSelector, LongNamesAreChosenWhole) {
  WriteFile("A_RATHER_LONG_NAME.QLV", std::string(704, ' '));
  const Outcome out = Select(host, {keys::Enter});
  EXPECT_EQ(out.result, "A_RATHER_LONG_NAME.QLV");
}

}  // namespace
