/*
 * Reads an X11 window's size and sets its place and size by calling Xlib directly, with the
 * display and window handles that SDL gives out. Both public functions first check that their Xlib
 * entry was found, then get the handles, and give up quietly if either fails; elsewhere than on
 * Linux they are stubs.
 */
#include "platform/sdl_x11.h"

#include <SDL.h>

#if defined(__linux__)
#include <SDL_syswm.h>

namespace {
// Xlib is reached through the copy SDL has loaded: the program does not link it.
struct XWindowCalls {
  int (*getGeometry)(Display*, Window, Window*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*) = nullptr;
  int (*moveResize)(Display*, Window, int, int, unsigned, unsigned) = nullptr;
  int (*flush)(Display*) = nullptr;
};

// Looked up once, on the first call; an entry that was not found stays null, so callers test it
// before use.
const XWindowCalls& XCalls() {
  static const XWindowCalls calls = [] {
    XWindowCalls c;
    if (void* xlib = SDL_LoadObject("libX11.so.6")) {
      c.getGeometry = reinterpret_cast<decltype(c.getGeometry)>(SDL_LoadFunction(xlib, "XGetGeometry"));
      c.moveResize = reinterpret_cast<decltype(c.moveResize)>(SDL_LoadFunction(xlib, "XMoveResizeWindow"));
      c.flush = reinterpret_cast<decltype(c.flush)>(SDL_LoadFunction(xlib, "XFlush"));
    }
    return c;
  }();
  return calls;
}

bool X11Of(SDL_Window* window, Display*& display, Window& xwindow) {
  SDL_SysWMinfo info;
  // SDL reads this version before it fills the structure, so it must be set first.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  xwindow = info.info.x11.window;
  return true;
}
}  // namespace

bool X11WindowSize(SDL_Window* window, int& width, int& height) {
  Display* display = nullptr;
  Window xwindow = 0, root = 0;
  if (XCalls().getGeometry == nullptr || !X11Of(window, display, xwindow)) return false;
  int x = 0, y = 0;
  unsigned w = 0, h = 0, border = 0, depth = 0;
  if (XCalls().getGeometry(display, xwindow, &root, &x, &y, &w, &h, &border, &depth) == 0) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

void X11MoveResize(SDL_Window* window, int x, int y, int width, int height) {
  Display* display = nullptr;
  Window xwindow = 0;
  if (XCalls().moveResize == nullptr || !X11Of(window, display, xwindow)) return;
  XCalls().moveResize(display, xwindow, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
  // Xlib queues requests, so without a flush the move could wait for later X traffic.
  if (XCalls().flush != nullptr) XCalls().flush(display);
}
#else
bool X11WindowSize(SDL_Window*, int&, int&) { return false; }
void X11MoveResize(SDL_Window*, int, int, int, int) {}
#endif
