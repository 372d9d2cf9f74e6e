// The browser build in a real browser (headless Chromium over its DevTools
// protocol): the page must show exactly what quarlen-script dumps, play a
// stored level solution, keep a highscore across a reload, let only one tab
// play at a time, and end with its end page; it must fit desktops and phones,
// play by taps and by a controller, start offline after a first visit, take
// a new build, and show no errors in its console.
//
//   node tests/web/browser_test.mjs SITE_DIR QUARLEN_SCRIPT SOURCE_DIR
//
// Prints the figures it measured (time to the menu, idle CPU). Exits 0 with
// "SKIP" when the browser cannot start here.
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { join, resolve } from 'node:path';
import { Browser, Serve, Sleep } from './cdp.mjs';

const [site, scriptBin, source] = process.argv.slice(2).map((p) => resolve(p));
const browserBin = process.env.QUARLEN_BROWSER || '/usr/bin/chromium';
const kWidth = 640;
const kHeight = 480;
const kBoardRows = 440;  // the board above the status bar

let passed = 0;
let failed = 0;
function Check(ok, what, detail = '') {
  if (ok) {
    passed++;
    console.log(`ok: ${what}`);
  } else {
    failed++;
    console.log(`FAILED: ${what}${detail ? '\n  ' + detail : ''}`);
  }
}

// ---- reference screens from quarlen-script --------------------------------
const work = mkdtempSync(join(tmpdir(), 'quarlen-web-test-'));
function Folder(name, extra = {}) {
  const folder = join(work, name);
  execFileSync('mkdir', ['-p', folder]);
  for (const f of readdirSync(join(source, 'data')))
    if (/\.QBF$|^LEVEL\d+\.QLV$/i.test(f)) copyFileSync(join(source, 'data', f), join(folder, f));
  for (const [f, bytes] of Object.entries(extra)) writeFileSync(join(folder, f), bytes);
  return folder;
}

// Runs a key script; returns the named dumps as RGBA, widening each 6-bit
// component (stored times 4 in the dump) the way a display shows it.
function Dumps(name, script, names, extra = {}) {
  const folder = Folder(name, extra);
  writeFileSync(join(folder, 'script.txt'), script);
  execFileSync(scriptBin, ['script.txt'], { cwd: folder, stdio: ['ignore', 'ignore', 'inherit'], timeout: 120000 });
  return names.map((n) => {
    const tga = readFileSync(join(folder, n));
    const rgba = Buffer.alloc(kWidth * kHeight * 4);
    for (let i = 0; i < kWidth * kHeight; i++) {
      const c = 18 + 3 * tga[18 + 768 + i];
      const widen = (v) => v | (v >> 6);
      rgba[4 * i] = widen(tga[c + 2]);
      rgba[4 * i + 1] = widen(tga[c + 1]);
      rgba[4 * i + 2] = widen(tga[c]);
      rgba[4 * i + 3] = 255;
    }
    return rgba;
  });
}

// Three falls from the start of level 2 (into the gap below its first stone)
// end the game there, with the points of level 1 enough for the table.
const kFallsOnLevel2 = ['Down', 'Down', 'Down', 'Down', 'Down', 'Down'];
const solution = readFileSync(join(source, 'levels', 'LEVEL1.keys'), 'utf8');
const solutionKeys = solution.split('\n').filter((l) => /^key /.test(l)).flatMap((l) => l.split(/\s+/).slice(1));
const [menu, menuDown2, information, menuAgain] = Dumps('menu',
  'dump menu.tga\nkey Down\nkey Down\ndump down2.tga\nkey Enter\ndump info.tga\nkey Space\ndump back.tga\n',
  ['menu.tga', 'down2.tga', 'info.tga', 'back.tga']);
const [nextLevel] = Dumps('level', solution + '\ndump next.tga\n', ['next.tga']);
// The editor: the file list, then LEVEL1.QLV saved again as MINE.QLV, which the
// list then shows too.
const editorKeys = ['Enter', 'F1', ...Array(6).fill('Backspace'), ...'MINE', 'Enter'];
const [chooser] = Dumps('editor', 'key Down\nkey Enter\ndump chooser.tga\n' +
  editorKeys.map((k) => `key ${k}\n`).join(''), ['chooser.tga']);
const mine = readFileSync(join(work, 'editor', 'MINE.QLV'));
const [chooserWithMine] = Dumps('editor-mine', 'key Down\nkey Enter\ndump chooser.tga\n', ['chooser.tga'],
  { 'MINE.QLV': mine });

// ---- the folder ---------------------------------------------------------------
// Every .br and .gz copy holds exactly the file beside it.
function CheckCompressedCopies() {
  const wrong = [];
  let copies = 0;
  for (const f of readdirSync(site)) {
    const m = /^(.*)\.(br|gz)$/.exec(f);
    if (!m) continue;
    copies++;
    const packed = readFileSync(join(site, f));
    let unpacked;
    try {
      unpacked = m[2] === 'br' ? brotliDecompressSync(packed) : gunzipSync(packed);
    } catch (e) {
      wrong.push(`${f}: ${e.message}`);
      continue;
    }
    if (!unpacked.equals(readFileSync(join(site, m[1])))) wrong.push(`${f} is not ${m[1]}`);
  }
  const needed = ['index.html', 'quarlen.js', 'quarlen.wasm', 'quarlen.data', 'sw.js', 'manifest.webmanifest']
    .flatMap((f) => [f + '.br', f + '.gz']).filter((f) => !readdirSync(site).includes(f));
  Check(wrong.length === 0 && needed.length === 0 && copies > 0, 'the .br and .gz copies hold the files beside them',
    [...wrong, ...needed.map((f) => `${f} is missing`)].join('; '));
}

// ---- the page ---------------------------------------------------------------
async function Canvas(page) {
  const base64 = await page.Evaluate(`(() => {
    const data = document.getElementById('canvas').getContext('2d').getImageData(0, 0, ${kWidth}, ${kHeight}).data;
    let s = '';
    for (let i = 0; i < data.length; i += 0x8000) s += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(s);
  })()`);
  return Buffer.from(base64, 'base64');
}

// Pixels where `ignore` (RGBA) is non-zero are not compared.
function Difference(actual, expected, rows = kHeight, ignore = null) {
  let count = 0;
  let first = -1;
  for (let i = 0; i < rows * kWidth * 4; i++) {
    if (ignore && ignore[i & ~3]) continue;
    if (actual[i] !== expected[i]) {
      if (first < 0) first = i >> 2;
      count++;
    }
  }
  return count === 0 ? '' : `${count} bytes differ, first at x ${first % kWidth}, y ${Math.floor(first / kWidth)}`;
}

// The program has taken every key and waits, and the picture has settled.
async function Settle(page) {
  let frames = -1;
  for (let stable = 0; stable < 4;) {
    const now = await page.WaitFor(
      `Module.quarlenHost.queuedKeys() === 0 && Module.quarlenHost.waiting() && (Number(document.body.dataset.frames) || 0) + 1`,
      'the program to wait for a key');
    stable = now === frames ? stable + 1 : 0;
    frames = now;
    await Sleep(40);
  }
}

async function Keys(page, ...names) {
  for (const n of names) {
    await page.Key(n);
    await Settle(page);
  }
}

