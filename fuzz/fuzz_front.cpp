// The front-end core the window and the page share, driven by any bytes:
// keys held and let go and a controller's buttons and stick over a running
// clock (only keys of the game come out, each repeat at or after its time),
// the sounds started, mixed, muted and turned up and down, the contrast
// palette's stones found in a screen made of the input, and the editor's
// panel drawn with the input's lines. Nothing lands outside its frame.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "front/contrast_stones.h"
#include "front/front_panel.h"
#include "front/gamepad_keys.h"
#include "front/held_keys.h"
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
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  Keys(in);
  Sounds(in);
  Pictures(in, data, size);
  return 0;
}
