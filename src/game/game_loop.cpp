#include "game/game_loop.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/level.h"
#include "game/level_notes.h"
#include "game/moves.h"
#include "game/screenshot.h"
#include "game/state.h"
#include "game/status_bar.h"
#include "game/step_feedback.h"
#include "gfx/primitives.h"
#include "gfx/text.h"
#include "platform/files.h"
#include "platform/host.h"

Game currentGame;
GameState& gameState = currentGame.state;

namespace {
constexpr int32_t kSecondsPerDay = 86400;

enum class PassEnd { NextPass, Fell, Menu, Cleared };

int32_t WholeSecond() { return static_cast<int32_t>(std::floor(ReadClock())); }

// The white notice box over the middle of the board, with its text.
void ShowNotice(const std::string& text) {
  DrawBox3D(222, 218, 418, 232, 15, 0, 0);
  DrawText(text, "cm9000", 224, 220, 0, kAlertColour);
}

void WaitForEnter() {
  KeyCode key;
  do {
    key = WaitKey();
  } while (key != keys::Enter);
}

void TimeUp() {
  gameState.lives = static_cast<int16_t>(gameState.lives - 1);
  PlaySound(Sound::Fall);
  SayLifeLost(gameState.lives, true);
  ShowStatusValue(StatusField::Time, kAlertColour);
  ShowNotice(" TIME UP! - PRESS ENTER ");
  WaitForEnter();
  gameState.jumps = 0;
  gameState.restartFlag = 1;
}

// A level file the game cannot use ends the program with a message.
[[noreturn]] void FailLevelFile(const std::string& name) {
  if (!FileExists(name)) FailProgram(name + ": level file not found");
  const auto length = FileLength(name);
  if (!length) FailProgram(name + ": level file cannot be read");
  FailProgram(name + ": level file too short (" + std::to_string(*length) + " bytes, " +
              std::to_string(kBoardCells) + " needed)");
}

bool BoardHasStartCell() {
  for (int i = 1; i <= kBoardCells; ++i) {
    const int16_t cell = levelMap[static_cast<size_t>(i)];
    if (cell >= PlayerUp && cell <= PlayerLeft) return true;
  }
  return false;
}

// A level without a start cell keeps the figure where it was: bring that
// position onto the map (the fields are still those of program start, or of
// a fall whose cell index was not clamped with its column and row) and give
// it its own cell index.
void KeepPreviousPosition() {
  if (gameState.playerColumn < 0) gameState.playerColumn = 0;
  if (gameState.playerColumn > 31) gameState.playerColumn = 31;
  if (gameState.playerRow < 0) gameState.playerRow = 0;
  if (gameState.playerRow > 22) gameState.playerRow = 22;
  gameState.playerCell = static_cast<int16_t>(32 * gameState.playerRow + gameState.playerColumn + 1);
}

// A shown play: keys handed to the game one by one at a steady pace, timed
// by the game's clock. Of the keyboard only Esc counts while keys are left.
struct ShownKeys {
  const std::vector<KeyCode>* keys = nullptr;
  size_t next = 0;
  double pace = 1.0;
  double waited = 0;      // seconds since the last key was handed out
  double lastReading = -1;
};
ShownKeys shown;

bool ShowingKeys() { return shown.keys != nullptr && shown.next < shown.keys->size(); }

bool NextShownKey(KeyCode& key) {
  KeyCode typed;
  if (PollKey(typed) && typed == keys::Esc) {
    key = typed;
    return true;
  }
  const double now = ReadClock();
  if (shown.lastReading >= 0) {
    double step = now - shown.lastReading;
    if (step < 0) step += kSecondsPerDay;  // past midnight
    shown.waited += step;
  }
  shown.lastReading = now;
  if (shown.waited < shown.pace) return false;
  shown.waited = 0;
  key = (*shown.keys)[shown.next++];
  return true;
}

bool NextKey(KeyCode& key) { return ShowingKeys() ? NextShownKey(key) : PollKey(key); }

PassEnd Play(bool clearedEndsRun) {
  for (;;) {
    if (gameState.stones == 0) {
      if (clearedEndsRun) return PassEnd::Cleared;
      gameState.level = static_cast<int16_t>(gameState.level + 1);
      return PassEnd::NextPass;
    }
    KeyCode key;
    bool got = false;
    do {
      got = NextKey(key);
      PollClock();
      if (gameState.timeLimit - gameState.elapsed < 1) {
        TimeUp();
        return PassEnd::NextPass;
      }
    } while (!got);

    if (key == keys::Up || key == keys::Down || key == keys::Right || key == keys::Left) {
      const Direction d = key == keys::Up     ? Direction::Up
                          : key == keys::Down ? Direction::Down
                          : key == keys::Right ? Direction::Right
                                               : Direction::Left;
      HandleArrowKey(d);
      if (gameState.restartFlag == 1) return PassEnd::Fell;
    } else if (key == keys::Space) {
      HandleJumpKey();
      if (gameState.restartFlag == 1) return PassEnd::Fell;
    } else if (key == keys::Esc) {
      return PassEnd::Menu;
    } else if (key == keys::F10) {
      WriteScreenshot();
    }
  }
}
}  // namespace

void PollClock() {
  const int32_t s = WholeSecond();
  if (s == gameState.lastSecond) return;
  gameState.lastSecond = s;
  if (s == gameState.startSecond) return;
  int32_t elapsed = s > gameState.startSecond ? s - gameState.startSecond : kSecondsPerDay - gameState.startSecond + s;
  // Only a clock set far ahead during a pass gets here; the time is up then.
  if (elapsed > INT16_MAX) elapsed = INT16_MAX;
  gameState.elapsed = static_cast<int16_t>(elapsed);
  ShowStatusValue(StatusField::Time, kValueColour);
  TickLastSeconds(gameState.timeLimit - gameState.elapsed);
}

