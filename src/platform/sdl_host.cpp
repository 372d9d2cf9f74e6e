#include "platform/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <cmath>
#include <ctime>
#include <iostream>
#include <thread>

#include "platform/icon_pixels.h"
#include "platform/sdl_x11.h"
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
// A screen that only waits for keys (it has not read the clock since its last
// poll) is woken by the key itself: its polls may wait longer.
constexpr int kKeyOnlyWaitMs = 250;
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

namespace {

// The processor time the program has used, all its threads (0 where the system cannot tell).
double ProcessCpuSeconds() {
#if defined(CLOCK_PROCESS_CPUTIME_ID)
  timespec t{};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) == 0) return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
#endif
  return 0;
}

int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The notice over a paused picture: "PAUSED" in glyphs of 5 x 7 cells.
constexpr int kNoticeCell = 3;
constexpr uint8_t kNoticeGlyphs[6][7] = {
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},  // P
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // A
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // U
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E},  // S
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F},  // E
    {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E},  // D
};

void DrawPauseNotice(std::vector<uint32_t>& frame, uint32_t ink, uint32_t paper) {
  constexpr int textWidth = 6 * 5 * kNoticeCell + 5 * kNoticeCell;
  constexpr int textHeight = 7 * kNoticeCell;
  constexpr int boxWidth = textWidth + 4 * kNoticeCell * 2, boxHeight = textHeight + 4 * kNoticeCell * 2;
  constexpr int left = (kScreenWidth - boxWidth) / 2, top = (kScreenHeight - boxHeight) / 2;
  for (int y = 0; y < boxHeight; ++y) {
    for (int x = 0; x < boxWidth; ++x) {
      const bool edge = x < 2 || y < 2 || x >= boxWidth - 2 || y >= boxHeight - 2;
      frame[static_cast<size_t>((top + y) * kScreenWidth + left + x)] = edge ? ink : paper;
    }
  }
  const int textLeft = left + 4 * kNoticeCell * 2 / 2 + 4 * kNoticeCell / 2, textTop = top + 4 * kNoticeCell;
  for (int g = 0; g < 6; ++g) {
    for (int row = 0; row < 7; ++row) {
      for (int column = 0; column < 5; ++column) {
        if ((kNoticeGlyphs[g][row] >> (4 - column) & 1) == 0) continue;
        for (int dy = 0; dy < kNoticeCell; ++dy) {
          for (int dx = 0; dx < kNoticeCell; ++dx) {
            const int x = textLeft + (g * 6 + column) * kNoticeCell + dx, y = textTop + row * kNoticeCell + dy;
            frame[static_cast<size_t>(y * kScreenWidth + x)] = ink;
          }
        }
      }
    }
  }
}

// Where the picture goes in an output of width x height: the largest whole
// factor that fits, centred; in an output smaller than 640 x 480, scaled down
// to fit with its aspect kept.
SDL_Rect PictureArea(int width, int height) {
  const int scale = std::min(width / kScreenWidth, height / kScreenHeight);
  int w = kScreenWidth * scale, h = kScreenHeight * scale;
  if (scale < 1) {
    if (static_cast<int64_t>(width) * kScreenHeight <= static_cast<int64_t>(height) * kScreenWidth) {
      w = std::max(1, width);
      h = std::max(1, width * kScreenHeight / kScreenWidth);
    } else {
      h = std::max(1, height);
      w = std::max(1, height * kScreenWidth / kScreenHeight);
    }
  }
  return SDL_Rect{(width - w) / 2, (height - h) / 2, w, h};
}

// Whether an accelerated renderer draws with the processor after all
// (Mesa's llvmpipe and the like): then the window surface is cheaper.
bool RendererIsSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
  if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
  if (info.name == nullptr || SDL_strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return false;
  constexpr unsigned int kGlRenderer = 0x1F01;
  const auto* name = reinterpret_cast<const char*>(getString(kGlRenderer));
  if (name == nullptr) return false;
  for (const char* soft : {"llvmpipe", "softpipe", "Software", "swrast", "SWR"}) {
    if (SDL_strstr(name, soft) != nullptr) return true;
  }
  return false;
}

