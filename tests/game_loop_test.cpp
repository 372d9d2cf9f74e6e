/*
 * Plays whole games through a scripted host and checks the outcome in gameState, in the level
 * files and in screen pixels. A test writes its levels, queues key, wait and dump commands, then
 * calls Play or RunProgram, which works through the commands while the game waits for input. Keys
 * still pending while a level loads are dropped, so keys meant for the next level go into a
 * command of their own. Screens in the middle of a game are dumped to files and examined
 * afterwards. The last tests draw the status bar directly and check which columns each field
 * clears.
 */
#include <string>
#include <vector>

#include "frame/menu.h"
#include "frame/program.h"
#include "game/game_loop.h"
#include "game/level.h"
#include "game/state.h"
#include "game/status_bar.h"
#include "game_fixtures.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/video.h"
#include "support.h"

using namespace testing_support;
using namespace game_fixtures;

namespace {
ScriptHost::Command KeysCommand(std::vector<KeyCode> keys) {
  ScriptHost::Command c{};
  c.kind = ScriptHost::Command::Keys;
  c.keys = std::move(keys);
  return c;
}
// The script counts in whole milliseconds: 1.2 seconds become 1200, and any smaller fraction is
// cut off.
ScriptHost::Command WaitCommand(double seconds) {
  ScriptHost::Command c{};
  c.kind = ScriptHost::Command::Wait;
  c.milliseconds = static_cast<int64_t>(seconds * 1000);
  return c;
}
ScriptHost::Command DumpCommand(const std::string& file) {
  ScriptHost::Command c{};
  c.kind = ScriptHost::Command::Dump;
  c.file = file;
  return c;
}

// Each test gets an empty folder and a headless host. gameState is global, so a test sets the
// fields it depends on or lets a new game reset them.
class GameLoop : public testing::Test {
 protected:
  void SetUp() override { StartHeadless(host); }
  // The random source is global as well; without this a fixed value would leak into later tests.
  void TearDown() override { SetRandomSourceForTest(nullptr); }

  // Plays from the menu's "Start Game" until the game returns or the script
  // runs out while the game waits for a key (status 0).
  int Play() {
    // A status of -1 means that StartNewGame came back and result names the next screen. With
    // status 0 the game was still waiting for a key, so result says nothing.
    return RunUntilIdle([this] { result = StartNewGame(testGame, testSession.firstGameLevel); });
  }

  ScratchDir dir;
  ScriptHost host;
  Screen result = Screen::Exit;
};

// A pixel of a screen dumped by the key script.
uint8_t DumpPixel(const std::vector<uint8_t>& tga, int x, int y) {
  // Pixels start at byte 786, one byte each, top line first: (222, 218) is byte 786 + 218 * 640 +
  // 222 = 140528. A dump that is too short throws here instead of reading past its end.
  return tga.at(static_cast<size_t>(786 + y * 640 + x));
}

// The counterpart of HasTextColour for a dump: both corners are included, and any of the twelve
// colours from colour on counts as a hit.
bool DumpHasColour(const std::vector<uint8_t>& tga, int x1, int y1, int x2, int y2, int colour) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      const int p = DumpPixel(tga, x, y);
      if (p >= colour && p < colour + 12) return true;
    }
  return false;
}

// The Time field as ShowStatusValue draws the given remaining time.
std::vector<uint8_t> TimeFieldFor(int remaining) {
  // Drawing the expected field overwrites the screen and needs other values in gameState. Both are
  // saved and put back, so a caller can still compare against the real screen afterwards.
  const auto saved = displayMemory;
  const GameState state = gameState;
  gameState.timeLimit = static_cast<int16_t>(remaining);
  // The field shows the limit minus the elapsed seconds, so with 0 elapsed the limit is the number
  // drawn.
  gameState.elapsed = 0;
  ShowStatusValue(gameState, StatusField::Time, kValueColour);
  std::vector<uint8_t> field;
  for (int y = 468; y < 480; ++y)
    for (int x = 600; x < 640; ++x) field.push_back(Pixel(x, y));
  displayMemory = saved;
  gameState = state;
  return field;
}

