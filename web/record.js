// A play recorded in the page (?record in the address): the program hands
// over the play written down so far, a counted key script as the window's
// --record writes it, about once a second and when it ends; the "Save the
// play" link downloads it as quarlen-play.txt, for quarlen --replay and
// quarlen-script. Bundled into quarlen.js after host.js (emcc --pre-js).

(function () {
  'use strict';

  let url = null;
  Module.quarlenRecord = {
    // The play so far (also for whoever watches the page: the browser test).
    last: '',
    text(text) {
      Module.quarlenRecord.last = text;
      const link = document.getElementById('save-play');
      if (!link) return;
      if (url) URL.revokeObjectURL(url);
      url = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
      link.href = url;
      link.hidden = false;
    },
  };
})();
