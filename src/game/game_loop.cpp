#include "game/game_loop.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/level.h"
#include "game/level_notes.h"
#include "game/moves.h"
#include "game/practice_undo.h"
#include "game/screenshot.h"
#include "game/state.h"
#include "game/status_bar.h"
#include "game/step_feedback.h"
#include "gfx/primitives.h"
#include "gfx/text.h"
#include "platform/files.h"
#include "platform/host.h"

namespace {
constexpr int32_t kSecondsPerDay = 86400;

enum class PassEnd { NextPass, Fell, Menu, Cleared, Chosen };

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

void TimeUp(Game& game) {
  game.state.lives = static_cast<int16_t>(game.state.lives - 1);
  PlaySound(Sound::Fall);
  SayLifeLost(game.state.lives, true);
  ShowStatusValue(game.state, StatusField::Time, kAlertColour);
  ShowNotice(" TIME UP! - PRESS ENTER ");
  WaitForEnter();
  game.state.jumps = 0;
  game.state.restartFlag = 1;
}

// A level file the game cannot use ends the program with a message.
[[noreturn]] void FailLevelFile(const std::string& name) {
  if (!FileExists(name)) FailProgram(name + ": level file not found");
  const auto length = FileLength(name);
  if (!length) FailProgram(name + ": level file cannot be read");
  FailProgram(name + ": level file too short (" + std::to_string(*length) + " bytes, " +
              std::to_string(kBoardCells) + " needed)");
}

bool BoardHasStartCell(const LevelMap& map) {
  for (int i = 1; i <= kBoardCells; ++i) {
    const int16_t cell = map[static_cast<size_t>(i)];
    if (cell >= PlayerUp && cell <= PlayerLeft) return true;
  }
  return false;
}

// A level without a start cell keeps the figure where it was: bring that
// position onto the map (the fields are still those of program start, or of
// a fall whose cell index was not clamped with its column and row) and give
// it its own cell index.
void KeepPreviousPosition(Game& game) {
  if (game.state.playerColumn < 0) game.state.playerColumn = 0;
  if (game.state.playerColumn > 31) game.state.playerColumn = 31;
  if (game.state.playerRow < 0) game.state.playerRow = 0;
  if (game.state.playerRow > 22) game.state.playerRow = 22;
  game.state.playerCell = static_cast<int16_t>(32 * game.state.playerRow + game.state.playerColumn + 1);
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
bool ShowingKeys(const ShownKeys& shown) { return shown.keys != nullptr && shown.next < shown.keys->size(); }

bool NextShownKey(ShownKeys& shown, KeyCode& key) {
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

bool NextKey(ShownKeys& shown, KeyCode& key) { return ShowingKeys(shown) ? NextShownKey(shown, key) : PollKey(key); }

// A pass of play. A level of a file that is cleared is told to the front end
// with the keys it took; a level chosen in the front end's chooser ends the
// pass at once (`chosen`). In practice (`practice` set) Backspace takes
// moves back and R restarts the level.
PassEnd Play(Game& game, ShownKeys& shown, bool clearedEndsRun, PracticeUndo* practice, int& chosen,
             int keysUsed = 0) {
  for (;;) {
    if (game.state.stones == 0) {
      if (clearedEndsRun) return PassEnd::Cleared;
      CurrentHost().LevelCleared(
          LevelResult{game.state.level, keysUsed, game.state.timeLimit - game.state.elapsed, practice != nullptr});
      game.state.level = static_cast<int16_t>(game.state.level + 1);
      return PassEnd::NextPass;
    }
    KeyCode key;
    bool got = false;
    do {
      got = NextKey(shown, key);
      if (!clearedEndsRun) {
        chosen = CurrentHost().TakeChosenLevel();
        if (chosen > 0) return PassEnd::Chosen;
      }
      PollClock(game.state);
      if (game.state.timeLimit - game.state.elapsed < 1) {
        TimeUp(game);
        if (practice != nullptr) practice->Forget();
        return PassEnd::NextPass;
      }
    } while (!got);

    if (key == keys::Up || key == keys::Down || key == keys::Right || key == keys::Left) {
      const Direction d = key == keys::Up     ? Direction::Up
                          : key == keys::Down ? Direction::Down
                          : key == keys::Right ? Direction::Right
                                               : Direction::Left;
      if (practice != nullptr) practice->BeforeMove(game, keysUsed);
      ++keysUsed;
      HandleArrowKey(game, d);
      if (game.state.restartFlag == 1) return PassEnd::Fell;
      if (practice != nullptr) CurrentHost().PracticeMoved(game);
    } else if (key == keys::Space) {
      if (practice != nullptr) practice->BeforeMove(game, keysUsed);
      ++keysUsed;
      HandleJumpKey(game);
      if (game.state.restartFlag == 1) return PassEnd::Fell;
      if (practice != nullptr) CurrentHost().PracticeMoved(game);
    } else if (practice != nullptr && key == keys::Backspace) {
      // Practice: the last move taken back, a fall's included.
      if (practice->Undo(game, keysUsed)) CurrentHost().PracticeMoved(game);
    } else if (practice != nullptr && (key == "r" || key == "R")) {
      // Practice: the level again from its start, no life lost, no bonus.
      const GameState& start = practice->levelStart();
      game.state.lives = start.lives;
      game.state.jumps = start.jumps;
      game.state.points = start.points;
      game.state.restartFlag = 1;
      return PassEnd::NextPass;
    } else if (key == keys::Esc) {
      return PassEnd::Menu;
    } else if (key == keys::F10) {
      WriteScreenshot();
    }
  }
}
}  // namespace

void PollClock(GameState& state) {
  const int32_t s = WholeSecond();
  if (s == state.lastSecond) return;
  state.lastSecond = s;
  if (s == state.startSecond) return;
  int32_t elapsed = s > state.startSecond ? s - state.startSecond : kSecondsPerDay - state.startSecond + s;
  // Only a clock set far ahead during a pass gets here; the time is up then.
  if (elapsed > INT16_MAX) elapsed = INT16_MAX;
  state.elapsed = static_cast<int16_t>(elapsed);
  ShowStatusValue(state, StatusField::Time, kValueColour);
  TickLastSeconds(state.timeLimit - state.elapsed);
}

namespace {
// How a run of passes gets its boards: from the level files one after the
// other (a game), or from one board held in memory (a try).
struct RunSource {
  const LevelMap* board = nullptr;
  ShownKeys shown;  // keys played for the player to watch (a try only)
  bool practice = false;
};

// Chosen: the player chose a level to practise in the front end's chooser.
enum class RunEnd { Menu, GameOver, Won, Cleared, Chosen };

// Sets up a board held in memory as a pass would read it from its file.
void LoadBoard(Game& game, const LevelMap& board) {
  game.map = board;
  for (int i = 1; i <= kBoardCells; ++i) {
    const int16_t code = board[static_cast<size_t>(i)];
    if (code >= PlayerUp && code <= PlayerLeft) game.state.facing = code;
  }
}

// After this many falls in one level its card comes back with the second hint.
constexpr int kFallsForSecondHint = 2;

LevelCard CardFor(int16_t level, int16_t clearedLevel, int32_t clearedPoints, bool practice, bool secondHint = false) {
  LevelCard card;
  card.practice = practice;
  card.level = level;
  const LevelNotes notes = ReadLevelNotes(LevelFileName(level));
  card.name = notes.name;
  card.hint = notes.hint;
  if (secondHint) card.hint2 = notes.hint2;
  card.clearedLevel = clearedLevel;
  card.clearedPoints = clearedPoints;
  return card;
}

RunEnd RunPasses(Game& game, RunSource& source, int& chosen) {
  DrawBox3D(0, 0, 639, 479, 0, 0, 0);
  bool levelCleared = false;
  bool newLevel = true;
  int fallsInLevel = 0;
  int32_t pointsAtLevelStart = game.state.points;
  PracticeUndo undo;
  for (;;) {
    ShowStatusValue(game.state, StatusField::Lifes, kValueColour);
    // In practice the last fall can be taken back too: play goes on from
    // before it, in the attempt it ended.
    int keysUsed = 0;
    bool resumed = false;
    if (game.state.lives < 1) {
      ShowStatusValue(game.state, StatusField::Lifes, kAlertColour);
      PlaySound(Sound::GameOver);
      ShowNotice("GAME OVER! - PRESS ENTER");
      if (!source.practice) {
        WaitForEnter();
        return RunEnd::GameOver;
      }
      for (KeyCode key; !resumed;) {
        key = WaitKey();
        if (key == keys::Enter) return RunEnd::GameOver;
        if (key == keys::Backspace) resumed = undo.Undo(game, keysUsed);
      }
    }
    if (!resumed) {
      // The time bonus of the level cleared just before.
      if (game.state.restartFlag == 0) AddPoints(game.state, 5 * game.state.timeLimit);
      game.state.stones = 0;
      game.state.restartFlag = 0;
      game.state.timeLimit = 180;
      game.state.elapsed = 0;

      if (source.board != nullptr) {
        LoadBoard(game, *source.board);
      } else {
        const std::string name = LevelFileName(game.state.level);
        if (!ReadLevelFile(game.map, name, game.state.facing)) {
          if (levelCleared && !FileExists(name)) {
            // Every level is cleared: the game is won.
            ShowStatusValue(game.state, StatusField::Points, kValueColour);
            ShowNotice("WELL DONE! - PRESS ENTER");
            WaitForEnter();
            game.state.timeLimit = 0;
            return RunEnd::Won;
          }
          FailLevelFile(name);
        }
      }
      const bool hasStart = BoardHasStartCell(game.map);
      DrawBoardForPlay(game.map, game.state.playerColumn, game.state.playerRow, game.state.playerCell);
      if (!hasStart) KeepPreviousPosition(game);
      game.state.stones = CountStones(game.map);
      game.state.startSecond = WholeSecond();
      DrawStatusBar(game.state);
      DiscardPendingKeys();
      if (source.practice) {
        if (newLevel) undo.LevelBegins(game.state);
        undo.AttemptBegins();
      }
      if (source.board == nullptr && newLevel) {
        // The first attempt at a level in this game (not a retry): the front
        // end may show its card, with what the level before brought.
        const int16_t cleared = levelCleared ? static_cast<int16_t>(game.state.level - 1) : int16_t{0};
        CurrentHost().ShowLevelCard(
            CardFor(game.state.level, cleared, game.state.points - pointsAtLevelStart, source.practice));
        pointsAtLevelStart = game.state.points;
        fallsInLevel = 0;
      } else if (source.board == nullptr && fallsInLevel == kFallsForSecondHint) {
        // The second fall in this level: its card again, now with the second
        // hint, when the level carries one.
        LevelCard card = CardFor(game.state.level, 0, 0, source.practice, true);
        if (!card.hint2.empty()) CurrentHost().ShowLevelCard(card);
      }
    }

    const int16_t levelBefore = game.state.level;
    const PassEnd end =
        Play(game, source.shown, source.board != nullptr, source.practice ? &undo : nullptr, chosen, keysUsed);
    if (end == PassEnd::Menu) return RunEnd::Menu;
    if (end == PassEnd::Chosen) return RunEnd::Chosen;
    if (end == PassEnd::Cleared) return RunEnd::Cleared;
    if (end == PassEnd::Fell) ++fallsInLevel;
    levelCleared = game.state.level != levelBefore;
    newLevel = levelCleared;
  }
}
}  // namespace

Screen StartNewGame(Game& game, int16_t firstGameLevel) {
  // A game begun past the first level is practice: it enters no result.
  bool practice = firstGameLevel > 1;
  int level = practice ? firstGameLevel : 1;
  for (;;) {
    game.state.level = static_cast<int16_t>(level);
    game.state.lives = 3;
    game.state.points = 0;
    game.state.jumps = 0;
    RunSource files;
    files.practice = practice;
    int chosen = 0;
    const RunEnd end = RunPasses(game, files, chosen);
    if (end != RunEnd::Chosen) {
      if (end == RunEnd::Menu || practice) return Screen::MenuTop;
      return Screen::HighscoreAfterGame;
    }
    // A level chosen in the chooser: practice from there, a fresh start
    // with no time bonus on its first pass.
    practice = true;
    level = chosen;
    game.state.timeLimit = 0;
  }
}

TryEnd TryBoard(Game& game, const LevelMap& board, const std::vector<KeyCode>* shownKeys, double pace) {
  game.state.level = 1;
  game.state.lives = 3;
  game.state.points = 0;
  game.state.jumps = 0;
  game.state.timeLimit = 0;  // no time bonus on the first pass
  RunSource held{&board, ShownKeys{shownKeys, 0, pace, 0, -1}};
  int chosen = 0;
  const RunEnd end = RunPasses(game, held, chosen);
  return end == RunEnd::Cleared ? TryEnd::Cleared : end == RunEnd::GameOver ? TryEnd::Lost : TryEnd::Left;
}
