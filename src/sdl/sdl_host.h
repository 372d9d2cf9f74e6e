// The window backend (SDL2): the 640 x 480 screen in a resizable window,
// keys from the window's events and game controllers, the local clock. The
// game pauses while the window is away (minimised, hidden, without focus) or
// by the Pause key; a play can be recorded as a key script or a key script
// replayed at its pace.
//
// One class, its work in files by job: sdl_host.cpp (start and end),
// sdl_window.cpp (window and geometry), sdl_present.cpp (pictures),
// sdl_input.cpp (events, keys, controllers), sdl_pause.cpp (pause),
// sdl_cards.cpp (the level card, the chooser and the notices), sdl_clock.cpp
// (clock and date), sdl_settings.cpp (the settings file), sdl_replay.cpp
// (record and replay), sdl_x11.cpp (the X server).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "front/front_core.h"
#include "front/sound_mixer.h"
#include "front/gamepad_keys.h"
#include "front/pause_clock.h"
#include "platform/host.h"
#include "platform/key_script.h"
#include "platform/play_record.h"
#include "front/window_settings.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_PixelFormat;
union SDL_Event;

// How the window starts; what is left unset the settings file or the backend chooses.
struct WindowStart {
  std::optional<bool> fullscreen;
  std::optional<int> scale;  // whole factor of 640 x 480
  // Where the window's size and place are remembered (empty: nowhere).
  std::filesystem::path settingsFile;
  std::string recordFile;  // --record: the play goes there as a key script
  KeyScript replay;        // --replay: a key script played at its pace
  int practiceLevel = 0;   // --level N with --record: the recorded game is practice from it
  FrontStart front;        // the cards (--no-cards: none), the progress file
  std::string startNotice;  // said over the first picture (a refused --level)
  bool mute = false;       // --mute: no sound until M turns it on
  std::optional<bool> contrast;  // --palette: the stones told apart without colour
};

class SdlHost : public Host, private KeyScriptFrontEnd {
 public:
  // --record FILE: the recording's last save failed, so the play is not on
  // disk whole (the reason was said on standard error).
  bool RecordingLost() const { return recordingLost_; }
  explicit SdlHost(WindowStart start = {});
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  bool OpenDisplay() override;
  void CloseDisplay() override;
  void PrintLine(const std::string& line) override;
  bool PollKey(KeyCode& key) override;
  void DiscardKeys() override;
  bool TakeKeyBetweenWork(KeyCode& key) override;
  double RawClock() override;
  DateTime Now() override;
  void ShowLevelCard(const LevelCard& card) override;
  void ShowNotice(const std::string& text) override;
  void PlaySound(Sound sound) override;
  void ShowPanel(const FrontPanel& panel) override;
  void TakingText(bool taking) override { takingText_ = taking; }
  void LevelCleared(const LevelResult& result) override;
  int TakeChosenLevel() override;
  void PracticeMoved(const Game& game) override { front_.PracticeMoved(game); }
  // A notice that stands for `ms` (a refusal at start-up stands longer).
  void ShowNoticeFor(const std::string& text, double ms);

  // For the tests and the measurement tools: the event handling as SDL would
  // drive it (controller events included).
  void HandleEvent(const SDL_Event& event);
  bool paused() const { return Paused(); }
  bool cardShown() const { return front_.cardShown(); }
  bool chooserShown() const { return front_.chooserOpen(); }
  bool soundMuted() const { return muted_; }
  // The colour the window last showed at (x, y) of the picture, as 0xRRGGBB;
  // false before the first picture.
  bool ShownColour(int x, int y, uint32_t& rgb) const;
  bool audioOpen() const { return audioDevice_ != 0; }

 private:
  using Clock = std::chrono::steady_clock;
  enum class Path { None, Surface, Renderer };

