// The level editor: in-process on the headless machine where the screen or
// the board must be looked at, end-to-end through quarlen-script otherwise.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "editor/level_editor.h"
#include "frame/menu.h"
#include "frame/program.h"
#include "game/level.h"
#include "game/state.h"
#include "gfx/framebuffer.h"
#include "platform/video.h"
#include "support.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {
using WatchingHost = KeyWatchingHost;

std::vector<KeyCode> Chars(const std::string& text) {
  std::vector<KeyCode> out;
  for (char c : text) out.push_back(KeyCode(1, c));
  return out;
}

std::vector<KeyCode> Repeat(const KeyCode& key, int times) { return std::vector<KeyCode>(static_cast<size_t>(times), key); }

std::vector<KeyCode> Keys(std::initializer_list<std::vector<KeyCode>> parts) {
  std::vector<KeyCode> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

struct EditorRun {
  int status;     // -1: the editor returned; 0: it was still waiting for a key
  Screen next;
};

// Runs the editor alone with the keys queued at once (neither the selector,
// the editor nor the name entry discards keys).
EditorRun Edit(ScriptHost& host, const std::vector<KeyCode>& keys) {
  for (const KeyCode& k : keys) host.QueueKey(k);
  Screen next = Screen::Exit;
  const int status = RunUntilIdle([&] { next = RunLevelEditor(testGame, testSession.editorChecks); });
  return {status, next};
}

// Runs the whole program; each step is taken at a key wait of its own.
int RunSteps(ScriptHost& host, const std::vector<std::vector<KeyCode>>& steps) {
  for (const auto& step : steps) {
    ScriptHost::Command c{};
    c.kind = ScriptHost::Command::Keys;
    c.keys = step;
    host.AddCommand(c);
  }
  host.echoToStderr(false);
  return RunProgram(host, testSession);
}

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string MapLetters() {
  std::string letters;
  for (int i = 1; i <= kBoardCells; ++i) letters += TileLetter(levelMap[static_cast<size_t>(i)]);
  return letters;
}

std::set<std::string> FolderContents(const fs::path& folder = ".") {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

bool RegionIn(int x1, int y1, int x2, int y2, int low, int high, bool needSome = true) {
  bool some = false;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      const int c = Pixel(x, y);
      if (c == 0) continue;
      if (c < low || c > high) return false;
      some = true;
    }
  }
  return some || !needSome;
}

bool RegionBlack(int x1, int y1, int x2, int y2) { return RegionIn(x1, y1, x2, y2, 0, 0, false); }

bool CursorAt(int column, int row) {
  const int x = 20 * column, y = 20 * row;
  return Pixel(x + 1, y + 1) == 15 && Pixel(x + 19, y + 1) == 15 && Pixel(x + 1, y + 19) == 15 &&
         Pixel(x + 19, y + 19) == 15 && Pixel(x + 10, y + 1) == 15;
}

std::vector<uint8_t> Screenshot() { return std::vector<uint8_t>(displayMemory.begin(), displayMemory.begin() + 640 * 480); }

// A level file: 704 letters from a filler, with some cells set (1-based).
std::string LevelText(char filler, std::initializer_list<std::pair<int, char>> cells) {
  std::string text(704, filler);
  for (auto [cell, letter] : cells) text[static_cast<size_t>(cell - 1)] = letter;
  return text;
}

class Editor : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadless(host);
    host.echoToStderr(false);
  }
  ScratchDir dir;
  WatchingHost host;
};

TEST_F(Editor, OpensOnAnEmptyBoardWithTheToolsDrawn) {
  const EditorRun run = Edit(host, {});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(CursorAt(0, 0));
  EXPECT_EQ(Pixel(1, 461), 105);  // the 1x moveable stone's light shade: the sample at (0, 460)
  EXPECT_TRUE(RegionIn(30, 468, 290, 479, 120, 131));
  EXPECT_TRUE(RegionIn(300, 468, 639, 479, 24, 35));
  EXPECT_TRUE(RegionBlack(21, 0, 639, 439));
  EXPECT_TRUE(std::all_of(levelMap.begin(), levelMap.end(), [](int16_t c) { return c == Empty; }));
}