// Takes the same 40 x 12 pixels in the same order as TimeFieldFor, so the two results can be
// compared directly.
std::vector<uint8_t> TimeFieldOf(const std::vector<uint8_t>& tga) {
  std::vector<uint8_t> field;
  for (int y = 468; y < 480; ++y)
    for (int x = 600; x < 640; ++x) field.push_back(DumpPixel(tga, x, y));
  return field;
}

// A notice has a border of colour 0 with corners at (222, 218) and (418, 232), colour 15 just
// inside it, and alert-coloured text within.
void ExpectNotice(const std::vector<uint8_t>& tga) {
  EXPECT_EQ(DumpPixel(tga, 222, 218), 0);
  EXPECT_EQ(DumpPixel(tga, 418, 232), 0);
  EXPECT_EQ(DumpPixel(tga, 223, 219), 15);
  EXPECT_TRUE(DumpHasColour(tga, 224, 220, 417, 231, kAlertColour));
}
}  // namespace

TEST_F(GameLoop, TimeBonusAfterAClearedLevelOnly) {
  struct Case {
    const char* level1;
    double random;
    std::vector<KeyCode> keys;
    int points;
  };
  // The bonus is 5 points per remaining second: 180 * 5 = 900. In the second case the reward adds
  // 100 points and 30 seconds, which gives 100 + 5 for the stones and 210 * 5 = 1050. The final 5
  // is the stone taken in level 2.
  const std::vector<Case> cases = {
      {"KG", 0.0, {keys::Right}, 5 + 900 + 5},
      // A time reward raises the limit, and with it the bonus.
      {"KNG", 0.4, {keys::Right, keys::Right}, 105 + 1050 + 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level1);
    // A folder of its own per case, so no level file of the case before is found.
    ScratchDir level;
    SetRandomSourceForTest([r = c.random] { return r; });
    WriteLevel(1, {c.level1});
    WriteLevel(2, {"KGG"});
    gameState = GameState{};
    // A fresh host drops whatever script and clock the previous case left behind.
    host = ScriptHost{};
    StartHeadless(host);
    host.AddCommand(KeysCommand(c.keys));
    // Back onto the start cell of level 2: a fall, and no bonus for it.
    host.AddCommand(KeysCommand({keys::Right, keys::Left, keys::Left}));
    EXPECT_EQ(Play(), 0);
    EXPECT_EQ(gameState.level, 2);
    EXPECT_EQ(gameState.lives, 2);
    EXPECT_EQ(gameState.points, c.points);
    // Level 2 was loaded again after the fall, so both stones are back although one had been
    // taken. The points for it stay.
    EXPECT_EQ(gameState.stones, 2);
  }
}

TEST_F(GameLoop, NewGameStartsAtLevel1WithThreeLives) {
  WriteLevel(1, {"KG"});
  // Leftovers of an earlier game, each different from what a new game must start with.
  gameState.jumps = 4;
  gameState.lives = 0;
  gameState.level = 7;
  EXPECT_EQ(Play(), 0);
  EXPECT_EQ(gameState.level, 1);
  EXPECT_EQ(gameState.lives, 3);
  EXPECT_EQ(gameState.jumps, 0);
  EXPECT_EQ(gameState.points, 0);
  EXPECT_EQ(gameState.timeLimit, 180);
  EXPECT_EQ(gameState.stones, 1);
  EXPECT_TRUE(HasTextColour(56, 468, 103, 479, kLevelColour));
  EXPECT_TRUE(HasTextColour(496, 468, 567, 479, kValueColour));
  EXPECT_TRUE(HasTextColour(0, 468, 60, 479, kLabelColour));
  // The order in which the two sides are evaluated does not matter, because TimeFieldFor restores
  // the screen before it returns.
  EXPECT_EQ(TimeFieldFor(180), [] {
    std::vector<uint8_t> f;
    for (int y = 468; y < 480; ++y)
      for (int x = 600; x < 640; ++x) f.push_back(Pixel(x, y));
    return f;
  }());
}

