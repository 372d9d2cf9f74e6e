// The level solver: small levels with known answers, each solution played
// through the real program, the exit statuses of quarlen-solve, and the
// generator's promise (same seed, same level, always solvable).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "game_fixtures.h"
#include "jump_boards.h"
#include "platform/files.h"
#include "solver/careful.h"
#include "solver/check.h"
#include "solver/generator.h"
#include "solver/grade.h"
#include "solver/level_text.h"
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
  const std::string command = std::string("'") + SolveProgram() + "' " + args + " >solve.out 2>solve.err";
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

// The fewest keys by a plain search over whole boards (every key costs one,
// a move with a turn two), with no bound and no pruning: -1 for no solution.
int FewestKeysByBruteForce(const solver::Puzzle& start) {
  using Entry = std::pair<int, solver::Puzzle>;
  // Only the corner that holds the small board changes.
  const auto keyOf = [](const solver::Puzzle& p) {
    std::string key;
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 5; ++column) key += static_cast<char>(p.cells[static_cast<size_t>(32 * row + column + 1)]);
    key += static_cast<char>(p.column);
    key += static_cast<char>(p.row);
    key += static_cast<char>(p.facing);
    key += static_cast<char>(p.jumps);
    return key;
  };
  std::map<std::string, int> best;
  const auto later = [](const Entry& a, const Entry& b) { return a.first > b.first; };
  std::priority_queue<Entry, std::vector<Entry>, decltype(later)> open(later);
  open.push({0, start});
  best[keyOf(start)] = 0;
  while (!open.empty()) {
    const auto [cost, p] = open.top();
    open.pop();
    if (best[keyOf(p)] < cost) continue;
    if (solver::CountStones(p) == 0) return cost;
    for (int move = 0; move < 8; ++move) {
      solver::Puzzle q = p;
      std::vector<solver::Key> keys;
      if (!solver::ApplyMove(q, move & 3, move >= 4, &keys)) continue;
      const int next = cost + static_cast<int>(keys.size());
      const std::string key = keyOf(q);
      const auto found = best.find(key);
      if (found != best.end() && found->second <= next) continue;
      best[key] = next;
      open.push({next, q});
    }
  }
  return -1;
}

// On small random boards, the proven shortest solution is the true fewest
// keys, and "no solution" is true: boards of every kind of stone, and
// boards crowded with jump stones, where a position held with fewer jumps or
// fewer jump stones left is dropped and the bound counts the detours over
// stones that wear nothing. The three sets are drawn one after the other
// from one stream of random numbers and run as three tests, side by side.
struct BruteForceBoards {
  const char* what;
  std::string kinds;  // drawn from evenly, so a letter given twice is twice as likely
  int width, widthSpan, height, heightSpan;
  int count;
  int solvable;  // at least this many have a solution
};

const std::vector<BruteForceBoards> kBruteForceSets = {
    {"every kind", "GGGGFDHMMCEOPB ", 3, 3, 2, 2, 300, 50},
    {"mostly jumps", "MMMMMMMGGFD", 3, 2, 3, 1, 120, 60},
    {"jumps with red, reverse, grey and one-way", "MMMMMGGDECHOPN ", 3, 2, 3, 1, 120, 30},
};

class SolverShortestOnSmallBoards : public ::testing::TestWithParam<size_t> {};

