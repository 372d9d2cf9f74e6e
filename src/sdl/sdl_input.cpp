// Input: the window's events taken in, keys and text made into the game's
// keys, game controllers, and the key poll that waits for events.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <thread>

#include "sdl/sdl_host.h"
#include "sdl/sdl_x11.h"

namespace {
// The PC scan-code character of an extended key, or 0 for keys the game never sees.
char ScanCode(SDL_Keycode sym, bool numLock) {
  switch (sym) {
    case SDLK_UP: return 'H';
    case SDLK_DOWN: return 'P';
    case SDLK_LEFT: return 'K';
    case SDLK_RIGHT: return 'M';
    case SDLK_HOME: return 'G';
    case SDLK_END: return 'O';
    case SDLK_PAGEUP: return 'I';
    case SDLK_PAGEDOWN: return 'Q';
    case SDLK_INSERT: return 'R';
    case SDLK_DELETE: return 'S';
    case SDLK_F1: return ';';
    case SDLK_F2: return '<';
    case SDLK_F3: return '=';
    case SDLK_F4: return '>';
    case SDLK_F5: return '?';
    case SDLK_F6: return '@';
    case SDLK_F7: return 'A';
    case SDLK_F8: return 'B';
    case SDLK_F9: return 'C';
    case SDLK_F10: return 'D';
    case SDLK_F12: return static_cast<char>(0x86);
    default: break;
  }
  // The keypad without Num Lock is a second set of cursor and editing keys;
  // with Num Lock its digits arrive as text.
  if (numLock) return 0;
  switch (sym) {
    case SDLK_KP_8: return 'H';
    case SDLK_KP_2: return 'P';
    case SDLK_KP_4: return 'K';
    case SDLK_KP_6: return 'M';
    case SDLK_KP_7: return 'G';
    case SDLK_KP_1: return 'O';
    case SDLK_KP_9: return 'I';
    case SDLK_KP_3: return 'Q';
    case SDLK_KP_0: return 'R';
    case SDLK_KP_PERIOD: return 'S';
    default: return 0;
  }
}

int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

PadButton PadButtonOf(uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::Right;
    default: return PadButton::Other;
  }
}
}  // namespace

void SdlHost::OpenControllers() {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_IsGameController(i)) {
      if (SDL_GameController* pad = SDL_GameControllerOpen(i)) controllers_.push_back(pad);
    }
  }
}

void SdlHost::QueueKey(const KeyCode& key) {
  // Paused, the game gets no keys; a replay takes none from the player.
  if (Paused()) return;
  if (replaying_) {
    EndReplay();
    return;
  }
  keys_.push_back(key);
}

bool SdlHost::PollKey(KeyCode& key) {
  if (ReplayingCounted() && ReplayCall()) {
    // The script's keys, each at the very poll it came at in the play.
    if (keys_.empty()) return false;
    key = std::move(keys_.front());
    keys_.pop_front();
    return true;
  }
  if (window_ == nullptr) {
    // Nothing to read keys from: never spin.
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollWaitMs));
    if (recorder_) recorder_->KeyPolled(nullptr);
    return false;
  }
  if (keys_.empty()) {
    TakeGamepadKeys();
    // As in the headless runner, a replay goes on only when the game waits for
    // a key (two polls in a row without one), so that no "discard pending
    // keys" step swallows its keys.
    if (keys_.empty() && emptyPolls_ < 2) ++emptyPolls_;
    if (replaying_ && !Paused() && emptyPolls_ >= 2) RunReplay();
  }
  if (keys_.empty() && front_.checkPending() && !Paused()) {
    // "No way on": the solver looks at the position while the game waits,
    // the window drawing and taking events between its slices; a key stops it.
    front_.RunCheck(
        [this] {
          WaitForEvent(0);
          PresentIfDue();
          if (closeRequested_ || X11WindowGone()) EndOnClose();
          return keys_.empty();
        },
        SteadyMsNow());
    repaint_ = true;
  }
  if (keys_.empty()) {
    PresentIfDue();
    // Returns at once when events are pending, or with the first one to come;
    // a picture that waits for its turn is not held back by the wait.
    int64_t wait = ClockWaitMs();
    if (Paused()) {
      wait = PausedWaitMs();
    } else if (PresentPending()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(frameInterval_ - (Clock::now() - lastPresent_));
      wait = std::clamp<int64_t>(left.count(), 1, wait);
    }
    if (const auto repeat = gamepad_.NextRepeat()) wait = std::clamp<int64_t>(*repeat - SteadyMs(), 1, wait);
    // A timed replay goes on at the second empty poll in a row: that one
    // comes at once.
    if (replaying_ && !Paused() && emptyPolls_ < 2) wait = 1;
    if (replaying_ && replayWaitUntil_ > Clock::now()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(replayWaitUntil_ - Clock::now());
      wait = std::clamp<int64_t>(left.count(), 1, wait);
    }
    if (const auto end = front_.NextNoticeEnd()) {
      // The picture loses a notice when its time is up, not at the next key.
      wait = std::clamp<int64_t>(static_cast<int64_t>(std::ceil(*end - SteadyMsNow())), 1, wait);
    }
    // The first window's frame, awaited from the window manager, and a change
    // to fullscreen that may not have taken are looked at after the waits.
    if (fitScale_ > 1) wait = std::min<int64_t>(wait, kPollWaitMs);
    if (fullscreenCheck_ != Clock::time_point{}) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(fullscreenCheck_ - Clock::now());
      wait = std::clamp<int64_t>(left.count(), 1, wait);
    }
    WaitForEvent(static_cast<int>(wait));
  }
  clockReads_ = 0;
  if (closeRequested_ || X11WindowGone()) EndOnClose();
  const bool got = !keys_.empty();
  if (got) {
    key = std::move(keys_.front());
    keys_.pop_front();
    emptyPolls_ = 0;
  }
  if (recorder_) {
    recorder_->KeyPolled(got ? &key : nullptr);
    WriteRecordingIfDue();
  }
  return got;
}

