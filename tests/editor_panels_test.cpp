// The editor's own panels (F2 name and hint, F3 keys, F4 all tiles): shown
// by the front end only, so the editor's screen in display memory is
// exactly as it was; F4's pick changes the tile as + and - would; F2's name
// and hint are written after the board on F1, other lines of the file kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/level_editor.h"
#include "game/level.h"
#include "game/level_notes.h"
#include "platform/video.h"
#include "support.h"

using namespace testing_support;

namespace {
const KeyCode kF2{'\0', '<'}, kF3{'\0', '='}, kF4{'\0', '>'};

class PanelHost : public KeyWatchingHost {
 public:
  void ShowPanel(const FrontPanel& panel) override { panels.push_back(panel); }
  void TakingText(bool taking) override { takingText.push_back(taking); }
  std::vector<FrontPanel> panels;
  std::vector<bool> takingText;
};

std::vector<KeyCode> Chars(const std::string& text) {
  std::vector<KeyCode> out;
  for (char c : text) out.push_back(KeyCode(1, c));
  return out;
}

class EditorPanels : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadless(host);
    host.echoToStderr(false);
  }
  // The editor on a new level, the keys queued at once; the screen after each key.
  void Edit(const std::vector<KeyCode>& keys) {
    host.onKey = [this](size_t) { screens.emplace_back(displayMemory.begin(), displayMemory.begin() + 640 * 480); };
    for (const KeyCode& k : keys) host.QueueKey(k);
    RunUntilIdle([] { RunLevelEditor(testGame, testSession.editorChecks); });
    screens.emplace_back(displayMemory.begin(), displayMemory.begin() + 640 * 480);
  }
  ScratchDir dir;
  PanelHost host;
  std::vector<std::vector<uint8_t>> screens;
};
}  // namespace

TEST_F(EditorPanels, HelpAndTilesShowOverTheScreenAndLeaveItAsItWas) {
  Edit({kF3, "x", kF4, keys::Right, keys::Up, keys::Left, keys::Esc});
  // Every key but the arrows and Esc of the palette: the screen never moved.
  for (const auto& s : screens) ASSERT_EQ(s, screens.front());
  ASSERT_GE(host.panels.size(), 6u);
  const FrontPanel& help = host.panels[0];
  std::string all;
  for (const std::string& line : help.lines) all += line + "\n";
  for (const char* key : {"Enter", "F1", "F2", "F4", "F5", "F6", "F7", "Esc", "+  -", "Arrows"})
    EXPECT_NE(all.find(key), std::string::npos) << key;
  EXPECT_TRUE(host.panels[1].lines.empty()) << "the help closed by a key";
  // The palette opens on the tile in use (the 1x stone, 6) and wraps: 7, 15, 14.
  std::vector<int> framed;
  for (size_t i = 2; i < host.panels.size(); ++i)
    if (host.panels[i].tiles) framed.push_back(host.panels[i].chosenTile);
  EXPECT_EQ(framed, (std::vector<int>{6, 7, 15, 14}));
  EXPECT_FALSE(host.panels.back().tiles) << "Esc closes the palette";
}

TEST_F(EditorPanels, ATileTakenFromThePaletteIsTheOneEnterPlaces) {
  // Right from 6 to 15 wraps to the empty cell (0) and on to the heart (1).
  std::vector<KeyCode> keys = {kF4};
  for (int i = 0; i < 11; ++i) keys.push_back(keys::Right);
  keys.push_back(keys::Enter);  // takes the heart
  keys.push_back(keys::Enter);  // places it
  Edit(keys);
  EXPECT_EQ(levelMap[1], LifeStone);
  EXPECT_EQ(Pixel(1, 461), 45);  // the heart's light shade: the sample at (0, 460)
}

TEST_F(EditorPanels, NameAndHintGoAfterTheBoardOnSaveAndEscKeepsThem) {
  // A file with a name, a hint and a chapter line; F2 types over them.
  WriteFile("MINE.QLV", std::string(704, 'H') + "name: Old\nhint: Old hint\nchapter: 2 Two\n");
  std::vector<KeyCode> keys = {keys::Enter, kF2};  // the file chosen, then F2
  for (int i = 0; i < 3; ++i) keys.push_back(keys::Backspace);
  for (const KeyCode& k : Chars("Mine")) keys.push_back(k);
  keys.push_back(keys::Enter);
  for (int i = 0; i < 8; ++i) keys.push_back(keys::Backspace);
  for (const KeyCode& k : Chars("Go round")) keys.push_back(k);
  keys.push_back(keys::Enter);
  keys.push_back(keys::F1);
  keys.push_back(keys::Enter);  // saved as MINE.QLV again
  Edit(keys);
  const std::vector<uint8_t> bytes = ReadFile("MINE.QLV");
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text.substr(0, 704), std::string(704, 'H'));
  EXPECT_EQ(text.substr(704), "name: Mine\nhint: Go round\nchapter: 2 Two\n");
  EXPECT_EQ(ReadLevelNotes("MINE.QLV").name, "Mine");
  // While the name is typed, every letter is the player's (M is no mute key).
  ASSERT_GE(host.takingText.size(), 2u);
  EXPECT_TRUE(host.takingText[0]);

  // Esc in F2 changes nothing; a save without F2 leaves what follows the board.
  host.panels.clear();
  Edit({keys::Enter, kF2, "x", keys::Esc, keys::F1, keys::Enter});
  const std::vector<uint8_t> again = ReadFile("MINE.QLV");
  EXPECT_EQ(std::string(again.begin(), again.end()), text);
}
