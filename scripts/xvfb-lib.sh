# Shared by the window tests and the measurement scripts: a private virtual X
# server, clean-up of everything started on it, and screenshots of the game's
# window. Source it after setting `work` to a scratch folder; put the game's
# pid in game_pid and a window manager's in wm_pid when started. Python
# scripts of the tests find xvfb_pictures.py (reading those screenshots and the
# game's dumps) beside this file: it is put on PYTHONPATH.

xvfb_lib_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export PYTHONPATH="$xvfb_lib_dir${PYTHONPATH:+:$PYTHONPATH}"

xvfb_pid=""
game_pid=""
wm_pid=""

# Stops the game, the window manager and the server (politely, then firmly)
# and removes the scratch folder.
xvfb_cleanup() {
  local pid alive
  for pid in $game_pid $wm_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
  done
  for _ in $(seq 30); do
    alive=""
    for pid in $game_pid $wm_pid $xvfb_pid; do
      kill -0 "$pid" 2>/dev/null && alive=1
    done
    [ -z "$alive" ] && break
    sleep 0.1
  done
  for pid in $game_pid $wm_pid $xvfb_pid; do
    kill -9 "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}

# Starts Xvfb on a free display (the server picks it and tells us its number)
# and waits until it takes clients. Exports DISPLAY for SDL's X11 driver.
# Returns 1, with the server's log in $work/xvfb.log, when that fails.
xvfb_start() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$work/display" ] || return 1
  export DISPLAY=":$(head -n 1 "$work/display")"
  unset WAYLAND_DISPLAY
  export SDL_VIDEODRIVER=x11
  # The window remembers its size in the settings folder, and the player's
  # progress in the user's data folder: private ones here.
  export XDG_CONFIG_HOME="$work/config"
  export XDG_DATA_HOME="$work/data"
  for _ in $(seq 100); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# Waits up to 30 s for the game's visible window and puts its id in `window`;
# returns 1, with the game's standard error shown, when none appears.
xvfb_wait_window() {
  window=""
  for _ in $(seq 300); do
    window=$(xvfb_window_id)
    [ -n "$window" ] && return 0
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$work/quarlen.err" >&2
  echo "the window did not appear" >&2
  return 1
}

# The id of the game's visible window, empty while there is none. SDL may
# replace its first window when it sets up the renderer, so callers look it up
# afresh whenever they need it.
xvfb_window_id() {
  xdotool search --onlyvisible --name '^Quarlen$' 2>/dev/null | tail -n 1 || true
}

# A screenshot of a window (default: the game's window now) as a binary PPM
# (xvfb_pictures.read_ppm reads it); returns 1 when there is no such window
# or it cannot be read.
xvfb_shoot() {  # file, window id (optional)
  local id=${2:-$(xvfb_window_id)}
  [ -n "$id" ] || return 1
  xwd -id "$id" -silent 2>/dev/null | convert xwd:- ppm:- >"$1" 2>/dev/null
}
