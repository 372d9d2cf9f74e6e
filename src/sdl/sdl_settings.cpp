// The window's settings: the size, place and fullscreen state it had, read
// when the window opens and saved when it closes.
#include <SDL.h>

#include <algorithm>
#include <iostream>

#include "sdl/sdl_host.h"
#include "platform/video.h"

void SdlHost::ApplySettings(int& width, int& height, int& display) {
  std::string warning;
  const WindowSettings settings = LoadWindowSettings(start_.settingsFile, warning);
  if (!warning.empty()) std::cerr << warning << '\n';
  highestLevel_ = std::max(highestLevel_, HighestLevelThatExists(settings.highestLevel));
  volume_ = settings.volume;
  settingsMuted_ = settings.muted;
  if (settings.muted) muted_ = true;
  settingsContrast_ = settings.contrast;
  if (!start_.contrast) start_.contrast = settings.contrast;
  // The shipped set's progress began in the settings file.
  if (start_.front.pars == ParSource::Shipped) front_.ReachedBefore(highestLevel_);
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
  s.highestLevel = highestLevel_;
  s.volume = volume_;
  // --mute is for one run; what M did is remembered.
  s.muted = muteToggled_ ? muted_ : settingsMuted_;
  s.contrast = settingsContrast_;  // --palette is for one run
  if (start_.front.pars == ParSource::Shipped) s.highestLevel = std::max(highestLevel_, front_.reachedLevel());
  std::string error;
  if (!SaveWindowSettings(start_.settingsFile, s, &error))
    std::cerr << "quarlen: could not save the window's settings, " << error << '\n';
}
