/*
 * Checks how level files of 704 letters turn into the 1-based cells of levelMap and back, how a
 * board is drawn, and how its stones are counted. Byte k - 1 of a file belongs to cell k, and cell
 * 705 is the first one past the board. The tests share the global levelMap and displayMemory, so
 * each sets up the cells it relies on before acting. File tests work in a ScratchDir, which keeps
 * the level files they write apart from each other.
 */
#include <unistd.h>

#include <array>
#include <filesystem>

#include "game/level.h"
#include "game/state.h"
#include "game_fixtures.h"
#include "gfx/tiles.h"
#include "platform/files.h"
#include "platform/video.h"
#include "support.h"

using namespace testing_support;
using namespace game_fixtures;

namespace {
std::string Letters(size_t count, char letter) { return std::string(count, letter); }
}  // namespace

TEST(LevelFile, NameIsLevelNumberWithoutBlanks) {
  EXPECT_EQ(LevelFileName(1), "LEVEL1.QLV");
  EXPECT_EQ(LevelFileName(12), "LEVEL12.QLV");
}

// The board is 22 rows of 32 cells, hence 704 bytes. A longer file is accepted and a shorter one
// fails, even by a single byte.
TEST(LevelFile, ReadsExactlyTheFirst704Bytes) {
  struct Case {
    size_t size;
    bool ok;
  };
  for (const Case c : {Case{704, true}, Case{703, false}, Case{705, true}, Case{2000, true}, Case{0, false}}) {
    SCOPED_TRACE(c.size);
    ScratchDir dir;
    // Cells the reader does not reach must still be Empty afterwards, so the map is reset for each
    // size.
    levelMap.fill(Empty);
    // Moveable1x everywhere; a tail of NotMoveable that must not be read.
    std::string content = Letters(std::min<size_t>(c.size, 704), 'G');
    if (c.size > 704) content += Letters(c.size - 704, 'E');
    WriteFile("L.QLV", content);
    int16_t facing = 0;
    EXPECT_EQ(ReadLevelFile(levelMap, "L.QLV", facing), c.ok);
    // A short file is read as far as it goes, and is left as it was.
    for (size_t k = 1; k <= 704; ++k) {
      // With 703 bytes, cells 1 to 703 hold the stone and cell 704 is still Empty, although the
      // call reports failure.
      ASSERT_EQ(levelMap[k], k <= c.size ? Moveable1x : Empty) << k;
    }
    EXPECT_EQ(levelMap[705], Empty);
    EXPECT_EQ(ReadFile("L.QLV").size(), c.size);
  }
}

TEST(LevelFile, MissingFileFailsAndCreatesNothing) {
  ScratchDir dir;
  // A non-zero start value shows that a failed read does not even reset the facing.
  int16_t facing = 9;
  EXPECT_FALSE(ReadLevelFile(levelMap, "LEVEL1.QLV", facing));
  EXPECT_FALSE(FileExists("LEVEL1.QLV"));
  EXPECT_TRUE(ListCurrentDirectory().size() == 3);  // the three fonts only
  EXPECT_EQ(facing, 9);
}

TEST(LevelFile, BytesThatAreNoLettersKeepTheCell) {
  ScratchDir dir;
  levelMap.fill(Empty);
  // These three cells start out different from Empty, so a reader that blanked a cell on an
  // unknown byte would be noticed. Byte 4 goes to cell 5, byte 5 to cell 6 and so on.
  levelMap[5] = Moveable3x;
  levelMap[6] = JumpStone;
  levelMap[7] = NoLeftStone;
  std::string content = Board({});
  content[4] = 'd';   // lower case
  content[5] = 'A';   // not a letter of the format
  content[6] = '\n';  // a line end
  content[7] = 'Q';   // past the last letter
  content[8] = 'P';
  content[9] = 'B';
  WriteFile("L.QLV", content);
  int16_t facing = 0;
  ASSERT_TRUE(ReadLevelFile(levelMap, "L.QLV", facing));
  EXPECT_EQ(levelMap[5], Moveable3x);
  EXPECT_EQ(levelMap[6], JumpStone);
  EXPECT_EQ(levelMap[7], NoLeftStone);
  EXPECT_EQ(levelMap[8], Empty);
  EXPECT_EQ(levelMap[9], NoRightStone);
  EXPECT_EQ(levelMap[10], LifeStone);
  EXPECT_EQ(facing, 0);
}