// On a difference both pictures are kept as raw RGBA (convert -size 640x480
// -depth 8 rgba:FILE FILE.png shows them).
let kept = 0;
async function Shows(page, expected, what, rows = kHeight, ignore = null) {
  await Settle(page);
  const actual = await Canvas(page);
  let d = Difference(actual, expected, rows, ignore);
  if (d !== '') {
    kept++;
    writeFileSync(join(work, `difference${kept}-page.rgba`), actual);
    writeFileSync(join(work, `difference${kept}-expected.rgba`), expected);
    d += `; pictures in ${work}/difference${kept}-*.rgba`;
  }
  Check(d === '', what, d);
}

const Running = 'document.body.dataset.state === "running" && Number(document.body.dataset.frames) > 0';

// The page's storage: an entry put as `entry` (a JavaScript expression) for
// `path`, and an expression for the promise of the entry at `path`.
async function PutEntry(page, path, entry) {
  await page.Evaluate(`new Promise((resolve, reject) => {
    const open = indexedDB.open('/quarlen');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const put = open.result.transaction('FILE_DATA', 'readwrite').objectStore('FILE_DATA')
        .put(${entry}, ${JSON.stringify(path)});
      put.onsuccess = () => resolve(true);
      put.onerror = () => reject(put.error);
    };
  })`);
}
function EntryOf(path) {
  return `new Promise((resolve, reject) => {
    const open = indexedDB.open('/quarlen');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get(${JSON.stringify(path)});
      get.onsuccess = () => resolve(get.result);
      get.onerror = () => reject(get.error);
    };
  })`;
}

// CPU seconds used so far by the browser and all its processes (Linux).
function BrowserCpuSeconds(pid) {
  try {
    const stats = readdirSync('/proc').filter((d) => /^\d+$/.test(d)).map((d) => {
      try {
        const f = readFileSync(`/proc/${d}/stat`, 'utf8').split(') ')[1].split(' ');
        return { pid: Number(d), ppid: Number(f[1]), ticks: Number(f[11]) + Number(f[12]) };
      } catch { return null; }
    }).filter(Boolean);
    const family = new Set([pid]);
    for (let grown = true; grown;) {
      grown = false;
      for (const s of stats) if (!family.has(s.pid) && family.has(s.ppid)) { family.add(s.pid); grown = true; }
    }
    return stats.filter((s) => family.has(s.pid)).reduce((sum, s) => sum + s.ticks, 0) / 100;
  } catch {
    return NaN;
  }
}

// ---- screens of every size ----------------------------------------------------
// Where the picture and every control are, on the page as shown.
async function Layout(page) {
  return JSON.parse(await page.Evaluate(`JSON.stringify((() => {
    const box = (e) => {
      const r = e.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    };
    const shown = (e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden';
    const line = document.getElementById('keyboard-line');
    return {
      viewport: { width: innerWidth, height: innerHeight },
      canvas: box(document.getElementById('canvas')),
      controls: [...document.querySelectorAll('.controls button, .controls label, #bar button')].filter(shown)
        .map((e) => ({ name: e.getAttribute('aria-label') || e.textContent.trim(), ...box(e) })),
      keyboardLines: shown(line) ? Math.round(line.getBoundingClientRect().height / parseFloat(getComputedStyle(line).lineHeight)) : 0,
      scale: document.body.dataset.scale,
    };
  })())`));
}

function Inside(box, viewport) {
  return box.left >= -0.5 && box.top >= -0.5 && box.right <= viewport.width + 0.5 && box.bottom <= viewport.height + 0.5;
}
function Overlap(a, b) {
  return a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
}

// Every control inside the page, none over the picture.
function CheckPlaced(layout, what) {
  const out = layout.controls.filter((c) => !Inside(c, layout.viewport)).map((c) => c.name);
  const over = layout.controls.filter((c) => Overlap(c, layout.canvas)).map((c) => c.name);
  Check(Inside(layout.canvas, layout.viewport) && out.length === 0 && over.length === 0,
    `${what}: the picture and the controls inside the page, apart`,
    `picture ${JSON.stringify(layout.canvas)} in ${JSON.stringify(layout.viewport)}; outside: ${out}; over the picture: ${over}`);
}

// The first repeat of a held direction comes this long after the press
// (src/front/gamepad_keys.h).
const GamepadRepeatDelayMs = Number(/kRepeatDelayMs = (\d+)/.exec(
  readFileSync(join(source, 'src/front/gamepad_keys.h'), 'utf8'))[1]);

const kBarNames = ['Fullscreen', 'Pause', 'Contrast'];
const kTouchNames = ['Up', 'Down', 'Left', 'Right', 'Enter', 'Esc', 'Space', 'F10'];

async function Screens(browser, url) {
  const page = await browser.NewPage();
  const desktops = [{ width: 1366, height: 650 }, { width: 1920, height: 950 }, { width: 1400, height: 1100, whole: '2' }];
  for (const d of desktops) {
    await page.Device(d);
    await page.Navigate(url);
    await page.WaitFor(`${Running} && document.body.dataset.scale !== undefined`, `the menu at ${d.width} x ${d.height}`);
    const layout = await Layout(page);
    const what = `${d.width} x ${d.height}`;
    CheckPlaced(layout, what);
    if (d.whole) {
      Check(layout.scale === d.whole, `${what}: the picture takes the whole factor that fits`,
        `${layout.canvas.width} x ${layout.canvas.height}, scale ${layout.scale}`);
    } else {
      Check(layout.canvas.height >= 0.9 * layout.viewport.height, `${what}: the picture takes at least 90 % of the height`,
        `${layout.canvas.width} x ${layout.canvas.height}, scale ${layout.scale}`);
    }
    Check(layout.controls.every((c) => kBarNames.includes(c.name)) && layout.keyboardLines === 1,
      `${what}: no touch controls, one line on the keys`, JSON.stringify(layout.controls.map((c) => c.name)) +
      ` keyboard line ${layout.keyboardLines} lines`);
  }
  const phones = [{ width: 360, height: 740, ratio: 1 }, { width: 390, height: 844, ratio: 3 },
    { width: 412, height: 915, ratio: 2.625 }];
  for (const p of phones) {
    for (const turned of [false, true]) {
      const d = { width: turned ? p.height : p.width, height: turned ? p.width : p.height, ratio: p.ratio, touch: true };
      await page.Device(d);
      await page.Navigate(url);
      await page.WaitFor(`${Running} && document.body.classList.contains('touch')`, `the menu at ${d.width} x ${d.height}`);
      await page.WaitFor(`(() => { const c = document.getElementById('canvas').getBoundingClientRect();
        return c.width > 0 && c.height > 0; })()`, 'the picture to be fitted');
      const layout = await Layout(page);
      const what = `phone ${d.width} x ${d.height} at ${d.ratio}`;
      CheckPlaced(layout, what);
      const names = layout.controls.map((c) => c.name);
      Check(kTouchNames.every((n) => names.includes(n)) && layout.keyboardLines === 0,
        `${what}: the touch controls are there, the keyboard line is not`, JSON.stringify(names));
      if (!turned) {
        Check(Math.abs(layout.canvas.width - layout.viewport.width) <= 1, `${what}: the picture takes the whole width`,
          `${layout.canvas.width} of ${layout.viewport.width}`);
      }
      // Smaller than 640 x 480 CSS pixels the picture is scaled smoothly, and
      // an upright phone says it can be turned; lying, the game's text (12 of
      // the picture's 480 rows) is at least 8 CSS pixels high.
      const look = JSON.parse(await page.Evaluate(`JSON.stringify({
        rendering: getComputedStyle(document.getElementById('canvas')).imageRendering,
        hint: document.getElementById('turn').getClientRects().length > 0 })`));
      const small = layout.canvas.width < kWidth;
      Check(look.rendering === (small ? 'auto' : 'crisp-edges'), `${what}: the picture scaled ${small ? 'smoothly' : 'pixel by pixel'}`,
        look.rendering);
      Check(look.hint === (small && !turned), `${what}: ${small && !turned ? 'a' : 'no'} hint to turn the phone`);
      if (turned) {
        Check(12 * layout.canvas.height / kHeight >= 8, `${what}: the game's text at least 8 CSS pixels high`,
          `${(12 * layout.canvas.height / kHeight).toFixed(1)} CSS pixels`);
      }
    }
  }
  // A layer over the picture (a canvas added to #screen) lies exactly on it.
  const layer = JSON.parse(await page.Evaluate(`(() => {
    const layer = document.createElement('canvas');
    layer.width = 640;
    layer.height = 480;
    document.getElementById('screen').appendChild(layer);
    Module.quarlenPage.fit();
    const a = document.getElementById('canvas').getBoundingClientRect();
    const b = layer.getBoundingClientRect();
    return JSON.stringify([a.left, a.top, a.width, a.height, b.left, b.top, b.width, b.height]);
  })()`));
  Check(layer.slice(0, 4).every((v, i) => v === layer[i + 4]), 'a layer over the picture lies exactly on it',
    JSON.stringify(layer));
  await browser.Send('Target.closeTarget', { targetId: page.targetId });
  return page.errors;
}

