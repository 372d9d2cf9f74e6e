// The page's sound: the game's effects, made by the program (sound_synth.cpp)
// and handed over as samples when it starts, played through Web Audio. A
// browser lets a page make sound only after the player has touched it: the
// AudioContext is made on the first key, tap or click, and a sound asked for
// before that is simply not heard.

(function () {
  'use strict';

  const samples = [];   // Float32Array per sound, at `rate`
  const buffers = [];   // AudioBuffer per sound, once the context exists
  let rate = 22050;
  let context = null;
  let played = 0;       // sounds started (for the browser test)

  function Start() {
    if (context) {
      if (context.state === 'suspended') context.resume().catch(() => {});
      return;
    }
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      context = new Context();
    } catch (e) {
      return;  // no audio on this machine: the game plays on in silence
    }
    if (context.state === 'suspended') context.resume().catch(() => {});
  }
  for (const kind of ['keydown', 'pointerdown', 'touchend']) {
    window.addEventListener(kind, Start, { capture: true, passive: true });
  }

  function Buffer(id) {
    if (!buffers[id] && samples[id]) {
      buffers[id] = context.createBuffer(1, samples[id].length, rate);
      buffers[id].copyToChannel(samples[id], 0);
    }
    return buffers[id];
  }

  Module.quarlenSound = {
    // The samples of sound `id`: `count` 16-bit numbers in the program's memory at `at`.
    define(id, at, count, sampleRate) {
      rate = sampleRate;
      const from = HEAP16.subarray(at >> 1, (at >> 1) + count);
      const f = new Float32Array(count);
      for (let i = 0; i < count; i++) f[i] = from[i] / 32768;
      samples[id] = f;
    },
    // Sound `id` at `volume` (0 ... 100), beside whatever plays.
    play(id, volume) {
      if (!context || context.state !== 'running' || document.hidden) return;
      const buffer = Buffer(id);
      if (!buffer) return;
      const source = context.createBufferSource();
      source.buffer = buffer;
      const gain = context.createGain();
      gain.gain.value = volume / 100;
      source.connect(gain).connect(context.destination);
      source.start();
      played++;
      document.body.dataset.sounds = String(played);
    },
    state() { return context ? context.state : 'none'; },
  };
})();
