// Registers the page's service worker (sw.js) once the game runs, so that the
// page plays without a network after this visit, and says when a new build
// has taken over for the next visit.
// Bundled into quarlen.js after host.js (emcc --pre-js).

(function () {
  'use strict';

  if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
  const hadWorker = navigator.serviceWorker.controller !== null;
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (hadWorker && Module.quarlenPage.running()) {
      Module.quarlenPage.notice('A new version of Quarlen is ready: it starts with the next reload.');
    }
  });
  const started = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    if (started) started.apply(this, arguments);
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).catch((error) => {
      console.warn('Quarlen works only online here: ' + error);
    });
  };
})();
