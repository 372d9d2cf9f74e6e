// quarlen-solve: the level designer's tool. Proves a level solvable by
// printing a key script that clears it, or unsolvable; grades a level by the
// decisions it asks for; checks a level against the rules a shipped level
// keeps; and makes new levels from a seed that it has proven solvable.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/level.h"
#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/standard_streams.h"
#include "solver/careful.h"
#include "solver/check.h"
#include "solver/generator.h"
#include "solver/grade.h"
#include "solver/level_text.h"
#include "solver/solver.h"

namespace {

// The whole text must be one decimal number: strtoll stops at the first character it cannot use,
// so "12x" leaves end on the x and fails. An empty text would pass the end test, because end then
// sits on the terminator, and so is tested separately. Leading blanks and a sign are accepted, as
// strtoll skips them. value is written only on success.
bool ParseLong(const std::string& text, long long low, long long high, long long& value) {
  char* end = nullptr;
  // strtoll reports overflow only through errno and never resets it, so an older error has to be
  // cleared first.
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || text.empty() || *end != '\0' || v < low || v > high) return false;
  value = v;
  return true;
}

// Takes whatever strtod takes, so "0.5" and "1e3" both work, up to a million seconds. value keeps
// its old content on failure.
bool ParseSeconds(const std::string& text, double& value) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // Written as !(v > 0) because every comparison with NaN is false: "nan" is refused here, while v
  // <= 0 would let it through. Infinity, including an overflowed number, fails the upper bound.
  if (text.empty() || *end != '\0' || !(v > 0) || v > 1e6) return false;
  value = v;
  return true;
}

// What the command line asks for.
struct SolveCommand {
  // Solve stays in force unless --grade or --check is handled; each of those overwrites the mode,
  // so the one handled last decides.
  enum class Mode { Solve, Grade, Check } mode = Mode::Solve;
  solver::Limits limits;
  solver::CheckLimits checkLimits;
  // Zero stands for "not given": GradeFile then keeps the default of GradeLimits. The option
  // itself cannot deliver a zero, as its range starts at 1.
  int64_t gradeStates = 0;
  // Zero stands for "not given" here too; main then takes the pace from PaceFor.
  double pace = 0;
  bool generate = false;
  solver::GeneratorOptions generator;
  std::string output;
  std::vector<std::string> solveOptions;     // given, and only for solving, grading or checking
  std::vector<std::string> generateOptions;  // given, and only for --generate
};

