// The controls of a touch screen: a direction pad, buttons for the game's
// other keys, and a letters field that opens the system keyboard for names.
// Shown only where the main pointer is a finger (and wherever a finger
// touches the page); the page's layout (index.html) puts them beside or below
// the picture. Every control's key repeats while it is held, as a held key
// does (the program's repeat, web_host.cpp).
// Bundled into quarlen.js after host.js (emcc --pre-js).

(function () {
  'use strict';

  const kSource = 1;        // the touch controls, apart from any controller
  const kMark = '\u200b';   // kept in the letters field, so that deleting it is Backspace
  const page = Module.quarlenPage;
  const $ = (id) => document.getElementById(id);

  // ---- when ---------------------------------------------------------------
  const coarse = window.matchMedia('(pointer: coarse)');
  const fine = window.matchMedia('(pointer: fine)');
  function ShowControls(shown) {
    if (document.body.classList.contains('touch') === shown) return;
    document.body.classList.toggle('touch', shown);
    page.fit();
  }
  ShowControls(coarse.matches || (navigator.maxTouchPoints > 0 && !fine.matches));
  coarse.addEventListener('change', () => { if (coarse.matches) ShowControls(true); });
  window.addEventListener('touchstart', () => ShowControls(true), { passive: true, capture: true });

  // A tap on the game's picture (a menu item: the program starts it).
  document.getElementById('canvas').addEventListener('click', (event) => page.tap(event.clientX, event.clientY));

  // ---- buttons ------------------------------------------------------------
  const held = new Map();   // pointer -> the control it holds down

  function Press(control) {
    control.classList.add('held');
    page.hold(control.dataset.key, true);
  }

  function Release(control) {
    control.classList.remove('held');
    page.hold(control.dataset.key, false);
  }

  function LetGoAll() {
    for (const control of held.values()) control.classList.remove('held');
    held.clear();
    page.letGo(kSource);
  }

  for (const control of document.querySelectorAll('#pad button, #keys button')) {
    control.addEventListener('pointerdown', (event) => {
      // No focus taken from the letters field, no text selected, no menu.
      event.preventDefault();
      if (held.has(event.pointerId)) return;
      held.set(event.pointerId, control);
      if (control.setPointerCapture) {
        try { control.setPointerCapture(event.pointerId); } catch (e) { /* pointer already gone */ }
      }
      Press(control);
    });
    const up = (event) => {
      if (held.get(event.pointerId) !== control) return;
      held.delete(event.pointerId);
      Release(control);
    };
    control.addEventListener('pointerup', up);
    control.addEventListener('pointercancel', up);
    control.addEventListener('lostpointercapture', up);
    // Pressed without a pointer (the keyboard, a screen reader): one key.
    control.addEventListener('click', (event) => {
      if (event.detail !== 0) return;
      Press(control);
      Release(control);
    });
    control.addEventListener('contextmenu', (event) => event.preventDefault());
  }

  document.addEventListener('visibilitychange', () => { if (document.hidden) LetGoAll(); });
  window.addEventListener('blur', LetGoAll);

  // ---- letters --------------------------------------------------------------
  // What the system keyboard types into the field goes to the game a
  // character at a time; the field itself stays empty but for its mark. A
  // word the keyboard is still composing goes as it grows and shrinks (a
  // keyboard's correction is Backspaces and the new letters), so the game
  // shows the name as it is typed.
  const letters = $('letters');
  const Printable = (text) => Array.from(text).filter((c) => c >= ' ' && c <= '~').join('');
  let composing = false;
  let composed = '';   // what the word being composed has given the game so far
  function ResetLetters() {
    letters.value = kMark;
    letters.setSelectionRange(1, 1);
  }
  function Mirror(text) {
    const now = Printable(text);
    let same = 0;
    while (same < composed.length && same < now.length && composed[same] === now[same]) same++;
    for (let i = same; i < composed.length; i++) page.key('Backspace');
    for (const c of now.slice(same)) page.key(c);
    composed = now;
  }
  function TakeLetters() {
    const value = letters.value;
    if (!value.includes(kMark)) page.key('Backspace');
    for (const c of Printable(value.split(kMark).join(''))) page.key(c);
    ResetLetters();
  }
  letters.addEventListener('compositionstart', () => {
    composing = true;
    composed = '';
  });
  letters.addEventListener('compositionupdate', (event) => Mirror(event.data || ''));
  letters.addEventListener('compositionend', (event) => {
    Mirror(event.data || '');
    composing = false;
    composed = '';
    ResetLetters();
  });
  letters.addEventListener('input', (event) => {
    if (!composing && !event.isComposing) TakeLetters();
  });
  letters.addEventListener('focus', ResetLetters);
  ResetLetters();
})();
