// The front-end core the window and the page share, driven by any bytes:
// keys held and let go and a controller's buttons and stick over a running
// clock (only keys of the game come out, each repeat at or after its time),
// the sounds started, mixed, muted and turned up and down, the contrast
// palette's stones found in a screen made of the input, the editor's panel
// drawn with the input's lines, the level chooser opened on levels of the
// input's names and moved through by its keys, the pause clock held and let
// go, and the stars of a clear against its par. Nothing lands outside its
// frame.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "front/chooser.h"
#include "front/contrast_stones.h"
#include "front/front_panel.h"
#include "front/gamepad_keys.h"
#include "front/held_keys.h"
#include "front/par.h"
#include "front/pause_clock.h"
#include "front/sound_mixer.h"
#include "front/sound_synth.h"
#include "front/standard_gamepad.h"
#include "platform/sound.h"

namespace {
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool more() const { return at_ < size_; }
  uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
  int16_t next16() { return static_cast<int16_t>(next() | next() << 8); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

const KeyCode kKeys[] = {keys::Up, keys::Down, keys::Left, keys::Right, keys::Enter, keys::Esc, keys::Space,
                         keys::F1, keys::F10, KeyCode("a")};

void CheckKeys(const std::vector<KeyCode>& given) {
  for (const KeyCode& key : given)
    if (key.empty() || key.size() > 2) __builtin_trap();
}

void Keys(Bytes& in) {
  HeldKeys held;
  GamepadKeys pad;
  int64_t now = 0;
  for (int op = 0; op < 64 && in.more(); ++op) {
    const uint8_t b = in.next();
    now += in.next() * 7;
    const KeyCode& key = kKeys[b / 8 % std::size(kKeys)];
    switch (b % 8) {
      case 0: CheckKeys(held.Press(key, now)); break;
      case 1: held.Release(key); break;
      case 2: CheckKeys(held.Repeats(now)); break;
      case 3: CheckKeys(pad.Button(StandardPadButton(b / 8 - 4), (b & 0x80) != 0, now)); break;
      case 4: CheckKeys(pad.Stick(in.next16(), in.next16(), now)); break;
      case 5: CheckKeys(pad.Repeats(now)); break;
      case 6: pad.Release(); held.ReleaseAll(); break;
      default: {
        const int value = StandardStickValue(static_cast<double>(in.next16()) / 16384.0);
        if (value < -32768 || value > 32767) __builtin_trap();
        if (PadButtonKey(static_cast<PadButton>(b / 8 % 11)).size() > 2) __builtin_trap();
      }
    }
    if (const auto next = held.NextRepeat(); next && *next < 0) __builtin_trap();
  }
}

void Sounds(Bytes& in) {
  static SoundMixer mixer;  // its sounds are made once
  mixer.Stop();
  mixer.SetMuted(false);
  mixer.SetVolume(SoundMixer::kLoudest);
  int16_t out[512];
  for (int op = 0; op < 16 && in.more(); ++op) {
    const uint8_t b = in.next();
    switch (b % 4) {
      case 0: mixer.Start(static_cast<Sound>(b / 4 % kSoundCount)); break;
      case 1: mixer.SetVolume(static_cast<int8_t>(in.next())); break;
      case 2: mixer.SetMuted((b & 4) != 0); break;
      default: {
        const int frames = 1 + in.next() % 512;
        mixer.Mix(out, frames);
        if (mixer.muted() && std::any_of(out, out + frames, [](int16_t s) { return s != 0; })) __builtin_trap();
      }
    }
    if (mixer.volume() < 0 || mixer.volume() > SoundMixer::kLoudest) __builtin_trap();
  }
  if (SoundName(static_cast<Sound>(in.next() % kSoundCount)).empty()) __builtin_trap();
}

void Pictures(Bytes& in, const uint8_t* data, size_t size) {
  // A screen of the input's bytes, again and again, over the board's stones.
  static std::vector<uint8_t> screen(640 * 480);
  for (size_t i = 0; i < screen.size(); ++i) screen[i] = size == 0 ? 0 : data[i % size];
  ForEachContrastPixel(screen.data(), [](int offset, const Rgb&) {
    if (offset < 0 || offset >= 640 * 480) __builtin_trap();
  });
  FrontPanel panel;
  for (int line = 0; line < 1 + in.next() % 24 && in.more(); ++line) {
    std::string text;
    for (int c = in.next() % 90; c > 0; --c) text.push_back(static_cast<char>(in.next()));
    panel.lines.push_back(text);
  }
  panel.tiles = (in.next() & 1) != 0;
  panel.chosenTile = static_cast<int8_t>(in.next());
  std::vector<uint32_t> frame(640 * 480, 0);
  DrawFrontPanel(frame, panel, 1, 2, [](uint8_t index) { return 3 + static_cast<uint32_t>(index); });
}


std::string Text(Bytes& in) {
  std::string text;
  for (int c = in.next() % 40; c > 0; --c) text.push_back(static_cast<char>(in.next()));
  return text;
}

void Chooser(Bytes& in) {
  std::vector<ChooserLevel> levels;
  for (int n = in.next() % 70; n > 0 && in.more(); --n) {
    ChooserLevel level;
    level.level = static_cast<int>(levels.size()) + 1;
    level.name = Text(in);
    if (in.next() % 4 == 0) level.chapter = Text(in);
    const uint8_t b = in.next();
    if (b & 1) level.best = LevelBest{in.next(), in.next()};
    if (b & 2) level.par = in.next();
    level.locked = (b & 4) != 0;
    for (const char c : ChooserLine(level))
      if (c < 32 || c > 126) __builtin_trap();
    const int stars = StarsFor(level.best ? level.best->keys : 0, level.par);
    if (stars < 0 || stars > 3) __builtin_trap();
    levels.push_back(level);
  }
  LevelChooser chooser;
  chooser.Open(levels, static_cast<int8_t>(in.next()));
  std::vector<uint32_t> frame(640 * 480, 0);
  for (int k = 0; k < 32 && in.more() && chooser.open(); ++k) {
    const ChooserMove move = chooser.Key(kKeys[in.next() % std::size(kKeys)]);
    if (move == ChooserMove::Chosen && (chooser.selected() < 1 || chooser.selected() > static_cast<int>(levels.size())))
      __builtin_trap();
    if (chooser.VisibleLines().size() > static_cast<size_t>(LevelChooser::kPageLines) + 2) __builtin_trap();
  }
  chooser.Draw(frame, 1, 2);
  for (const uint32_t pixel : frame)
    if (pixel > 2) __builtin_trap();
  for (const ParSource source : {ParSource::Shipped, ParSource::Folder})
    if (const auto par = LevelPar(in.next(), source); par && *par < 0) __builtin_trap();
}

void Clock(Bytes& in) {
  PauseClock clock;
  double now = 0;
  for (int op = 0; op < 16 && in.more(); ++op) {
    const uint8_t b = in.next();
    now += b / 16.0;
    switch (b % 3) {
      case 0: clock.Hold(clock.Read(now), now); break;
      case 1: clock.Release(now); break;
      default: clock.Shift(static_cast<int8_t>(in.next()) / 8.0);
    }
    if (!std::isfinite(clock.Read(now))) __builtin_trap();
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  Keys(in);
  Sounds(in);
  Pictures(in, data, size);
  Chooser(in);
  Clock(in);
  return 0;
}