// ---- the editor's keys -----------------------------------------------------------
// F5 in the editor tries the board as a level: the key is the game's, not the
// browser's reload.
async function EditorKeys(browser, url) {
  const [tried] = Dumps('try', 'key Down\nkey Enter\nkey Enter\nkey F5\ndump try.tga\n', ['try.tga']);
  const page = await browser.NewPage();
  await page.Navigate(url);
  await page.WaitFor(Running, 'the menu for the editor');
  await Keys(page, 'Down', 'Enter', 'Enter', 'F5');
  await Shows(page, tried, 'F5 in the editor tries the board, as in the window', kBoardRows);
  await browser.Send('Target.closeTarget', { targetId: page.targetId });
  return page.errors;
}

// ---- touch ------------------------------------------------------------------
const kTapOf = {
  Up: '#pad .up', Down: '#pad .down', Left: '#pad .left', Right: '#pad .right',
  Enter: '#keys [aria-label="Enter"]', Esc: '#keys [aria-label="Esc"]', Space: '#keys [aria-label="Space"]',
  F10: '#keys [aria-label="F10"]',
};

async function Taps(page, ...names) {
  for (const n of names) {
    await page.Tap(kTapOf[n]);
    await Settle(page);
  }
}

async function Touch(browser, url) {
  const page = await browser.NewPage();
  await page.Device({ width: 390, height: 844, ratio: 3, touch: true });
  await page.Navigate(url);
  await page.WaitFor(`${Running} && document.body.classList.contains('touch')`, 'the menu on a phone');
  await Taps(page, 'Down', 'Down');
  await Shows(page, menuDown2, 'taps on the pad move the menu selection');
  await Taps(page, 'Enter');
  await Shows(page, information, 'a tap on Enter chooses');
  await Taps(page, 'Space', 'Up', 'Up');
  for (const k of solutionKeys) await Taps(page, k);
  await Shows(page, nextLevel, 'level 1 played by taps leads to level 2', kBoardRows);
  // The name comes from the system keyboard through the letters field: a
  // word as it is composed (and corrected), plain letters, and its Backspace,
  // which deletes the field's mark.
  await Taps(page, ...kFallsOnLevel2, 'Enter');
  await page.Evaluate(`(() => {
    window.quarlenTestSent = [];
    const key = Module.quarlenPage.key;
    Module.quarlenPage.key = (name) => { quarlenTestSent.push(name); key(name); };
    document.getElementById('letters').focus();
  })()`);
  for (const text of ['TO', 'TOX', 'TOU']) {
    await page.Send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length });
  }
  await page.Send('Input.insertText', { text: 'TOUC' });
  await page.Send('Input.insertText', { text: 'HX' });
  await page.Evaluate(`document.execCommand('delete')`);
  const sent = await page.Evaluate(`quarlenTestSent.join(' ')`);
  Check(sent === 'T O X Backspace U C H X Backspace', 'the letters field gives each letter as it is typed, corrections too', sent);
  await Settle(page);
  await Taps(page, 'Enter', 'Enter');
  const table = await page.Evaluate(`${EntryOf('/quarlen/QUARLEN.HIG')}.then((e) => e ? String.fromCharCode.apply(null, e.contents) : '')`);
  Check(/TOUCH(?!X)/.test(table), 'a name typed on the system keyboard goes into the table', JSON.stringify(table.slice(0, 40)));

  // A direction held on the pad repeats like a held key, and stops when let go.
  const at = JSON.parse(await page.Evaluate(`(() => {
    const r = document.querySelector('#pad .down').getBoundingClientRect();
    return JSON.stringify({ x: r.left + r.width / 2, y: r.top + r.height / 2 });
  })()`));
  const frames = () => page.Evaluate('Number(document.body.dataset.frames)');
  const before = await frames();
  await page.Send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at] });
  await page.WaitFor(`Number(document.body.dataset.frames) >= ${before + 3}`, 'the held Down to repeat');
  await page.Send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await Settle(page);
  const released = await frames();
  await Sleep(GamepadRepeatDelayMs * 2);
  await Settle(page);
  Check(await frames() === released, 'a direction held on the pad repeats, and stops when let go',
    `${(await frames()) - released} pictures after letting go`);
  await browser.Send('Target.closeTarget', { targetId: page.targetId });
  return page.errors;
}

// ---- controllers ---------------------------------------------------------------
// A controller of the standard layout, as the page reads it: each reading
// takes the next state queued by the test (the last one stays).
const kVirtualPad = `(() => {
  const states = [];
  let now = { buttons: new Array(17).fill(0), axes: [0, 0, 0, 0] };
  window.quarlenTestPad = (buttons, axes = [0, 0]) => {
    const b = new Array(17).fill(0);
    for (const i of buttons) b[i] = 1;
    states.push({ buttons: b, axes: [...axes, 0, 0] });
  };
  window.quarlenTestPadQueued = () => states.length;
  navigator.getGamepads = () => {
    if (states.length > 0) now = states.shift();
    return [{ id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: performance.now(),
      buttons: now.buttons.map((v) => ({ pressed: v === 1, touched: v === 1, value: v })), axes: now.axes }];
  };
  window.quarlenTestFrames = 0;
  const frame = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (f) => frame((t) => { window.quarlenTestFrames++; f(t); });
})()`;