TEST_F(GameLoop, LevelWithoutStonesIsClearedAtOnce) {
  // H is a stone that is never counted, so the level starts with 0 stones left. It is cleared
  // without a key and pays the full 180 * 5 = 900.
  WriteLevel(1, {"KH"});
  WriteLevel(2, {"KG"});
  EXPECT_EQ(Play(), 0);
  EXPECT_EQ(gameState.level, 2);
  EXPECT_EQ(gameState.points, 900);
}

TEST_F(GameLoop, KeysPressedDuringTheLoadAreIgnored) {
  WriteLevel(1, {"KGG"});
  // Both keys are waiting before the level is loaded. Had they been played, the figure would have
  // crossed both stones and cleared the level.
  host.QueueKey(keys::Right);
  host.QueueKey(keys::Right);
  EXPECT_EQ(Play(), 0);
  EXPECT_EQ(gameState.playerColumn, 0);
  EXPECT_EQ(gameState.stones, 2);
}

TEST_F(GameLoop, ClockAcrossMidnight) {
  WriteLevel(1, {"KG"});
  // A day has 86400 seconds. The first wait leads to 86399.3, one second after 86398; the second
  // passes midnight to about 0.3, which must count as second 2 and not as a large negative time.
  host.SetTimeOfDay(86398.1);
  host.AddCommand(WaitCommand(1.2));
  host.AddCommand(DumpCommand("before.tga"));
  host.AddCommand(WaitCommand(1.0));
  host.AddCommand(DumpCommand("after.tga"));
  EXPECT_EQ(Play(), 0);
  EXPECT_EQ(gameState.startSecond, 86398);
  EXPECT_EQ(gameState.elapsed, 2);
  EXPECT_EQ(TimeFieldOf(ReadFile("before.tga")), TimeFieldFor(179));
  EXPECT_EQ(TimeFieldOf(ReadFile("after.tga")), TimeFieldFor(178));
}

TEST_F(GameLoop, PollClockRedrawsOnlyWhenTheSecondChanges) {
  gameState.timeLimit = 180;
  gameState.startSecond = 100;
  gameState.lastSecond = 100;
  host.SetTimeOfDay(100.5);
  MarkBelowScreen(9);
  PollClock(gameState);
  EXPECT_EQ(gameState.elapsed, 0);
  EXPECT_FALSE(BoxCleared(616));
  host.SetTimeOfDay(103.5);
  PollClock(gameState);
  // Elapsed time is the difference of whole seconds, 103 - 100, however many polls were missed in
  // between.
  EXPECT_EQ(gameState.elapsed, 3);
  EXPECT_TRUE(BoxCleared(616));
  EXPECT_EQ(gameState.lastSecond, 103);
}

TEST_F(GameLoop, TimeUpWithTheLastLifeEndsTheGame) {
  // The gap lies directly beside the start cell, so one key press costs a life and the level
  // begins again.
  WriteLevel(1, {"K G"});
  host.AddCommand(KeysCommand({keys::Right}));  // into the gap: 2 lives
  host.AddCommand(KeysCommand({keys::Right}));  // 1 life
  host.AddCommand(KeysCommand({keys::Space}));  // no jump: nothing happens
  // One second more than the limit of 180, so the time runs out whenever the current attempt
  // began.
  host.AddCommand(WaitCommand(181));
  host.AddCommand(DumpCommand("timeup.tga"));
  // A notice waits for Enter and swallows other keys. The same holds for the game-over notice that
  // follows.
  host.AddCommand(KeysCommand({keys::Esc, keys::Right}));  // dropped
  host.AddCommand(KeysCommand({keys::Enter}));
  host.AddCommand(DumpCommand("over.tga"));
  host.AddCommand(KeysCommand({keys::Esc}));  // dropped
  host.AddCommand(KeysCommand({keys::Enter}));
  EXPECT_EQ(Play(), -1);
  EXPECT_EQ(result, Screen::HighscoreAfterGame);
  EXPECT_EQ(gameState.lives, 0);
  EXPECT_EQ(gameState.jumps, 0);
  EXPECT_EQ(gameState.restartFlag, 1);

  const auto timeUp = ReadFile("timeup.tga");
  ExpectNotice(timeUp);
  EXPECT_TRUE(DumpHasColour(timeUp, 608, 468, 639, 479, kAlertColour));
  // While the first notice is up, the lives are still in the normal colour; only the second notice
  // shows them in the alert colour.
  EXPECT_TRUE(DumpHasColour(timeUp, 384, 468, 431, 479, kValueColour));

  const auto over = ReadFile("over.tga");
  ExpectNotice(over);
  EXPECT_TRUE(DumpHasColour(over, 384, 468, 431, 479, kAlertColour));
  EXPECT_FALSE(DumpHasColour(over, 384, 468, 431, 479, kValueColour));
  // The two notices differ in their text.
  EXPECT_NE(std::vector<uint8_t>(timeUp.begin() + 786, timeUp.end()),
            std::vector<uint8_t>(over.begin() + 786, over.end()));
}

