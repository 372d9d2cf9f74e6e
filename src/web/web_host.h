// The browser backend: display memory shown on the page's canvas, keys from
// the page, the local clock. The page's script (web/host.js) provides the
// other side; waiting gives control back to the browser, so the game's
// polling loops never block the page. Controllers come in as buttons and
// sticks and become keys here, as in the window; the touch controls' keys
// come in pressed and let go, and repeat here as held keys do.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "front/front_core.h"

#include "front/gamepad_keys.h"
#include "front/held_keys.h"
#include "front/pause_clock.h"
#include "front/window_settings.h"
#include "platform/host.h"
#include "platform/key_script.h"
#include "platform/play_record.h"

class WebHost : public Host, private KeyScriptFrontEnd {
 public:
  // record: the play is written down (?record) and offered as a download.
  explicit WebHost(bool cards = true, bool record = false);
  ~WebHost() override;
  // The recording so far goes to the page now (at the end of the program).
  void SendRecording();
  // ?replay: waits for the file the player chooses and returns its text.
  std::string AwaitReplayFile();
  // Plays a counted key script (a recording) at its pace; a key of the
  // player's ends it and the player plays on.
  void StartReplay(KeyScript script);
  // ?level=N with ?record: the recorded game is practice from level N.
  void RecordPracticeFrom(int level) {
    if (recorder_ && level > 1) recorder_->LevelChosen(level);
  }
  // A notice over the first picture (a refused ?level=).
  void SayAtStart(const std::string& text) { startNotice_ = text; }

  bool OpenDisplay() override;
  void CloseDisplay() override;
  void PrintLine(const std::string& line) override;
  bool PollKey(KeyCode& key) override;
  void DiscardKeys() override;
  bool TakeKeyBetweenWork(KeyCode& key) override;
  double RawClock() override;
  DateTime Now() override;
  DateTime LocalNow();
  // Drawn over the canvas's picture, never into display memory. The card
  // holds the game's clock and keys until a key closes it (that key goes no
  // further); a notice stands for two seconds.
  void ShowLevelCard(const LevelCard& card) override;
  void ShowNotice(const std::string& text) override;
  void LevelCleared(const LevelResult& result) override;
  int TakeChosenLevel() override;
  void PracticeMoved(const Game& game) override { front_.PracticeMoved(game); }
  // Through Web Audio (web/sound.js, web_sound.cpp); M mutes.
  void PlaySound(Sound sound) override;
  void ShowPanel(const FrontPanel& panel) override;
  // The page shows the keys of the screen (the editor's F5, F6, F7), and a
  // tap on a menu item highlights it and starts it (web_taps.cpp).
  void ScreenEntered(Screen screen) override;
  void MenuWaits(int selection) override;
  void TakingText(bool taking) override { takingText_ = taking; }

 private:
  // Shows display memory on the canvas when it changed since last shown.
  void PresentIfChanged();
  // The longest wait up to `longest` ms that lets a notice go and a held
  // key repeat on time.
  int WaitUntilDue(int64_t longest);
  // Gives control to the browser for up to `milliseconds`; a key ends it early.
  void Wait(int milliseconds);
  // Takes what the page has queued (keys, buttons, sticks) and the repeats
  // of held directions that are due, in order, into keys_.
  void TakeInput();
  // Hands the sounds' samples to the page (web_sound.cpp).
  void DefineSounds();
  // M: true when the key was the mute key and goes no further.
  bool MuteKey(const KeyCode& key);
  void SaveSettings();

  GamepadKeys pad_;    // every controller together
  HeldKeys touch_;     // the touch controls
  std::deque<KeyCode> keys_;

  bool displayOpen_ = false;
  uint64_t shownGeneration_ = 0;
  uint64_t paletteShown_ = 0;
  bool overlayWasShown_ = false;
  bool contrastShown_ = false;
  bool shownOnce_ = false;
  // How often the program has read the clock since the last key poll.
  int clockReads_ = 0;
  // The clock as the program reads it (the page's time of day less the time
  // the card held it).
  double PageClock();
  bool waitedSinceClock_ = false;
  int64_t lastTick_ = -1;
  std::vector<uint8_t> rgba_;

  // The card, the chooser and the notices (the front-end core), and the
  // game's clock, held while the card shows.
  bool NoticesShown();
  void CardTextChanged();
  FrontCore front_;
  std::string startNotice_;
  WindowSettings settings_;  // kept in the page's storage (volume, mute, palette)
  bool takingText_ = false;
  FrontPanel panel_;  // the screen's panel over the picture
  // A tap at picture pixel (x, y): on a menu item, that item becomes the
  // target, reached by Down keys given one at each wait of the menu, then Enter.
  void Tapped(int x, int y);
  int menuSelection_ = -1;  // the menu's highlight while it waits, else -1
  // The page's pause (web_pause.cpp): while the page is away (hidden, without
  // the focus) or the player paused it, the game's clock stands still (as
  // the card holds it) and no key reaches the game.
  void PauseInput(bool away, bool toggle);
  bool Paused() const { return pausedByPlayer_ || away_; }
  bool pausedByPlayer_ = false, away_ = false;
  int menuTarget_ = -1;
  KeyCode plannedKey_;      // the next key towards the target, if any
  // Counts the changes of the panel; the picture is shown again only when
  // display memory, this count or the core's changes moved since last shown.
  uint64_t overlayChanges_ = 0;
  uint64_t overlayShownChanges_ = 0;
  std::vector<uint32_t> overlayFrame_;
  PauseClock clock_;
  // While a play is recorded: every key poll, clock and date reading.
  std::unique_ptr<PlayRecorder> recorder_;
  bool PollKeyUnrecorded(KeyCode& key);
  // A replay: before every call of the program, the script's commands due
  // at it. False when no replay runs (any more).
  bool ReplayCall();
  void EndReplay();
  void GiveKeys(std::vector<KeyCode> keys, std::string typed) override;
  void LetTimePass(int64_t) override {}
  void SetClock(int64_t milliseconds) override;
  void SetDate(const DateTime& date, bool withTime) override;
  void Dump(const std::string&) override {}
  void ChooseLevel(int level) override { replayChosenLevel_ = level; }
  int replayChosenLevel_ = 0;  // a replay's `practice` line, not taken by the game yet
  KeyScriptPlayer replay_;
  bool replaying_ = false;
  int64_t replayClockMs_ = 0;
  bool replayPaced_ = false;
  double paceBaseMs_ = 0;        // the page's steady time when the pace began
  int64_t paceClockMs_ = 0;      // the script's clock then
  bool replayDateSet_ = false, replayDateHasTime_ = false;
  DateTime replayDate_{};
  double lastYieldMs_ = 0;
  bool playerTookOver_ = false;  // a key of the player's during the script's wait
  bool TakeKeyUnrecorded(KeyCode& key);
  double recordingSentMs_ = -1e9;
  size_t recordingSentSize_ = 0;
  double lastReading_ = -1;  // what the clock read last, -1 before the first reading
};