// How the page sleeps for `ms`: the program's waits (each one a wake-up of
// the page) and the share of the time its main thread was busy.
async function Asleep(page, ms) {
  await page.Evaluate(`(() => {
    window.quarlenTestWaits = 0;
    if (!Module.quarlenHost.countedWait) {
      const wait = Module.quarlenHost.wait;
      Module.quarlenHost.countedWait = true;
      Module.quarlenHost.wait = function () { window.quarlenTestWaits++; return wait.apply(this, arguments); };
    }
  })()`);
  const metric = async () => Object.fromEntries(
    (await page.Send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const m0 = await metric();
  await Sleep(ms);
  const m1 = await metric();
  const waits = await page.Evaluate('quarlenTestWaits');
  return { waits, busy: (m1.TaskDuration - m0.TaskDuration) / (m1.Timestamp - m0.Timestamp) };
}

async function Pad(page, buttons, axes = [0, 0]) {
  await page.Evaluate(`quarlenTestPad(${JSON.stringify(buttons)}, ${JSON.stringify(axes)}); quarlenTestPad([])`);
  await page.WaitFor('quarlenTestPadQueued() === 0', 'the page to read the controller');
  await Settle(page);
}

async function Gamepad(browser, url) {
  const page = await browser.NewPage();
  await page.Send('Page.addScriptToEvaluateOnNewDocument', { source: kVirtualPad });
  await page.Navigate(url);
  await page.WaitFor(Running, 'the menu for the controller');
  await page.Evaluate(`window.dispatchEvent(new Event('gamepadconnected'))`);
  await Pad(page, [13]);            // the D-pad's Down
  await Pad(page, [], [0, 0.9]);    // the stick leant down, and back
  await Shows(page, menuDown2, 'the D-pad and the stick move the menu selection');
  await Pad(page, [0]);             // A is Enter
  await Shows(page, information, 'A on the controller chooses');
  await Pad(page, [2]);             // X is Space
  await Shows(page, menuAgain, 'X on the controller is a key');

  // Hidden during a game, the page draws no animation frames, and the
  // program, which watches the clock, waits a second at a time.
  await Pad(page, [12]);
  await Pad(page, [12]);
  await Pad(page, [9]);             // Start is Enter: Start Game
  const other = await browser.NewPage();
  await browser.Send('Target.activateTarget', { targetId: other.targetId });
  await page.WaitFor('document.hidden', 'the page to be hidden');
  const frames0 = await page.Evaluate('quarlenTestFrames');
  const hidden = await Asleep(page, 3000);
  const frames1 = await page.Evaluate('quarlenTestFrames');
  Check(frames1 === frames0 && hidden.waits <= 4, 'a hidden page draws no frames and wakes at most once a second',
    `${frames1 - frames0} frames, ${hidden.waits} waits in 3 s`);
  console.log(`measured: hidden during a game, main thread busy ${(100 * hidden.busy).toFixed(3)} %, ` +
    `${hidden.waits} wake-ups over 3 s`);
  await browser.Send('Target.closeTarget', { targetId: other.targetId });
  await browser.Send('Target.activateTarget', { targetId: page.targetId });
  await page.WaitFor('!document.hidden', 'the page to be shown again');
  await Pad(page, [1]);             // B is Esc: out of the game
  await Shows(page, menu, 'shown again, the controller plays on');
  await browser.Send('Target.closeTarget', { targetId: page.targetId });
  return page.errors;
}

// ---- practice by touch ---------------------------------------------------------
// On a phone, the chooser opens from the card of level 1 by the pad's arrows
// and starts practice by the Enter button; the Undo button takes back a fall
// and the turn before it, and the board is as it was when the level began.
async function TouchPractice(browser, url) {
  const page = await browser.NewPage();
  await page.Device({ width: 844, height: 390, ratio: 3, touch: true });
  await page.Navigate(url.replace('?no-cards', '?level=2'));
  await page.WaitFor(`${Running} && document.body.classList.contains('touch')`, 'the menu on a phone, practice');
  await Taps(page, 'Enter');
  await page.WaitFor(`document.getElementById('canvas').getAttribute('aria-label').startsWith('Level 2\\n')`,
    'the card of level 2 by touch');
  await page.WaitFor(`${EntryOf('/quarlen/progress.txt')}.then((e) => e !== undefined && ` +
    `String.fromCharCode.apply(null, e.contents).includes('\\nreached=2\\n'))`, 'level 2 kept as reached');
  await page.Navigate(url.replace('?no-cards', ''));
  await page.WaitFor(`${Running} && document.body.classList.contains('touch')`, 'the menu on a phone');
  await Taps(page, 'Enter');
  await page.WaitFor(`document.getElementById('canvas').getAttribute('aria-label').startsWith('Level 1\\n')`,
    'the card of level 1 by touch');
  await Taps(page, 'Right');
  await page.WaitFor(`document.getElementById('canvas').getAttribute('aria-label').startsWith('Choose a level')`,
    'the chooser by touch');
  await Taps(page, 'Down', 'Enter');
  await page.WaitFor(`document.getElementById('canvas').getAttribute('aria-label').startsWith('Level 2\\n')`,
    'the card of level 2 chosen by touch');
  await Taps(page, 'Down');
  await Shows(page, nextLevel, 'the chooser by touch: practice at level 2', kBoardRows);
  await Taps(page, 'Down', 'Down');
  Check(Difference(await Canvas(page), nextLevel, kBoardRows) !== '', 'a turn and a fall by touch change the board');
  await page.Tap('#keys [aria-label="Undo"]');
  await Settle(page);
  await page.Tap('#keys [aria-label="Undo"]');
  // The notice of the life lost stands over the picture for its two seconds:
  // wait (at most ten) for the picture without it.
  for (let t = 0; t < 100 && Difference(await Canvas(page), nextLevel, kBoardRows) !== ''; t++) await Sleep(100);
  await Shows(page, nextLevel, 'the Undo button takes back the fall and the turn', kBoardRows);
  await browser.Send('Target.closeTarget', { targetId: page.targetId });
  return page.errors;
}

// ---- the level card and practice ------------------------------------------------
// ?level=2 begins "Start Game" at level 2; its card hides the board until a
// key closes it, and that key goes no further (Down would turn the figure).
async function Cards(browser, url) {
  const page = await browser.NewPage();
  await page.Navigate(url.replace('?no-cards', '?level=2'));
  await page.WaitFor(Running, 'the menu for practice from level 2');
  await Keys(page, 'Enter');
  // (The level's start may wait for the clock's next second before its card.)
  await page.WaitFor(`document.getElementById('canvas').getAttribute('aria-label').startsWith('Level 2\\n')`,
    'the card of level 2');
  await Settle(page);
  Check(Difference(await Canvas(page), nextLevel, kBoardRows) !== '', 'a card shows over the board of level 2');
  await Keys(page, 'Down');
  await Shows(page, nextLevel, '?level=2: the board of level 2, the key that closed its card taken by nothing else',
    kBoardRows);

  // Level 2 reached, in practice too: once kept in the storage, the card of
  // level 1 offers the chooser after a reload.
  await page.WaitFor(`${EntryOf('/quarlen/progress.txt')}.then((e) => e !== undefined && ` +
    `String.fromCharCode.apply(null, e.contents).includes('\\nreached=2\\n'))`, 'level 2 kept as reached');
  await page.Navigate(url.replace('?no-cards', ''));
  await page.WaitFor(Running, 'the menu with level 2 reached');
  await Keys(page, 'Enter');
  await page.WaitFor(`document.getElementById('canvas').getAttribute('aria-label').startsWith('Level 1\\n')`,
    'the card of level 1');
  const card = await page.Evaluate(`document.getElementById('canvas').getAttribute('aria-label')`);
  Check(card.includes('\n<- -> choose a level to practise\n') && card.endsWith('\nEnter plays level 1'),
    'the card of level 1 offers the level chooser', JSON.stringify(card));
  // The card pauses the game, and nothing changes until a key: the clock
  // stands where it was, nothing is drawn, and the page sleeps.
  const framesShown = await page.Evaluate('Number(document.body.dataset.frames)');
  const paused = await Asleep(page, 3000);
  const framesAfter = await page.Evaluate('Number(document.body.dataset.frames)');
  Check(framesAfter === framesShown, 'while the card shows nothing is drawn: the clock stands still',
    `${framesAfter - framesShown} pictures drawn`);
  Check(paused.waits <= 4, 'while the card shows the page wakes at most once a second',
    `${paused.waits} waits in 3 s`);
  console.log(`measured: paused by the level card, main thread busy ${(100 * paused.busy).toFixed(3)} %, ` +
    `${paused.waits} wake-ups over 3 s`);

  // Right opens the chooser over the card, Down marks level 2 (reached),
  // Enter practises it: the card of level 2, then its board.
  await Keys(page, 'Right');
  await page.WaitFor(`document.getElementById('canvas').getAttribute('aria-label').startsWith('Choose a level')`,
    'the chooser');
  const list = await page.Evaluate(`document.getElementById('canvas').getAttribute('aria-label')`);
  Check(/\n> +1 /.test(list) && /\n +2 /.test(list) && /\n +3 locked/.test(list),
    'the chooser marks level 1, lists level 2 and shows level 3 locked', JSON.stringify(list));
  await Keys(page, 'Down', 'Down', 'Enter', 'Up', 'Enter');
  await page.WaitFor(`document.getElementById('canvas').getAttribute('aria-label').startsWith('Level 2\\n')`,
    'the card of level 2 chosen (a locked level 3 is not)');
  await Keys(page, 'Down');
  await Shows(page, nextLevel, 'the chooser: practice at level 2', kBoardRows);

  // A damaged progress file: the page plays on as if nothing was reached,
  // and the file is written anew.
  await PutEntry(page, '/quarlen/progress.txt',
    "{ timestamp: new Date(), mode: 0o100644, contents: new TextEncoder().encode('reached=x\\n') }");
  await page.Reload();
  await page.WaitFor(Running, 'the menu with a damaged progress.txt');
  await page.WaitFor(`${EntryOf('/quarlen/progress.txt')}.then((e) => e !== undefined && ` +
    `!String.fromCharCode.apply(null, e.contents).includes('reached=x'))`, 'the damaged progress written anew');
  await Keys(page, 'Enter', 'Right');
  await page.WaitFor(`document.getElementById('canvas').getAttribute('aria-label').startsWith('Choose a level')`,
    'the chooser with a damaged progress.txt');
  const plain = await page.Evaluate(`document.getElementById('canvas').getAttribute('aria-label')`);
  Check(/\n +2 locked/.test(plain), 'a damaged progress.txt counts as no level reached', JSON.stringify(plain));
  await browser.Send('Target.closeTarget', { targetId: page.targetId });
  return page.errors;
}

// ---- a recorded play ------------------------------------------------------------
// ?record writes the play down as the window's --record does; the page's
// "Save the play" link holds it, and quarlen-script replays it to the very
// picture the page shows.
async function Recording(browser, url) {
  const page = await browser.NewPage();
  await page.Navigate(`${url}&record`);
  await page.WaitFor(Running, 'the menu of a recorded play');
  await Keys(page, 'Enter', 'Right', 'Right', 'Down', 'Esc', 'Down');
  await page.WaitFor(`Module.quarlenRecord.last.includes('key Esc\\n') && ` +
    `Module.quarlenRecord.last.trimEnd().endsWith('key Down') === false && ` +
    `!document.getElementById('save-play').hidden`, 'the play so far handed to the page');
  await Sleep(1500);  // the next handing over, with the last key's calls
  const text = await page.Evaluate('Module.quarlenRecord.last');
  Check(/^calls \d+$/m.test(text) && text.includes('key Down\n'), 'the recording is a counted key script',
    JSON.stringify(text.slice(0, 200)));
  const [replayed] = Dumps('recorded', `${text}\ndump end.tga\n`, ['end.tga']);
  await Shows(page, replayed, 'the recorded play, replayed by quarlen-script, ends on the page\'s picture');
  await browser.Send('Target.closeTarget', { targetId: page.targetId });

  // ?replay: the page asks for the file, then plays it at its pace.
  const file = join(work, 'recorded-play.txt');
  writeFileSync(file, text);
  const replay = await browser.NewPage();
  await replay.Navigate(`${url}&replay`);
  await replay.WaitFor(`!document.getElementById('replay-choice').hidden`, 'the page to ask for a recorded play');
  const doc = await replay.Send('DOM.getDocument');
  const input = await replay.Send('DOM.querySelector', { nodeId: doc.root.nodeId, selector: '#replay-file' });
  await replay.Send('DOM.setFileInputFiles', { nodeId: input.nodeId, files: [file] });
  await replay.WaitFor(Running, 'the replay to begin');
  await replay.WaitFor(`document.body.dataset.replay === 'over'`, 'the replay to end');
  await Shows(replay, replayed, 'the page replays the recorded play to its last picture');
  await browser.Send('Target.closeTarget', { targetId: replay.targetId });
  return [...page.errors, ...replay.errors];
}

// ---- offline and a new build ----------------------------------------------------
async function Offline(browser) {
  const copy = join(work, 'site');
  execFileSync('cp', ['-r', site, copy]);
  const server = await Serve(copy);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const page = await browser.NewPage();
  await page.Navigate(url);
  await page.WaitFor(Running, 'the menu on a first visit');
  const first = await page.Evaluate('Number(document.body.dataset.firstFrameMs)');
  await page.WaitFor('navigator.serviceWorker.ready.then(() => navigator.serviceWorker.controller !== null)',
    'the service worker to take over');
  Check(true, 'the service worker is registered and controls the page');
  const manifest = await page.Send('Page.getAppManifest');
  const parsed = JSON.parse(manifest.data || '{}');
  Check(manifest.errors.length === 0 && parsed.name === 'Quarlen' && parsed.display === 'standalone' &&
    parsed.icons.some((i) => i.sizes === '192x192') && parsed.icons.some((i) => i.sizes === '512x512'),
  'the manifest is read without errors, with its name, display and icons', JSON.stringify(manifest.errors));
  const installable = await page.Send('Page.getInstallabilityErrors');
  Check(installable.installabilityErrors.length === 0, 'the browser finds the page installable',
    JSON.stringify(installable.installabilityErrors));
  Check(server.served.gzip + server.served.br > 0, 'the page\'s files come compressed from their .br or .gz copies',
    JSON.stringify(server.served));
  console.log(`measured: answers by encoding on a first visit: ${JSON.stringify(server.served)}`);

  // A new build on the server: the worker takes it, the next visit plays it.
  const index = readFileSync(join(copy, 'index.html'), 'utf8').replace('<title>Quarlen</title>', '<title>Quarlen, new build</title>');
  writeFileSync(join(copy, 'index.html'), index);
  for (const ext of ['.br', '.gz']) rmSync(join(copy, 'index.html' + ext));
  writeFileSync(join(copy, 'sw.js'), readFileSync(join(copy, 'sw.js'), 'utf8').replace(/const kVersion = '[^']*'/, "const kVersion = 'new build'"));
  for (const ext of ['.br', '.gz']) rmSync(join(copy, 'sw.js' + ext));
  await page.Reload();
  await page.WaitFor(`document.getElementById('notice').textContent.includes('new version')`, 'the new build\'s worker');
  await page.Reload();
  await page.WaitFor(`${Running} && document.title === 'Quarlen, new build'`, 'the new build');
  Check(true, 'a new build served takes over by itself');

  // No network at all: the page still starts and reaches the menu.
  await new Promise((resolve) => { server.close(resolve); server.closeAllConnections(); });
  await page.Reload();
  await page.WaitFor(Running, 'the menu without a network');
  const offline = await page.Evaluate('Number(document.body.dataset.firstFrameMs)');
  await Shows(page, menu, 'without a network the page shows the menu');
  await browser.Send('Target.closeTarget', { targetId: page.targetId });
  return { errors: page.errors, first, offline };
}

// ---- sound -----------------------------------------------------------------
// The page makes no sound before the player's first key (browsers allow none);
// from then on the game's effects play through its AudioContext, M mutes them
// with a notice (kept in the page's settings) and M again brings them back.
async function Sound(browser, url) {
  const page = await browser.NewPage();
  await page.Navigate(url);
  await page.WaitFor(Running, 'the menu for the sound');
  Check(await page.Evaluate('Module.quarlenSound.state()') === 'none', 'no AudioContext before the first key');
  await Keys(page, 'Down');
  await page.WaitFor(`Module.quarlenSound.state() === 'running'`, 'the AudioContext to run after a key');
  const heard = () => page.Evaluate('Number(document.body.dataset.sounds || 0)');
  const first = await heard();
  await Keys(page, 'Up');
  Check(await heard() === first + 1, 'a menu move plays its sound through the AudioContext', `${await heard() - first} played`);
  await Keys(page, 'm');
  await page.WaitFor(`${EntryOf('/quarlen/settings.ini')}.then((e) => e !== undefined && ` +
    `String.fromCharCode.apply(null, e.contents).includes('muted=1\\n'))`, 'the mute kept in the settings');
  await Keys(page, 'Down', 'Up');
  Check(await heard() === first + 1, 'M mutes: the menu moves play nothing', `${await heard() - first - 1} played`);
  await Keys(page, 'm', 'Down');
  Check(await heard() === first + 2, 'M again: the sound is back', `${await heard() - first} played`);
  await Keys(page, 'Up');
  await Sleep(2100);  // the notice's time
  await Shows(page, menu, 'the menu ignores M: once its notice has gone, the menu is as it was');
  await browser.Send('Target.closeTarget', { targetId: page.targetId });
  return page.errors;
}

// ---- the contrast look --------------------------------------------------------
// The Contrast button shows the stones by lightness and marks: only the
// stones' pixels change, the choice is kept, and off again the picture is
// the game's own.
async function Contrast(browser, url) {
  const page = await browser.NewPage();
  await page.Navigate(url);
  await page.WaitFor(Running, 'the menu for the contrast look');
  await Keys(page, 'Down', 'Down', 'Enter');
  await Shows(page, information, 'the information page in the default look');
  const click = () => page.Evaluate(`document.getElementById('contrast').click()`);
  await click();
  await page.WaitFor(`document.body.dataset.contrast === 'on'`, 'the contrast look');
  await Settle(page);
  const contrast = await Canvas(page);
  // Which pixels are the stones' is the window's and the page's shared code
  // (front/contrast_stones.cpp, tested on its own): here, that the page shows it.
  let changed = 0;
  for (let i = 0; i < kWidth * kHeight * 4; i++) if (contrast[i] !== information[i]) changed++;
  Check(changed > 1000, 'the Contrast button changes the stones\' look', `${changed} bytes changed`);
  await page.WaitFor(`${EntryOf('/quarlen/settings.ini')}.then((e) => e !== undefined && ` +
    `String.fromCharCode.apply(null, e.contents).includes('palette=contrast\\n'))`, 'the contrast look kept in the settings');
  await page.Reload();
  await page.WaitFor(`${Running} && document.body.dataset.contrast === 'on'`, 'the contrast look after a reload');
  await Keys(page, 'Down', 'Down', 'Enter');
  await Settle(page);
  Check(Difference(await Canvas(page), contrast) === '', 'after a reload the page keeps the contrast look');
  await click();
  await page.WaitFor(`document.body.dataset.contrast === 'off'`, 'the default look again');
  await Shows(page, information, 'Contrast off: the information page exactly as the game draws it');
  await browser.Send('Target.closeTarget', { targetId: page.targetId });
  return page.errors;
}

// ---- taps on the picture, the editor's buttons ------------------------------------
// On a phone a tap on a menu item highlights it and starts it, as Down and
// Enter would; the editor shows buttons for F5, F6 and F7, the menu does not.
async function MenuTaps(browser, url) {
  const page = await browser.NewPage();
  await page.Device({ width: 390, height: 844, ratio: 3, touch: true });
  await page.Navigate(url);
  await page.WaitFor(`${Running} && document.body.dataset.screen === 'menu'`, 'the menu on a phone');
  const editorKeys = () => page.Evaluate(`[...document.querySelectorAll('.editor-key')]
    .filter((b) => b.getClientRects().length > 0).map((b) => b.textContent).join(' ')`);
  Check(await editorKeys() === '', 'the menu shows no editor buttons');
  // "Information" (item 2, its label's row at y 280) tapped on the picture.
  const tapAt = async (x, y) => {
    const at = JSON.parse(await page.Evaluate(`(() => { const r = document.getElementById('canvas').getBoundingClientRect();
      return JSON.stringify({ x: r.left + ${x} * r.width / 640, y: r.top + ${y} * r.height / 480 }); })()`));
    await page.Send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at] });
    await page.Send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  };
  await tapAt(320, 286);
  await Shows(page, information, 'a tap on Information in the menu shows the information page');
  await Keys(page, 'Space');
  await tapAt(320, 236);  // Level Editor
  await page.WaitFor(`document.body.dataset.screen === 'editor'`, 'the editor after a tap on Level Editor');
  Check(await editorKeys() === 'F5 F6 F7', 'the editor shows buttons for F5, F6 and F7', await editorKeys());
  await browser.Send('Target.closeTarget', { targetId: page.targetId });
  return page.errors;
}