ProgramSyntax SolveProgram(SolveCommand& c) {
  // An option with a whole-number value from low to high.
  auto whole = [](const std::string& name, const std::string& what, long long low, long long high,
                  std::function<void(long long)> set, std::vector<std::string>& given) {
    return [=, &given](const std::string& value, std::string& error) {
      long long v = 0;
      if (!ParseLong(value, low, high, v)) {
        error = name + " " + value + ": " + what + " is a whole number from " + std::to_string(low) + " to " +
                std::to_string(high);
        return false;
      }
      set(v);
      given.push_back(name);
      return true;
    };
  };
  auto seconds = [](const std::string& name, std::function<void(double)> set, std::vector<std::string>& given) {
    return [=, &given](const std::string& value, std::string& error) {
      double v = 0;
      if (!ParseSeconds(value, v)) {
        error = name + " " + value + ": the seconds are a number above 0";
        return false;
      }
      set(v);
      given.push_back(name);
      return true;
    };
  };
  auto mode = [&c](const std::string& name, SolveCommand::Mode m) {
    return [&c, name, m](const std::string&, std::string&) {
      c.mode = m;
      c.solveOptions.push_back(name);
      return true;
    };
  };
  ProgramSyntax syntax;
  syntax.program = "quarlen-solve";
  syntax.synopsis =
      "[--shortest] [--max-states N] [--max-seconds S] [--pace S] FILE.QLV\n"
      "       quarlen-solve --grade [--max-states N] FILE.QLV\n"
      "       quarlen-solve --check [--max-states N] [--max-seconds S] FILE.QLV\n"
      "       quarlen-solve --generate SEED [--columns N] [--rows N] [--stones LETTERS]\n"
      "                     [--difficulty 1-10] [--needs KIND] [--output FILE.QLV | --output -]";
  syntax.about =
      "The level designer's tool: proves a level solvable by printing a key script\n"
      "that clears it, or unsolvable; grades it by the decisions it asks for; checks\n"
      "it against the rules a shipped level keeps; makes new levels from a seed.\n";
  syntax.options = {
      {"--shortest", "", "prove the fewest keys",
       [&c](const std::string&, std::string&) {
         c.limits.shortest = true;
         c.solveOptions.push_back("--shortest");
         return true;
       }},
      {"--grade", "", "print the level's grade and its parts in one line", mode("--grade", SolveCommand::Mode::Grade)},
      {"--check", "", "check the level against the rules of a shipped level", mode("--check", SolveCommand::Mode::Check)},
      {"--max-states", "N", "give up after storing N positions (default 2,000,000; with --shortest, 1 GB's worth)",
       whole("--max-states", "the limit", 1, 200'000'000,
             [&c](long long v) {
               c.limits.maxStates = v;
               c.checkLimits.maxStates = v;
               c.gradeStates = v;
             },
             c.solveOptions)},
      {"--max-seconds", "S", "give up after S seconds",
       seconds("--max-seconds",
               [&c](double v) {
                 c.limits.maxSeconds = v;
                 c.checkLimits.maxSeconds = v;
               },
               c.solveOptions)},
      {"--pace", "S", "wait S seconds after each key of the script",
       seconds("--pace", [&c](double v) { c.pace = v; }, c.solveOptions)},
      {"--generate", "SEED", "make a new level from SEED",
       whole("--generate", "the seed", 0, INT64_MAX,
             [&c](long long v) {
               c.generate = true;
               c.generator.seed = static_cast<uint64_t>(v);
             },
             c.solveOptions)},
      {"--columns", "N", "the generated level's width (4 to 32)",
       whole("--columns", "the width", 4, 32, [&c](long long v) { c.generator.columns = static_cast<int>(v); },
             c.generateOptions)},
      {"--rows", "N", "the generated level's height (4 to 22)",
       whole("--rows", "the height", 4, 22, [&c](long long v) { c.generator.rows = static_cast<int>(v); },
             c.generateOptions)},
      {"--stones", "LETTERS", "the stones it may hold, of B C D E F G H M N O P",
       [&c](const std::string& value, std::string& error) {
         if (value.empty() || value.find_first_not_of("BCDEFGHMNOP") != std::string::npos) {
           error = "--stones takes letters of B C D E F G H M N O P";
           return false;
         }
         c.generator.stones = value;
         c.generateOptions.push_back("--stones");
         return true;
       }},
      {"--difficulty", "1-10", "the length of the generator's walk",
       whole("--difficulty", "the difficulty", 1, 10, [&c](long long v) { c.generator.difficulty = static_cast<int>(v); },
             c.generateOptions)},
      {"--needs", "KIND", "keep only a level proven to need KIND",
       [&c](const std::string& value, std::string& error) {
         if (!solver::KindLetter(value)) {
           error = "--needs takes one of jump reverse life bonus left right double triple grey red";
           return false;
         }
         c.generator.needs = value;
         c.generateOptions.push_back("--needs");
         return true;
       }},
      {"--output", "FILE", "write the generated level to FILE (- is standard output)",
       [&c](const std::string& value, std::string& error) {
         if (value.empty()) {
           error = "--output: the file's name is empty";
           return false;
         }
         c.output = value;
         c.generateOptions.push_back("--output");
         return true;
       }},
  };
  syntax.operandName = "level file";
  syntax.maxOperands = 1;
  syntax.notes =
      "Solving exits with 0 (a key script on standard output), 1 (no solution),\n"
      "2 (bad arguments, level file or output) or 3 (gave up at a limit);\n"
      "--check exits with 1 when a rule fails. KIND is one of jump reverse\n"
      "life bonus left right double triple grey red.\n";
  return syntax;
}

// The level file read as the game reads it, from a board of gaps (a fresh
// game), and the text lines after its board.
bool LoadLevel(const std::string& name, solver::Puzzle& puzzle, solver::LevelText& text) {
  const auto length = FileLength(name);
  LevelMap map{};
  int16_t facing = 0;
  const bool read = length && ReadLevelFile(map, name, facing);
  if (!read && (!length || *length >= static_cast<uint64_t>(kBoardCells))) {
    std::fprintf(stderr, "quarlen-solve: %s: cannot be read\n", name.c_str());
    return false;
  }
  if (!read) {
    std::fprintf(stderr, "quarlen-solve: %s: not a level file (%llu bytes, a level has 704)\n", name.c_str(),
                 static_cast<unsigned long long>(*length));
    return false;
  }
  std::array<int16_t, 705> board{};
  for (int i = 1; i <= kBoardCells; ++i) board[static_cast<size_t>(i)] = map[static_cast<size_t>(i)];
  if (!solver::PuzzleFromBoard(board, puzzle)) {
    std::fprintf(stderr, "quarlen-solve: %s: no start cell (I, J, K or L)\n", name.c_str());
    return false;
  }
  // The text lines are a few hundred bytes; a longer tail is no level text.
  const auto bytes = ReadFileStart(name, static_cast<size_t>(kBoardCells) + 4096);
  std::string tail;
  if (bytes && bytes->size() > static_cast<size_t>(kBoardCells))
    tail.assign(bytes->begin() + kBoardCells, bytes->end());
  std::string error;
  if (!solver::ParseLevelText(tail, text, error)) {
    std::fprintf(stderr, "quarlen-solve: %s: %s\n", name.c_str(), error.c_str());
    return false;
  }
  return true;
}

