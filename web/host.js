// The page's half of the browser backend: the canvas, the keyboard, the
// game's working folder in the browser's storage, and the end page.
// Bundled into quarlen.js ahead of the program (emcc --pre-js).

(function () {
  'use strict';

  const kWidth = 640;
  const kHeight = 480;
  const kFolder = '/quarlen';   // the game's working folder, kept in IndexedDB
  const kLockName = 'quarlen-player';
  const kEndText = 'Quarlen has ended. Reload to play again.';

  const $ = (id) => document.getElementById(id);
  const screen = $('screen');
  const canvas = $('canvas');
  const context = canvas.getContext('2d', { alpha: false });
  const picture = context.createImageData(kWidth, kHeight);

  // ---- keys -------------------------------------------------------------
  // A key as the game's poll returns it: bit 8 set for NUL + scan-code
  // character, otherwise the character itself.
  const kExtended = 0x100;
  const kNamedKeys = {
    ArrowUp: kExtended | 0x48, ArrowDown: kExtended | 0x50,
    ArrowLeft: kExtended | 0x4B, ArrowRight: kExtended | 0x4D,
    Home: kExtended | 0x47, End: kExtended | 0x4F,
    PageUp: kExtended | 0x49, PageDown: kExtended | 0x51,
    Insert: kExtended | 0x52, Delete: kExtended | 0x53,
    F1: kExtended | 0x3B, F10: kExtended | 0x44,
    Enter: 13, Escape: 27, Backspace: 8, Tab: 9,
  };

  const keyQueue = [];
  let waker = null;       // ends the program's current wait
  let running = false;    // the program is running: keys are the game's

  // The code for a key press, or -1 for keys that stay the browser's
  // (F5, F11, F12, anything with Ctrl, Alt or Meta).
  function KeyCodeFor(event) {
    if (event.isComposing) return -1;
    if (event.ctrlKey || event.metaKey || event.altKey) {
      if (!(event.getModifierState && event.getModifierState('AltGraph'))) return -1;
    }
    if (Object.prototype.hasOwnProperty.call(kNamedKeys, event.key)) return kNamedKeys[event.key];
    if (event.key.length === 1) {
      const c = event.key.charCodeAt(0);
      if (c >= 32 && c <= 126) return c;
    }
    return -1;
  }

  function WakeUp() {
    if (waker) {
      const w = waker;
      waker = null;
      w();
    }
  }

  window.addEventListener('keydown', (event) => {
    if (!running) return;
    const code = KeyCodeFor(event);
    if (code < 0) return;
    // No scrolling, no browser help, no going back: the key is the game's.
    event.preventDefault();
    keyQueue.push(code);
    WakeUp();
  });

  // ---- picture ----------------------------------------------------------
  function FitCanvas() {
    // Whole factors of the device's pixels, as large as the page allows.
    const ratio = window.devicePixelRatio || 1;
    const bar = document.fullscreenElement ? 0 : $('bar').offsetHeight;
    const w = window.innerWidth * ratio;
    const h = (window.innerHeight - bar) * ratio;
    const scale = Math.max(1, Math.floor(Math.min(w / kWidth, h / kHeight)));
    canvas.style.width = (kWidth * scale / ratio) + 'px';
    canvas.style.height = (kHeight * scale / ratio) + 'px';
  }
  window.addEventListener('resize', FitCanvas);
  document.addEventListener('fullscreenchange', FitCanvas);
  $('fullscreen').addEventListener('click', (event) => {
    event.currentTarget.blur();
    if (document.fullscreenElement) document.exitFullscreen();
    else if (screen.requestFullscreen) screen.requestFullscreen().catch(() => {});
  });

  function Notice(text) {
    $('notice').textContent = text;
    $('notice').hidden = text === '';
  }

  // ---- storage ----------------------------------------------------------
  let dirty = false;
  let syncing = false;
  let afterSync = [];
  let releaseLock = null;

  function InFolder(path) {
    return typeof path === 'string' && (path === kFolder || path.startsWith(kFolder + '/'));
  }

  // Copies the game's folder into IndexedDB; runs when the program waits.
  function Sync() {
    if (syncing) return;
    if (!dirty) {
      const done = afterSync;
      afterSync = [];
      done.forEach((f) => f());
      return;
    }
    dirty = false;
    syncing = true;
    FS.syncfs(false, (error) => {
      syncing = false;
      if (error) Notice('Saving in this browser failed: ' + error);
      Sync();
    });
  }

  function Changed(path) {
    if (!InFolder(path)) return;
    if (!dirty && !syncing) setTimeout(Sync, 0);
    dirty = true;
  }

  // Every way the game changes a file: a write, a rename (files are replaced
  // through a temporary file), a removal.
  function WatchFileSystem() {
    const write = FS.write;
    FS.write = function (stream) {
      const n = write.apply(this, arguments);
      Changed(stream.path);
      return n;
    };
    const rename = FS.rename;
    FS.rename = function (from, to) {
      rename.apply(this, arguments);
      const full = PATH_FS.resolve(to);
      Changed(full);
      if (/^\d{8}\.TGA$/i.test(PATH.basename(full)) && InFolder(full)) OfferDownload(PATH.basename(full));
    };
    const unlink = FS.unlink;
    FS.unlink = function (path) {
      unlink.apply(this, arguments);
      Changed(PATH_FS.resolve(path));
    };
    for (const name of ['chmod', 'truncate', 'mknod']) {
      const original = FS[name];
      FS[name] = function (path) {
        const result = original.apply(this, arguments);
        if (typeof path === 'string') Changed(PATH_FS.resolve(path));
        return result;
      };
    }
  }

  // Screenshots live in the browser's storage; the page offers each one.
  const offered = new Set();
  function OfferDownload(name) {
    if (offered.has(name)) return;
    offered.add(name);
    const link = document.createElement('a');
    link.textContent = name;
    link.href = '#';
    link.addEventListener('click', (event) => {
      event.preventDefault();
      let bytes;
      try {
        bytes = FS.readFile(kFolder + '/' + name);
      } catch (e) {
        Notice(name + ' is no longer there.');
        return;
      }
      const url = URL.createObjectURL(new Blob([bytes], { type: 'image/x-tga' }));
      const save = document.createElement('a');
      save.href = url;
      save.download = name;
      document.body.appendChild(save);
      save.click();
      save.remove();
      setTimeout(() => URL.revokeObjectURL(url), 10000);
    });
    $('shots').hidden = false;
    $('shots').appendChild(link);
  }

  // Only one page at a time plays: each page holds its own copy of the folder
  // and writes all of it back, so a second one could put back a table the
  // first had already changed. A second page waits until the first ends.
  function WithPlayerLock(start) {
    if (!navigator.locks) {
      WithPlayerChannel(start);
      return;
    }
    const hold = (lock) => new Promise((release) => {
      releaseLock = release;
      start();
    });
    navigator.locks.request(kLockName, { ifAvailable: true }, (lock) => {
      if (lock) return hold(lock);
      Notice('Quarlen is already open in another tab or window. It starts here as soon as that one ends.');
      navigator.locks.request(kLockName, (queued) => {
        Notice('');
        return hold(queued);
      });
      return undefined;
    });
  }

  // Where the browser has no locks for the page (plain HTTP from another
  // address than localhost): a page that plays answers every page that asks,
  // and a page that gets an answer asks again a little later.
  function WithPlayerChannel(start) {
    if (typeof BroadcastChannel !== 'function') {
      start();
      return;
    }
    const channel = new BroadcastChannel(kLockName);
    let playing = false;
    let answered = false;
    channel.onmessage = (event) => {
      if (event.data === 'who plays?' && playing) channel.postMessage('playing');
      if (event.data === 'playing') answered = true;
    };
    const ask = () => {
      answered = false;
      channel.postMessage('who plays?');
      setTimeout(() => {
        if (answered) {
          Notice('Quarlen is already open in another tab or window. It starts here as soon as that one ends.');
          setTimeout(ask, 1000);
          return;
        }
        Notice('');
        playing = true;
        releaseLock = () => { playing = false; channel.close(); };
        start();
      }, 300);
    };
    ask();
  }

  function LoadFolder() {
    FS.mkdir(kFolder);
    FS.mount(IDBFS, {}, kFolder);
    addRunDependency('quarlen-folder');
    WithPlayerLock(() => {
      FS.syncfs(true, (error) => {
        Notice(error ? 'This browser keeps nothing for this page: highscores and levels last only until it is closed.' : '');
        removeRunDependency('quarlen-folder');
      });
    });
  }

  // The game reads the page's fonts and levels from the bundle and its own
  // files from the folder (the program chooses that, see main_web.cpp).
  function OpenFolder() {
    for (const name of FS.readdir(kFolder).sort()) {
      if (/^\d{8}\.TGA$/i.test(name)) OfferDownload(name);
    }
    FS.chdir(kFolder);
    WatchFileSystem();
  }

  // ---- the program's calls ----------------------------------------------
  const printed = [];
  Module.quarlenHost = {
    queuedKeys() {
      return keyQueue.length;
    },
    waiting() {
      return waker !== null;
    },
    takeKey() {
      return keyQueue.length > 0 ? keyQueue.shift() : -1;
    },
    wait(ms, wakeUp) {
      const timer = setTimeout(WakeUp, ms);
      waker = () => {
        clearTimeout(timer);
        wakeUp();
      };
    },
    present(rgba) {
      picture.data.set(HEAPU8.subarray(rgba, rgba + kWidth * kHeight * 4));
      context.putImageData(picture, 0, 0);
      // For whoever watches the page (the browser test): pictures shown so
      // far, and when the first one came.
      const frames = Number(document.body.dataset.frames || 0) + 1;
      if (frames === 1) document.body.dataset.firstFrameMs = String(Math.round(performance.now()));
      document.body.dataset.frames = String(frames);
    },
    showDisplay(shown) {
      screen.hidden = !shown;
      if (shown) {
        FitCanvas();
        canvas.focus();
      }
    },
    printLine(line) {
      printed.push(line);
      console.log(line);
    },
    ended(status) {
      running = false;
      keyQueue.length = 0;
      afterSync.push(() => {
        if (releaseLock) releaseLock();
        if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
        screen.hidden = true;
        $('fullscreen').hidden = true;
        $('ended').hidden = false;
        $('ended-text').textContent = kEndText;
        $('ended-lines').textContent = printed.join('\n');
        document.body.dataset.state = 'ended';
        document.body.dataset.status = String(status);
      });
      Sync();
    },
  };

  if (location.protocol === 'file:') {
    Notice('Quarlen runs only from a web server: in its folder, python3 -m http.server, then open http://localhost:8000/.');
  }
  Module.preRun = (Module.preRun || []).concat([LoadFolder]);
  Module.onRuntimeInitialized = () => {
    OpenFolder();
    running = true;
    document.body.dataset.state = 'running';
  };
  Module.print = (text) => console.log(text);
  Module.printErr = (text) => console.warn(text);
  Module.onAbort = (what) => {
    running = false;
    if (location.protocol === 'file:') return;
    Notice('Quarlen stopped with an error: ' + what + '. Reload to play again.');
    document.body.dataset.state = 'failed';
  };
})();