  // A poll that finds no key waits for an event (it returns as soon as one
  // comes) as long as nothing the game watches can change: every wake-up costs
  // a round of the window system's event handling. A game that read the clock
  // once since its last poll (a level's key wait) counts whole seconds: it is
  // woken when the clock's second turns. One that read it more often (a shown
  // play) is woken at the next timer tick (55 ms). A screen that only waits for
  // keys is woken by the key itself: its waits last up to kKeyOnlyWaitMs.
  static constexpr int kPollWaitMs = 40;
  static constexpr int kKeyOnlyWaitMs = 1000;
  // Paused, minimised or hidden, nothing changes without an event: the waits
  // last up to a second (an event still ends them at once).
  static constexpr int kPausedWaitMs = 1000;
  // A notice about the command line stands long enough to be read.
  static constexpr double kStartNoticeMs = 8000;
  // How long a wait while paused may last: a second, or until a picture
  // that is due or a notice whose time is up.
  int PausedWaitMs() const;

  void TakeQueuedEvents();
  // Waits up to `milliseconds` for one event and takes it (and the rest).
  void WaitForEvent(int milliseconds);
  void HandleKeyDown(const SDL_Event& event);
  void HandleWindowEvent(const SDL_Event& event);
  void QueueKey(const KeyCode& key);
  void TakeGamepadKeys();
  void OpenControllers();

  bool CreateWindowAndPath();
  bool ChooseRendererPath();
  bool CreateTexture();
  void ApplySettings(int& width, int& height, int& display);
  void SaveSettings();
  void ToggleFullscreen();
  void CheckFullscreen();
  // Makes the first window smaller by whole steps when its frame does not fit.
  void FitFrameOnDesktop();
  bool WindowHidden() const;

  // Pausing: the game's clock stands still and no keys reach it.
  bool Paused() const;
  void UpdatePause();
  // Seconds since midnight of the game's clock: the local time less the time spent paused.
  double GameClock();
  // How long an empty key poll may wait before the game could see its clock
  // change (at most kKeyOnlyWaitMs).
  int64_t ClockWaitMs();

  // The level card, the chooser and the notices over the picture (sdl_cards.cpp).
  bool NoticesShown();  // drops the notices whose time is up
  void DrawOverlays(bool dimmed);
  // A key press while the card shows (an empty key for one that is no
  // KeyCode): true when the card took it (it is then not passed to the game).
  bool CardKey(const KeyCode& key, bool repeat);
  // The steady clock in milliseconds, as the front-end core counts time.
  static double SteadyMsNow();

  // Sound (sdl_audio.cpp): the device opened for the first sound and closed
  // again after a while of silence, so that an idle game wakes no one.
  bool OpenAudio();
  void CloseAudio();
  void CloseAudioWhenQuiet();
  void ToggleMute();

  // A timed script, when the game waits for a key: its commands up to the
  // next that gives keys or time.
  void RunReplay();
  // A counted script, before every call of the game: its commands due at
  // the call, at the pace of its clock. False when the replay has ended.
  bool ReplayCall();
  bool ReplayingCounted() const { return replaying_ && replay_.counted(); }
  // The player takes over (a key), or the script has ended.
  void EndReplay();
  // While a counted replay is paused, the game is held in its call.
  void HoldWhilePaused();
  // The window goes on showing pictures and taking events while a counted
  // replay answers the game's calls without waiting.
  void KeepWindowAlive();
  [[noreturn]] void EndOnClose();
  void WriteRecordingIfDue();
  // atEnd: the play is over (a recording to standard output is written only then).
  void WriteRecording(bool atEnd = false);
  void GiveKeys(std::vector<KeyCode> keys, std::string typed) override;
  void LetTimePass(int64_t milliseconds) override;
  void SetClock(int64_t milliseconds) override;
  void SetDate(const DateTime& date, bool withTime) override;
  void Dump(const std::string& file) override;
  void ChooseLevel(int level) override { replayChosenLevel_ = level; }

  // Shows display memory when it changed or the window needs it, at most
  // once per display refresh.
  void PresentIfDue();
  bool PresentPending() const;
  void Present();
  // Brings the front end's copy of the picture up to date with display
  // memory; returns false when no row changed.
  bool UpdateFrame(bool all);
  // --palette=contrast: the stones in the frame in their contrast look.
  void ShowStonesInContrast(bool dimmed);
  void PresentToSurface(bool all);
  void PresentToRenderer(bool all);