// Whether this machine has a graphics device a renderer could use at all.
bool MayHaveGraphicsDevice() {
#if defined(__linux__)
  std::error_code ec;
  return std::filesystem::exists("/dev/dri", ec);
#else
  return true;
#endif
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

#if defined(__linux__)
// A window destroyed by another X client makes every later request on it fail
// with BadWindow or BadDrawable, which Xlib's default handler answers by
// ending the process with status 1. Ours notes it instead: the window is gone,
// as if it had been closed. Xlib is reached through the copy SDL has loaded.
struct XErrorReport {
  int type;
  void* display;
  unsigned long resourceId;
  unsigned long serial;
  unsigned char errorCode;
  unsigned char requestCode;
  unsigned char minorCode;
};
using XErrorHandlerFunction = int (*)(void*, XErrorReport*);
XErrorHandlerFunction previousXErrorHandler = nullptr;
volatile bool xWindowGone = false;

int OnXError(void* display, XErrorReport* report) {
  constexpr unsigned char kBadWindow = 3, kBadDrawable = 9;
  if (report != nullptr && (report->errorCode == kBadWindow || report->errorCode == kBadDrawable)) {
    xWindowGone = true;
    return 0;
  }
  return previousXErrorHandler != nullptr ? previousXErrorHandler(display, report) : 0;
}

void CatchXWindowErrors() {
  static bool installed = false;
  if (installed) return;
  void* xlib = SDL_LoadObject("libX11.so.6");
  if (xlib == nullptr) return;
  using SetHandler = XErrorHandlerFunction (*)(XErrorHandlerFunction);
  const auto setHandler = reinterpret_cast<SetHandler>(SDL_LoadFunction(xlib, "XSetErrorHandler"));
  if (setHandler == nullptr) return;
  previousXErrorHandler = setHandler(OnXError);
  installed = true;
}

#else
constexpr bool xWindowGone = false;
void CatchXWindowErrors() {}
#endif
}  // namespace

SdlHost::SdlHost(WindowStart start) : start_(std::move(start)) {
  replaying_ = !start_.replay.empty();
  // QUARLEN_PRESENT_STATS=1: at the end, how much processor time a present took.
  stats_ = SDL_getenv("QUARLEN_PRESENT_STATS") != nullptr;
  if (!start_.recordFile.empty()) SetSeedWatcher([this](double seed) { recorder_.Seeded(seed); });
}

SdlHost::~SdlHost() {
  CloseDisplay();
  SetSeedWatcher(nullptr);
  // A window destroyed from outside leaves requests about it that SDL's
  // shutdown would send with Xlib's fatal error handler back in place: the
  // process ends without that round.
  if (videoStarted_ && !xWindowGone) {
    // Shutting SDL down unloads the graphics driver, after which the leak
    // checker can no longer tell its allocations from ours: check first.
#if defined(QUARLEN_LEAK_CHECK)
    __lsan_do_leak_check();
#endif
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    SDL_Quit();
  }
}

bool SdlHost::OpenDisplay() {
  if (window_ != nullptr) return true;
  openError_.clear();
  if (!videoStarted_) {
    SDL_SetMainReady();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The window surface is drawn by our own code straight into the window
    // system's shared memory; without this hint SDL would put an OpenGL
    // texture behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A display that is slow to answer (a busy machine, a server just
    // started) gets a few more tries before the game gives up.
    int tries = 0;
    while (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      openError_ = SDL_GetError();
      if (++tries == 3) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(200 * tries));
    }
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
      openError_ = "no display to show the window on";
      return false;
    }
    if (driver != nullptr && SDL_strcmp(driver, "x11") == 0) CatchXWindowErrors();
    // A game controller is a nicety: the game goes on without one.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) OpenControllers();
  }
  bool made = false;
  for (int tries = 1; tries <= 3 && !made; ++tries) {
    made = CreateWindowAndPath();
    if (!made) {
      openError_ = SDL_GetError();
      CloseDisplay();
      std::this_thread::sleep_for(std::chrono::milliseconds(100 * tries));
    }
  }
  if (!made) return false;
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  const int hz = (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
                     ? mode.refresh_rate
                     : 60;
  frameInterval_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hz));
  SDL_StartTextInput();
  keys_.clear();
  swallowText_ = false;
  closeRequested_ = false;
  repaint_ = true;
  lastPresent_ = Clock::time_point{};
  if (!start_.recordFile.empty() && !recorder_.started()) {
    recorder_.Start(static_cast<int64_t>(GameClock() * 1000.0), Now());
    WriteRecording();
  }
  return true;
}

