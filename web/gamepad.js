// Controllers through the Gamepad API: their buttons and left stick go to
// the program as they change (web_host.cpp turns them into keys the way the
// window does). The page reads the controllers once per animation frame,
// only while one is connected and the page is shown.
// Bundled into quarlen.js after host.js (emcc --pre-js).

(function () {
  'use strict';

  const kSource = 0;      // every controller together, as in the window
  const kButtons = 16;    // the buttons of the standard layout the game knows of
  let frame = 0;
  let last = null;        // what the program was last told: { buttons, x, y }

  function Pads() {
    if (!navigator.getGamepads) return [];
    try {
      return Array.from(navigator.getGamepads() || []).filter((p) => p && p.connected);
    } catch (e) {
      return [];  // not allowed here (a frame without the gamepad permission)
    }
  }

  // The controllers together: a button is down when it is down on any of
  // them; the stick is the one leaning furthest.
  function Reading(pads) {
    const buttons = new Array(kButtons).fill(false);
    let x = 0;
    let y = 0;
    for (const pad of pads) {
      for (let i = 0; i < kButtons && i < pad.buttons.length; i++) {
        const b = pad.buttons[i];
        if (b && (b.pressed || b.value > 0.5)) buttons[i] = true;
      }
      const px = Number(pad.axes[0]) || 0;
      const py = Number(pad.axes[1]) || 0;
      if (Math.max(Math.abs(px), Math.abs(py)) > Math.max(Math.abs(x), Math.abs(y))) {
        x = px;
        y = py;
      }
    }
    return { buttons, x: Math.round(x * 1000) / 1000, y: Math.round(y * 1000) / 1000 };
  }

  function LetGo() {
    if (last) Module.quarlenPage.letGo(kSource);
    last = null;
  }

  // The program has ended (or stopped): nothing is read any more.
  const Over = () => /^(ended|failed)$/.test(document.body.dataset.state || '');

  function Read() {
    frame = 0;
    if (document.hidden || Over()) return;
    const pads = Pads();
    if (pads.length === 0) {
      LetGo();
      return;
    }
    const page = Module.quarlenPage;
    if (page.running()) {
      const now = Reading(pads);
      const before = last || { buttons: new Array(kButtons).fill(false), x: 0, y: 0 };
      now.buttons.forEach((down, i) => {
        if (down !== before.buttons[i]) page.button(i, down);
      });
      if (now.x !== before.x || now.y !== before.y) page.stick(now.x, now.y);
      last = now;
    }
    Watch();
  }

  function Watch() {
    if (!frame && !document.hidden && !Over()) frame = requestAnimationFrame(Read);
  }

  window.addEventListener('gamepadconnected', Watch);
  window.addEventListener('gamepaddisconnected', () => {
    LetGo();
    Watch();
  });
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      if (frame) cancelAnimationFrame(frame);
      frame = 0;
      LetGo();
    } else if (Pads().length > 0) {
      Watch();
    }
  });
})();
