// What the window front end asks of the X server itself, where SDL's own idea
// of the window is only what it asked for (without a window manager nobody
// grants a fullscreen request, and SDL still believes it). Elsewhere these
// answer false and do nothing.
#pragma once

struct SDL_Window;

// Xlib's errors about a window destroyed by another client are noted instead
// of ending the process (installed once, for the x11 driver).
void CatchXWindowErrors();
// Whether such an error has been seen: the window is gone.
bool X11WindowGone();

// The window's size as the X server has it.
bool X11WindowSize(SDL_Window* window, int& width, int& height);
// Moves and sizes the window itself, as a window manager would.
void X11MoveResize(SDL_Window* window, int x, int y, int width, int height);