TEST_F(Editor, NewLevelKeepsTheCellsLeftInMemoryAndShowsThemOnceTheCursorLeaves) {
  levelMap[1] = Moveable3x;
  levelMap[2] = NotMoveable;
  levelMap[33] = LifeStone;
  levelMap[704] = PlayerDown;
  Edit(host, {keys::Right});
  EXPECT_EQ(Pixel(1, 1), 69);       // cell 1 redrawn from the map as the cursor left it
  EXPECT_TRUE(CursorAt(1, 0));      // the cursor now stands on cell 2 ...
  EXPECT_TRUE(RegionBlack(21, 21, 38, 38));  // ... whose stone is not drawn yet
  EXPECT_TRUE(RegionBlack(0, 20, 19, 39));   // nor cell 33's
  const std::string before = MapLetters();

  const EditorRun saved = Edit(host, Keys({{keys::F1}, Chars("kept"), {keys::Enter}}));
  EXPECT_EQ(saved.status, -1);
  EXPECT_EQ(saved.next, Screen::MenuTop);
  EXPECT_EQ(Text(ReadFile("KEPT.QLV")), before);
  EXPECT_EQ(before.substr(0, 2), "DE");
  EXPECT_EQ(before[32], 'B');
  EXPECT_EQ(before[703], 'J');
}

TEST_F(Editor, CursorStaysOnTheBoard) {
  // Up and Left at (0, 0) do nothing; Right stops at column 31, Down at row 21.
  const auto keysPressed = Keys({{keys::Up, keys::Left},
                                 Repeat(keys::Right, 32),
                                 Repeat(keys::Down, 22),
                                 {keys::Enter},
                                 Repeat(keys::Left, 31),
                                 Repeat(keys::Up, 21),
                                 {"+", keys::Enter}});
  Edit(host, keysPressed);
  // Keys 0, 1 (Up, Left at the corner), 33 (Right at column 31) and 55 (Down
  // at row 21) drew nothing.
  const auto& g = host.generationAtKey;
  ASSERT_EQ(g.size(), keysPressed.size());
  EXPECT_EQ(g[0], g[1]);
  EXPECT_EQ(g[1], g[2]);
  EXPECT_EQ(g[33], g[34]);
  EXPECT_EQ(g[55], g[56]);
  EXPECT_EQ(levelMap[704], Moveable1x);
  EXPECT_EQ(levelMap[1], AlwaysMoveable);
  EXPECT_EQ(std::count(levelMap.begin() + 1, levelMap.end(), Empty), kMapCells - 2);
  EXPECT_TRUE(CursorAt(0, 0));
  EXPECT_EQ(Pixel(621, 421), 105);  // cell 704 drawn as a 1x moveable stone
}

TEST_F(Editor, StartTileRemovesEveryOtherStartCellAndCanItselfBeCovered) {
  WriteFile("LEVEL1.QLV", LevelText('G', {{2, 'L'}, {50, 'I'}, {300, 'K'}}));
  // Load, select PlayerLeft (6 + 5), place it on cell 1.
  Edit(host, Keys({{keys::Enter}, Repeat("+", 5), {keys::Enter}}));
  EXPECT_EQ(levelMap[1], PlayerLeft);
  for (int cell : {2, 50, 300}) {
    EXPECT_EQ(levelMap[static_cast<size_t>(cell)], Empty) << cell;
    const int x = 20 * ((cell - 1) % 32), y = 20 * ((cell - 1) / 32);
    EXPECT_TRUE(RegionBlack(x, y, x + 19, y + 19)) << cell;
  }
  int starts = 0;
  for (int i = 1; i <= kBoardCells; ++i) starts += levelMap[static_cast<size_t>(i)] >= PlayerUp && levelMap[static_cast<size_t>(i)] <= PlayerLeft;
  EXPECT_EQ(starts, 1);

  // A stone over the only start cell leaves the board without one; it saves so.
  Edit(host, Keys({{keys::Esc, keys::Enter, keys::F1}, Chars("NOSTART"), {keys::Enter}}));
  const std::string saved = Text(ReadFile("NOSTART.QLV"));
  ASSERT_EQ(saved.size(), 704u);
  EXPECT_EQ(saved.find_first_of("IJKL"), std::string::npos);
  EXPECT_EQ(saved[0], 'G');
}