void SdlHost::ApplySettings(int& width, int& height, int& display) {
  std::string warning;
  const WindowSettings settings = LoadWindowSettings(start_.settingsFile, warning);
  if (!warning.empty()) std::cerr << warning << '\n';
  if (!start_.fullscreen) start_.fullscreen = settings.fullscreen;
  if (settings.display >= 0 && settings.display < SDL_GetNumVideoDisplays()) display = settings.display;
  if (start_.scale || settings.width == 0) return;
  // The window as it was, but never smaller than the picture nor larger than the desktop.
  SDL_Rect usable{};
  width = settings.width;
  height = settings.height;
  if (SDL_GetDisplayUsableBounds(display, &usable) == 0) {
    width = std::min(width, std::max(usable.w, kScreenWidth));
    height = std::min(height, std::max(usable.h, kScreenHeight));
  }
  width = std::max(width, kScreenWidth);
  height = std::max(height, kScreenHeight);
}

bool SdlHost::CreateWindowAndPath() {
  int display = 0;
  int width = 0, height = 0;
  ApplySettings(width, height, display);
  int scale = 1;
  SDL_Rect usable{};
  const bool usableKnown = SDL_GetDisplayUsableBounds(display, &usable) == 0;
  if (usableKnown) scale = std::max(1, std::min(usable.w / kScreenWidth, usable.h / kScreenHeight));
  if (start_.scale) scale = *start_.scale;  // asked for: kept even when the frame does not fit
  const bool remembered = width > 0;
  if (!remembered) {
    width = kScreenWidth * scale;
    height = kScreenHeight * scale;
  }
  window_ = SDL_CreateWindow("Quarlen", SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                             SDL_WINDOWPOS_CENTERED_DISPLAY(display), width, height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) return false;
  SDL_SetWindowMinimumSize(window_, kScreenWidth, kScreenHeight);
  // SDL copies the pixels; the surface only lends them.
  if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(kIconPixels), kIconSize, kIconSize,
                                                             32, kIconSize * 4, SDL_PIXELFORMAT_RGBA32)) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
  // The cheapest way to the screen: a renderer where a graphics card does the
  // work, else our own drawing into the window surface.
  const char* asked = SDL_getenv("QUARLEN_PRESENT");
  const bool surfaceAsked = asked != nullptr && SDL_strcmp(asked, "surface") == 0;
  const bool rendererAsked = asked != nullptr && SDL_strcmp(asked, "renderer") == 0;
  path_ = Path::None;
  if (!surfaceAsked && (rendererAsked || MayHaveGraphicsDevice())) {
    if (ChooseRendererPath() && (rendererAsked || !RendererIsSoftware(renderer_))) {
      path_ = Path::Renderer;
    } else {
      if (texture_ != nullptr) SDL_DestroyTexture(texture_);
      if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
      texture_ = nullptr;
      renderer_ = nullptr;
    }
  }
  if (path_ == Path::None) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface != nullptr && surface->format->BytesPerPixel == 4) {
      path_ = Path::Surface;
    } else if (ChooseRendererPath()) {
      path_ = Path::Renderer;  // a window surface we cannot draw into
    } else {
      return false;
    }
  }
  // The frame the window manager puts around the window has to fit as well;
  // its size is known only once the window manager has framed the window.
  usable_ = {usable.x, usable.y, usable.w, usable.h};
  fitScale_ = (start_.scale || remembered || !usableKnown) ? 0 : scale;
  // A busy machine's window manager can take its time.
  fitUntil_ = fitScale_ > 1 ? Clock::now() + std::chrono::seconds(5) : Clock::time_point{};
  windowedWidth_ = width;
  windowedHeight_ = height;
  if (start_.fullscreen.value_or(false)) ToggleFullscreen();
  frame_.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0);
  paletteShown_ = ~uint64_t{0};
  return true;
}