// Writes the level to a file (replaced in one step from inside its own
// folder) or, for "-", to standard output.
bool WriteLevel(const std::string& output, const std::string& letters) {
  // Output is buffered, so a full disk may show only at the flush; without that check a lost level
  // would count as written.
  if (output == "-") return std::fwrite(letters.data(), 1, letters.size(), stdout) == letters.size() && std::fflush(stdout) == 0;
  Bytes bytes(letters.begin(), letters.end());
  const size_t slash = output.rfind('/');
  // The slash stays with the folder so that a file in the root works: "/A.QLV" splits into "/" and
  // "A.QLV", where dropping it would leave an empty folder name.
  const std::string folder = slash == std::string::npos ? "." : output.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? output : output.substr(slash + 1);
  // A name ending in a slash has no base and fails before the folder is changed. The change of
  // folder lasts for the rest of the process, so a relative path used after this call would
  // resolve from the new folder.
  return !base.empty() && ::chdir(folder.c_str()) == 0 && ReplaceFile(base, bytes);
}

// Returns the exit status: 0 when written, 2 when the file cannot be written, 3 when no level was
// found.
int Generate(SolveCommand& c) {
  solver::GeneratorOptions& options = c.generator;
  std::string& output = c.output;
  // Seed 7 gives GEN7.QLV in the current folder.
  if (output.empty()) output = "GEN" + std::to_string(options.seed) + ".QLV";
  solver::GeneratedLevel level;
  if (!solver::GenerateLevel(options, level)) {
    std::fprintf(stderr, "quarlen-solve: no solvable level found for these options\n");
    return 3;
  }
  if (!WriteLevel(output, level.letters)) {
    std::fprintf(stderr, "quarlen-solve: %s: cannot be written\n", output.c_str());
    return 2;
  }
  // With the level on standard output, the report goes to the errors.
  std::fprintf(output == "-" ? stderr : stdout, "%s: %d stones, solved in %zu keys, %lld states searched, effort %d of 10%s\n",
               output == "-" ? "level" : output.c_str(), level.stones, level.keys, static_cast<long long>(level.states),
               level.difficulty, options.needs.empty() ? "" : (", needs " + options.needs + " proven").c_str());
  return 0;
}

int GradeFile(const std::string& file, int64_t maxStates) {
  solver::Puzzle puzzle;
  solver::LevelText text;
  if (!LoadLevel(file, puzzle, text)) return 2;
  solver::GradeLimits limits;
  if (maxStates > 0) limits.shortestStates = maxStates;
  const solver::Grade g = solver::GradeLevel(puzzle, limits);
  if (g.outcome == solver::Outcome::NoSolution) {
    std::printf("no solution (%lld states searched)\n", static_cast<long long>(g.states));
    return 1;
  }
  if (g.outcome == solver::Outcome::GaveUp) {
    std::printf("gave up (%lld states searched)\n", static_cast<long long>(g.states));
    return 3;
  }
  const solver::CarefulFigures f = solver::CarefulPlayer(puzzle, solver::CarefulLimits{});
  std::string careful = "?", ahead1 = "?", lookahead = "?";
  char number[32];
  if (f.computed > 0) std::snprintf(number, sizeof number, "%.3f", f.ahead[0]), careful = number;
  if (f.computed > 1) std::snprintf(number, sizeof number, "%.3f", f.ahead[1]), ahead1 = number;
  std::string ahead;
  for (int k = 0; k < f.computed; ++k) {
    std::snprintf(number, sizeof number, "%s%.3f", k ? "," : "", f.ahead[k]);
    ahead += number;
  }
  if (ahead.empty()) ahead = "?";
  if (f.lookahead >= 0) lookahead = std::to_string(f.lookahead);
  else if (f.complete) lookahead = ">" + std::to_string(solver::kMostLookahead);
  std::printf("grade=%d keys=%zu proven=%s trap_rate=%.2f forgiveness=%.2f solutions=%lld%s moves=%d choices=%d states=%lld "
              "careful=%s ahead1=%s lookahead=%s ahead=%s positions=%lld%s\n",
              g.score, g.keys.size(), g.proven ? "yes" : "no", g.trapRate, g.forgiveness,
              static_cast<long long>(g.solutions), g.solutionsComplete ? "" : "+", g.positions, g.choices,
              static_cast<long long>(g.states), careful.c_str(), ahead1.c_str(), lookahead.c_str(), ahead.c_str(),
              static_cast<long long>(f.positions), f.positionsComplete ? "" : "+");
  if (!f.complete)
    std::fprintf(stderr, "quarlen-solve: %s: the careful player's count stopped at %lld positions; \"?\" is not known\n",
                 file.c_str(), static_cast<long long>(solver::CarefulLimits{}.maxPositions));
  return 0;
}

