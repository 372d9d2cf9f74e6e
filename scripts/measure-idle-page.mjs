// How much the page's main thread works while the game waits, in headless
// Chromium: the menu, a level left alone and the level card, each in a tab
// of its own, measured for SECONDS each (the program's waits are counted:
// each one is a wake-up of the page). scripts/measure-idle-cpu.sh -w runs it.
//
//   node scripts/measure-idle-page.mjs SITE_DIR [SECONDS]
import { resolve } from 'node:path';
import { Browser, Serve, Sleep } from '../tests/web/cdp.mjs';

const site = resolve(process.argv[2] || 'build/web/site');
const seconds = Number(process.argv[3] || 10);
const browserBin = process.env.QUARLEN_BROWSER || '/usr/bin/chromium';
const running = 'document.body.dataset.state === "running" && Number(document.body.dataset.frames) > 0';

async function Measure(page, ms) {
  await page.Evaluate(`(() => {
    window.quarlenIdleWaits = 0;
    const wait = Module.quarlenHost.wait;
    Module.quarlenHost.wait = function () { window.quarlenIdleWaits++; return wait.apply(this, arguments); };
  })()`);
  const metric = async () => Object.fromEntries(
    (await page.Send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const m0 = await metric();
  await Sleep(ms);
  const m1 = await metric();
  const wall = m1.Timestamp - m0.Timestamp;
  return { busy: (m1.TaskDuration - m0.TaskDuration) / wall, waits: (await page.Evaluate('quarlenIdleWaits')) / wall };
}

const browser = await Browser.Launch(browserBin);
const server = await Serve(site);
const base = `http://127.0.0.1:${server.address().port}/`;
try {
  for (const [state, query, keys] of [['menu', '?no-cards', []], ['level', '?no-cards', ['Enter']], ['card', '', ['Enter']]]) {
    const page = await browser.NewPage();
    await page.Navigate(base + query);
    await page.WaitFor(running, 'the menu');
    for (const k of keys) await page.Key(k);
    await Sleep(2000);  // the screen has drawn itself
    const { busy, waits } = await Measure(page, seconds * 1000);
    console.log(`page ${state}: main thread busy ${(100 * busy).toFixed(3)} %, ${waits.toFixed(1)} wake-ups a second`);
    await page.Send('Page.close').catch(() => {});
  }
} finally {
  server.close();
  browser.Close();
  process.exit(0);
}