TEST_F(Editor, PlusAtFifteenAndMinusAtZeroDoNothing) {
  const auto keysPressed = Keys({Repeat("-", 7), Repeat("+", 16), {keys::Enter}});
  Edit(host, keysPressed);
  const auto& g = host.generationAtKey;
  ASSERT_EQ(g.size(), keysPressed.size());
  EXPECT_EQ(g[6], g[7]);    // the seventh "-" (at 0)
  EXPECT_EQ(g[22], g[23]);  // the sixteenth "+" (at 15)
  EXPECT_NE(g[5], g[6]);    // the sixth "-" (1 to 0) did draw
  EXPECT_EQ(levelMap[1], NoRightStone);
  // Sample and label of tile 15; the label area holds the label alone.
  EXPECT_EQ(Pixel(1, 461), 32);
  EXPECT_TRUE(RegionIn(30, 468, 290, 479, 120, 131));
}

// The pixels drawn while each key was handled, by key index.
std::vector<std::vector<std::array<int, 2>>> pixelsByKey;
void NotePixel(int16_t x, int16_t y, int32_t) {
  if (!pixelsByKey.empty()) pixelsByKey.back().push_back({x, y});
}

TEST_F(Editor, KeysRedrawOnlyWhatChanged) {
  host.onKey = [](size_t) { pixelsByKey.emplace_back(); };
  pixelTraceHook = NotePixel;
  Edit(host, {keys::Right, "+", keys::Enter, keys::Down});
  pixelTraceHook = nullptr;
  ASSERT_EQ(pixelsByKey.size(), 4u);
  struct Area {
    int x1, y1, x2, y2;
  };
  const std::vector<std::vector<Area>> allowed = {
      {{0, 0, 39, 19}},                            // Right: the cell left and the new outline
      {{0, 460, 19, 479}, {30, 468, 290, 479}},    // "+": the sample and the label area
      {{20, 0, 39, 19}},                           // Enter: the cell under the cursor
      {{20, 0, 39, 39}},                           // Down: the cell left and the new outline
  };
  for (size_t k = 0; k < pixelsByKey.size(); ++k) {
    EXPECT_FALSE(pixelsByKey[k].empty()) << "key " << k;
    for (const auto& pixel : pixelsByKey[k]) {
      const int x = pixel[0], y = pixel[1];
      const bool inside = std::any_of(allowed[k].begin(), allowed[k].end(), [&](const Area& a) {
        return x >= a.x1 && x <= a.x2 && y >= a.y1 && y <= a.y2;
      });
      ASSERT_TRUE(inside) << "key " << k << " drew at " << x << "," << y;
    }
  }
  EXPECT_EQ(Pixel(1, 461), 32);  // the always moveable stone
  EXPECT_EQ(Pixel(21, 1), 32);   // placed on cell 2
  EXPECT_TRUE(CursorAt(1, 1));
}

TEST_F(Editor, LoadedLevelIsSavedBesideItUnderTheTypedName) {
  const std::string original = LevelText(' ', {{1, 'D'}, {100, 'I'}, {704, 'P'}, {5, 'd'}});
  WriteFile("LEVEL1.QLV", original);
  levelMap[5] = JumpStone;  // "d" is no letter: the cell keeps what it held
  const EditorRun run = Edit(host, Keys({{keys::Enter, keys::Right, keys::Enter, keys::F1}, Chars("a"), {keys::Enter}}));
  EXPECT_EQ(run.status, -1);
  EXPECT_EQ(run.next, Screen::MenuTop);
  EXPECT_EQ(Text(ReadFile("LEVEL1.QLV")), original);
  std::string expected = original;
  expected[1] = 'G';
  expected[4] = 'M';
  EXPECT_EQ(Text(ReadFile("LEVEL1A.QLV")), expected);
  EXPECT_EQ(FolderContents().count("LEVEL1A.QLV"), 1u);
}

