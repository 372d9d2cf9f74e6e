// A small DevTools-protocol client: starts the browser, serves a folder over
// HTTP on the loopback address, and drives pages. Plain node (18 or later),
// with a WebSocket client of its own.
import { spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { createServer, request as httpRequest } from 'node:http';
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.ico': 'image/x-icon',
};

// Serves the files of `root` (nothing outside it) on 127.0.0.1, as a server
// set up as the README says would: the .br or .gz file beside one, when the
// browser takes that encoding. `served` counts the answers by encoding.
export function Serve(root) {
  const served = { br: 0, gzip: 0, identity: 0 };
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = join(root, path === '/' ? 'index.html' : path);
    try {
      if (!file.startsWith(root) || !statSync(file).isFile()) throw new Error('not found');
      const accepted = String(request.headers['accept-encoding'] || '');
      const headers = { 'Content-Type': kTypes[extname(file)] || 'application/octet-stream', Vary: 'Accept-Encoding' };
      let body = file;
      let encoding = 'identity';
      for (const [name, ext] of [['br', '.br'], ['gzip', '.gz']]) {
        if (encoding === 'identity' && new RegExp(`\\b${name}\\b`).test(accepted) && existsSync(file + ext)) {
          body = file + ext;
          encoding = name;
          headers['Content-Encoding'] = name;
        }
      }
      served[encoding]++;
      response.writeHead(200, headers);
      response.end(readFileSync(body));
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  server.served = served;
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// A WebSocket client, just enough for the DevTools protocol: text messages,
// masked from us, unmasked and maybe fragmented from the browser.
function OpenSocket(url, onMessage) {
  return new Promise((resolve, reject) => {
    const key = randomBytes(16).toString('base64');
    const req = httpRequest(url.replace(/^ws:/, 'http:'), {
      headers: { Connection: 'Upgrade', Upgrade: 'websocket', 'Sec-WebSocket-Key': key, 'Sec-WebSocket-Version': '13' },
    });
    req.on('error', reject);
    req.on('response', (r) => reject(new Error(`no WebSocket at ${url} (HTTP ${r.statusCode})`)));
    req.on('upgrade', (response, socket, head) => {
      let buffer = head;
      let parts = [];
      socket.on('data', (chunk) => {
        buffer = Buffer.concat([buffer, chunk]);
        for (;;) {
          if (buffer.length < 2) return;
          const fin = (buffer[0] & 0x80) !== 0;
          const opcode = buffer[0] & 0x0F;
          let length = buffer[1] & 0x7F;
          let at = 2;
          if (length === 126) {
            if (buffer.length < 4) return;
            length = buffer.readUInt16BE(2);
            at = 4;
          } else if (length === 127) {
            if (buffer.length < 10) return;
            length = Number(buffer.readBigUInt64BE(2));
            at = 10;
          }
          if (buffer.length < at + length) return;
          const payload = buffer.subarray(at, at + length);
          buffer = buffer.subarray(at + length);
          if (opcode === 0x8) { socket.end(); return; }
          if (opcode === 0x9) { Send(0xA, payload); continue; }
          if (opcode === 0x1 || opcode === 0x0) {
            parts.push(payload);
            if (fin) {
              const text = Buffer.concat(parts).toString('utf8');
              parts = [];
              onMessage(text);
            }
          }
        }
      });
      function Send(opcode, payload) {
        const mask = randomBytes(4);
        const n = payload.length;
        const header = n < 126 ? Buffer.from([0x80 | opcode, 0x80 | n])
          : n < 65536 ? Buffer.from([0x80 | opcode, 0x80 | 126, n >> 8, n & 255])
            : Buffer.concat([Buffer.from([0x80 | opcode, 0x80 | 127]), (() => {
              const b = Buffer.alloc(8); b.writeBigUInt64BE(BigInt(n)); return b;
            })()]);
        const body = Buffer.alloc(n);
        for (let i = 0; i < n; i++) body[i] = payload[i] ^ mask[i & 3];
        socket.write(Buffer.concat([header, mask, body]));
      }
      resolve({
        send: (text) => Send(0x1, Buffer.from(text, 'utf8')),
        close: () => { try { Send(0x8, Buffer.alloc(0)); } catch { /* gone */ } socket.end(); },
      });
    });
    req.end();
  });
}

export class Browser {
  // Resolves to a Browser, or rejects when the browser does not start.
  static async Launch(executable) {
    const profile = mkdtempSync(join(tmpdir(), 'quarlen-browser-'));
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-default-apps', '--mute-audio', '--remote-debugging-port=0',
      '--window-size=1400,1100', `--user-data-dir=${profile}`];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    args.push('about:blank');
    const child = spawn(executable, args, { stdio: ['ignore', 'ignore', 'pipe'] });
    let log = '';
    const url = await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('no DevTools address within 30 s:\n' + log)), 30000);
      child.on('error', (e) => { clearTimeout(timer); reject(e); });
      child.on('exit', (code) => { clearTimeout(timer); reject(new Error(`browser exited (${code}):\n${log}`)); });
      child.stderr.on('data', (chunk) => {
        log += chunk;
        const m = /DevTools listening on (ws:\/\/\S+)/.exec(log);
        if (m) { clearTimeout(timer); resolve(m[1]); }
      });
    });
    child.removeAllListeners('exit');
    const browser = new Browser(child, profile);
    await browser.Connect(url);
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
  }

  async Connect(url) {
    this.socket = await OpenSocket(url, (data) => {
      const message = JSON.parse(data);
      if (message.id && this.pending.has(message.id)) {
        const { resolve, reject } = this.pending.get(message.id);
        this.pending.delete(message.id);
        if (message.error) reject(new Error(JSON.stringify(message.error)));
        else resolve(message.result);
      } else if (message.method) {
        for (const l of this.listeners) l(message);
      }
    });
  }

  Send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    this.socket.send(JSON.stringify(message));
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }

  async NewPage() {
    const { targetId } = await this.Send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.Send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, sessionId, targetId);
    await page.Send('Runtime.enable');
    await page.Send('Page.enable');
    await page.Send('Log.enable');
    await page.Send('Performance.enable');
    return page;
  }

  Close() {
    try { this.socket.close(); } catch { /* already closed */ }
    this.child.kill('SIGTERM');
    return new Promise((resolve) => {
      const done = () => {
        try { rmSync(this.profile, { recursive: true, force: true }); } catch { /* left for the OS */ }
        resolve();
      };
      if (this.child.exitCode !== null) done();
      else this.child.on('exit', done);
    });
  }
}

