#include "platform/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iostream>
#include <thread>

#include "platform/icon_pixels.h"
#include "platform/video.h"

// The leak checker of the sanitizer build. The window system's libraries keep
// a few allocations until the process ends; they are not ours to free.
#if defined(QUARLEN_LEAK_CHECK)
extern "C" void __lsan_do_leak_check();
extern "C" const char* __lsan_default_options();
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libX11.so\nleak:libSDL2\nleak:libdbus\nleak:libGLX\nleak:libGL.so\nleak:libEGL\n"
         "leak:_dri.so\nleak:libLLVM\nleak:libxcb\nleak:libwayland\nleak:libgallium\n";
}
#endif

namespace {
bool LocalTime(std::time_t t, std::tm& local) {
#if defined(_WIN32)
  return localtime_s(&local, &t) == 0;
#else
  return localtime_r(&t, &local) != nullptr;
#endif
}

// A poll that finds no key waits this long for an event (it returns as soon as
// one comes). Every wake-up costs a round of the window system's event
// handling; at 2 ms that alone kept an idle program above 2 % of a core. A
// key wakes the wait at once, and the clock the game watches moves only every
// timer tick (55 ms), so a wait a little shorter than a tick loses nothing.
constexpr int kPollWaitMs = 40;
// A clock read within the same timer tick waits this long, unless the
// program has just waited anyway.
constexpr int kClockWaitMs = 1;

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

// Local time of day in seconds since midnight, with its fraction.
double LocalSecondsOfDay() {
  using namespace std::chrono;
  const auto now = system_clock::now().time_since_epoch();
  const auto whole = floor<seconds>(now);
  const double fraction = duration<double>(now - whole).count();
  const std::time_t t = static_cast<std::time_t>(whole.count());
  std::tm local{};
  if (!LocalTime(t, local)) return 0.0;
  const double value = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
  // A leap second must not leave the day.
  return std::clamp(value, 0.0, 86399.99);
}
}  // namespace

SdlHost::SdlHost(WindowStart start) : start_(start) {}

SdlHost::~SdlHost() {
  CloseDisplay();
  if (videoStarted_) {
    // Shutting SDL down unloads the graphics driver, after which the leak
    // checker can no longer tell its allocations from ours: check first.
#if defined(QUARLEN_LEAK_CHECK)
    __lsan_do_leak_check();
#endif
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
  }
}

bool SdlHost::OpenDisplay() {
  if (window_ != nullptr) return true;
  if (!videoStarted_) {
    SDL_SetMainReady();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    videoStarted_ = true;
    // Without any display SDL falls back to drivers that show nothing and
    // deliver no keys: the program would wait unseen for ever. Only someone
    // who asks for them by name gets them.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible =
        driver != nullptr && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
    if (invisible && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      videoStarted_ = false;
      return false;
    }
  }
  int scale = 1;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
    scale = std::max(1, std::min(usable.w / kScreenWidth, usable.h / kScreenHeight));
  if (start_.scale) scale = *start_.scale;  // asked for: kept even when the frame does not fit
  window_ = SDL_CreateWindow("Quarlen", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth * scale,
                             kScreenHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ != nullptr) {
    SDL_SetWindowMinimumSize(window_, kScreenWidth, kScreenHeight);
    // SDL copies the pixels; the surface only lends them.
    if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(kIconPixels), kIconSize, kIconSize,
                                                               32, kIconSize * 4, SDL_PIXELFORMAT_RGBA32)) {
      SDL_SetWindowIcon(window_, icon);
      SDL_FreeSurface(icon);
    }
    // No vsync: the program draws as it goes, presenting must never hold it up.
    // Without a graphics card that works, SDL's own software renderer.
    for (const Uint32 kind : {SDL_RENDERER_ACCELERATED, SDL_RENDERER_SOFTWARE}) {
      renderer_ = SDL_CreateRenderer(window_, -1, kind);
      if (renderer_ != nullptr && CreateTexture()) break;
      if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
    }
  }
  if (window_ == nullptr || renderer_ == nullptr) {
    CloseDisplay();
    return false;
  }
  // The frame the window manager puts around the window has to fit as well;
  // its size is known only once the window manager has framed the window.
  usable_ = {usable.x, usable.y, usable.w, usable.h};
  fitScale_ = start_.scale ? 0 : scale;
  fitUntil_ = fitScale_ > 1 ? Clock::now() + std::chrono::seconds(2) : Clock::time_point{};
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  const int hz = (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
                     ? mode.refresh_rate
                     : 60;
  frameInterval_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hz));
  if (start_.fullscreen.value_or(false)) ToggleFullscreen();
  SDL_StartTextInput();
  keys_.clear();
  swallowText_ = false;
  closeRequested_ = false;
  repaint_ = true;
  lastPresent_ = Clock::time_point{};
  return true;
}

bool SdlHost::CreateTexture() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                               kScreenHeight);
  if (texture_ == nullptr) return false;
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  return true;
}

void SdlHost::CloseDisplay() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  keys_.clear();
}

void SdlHost::PrintLine(const std::string& line) { std::cerr << line << '\n' << std::flush; }

bool SdlHost::PollKey(KeyCode& key) {
  if (window_ == nullptr) {
    // Nothing to read keys from: never spin.
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollWaitMs));
    return false;
  }
  if (keys_.empty()) {
    PresentIfDue();
    // Returns at once when events are pending, or with the first one to come;
    // a picture that waits for its turn is not held back by the wait.
    int wait = kPollWaitMs;
    if (PresentPending()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(frameInterval_ - (Clock::now() - lastPresent_));
      wait = static_cast<int>(std::clamp<int64_t>(left.count(), 1, kPollWaitMs));
    }
    WaitForEvent(wait);
  }
  if (closeRequested_) EndProgram(0);
  if (keys_.empty()) return false;
  key = std::move(keys_.front());
  keys_.pop_front();
  return true;
}

