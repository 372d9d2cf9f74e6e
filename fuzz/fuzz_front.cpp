// The front-end core the window and the page share, driven by any bytes:
// keys held and let go and a controller's buttons and stick over a running
// clock (only keys of the game come out, each repeat at or after its time),
// the sounds started, mixed, muted and turned up and down, the contrast
// palette's stones found in a screen made of the input, the editor's panel
// drawn with the input's lines, the level chooser opened on levels of the
// input's names and moved through by its keys, the pause clock held and let
// go, and the stars of a clear against its par. Nothing lands outside its
// frame. Then the front-end core itself over the shipped levels, with a
// progress file made of the input: cards shown and closed, the chooser
// opened from them and moved through, levels cleared and reached, notices
// added and dropped, a practice position's check (stopped after a few of
// its slices), all of it drawn and said.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "front/chooser.h"
#include "front/front_core.h"
#include "front/level_folder.h"
#include "fuzz_support.h"
#include "game/level.h"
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
void Core(Bytes& in) {
  fuzz_support::CleanScratchFolder();
  FrontStart start;
  const uint8_t how = in.next();
  start.cards = (how & 1) == 0;
  start.chooser = (how & 2) == 0;
  start.pars = (how & 4) ? ParSource::Folder : ParSource::Shipped;
  if (how & 8) {
    start.progressFile = "progress.txt";
    if (how & 16) {
      const std::string text = Text(in) + "\nreached=" + std::to_string(in.next()) + "\nbest=" +
                               std::to_string(in.next() % 40) + " keys=" + std::to_string(in.next()) + " time=" +
                               std::to_string(in.next()) + "\n" + Text(in);
      fuzz_support::WriteFileOnDiskToo("progress.txt", reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
  }
  std::vector<std::string> said;
  FrontCore core(start, [&said](const std::string& line) { said.push_back(line); });
  const int levels = core.levelCount();
  if (levels != CountLevelFiles()) __builtin_trap();
  std::vector<uint32_t> frame(640 * 480, 0);
  double now = 0;
  for (int op = 0; op < 48 && in.more(); ++op) {
    const uint8_t b = in.next();
    now += in.next() * 50.0;
    switch (b % 8) {
      case 0: {
        LevelCard card;
        card.level = 1 + in.next() % (levels + 2);
        card.practice = (b & 8) != 0;
        if (b & 16) card.clearedLevel = card.level - 1, card.clearedPoints = in.next() * 10;
        card.name = Text(in);
        card.hint = Text(in);
        if (b & 32) card.hint2 = Text(in);
        if (core.ShowCard(card, (b & 64) == 0) && !core.cardShown()) __builtin_trap();
        break;
      }
      case 1:
      case 2: core.CardKey(kKeys[in.next() % std::size(kKeys)]); break;
      case 3: {
        const int chosen = core.TakeChosenLevel();
        if (chosen < 0 || chosen > levels || core.TakeChosenLevel() != 0) __builtin_trap();
        break;
      }
      case 4: core.LevelCleared(LevelResult{1 + in.next() % (levels + 2), in.next(), in.next(), (b & 8) != 0}); break;
      case 5: {
        // A level's start with some of its stones gone, checked in slices
        // until the input's count of them runs out.
        Game game;
        int16_t facing = 0;
        if (!ReadLevelFile(game.map, LevelFileName(1 + in.next() % std::max(levels, 1)), facing)) break;
        for (int i = 1; i <= kBoardCells; ++i) {
          const int16_t code = game.map[static_cast<size_t>(i)];
          if (code >= PlayerUp && code <= PlayerLeft) {
            game.state.playerColumn = static_cast<int16_t>(CellColumn(i));
            game.state.playerRow = static_cast<int16_t>(CellRow(i));
            game.state.facing = code;
          }
        }
        for (int k = in.next() % 8; k > 0; --k) game.map[static_cast<size_t>(1 + in.next16() % kBoardCells + kBoardCells) % kBoardCells + 1] = Empty;
        game.state.stones = CountStones(game.map);
        core.PracticeMoved(game);
        int slices = in.next() % 4;
        core.RunCheck([&slices] { return slices-- > 0; }, now);
        if (core.checkPending()) __builtin_trap();
        break;
      }
      case 6: core.AddNotice(Text(in), now, in.next() * 20.0); break;
      default: {
        const auto next = core.NextNoticeEnd();
        if (core.DropNotices(now) && !next) __builtin_trap();
        if (const auto end = core.NextNoticeEnd(); end && *end <= now) __builtin_trap();
        core.ReachedBefore(in.next());
        if (core.reachedLevel() < 0 || core.reachedLevel() > levels) __builtin_trap();
      }
    }
    if (core.noticesShown() && core.NextNoticeEnd() == std::nullopt) __builtin_trap();
  }
  core.Draw(frame, (how & 32) != 0, 1, 2);
  for (const uint32_t pixel : frame)
    if (pixel > 2) __builtin_trap();
  for (const char c : core.Text())
    if (c == '\0') __builtin_trap();
  if (NoSuchLevel(in.next()).empty()) __builtin_trap();
  const std::string folder = Text(in);
  if (ProgressFileIn("/home/player", folder).empty() || !ProgressFileIn("relative", folder).empty()) __builtin_trap();
  fuzz_support::CleanScratchFolder();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::EnterScratchFolder(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  Keys(in);
  Sounds(in);
  Pictures(in, data, size);
  Chooser(in);
  Clock(in);
  Core(in);
  return 0;
}