export class Page {
  constructor(browser, sessionId, targetId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.targetId = targetId;
    this.console = [];
    // Errors the page's console shows: console.error, exceptions, failed
    // requests and the browser's own complaints.
    this.errors = [];
    browser.listeners.push((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === 'Runtime.consoleAPICalled') {
        const text = m.params.args.map((a) => a.value ?? a.description).join(' ');
        this.console.push(text);
        if (m.params.type === 'error' || m.params.type === 'assert') this.errors.push(text);
      }
      if (m.method === 'Runtime.exceptionThrown') {
        const text = 'exception: ' + JSON.stringify(m.params.exceptionDetails.exception?.description ?? m.params.exceptionDetails.text);
        this.console.push(text);
        this.errors.push(text);
      }
      if (m.method === 'Log.entryAdded' && m.params.entry.level === 'error')
        this.errors.push(`${m.params.entry.source}: ${m.params.entry.text} ${m.params.entry.url || ''}`);
    });
  }

  Send(method, params = {}) { return this.browser.Send(method, params, this.sessionId); }

  async Evaluate(expression) {
    const r = await this.Send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error('in page: ' + JSON.stringify(r.exceptionDetails));
    return r.result.value;
  }

  async Navigate(url) {
    await this.Send('Page.navigate', { url });
  }

  async Reload() {
    await this.Send('Page.reload', { ignoreCache: false });
  }

  // Waits until `expression` is true in the page.
  async WaitFor(expression, what, seconds = 30) {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      let value = false;
      try { value = await this.Evaluate(expression); } catch { /* page still loading */ }
      if (value) return value;
      if (Date.now() > until)
        throw new Error(`timed out waiting for ${what}\npage console:\n${this.console.join('\n')}`);
      await Sleep(50);
    }
  }

  // The page as a device of that size shows it: `touch` for a touch screen
  // (a phone's finger instead of a mouse).
  async Device({ width, height, ratio = 1, touch = false }) {
    await this.Send('Emulation.setDeviceMetricsOverride',
      { width, height, deviceScaleFactor: ratio, mobile: touch, screenWidth: width, screenHeight: height });
    await this.Send('Emulation.setTouchEmulationEnabled', touch ? { enabled: true, maxTouchPoints: 5 } : { enabled: false });
  }

  // A finger put down on the middle of the element `selector` and lifted:
  // both sent at once, as a quick tap is.
  async Tap(selector) {
    const at = await this.Evaluate(`(() => {
      const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
      return JSON.stringify({ x: r.left + r.width / 2, y: r.top + r.height / 2 });
    })()`);
    const { x, y } = JSON.parse(at);
    await Promise.all([
      this.Send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] }),
      this.Send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }),
    ]);
  }

  // One key press, as the keyboard sends it.
  async Key(name) {
    const named = {
      Up: ['ArrowUp', 38], Down: ['ArrowDown', 40], Left: ['ArrowLeft', 37], Right: ['ArrowRight', 39],
      Enter: ['Enter', 13, '\r'], Esc: ['Escape', 27], Backspace: ['Backspace', 8], Tab: ['Tab', 9],
      Space: [' ', 32, ' '], F1: ['F1', 112], F5: ['F5', 116], F6: ['F6', 117], F7: ['F7', 118], F10: ['F10', 121], Pause: ['Pause', 19], Plus: ['+', 187, '+'], Minus: ['-', 189, '-'],
    };
    let key, code, text;
    if (named[name]) [key, code, text] = named[name];
    else { key = name; code = name.toUpperCase().charCodeAt(0); text = name; }
    const common = { key, windowsVirtualKeyCode: code, nativeVirtualKeyCode: code };
    await this.Send('Input.dispatchKeyEvent', { type: text ? 'keyDown' : 'rawKeyDown', text, ...common });
    await this.Send('Input.dispatchKeyEvent', { type: 'keyUp', ...common });
  }
}

export function Sleep(ms) { return new Promise((resolve) => setTimeout(resolve, ms)); }