double SdlHost::RawClock() {
  // Events are taken in by the waits; a clock read only shows the picture.
  if (window_ != nullptr) PresentIfDue();
  double seconds = LocalSecondsOfDay();
  auto tick = static_cast<int64_t>(std::floor(seconds / kTimerTick));
  if (window_ != nullptr && tick == lastTick_ && Clock::now() - lastWaitEnd_ >= std::chrono::milliseconds(1)) {
    // Loops that watch the clock would otherwise spin a core between ticks.
    WaitForEvent(kClockWaitMs);
    seconds = LocalSecondsOfDay();
    tick = static_cast<int64_t>(std::floor(seconds / kTimerTick));
  }
  lastTick_ = tick;
  return seconds;
}

DateTime SdlHost::Now() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  if (!LocalTime(t, local)) return DateTime{};
  return DateTime{local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
                  local.tm_hour, local.tm_min,     std::min(local.tm_sec, 59)};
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
  if (fitScale_ > 1) FitFrameOnDesktop();
}

void SdlHost::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closeRequested_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          closeRequested_ = true;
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
      break;
    case SDL_RENDER_TARGETS_RESET:
      repaint_ = true;
      break;
    case SDL_RENDER_DEVICE_RESET:
      if (renderer_ != nullptr) CreateTexture();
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
        if (byte >= 32 && byte <= 126) keys_.push_back(KeyCode(1, static_cast<char>(byte)));
      }
      break;
    default:
      break;
  }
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
  if (enter) {
    keys_.push_back(keys::Enter);
    return;
  }
  switch (sym) {
    case SDLK_ESCAPE:
      keys_.push_back(keys::Esc);
      return;
    case SDLK_BACKSPACE:
      keys_.push_back(keys::Backspace);
      return;
    case SDLK_TAB:
      keys_.push_back(keys::Tab);
      return;
    default:
      break;
  }
  // Ctrl with a letter of the keyboard's layout gives codes 1 to 26. With Alt
  // as well it is AltGr on some systems, which types characters instead.
  if (ctrl && !alt && sym >= SDLK_a && sym <= SDLK_z) {
    keys_.push_back(KeyCode(1, static_cast<char>(sym - SDLK_a + 1)));
    swallowText_ = true;
    return;
  }
  if (const char scan = ScanCode(sym, (mod & KMOD_NUM) != 0); scan != 0) keys_.push_back(KeyCode{'\0', scan});
}

void SdlHost::FitFrameOnDesktop() {
  if (Clock::now() > fitUntil_ || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) != 0) {
    fitScale_ = 0;
    return;
  }
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) {
    fitScale_ = 0;  // this system cannot tell
    return;
  }
  if (top == 0 && left == 0 && bottom == 0 && right == 0) return;  // not framed yet
  int scale = fitScale_;
  while (scale > 1 && (kScreenWidth * scale + left + right > usable_.w ||
                       kScreenHeight * scale + top + bottom > usable_.h))
    --scale;
  if (scale != fitScale_) {
    SDL_SetWindowSize(window_, kScreenWidth * scale, kScreenHeight * scale);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    repaint_ = true;
  }
  fitScale_ = 0;
}

void SdlHost::ToggleFullscreen() {
  if (window_ == nullptr) return;
  const Uint32 flags = SDL_GetWindowFlags(window_);
  if ((flags & SDL_WINDOW_FULLSCREEN) != 0) {
    SDL_SetWindowFullscreen(window_, 0);
    if (windowedWidth_ > 0 && (flags & SDL_WINDOW_MAXIMIZED) == 0)
      SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
  } else {
    SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  repaint_ = true;
}

bool SdlHost::WindowHidden() const {
  return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
}

bool SdlHost::PresentPending() const {
  // A window nobody can see is not drawn; it gets its picture when it shows again.
  return window_ != nullptr && (videoCard.generation != shownGeneration_ || repaint_) && !WindowHidden();
}

void SdlHost::PresentIfDue() {
  if (!PresentPending()) return;
  const Clock::time_point now = Clock::now();
  if (now - lastPresent_ < frameInterval_) return;
  lastPresent_ = now;
  shownGeneration_ = videoCard.generation;
  repaint_ = false;
  Present();
}

void SdlHost::Present() {
  uint32_t colours[256];
  for (int i = 0; i < 256; ++i) {
    const PaletteEntry e = GetPaletteEntry(i);
    colours[i] = 0xFF000000u | static_cast<uint32_t>(Expand6To8(e.r)) << 16 |
                 static_cast<uint32_t>(Expand6To8(e.g)) << 8 | Expand6To8(e.b);
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
    const uint8_t* source = displayMemory.data();
    for (int y = 0; y < kScreenHeight; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch);
      for (int x = 0; x < kScreenWidth; ++x) row[x] = colours[*source++];
    }
    SDL_UnlockTexture(texture_);
  }
  int width = 0, height = 0;
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) {
    width = kScreenWidth;
    height = kScreenHeight;
  }
  const int scale = std::max(1, std::min(width / kScreenWidth, height / kScreenHeight));
  const SDL_Rect target{(width - kScreenWidth * scale) / 2, (height - kScreenHeight * scale) / 2,
                        kScreenWidth * scale, kScreenHeight * scale};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
}
