// The page's half of the browser backend: the canvas, the keyboard, the
// game's working folder in the browser's storage, and the end page.
// Bundled into quarlen.js ahead of the program (emcc --pre-js), before the
// page's other parts (touch.js, gamepad.js), which send their input through
// Module.quarlenPage.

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
    F2: kExtended | 0x3C, F3: kExtended | 0x3D, F4: kExtended | 0x3E,
    F5: kExtended | 0x3F, F6: kExtended | 0x40, F7: kExtended | 0x41,
    Enter: 13, Escape: 27, Backspace: 8, Tab: 9,
  };

  // What the page hands to the program (web_host.cpp, InputKind): a key; a
  // controller's button of the standard layout pressed or let go, or its
  // stick's position in thousandths; a touch control's key pressed or let go
  // (held, it repeats); or a source with nothing held any more (0 the
  // controllers, 1 the touch controls).
  const kInput = { key: 0, button: 1, stick: 2, letGo: 3, hold: 4, contrast: 5, tap: 6, pause: 7 };
  const inputs = [];
  let keysInProgram = 0;  // keys the program holds but has not taken yet
  let waker = null;       // ends the program's current wait
  let running = false;    // the program is running: keys are the game's

  // The code for a key press, or -1 for keys that stay the browser's
  // (F11, F12, anything with Ctrl, Alt or Meta: Ctrl+R reloads).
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

  function CodeOfName(name) {
    if (Object.prototype.hasOwnProperty.call(kNamedKeys, name)) return kNamedKeys[name];
    if (name.length === 1 && name.charCodeAt(0) >= 32 && name.charCodeAt(0) <= 126) return name.charCodeAt(0);
    return -1;
  }

  function Send(kind, a, b = 0, c = 0) {
    if (!running) return;
    inputs.push([kind, a, b, c]);
    WakeUp();
  }

  window.addEventListener('keydown', (event) => {
    if (!running) return;
    // Characters typed into the page's letters field come as its input.
    if (event.target && event.target.dataset && event.target.dataset.letters !== undefined &&
        event.key.length === 1) return;
    const code = KeyCodeFor(event);
    if (code < 0) return;
    // No scrolling, no browser help, no going back: the key is the game's.
    event.preventDefault();
    Send(kInput.key, code);
  });

  // A hidden page sleeps: its waits last at least a second (no key can come),
  // and it wakes as soon as it is shown again.
  document.addEventListener('visibilitychange', () => {
    if (!document.hidden) WakeUp();
  });

  // ---- picture ----------------------------------------------------------
  // The picture as large as its place on the page allows (the page's layout
  // gives #screen the room left beside or below the touch controls). A whole
  // factor of the device's pixels keeps every pixel square and equal; where
  // the largest whole factor would leave more than a tenth of the room
  // unused (a phone, a desktop less than twice 480 pixels high), the picture
  // takes the largest size that fits, still drawn pixel by pixel.
  function FitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const room = screen.getBoundingClientRect();
    const w = Math.floor(room.width * ratio);
    const h = Math.floor(room.height * ratio);
    if (w <= 0 || h <= 0) return;
    const largest = Math.min(w / kWidth, h / kHeight);
    const whole = Math.floor(largest);
    const scale = whole >= 1 && whole >= 0.9 * largest ? whole : largest;
    const width = Math.max(1, Math.min(w, Math.round(kWidth * scale)));
    const height = Math.max(1, Math.min(h, Math.round(kHeight * scale)));
    // Smaller than the game's 640 x 480 in CSS pixels (a phone), the picture
    // is scaled smoothly: pixel by pixel, whole rows and columns of it (a
    // line of text) would be dropped.
    const small = width / ratio < kWidth - 0.5;
    // Every canvas in #screen: the game's and any layer over it.
    for (const layer of screen.querySelectorAll('canvas')) {
      layer.style.width = (width / ratio) + 'px';
      layer.style.height = (height / ratio) + 'px';
      layer.style.imageRendering = small ? 'auto' : '';
    }
    if (small) document.body.dataset.small = '';
    else delete document.body.dataset.small;
    document.body.dataset.scale = String(Math.round(scale * 1000) / 1000);
  }
  // Fits again whenever the room changes: a turned phone, a resized window,
  // fullscreen, the system keyboard, the touch controls shown.
  if (typeof ResizeObserver === 'function') new ResizeObserver(FitCanvas).observe(screen);
  window.addEventListener('resize', FitCanvas);
  document.addEventListener('fullscreenchange', FitCanvas);
  $('fullscreen').addEventListener('click', (event) => {
    event.currentTarget.blur();
    // On a touch screen the controls go fullscreen with the picture.
    const whole = document.body.classList.contains('touch') ? document.documentElement : screen;
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else if (whole.requestFullscreen) whole.requestFullscreen().catch(() => {});
  });
  // A browser that shows no page fullscreen (a phone's, some of them) gets no button for it.
  if (!document.fullscreenEnabled) $('fullscreen').hidden = true;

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

  // The picture of a TGA screenshot (8-bit colour-mapped, 24-bit map, as the
  // game writes them), or null for anything else.
  function TgaPicture(bytes) {
    if (bytes.length < 18) return null;
    const word = (at) => bytes[at] | (bytes[at + 1] << 8);
    const idLength = bytes[0];
    const mapFirst = word(3);
    const mapLength = word(5);
    const width = word(12);
    const height = word(14);
    if (bytes[1] !== 1 || bytes[2] !== 1 || bytes[7] !== 24 || bytes[16] !== 8 || width === 0 || height === 0) return null;
    const map = 18 + idLength;
    const pixels = map + 3 * mapLength;
    if (bytes.length < pixels + width * height) return null;
    const picture = new ImageData(width, height);
    const topFirst = (bytes[17] & 0x20) !== 0;
    for (let y = 0; y < height; y++) {
      const row = pixels + (topFirst ? y : height - 1 - y) * width;
      for (let x = 0; x < width; x++) {
        const entry = bytes[row + x] - mapFirst;
        const out = 4 * (y * width + x);
        if (entry >= 0 && entry < mapLength) {
          const c = map + 3 * entry;
          picture.data[out] = bytes[c + 2];
          picture.data[out + 1] = bytes[c + 1];
          picture.data[out + 2] = bytes[c];
        }
        picture.data[out + 3] = 255;
      }
    }
    return picture;
  }

  // A screenshot as the PNG file a browser can show: the very colours the
  // game's TGA holds.
  function PngOf(bytes) {
    const picture = TgaPicture(bytes);
    if (!picture) return Promise.resolve(null);
    const paper = document.createElement('canvas');
    paper.width = picture.width;
    paper.height = picture.height;
    paper.getContext('2d').putImageData(picture, 0, 0);
    return new Promise((resolve) => paper.toBlob(resolve, 'image/png'));
  }

  function Download(blob, name) {
    const url = URL.createObjectURL(blob);
    const save = document.createElement('a');
    save.href = url;
    save.download = name;
    document.body.appendChild(save);
    save.click();
    save.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  // Screenshots live in the browser's storage as the game's TGA files; the
  // page offers each one as a PNG download.
  const offered = new Set();
  function OfferDownload(name) {
    if (offered.has(name)) return;
    offered.add(name);
    const png = name.replace(/\.TGA$/i, '.png');
    const link = document.createElement('a');
    link.textContent = png;
    link.href = '#';
    link.dataset.screenshot = name;
    link.addEventListener('click', (event) => {
      event.preventDefault();
      let bytes;
      try {
        bytes = FS.readFile(kFolder + '/' + name);
      } catch (e) {
        Notice(name + ' is no longer there.');
        return;
      }
      PngOf(bytes).then((blob) => {
        if (blob) Download(blob, png);
        else Notice(name + ' is not a screenshot this page can show.');
      });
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

  // Files of the folder the browser's storage holds damaged (an entry without
  // contents, say): they are left out, and the next write-back replaces them
  // with the folder as the game has it.
  const damaged = [];
  function SkipDamagedEntries() {
    const store = IDBFS.storeLocalEntry;
    IDBFS.storeLocalEntry = function (path, entry, callback) {
      return store.call(this, path, entry, (error) => {
        if (error && InFolder(path) && path !== kFolder) {
          // Nothing of it stays: an empty file left by the failed copy would
          // hide a level of the page's own under the same name.
          try {
            if (FS.isFile(FS.stat(path).mode)) FS.unlink(path);
          } catch (e) { /* never made */ }
          damaged.push(PATH.basename(path));
          dirty = true;
          callback(null);
          return;
        }
        callback(error);
      });
    };
  }

  function LoadFolder() {
    FS.mkdir(kFolder);
    FS.mount(IDBFS, {}, kFolder);
    SkipDamagedEntries();
    addRunDependency('quarlen-folder');
    WithPlayerLock(() => {
      FS.syncfs(true, (error) => {
        if (error) Notice('This browser keeps nothing for this page: highscores and levels last only until it is closed.');
        else if (damaged.length > 0) Notice(damaged.join(', ') + (damaged.length === 1 ? ' was' : ' were') +
          ' damaged in this browser\'s storage and has been replaced: the game starts ' +
          (damaged.length === 1 ? 'it' : 'them') + ' anew.');
        else Notice('');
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
    // The damaged entries leave the browser's storage at once.
    if (dirty) setTimeout(Sync, 0);
  }

  // ---- the program's calls ----------------------------------------------
  const printed = [];
  Module.quarlenHost = {
    // Inputs and keys not yet taken by the game (for the browser test).
    queuedKeys() {
      return inputs.length + keysInProgram;
    },
    waiting() {
      return waker !== null;
    },
    // The oldest input: its kind, its values into the program's memory at
    // `values` (three 32-bit numbers); -1 when there is none.
    takeInput(values) {
      if (inputs.length === 0) return -1;
      const [kind, a, b, c] = inputs.shift();
      HEAP32[(values >> 2)] = a;
      HEAP32[(values >> 2) + 1] = b;
      HEAP32[(values >> 2) + 2] = c;
      return kind;
    },
    wait(ms, keysHeld, wakeUp) {
      keysInProgram = keysHeld;
      const timer = setTimeout(WakeUp, document.hidden ? Math.max(ms, 1000) : ms);
      waker = () => {
        clearTimeout(timer);
        wakeUp();
      };
    },
    // Rows `top` to `top + rows` of the picture at `rgba` (the whole picture's bytes).
    present(rgba, top, rows) {
      const from = top * kWidth * 4, to = (top + rows) * kWidth * 4;
      picture.data.set(HEAPU8.subarray(rgba + from, rgba + to), from);
      context.putImageData(picture, 0, 0, 0, top, kWidth, rows);
      // For whoever watches the page (the browser test): pictures shown so
      // far, and when the first one came.
      const frames = Number(document.body.dataset.frames || 0) + 1;
      if (frames === 1) document.body.dataset.firstFrameMs = String(Math.round(performance.now()));
      document.body.dataset.frames = String(frames);
    },
    // The level card's lines, or '' when it closes: what the canvas says to
    // assistive technology.
    cardText(text) {
      canvas.setAttribute('aria-label', text === '' ? 'The game' : text);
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
      inputs.length = 0;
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

  // For the page's other parts: input for the program, and the notice line.
  Module.quarlenPage = {
    // A key by its name in kNamedKeys, or a character.
    key(name) {
      const code = CodeOfName(name);
      if (code >= 0) Send(kInput.key, code);
    },
    // A touch control's key pressed or let go.
    hold(name, pressed) {
      const code = CodeOfName(name);
      if (code >= 0) Send(kInput.hold, code, pressed ? 1 : 0);
    },
    // The controllers' button `index` of the standard layout, and their stick (-1 ... 1).
    button(index, pressed) { Send(kInput.button, index, pressed ? 1 : 0); },
    stick(x, y) { Send(kInput.stick, Math.round(x * 1000), Math.round(y * 1000)); },
    // Nothing of the controllers (0) or the touch controls (1) is held any more.
    letGo(source) { Send(kInput.letGo, source); },
    running() { return running; },
    // A tap or click on the picture at (x, y) of the page: the picture's pixel there.
    tap(clientX, clientY) {
      const r = canvas.getBoundingClientRect();
      if (r.width <= 0 || r.height <= 0) return;
      const x = Math.floor((clientX - r.left) * kWidth / r.width);
      const y = Math.floor((clientY - r.top) * kHeight / r.height);
      if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) Send(kInput.tap, x, y);
    },
    // The page is away (hidden, without the focus) or not; toggle: the player
    // paused or went on (the Pause key or button).
    pause(away, toggle) { Send(kInput.pause, away ? 1 : 0, toggle ? 1 : 0); },
    // The stones' contrast look on or off (kept in the page's settings).
    contrast(on) { Send(kInput.contrast, on ? 1 : 0); },
    notice: Notice,
    fit: FitCanvas,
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