bool SdlHost::TakeKeyBetweenWork(KeyCode& key) {
  // A replay or a window gone: a poll as any other (a counted replay counts it).
  if (window_ == nullptr || replaying_) return PollKey(key);
  WaitForEvent(0);
  PresentIfDue();
  if (closeRequested_ || X11WindowGone()) EndOnClose();
  const bool got = !keys_.empty();
  if (got) {
    key = std::move(keys_.front());
    keys_.pop_front();
  }
  if (recorder_) recorder_->KeyPolled(got ? &key : nullptr);
  return got;
}

void SdlHost::DiscardKeys() {
  // The keys typed so far go, without polls: a recording holds no key the
  // game threw away, and a replay's keys come only at the polls they belong to.
  if (window_ == nullptr || ReplayingCounted()) {
    keys_.clear();
    return;
  }
  SDL_PumpEvents();
  TakeQueuedEvents();
  keys_.clear();
  if (closeRequested_ || X11WindowGone()) EndOnClose();
}

void SdlHost::TakeGamepadKeys() {
  if (Paused()) return;
  for (const KeyCode& k : gamepad_.Repeats(SteadyMs())) QueueKey(k);
}

void SdlHost::TakeQueuedEvents() {
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) HandleEvent(event);
}

void SdlHost::WaitForEvent(int milliseconds) {
  // SDL takes in what the window system has before it waits.
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, milliseconds) != 0) {
    HandleEvent(event);
    TakeQueuedEvents();
  }
  lastWaitEnd_ = Clock::now();
  CloseAudioWhenQuiet();
  if (fitScale_ > 1) FitFrameOnDesktop();
  if (fullscreenCheck_ != Clock::time_point{} && lastWaitEnd_ >= fullscreenCheck_) CheckFullscreen();
}

void SdlHost::HandleWindowEvent(const SDL_Event& event) {
  switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
      closeRequested_ = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      focusLost_ = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focusLost_ = false;
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      repaint_ = true;
      break;
    default:
      break;
  }
}