TEST_F(GameLoop, EscLeavesForTheMenu) {
  WriteLevel(1, {"KGG"});
  // The last Right must have no effect: a second stone would make it 10 points and clear the
  // level.
  host.AddCommand(KeysCommand({keys::Right, keys::Esc, keys::Right}));
  EXPECT_EQ(Play(), -1);
  EXPECT_EQ(result, Screen::MenuTop);
  EXPECT_EQ(gameState.points, 5);
}

TEST_F(GameLoop, NextGameAfterEscHasNoBonus) {
  WriteLevel(1, {"KGG"});
  // This script drives the whole program, menu included, so it needs its own host instead of the
  // fixture's.
  ScriptHost program;
  program.echoToStderr(false);
  program.AddCommand(KeysCommand({keys::Enter}));
  program.AddCommand(KeysCommand({keys::Right}));
  program.AddCommand(KeysCommand({keys::Esc}));
  // Enter picks "Start Game" again. A bonus left over from the abandoned game would show up in the
  // points.
  program.AddCommand(KeysCommand({keys::Enter}));
  EXPECT_EQ(RunProgram(program, testSession), 0);
  EXPECT_EQ(gameState.level, 1);
  EXPECT_EQ(gameState.points, 0);
  EXPECT_EQ(gameState.stones, 2);
}

TEST_F(GameLoop, ClearingTheLastLevelWins) {
  // There is no level 2, and that is what makes level 1 the last one.
  WriteLevel(1, {"KG"});
  host.AddCommand(KeysCommand({keys::Right}));
  host.AddCommand(DumpCommand("won.tga"));
  host.AddCommand(KeysCommand({keys::Space, keys::Esc}));  // dropped
  host.AddCommand(KeysCommand({keys::Enter}));
  EXPECT_EQ(Play(), -1);
  EXPECT_EQ(result, Screen::HighscoreAfterGame);
  // 5 for the stone and 900 for the 180 seconds left. The limit stands at 0 once the bonus has
  // been paid.
  EXPECT_EQ(gameState.points, 905);
  EXPECT_EQ(gameState.timeLimit, 0);
  EXPECT_FALSE(FileExists("LEVEL2.QLV"));
  const auto won = ReadFile("won.tga");
  ExpectNotice(won);
  EXPECT_TRUE(DumpHasColour(won, 496, 468, 567, 479, kValueColour));
}

// Played from start-up: the figure's fields describe no board cell yet.
TEST_F(GameLoop, LevelWithoutStartRightAfterStartUp) {
  // The row is filled to 32 walkable cells with one stone in column 1. The second stone, down in
  // row 5, keeps the level from being cleared when the first is taken.
  std::string row0 = "HG" + std::string(30, 'H');
  WriteLevel(1, {row0, "", "", "", "", "          G"});
  ScriptHost program;
  program.echoToStderr(false);
  program.AddCommand(KeysCommand({keys::Enter}));
  // The first press may only turn the figure, so each direction comes twice. Leaving the board at
  // the left or top costs no life and puts the figure at that edge, which fixes column 0 and then
  // row 0.
  program.AddCommand(KeysCommand({keys::Left, keys::Left}));    // off the left edge
  program.AddCommand(KeysCommand({keys::Up, keys::Up}));        // off the top
  program.AddCommand(KeysCommand({keys::Right, keys::Right}));  // onto the stone
  EXPECT_EQ(RunProgram(program, testSession), 0);
  EXPECT_EQ(gameState.lives, 3);
  EXPECT_EQ(gameState.stones, 1);
  EXPECT_EQ(gameState.points, 5);
  EXPECT_EQ(gameState.playerColumn, 1);
  EXPECT_EQ(gameState.playerRow, 0);
  EXPECT_EQ(gameState.playerCell, 2);
  EXPECT_EQ(levelMap[2], Empty);
  // Index 0 is no board cell, and the undefined start position must not have led to a write there.
  EXPECT_EQ(levelMap[0], Empty);
}