TEST_F(Editor, EscInTheNameEntryWritesNothing) {
  WriteFile("LEVEL1.QLV", LevelText('G', {}));
  const auto before = FolderContents();
  // New level: Enter on the empty name starts the entry again; Esc abandons.
  const EditorRun fresh = Edit(host, {keys::Esc, keys::Enter, keys::F1, keys::Enter, keys::Esc});
  EXPECT_EQ(fresh.status, -1);
  EXPECT_EQ(fresh.next, Screen::MenuTop);
  // Loaded level: the preset name, one more letter, then Esc.
  const EditorRun loaded = Edit(host, {keys::Enter, keys::F1, "x", keys::Esc});
  EXPECT_EQ(loaded.status, -1);
  EXPECT_EQ(loaded.next, Screen::MenuTop);
  EXPECT_EQ(FolderContents(), before);
  EXPECT_EQ(Text(ReadFile("LEVEL1.QLV")), LevelText('G', {}));
}

TEST_F(Editor, SavingOverALongerFileKeepsItsTail) {
  const std::string tail = "-- notes after the board --";
  WriteFile("LONG.QLV", LevelText('D', {}) + tail);
  Edit(host, {keys::Enter, "-", keys::Enter, keys::F1, keys::Enter});
  const std::string saved = Text(ReadFile("LONG.QLV"));
  EXPECT_EQ(saved, LevelText('D', {{1, 'F'}}) + tail);
}

struct NameCase {
  const char* typed;
  const char* file;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.file; }

class EditorNames : public Editor, public ::testing::WithParamInterface<NameCase> {};

TEST_P(EditorNames, TypedNameCannotLeaveTheFolder) {
  fs::create_directory("sub");
  Edit(host, Keys({{keys::F1}, Chars(GetParam().typed), {keys::Enter}}));
  std::set<std::string> expected = {"sub", GetParam().file, "xen.QBF", "arial.QBF", "cm9000.QBF"};
  EXPECT_EQ(FolderContents(), expected);
  EXPECT_TRUE(fs::is_empty("sub"));
  EXPECT_EQ(ReadFile(GetParam().file).size(), 704u);
}

