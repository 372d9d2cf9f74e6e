// The page's sound: the effects made here by the front end's own synthesis
// and handed to web/sound.js once, played there through Web Audio. M mutes
// (remembered with the page's settings) unless a name is being typed.
#include <emscripten.h>

#include "front/sound_synth.h"
#include "web/web_host.h"

EM_JS(void, quarlen_define_sound, (int id, const int16_t* samples, int count, int rate),
      { Module.quarlenSound.define(id, samples, count, rate); });
EM_JS(void, quarlen_play_sound, (int id, int volume), { Module.quarlenSound.play(id, volume); });

void WebHost::DefineSounds() {
  for (int i = 0; i < kSoundCount; ++i) {
    const std::vector<int16_t> samples = SynthesizeSound(static_cast<Sound>(i));
    quarlen_define_sound(i, samples.data(), static_cast<int>(samples.size()), kSoundRate);
  }
}

void WebHost::PlaySound(Sound sound) {
  if (settings_.muted || settings_.volume == 0 || !displayOpen_) return;
  quarlen_play_sound(static_cast<int>(sound), settings_.volume);
}

bool WebHost::MuteKey(const KeyCode& key) {
  if (takingText_ || (key != "m" && key != "M")) return false;
  settings_.muted = !settings_.muted;
  SaveSettings();
  ShowNotice(settings_.muted ? "Sound off (M turns it on)" : "Sound on");
  return true;
}