// Through the real program: an unusable level file ends it with status 1, a
// line on standard error, and the file as it was.
TEST(GameLevelFiles, UnusableLevelFileEndsTheProgram) {
  struct Case {
    const char* what;
    std::vector<std::string> files;  // contents of LEVEL1, LEVEL2, ...
    const char* named;
  };
  // A level 2 that exists but is short is an error, whereas a missing level 2 would simply win the
  // game. The good level 1 is cleared by the script's Right key, which brings the short file into
  // play.
  const std::vector<Case> cases = {
      {"no levels", {}, "LEVEL1.QLV"},
      {"short level 1", {std::string(703, 'G')}, "LEVEL1.QLV"},
      {"empty level 1", {""}, "LEVEL1.QLV"},
      {"short level 2", {Board({"KG"}), Board({"KG"}).substr(0, 100)}, "LEVEL2.QLV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    for (size_t i = 0; i < c.files.size(); ++i) WriteFile(LevelFileName(static_cast<int>(i + 1)), c.files[i]);
    std::string errors;
    EXPECT_EQ(RunScriptBinary("key Enter\nkey Right\nkey Enter\n", &errors), 1);
    EXPECT_NE(errors.find(c.named), std::string::npos) << errors;
    for (size_t i = 0; i < c.files.size(); ++i) {
      const auto bytes = ReadFile(LevelFileName(static_cast<int>(i + 1)));
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.files[i]);
    }
    // The program must not create the next level number either; with no files at all that is
    // LEVEL1.QLV.
    EXPECT_EQ(FileExists(LevelFileName(static_cast<int>(c.files.size() + 1))), false);
  }
}

TEST_F(GameLoop, StatusBarTimeBoxWrapsOntoTheNextLine) {
  for (size_t i = 0; i < 640 * 480; ++i) displayMemory[i] = 9;
  gameState.timeLimit = 180;
  DrawStatusBar(gameState);
  // The Time box's right edge at x = 640 is column 0 of the lines below.
  for (int y = 469; y <= 479; ++y) EXPECT_EQ(Pixel(0, y), 0) << y;
  // Only one column wraps round, so column 1 still has the bar's own colour.
  EXPECT_NE(Pixel(1, 479), 0);
  // Each value box from its left edge to its right edge, nothing past it.
  for (int x : {56, 104, 168, 224, 280, 328, 384, 432, 496, 568, 616}) EXPECT_EQ(Pixel(x, 468), 0) << x;
  EXPECT_EQ(Pixel(55, 480 - 1), 9);
  EXPECT_TRUE(HasTextColour(568, 468, 607, 479, kLabelColour));
}

// Every label reads whole all game long: redrawing any value (the Time box
// wraps onto column 0 of the lines below) leaves each label's ink as drawn.
TEST_F(GameLoop, StatusLabelsKeepTheirInkWhenValuesChange) {
  gameState.timeLimit = 180;
  gameState.elapsed = 0;
  DrawStatusBar(gameState);
  // The label areas lie between the value boxes. Some start on a column that the box to their left
  // clears, such as 104, so label ink there would be lost on the next redraw.
  const auto labels = [] {
    std::vector<uint8_t> pixels;
    for (const auto& [x1, x2] : std::vector<std::pair<int, int>>{
             {0, 55}, {104, 167}, {224, 279}, {328, 383}, {432, 495}, {568, 615}})
      for (int y = 468; y < 480; ++y)
        for (int x = x1; x <= x2; ++x) pixels.push_back(Pixel(x, y));
    return pixels;
  };
  const auto before = labels();
  // Makes sure there is ink near the left screen edge at all; otherwise the comparison below could
  // pass on an empty area.
  EXPECT_TRUE(HasTextColour(0, 468, 7, 479, kLabelColour) || HasTextColour(8, 468, 15, 479, kLabelColour));
  gameState.level = 12;
  gameState.stones = 345;
  gameState.jumps = 7;
  gameState.lives = 9;
  gameState.points = 123456;
  gameState.elapsed = 3;
  for (StatusField f : {StatusField::Level, StatusField::Stones, StatusField::Jumps, StatusField::Lifes,
                        StatusField::Points, StatusField::Time})
    ShowStatusValue(gameState, f, kValueColour);
  EXPECT_EQ(labels(), before);
}

