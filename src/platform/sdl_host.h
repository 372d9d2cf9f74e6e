// The window backend (SDL2): the 640 x 480 screen in a resizable window,
// keys from the window's events, the local clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>

#include "platform/host.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

// How the window starts; what is left unset the backend chooses.
struct WindowStart {
  std::optional<bool> fullscreen;
  std::optional<int> scale;  // whole factor of 640 x 480
};

class SdlHost : public Host {
 public:
  explicit SdlHost(WindowStart start = {});
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  bool OpenDisplay() override;
  void CloseDisplay() override;
  void PrintLine(const std::string& line) override;
  bool PollKey(KeyCode& key) override;
  double RawClock() override;
  DateTime Now() override;

 private:
  using Clock = std::chrono::steady_clock;

  // Takes the events SDL has queued already.
  void TakeQueuedEvents();
  // Waits up to `milliseconds` for one event and takes it (and the rest).
  void WaitForEvent(int milliseconds);
  void HandleEvent(const SDL_Event& event);
  void HandleKeyDown(const SDL_Event& event);
  // Shows display memory when it changed or the window needs it, at most
  // once per display refresh.
  void PresentIfDue();
  bool PresentPending() const;
  void Present();
  bool CreateTexture();
  void ToggleFullscreen();
  // Makes the first window smaller by whole steps when its frame does not fit.
  void FitFrameOnDesktop();
  bool WindowHidden() const;

  WindowStart start_;
  bool videoStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;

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
  Clock::time_point lastWaitEnd_{};
  int64_t lastTick_ = -1;
};
