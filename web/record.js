// A play recorded in the page (?record in the address): the program hands
// over the play written down so far, a counted key script as the window's
// --record writes it, about once a second and when it ends; the "Save the
// play" link downloads it as quarlen-play.txt, for quarlen --replay and
// quarlen-script. With ?replay the page asks for such a file and the
// program plays it back at its pace (a key takes over).
// Bundled into quarlen.js after host.js (emcc --pre-js).

(function () {
  'use strict';

  let url = null;
  Module.quarlenRecord = {
    // The chosen file's text, taken once by the program.
    replayText: null,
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
  if (new URLSearchParams(location.search).has('replay')) {
    const ask = () => {
      const input = document.getElementById('replay-file');
      if (!input) return;
      input.closest('label').hidden = false;
      input.addEventListener('change', () => {
        const file = input.files && input.files[0];
        if (!file) return;
        file.text().then((text) => {
          Module.quarlenRecord.replayText = text;
          input.closest('label').hidden = true;
        });
      });
    };
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', ask);
    else ask();
  }
})();
