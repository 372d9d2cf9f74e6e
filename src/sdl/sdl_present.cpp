// Presenting: display memory through the palette into the window, by the
// window surface or by a renderer, at most once per display refresh and only
// the rows that changed.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <iostream>

#include "front/contrast_stones.h"
#include "sdl/sdl_host.h"
#include "sdl/sdl_x11.h"
#include "platform/video.h"

namespace {
// The processor time the program has used, all its threads (0 where the system cannot tell).
double ProcessCpuSeconds() {
#if defined(CLOCK_PROCESS_CPUTIME_ID)
  timespec t{};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) == 0) return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
#endif
  return 0;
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
}  // namespace

bool SdlHost::PresentPending() const {
  // A window nobody can see is not drawn; it gets its picture when it shows again.
  return window_ != nullptr && (videoCard.generation != shownGeneration_ || repaint_) && !WindowHidden();
}

void SdlHost::PresentIfDue() {
  if (overlayShown_ && !front_.cardShown() && !NoticesShown()) repaint_ = true;  // the last notice has gone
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
  // Paused, the notice sits over the picture: the whole picture is made anew;
  // so it is while a card or a notice shows, and once more when it goes.
  const bool overlay = front_.cardShown() || NoticesShown() || !panel_.lines.empty() || panel_.tiles;
  if (dimmed || overlay || overlayShown_) all = true;
  overlayShown_ = overlay;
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
  if (any && start_.contrast.value_or(false)) ShowStonesInContrast(dimmed);
  DrawOverlays(dimmed);
  return any;
}

bool SdlHost::ShownColour(int x, int y, uint32_t& rgb) const {
  if (format_ == nullptr || x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return false;
  uint8_t r = 0, g = 0, b = 0;
  SDL_GetRGB(frame_[static_cast<size_t>(y * kScreenWidth + x)], format_, &r, &g, &b);
  rgb = uint32_t{r} << 16 | uint32_t{g} << 8 | b;
  return true;
}

void SdlHost::ShowStonesInContrast(bool dimmed) {
  // Few colours, many pixels: each mapped once.
  std::vector<std::pair<uint32_t, uint32_t>> mapped;
  ForEachContrastPixel(displayMemory.data(), [&](int offset, Rgb c) {
    const uint32_t key = uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
    uint32_t pixel = 0;
    const auto known = std::find_if(mapped.begin(), mapped.end(), [&](const auto& m) { return m.first == key; });
    if (known != mapped.end()) {
      pixel = known->second;
    } else {
      if (dimmed) c = Rgb{static_cast<uint8_t>(c.r * 2 / 5), static_cast<uint8_t>(c.g * 2 / 5), static_cast<uint8_t>(c.b * 2 / 5)};
      pixel = SDL_MapRGB(format_, c.r, c.g, c.b);
      mapped.emplace_back(key, pixel);
    }
    frame_[static_cast<size_t>(offset)] = pixel;
  });
  // A stone's look depends on rows around those that changed.
  rowsToShow_.fill(1);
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