// ---- the page pauses ----------------------------------------------------------
// The Pause key, the Pause button and a page that loses the focus hold the
// game's clock as the window does: after seconds away the Time field shows
// what it showed before; the picture is dimmed with the pause notice, and
// keys do not reach the game meanwhile.
async function Pause(browser, url) {
  // The Time field as the page shows it.
  const timeField = async (page) => {
    const picture = await Canvas(page);
    const rows = [];
    for (let y = 468; y < 480; y++) rows.push(picture.subarray(4 * (y * kWidth + 600), 4 * (y * kWidth + 640)).toString('hex'));
    return rows.join('');
  };
  // Just after the Time field has changed: a second has begun.
  const secondBegun = async (page) => {
    const first = await timeField(page);
    for (let i = 0; i < 60; i++) {
      await Sleep(25);
      const now = await timeField(page);
      if (now !== first) return now;
    }
    throw new Error('the Time field did not change within 1.5 s');
  };
  const page = await browser.NewPage();
  await page.Navigate(url);
  await page.WaitFor(Running, 'the menu for the pause');
  await Keys(page, 'Enter');
  const ways = [
    ['the Pause key', () => page.Key('Pause'), () => page.Key('Pause')],
    ['the Pause button', () => page.Evaluate(`document.getElementById('pause').click()`),
      () => page.Evaluate(`document.getElementById('pause').click()`)],
    ['the page losing the focus', () => page.Evaluate(`window.dispatchEvent(new Event('blur'))`),
      () => page.Evaluate(`window.dispatchEvent(new Event('focus'))`)],
  ];
  for (const [way, pause, goOn] of ways) {
    // Paused within a fraction of a second after a second began, for 2.5
    // seconds: back, the field shows the same second.
    const before = await secondBegun(page);
    await pause();
    await page.WaitFor(`document.body.dataset.paused === 'yes'`, `the pause by ${way}`);
    await Keys(page, 'Right', 'Right');  // would move the figure if they reached the game
    await Sleep(2500);
    await goOn();
    await page.WaitFor(`document.body.dataset.paused === 'no'`, `the game going on after ${way}`);
    await Settle(page);
    Check(await timeField(page) === before, `${way}: the Time field stood still while paused`);
  }
  // The keys pressed while paused did not reach the game: the figure still
  // faces right on its start cell, as the first board shows it.
  Check(Difference(await Canvas(page), Dumps('board', 'key Enter\ndump board.tga\n', ['board.tga'])[0], kBoardRows) === '',
    'keys pressed while paused do not reach the game');
  await browser.Send('Target.closeTarget', { targetId: page.targetId });
  return page.errors;
}

