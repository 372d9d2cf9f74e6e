// The window front end's life: SDL started once, the window opened when the
// game sets its graphics mode and closed when it goes back to text mode, and
// the lines of the text screen on standard error.
#include "sdl/sdl_host.h"

#include <SDL.h>

#include <iostream>
#include <thread>
#include <utility>

#include "sdl/sdl_x11.h"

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

SdlHost::SdlHost(WindowStart start) : start_(std::move(start)) {
  replaying_ = !start_.replay.commands.empty();
  replay_ = KeyScriptPlayer(std::move(start_.replay));
  // QUARLEN_PRESENT_STATS=1: at the end, how much processor time a present took.
  stats_ = SDL_getenv("QUARLEN_PRESENT_STATS") != nullptr;
  muted_ = start_.mute;
  // A replay chooses its levels by its own `practice` lines; a recording
  // writes the levels chosen as such lines.
  if (replaying_) start_.front.chooser = false;
  front_ = FrontCore(start_.front, [](const std::string& line) { std::cerr << line << '\n'; });
  // The recording counts the game's calls from its very first one.
  if (!start_.recordFile.empty()) {
    recorder_ = std::make_unique<PlayRecorder>();
    if (start_.practiceLevel > 1) recorder_->LevelChosen(start_.practiceLevel);
    SetSeedWatcher([this](double seed) { recorder_->Seeded(seed); });
  }
}

SdlHost::~SdlHost() {
  CloseDisplay();
  SetSeedWatcher(nullptr);
  // A window destroyed from outside leaves requests about it that SDL's
  // shutdown would send with Xlib's fatal error handler back in place: the
  // process ends without that round.
  if (videoStarted_ && !X11WindowGone()) {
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
    // Our X error handler goes in before SDL's video starts: SDL keeps the
    // handler it found and puts it back when it shuts down, so errors that
    // arrive while the display closes (a request about the window just
    // destroyed) meet ours and not Xlib's, which would end the process with
    // status 1. Where the driver is not X11 the handler is never called.
    CatchXWindowErrors();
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
  if (recorder_) WriteRecording();
  // What the command line asked for and could not be had, said where the
  // player looks.
  if (!start_.startNotice.empty()) ShowNoticeFor(std::exchange(start_.startNotice, {}), kStartNoticeMs);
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
    if (recorder_) WriteRecording(true);
  }
  CloseAudio();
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

void SdlHost::PrintLine(const std::string& line) {
  std::cerr << line << '\n';
  // Why the window could not be had goes under the game's own line.
  if (!openError_.empty()) {
    std::cerr << "(" << openError_ << ")\n";
    openError_.clear();
  }
  std::cerr << std::flush;
}
