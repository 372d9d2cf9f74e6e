// The game's costly moments: starting a pass, a move with its redraws, and a
// screenshot, on the headless card.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "frame/palette.h"
#include "frame/power_on.h"
#include "game/level.h"
#include "game/moves.h"
#include "game/screenshot.h"
#include "game/state.h"
#include "game/status_bar.h"
#include "gfx/framebuffer.h"
#include "platform/files.h"
#include "platform/script_host.h"
#include "platform/video.h"

namespace fs = std::filesystem;

namespace {
// A scratch folder with the fonts and one full level, and the card in the
// graphics mode.
class Machine {
 public:
  Machine() {
    previous_ = fs::current_path();
    path_ = fs::temp_directory_path() / ("quarlen-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(path_);
    for (const char* font : {"xen.QBF", "arial.QBF", "cm9000.QBF"})
      fs::copy_file(fs::path(QUARLEN_DATA_DIR) / font, path_ / font);
    fs::current_path(path_);
    // Every kind of stone, and a start cell in the middle.
    const std::string letters = " BCDEFGHMNOP";
    Bytes level(kBoardCells);
    for (int i = 0; i < kBoardCells; ++i) level[static_cast<size_t>(i)] = static_cast<uint8_t>(letters[i % letters.size()]);
    level[16 * 32 + 11] = 'K';
    ReplaceFile("LEVEL1.QLV", level);

    PowerOnInGraphicsMode(host_);
    game.state.level = 1;
    game.state.lives = 3;
  }
  Game game;
  ~Machine() {
    std::error_code ec;
    fs::current_path(previous_, ec);
    fs::remove_all(path_, ec);
  }

 private:
  ScriptHost host_;
  fs::path path_, previous_;
};

void BM_PassStart(benchmark::State& state) {
  Machine machine;
  for (auto _ : state) {
    GameState& s = machine.game.state;
    ReadLevelFile(machine.game.map, LevelFileName(1), s.facing);
    DrawBoardForPlay(machine.game.map, s.playerColumn, s.playerRow, s.playerCell);
    s.stones = CountStones(machine.game.map);
    DrawStatusBar(s);
  }
}
BENCHMARK(BM_PassStart)->Unit(benchmark::kMillisecond);

// A step onto a 1x stone: the cell left behind, the figure, Points and Stones.
void BM_MoveOntoStone(benchmark::State& state) {
  Machine machine;
  GameState& s = machine.game.state;
  s.points = 123456;
  s.stones = 500;
  for (auto _ : state) {
    s.playerColumn = 5;
    s.playerRow = 5;
    s.playerCell = 32 * 5 + 5 + 1;
    s.facing = PlayerRight;
    machine.game.map[static_cast<size_t>(s.playerCell)] = AlwaysMoveable;
    machine.game.map[static_cast<size_t>(s.playerCell + 1)] = Moveable1x;
    HandleArrowKey(machine.game, Direction::Right);
  }
}
BENCHMARK(BM_MoveOntoStone)->Unit(benchmark::kMicrosecond);

void BM_Screenshot(benchmark::State& state) {
  Machine machine;
  for (auto _ : state) {
    WriteScreenshot();
    state.PauseTiming();
    RemoveFile("00000001.TGA");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Screenshot)->Unit(benchmark::kMillisecond);
}  // namespace