bool SdlHost::ChooseRendererPath() {
  // No vsync: the program draws as it goes, presenting must never hold it up.
  // Without a graphics card that works, SDL's own software renderer.
  for (const Uint32 kind : {SDL_RENDERER_ACCELERATED, SDL_RENDERER_SOFTWARE}) {
    renderer_ = SDL_CreateRenderer(window_, -1, kind);
    if (renderer_ != nullptr && CreateTexture()) return true;
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
  return false;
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
  if (stats_ && presents_ > 0) {
    std::cerr << "quarlen: " << presents_ << " presents through the "
              << (path_ == Path::Surface ? "window surface" : "renderer") << ", "
              << presentCpu_ * 1000.0 / static_cast<double>(presents_) << " ms of processor time each\n";
    presents_ = 0;
    presentCpu_ = 0;
  }
  if (window_ != nullptr) {
    SaveSettings();
    if (recorder_.started()) {
      recorder_.Finish(static_cast<int64_t>(GameClock() * 1000.0));
      WriteRecording();
    }
  }
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (format_ != nullptr) SDL_FreeFormat(format_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  format_ = nullptr;
  formatId_ = 0;
  path_ = Path::None;
  keys_.clear();
}

void SdlHost::SaveSettings() {
  if (start_.settingsFile.empty() || window_ == nullptr) return;
  WindowSettings s;
  const Uint32 flags = SDL_GetWindowFlags(window_);
  s.fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (s.fullscreen || (flags & SDL_WINDOW_MAXIMIZED) != 0) {
    w = windowedWidth_;
    h = windowedHeight_;
  }
  if (w >= kScreenWidth && h >= kScreenHeight) {
    s.width = w;
    s.height = h;
  }
  s.display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  if (!SaveWindowSettings(start_.settingsFile, s))
    std::cerr << "quarlen: could not save the window's settings in " << start_.settingsFile.string() << '\n';
}

void SdlHost::PrintLine(const std::string& line) {
  std::cerr << line << '\n';
  // Why the window could not be had goes under the game's own line.
  if (!openError_.empty()) {
    std::cerr << "(" << openError_ << ")\n";
    openError_.clear();
  }
  std::cerr << std::flush;
}

void SdlHost::OpenControllers() {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_IsGameController(i)) {
      if (SDL_GameController* pad = SDL_GameControllerOpen(i)) controllers_.push_back(pad);
    }
  }
}

bool SdlHost::Paused() const { return pausedByKey_ || focusLost_ || (window_ != nullptr && WindowHidden()); }

void SdlHost::UpdatePause() {
  const bool paused = Paused();
  if (paused == wasPaused_) return;
  if (paused) frozenClock_ = GameClock();  // still running: read before it stops
  wasPaused_ = paused;
  if (paused) {
    pausedSince_ = Clock::now();
    gamepad_.Release();
  } else {
    pausedTotal_ += Clock::now() - pausedSince_;
    replayWaitUntil_ += Clock::now() - pausedSince_;
  }
  repaint_ = true;
}