std::string RefusedCaseName(const ::testing::TestParamInfo<NameCase>& info) {
  static const char* const names[] = {"Slash", "Backslash", "ColonStarQuestion", "AnglesBarQuote", "DotFirst"};
  return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(Refused, EditorNames,
                         ::testing::Values(NameCase{"sub/x", "SUBX.QLV"}, NameCase{"..\\up", "UP.QLV"},
                                           NameCase{"a:b*c?", "ABC.QLV"}, NameCase{"<d>|\"e", "DE.QLV"},
                                           NameCase{".x.", "X..QLV"}),
                         RefusedCaseName);

// Makes saving SAVE.QLV impossible: a read-only folder, or, where folder
// permissions do not stop this process (running as root), a directory named
// like the file.
enum class Obstacle { ReadOnlyFolder, DirectoryInTheWay };
void PrintTo(Obstacle o, std::ostream* os) { *os << (o == Obstacle::ReadOnlyFolder ? "read-only folder" : "directory"); }

class EditorSaveFailure : public Editor, public ::testing::WithParamInterface<Obstacle> {
 protected:
  void BlockTheSave() {
    if (GetParam() == Obstacle::ReadOnlyFolder) {
      fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
      if (::access(".", W_OK) != 0) return;
      // Root writes into read-only folders: block the name instead.
      std::cerr << "running as root: folder permissions do not stop writes, a directory blocks the name\n";
      fs::permissions(".", fs::perms::owner_all, fs::perm_options::add);
    }
    fs::create_directory("SAVE.QLV");
  }
};

TEST_P(EditorSaveFailure, NoticeThenBackToTheBoardAsItWas) {
  BlockTheSave();
  const auto before = FolderContents();
  // A cell left in memory under the box, never uncovered by the cursor: the
  // notice must not bring it to light.
  const int hidden = 1 + 14 + 32 * 10;
  levelMap[static_cast<size_t>(hidden)] = NotMoveable;
  // A stone and the cursor under the prompt box, tile 7 selected, F1, "save":
  // the notice. "x" is ignored, Enter goes back to the board; a stone is
  // placed, and a second F1 (the obstacle gone by then) saves under "save".
  const std::vector<KeyCode> keysPressed =
      Keys({Repeat(keys::Right, 10), Repeat(keys::Down, 11), {keys::Enter, "+", keys::F1}, Chars("save"),
            {keys::Enter, "x", keys::Enter, keys::Right, keys::Enter, keys::F1, keys::Enter}});
  const size_t f1 = 23, enterName = 28, dismiss = 30, secondF1 = 33;
  ASSERT_EQ(keysPressed[f1], keys::F1);
  ASSERT_EQ(keysPressed[dismiss], keys::Enter);
  ASSERT_EQ(keysPressed[secondF1], keys::F1);
  std::vector<uint8_t> atF1, atNotice;
  bool restoredChecked = false;
  host.onKey = [&](size_t index) {
    if (index == f1) atF1 = Screenshot();
    if (index == enterName + 1) atNotice = Screenshot();
    if (index == dismiss + 1) {
      // The box is gone: the screen is again what it was when F1 was pressed.
      EXPECT_TRUE(Screenshot() == atF1);
      EXPECT_EQ(FolderContents(), before);
      restoredChecked = true;
    }
    if (index == secondF1) {
      EXPECT_EQ(levelMap[1 + 11 + 32 * 11], AlwaysMoveable);  // the tile was still 7
      EXPECT_TRUE(CursorAt(11, 11));
      std::error_code ec;
      fs::permissions(".", fs::perms::owner_all, fs::perm_options::add, ec);
      fs::remove("SAVE.QLV", ec);
    }
  };
  const EditorRun run = Edit(host, keysPressed);
  EXPECT_EQ(run.status, -1);
  EXPECT_EQ(run.next, Screen::MenuTop);
  EXPECT_TRUE(restoredChecked);
  ASSERT_FALSE(atNotice.empty());
  // The notice: the white box with its black edges and the text in 72 ... 83.
  EXPECT_EQ(atNotice[218 * 640 + 172], 0);
  EXPECT_EQ(atNotice[248 * 640 + 468], 0);
  EXPECT_EQ(atNotice[240 * 640 + 400], 15);
  bool noticeText = false;
  for (int y = 220; y <= 231; ++y) {
    for (int x = 180; x < 468; ++x) {
      const int c = atNotice[static_cast<size_t>(y * 640 + x)];
      ASSERT_TRUE(c == 15 || (c >= 72 && c <= 83)) << x << "," << y << ": " << c;
      noticeText = noticeText || c != 15;
    }
  }
  EXPECT_TRUE(noticeText);
  // One line on the text screen names the file and the reason.
  const auto& lines = host.printedLines();
  ASSERT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("Quarlen: the level could not be saved, ", 0) == 0; }),
            1);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    const size_t name = l.find("SAVE.QLV");
    return name != std::string::npos && l.size() > name + 12;  // the reason follows the name
  })) << lines.back();
  // The entry field is gone: the row of the typed name is plain white.
  EXPECT_TRUE(std::all_of(atNotice.begin() + 236 * 640 + 290, atNotice.begin() + 236 * 640 + 330,
                          [](uint8_t c) { return c == 15; }));
  // The retry started from the name typed before and saved the whole board.
  const std::string saved = Text(ReadFile("SAVE.QLV"));
  ASSERT_EQ(saved.size(), 704u);
  EXPECT_EQ(saved, LevelText(' ', {{1 + 10 + 32 * 11, 'G'}, {1 + 11 + 32 * 11, 'H'}, {hidden, 'E'}}));
}

INSTANTIATE_TEST_SUITE_P(Obstacles, EditorSaveFailure,
                         ::testing::Values(Obstacle::ReadOnlyFolder, Obstacle::DirectoryInTheWay),
                         [](const auto& p) {
                           return p.param == Obstacle::ReadOnlyFolder ? "ReadOnlyFolder" : "DirectoryInTheWay";
                         });

// ---- the whole program -------------------------------------------------------

TEST(EditorProgram, NewLevelAfterStartUpIsAllEmpty) {
  ScratchDir dir;
  WriteFile("OLD.QLV", LevelText('D', {}));
  // Menu: Down to "Level Editor", Enter; selector: Esc (new level); save as "new".
  ASSERT_EQ(RunScriptBinary("key Down\nkey Enter\nkey Esc\nkey F1\ntype new\nkey Enter\n"), 0);
  EXPECT_EQ(Text(ReadFile("NEW.QLV")), std::string(704, ' '));
  EXPECT_EQ(Text(ReadFile("OLD.QLV")), LevelText('D', {}));
}

