// The level solver: small levels with known answers, each solution played
// through the real program, the exit statuses of quarlen-solve, and the
// generator's promise (same seed, same level, always solvable).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game_fixtures.h"
#include "platform/files.h"
#include "solver/generator.h"
#include "solver/solver.h"
#include "support.h"

using namespace testing_support;
using namespace game_fixtures;

namespace {

solver::Puzzle PuzzleOf(const std::vector<std::string>& rows) {
  const std::string letters = Board(rows);
  std::array<int16_t, 705> board{};
  for (size_t i = 0; i < letters.size(); ++i) board[i + 1] = static_cast<int16_t>(letters[i] == ' ' ? 0 : letters[i] - 65);
  solver::Puzzle p;
  EXPECT_TRUE(solver::PuzzleFromBoard(board, p));
  return p;
}

// Runs quarlen-solve with the arguments; its standard output goes to `out`.
int RunSolver(const std::string& args, std::string* out = nullptr, std::string* errors = nullptr) {
  const std::string command = std::string("'") + QUARLEN_SOLVE_BIN + "' " + args + " >solve.out 2>solve.err";
  const int raw = std::system(command.c_str());
  const auto text = [](const char* name) {
    const auto bytes = ReadFile(name);
    return std::string(bytes.begin(), bytes.end());
  };
  if (out) *out = text("solve.out");
  if (errors) *errors = text("solve.err");
  if (raw == -1 || !WIFEXITED(raw)) return -1;
  return WEXITSTATUS(raw);
}

struct Case {
  const char* name;
  std::vector<std::string> rows;
  solver::Outcome outcome;
  int keys;  // fewest key presses, for a solvable level
};

const std::vector<Case> kCases = {
    {"StraightOn", {"KGGG"}, solver::Outcome::Solved, 3},
    {"TurnBeforeTheFirstStep", {"LGGG"}, solver::Outcome::Solved, 4},
    {"TripleStoneWalkedThreeTimes", {"KDH"}, solver::Outcome::Solved, 8},
    {"NothingToWearIsClearedAtOnce", {"KH"}, solver::Outcome::Solved, 0},
    {"DownIntoTheNextRow", {"K", "G"}, solver::Outcome::Solved, 2},
    {"ReverseStoneOpensTheRedStone", {"KCEG"}, solver::Outcome::Solved, 3},
    {"JumpOverARedStone", {"KMEG"}, solver::Outcome::Solved, 2},
    {"JumpSavedForTheLastGap", {"KMGGG G"}, solver::Outcome::Solved, 5},
    {"NoRightStoneLetsTheFigureLeaveLeft", {"GPHL", "G"}, solver::Outcome::Solved, 5},
    {"LifeAndBonusStonesOnTheWay", {"KBNG"}, solver::Outcome::Solved, 3},
    {"RedStoneWithoutReverse", {"KHEG"}, solver::Outcome::NoSolution, 0},
    {"UnreachableStone", {"KG", "", "    G"}, solver::Outcome::NoSolution, 0},
    {"GapWithoutAJump", {"KG G"}, solver::Outcome::NoSolution, 0},
    {"OneJumpForTwoGaps", {"KM G G"}, solver::Outcome::NoSolution, 0},
    {"NoLeftStoneTrap", {"GOHL", "G"}, solver::Outcome::NoSolution, 0},
    {"StartCellIsAGap", {"GKG"}, solver::Outcome::NoSolution, 0},
    {"RightEdgeDoesNotWrap", {"                               K", "G"}, solver::Outcome::NoSolution, 0},
    {"ThreeDeadEnds", {" G", "GGG", " K"}, solver::Outcome::NoSolution, 0},
};

class SmallLevels : public testing::TestWithParam<Case> {};

TEST_P(SmallLevels, KnownAnswer) {
  const Case& c = GetParam();
  const solver::Puzzle puzzle = PuzzleOf(c.rows);
  for (bool prove : {true, false}) {
    solver::Limits limits;
    limits.shortest = prove;
    const solver::Result r = solver::Solve(puzzle, limits);
    ASSERT_EQ(r.outcome, c.outcome) << (prove ? "shortest" : "default");
    if (c.outcome != solver::Outcome::Solved) continue;
    if (prove) {
      EXPECT_EQ(static_cast<int>(r.keys.size()), c.keys);
    }
    EXPECT_GE(static_cast<int>(r.keys.size()), c.keys);
    EXPECT_TRUE(solver::Replay(puzzle, r.keys));
  }
}

// The board part of a screen dump (rows 0 to 439).
std::vector<uint8_t> DumpedBoard(const char* name) {
  const auto bytes = ReadFile(name);
  if (bytes.size() < 786 + 640 * 440) return {};
  return {bytes.begin() + 786, bytes.begin() + 786 + 640 * 440};
}

// The proof that counts: the solver's script played by the real program
// clears the level, so that the next level (a marker board that covers every
// cell) comes up; without its last key it does not.
class SolvableLevels : public testing::TestWithParam<Case> {};

TEST_P(SolvableLevels, SolutionClearsTheLevelInTheGame) {
  const Case& c = GetParam();
  ScratchDir dir;
  std::vector<std::string> marker(22, std::string(31, 'H') + "G");
  marker[0][0] = 'K';
  WriteLevel(1, marker);
  ASSERT_EQ(RunScriptBinary("key Enter\nwait 1\ndump marker.tga\n"), 0);
  const auto markerBoard = DumpedBoard("marker.tga");
  ASSERT_FALSE(markerBoard.empty());
  WriteLevel(1, c.rows);
  WriteLevel(2, marker);
  std::string script;
  ASSERT_EQ(RunSolver("LEVEL1.QLV", &script), 0);
  EXPECT_NE(script.find("key Enter\nwait 1\n"), std::string::npos);
  EXPECT_NE(script.find("# lives left: "), std::string::npos);
  const size_t last = script.rfind("key ");
  ASSERT_EQ(RunScriptBinary(script.substr(0, last) + "wait 2\ndump end.tga\n"), 0);
  EXPECT_NE(DumpedBoard("end.tga"), markerBoard);
  ASSERT_EQ(RunScriptBinary(script + "wait 2\ndump end.tga\n"), 0);
  EXPECT_EQ(DumpedBoard("end.tga"), markerBoard) << script;
}

std::string CaseName(const testing::TestParamInfo<Case>& param) { return param.param.name; }

std::vector<Case> Solvable() {
  std::vector<Case> cases;
  for (const Case& c : kCases)
    if (c.outcome == solver::Outcome::Solved && c.keys > 0) cases.push_back(c);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Levels, SmallLevels, testing::ValuesIn(kCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Levels, SolvableLevels, testing::ValuesIn(Solvable()), CaseName);

TEST(SolverProgram, ExitStatuses) {
  ScratchDir dir;
  WriteLevel(1, {"KGG"});
  WriteLevel(2, {"KG G"});
  // An open field of triple stones: far too many ways for ten states.
  WriteLevel(3, {"KDDDDDDDD", "DDDDDDDDD", "DDDDDDDDD", "DDDDDDDDD"});
  WriteFile("SHORT.QLV", Board({"KGG"}).substr(0, 703));
  WriteLevel(4, {"GGG"});
  std::string out, errors;
  EXPECT_EQ(RunSolver("LEVEL1.QLV", &out), 0);
  EXPECT_NE(out.find("# A solution by quarlen-solve: 2 keys after Enter, 2 s at one key a second, 1 s at two"),
            std::string::npos)
      << out;
  EXPECT_EQ(RunSolver("LEVEL2.QLV", &out), 1);
  EXPECT_EQ(out.rfind("no solution", 0), 0u) << out;
  EXPECT_EQ(RunSolver("--max-states 10 LEVEL3.QLV", &out), 3);
  EXPECT_EQ(out.rfind("gave up", 0), 0u) << out;
  for (const char* bad : {"SHORT.QLV", "MISSING.QLV", "LEVEL4.QLV", "", "--max-states x LEVEL1.QLV"}) {
    EXPECT_EQ(RunSolver(bad, &out, &errors), 2) << bad;
    EXPECT_EQ(out, "") << bad;
    EXPECT_NE(errors, "") << bad;
  }
  EXPECT_FALSE(FileExists("MISSING.QLV"));
  EXPECT_EQ(RunSolver("SHORT.QLV", &out, &errors), 2);
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

TEST(SolverProgram, GeneratedLevelsAreRepeatableAndSolvable) {
  ScratchDir dir;
  std::string out;
  ASSERT_EQ(RunSolver("--generate 7 --difficulty 3 --output A.QLV"), 0);
  ASSERT_EQ(RunSolver("--generate 7 --difficulty 3 --output B.QLV"), 0);
  ASSERT_EQ(RunSolver("--generate 8 --difficulty 4 --columns 20 --rows 12 --stones DFGHCEMNBOP --output C.QLV"), 0);
  EXPECT_EQ(ReadFile("A.QLV"), ReadFile("B.QLV"));
  EXPECT_NE(ReadFile("A.QLV"), ReadFile("C.QLV"));
  for (const char* name : {"A.QLV", "C.QLV"}) {
    EXPECT_EQ(ReadFile(name).size(), 704u);
    EXPECT_EQ(RunSolver(name, &out), 0) << name;
  }
}

}  // namespace
