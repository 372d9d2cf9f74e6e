// Pictures of the page in headless Chromium, for the README and the docs:
// the information page in the default and the contrast look side by side,
// and the page on phones (upright 360 x 740, lying 844 x 390). Prints the
// size of the picture and of the game's text (12 rows of the 480) on every
// device measured.
//
//   node tools/web/page-pictures.mjs SITE_DIR OUT_DIR
import { writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { Browser, Serve, Sleep } from '../../tests/web/cdp.mjs';

const [site, out] = process.argv.slice(2).map((p) => resolve(p));
const browser = await Browser.Launch(process.env.QUARLEN_BROWSER || '/usr/bin/chromium');
const server = await Serve(site);
const url = `http://127.0.0.1:${server.address().port}/?no-cards`;
const Running = 'document.body.dataset.state === "running" && Number(document.body.dataset.frames) > 0';

async function Settle(page) {
  await page.WaitFor('Module.quarlenHost.queuedKeys() === 0 && Module.quarlenHost.waiting()', 'the program to wait');
  await Sleep(300);
}

async function Keys(page, ...names) {
  for (const n of names) {
    await page.Key(n);
    await Settle(page);
  }
}

const page = await browser.NewPage();
try {
  // The contrast look beside the default one: the canvases drawn side by side
  // into one PNG by the page itself.
  await page.Device({ width: 1400, height: 1100 });
  await page.Navigate(url);
  await page.WaitFor(Running, 'the menu');
  await Keys(page, 'Down', 'Down', 'Enter');
  const grab = `(() => { const c = document.createElement('canvas'); c.width = 640; c.height = 480;
    c.getContext('2d').drawImage(document.getElementById('canvas'), 0, 0); return c; })()`;
  await page.Evaluate(`window.quarlenDefault = ${grab}`);
  await page.Evaluate(`document.getElementById('contrast').click()`);
  await page.WaitFor(`document.body.dataset.contrast === 'on'`, 'the contrast look');
  await Settle(page);
  const both = await page.Evaluate(`(() => {
    const both = document.createElement('canvas');
    both.width = 1290;
    both.height = 480;
    const g = both.getContext('2d');
    g.fillStyle = '#808080';
    g.fillRect(0, 0, 1290, 480);
    g.drawImage(window.quarlenDefault, 0, 0);
    g.drawImage(${grab}, 650, 0);
    return both.toDataURL('image/png').split(',')[1];
  })()`);
  writeFileSync(join(out, 'contrast.png'), Buffer.from(both, 'base64'));
  await page.Evaluate(`document.getElementById('contrast').click()`);
  await page.WaitFor(`document.body.dataset.contrast === 'off'`, 'the default look');
  await Sleep(1000);  // kept in the page's storage before the next page

  const phones = [
    { name: 'phone-upright', width: 360, height: 740, ratio: 2 },
    { name: 'phone-landscape', width: 844, height: 390, ratio: 2 },
    { width: 740, height: 360, ratio: 2 },
    { width: 390, height: 844, ratio: 3 },
  ];
  for (const p of phones) {
    await page.Device({ ...p, touch: true });
    await page.Navigate(url);
    await page.WaitFor(`${Running} && document.body.classList.contains('touch')`, 'the menu on a phone');
    await Keys(page, 'Enter');  // a level, with the status bar's text
    await Sleep(500);
    const size = JSON.parse(await page.Evaluate(`JSON.stringify((() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { width: r.width, height: r.height, rendering: getComputedStyle(document.getElementById('canvas')).imageRendering,
        hint: (() => { const t = document.getElementById('turn'); return t !== null && t.getClientRects().length > 0; })() };
    })())`));
    console.log(`${p.width} x ${p.height}: picture ${size.width.toFixed(0)} x ${size.height.toFixed(0)} CSS pixels, ` +
      `text ${(12 * size.height / 480).toFixed(1)} CSS pixels high, ${size.rendering}${size.hint ? ', hint to turn the phone' : ''}`);
    if (p.name) {
      const shot = await page.Send('Page.captureScreenshot', { format: 'png' });
      writeFileSync(join(out, `${p.name}.png`), Buffer.from(shot.data, 'base64'));
    }
  }
} finally {
  server.close();
  await browser.Close();
}
