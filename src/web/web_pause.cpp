// The page's pause (web/pause.js tells when): the page hidden or without the
// focus, or the player's Pause key or button. The game's clock stands still
// from the moment the pause begins (at what the game last read, as a card
// holds it) and goes on from there, so the Time field, TIME UP and the fall
// go on as if no time had passed; the dates stored with results stay real.
// A card and a pause hold the clock together: it goes on when both are over.
#include <emscripten.h>

#include "web/web_host.h"

EM_JS(void, quarlen_pause_shown, (int byPlayer, int paused), {
  Module.quarlenPause.shown(byPlayer !== 0);
  document.body.dataset.paused = paused !== 0 ? 'yes' : 'no';
});

void WebHost::PauseInput(bool away, bool toggle) {
  const bool was = Paused();
  away_ = away;
  if (toggle) pausedByPlayer_ = !pausedByPlayer_;
  const bool now = Paused();
  quarlen_pause_shown(pausedByPlayer_ ? 1 : 0, now ? 1 : 0);
  if (now == was) return;
  ++overlayChanges_;
  const double seconds = emscripten_get_now() / 1000.0;
  if (now) {
    // Nothing held goes on repeating while paused.
    pad_.Release();
    touch_.ReleaseAll();
    keys_.clear();
    menuTarget_ = -1;
    plannedKey_.clear();
    // Held at what the game last read (a card holds it already).
    clock_.Hold(lastReading_ >= 0 ? lastReading_ : PageClock(), seconds);
  } else if (!front_.cardShown()) {
    clock_.Release(seconds);
  }
}