double SdlHost::GameClock() {
  // The local time less the time spent paused: it goes on where it stood
  // and still wraps at midnight, which the game expects of its clock.
  if (wasPaused_) return frozenClock_;
  double seconds = LocalSecondsOfDay() - std::chrono::duration<double>(pausedTotal_).count() + clockShift_;
  seconds = std::fmod(seconds, 86400.0);
  if (seconds < 0) seconds += 86400.0;
  return std::min(seconds, 86399.99);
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
  if (window_ == nullptr) {
    // Nothing to read keys from: never spin.
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollWaitMs));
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
  if (keys_.empty()) {
    PresentIfDue();
    // Returns at once when events are pending, or with the first one to come;
    // a picture that waits for its turn is not held back by the wait.
    int64_t wait = clockRead_ ? kPollWaitMs : kKeyOnlyWaitMs;
    clockRead_ = false;
    if (PresentPending()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(frameInterval_ - (Clock::now() - lastPresent_));
      wait = std::clamp<int64_t>(left.count(), 1, kPollWaitMs);
    }
    if (const auto repeat = gamepad_.NextRepeat()) wait = std::clamp<int64_t>(*repeat - SteadyMs(), 1, wait);
    if (replaying_ && replayWaitUntil_ > Clock::now()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(replayWaitUntil_ - Clock::now());
      wait = std::clamp<int64_t>(left.count(), 1, wait);
    }
    WaitForEvent(static_cast<int>(wait));
  }
  if (closeRequested_ || xWindowGone) EndProgram(0);
  if (keys_.empty()) return false;
  key = std::move(keys_.front());
  keys_.pop_front();
  emptyPolls_ = 0;
  RecordKey(key);
  return true;
}

void SdlHost::TakeGamepadKeys() {
  if (Paused()) return;
  for (const KeyCode& k : gamepad_.Repeats(SteadyMs())) QueueKey(k);
}

double SdlHost::RawClock() {
  // Events are taken in by the waits; a clock read only shows the picture.
  if (window_ != nullptr) PresentIfDue();
  clockRead_ = true;
  double seconds = GameClock();
  auto tick = static_cast<int64_t>(std::floor(seconds / kTimerTick));
  if (window_ != nullptr && tick == lastTick_ && Clock::now() - lastWaitEnd_ >= std::chrono::milliseconds(1)) {
    // Loops that watch the clock would otherwise spin a core between ticks;
    // while paused the clock stands still and the loop may wait longer.
    WaitForEvent(Paused() ? kPollWaitMs : kClockWaitMs);
    if (closeRequested_ || xWindowGone) EndProgram(0);
    seconds = GameClock();
    tick = static_cast<int64_t>(std::floor(seconds / kTimerTick));
  }
  lastTick_ = tick;
  return seconds;
}

DateTime SdlHost::Now() {
  // The real date and time of day, paused or not: results are stored with them.
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  if (!LocalTime(t, local)) return DateTime{};
  return DateTime{local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
                  local.tm_hour, local.tm_min,     std::min(local.tm_sec, 59)};
}

void SdlHost::RunReplay() {
  // As the headless runner does, but at the script's pace: the commands up
  // to the next one that gives keys or time are carried out when the game
  // waits for a key.
  while (replaying_ && keys_.empty()) {
    if (Clock::now() < replayWaitUntil_) return;
    if (start_.replay.empty()) {
      EndReplay();
      return;
    }
    ScriptHost::Command c = std::move(start_.replay.front());
    start_.replay.pop_front();
    switch (c.kind) {
      case ScriptHost::Command::Keys:
        for (const KeyCode& k : c.keys) keys_.push_back(k);
        break;
      case ScriptHost::Command::Wait:
        replayWaitUntil_ = Clock::now() + std::chrono::milliseconds(c.milliseconds);
        break;
      case ScriptHost::Command::Clock: {
        // The game's clock reads the script's time from here on.
        const double wanted = static_cast<double>(c.milliseconds) / 1000.0;
        clockShift_ += wanted - GameClock();
        break;
      }
      case ScriptHost::Command::Seed:
        PinNextSeed(c.seed);
        break;
      case ScriptHost::Command::Date:
      case ScriptHost::Command::Dump:
        break;  // the window keeps the real date and writes no pictures
    }
  }
}

void SdlHost::EndReplay() {
  replaying_ = false;
  start_.replay.clear();
}

void SdlHost::RecordKey(const KeyCode& key) {
  if (!recorder_.started()) return;
  recorder_.Key(key, static_cast<int64_t>(GameClock() * 1000.0));
  // Written anew at most once a second (and at the end), so that a play that
  // ends abruptly is on disk up to its last second without a long play
  // costing a rewrite for every key.
  if (Clock::now() - lastRecordingWrite_ >= std::chrono::seconds(1)) WriteRecording();
}

