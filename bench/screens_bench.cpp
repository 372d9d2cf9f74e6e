// Each screen from the key that opens it to its settled picture: the screen is
// entered as the key would enter it and runs until it first waits for a key.
// The data folder's fonts and levels are used, and a highscore table with all
// 20 rows filled with long names.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "editor/level_editor.h"
#include "frame/information.h"
#include "frame/menu.h"
#include "frame/palette.h"
#include "frame/power_on.h"
#include "frame/program.h"
#include "game/game_loop.h"
#include "gfx/framebuffer.h"
#include "platform/script_host.h"
#include "platform/video.h"
#include "scores/highscore_screens.h"

namespace fs = std::filesystem;

namespace {
class DataFolder {
 public:
  DataFolder() {
    path_ = fs::temp_directory_path() / ("quarlen-screens-bench-" + std::to_string(::getpid()));
    fs::create_directories(path_);
    for (const auto& entry : fs::directory_iterator(QUARLEN_DATA_DIR))
      if (entry.is_regular_file()) fs::copy_file(entry.path(), path_ / entry.path().filename());
    std::ofstream out(path_ / "QUARLEN.HIG", std::ios::binary);
    for (int r = 0; r < 21; ++r) {
      std::string record = std::to_string(99999 - r * 1000);
      record.resize(10, ' ');
      std::string name = "WWWWmmmm Player Name With Y " + std::to_string(r);
      name.resize(30, ' ');
      record += name + "24.12.2026" + "17:04:09" + std::string(70, '\0');
      out << record;
    }
    fs::current_path(path_);
  }
  ~DataFolder() {
    std::error_code ec;
    fs::current_path(fs::temp_directory_path(), ec);
    fs::remove_all(path_, ec);
  }

 private:
  fs::path path_;
};

void Screen(benchmark::State& state, const std::function<void()>& enter) {
  static DataFolder folder;
  for (auto _ : state) {
    ScriptHost host;  // no commands: the program ends at its first wait for a key
    host.echoToStderr(false);
    PowerOnInGraphicsMode(host);
    try {
      enter();
    } catch (const ProgramEnd&) {
    }
    benchmark::ClobberMemory();
  }
}

void BM_MenuFromTop(benchmark::State& state) {
  Screen(state, [] {
    GameState counters;
    MenuTop(counters);
  });
}
void BM_MenuMove(benchmark::State& state) {
  Screen(state, [] {
    int16_t selection = 1;
    MenuItems(selection);
  });
}
void BM_Information(benchmark::State& state) { Screen(state, [] { ShowInformationScreen(); }); }
void BM_HighscoreTable20Rows(benchmark::State& state) { Screen(state, [] { ShowHighscoreView(); }); }
void BM_GameFirstLevel(benchmark::State& state) {
  Screen(state, [] {
    Game game;
    StartNewGame(game, 1);
  });
}
void BM_LevelEditor(benchmark::State& state) {
  Screen(state, [] {
    Game game;
    EditorChecks checks;
    RunLevelEditor(game, checks);
  });
}
BENCHMARK(BM_MenuFromTop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Information)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HighscoreTable20Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFirstLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelEditor)->Unit(benchmark::kMillisecond);
}  // namespace