TEST(LevelFile, SeveralStartLettersLastOneWinsAllBecomeEmpty) {
  ScratchDir dir;
  ScriptHost host;
  StartHeadless(host);
  // The two figures as the tiles draw them, for comparison.
  DrawTile(20 * 3, 20 * 3, PlayerUp);
  DrawTile(20 * 23, 20 * 18, PlayerLeft);
  // A copy is needed because the screen is cleared next and then drawn again by the code under
  // test.
  const auto reference = displayMemory;
  displayMemory.fill(0);

  std::string content = Board({"GGGG"});
  // Cell 100 is index 99 from zero: 99 = 3 * 32 + 3. In the same way 599 = 18 * 32 + 23.
  content[99] = 'I';   // cell 100: column 3, row 3
  content[599] = 'L';  // cell 600: column 23, row 18
  WriteFile("L.QLV", content);
  int16_t facing = 0;
  ASSERT_TRUE(ReadLevelFile(levelMap, "L.QLV", facing));
  EXPECT_EQ(facing, PlayerLeft);
  GameState s;
  // A value no board position can have, so all three fields must really be set by
  // DrawBoardForPlay.
  s.playerColumn = s.playerRow = s.playerCell = -5;
  DrawBoardForPlay(levelMap, s.playerColumn, s.playerRow, s.playerCell);
  EXPECT_EQ(s.playerColumn, 23);
  EXPECT_EQ(s.playerRow, 18);
  EXPECT_EQ(s.playerCell, 600);
  EXPECT_EQ(levelMap[100], Empty);
  EXPECT_EQ(levelMap[600], Empty);
  EXPECT_EQ(levelMap[1], Moveable1x);
  // Both start letters are drawn as figures, also the one that lost, even though both cells are
  // Empty in the map by now. The corners are 20 times the column and row.
  for (const auto& [x0, y0] : {std::pair{60, 60}, std::pair{460, 360}}) {
    for (int y = y0; y < y0 + 20; ++y)
      for (int x = x0; x < x0 + 20; ++x) ASSERT_EQ(Pixel(x, y), reference[static_cast<size_t>(y * 640 + x)]);
  }
}

TEST(LevelFile, BoardWithoutStartKeepsThePosition) {
  ScratchDir dir;
  levelMap.fill(Empty);
  levelMap[Cell(2, 2)] = Moveable1x;
  // The three numbers do not belong together: column 7, row 8 would be cell 264. A cell recomputed
  // from column and row would therefore fail the test.
  int16_t column = 7, row = 8, cell = 9;
  DrawBoardForPlay(levelMap, column, row, cell);
  EXPECT_EQ(column, 7);
  EXPECT_EQ(row, 8);
  EXPECT_EQ(cell, 9);
}

// Unlike DrawBoardForPlay, DrawBoard only draws: it neither empties a start cell nor reports a
// position.
TEST(LevelFile, DrawBoardLeavesStartCellsInTheMap) {
  ScratchDir dir;
  ScriptHost host;
  StartHeadless(host);
  levelMap.fill(Empty);
  levelMap[1] = PlayerDown;
  levelMap[704] = Moveable2x;
  DrawBoard(levelMap);
  EXPECT_EQ(levelMap[1], PlayerDown);
  // The board covers x 0 ... 639, y 0 ... 439 and nothing below.
  for (int x = 0; x < 640; ++x) ASSERT_EQ(Pixel(x, 440), 0);
}

