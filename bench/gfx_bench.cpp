// What the screens cost to draw: a full-screen clear, the information page
// and the five menu items. The font files come from the data folder; where
// one is missing, a stand-in of the same shape (94 glyphs of 13 items, 8
// columns wide) is generated so the figures stay comparable. Setting
// QUARLEN_BENCH_STAND_IN_FONTS uses the stand-ins for all three.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/information.h"
#include "frame/menu.h"
#include "frame/palette.h"
#include "frame/power_on.h"
#include "gfx/framebuffer.h"
#include "gfx/primitives.h"
#include "gfx/text.h"
#include "platform/script_host.h"
#include "platform/video.h"
#include "scores/highscore_screens.h"

namespace fs = std::filesystem;

namespace {
void WriteStandInFont(const fs::path& file) {
  std::ofstream out(file, std::ios::binary);
  for (int g = 1; g <= 94; ++g) {
    out << "8\r\n";
    for (int r = 1; r <= 12; ++r) out << ((r + g) % 3 == 0 ? "01111110" : "01000010") << "\r\n";
  }
}

// A scratch working folder with the fonts, current for the whole run.
class FontFolder {
 public:
  FontFolder() {
    path_ = fs::temp_directory_path() / ("quarlen-bench-" + std::to_string(::getpid()));
    fs::create_directories(path_);
    const bool standIn = std::getenv("QUARLEN_BENCH_STAND_IN_FONTS") != nullptr;
    for (const char* font : {"xen.QBF", "arial.QBF", "cm9000.QBF"}) {
      const fs::path source = fs::path(QUARLEN_DATA_DIR) / font;
      if (!standIn && fs::exists(source)) {
        fs::copy_file(source, path_ / font, fs::copy_options::overwrite_existing);
      } else {
        WriteStandInFont(path_ / font);
        generated_ = true;
      }
    }
    fs::current_path(path_);
  }
  ~FontFolder() {
    std::error_code ec;
    fs::current_path(fs::temp_directory_path(), ec);
    fs::remove_all(path_, ec);
  }
  bool generated() const { return generated_; }

 private:
  fs::path path_;
  bool generated_ = false;
};

FontFolder& Fonts() {
  static FontFolder folder;
  return folder;
}

void StartCard(ScriptHost& host) {
  host.echoToStderr(false);
  PowerOnInGraphicsMode(host);
}

void BM_ClearScreen(benchmark::State& state) {
  ScriptHost host;
  StartCard(host);
  for (auto _ : state) {
    DrawBox3D(0, 0, 639, 479, 0, 0, 0);
    benchmark::ClobberMemory();
  }
  state.counters["pixels/s"] =
      benchmark::Counter(640.0 * 480.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClearScreen)->Unit(benchmark::kMillisecond);

void BM_InformationScreen(benchmark::State& state) {
  const bool generated = Fonts().generated();
  ScriptHost host;
  StartCard(host);
  for (auto _ : state) {
    host.QueueKey(keys::Enter);  // the page waits for one key, then clears itself
    benchmark::DoNotOptimize(ShowInformationScreen());
  }
  state.SetLabel(generated ? "stand-in fonts" : "data fonts");
}
BENCHMARK(BM_InformationScreen)->Unit(benchmark::kMillisecond);

void BM_MenuItems(benchmark::State& state) {
  const bool generated = Fonts().generated();
  ScriptHost host;
  StartCard(host);
  // The item texts and places of the main menu, the first one highlighted.
  struct Item {
    const char* label;
    int16_t x, y;
  };
  const Item items[] = {{"Start Game", 258, 180},
                        {"Level Editor", 250, 230},
                        {"Information", 260, 280},
                        {"Highscores", 261, 330},
                        {"Exit Game", 270, 380}};
  for (auto _ : state) {
    for (size_t i = 0; i < 5; ++i) DrawText(items[i].label, "xen", items[i].x, items[i].y, 2, i == 0 ? 75 : 26);
    benchmark::ClobberMemory();
  }
  state.SetLabel(generated ? "stand-in fonts" : "data fonts");
}
BENCHMARK(BM_MenuItems)->Unit(benchmark::kMillisecond);
// The fair floor for drawing pixel by pixel: every byte of the screen written
// through a call the compiler cannot see through.
void (*volatile storeByte)(uint8_t*, uint8_t) = [](uint8_t* at, uint8_t value) { *at = value; };
void BM_ClearScreenByteCalls(benchmark::State& state) {
  for (auto _ : state) {
    uint8_t* memory = displayMemory.data();
    for (int i = 0; i < 640 * 480; ++i) storeByte(memory + i, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ClearScreenByteCalls)->Unit(benchmark::kMillisecond);

// The highscore table with all 20 rows filled with long names: the screen with
// the most text.
void BM_FullHighscoreTable(benchmark::State& state) {
  const bool generated = Fonts().generated();
  {
    std::ofstream out("QUARLEN.HIG", std::ios::binary);
    for (int r = 0; r < 21; ++r) {
      std::string record = std::to_string(99999 - r * 1000);
      record.resize(10, ' ');
      std::string name = "WWWWmmmm Player Name With Y " + std::to_string(r);
      name.resize(30, ' ');
      record += name + "24.12.2026" + "17:04:09" + std::string(70, '\0');
      out << record;
    }
  }
  ScriptHost host;
  StartCard(host);
  for (auto _ : state) {
    host.QueueKey(keys::Enter);
    benchmark::DoNotOptimize(ShowHighscoreTable(HighscoreMode::View));
  }
  state.SetLabel(generated ? "stand-in fonts" : "data fonts");
}
BENCHMARK(BM_FullHighscoreTable)->Unit(benchmark::kMillisecond);

struct TracedPut {
  int16_t x, y;
  int32_t colour;
};

// The drawing floor of that table: the same pixels, each through PutPixel,
// with nothing read or parsed.
void BM_FullHighscoreTablePixelsOnly(benchmark::State& state) {
  Fonts();
  ScriptHost host;
  StartCard(host);
  static std::vector<TracedPut> puts;
  puts.clear();
  pixelTraceHook = [](int16_t x, int16_t y, int32_t colour) { puts.push_back({x, y, colour}); };
  host.QueueKey(keys::Enter);
  ShowHighscoreTable(HighscoreMode::View);
  pixelTraceHook = nullptr;
  for (auto _ : state) {
    for (const TracedPut& p : puts) PutPixel(p.x, p.y, p.colour);
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::to_string(puts.size()) + " pixels");
}
BENCHMARK(BM_FullHighscoreTablePixelsOnly)->Unit(benchmark::kMillisecond);
}  // namespace