void SdlHost::WriteRecording() {
  lastRecordingWrite_ = Clock::now();
  const std::string text = recorder_.Text();
  std::error_code ec;
  const std::filesystem::path file = start_.recordFile;
  const std::filesystem::path temporary = file.string() + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) {
      std::filesystem::remove(temporary, ec);
      static bool told = false;
      if (!told) std::cerr << "quarlen: cannot write the recording " << file.string() << '\n';
      told = true;
      return;
    }
  }
  std::filesystem::rename(temporary, file, ec);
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
    windowedWidth_ = kScreenWidth * scale;
    windowedHeight_ = kScreenHeight * scale;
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
    if ((flags & SDL_WINDOW_MAXIMIZED) == 0) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    fullscreenCheck_ = Clock::now() + std::chrono::milliseconds(300);
  }
  repaint_ = true;
}

void SdlHost::CheckFullscreen() {
  // Without a window manager nobody makes the window fullscreen: then it
  // covers the display by itself.
  fullscreenCheck_ = Clock::time_point{};
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) == 0) return;
  SDL_Rect bounds{};
  int width = 0, height = 0;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0 || !X11WindowSize(window_, width, height)) return;
  if (width != bounds.w || height != bounds.h) X11MoveResize(window_, bounds.x, bounds.y, bounds.w, bounds.h);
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
  Present();
}

bool SdlHost::UpdateFrame(bool all) {
  const bool dimmed = Paused();
  if (videoCard.paletteGeneration != paletteShown_ || dimmed != frameDimmed_) {
    for (int i = 0; i < 256; ++i) {
      const PaletteEntry e = GetPaletteEntry(i);
      uint8_t r = Expand6To8(e.r), g = Expand6To8(e.g), b = Expand6To8(e.b);
      if (dimmed) {
        r = static_cast<uint8_t>(r * 2 / 5);
        g = static_cast<uint8_t>(g * 2 / 5);
        b = static_cast<uint8_t>(b * 2 / 5);
      }
      colours_[static_cast<size_t>(i)] = SDL_MapRGB(format_, r, g, b);
    }
    paletteShown_ = videoCard.paletteGeneration;
    frameDimmed_ = dimmed;
    all = true;
  }
  // Paused, the notice sits over the picture: the whole picture is made anew.
  if (dimmed) all = true;
  bool any = false;
  for (size_t y = 0; y < static_cast<size_t>(kScreenHeight); ++y) {
    const bool changed = all || changedRows[y] != 0;
    changedRows[y] = 0;
    rowsToShow_[y] = changed ? 1 : 0;
    if (!changed) continue;
    any = true;
    const uint8_t* source = displayMemory.data() + y * kScreenWidth;
    uint32_t* row = frame_.data() + y * kScreenWidth;
    for (int x = 0; x < kScreenWidth; ++x) row[x] = colours_[source[x]];
  }
  if (dimmed) DrawPauseNotice(frame_, SDL_MapRGB(format_, 255, 255, 255), SDL_MapRGB(format_, 0, 0, 0));
  return any;
}

void SdlHost::Present() {
  const bool all = repaint_;
  repaint_ = false;
  const double cpuBefore = stats_ ? ProcessCpuSeconds() : 0;
  if (path_ == Path::Surface) {
    PresentToSurface(all);
  } else if (path_ == Path::Renderer) {
    PresentToRenderer(all);
  }
  if (stats_) {
    ++presents_;
    presentCpu_ += ProcessCpuSeconds() - cpuBefore;
  }
}