TEST(EditorProgram, NewLevelAfterAGameWritesTheCellsTheGameLeft) {
  ScratchDir dir;
  const std::string level = LevelText(' ', {{1, 'G'}, {2, 'D'}, {40, 'K'}, {41, 'G'}, {704, 'E'}, {3, 'z'}});
  WriteFile("LEVEL1.QLV", level);
  ScriptHost host;
  // Start Game, Esc back to the menu, Level Editor, Esc in the selector, save as AFTER.
  ASSERT_EQ(RunSteps(host, {{keys::Enter}, {keys::Esc}, {keys::Down}, {keys::Enter}, {keys::Esc},
                            Keys({{keys::F1}, Chars("after"), {keys::Enter}})}),
            0);
  std::string expected = level;
  expected[39] = ' ';  // the game took its start cell out of the board
  expected[2] = ' ';   // "z" is no letter: the cell kept the Empty of start-up
  EXPECT_EQ(Text(ReadFile("AFTER.QLV")), expected);
  EXPECT_EQ(Text(ReadFile("LEVEL1.QLV")), level);
}

TEST(EditorProgram, ShortFileBackToTheMenuWithTheFileUnchanged) {
  ScratchDir dir;
  const std::string shortLevel(703, 'G');
  WriteFile("SHORT.QLV", shortLevel);
  levelMap[7] = LifeStone;
  std::string errors;
  // Menu: Level Editor; selector: Enter on SHORT.QLV; then the menu again.
  ASSERT_EQ(RunScriptBinary("key Down\nkey Enter\nkey Enter\ndump back.tga\n", &errors), 0);
  EXPECT_EQ(Text(ReadFile("SHORT.QLV")), shortLevel);
  EXPECT_NE(errors.find("SHORT.QLV"), std::string::npos) << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  // Back at MenuTop: the title logo's version label stands again.
  const auto shot = ReadFile("back.tga");
  ASSERT_EQ(shot.size(), 307986u);
  EXPECT_EQ(shot[18 + 768 + 91 * 640 + 562], 30);
  const std::set<std::string> expected = {"SHORT.QLV", "back.tga", "xen.QBF", "arial.QBF", "cm9000.QBF"};
  EXPECT_EQ(FolderContents(), expected);

  // In-process: the board in memory is not touched by the refused file.
  ScriptHost host;
  ASSERT_EQ(RunSteps(host, {{keys::Down}, {keys::Enter}, {keys::Enter}}), 0);
  EXPECT_EQ(levelMap[7], LifeStone);
  EXPECT_EQ(levelMap[1], Empty);
  ASSERT_EQ(host.printedLines().size(), 1u);
  EXPECT_NE(host.printedLines()[0].find("SHORT.QLV"), std::string::npos);
}

TEST(EditorProgram, LevelMadeInTheEditorIsPlayedFromStartGame) {
  ScratchDir dir;
  ScriptHost host;
  // Level Editor (the folder holds no level: the board opens at once); a
  // figure facing right on cell 1 (tile 10), a 1x stone on cell 2; save as
  // level1; then Start Game and step right onto the stone.
  const auto edit = Keys({Repeat("+", 4), {keys::Enter}, Repeat("-", 4), {keys::Right, keys::Enter, keys::F1},
                          Chars("level1"), {keys::Enter}});
  ASSERT_EQ(RunSteps(host, {{keys::Down}, {keys::Enter}, edit, {keys::Up}, {keys::Enter}, {keys::Right}, {keys::Right}}),
            0);
  EXPECT_EQ(Text(ReadFile("LEVEL1.QLV")), LevelText(' ', {{1, 'K'}, {2, 'G'}}));
  // The only stone was taken: the game went on to level 2.
  EXPECT_EQ(gameState.level, 2);
  EXPECT_GT(gameState.points, 0);
  EXPECT_FALSE(fs::exists("LEVEL2.QLV"));
}

}  // namespace
