// The page's Contrast button: the stones told apart without colour (by
// lightness and marks), drawn by the program over the game's picture. Its
// state comes from the program, which keeps it in the page's settings.
// Bundled into quarlen.js after host.js (emcc --pre-js).

(function () {
  'use strict';

  const button = document.getElementById('contrast');
  const page = Module.quarlenPage;
  button.addEventListener('click', (event) => {
    event.currentTarget.blur();
    page.contrast(button.getAttribute('aria-pressed') !== 'true');
  });
  Module.quarlenContrast = {
    // Called by the program: the look in use.
    shown(on) {
      button.setAttribute('aria-pressed', on ? 'true' : 'false');
      document.body.dataset.contrast = on ? 'on' : 'off';
    },
  };
})();
