// The page's pause, as the window's: while the page is hidden, the browser
// window has lost the focus or the player paused it (the Pause key, or the
// Pause button of a touch screen), the game's clock stands still and its keys
// do not reach it; the picture shows dimmed with the pause notice. The
// program holds the clock (web_host.cpp); this part tells it when.
// Bundled into quarlen.js after host.js (emcc --pre-js).

(function () {
  'use strict';

  const page = Module.quarlenPage;
  const button = document.getElementById('pause');
  let away = false;

  function Away(now) {
    if (now === away) return;
    away = now;
    page.pause(away, false);
  }
  document.addEventListener('visibilitychange', () => Away(document.hidden));
  window.addEventListener('blur', () => Away(true));
  window.addEventListener('focus', () => Away(document.hidden));
  window.addEventListener('pagehide', () => Away(true));
  window.addEventListener('keydown', (event) => {
    if (event.key !== 'Pause' || !page.running()) return;
    event.preventDefault();
    if (!event.repeat) page.pause(away, true);
  });
  button.addEventListener('click', (event) => {
    event.currentTarget.blur();
    page.pause(away, true);
  });
  Module.quarlenPause = {
    // Called by the program: whether the game is paused by the player.
    shown(pausedByPlayer) {
      button.setAttribute('aria-pressed', pausedByPlayer ? 'true' : 'false');
      button.textContent = pausedByPlayer ? 'Go on' : 'Pause';
    },
  };
})();