void SdlHost::HandleEvent(const SDL_Event& event) {
  const int64_t now = SteadyMs();
  switch (event.type) {
    case SDL_QUIT:
      closeRequested_ = true;
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(event);
      break;
    case SDL_RENDER_TARGETS_RESET:
      repaint_ = true;
      break;
    case SDL_RENDER_DEVICE_RESET:
      // The texture went with the device: made anew at the next picture.
      if (texture_ != nullptr) SDL_DestroyTexture(texture_);
      texture_ = nullptr;
      repaint_ = true;
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(event);
      break;
    case SDL_KEYUP:
      swallowText_ = false;
      break;
    case SDL_TEXTINPUT:
      if (swallowText_) {
        swallowText_ = false;
        break;
      }
      // Only the printable ASCII characters exist for the game.
      for (const char* c = event.text.text; *c != '\0'; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte >= 0x80) {
          // A whole multi-byte character is left out, not just its first byte.
          continue;
        }
        if (byte >= 32 && byte <= 126) QueueKey(KeyCode(1, static_cast<char>(byte)));
      }
      break;
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) controllers_.push_back(pad);
      break;
    case SDL_CONTROLLERDEVICEREMOVED: {
      SDL_GameController* pad = SDL_GameControllerFromInstanceID(event.cdevice.which);
      if (pad != nullptr) {
        controllers_.erase(std::remove(controllers_.begin(), controllers_.end(), pad), controllers_.end());
        SDL_GameControllerClose(pad);
      }
      gamepad_.Release();
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (event.type == SDL_CONTROLLERBUTTONDOWN && CardKey(PadButtonKey(PadButtonOf(event.cbutton.button)), false))
        break;
      for (const KeyCode& k : gamepad_.Button(PadButtonOf(event.cbutton.button),
                                              event.type == SDL_CONTROLLERBUTTONDOWN, now))
        QueueKey(k);
      break;
    case SDL_CONTROLLERAXISMOTION: {
      if (event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) break;
      SDL_GameController* pad = SDL_GameControllerFromInstanceID(event.caxis.which);
      int x = 0, y = 0;
      if (pad != nullptr) {
        x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
        y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
      } else {
        (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? x : y) = event.caxis.value;
      }
      for (const KeyCode& k : gamepad_.Stick(x, y, now)) QueueKey(k);
      break;
    }
    default:
      break;
  }
  UpdatePause();
}

void SdlHost::HandleKeyDown(const SDL_Event& event) {
  swallowText_ = false;
  const SDL_Keycode sym = event.key.keysym.sym;
  const uint16_t mod = event.key.keysym.mod;
  const bool alt = (mod & KMOD_ALT) != 0;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER || sym == SDLK_RETURN2;

  // The window's own keys never reach the game.
  if (sym == SDLK_F11 || (enter && alt)) {
    if (event.key.repeat == 0) ToggleFullscreen();
    swallowText_ = true;
    return;
  }
  if (sym == SDLK_PAUSE) {
    if (event.key.repeat == 0) pausedByKey_ = !pausedByKey_;
    swallowText_ = true;
    return;
  }
  // M turns the sound off and on, except while the game takes typed text.
  // The key still goes on to the game, as any other key does: the screens
  // that any key closes close on M too, and the others ignore it.
  if (sym == SDLK_m && !ctrl && !alt && !takingText_ && event.key.repeat == 0) ToggleMute();
  if (front_.cardShown()) {
    // The card (and its chooser) take the key; one that is no key of the
    // game still closes the card.
    KeyCode key;
    if (enter) {
      key = keys::Enter;
    } else if (sym == SDLK_ESCAPE) {
      key = keys::Esc;
    } else if (sym == SDLK_BACKSPACE) {
      key = keys::Backspace;
    } else if (sym == SDLK_SPACE) {
      key = keys::Space;
    } else if (const char scan = ScanCode(sym, (mod & KMOD_NUM) != 0); scan != 0) {
      key = KeyCode{'\0', scan};
    }
    CardKey(key, event.key.repeat != 0);
    swallowText_ = true;
    return;
  }
  if (enter) {
    QueueKey(keys::Enter);
    return;
  }
  switch (sym) {
    case SDLK_ESCAPE:
      QueueKey(keys::Esc);
      return;
    case SDLK_BACKSPACE:
      QueueKey(keys::Backspace);
      return;
    case SDLK_TAB:
      QueueKey(keys::Tab);
      return;
    default:
      break;
  }
  // Ctrl with a letter of the keyboard's layout gives codes 1 to 26. With Alt
  // as well it is AltGr on some systems, which types characters instead.
  if (ctrl && !alt && sym >= SDLK_a && sym <= SDLK_z) {
    QueueKey(KeyCode(1, static_cast<char>(sym - SDLK_a + 1)));
    swallowText_ = true;
    return;
  }
  if (const char scan = ScanCode(sym, (mod & KMOD_NUM) != 0); scan != 0) QueueKey(KeyCode{'\0', scan});
}
