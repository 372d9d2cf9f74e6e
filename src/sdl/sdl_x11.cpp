#include "sdl/sdl_x11.h"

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
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  xwindow = info.info.x11.window;
  return true;
}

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
}  // namespace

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

bool X11WindowGone() { return xWindowGone; }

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
  if (XCalls().flush != nullptr) XCalls().flush(display);
}
#else
void CatchXWindowErrors() {}
bool X11WindowGone() { return false; }
bool X11WindowSize(SDL_Window*, int&, int&) { return false; }
void X11MoveResize(SDL_Window*, int, int, int, int) {}
#endif
