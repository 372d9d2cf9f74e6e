// The window and its geometry: making the window and choosing how pictures
// reach it, fitting the first window's frame on the desktop, fullscreen.
#include <SDL.h>

#include <algorithm>
#include <filesystem>

#include "platform/icon_pixels.h"
#include "sdl/sdl_host.h"
#include "sdl/sdl_x11.h"
#include "platform/video.h"

namespace {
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
}  // namespace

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