// A server of its own for each part of the test: another port is another
// origin, with storage and a lock of its own.
const servers = [];
async function FreshServer() {
  const server = await Serve(site);
  servers.push(server);
  // No level cards: the canvas is compared with the headless program's screens.
  return `http://127.0.0.1:${server.address().port}/?no-cards`;
}

async function Main() {
  CheckCompressedCopies();
  let browser;
  try {
    browser = await Browser.Launch(browserBin);
  } catch (e) {
    console.log(`SKIP: the browser cannot start here (${browserBin}): ${e.message.split('\n')[0]}`);
    return;
  }
  const server = await Serve(site);
  // No level cards: the canvas is compared with the headless program's screens.
  const url = `http://127.0.0.1:${server.address().port}/?no-cards`;
  // QUARLEN_WEB_PARTS=Sound,Touch: only those parts of the test, for working on them.
  const only = (process.env.QUARLEN_WEB_PARTS || '').split(',').filter((n) => n !== '');
  if (only.length > 0) {
    const parts = { Screens, EditorKeys, Touch, TouchPractice, Gamepad, Cards, Sound, Contrast, MenuTaps, Pause };
    try {
      const errors = [];
      for (const name of only) errors.push(...await parts[name](browser, await FreshServer()));
      Check(errors.length === 0, 'no errors in the pages\' consoles', errors.join('\n  '));
    } catch (e) {
      Check(false, 'the browser session', e.stack || String(e));
    } finally {
      server.close();
      for (const s of servers) s.close();
      await browser.Close();
    }
    return;
  }
  try {
    const page = await browser.NewPage();
    await page.Navigate(url);
    await page.WaitFor(Running, 'the menu');
    const toMenu = await page.Evaluate('Number(document.body.dataset.firstFrameMs)');
    await Shows(page, menu, 'the page shows the menu exactly as quarlen-script dumps it');

    // Idle: no picture drawn, next to no CPU.
    const before = await page.Evaluate('Number(document.body.dataset.frames)');
    const metric = async () => Object.fromEntries(
      (await page.Send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
    const m0 = await metric();
    const cpu0 = BrowserCpuSeconds(browser.child.pid);
    await Sleep(10000);
    const cpu1 = BrowserCpuSeconds(browser.child.pid);
    const m1 = await metric();
    const after = await page.Evaluate('Number(document.body.dataset.frames)');
    Check(after === before, 'waiting in the menu draws nothing', `${after - before} pictures drawn`);
    const busy = (m1.TaskDuration - m0.TaskDuration) / (m1.Timestamp - m0.Timestamp);
    const script = (m1.ScriptDuration - m0.ScriptDuration) / (m1.Timestamp - m0.Timestamp);

    // The game's keys are not the browser's (no scrolling, no help page); the
    // browser keeps its own. The menu ignores all of them but Down and Up,
    // which cancel out.
    const prevented = await page.Evaluate(`(() => {
      const press = (init) => {
        const e = new KeyboardEvent('keydown', { cancelable: true, ...init });
        window.dispatchEvent(e);
        return e.defaultPrevented;
      };
      const game = [' ', 'F1', 'F5', 'F6', 'F7', 'F10', 'Escape', 'Backspace', 'Tab', '+', '-', 'a', 'ArrowLeft', 'ArrowRight',
        'ArrowDown', 'ArrowUp'].filter((key) => !press({ key }));
      const browser = [{ key: 'F11' }, { key: 'F12' }, { key: 'r', ctrlKey: true },
        { key: 'ArrowLeft', altKey: true }].filter((init) => press(init)).map((init) => init.key);
      return JSON.stringify({ game, browser });
    })()`);
    Check(prevented === '{"game":[],"browser":[]}', 'the page takes the game\'s keys and leaves the browser its own',
      'keys the page got wrong: ' + prevented);
    await Shows(page, menu, 'keys the menu does not know change nothing');

    await Keys(page, 'Down', 'Down', 'Enter', 'Up', 'Enter');
    await Shows(page, information, 'Information shows the information page');
    await Keys(page, 'Space');
    await Shows(page, menuAgain, 'a key on the information page leads back to the menu');

    // A stored solution of level 1 clears it: level 2 comes up.
    await Keys(page, 'Up', 'Up');
    for (const k of solutionKeys) await Keys(page, k);
    await Shows(page, nextLevel, 'the solution of level 1 leads to the board of level 2', kBoardRows);

    // F10 keeps a screenshot in the folder and offers it for download.
    await Keys(page, 'F10');
    await page.WaitFor(`document.querySelector('#shots a[data-screenshot="00000001.TGA"]') !== null`, 'the screenshot\'s link');
    Check(true, 'F10 offers the screenshot as a download');
    // The download is a PNG of the very picture the game's TGA holds.
    const shot = JSON.parse(await page.Evaluate(`new Promise((resolve) => {
      const create = URL.createObjectURL;
      const click = HTMLAnchorElement.prototype.click;
      let name = '';
      HTMLAnchorElement.prototype.click = function () {
        if (!this.download) return click.call(this);
        name = this.download;
        HTMLAnchorElement.prototype.click = click;
      };
      URL.createObjectURL = (blob) => {
        URL.createObjectURL = create;
        createImageBitmap(blob).then((bitmap) => {
          const paper = document.createElement('canvas');
          paper.width = bitmap.width;
          paper.height = bitmap.height;
          const g = paper.getContext('2d');
          g.drawImage(bitmap, 0, 0);
          const data = g.getImageData(0, 0, paper.width, paper.height).data;
          const text = (bytes) => {
            let s = '';
            for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
            return btoa(s);
          };
          resolve(JSON.stringify({ type: blob.type, name, width: paper.width, height: paper.height,
            png: text(data), tga: text(FS.readFile('/quarlen/00000001.TGA')) }));
        });
        return create.call(URL, blob);
      };
      document.querySelector('#shots a[data-screenshot="00000001.TGA"]').click();
    })`));
    const tga = Buffer.from(shot.tga, 'base64');
    const fromTga = Buffer.alloc(kWidth * kHeight * 4);
    for (let i = 0; i < kWidth * kHeight; i++) {
      const c = 18 + 3 * tga[18 + 768 + i];
      fromTga.set([tga[c + 2], tga[c + 1], tga[c], 255], 4 * i);
    }
    Check(shot.type === 'image/png' && shot.name === '00000001.png' && shot.width === kWidth && shot.height === kHeight &&
      Difference(Buffer.from(shot.png, 'base64'), fromTga) === '',
    'the screenshot downloads as 00000001.png with the TGA\'s pixels',
    `${shot.type} ${shot.name} ${shot.width} x ${shot.height} ${Difference(Buffer.from(shot.png, 'base64'), fromTga)}`);

    // Three falls end the game; the result goes into the table.
    await Keys(page, ...kFallsOnLevel2, 'Enter', ...'WEBTEST', 'Enter');
    await Keys(page, 'Enter');  // the table, then back to the menu

    // After a reload the table still holds it, and shows it as the game would.
    await page.Reload();
    await page.WaitFor(Running, 'the menu after a reload');
    const table = Buffer.from(await page.Evaluate(`new Promise((resolve, reject) => {
      const open = indexedDB.open('/quarlen');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/quarlen/QUARLEN.HIG');
        get.onsuccess = () => resolve(get.result ? btoa(String.fromCharCode.apply(null, get.result.contents)) : '');
        get.onerror = () => reject(get.error);
      };
    })`), 'base64');
    Check(table.includes(Buffer.from('WEBTEST')), 'the highscore is kept in the browser\'s storage');
    // The table's frame takes a colour at random, seeded from the clock: its
    // pixels are those that differ between tables shown at other times.
    const tables = ['09:00:00', '13:17:42.55', '22:41:05.90'].map((t, i) => Dumps(`table${i}`,
      `clock ${t}\nkey Down\nkey Down\nkey Down\nkey Enter\ndump table.tga\n`, ['table.tga'],
      { 'QUARLEN.HIG': table })[0]);
    const frame = Buffer.alloc(kWidth * kHeight * 4);
    for (let i = 0; i < frame.length; i++)
      if (tables[0][i] !== tables[1][i] || tables[0][i] !== tables[2][i]) frame[i & ~3] = 1;
    await Keys(page, 'Down', 'Down', 'Down', 'Enter');
    await Shows(page, tables[0], 'after a reload the highscore table shows the result', kHeight, frame);
    await Keys(page, 'Space');

    // A level saved in the editor is there after a reload, in the editor's list.
    await Keys(page, 'Up', 'Up', 'Enter');
    await Shows(page, chooser, 'the editor lists the levels as quarlen-script does');
    await Keys(page, ...editorKeys);
    await page.Reload();
    await page.WaitFor(Running, 'the menu after the second reload');
    Check(await page.Evaluate(`document.querySelector('#shots a[data-screenshot="00000001.TGA"]') !== null`),
      'after a reload the screenshot is still offered');
    await Keys(page, 'Down', 'Enter');
    await Shows(page, chooserWithMine, 'after a reload the level saved in the editor is in its list');
    await Keys(page, 'Esc', 'Esc');  // a new level, then out of the editor

    // A second tab waits while the first plays, and starts once it has ended.
    const second = await browser.NewPage();
    await second.Navigate(url);
    await second.WaitFor('/already open/.test(document.getElementById("notice").textContent)', 'the second tab\'s notice');
    Check(await second.Evaluate('document.body.dataset.state === "loading"'), 'a second tab does not play while the first does');

    await browser.Send('Target.activateTarget', { targetId: page.targetId });
    await Keys(page, 'Down', 'Down', 'Down');
    await page.Key('Enter');  // Exit Game: the program ends, it waits no more
    await page.WaitFor('document.body.dataset.state === "ended"', 'the end page');
    Check(await page.Evaluate('document.getElementById("ended-text").textContent === "Quarlen has ended. Reload to play again." && document.getElementById("screen").hidden'),
      'Exit Game shows the end page');
    await second.WaitFor(Running, 'the second tab to start');
    Check(true, 'the second tab starts once the first has ended');

    // A level file too short ends the program from deep inside the game, by
    // an exception through the waits put aside: the end page comes with the
    // program's message.
    await browser.Send('Target.closeTarget', { targetId: second.targetId });

    // A stored highscore table with no contents: the page names the one file
    // it replaces, plays on, and the damaged entry leaves the storage.
    await PutEntry(page, '/quarlen/QUARLEN.HIG', '{ timestamp: new Date(), mode: 0o100644 }');
    await page.Reload();
    await page.WaitFor(Running, 'the menu with a damaged highscore table');
    const notice = await page.Evaluate("document.getElementById('notice').textContent");
    Check(/^QUARLEN\.HIG .*damaged.*replaced/.test(notice), 'a damaged stored file is named, not the whole storage', notice);
    await page.WaitFor(`${EntryOf('/quarlen/QUARLEN.HIG')}.then((entry) => entry === undefined)`, 'the damaged entry to go');
    Check(true, 'the damaged entry leaves the browser\'s storage');
    await Shows(page, menu, 'with a damaged entry the game starts as ever');
    await PutEntry(page, '/quarlen/LEVEL1.QLV', '{ timestamp: new Date(), mode: 0o100644, contents: new Uint8Array(100).fill(46) }');
    await page.Reload();
    await page.WaitFor(Running, 'the menu with a short first level');
    await Keys(page, 'Down', 'Down', 'Down', 'Down', 'Down');  // round to Start Game
    await page.Key('Enter');
    await page.WaitFor('document.body.dataset.state === "ended"', 'the end page after the short level');
    const ended = await page.Evaluate("document.getElementById('ended-lines').textContent");
    Check(/LEVEL1\.QLV/.test(ended), 'a short level file ends the program with its message on the end page', ended);

    const errors = [...page.errors, ...second.errors];
    errors.push(...await Sound(browser, await FreshServer()));
    errors.push(...await Contrast(browser, await FreshServer()));
    errors.push(...await MenuTaps(browser, await FreshServer()));
    errors.push(...await Pause(browser, await FreshServer()));
    errors.push(...await Screens(browser, await FreshServer()));
    errors.push(...await EditorKeys(browser, await FreshServer()));
    errors.push(...await Touch(browser, await FreshServer()));
    errors.push(...await TouchPractice(browser, await FreshServer()));
    errors.push(...await Gamepad(browser, await FreshServer()));
    errors.push(...await Cards(browser, await FreshServer()));
    errors.push(...await Recording(browser, await FreshServer()));
    const offline = await Offline(browser);
    errors.push(...offline.errors);
    Check(errors.length === 0, 'no errors in the pages\' consoles', errors.join('\n  '));

    console.log(`measured: page load to menu ${toMenu.toFixed(0)} ms`);
    console.log(`measured: page load to menu, first visit of a fresh origin ${offline.first.toFixed(0)} ms, offline ${offline.offline.toFixed(0)} ms`);
    console.log(`measured: idle in the menu, main thread busy ${(100 * busy).toFixed(2)} % (script ${(100 * script).toFixed(2)} %) over 10 s`);
    console.log(`measured: idle in the menu, the browser's processes together ${(10 * (cpu1 - cpu0)).toFixed(2)} % of one core over 10 s`);
  } catch (e) {
    Check(false, 'the browser session', e.stack || String(e));
  } finally {
    server.close();
    for (const s of servers) s.close();
    await browser.Close();
  }
}

await Main();
if (kept === 0) rmSync(work, { recursive: true, force: true });
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
