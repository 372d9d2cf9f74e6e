// The browser backend: display memory shown on the page's canvas, keys from
// the page, the local clock. The page's script (web/host.js) provides the
// other side; waiting gives control back to the browser, so the game's
// polling loops never block the page. Controllers come in as buttons and
// sticks and become keys here, as in the window; the touch controls' keys
// come in pressed and let go, and repeat here as held keys do.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "front/front_text.h"

#include "front/gamepad_keys.h"
#include "front/held_keys.h"
#include "front/window_settings.h"
#include "platform/host.h"

class WebHost : public Host {
 public:
  explicit WebHost(bool cards = true);

  bool OpenDisplay() override;
  void CloseDisplay() override;
  void PrintLine(const std::string& line) override;
  bool PollKey(KeyCode& key) override;
  double RawClock() override;
  DateTime Now() override;
  // Drawn over the canvas's picture, never into display memory. The card
  // holds the game's clock and keys until a key closes it (that key goes no
  // further); a notice stands for two seconds.
  void ShowLevelCard(const LevelCard& card) override;
  void ShowNotice(const std::string& text) override;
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
  bool shownOnce_ = false;
  // How often the program has read the clock since the last key poll.
  int clockReads_ = 0;
  // The clock as the program reads it (the page's time of day less the time
  // the card held it).
  double PageClock();
  bool waitedSinceClock_ = false;
  int64_t lastTick_ = -1;
  std::vector<uint8_t> rgba_;

  // The card and the notices, and the clock held while the card shows.
  bool NoticesShown();
  bool cards_ = true;
  WindowSettings settings_;  // kept in the page's storage (volume, mute, palette, level)
  bool takingText_ = false;
  FrontPanel panel_;  // the screen's panel over the picture
  // A tap at picture pixel (x, y): on a menu item, that item becomes the
  // target, reached by Down keys given one at each wait of the menu, then Enter.
  void Tapped(int x, int y);
  int menuSelection_ = -1;  // the menu's highlight while it waits, else -1
  int menuTarget_ = -1;
  KeyCode plannedKey_;      // the next key towards the target, if any
  // The highest level the player has reached, practice included, kept in the
  // page's storage with the game's files.
  int highestLevel_ = 0;
  std::optional<std::vector<FrontLine>> card_;
  struct Notice {
    std::string text;
    double until;  // milliseconds of the page's steady clock
  };
  std::vector<Notice> notices_;
  // Counts every change of the card and the notices; the picture is shown
  // again only when display memory or this count moved since last shown.
  uint64_t overlayChanges_ = 0;
  uint64_t overlayShownChanges_ = 0;
  std::vector<uint32_t> overlayFrame_;
  double heldClock_ = 0;    // what the clock reads while the card shows
  double lastReading_ = -1; // what the clock read last, -1 before the first reading
  double heldSince_ = 0;    // steady milliseconds when the card came
  double clockShift_ = 0;   // seconds the game's clock is behind the local time
};
