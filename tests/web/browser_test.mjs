// The browser build in a real browser (headless Chromium over its DevTools
// protocol): the page must show exactly what quarlen-script dumps, play a
// stored level solution, keep a highscore across a reload, let only one tab
// play at a time, and end with its end page.
//
//   node tests/web/browser_test.mjs SITE_DIR QUARLEN_SCRIPT SOURCE_DIR
//
// Prints the figures it measured (time to the menu, idle CPU). Exits 0 with
// "SKIP" when the browser cannot start here.
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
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

const solution = readFileSync(join(source, 'levels', 'LEVEL1.keys'), 'utf8');
const solutionKeys = solution.split('\n').filter((l) => /^key /.test(l)).flatMap((l) => l.split(/\s+/).slice(1));
const [menu, information, menuAgain] = Dumps('menu',
  'dump menu.tga\nkey Down\nkey Down\nkey Enter\ndump info.tga\nkey Space\ndump back.tga\n',
  ['menu.tga', 'info.tga', 'back.tga']);
const [nextLevel] = Dumps('level', solution + '\ndump next.tga\n', ['next.tga']);
// The editor: the file list, then LEVEL1.QLV saved again as MINE.QLV, which the
// list then shows too.
const editorKeys = ['Enter', 'F1', ...Array(6).fill('Backspace'), ...'MINE', 'Enter'];
const [chooser] = Dumps('editor', 'key Down\nkey Enter\ndump chooser.tga\n' +
  editorKeys.map((k) => `key ${k}\n`).join(''), ['chooser.tga']);
const mine = readFileSync(join(work, 'editor', 'MINE.QLV'));
const [chooserWithMine] = Dumps('editor-mine', 'key Down\nkey Enter\ndump chooser.tga\n', ['chooser.tga'],
  { 'MINE.QLV': mine });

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

async function Main() {
  let browser;
  try {
    browser = await Browser.Launch(browserBin);
  } catch (e) {
    console.log(`SKIP: the browser cannot start here (${browserBin}): ${e.message.split('\n')[0]}`);
    return;
  }
  const server = await Serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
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
      const game = [' ', 'F1', 'F10', 'Escape', 'Backspace', 'Tab', '+', '-', 'a', 'ArrowLeft', 'ArrowRight',
        'ArrowDown', 'ArrowUp'].filter((key) => !press({ key }));
      const browser = [{ key: 'F5' }, { key: 'F11' }, { key: 'F12' }, { key: 'r', ctrlKey: true },
        { key: 'ArrowLeft', altKey: true }].filter((init) => press(init)).map((init) => init.key);
      return JSON.stringify({ game, browser });
    })()`);
    Check(prevented === '{"game":[],"browser":[]}', 'the page takes the game\'s keys and leaves the browser its own',
      'keys the page got wrong: ' + prevented);
    await Shows(page, menu, 'keys the menu does not know change nothing');

    await Keys(page, 'Down', 'Down', 'Enter');
    await Shows(page, information, 'Information shows the information page');
    await Keys(page, 'Space');
    await Shows(page, menuAgain, 'a key on the information page leads back to the menu');

    // A stored solution of level 1 clears it: level 2 comes up.
    await Keys(page, 'Up', 'Up');
    for (const k of solutionKeys) await Keys(page, k);
    await Shows(page, nextLevel, 'the solution of level 1 leads to the board of level 2', kBoardRows);

    // F10 keeps a screenshot in the folder and offers it for download.
    await Keys(page, 'F10');
    await page.WaitFor('/00000001\\.TGA/.test(document.getElementById("shots").textContent)', 'the screenshot\'s link');
    Check(true, 'F10 offers the screenshot as a download');

    // Three falls end the game; the result goes into the table.
    await Keys(page, 'Up', 'Up', 'Up', 'Up', 'Up', 'Up', 'Enter', ...'WEBTEST', 'Enter');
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
    Check(await page.Evaluate('/00000001\\.TGA/.test(document.getElementById("shots").textContent)'),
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
    await page.Evaluate(`new Promise((resolve, reject) => {
      const open = indexedDB.open('/quarlen');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const entry = { timestamp: new Date(), mode: 0o100644, contents: new Uint8Array(100).fill(46) };
        const put = open.result.transaction('FILE_DATA', 'readwrite').objectStore('FILE_DATA')
          .put(entry, '/quarlen/LEVEL1.QLV');
        put.onsuccess = () => resolve(true);
        put.onerror = () => reject(put.error);
      };
    })`);
    await page.Reload();
    await page.WaitFor(Running, 'the menu with a short first level');
    await Keys(page, 'Down', 'Down', 'Down', 'Down', 'Down');  // round to Start Game
    await page.Key('Enter');
    await page.WaitFor('document.body.dataset.state === "ended"', 'the end page after the short level');
    const ended = await page.Evaluate("document.getElementById('ended-lines').textContent");
    Check(/LEVEL1\.QLV/.test(ended), 'a short level file ends the program with its message on the end page', ended);

    console.log(`measured: page load to menu ${toMenu.toFixed(0)} ms`);
    console.log(`measured: idle in the menu, main thread busy ${(100 * busy).toFixed(2)} % (script ${(100 * script).toFixed(2)} %) over 10 s`);
    console.log(`measured: idle in the menu, the browser's processes together ${(10 * (cpu1 - cpu0)).toFixed(2)} % of one core over 10 s`);
  } catch (e) {
    Check(false, 'the browser session', e.stack || String(e));
  } finally {
    server.close();
    await browser.Close();
  }
}

await Main();
if (kept === 0) rmSync(work, { recursive: true, force: true });
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