TEST_P(SolverShortestOnSmallBoards, MatchesABruteForceSearch) {
  uint64_t state = 0x2545F4914F6CDD1Dull;
  const auto below = [&state](int n) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<int>(state % static_cast<uint64_t>(n));
  };
  const auto draw = [&below](const BruteForceBoards& set) {
    const int width = set.width + below(set.widthSpan), height = set.height + below(set.heightSpan);
    std::vector<std::string> rows(static_cast<size_t>(height), std::string(static_cast<size_t>(width), ' '));
    for (std::string& row : rows)
      for (char& cell : row) cell = set.kinds[static_cast<size_t>(below(static_cast<int>(set.kinds.size())))];
    rows[static_cast<size_t>(below(height))][static_cast<size_t>(below(width))] = "IJKL"[below(4)];
    return rows;
  };
  // The boards of the sets before this one, drawn only to move the stream on.
  for (size_t before = 0; before < GetParam(); ++before)
    for (int board = 0; board < kBruteForceSets[before].count; ++board) draw(kBruteForceSets[before]);
  const BruteForceBoards& set = kBruteForceSets[GetParam()];
  int solved = 0;
  for (int board = 0; board < set.count; ++board) {
    const std::vector<std::string> rows = draw(set);
    const solver::Puzzle puzzle = PuzzleOf(rows);
    const int fewest = FewestKeysByBruteForce(puzzle);
    std::string shown = std::string(set.what) + ": ";
    for (const std::string& row : rows) shown += "[" + row + "]";
    // The light search first, as quarlen-solve runs it, and the full search alone.
    for (int64_t light : {int64_t{100'000}, int64_t{0}}) {
      solver::Limits limits;
      limits.shortest = true;
      limits.lightStates = light;
      const solver::Result r = solver::Solve(puzzle, limits);
      ASSERT_NE(r.outcome, solver::Outcome::GaveUp) << shown;
      EXPECT_EQ(r.outcome == solver::Outcome::Solved ? static_cast<int>(r.keys.size()) : -1, fewest)
          << shown << (light ? "" : " (full search)");
      if (r.outcome == solver::Outcome::Solved) {
        EXPECT_TRUE(solver::Replay(puzzle, r.keys)) << shown;
      }
    }
    solved += fewest >= 0 ? 1 : 0;
  }
  EXPECT_GE(solved, set.solvable) << set.what << ": the boards are not all hopeless";
}

INSTANTIATE_TEST_SUITE_P(Sets, SolverShortestOnSmallBoards, ::testing::Range(size_t{0}, kBruteForceSets.size()));

// Boards crowded with jump stones that a search without dominance or
// detours gave up on after two million states are proven well within that.
TEST(SolverShortest, ProvesBoardsCrowdedWithJumps) {
  const auto boards = jump_boards::JumpBoards();
  for (size_t n : {10u, 17u, 29u}) {
    const solver::Puzzle puzzle = PuzzleOf(boards[n].rows);
    solver::Limits limits;
    limits.shortest = true;
    limits.maxSeconds = 1e9;
    const solver::Result r = solver::Solve(puzzle, limits);
    ASSERT_EQ(r.outcome, solver::Outcome::Solved) << boards[n].name;
    EXPECT_LT(r.states, 1'000'000) << boards[n].name;
    EXPECT_TRUE(solver::Replay(puzzle, r.keys)) << boards[n].name;
    limits.shortest = false;
    EXPECT_LE(r.keys.size(), solver::Solve(puzzle, limits).keys.size()) << boards[n].name;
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
  // A trailer the game reads (CR LF, a tab, a NUL) is read by the solver too.
  WriteFile("NOTES.QLV", Board({"KGG"}) + std::string("name: Tab\there\r\nhint: a\0\x01b\r\n", 27));
  EXPECT_EQ(RunSolver("NOTES.QLV", &out, &errors), 0) << errors;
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

namespace {

// --- The careful player -------------------------------------------------------

// The careful player's chances on boards small enough to reason out by hand.
TEST(SolverCareful, ChancesOnSmallBoards) {
  struct Board {
    const char* name;
    std::vector<std::string> rows;
    double careful;  // chance of the careful player
    double ahead1;   // ... looking one decision ahead
    int lookahead;
  };
  const std::vector<Board> boards = {
      {"StraightOn", {"KGG"}, 1, 1, 0},
      // At the double stone: right strands the stone below (no way back
      // from the end of the arm), down comes back over the double stone.
      {"ForkAtADouble", {"KFGG", " G"}, 0.5, 1, 1},
      // From the grey stone: right clears, down is forced back up to it; a
      // walk that returns is a Markov chain, and it clears for sure.
      {"GreyDetour", {"KHG", " H"}, 1, 1, 0},
      // Two grey stones side by side below the first: the walk may wander
      // there, but every wander comes back; it still clears for sure.
      {"GreyPair", {"KHG", " HH"}, 1, 1, 0},
      // At the grey crossing: the arm down first strands the stone to the
      // right; the stone to the right first leads back over the grey.
      {"GreyCrossing", {"KHG", " G", " G"}, 0.5, 1, 1},
  };
  for (const Board& b : boards) {
    const solver::Puzzle p = PuzzleOf(b.rows);
    double careful = -1, ahead1 = -1;
    ASSERT_TRUE(solver::CarefulChance(p, 0, 10'000, careful)) << b.name;
    ASSERT_TRUE(solver::CarefulChance(p, 1, 10'000, ahead1)) << b.name;
    EXPECT_NEAR(careful, b.careful, 1e-9) << b.name;
    EXPECT_NEAR(ahead1, b.ahead1, 1e-9) << b.name;
    const solver::CarefulFigures f = solver::CarefulPlayer(p, solver::CarefulLimits{});
    EXPECT_TRUE(f.complete) << b.name;
    EXPECT_EQ(f.lookahead, b.lookahead) << b.name;
  }
  // A bound that is hit is said, never taken for a figure.
  double chance = 0;
  EXPECT_FALSE(solver::CarefulChance(PuzzleOf({"KGGGGG", "GGGGGG", "GGGGGG"}), 0, 3, chance));
}

// The flood that decides which moves are careful.
TEST(SolverCareful, StonesWithinReach) {
  struct Reach {
    const char* name;
    std::vector<std::string> rows;
    int jumps;
    bool reachable;
  };
  const std::vector<Reach> cases = {
      {"AlongTheRow", {"KGG"}, 0, true},
      {"BehindAGap", {"KG G"}, 0, false},
      {"BehindAGapWithAJumpHeld", {"KG G"}, 1, true},
      {"BehindAGapWithAJumpStoneLeft", {"KGM G"}, 0, true},
      {"BehindARedStone", {"KGEG"}, 0, false},
      {"BehindARedStoneWhileAReverseIsLeft", {"KGEG", "C"}, 0, true},
      {"ThroughARedStoneWhileAReverseIsLeft", {"KGC", "  E", "  G"}, 0, true},
      {"ThroughARedStone", {"KGH", "  E", "  G"}, 0, false},
  };
  for (const Reach& r : cases) {
    solver::Puzzle p = PuzzleOf(r.rows);
    p.jumps = r.jumps;
    EXPECT_EQ(solver::AllStonesReachable(p), r.reachable) << r.name;
  }
}

// The positions reachable by moves that do not fall, counted by the
// careful player's own rules, against a plain search over the solver's
// moves (the board, the figure's cell and the jumps held; a cleared board
// is reached but not left).
TEST(SolverCareful, ReachablePositionsAgreeWithTheSolversMoves) {
  const auto key = [](const solver::Puzzle& p) {
    std::string k(reinterpret_cast<const char*>(p.cells.data()), p.cells.size() * sizeof(int16_t));
    k += static_cast<char>(p.column);
    k += static_cast<char>(p.row);
    k += static_cast<char>(p.jumps);
    return k;
  };
  std::vector<jump_boards::JumpBoard> boards = {
      {"EveryKind", {"KGFD", "GMGC", "EGHO", "PGBN"}},
      {"GreyAndRed", {"KHGG", "G GF", "MGEG", "CGGP"}},
      {"Triples", {"KDDG", "D  G", "GGMG"}},
  };
  for (const jump_boards::JumpBoard& board : jump_boards::JumpBoards()) boards.push_back(board);
  int compared = 0;
  for (const jump_boards::JumpBoard& board : boards) {
    const solver::Puzzle start = PuzzleOf(board.rows);
    std::set<std::string> seen{key(start)};
    std::queue<solver::Puzzle> queue;
    queue.push(start);
    while (!queue.empty() && seen.size() < 4'000) {
      const solver::Puzzle p = queue.front();
      queue.pop();
      if (solver::CountStones(p) == 0) continue;
      for (int move = 0; move < 8; ++move) {
        solver::Puzzle q = p;
        if (solver::ApplyMove(q, move & 3, move >= 4) && seen.insert(key(q)).second) queue.push(q);
      }
    }
    if (!queue.empty()) continue;  // too many to count this way
    bool complete = false;
    EXPECT_EQ(solver::Reachable(start, 1'000'000, complete), static_cast<int64_t>(seen.size())) << board.name;
    EXPECT_TRUE(complete) << board.name;
    ++compared;
  }
  EXPECT_GE(compared, 3);  // the three drawn above at least
}

// --- Counting, grading and checking -----------------------------------------

TEST(SolverCounting, SolutionsWithinAKeyBudget) {
  struct Count {
    std::vector<std::string> rows;
    int maxKeys;
    int64_t solutions;
  };
  const std::vector<Count> counts = {
      {{"KGG"}, 2, 1},           // the one way
      {{"KGG"}, 1, 0},           // too few keys
      {{"KH"}, 0, 1},            // nothing to wear: cleared by no key at all
      {{"KG", " G"}, 3, 1},      // right, then turn and step down
      {{"KHG", "GGG"}, 7, 2},    // round the corner either way in seven keys
      {{"KHG", "GGG"}, 6, 0},
  };
  for (const Count& c : counts) {
    bool complete = false;
    EXPECT_EQ(solver::CountSolutions(PuzzleOf(c.rows), c.maxKeys, 1000, 100000, complete), c.solutions)
        << c.rows[0] << " in " << c.maxKeys;
    EXPECT_TRUE(complete);
  }
  bool complete = true;
  EXPECT_EQ(solver::CountSolutions(PuzzleOf({"KHHH", "HHHG"}), 40, 50, 100000, complete), 50);
  EXPECT_FALSE(complete) << "a count stopped at its cap says so";
}

TEST(SolverGrade, MovesFollowTheRulesOfTheGame) {
  // A level with every kind of stone; the positions along the shortest
  // solution, replayed move by move, end with the level cleared.
  const solver::Puzzle p = PuzzleOf({"KMG GCGEG", "        F", "     BNPD", "        G"});
  solver::Limits limits;
  limits.shortest = true;
  const solver::Result r = solver::Solve(p, limits);
  ASSERT_EQ(r.outcome, solver::Outcome::Solved);
  const auto positions = solver::PositionsAlong(p, r.keys);
  ASSERT_FALSE(positions.empty());
  EXPECT_EQ(solver::CountStones(positions.front()), solver::CountStones(p));
  std::vector<solver::Key> keys;
  solver::Puzzle q = p;
  for (size_t i = 1; i <= positions.size(); ++i) {
    // Find the move that leads from one position to the next.
    bool found = false;
    for (int move = 0; move < 8 && !found; ++move) {
      solver::Puzzle t = q;
      std::vector<solver::Key> k;
      if (!solver::ApplyMove(t, move & 3, (move & 4) != 0, &k)) continue;
      const bool last = i == positions.size();
      if ((last && solver::CountStones(t) == 0) || (!last && t.cells == positions[i].cells && t.column == positions[i].column &&
                                                   t.row == positions[i].row && t.jumps == positions[i].jumps)) {
        q = t;
        keys.insert(keys.end(), k.begin(), k.end());
        found = true;
      }
    }
    ASSERT_TRUE(found) << "move " << i;
  }
  EXPECT_TRUE(solver::Replay(p, keys));
}

TEST(SolverGrade, DecisionsNotSize) {
  // A long corridor asks nothing; a ring whose end must meet a spur is run
  // one way only, so the other way is a trap, and random walks lose it.
  solver::GradeLimits limits;
  const solver::Grade corridor = solver::GradeLevel(PuzzleOf({"KGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG"}), limits);
  EXPECT_TRUE(corridor.proven);
  EXPECT_EQ(corridor.keys.size(), 30u);
  EXPECT_EQ(corridor.traps, 0);
  EXPECT_EQ(corridor.score, 0);
  EXPECT_EQ(corridor.solutions, 1);
  const solver::Grade fork = solver::GradeLevel(PuzzleOf({" G", "KGG", " G"}), limits);
  EXPECT_EQ(fork.outcome, solver::Outcome::NoSolution);
  const solver::Grade trap = solver::GradeLevel(PuzzleOf({"KGGG", "GG G", " GGG"}), limits);
  ASSERT_EQ(trap.outcome, solver::Outcome::Solved);
  EXPECT_GT(trap.traps, 0);
  EXPECT_GT(trap.score, corridor.score);
  EXPECT_LT(trap.forgiveness, 1.0);
  // The same level always gets the same grade.
  EXPECT_EQ(solver::GradeLevel(PuzzleOf({"KGGG", "GG G", " GGG"}), limits).score, trap.score);
}

TEST(SolverCheck, LevelText) {
  struct Text {
    std::string tail;
    bool ok;
    const char* name;
    const char* hint;
    std::vector<std::string> needs;
  };
  const std::vector<Text> texts = {
      {"", true, "", "", {}},
      {"name: Ring\nhint: Run it the other way.\nneeds: left right\n", true, "Ring", "Run it the other way.", {"left", "right"}},
      {"hint: no line end at the end", true, "", "no line end at the end", {}},
      {"needs: jump  reverse\nsomething else\n", true, "", "", {"jump", "reverse"}},
      {"needs: wings\n", false, "", "", {}},
      // Read as the game reads it: CR LF, a tab as a blank, control characters
      // dropped, a NUL the end, the first line of a key counts.
      {"name: a\x01 b\r\nhint:\tTab.\r\nname: second\n", true, "a b", "Tab.", {}},
      {std::string("name: N\n\0needs: wings\n", 22), true, "N", "", {}},
  };
  for (const Text& t : texts) {
    solver::LevelText text;
    std::string error;
    ASSERT_EQ(solver::ParseLevelText(t.tail, text, error), t.ok) << t.tail;
    if (!t.ok) {
      EXPECT_NE(error, "");
      continue;
    }
    EXPECT_EQ(text.name, t.name);
    EXPECT_EQ(text.hint, t.hint);
    EXPECT_EQ(text.needs, t.needs);
  }
  using V = std::vector<std::string>;
  EXPECT_EQ(solver::KindsNamedIn("Jumps over the red, bored of the grey."), (V{"jump", "grey", "red"}));
  EXPECT_EQ(solver::KindsNamedIn("A heart and a question mark; the triangles point."), (V{"life", "bonus", "one-way"}));
  EXPECT_EQ(solver::KindsNamedIn("Redo it, reds"), (V{"red"}));
  EXPECT_TRUE(solver::IsRace("A race: no time to think."));
  EXPECT_FALSE(solver::IsRace("Grace under pressure."));
}

TEST(SolverCheck, EachRuleSaysWhatFails) {
  struct Rule {
    const char* name;
    std::vector<std::string> rows;
    std::string tail;
    std::string failure;  // "" when every rule holds
  };
  const std::string jumpGap = "KMG GG";  // the jump is needed for the gap
  const std::vector<Rule> rules = {
      {"Sound", {jumpGap}, "hint: Keep the jump for the gap.\nneeds: jump\n", ""},
      {"LoneGreyStone", {jumpGap, "", "", "         H"}, "", "decoration: 1 stones out of reach (column 9, row 3)"},
      {"RedBesideTheRoad", {"KCGG", "   E"}, "", ""},
      {"JumpNotNeeded", {"KMGGGG"}, "needs: jump\n", "needs jump: the level can be cleared with its jump stones made single stones"},
      {"ReverseNeeded", {"KCEG"}, "needs: reverse\n", ""},
      {"RedAsAConstraint", {"KGGG", "GGEG", "GGGG"}, "needs: red\n", ""},
      // A heart counts when a clearing play can take it at a price in keys;
      // bait that loses the level, or one beyond the last stone (the level
      // ends there), is no part of the idea.
      {"HeartWorthADetour", {"KHGG", " B"}, "needs: life\n", ""},
      {"HeartAsBait", {"KGGG", " B"}, "needs: life\n", "needs life: no play that clears the level takes the life stones"},
      // A kind in needs is needed literally: made single stones, the level
      // cannot be cleared.
      {"DoubleCrossedTwice", {"KGFG", "  G"}, "needs: double\n", ""},
      {"DoubleCrossedOnce", {"KFG"}, "needs: double\n", "needs double: the level can be cleared with its double stones made single stones"},
      {"OneWayCrossedTwice", {"  G", "KGPGG", "  G G", "  GGG"}, "needs: right\n", ""},
      {"OneWayCrossedOnce", {"KGOG"}, "needs: left\n", "needs left: the level can be cleared with its left stones made single stones"},
      // Red stones without a reverse stone are gaps, shown only where the
      // level teaches them.
      {"RedWithoutReverse", {"KGGG", " E"}, "", "red: without a reverse stone the red stones act as gaps"},
      {"HeartBeyondTheLastStone", {"KGGB"}, "needs: life\n", "needs life: no play takes the life stones before the level ends"},
      {"HintOfAMissingStone", {"KGG"}, "hint: Mind the red stone.\n", "hint: speaks of red stones, the board has none"},
      {"NeedsAMissingStone", {"KGG"}, "needs: triple\n", "needs triple: the board has no triple stone"},
      {"Unsolvable", {"KG G"}, "", "solution: the level cannot be cleared"},
      {"TooLong", {"K" + std::string(31, 'G'), std::string(31, ' ') + "G", std::string(32, 'G'), "G", std::string(32, 'G'),
                   std::string(31, ' ') + "G", std::string(32, 'G')},
       "", "budget: the shortest solution needs 136 keys, more than 120"},
  };
  for (const Rule& rule : rules) {
    solver::LevelText text;
    std::string error;
    ASSERT_TRUE(solver::ParseLevelText(rule.tail, text, error)) << rule.name;
    const solver::CheckReport report = solver::CheckLevel(PuzzleOf(rule.rows), text, solver::CheckLimits{});
    if (rule.failure.empty()) {
      EXPECT_TRUE(report.failures.empty()) << rule.name << ": " << (report.failures.empty() ? "" : report.failures[0]);
    } else {
      ASSERT_EQ(report.failures.size(), 1u) << rule.name;
      EXPECT_EQ(report.failures[0], rule.failure) << rule.name;
    }
  }
}

TEST(SolverProgram, GradeCheckVersionAndOptions) {
  ScratchDir dir;
  WriteFile("LEVEL1.QLV", Board({"KMG GG"}) + "name: Gap\nhint: Keep the jump for the gap.\nneeds: jump\n");
  WriteFile("LEVEL2.QLV", Board({"KMGGGG"}) + "needs: jump\n");
  WriteFile("LEVEL3.QLV", Board({"KGG"}) + "needs: wings\n");
  std::string out, errors;
  EXPECT_EQ(RunSolver("--grade LEVEL1.QLV", &out), 0);
  EXPECT_EQ(out.rfind("grade=", 0), 0u) << out;
  EXPECT_NE(out.find(" keys=4 proven=yes trap_rate="), std::string::npos) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  EXPECT_EQ(RunSolver("--check LEVEL1.QLV", &out), 0) << out;
  EXPECT_EQ(RunSolver("--check LEVEL2.QLV", &out), 1);
  EXPECT_NE(out.find("FAIL: needs jump"), std::string::npos) << out;
  EXPECT_EQ(RunSolver("--check LEVEL3.QLV", &out, &errors), 2);
  EXPECT_NE(errors.find("wings"), std::string::npos) << errors;
  EXPECT_EQ(RunSolver("--version", &out), 0);
  EXPECT_EQ(out.rfind("quarlen-solve ", 0), 0u) << out;
  EXPECT_EQ(RunSolver("--max-states=10 --shortest LEVEL1.QLV", &out), 0) << out;
  EXPECT_EQ(RunSolver("--max-states=x LEVEL1.QLV", &out), 2);
}

// Every way of running the program has its own options; a command line that
// mixes them, or lacks what it needs, is one line naming the fault and status 2.
TEST(SolverProgram, CommandLinesOfEachWay) {
  ScratchDir dir;
  WriteLevel(1, {"KGG"});
  std::string out, errors;
  EXPECT_EQ(RunSolver("-h", &out), 0);
  EXPECT_EQ(out.rfind("usage: quarlen-solve ", 0), 0u) << out;
  EXPECT_NE(out.find("--generate SEED"), std::string::npos) << out;
  EXPECT_EQ(RunSolver("--shortest=yes LEVEL1.QLV", &out), 2);
  struct BadLine {
    const char* args;
    const char* problem;
  };
  for (const BadLine& c : std::vector<BadLine>{
           {"", "a level file must be given"},
           {"--grade", "a level file must be given"},
           {"LEVEL1.QLV LEVEL1.QLV", "one level file only"},
           {"--columns 8 LEVEL1.QLV", "--columns is only for --generate"},
           {"--output - LEVEL1.QLV", "--output is only for --generate"},
           {"--generate 3 --shortest", "--shortest is not for --generate"},
           {"--generate 3 --max-states 10", "--max-states is not for --generate"},
           {"--generate 3 LEVEL1.QLV", "--generate reads no level file"},
           {"--generate x", "--generate x: the seed is a whole number"},
           {"--generate 3 --rows 40", "--rows 40: the height is a whole number from 4 to 22"},
           {"--pace 0 LEVEL1.QLV", "--pace 0"},
           {"--max-states", "--max-states: a value must follow"},
           {"--wings LEVEL1.QLV", "unknown argument: --wings"},
           {"--help LEVEL1.QLV", "--help and --version go alone"},
       }) {
    EXPECT_EQ(RunSolver(c.args, &out, &errors), 2) << c.args;
    EXPECT_EQ(out, "") << c.args;
    EXPECT_EQ(errors.rfind(std::string("quarlen-solve: ") + c.problem, 0), 0u) << c.args << ": " << errors;
    EXPECT_NE(errors.find("\nusage: quarlen-solve "), std::string::npos) << c.args;
  }
  // "--opt=value" and "--opt value" are the same; "--" ends the options.
  EXPECT_EQ(RunSolver("--max-seconds=5 --pace 0.5 -- LEVEL1.QLV", &out), 0);
  EXPECT_NE(out.find("wait 0.5"), std::string::npos) << out;
}

TEST(SolverProgram, GeneratorProvesWhatItIsAskedToNeed) {
  ScratchDir dir;
  std::string out, errors;
  ASSERT_EQ(RunSolver("--generate 3 --difficulty 2 --output -", &out, &errors), 0) << errors;
  ASSERT_EQ(out.size(), 704u);
  WriteFile("OUT.QLV", out);
  EXPECT_EQ(RunSolver("OUT.QLV"), 0);
  // By default a generated level keeps the rules of a shipped level: the
  // key budget, no decoration, red stones only beside a reverse stone.
  for (const char* options : {"--generate 11", "--generate 12 --stones DFGHCEM --columns 24 --rows 14"}) {
    ASSERT_EQ(RunSolver(std::string(options) + " --output GEN.QLV", &out, &errors), 0) << options << ": " << errors;
    EXPECT_EQ(RunSolver("--check GEN.QLV", &out), 0) << options << ": " << out;
  }
  for (const char* kind : {"jump", "reverse"}) {
    ASSERT_EQ(RunSolver(std::string("--generate 5 --difficulty 2 --needs=") + kind + " --output NEED.QLV", &out, &errors), 0)
        << kind << ": " << errors;
    WriteFile("NEED.QLV", std::string(reinterpret_cast<const char*>(ReadFile("NEED.QLV").data()), 704) + "needs: " + kind + "\n");
    EXPECT_EQ(RunSolver("--check NEED.QLV", &out), 0) << kind << ": " << out;
  }
  EXPECT_EQ(RunSolver("--generate 5 --needs wings"), 2);
}

}  // namespace
