// The machine as the game sees it: keyboard, clock, random numbers, the text
// screen and the end of the program. A backend (the SDL window, the headless
// key-script runner, the test host) implements Host; the game calls only the
// free functions below.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "platform/sound.h"

struct Game;  // rules/game.h

// A key as the keyboard poll returns it: one character, or NUL followed by
// the PC scan-code character of an extended key.
using KeyCode = std::string;

namespace keys {
inline const KeyCode Up{'\0', 'H'};
inline const KeyCode Down{'\0', 'P'};
inline const KeyCode Left{'\0', 'K'};
inline const KeyCode Right{'\0', 'M'};
inline const KeyCode F1{'\0', ';'};
inline const KeyCode F10{'\0', 'D'};
inline const KeyCode Enter{"\r"};
inline const KeyCode Esc{"\x1b"};
inline const KeyCode Backspace{"\b"};
inline const KeyCode Tab{"\t"};
inline const KeyCode Space{" "};
}  // namespace keys

// What a window or a page shows over the picture when a level is entered for
// the first time in a game, and again with the second hint after the second
// fall in it: never drawn into display memory.
struct LevelCard {
  int level = 0;
  std::string name, hint;      // empty when the level file carries none
  std::string hint2;           // set only on the card shown after two falls
  int clearedLevel = 0;        // the level just cleared, or 0
  int32_t clearedPoints = 0;   // the points it brought, time bonus included
  bool practice = false;       // a practice game (no highscore entry)
};

// A level cleared from a level file, in a game or in practice: the keys the
// clearing attempt took (arrows and Space) and the seconds it had left.
struct LevelResult {
  int level = 0;
  int keys = 0;
  int timeLeft = 0;
  bool practice = false;
};

// A panel the front end shows over the picture while a screen asks for it
// (the editor's help, its tile palette, its name and hint): lines of text,
// and with `tiles` the sixteen tile pictures with one of them framed. Never
// drawn into display memory; the screen that shows it takes the keys.
struct FrontPanel {
  std::vector<std::string> lines;  // none: no panel
  bool tiles = false;
  int chosenTile = 0;
  bool operator==(const FrontPanel&) const = default;
};

struct DateTime {
  int day = 1, month = 1, year = 2000;
  int hour = 0, minute = 0, second = 0;
};

class Host {
 public:
  virtual ~Host() = default;
  // Called when the graphics mode is set; false when no display can be had.
  virtual bool OpenDisplay() = 0;
  // Back to "text mode": the window goes away.
  virtual void CloseDisplay() = 0;
  // One line on the text screen (standard error on a desktop).
  virtual void PrintLine(const std::string& line) = 0;
  // Returns at once: true with the next queued key, or false.
  virtual bool PollKey(KeyCode& key) = 0;
  // Throws away the keys typed so far: by default, polls until none is left.
  // A front end that records or replays plays does it without polls, so that
  // the keys thrown away are no part of the play.
  virtual void DiscardKeys();
  // Seconds since local midnight, unquantised, in [0, 86400).
  virtual double RawClock() = 0;
  virtual DateTime Now() = 0;
  // Front-end pictures over the game's (the headless runner shows none). A
  // card pauses the game as the Pause key does until a key closes it, and
  // that key is not passed on; a notice stands for two seconds and waits for
  // nothing.
  virtual void ShowLevelCard(const LevelCard&) {}
  virtual void ShowNotice(const std::string&) {}
  // Between slices of long work (the editor's solver): shows the picture,
  // takes in what the player did and returns a key typed meanwhile, without
  // waiting. By default a key poll.
  virtual bool TakeKeyBetweenWork(KeyCode& key) { return PollKey(key); }
  // A sound effect, started at once and played beside the game: it never
  // waits. A front end without sound (or muted) does nothing.
  virtual void PlaySound(Sound) {}
  // The game is taking typed text (a name): every letter is the player's
  // text then, none is a front end's own key.
  virtual void TakingText(bool) {}
  // Shows the panel until it is called again (an empty panel: none).
  virtual void ShowPanel(const FrontPanel&) {}
  // The screen the program shows next (a front end may offer its keys).
  virtual void ScreenEntered(Screen) {}
  // The menu waits for a key with item `selection` (0 ... 4) highlighted;
  // -1 when the wait is over.
  virtual void MenuWaits(int) {}
  // A move in practice left the game so (a front end may ask the solver
  // whether the level can still be cleared from there, while it waits).
  virtual void PracticeMoved(const Game&) {}
  // The game cleared a level (a front end keeps the player's records).
  virtual void LevelCleared(const LevelResult&) {}
  // A level the player chose to practise in the front end's chooser (taken
  // once), or 0. The game asks after every key poll of its play.
  virtual int TakeChosenLevel() { return 0; }
};

void SetHost(Host* host);
Host& CurrentHost();

// The current host's sound effect.
void PlaySound(Sound sound);

// Keyboard poll without waiting.
bool PollKey(KeyCode& key);
// Poll until the keyboard reports nothing.
void DiscardPendingKeys();
// Poll until a key arrives.
KeyCode WaitKey();

// One PC timer tick: the clock advances in these steps.
inline constexpr double kTimerTick = 65536.0 / 1193182.0;
// Seconds since midnight in hundredths, advancing by timer ticks, wrapping at 86400.
double ReadClock();
double QuantiseClock(double rawSeconds);
// From a raw clock reading, the seconds until ReadClock's whole second next
// turns, and until its next timer tick: how long a front end may sleep while
// the game watches only the whole seconds, or every tick.
double SecondsToNextClockSecond(double rawSeconds);
double SecondsToNextClockTick(double rawSeconds);
DateTime LocalDateTime();

// Uniform in [0, 1).
double Random();
void SeedRandom(double seed);
// The random source as at program start: unseeded, no seed pinned.
void ResetRandom();
// The next SeedRandom takes this seed instead of its own (a recorded play
// replays the seeds the play had).
void PinNextSeed(double seed);
// Told the seed each time the random source is seeded (a recorder writes it down).
void SetSeedWatcher(std::function<void(double)> watcher);
// Tests replace the source (nullptr restores the built-in one).
void SetRandomSourceForTest(std::function<double()> source);

// Ends the program from any depth: unwinds to RunProgram, which returns status.
struct ProgramEnd {
  int status;
};
[[noreturn]] void EndProgram(int status);
// Back to text mode, one line on the text screen, a non-zero exit status.
[[noreturn]] void FailProgram(const std::string& message);