int16_t firstGameLevel = 1;

namespace {
// How a run of passes gets its boards: from the level files one after the
// other (a game), or from one board held in memory (a try).
struct RunSource {
  const LevelMap* board = nullptr;
};

enum class RunEnd { Menu, GameOver, Won, Cleared };

// Sets up a board held in memory as a pass would read it from its file.
void LoadBoard(const LevelMap& board) {
  levelMap = board;
  for (int i = 1; i <= kBoardCells; ++i) {
    const int16_t code = board[static_cast<size_t>(i)];
    if (code >= PlayerUp && code <= PlayerLeft) gameState.facing = code;
  }
}

// After this many falls in one level its card comes back with the second hint.
constexpr int kFallsForSecondHint = 2;

LevelCard CardFor(int16_t level, int16_t clearedLevel, int32_t clearedPoints, bool secondHint = false) {
  LevelCard card;
  card.level = level;
  const LevelNotes notes = ReadLevelNotes(LevelFileName(level));
  card.name = notes.name;
  card.hint = notes.hint;
  if (secondHint) card.hint2 = notes.hint2;
  card.clearedLevel = clearedLevel;
  card.clearedPoints = clearedPoints;
  return card;
}

RunEnd RunPasses(const RunSource& source) {
  DrawBox3D(0, 0, 639, 479, 0, 0, 0);
  bool levelCleared = false;
  bool newLevel = true;
  int fallsInLevel = 0;
  int32_t pointsAtLevelStart = gameState.points;
  for (;;) {
    ShowStatusValue(StatusField::Lifes, kValueColour);
    if (gameState.lives < 1) {
      ShowStatusValue(StatusField::Lifes, kAlertColour);
      PlaySound(Sound::GameOver);
      ShowNotice("GAME OVER! - PRESS ENTER");
      WaitForEnter();
      return RunEnd::GameOver;
    }
    // The time bonus of the level cleared just before.
    if (gameState.restartFlag == 0) AddPoints(5 * gameState.timeLimit);
    gameState.stones = 0;
    gameState.restartFlag = 0;
    gameState.timeLimit = 180;
    gameState.elapsed = 0;

    if (source.board != nullptr) {
      LoadBoard(*source.board);
    } else {
      const std::string name = LevelFileName(gameState.level);
      if (!ReadLevelFile(name, gameState.facing)) {
        if (levelCleared && !FileExists(name)) {
          // Every level is cleared: the game is won.
          ShowStatusValue(StatusField::Points, kValueColour);
          ShowNotice("WELL DONE! - PRESS ENTER");
          WaitForEnter();
          gameState.timeLimit = 0;
          return RunEnd::Won;
        }
        FailLevelFile(name);
      }
    }
    const bool hasStart = BoardHasStartCell();
    DrawBoardForPlay(gameState.playerColumn, gameState.playerRow, gameState.playerCell);
    if (!hasStart) KeepPreviousPosition();
    gameState.stones = CountStones();
    gameState.startSecond = WholeSecond();
    DrawStatusBar();
    DiscardPendingKeys();
    if (source.board == nullptr && newLevel) {
      // The first attempt at a level in this game (not a retry): the front
      // end may show its card, with what the level before brought.
      const int16_t cleared = levelCleared ? static_cast<int16_t>(gameState.level - 1) : int16_t{0};
      CurrentHost().ShowLevelCard(CardFor(gameState.level, cleared, gameState.points - pointsAtLevelStart));
      pointsAtLevelStart = gameState.points;
      fallsInLevel = 0;
    } else if (source.board == nullptr && fallsInLevel == kFallsForSecondHint) {
      // The second fall in this level: its card again, now with the second
      // hint, when the level carries one.
      LevelCard card = CardFor(gameState.level, 0, 0, true);
      if (!card.hint2.empty()) CurrentHost().ShowLevelCard(card);
    }

    const int16_t levelBefore = gameState.level;
    const PassEnd end = Play(source.board != nullptr);
    if (end == PassEnd::Menu) return RunEnd::Menu;
    if (end == PassEnd::Cleared) return RunEnd::Cleared;
    if (end == PassEnd::Fell) ++fallsInLevel;
    levelCleared = gameState.level != levelBefore;
    newLevel = levelCleared;
  }
}
}  // namespace

Screen StartNewGame() {
  // A game begun past the first level is practice: it enters no result.
  const bool practice = firstGameLevel > 1;
  gameState.level = practice ? firstGameLevel : int16_t{1};
  gameState.lives = 3;
  gameState.points = 0;
  gameState.jumps = 0;
  const RunEnd end = RunPasses(RunSource{});
  if (end == RunEnd::Menu || practice) return Screen::MenuTop;
  return Screen::HighscoreAfterGame;
}

TryEnd TryBoard(const LevelMap& board, const std::vector<KeyCode>* shownKeys, double pace) {
  gameState.level = 1;
  gameState.lives = 3;
  gameState.points = 0;
  gameState.jumps = 0;
  gameState.timeLimit = 0;  // no time bonus on the first pass
  shown = ShownKeys{shownKeys, 0, pace, 0, -1};
  const RunEnd end = RunPasses(RunSource{&board});
  shown = ShownKeys{};
  return end == RunEnd::Cleared ? TryEnd::Cleared : end == RunEnd::GameOver ? TryEnd::Lost : TryEnd::Left;
}