TEST(LevelFile, WriteGivesOneLetterPerCell) {
  ScratchDir dir;
  levelMap.fill(Empty);
  levelMap[1] = Moveable3x;
  // Codes 1 to 15 go into cells 101 to 115, so they are found in bytes 100 to 114 as the letters B
  // to P.
  for (int code = 1; code <= 15; ++code) levelMap[static_cast<size_t>(100 + code)] = static_cast<int16_t>(code);
  levelMap[705] = Moveable3x;  // below the board: never written
  ASSERT_TRUE(WriteLevelFile(levelMap, "NEW.QLV"));
  const auto bytes = ReadFile("NEW.QLV");
  ASSERT_EQ(bytes.size(), 704u);
  EXPECT_EQ(bytes[0], 'D');
  EXPECT_EQ(bytes[703], ' ');
  for (int code = 1; code <= 15; ++code) EXPECT_EQ(bytes[static_cast<size_t>(99 + code)], 65 + code);
  // And it reads back to the same board.
  const LevelMap written = levelMap;
  // The map is filled with another stone first, so the blanks in the file have to write Empty
  // actively. Start codes survive too, since reading alone does not clear them.
  levelMap.fill(AlwaysMoveable);
  int16_t facing = 0;
  ASSERT_TRUE(ReadLevelFile(levelMap, "NEW.QLV", facing));
  for (size_t k = 1; k <= 704; ++k) ASSERT_EQ(levelMap[k], written[k]) << k;
}

TEST(LevelFile, WriteOverALongerFileKeepsItsTail) {
  ScratchDir dir;
  WriteFile("OLD.QLV", Letters(704, 'H') + "tail of an older file");
  levelMap.fill(Empty);
  levelMap[2] = Moveable1x;
  ASSERT_TRUE(WriteLevelFile(levelMap, "OLD.QLV"));
  const auto bytes = ReadFile("OLD.QLV");
  const std::string text(bytes.begin(), bytes.end());
  // The first 704 bytes are replaced by one blank, one G and 702 blanks; what follows them is
  // carried over unchanged.
  EXPECT_EQ(text, " G" + Letters(702, ' ') + "tail of an older file");
  // No temporary file is left beside it.
  EXPECT_EQ(ListCurrentDirectory().size(), 4u);
}

TEST(LevelFile, WriteThatCannotSucceedLeavesTheFileAlone) {
  ScratchDir dir;
  levelMap.fill(Moveable1x);
  // A folder of that name cannot be replaced.
  std::filesystem::create_directory("DIR.QLV");
  EXPECT_FALSE(WriteLevelFile(levelMap, "DIR.QLV"));
  EXPECT_TRUE(std::filesystem::is_directory("DIR.QLV"));
  // The superuser is not held back by permission bits, so this half would not fail as expected
  // there.
  if (::geteuid() != 0) {
    WriteFile("RO.QLV", Letters(704, 'H'));
    // The folder loses its write permission, not the file: no entry can be created or replaced in
    // it, and the old content must survive that.
    std::filesystem::permissions(".", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(WriteLevelFile(levelMap, "RO.QLV"));
    // Write permission comes back before the test ends, so that entries in the folder can be
    // removed again.
    std::filesystem::permissions(".", std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadFile("RO.QLV"), std::vector<uint8_t>(704, 'H'));
  }
}

TEST(LevelFile, CountStonesWeighsTheWornStones) {
  levelMap.fill(Empty);
  levelMap[1] = Moveable3x;
  levelMap[2] = Moveable2x;
  levelMap[3] = Moveable1x;
  levelMap[704] = Moveable3x;
  for (int16_t code : {LifeStone, ReverseStone, NotMoveable, AlwaysMoveable, PlayerUp, JumpStone, BonusStone,
                       NoLeftStone, NoRightStone})
    levelMap[static_cast<size_t>(10 + code)] = code;
  // 3 + 2 + 1 for the first three cells and 3 for cell 704, which proves that the last cell is
  // counted. The nine other codes add nothing.
  EXPECT_EQ(CountStones(levelMap), 9);
  levelMap.fill(AlwaysMoveable);
  EXPECT_EQ(CountStones(levelMap), 0);
}