// Three digits stand exactly where the bar puts them; four or more are
// right-aligned to the screen's edge with the box widened to the left, and
// the wider box is cleared again once the time is back under 1000.
TEST_F(GameLoop, LongRemainingTimeStaysReadable) {
  gameState.elapsed = 0;
  gameState.timeLimit = 180;
  DrawStatusBar(gameState);
  const auto label = [] {
    std::vector<uint8_t> pixels;
    for (int y = 468; y < 480; ++y)
      for (int x = 568; x < 608; ++x) pixels.push_back(Pixel(x, y));
    return pixels;
  };
  const auto labelBefore = label();
  gameState.timeLimit = 999;
  MarkBelowScreen(9);
  ShowStatusValue(gameState, StatusField::Time, kValueColour);
  EXPECT_FALSE(BoxCleared(608));
  EXPECT_FALSE(HasTextColour(600, 468, 615, 479, kValueColour));
  const auto nines = TimeFieldFor(999);

  gameState.timeLimit = 1210;
  ShowStatusValue(gameState, StatusField::Time, kValueColour);
  // A digit is 8 pixels wide: four of them take 32 and start at 640 - 32 = 608. BoxCleared looks
  // one pixel to the right of its argument, so 607 tests column 608.
  EXPECT_TRUE(BoxCleared(607));
  EXPECT_TRUE(HasTextColour(608, 468, 615, 479, kValueColour));
  EXPECT_EQ(label(), labelBefore);

  gameState.timeLimit = 999;
  ShowStatusValue(gameState, StatusField::Time, kValueColour);
  // The leading 1 of 1210 stood in columns 608 to 615. The narrow box alone would not reach it, so
  // it must have been cleared separately.
  EXPECT_FALSE(HasTextColour(600, 468, 615, 479, kValueColour));
  std::vector<uint8_t> now;
  for (int y = 468; y < 480; ++y)
    for (int x = 600; x < 640; ++x) now.push_back(Pixel(x, y));
  EXPECT_EQ(now, nines);
  EXPECT_EQ(label(), labelBefore);
}

// Each value box runs from its left edge to its right edge inclusive, line
// 468 to 480, so it takes the first column of the next field's label with it.
TEST_F(GameLoop, ValueBoxesClearExactlyTheirColumns) {
  struct Case {
    StatusField field;
    int left, right;
  };
  const std::vector<Case> cases = {
      {StatusField::Level, 56, 104},   {StatusField::Stones, 168, 224}, {StatusField::Jumps, 280, 328},
      {StatusField::Lifes, 384, 432},  {StatusField::Points, 496, 568},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    for (size_t i = 0; i < 640 * 481; ++i) displayMemory[i] = 9;
    gameState.level = 1;
    ShowStatusValue(gameState, c.field, kValueColour);
    for (int y = 468; y <= 480; ++y) {
      // The right edge itself is cleared, while the columns just outside both edges keep colour 9.
      // For Level these are 104, 55 and 105.
      EXPECT_EQ(displayMemory[static_cast<size_t>(y * 640 + c.right)], 0) << y;
      EXPECT_EQ(displayMemory[static_cast<size_t>(y * 640 + c.left - 1)], 9) << y;
      EXPECT_EQ(displayMemory[static_cast<size_t>(y * 640 + c.right + 1)], 9) << y;
    }
    EXPECT_EQ(Pixel(c.left, 467), 9);
  }
}