void SdlHost::PresentToSurface(bool all) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || surface->format->BytesPerPixel != 4) {
    repaint_ = true;  // the window is between sizes: the next round tries again
    return;
  }
  if (formatId_ != surface->format->format || format_ == nullptr) {
    if (format_ != nullptr) SDL_FreeFormat(format_);
    format_ = SDL_AllocFormat(surface->format->format);
    formatId_ = surface->format->format;
    paletteShown_ = ~uint64_t{0};
  }
  // A window manager can change the size under a surface SDL already made
  // (it then shows only the window's part of it): the picture goes where the
  // window shows it.
  int windowWidth = 0, windowHeight = 0;
  if (!X11WindowSize(window_, windowWidth, windowHeight)) SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  const int width = windowWidth > 0 ? std::min(surface->w, windowWidth) : surface->w;
  const int height = windowHeight > 0 ? std::min(surface->h, windowHeight) : surface->h;
  if (width != surfaceWidth_ || height != surfaceHeight_) {
    surfaceWidth_ = width;
    surfaceHeight_ = height;
    all = true;
  }
  if (!UpdateFrame(all) && !all) return;
  const SDL_Rect area = PictureArea(width, height);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
    repaint_ = true;
    return;
  }
  if (all) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  // Each output column's source column, once per size.
  static thread_local std::vector<int> columns;
  columns.resize(static_cast<size_t>(area.w));
  for (int dx = 0; dx < area.w; ++dx) columns[static_cast<size_t>(dx)] = dx * kScreenWidth / area.w;
  std::vector<SDL_Rect> rects;
  auto* pixels = static_cast<uint8_t*>(surface->pixels);
  int lastSource = -1;
  for (int dy = 0; dy < area.h; ++dy) {
    const int sy = dy * kScreenHeight / area.h;
    if (rowsToShow_[static_cast<size_t>(sy)] == 0) continue;
    auto* out = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(area.y + dy) * surface->pitch) + area.x;
    if (sy == lastSource) {
      // The same source row again (a whole factor): copy the row just made.
      std::memcpy(out, reinterpret_cast<uint8_t*>(out) - surface->pitch, static_cast<size_t>(area.w) * 4);
    } else {
      const uint32_t* in = frame_.data() + static_cast<ptrdiff_t>(sy) * kScreenWidth;
      for (int dx = 0; dx < area.w; ++dx) out[dx] = in[columns[static_cast<size_t>(dx)]];
    }
    lastSource = sy;
    if (!all) {
      if (!rects.empty() && rects.back().y + rects.back().h == area.y + dy) {
        ++rects.back().h;
      } else {
        rects.push_back(SDL_Rect{area.x, area.y + dy, area.w, 1});
      }
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (all) {
    SDL_UpdateWindowSurface(window_);
  } else if (!rects.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
  }
}

void SdlHost::PresentToRenderer(bool all) {
  if (format_ == nullptr) {
    format_ = SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888);
    formatId_ = SDL_PIXELFORMAT_ARGB8888;
    paletteShown_ = ~uint64_t{0};
  }
  if (texture_ == nullptr) {
    // Lost with its device: made anew, and when even that fails the window
    // surface takes over rather than leaving the window black.
    if (!CreateTexture()) {
      if (++textureFailures_ >= 3) {
        std::cerr << "quarlen: the picture could not be remade on the graphics device (" << SDL_GetError()
                  << "); drawing without it\n";
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        SDL_FreeFormat(format_);
        format_ = nullptr;
        path_ = Path::Surface;
      }
      repaint_ = true;
      return;
    }
    textureFailures_ = 0;
    all = true;
  }
  UpdateFrame(all);
  // Only the rows that changed go up to the texture, in runs.
  for (int y = 0; y < kScreenHeight;) {
    if (rowsToShow_[static_cast<size_t>(y)] == 0) {
      ++y;
      continue;
    }
    int end = y;
    while (end < kScreenHeight && rowsToShow_[static_cast<size_t>(end)] != 0) ++end;
    const SDL_Rect rows{0, y, kScreenWidth, end - y};
    SDL_UpdateTexture(texture_, &rows, frame_.data() + static_cast<ptrdiff_t>(y) * kScreenWidth, kScreenWidth * 4);
    y = end;
  }
  int width = 0, height = 0;
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) {
    width = kScreenWidth;
    height = kScreenHeight;
  }
  const SDL_Rect target = PictureArea(width, height);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
}
