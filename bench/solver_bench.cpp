// The proof of the fewest keys on small boards crowded with jump stones
// (tests/jump_boards.h): one run per board, with the states the search
// stored and whether it proved the answer or gave up at its limit, which is
// quarlen-solve's for --shortest (a gigabyte's worth of states). For the
// peak memory of one board: /usr/bin/time -v quarlen_bench
// --benchmark_filter='JumpBoard/3/'.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "../tests/jump_boards.h"
#include "solver/solver.h"

namespace {

solver::Puzzle PuzzleOf(const std::vector<std::string>& rows) {
  std::array<int16_t, 705> board{};
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      board[32 * r + c + 1] = static_cast<int16_t>(rows[r][c] == ' ' ? 0 : rows[r][c] - 65);
  solver::Puzzle p;
  solver::PuzzleFromBoard(board, p);
  return p;
}

void BM_ShortestOnJumpBoard(benchmark::State& state) {
  const auto boards = jump_boards::JumpBoards();
  const jump_boards::JumpBoard& b = boards[static_cast<size_t>(state.range(0))];
  const solver::Puzzle puzzle = PuzzleOf(b.rows);
  solver::Limits limits;
  limits.shortest = true;
  limits.maxStates = solver::StatesWithin(puzzle, solver::kShortestBytes);  // as quarlen-solve --shortest
  limits.maxSeconds = 1e9;  // states alone decide
  solver::Result r;
  for (auto _ : state) r = solver::Solve(puzzle, limits);
  state.SetLabel(b.name + (r.outcome == solver::Outcome::Solved       ? " solved"
                           : r.outcome == solver::Outcome::NoSolution ? " no solution"
                                                                      : " GAVE UP"));
  state.counters["states"] = static_cast<double>(r.states);
  state.counters["keys"] = static_cast<double>(r.keys.size());
  state.counters["proven"] = r.outcome == solver::Outcome::GaveUp ? 0 : 1;
}
BENCHMARK(BM_ShortestOnJumpBoard)->DenseRange(0, 39)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