// Prints the rules that passed before those that failed, so failures end the output. A single
// failure makes the status 1; a level that does not load gives 2 and no report.
int CheckFile(const std::string& file, const solver::CheckLimits& limits) {
  solver::Puzzle puzzle;
  solver::LevelText text;
  if (!LoadLevel(file, puzzle, text)) return 2;
  const solver::CheckReport report = solver::CheckLevel(puzzle, text, limits);
  for (const std::string& line : report.passed) std::printf("ok: %s\n", line.c_str());
  for (const std::string& line : report.failures) std::printf("FAIL: %s\n", line.c_str());
  return report.failures.empty() ? 0 : 1;
}

int SolveMain(int argc, char** argv) {
  SolveCommand c;
  const ProgramSyntax syntax = SolveProgram(c);
  ParsedArguments parsed = ParseArguments(syntax, ArgumentsOf(argc, argv));
  if (parsed.outcome == ParsedArguments::Run) {
    // Each option belongs to one way of running the program.
    const std::vector<std::string>& others = c.generate ? c.solveOptions : c.generateOptions;
    for (const std::string& option : others) {
      if (option == "--generate") continue;
      parsed.outcome = ParsedArguments::Bad;
      parsed.error = option + (c.generate ? " is not for --generate" : " is only for --generate");
      break;
    }
    if (parsed.outcome == ParsedArguments::Run && c.generate && !parsed.operands.empty()) {
      parsed.outcome = ParsedArguments::Bad;
      parsed.error = "--generate reads no level file: " + parsed.operands[0];
    } else if (parsed.outcome == ParsedArguments::Run && !c.generate && parsed.operands.empty()) {
      parsed.outcome = ParsedArguments::Bad;
      parsed.error = "a level file must be given";
    }
  }
  if (const std::optional<int> status = AnswerArguments(syntax, parsed)) return *status;
  if (c.generate) return Generate(c);
  const std::string& file = parsed.operands[0];
  if (c.mode == SolveCommand::Mode::Grade) return GradeFile(file, c.gradeStates);
  if (c.mode == SolveCommand::Mode::Check) return CheckFile(file, c.checkLimits);
  solver::Limits& limits = c.limits;
  double pace = c.pace;
  solver::Puzzle puzzle;
  solver::LevelText text;
  if (!LoadLevel(file, puzzle, text)) return 2;
  // The proof of the fewest keys may, unless told otherwise, store as many
  // states as fit in a gigabyte.
  if (limits.shortest && std::find(c.solveOptions.begin(), c.solveOptions.end(), "--max-states") == c.solveOptions.end())
    limits.maxStates = solver::StatesWithin(puzzle, solver::kShortestBytes);
  const solver::Result result = solver::Solve(puzzle, limits);
  switch (result.outcome) {
    case solver::Outcome::Solved: {
      if (pace <= 0) pace = solver::PaceFor(result.keys.size());
      std::fputs(solver::KeyScript(result, pace, "").c_str(), stdout);
      std::fprintf(stderr, "%s: solved, %zu keys, %lld states searched, %.3f s\n", file.c_str(), result.keys.size(),
                   static_cast<long long>(result.states), result.seconds);
      return 0;
    }
    case solver::Outcome::NoSolution:
      std::printf("no solution (%lld states searched)\n", static_cast<long long>(result.states));
      return 1;
    case solver::Outcome::GaveUp:
      break;
  }
  std::printf("gave up (%lld states searched in %.1f s)\n", static_cast<long long>(result.states), result.seconds);
  return 3;
}

}  // namespace

int main(int argc, char** argv) {
  // Its results go to standard output: a closed one fails every write there.
  const ClosedStreams closed = OpenClosedStandardStreams(true);
  return FinishStandardOutput("quarlen-solve", SolveMain(argc, argv), closed.output, 2);
}