  WindowStart start_;
  bool videoStarted_ = false;
  std::string openError_;  // why the display could not be had, for the line after the game's own
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  Path path_ = Path::None;
  int textureFailures_ = 0;
  bool stats_ = false;
  int64_t presents_ = 0;
  double presentCpu_ = 0;

  // The picture as the front end shows it: display memory through the palette
  // (and dimmed, with the notice, while paused), in the window's pixel format.
  std::vector<uint32_t> frame_;
  std::array<uint8_t, 480> rowsToShow_{};
  SDL_PixelFormat* format_ = nullptr;
  uint32_t formatId_ = 0;
  uint64_t paletteShown_ = ~uint64_t{0};
  bool frameDimmed_ = false;
  std::array<uint32_t, 256> colours_{};
  int surfaceWidth_ = 0, surfaceHeight_ = 0;

  std::deque<KeyCode> keys_;
  // The key just queued from a key press stands for the text it makes too.
  bool swallowText_ = false;
  bool closeRequested_ = false;

  uint64_t shownGeneration_ = 0;
  bool repaint_ = true;
  Clock::time_point lastPresent_{};
  Clock::duration frameInterval_ = std::chrono::microseconds(16667);

  int windowedWidth_ = 0, windowedHeight_ = 0;
  struct Area {
    int x = 0, y = 0, w = 0, h = 0;
  } usable_;
  int fitScale_ = 0;  // the first window's scale while its frame is awaited
  Clock::time_point fitUntil_{};
  Clock::time_point fullscreenCheck_{};  // when to see whether going fullscreen took
  Clock::time_point lastWaitEnd_{};
  int64_t lastTick_ = -1;
  int clockReads_ = 1;  // how often the game read the clock since its last key poll

  // Pause state and the time the game's clock has stood still.
  bool pausedByKey_ = false;
  bool focusLost_ = false;
  bool wasPaused_ = false;
  Clock::time_point pausedSince_{};
  // The game's clock: held while paused, moved by a replay's `clock` lines.
  PauseClock clock_;

  // The card, the chooser, the notices and the player's progress; the
  // highest level the settings file named.
  FrontCore front_;
  bool overlayShown_ = false;
  FrontPanel panel_;  // the screen's panel over the picture (none: no lines, no tiles)
  int highestLevel_ = 0;

  std::unique_ptr<SoundMixer> mixer_;  // made with the first sound
  uint32_t audioDevice_ = 0;
  bool audioFailed_ = false;  // no device to be had: silence from then on
  bool muted_ = false;
  bool settingsMuted_ = false;  // as the settings file had it
  bool muteToggled_ = false;    // M was pressed in this run
  bool settingsContrast_ = false;
  int volume_ = 80;
  bool takingText_ = false;
  Clock::time_point audioQuietSince_{};

  GamepadKeys gamepad_;
  std::vector<void*> controllers_;

  std::unique_ptr<PlayRecorder> recorder_;  // while recording
  Clock::time_point lastRecordingWrite_{};
  bool recordingWrittenOut_ = false;
  bool recordingLost_ = false;  // the last save of the recording failed
  KeyScriptPlayer replay_;
  bool replaying_ = false;
  // A counted replay: the game's clock and date as the script gives them,
  // and when its clock's time is due in real time.
  int64_t replayClockMs_ = 0;
  bool replayPaced_ = false;
  int64_t replayPaceBaseMs_ = 0;
  Clock::time_point replayPaceStart_{};
  Clock::time_point lastKeepAlive_{};
  // A replay's `date` line (timed scripts take the time of day from the clock).
  bool replayDateSet_ = false;
  bool replayDateHasTime_ = false;
  DateTime replayDate_{};
  int emptyPolls_ = 0;
  Clock::time_point replayWaitUntil_{};
  int replayChosenLevel_ = 0;  // a replay's `practice` line, not taken by the game yet
};
