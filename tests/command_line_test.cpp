// The command lines of the programs: one parser, one set of rules.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/command_line.h"
#include "support.h"

namespace {

// One command line and what parsing it must yield. The three optionals tell "not given" apart from
// a given value: fullscreen is true after --fullscreen, false after --window and empty when
// neither was named.
struct Accepted {
  std::vector<std::string> args;
  bool help, version;
  std::optional<bool> fullscreen;
  std::optional<int> scale;
  std::optional<std::string> folder;
};

TEST(CommandLine, EveryOptionIsTakenInBothSpellings) {
  // Each row fills the fields in their declared order, and {} in an optional's place leaves it
  // empty. So {{"--scale=16"}, false, false, {}, 16, {}} expects a scale of 16 and neither a
  // screen mode nor a folder.
  const std::vector<Accepted> cases = {
      {{}, false, false, {}, {}, {}},
      {{"--help"}, true, false, {}, {}, {}},
      {{"--version"}, false, true, {}, {}, {}},
      {{"--fullscreen"}, false, false, true, {}, {}},
      {{"--window"}, false, false, false, {}, {}},
      {{"--fullscreen", "--window"}, false, false, false, {}, {}},  // the last one wins
      {{"--scale", "3"}, false, false, {}, 3, {}},
      {{"--scale=16"}, false, false, {}, 16, {}},
      {{"--scale", "1", "--scale", "2"}, false, false, {}, 2, {}},
      {{"--folder", "my levels"}, false, false, {}, {}, "my levels"},
      {{"--folder=a=b"}, false, false, {}, {}, "a=b"},
      {{"--folder", "--help"}, false, false, {}, {}, "--help"},  // a value, not an option
      {{"--window", "--scale", "2", "--folder", "x"}, false, false, false, 2, "x"},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    std::string error;
    const auto options = ParseCommandLine(c.args, error);
    // Stops the test before an empty result is dereferenced below; the parser's message then says
    // why the line was refused.
    ASSERT_TRUE(options.has_value()) << error;
    EXPECT_EQ(options->help, c.help);
    EXPECT_EQ(options->version, c.version);
    // Compares optional with optional, so an empty one does not pass for false: a parser that
    // filled in a default would fail here.
    EXPECT_EQ(options->fullscreen, c.fullscreen);
    EXPECT_EQ(options->scale, c.scale);
    EXPECT_EQ(options->folder, c.folder);
  }
}

TEST(CommandLine, ABadArgumentIsNamedInOneLine) {
  // The value is quoted back as typed. An empty one therefore leaves "--scale :" with nothing
  // between the space and the colon, and the twenty nines, too large for 64 bits, must come back
  // digit for digit. In "--scale -1" the -1 is read as the value, not as another option.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--bogus"}, "unknown argument: --bogus"},
      {{"-x"}, "unknown argument: -x"},
      {{"--help", "--window"}, "--help and --version go alone"},
      {{"--record="}, "--record: the file's name is empty"},
      {{"level.QLV"}, "unknown argument: level.QLV"},
      {{"--window", "extra"}, "unknown argument: extra"},
      {{"--scale"}, "--scale: a value must follow"},
      {{"--folder"}, "--folder: a value must follow"},
      {{"--scale", "0"}, "--scale 0: the scale is a whole number from 1 to 16"},
      {{"--scale", "17"}, "--scale 17: the scale is a whole number from 1 to 16"},
      {{"--scale", "2x"}, "--scale 2x: the scale is a whole number from 1 to 16"},
      {{"--scale", "-1"}, "--scale -1: the scale is a whole number from 1 to 16"},
      {{"--scale", "99999999999999999999"},
       "--scale 99999999999999999999: the scale is a whole number from 1 to 16"},
      {{"--scale="}, "--scale : the scale is a whole number from 1 to 16"},
      {{"--folder="}, "--folder: the folder's name is empty"},
      {{"--help=yes"}, "--help takes no value: --help=yes"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    std::string error;
    EXPECT_FALSE(ParseCommandLine(args, error).has_value());
    EXPECT_EQ(error, message);
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

TEST(CommandLine, PracticeLevelAndNoCards) {
  std::string error;
  auto options = ParseCommandLine({"--level", "25", "--no-cards"}, error);
  ASSERT_TRUE(options.has_value()) << error;
  EXPECT_EQ(options->level, 25);
  EXPECT_TRUE(options->noCards);
  // An empty line parsed after a full one shows that level 25 and the no-cards flag do not carry
  // over.
  options = ParseCommandLine({}, error);
  ASSERT_TRUE(options.has_value());
  EXPECT_EQ(options->level, std::nullopt);
  EXPECT_FALSE(options->noCards);
  // 0 and 10000 lie just outside the range at either end; "" makes the argument "--level=", whose
  // message reads "--level : ...".
  for (const char* bad : {"0", "-3", "10000", "x", ""}) {
    EXPECT_FALSE(ParseCommandLine({std::string("--level=") + bad}, error).has_value()) << bad;
    EXPECT_EQ(error, std::string("--level ") + bad + ": the level is a whole number from 1 to 9999");
  }
  EXPECT_FALSE(ParseCommandLine({"--no-cards=1"}, error).has_value());
}

TEST(ScriptCommandLine, OneScriptOrHelpOrVersion) {
  std::string error;
  EXPECT_EQ(ParseScriptCommandLine({"keys.txt"}, error)->script, "keys.txt");
  EXPECT_TRUE(ParseScriptCommandLine({"--help"}, error)->help);
  EXPECT_TRUE(ParseScriptCommandLine({"--version"}, error)->version);
  // The first element spells out its type because a bare inner brace list gives the loop nothing
  // to deduce the element type from.
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{}, {"--bogus"}, {"a.txt", "b.txt"}, {"--help", "a.txt"}}) {
    SCOPED_TRACE(testing::PrintToString(bad));
    EXPECT_FALSE(ParseScriptCommandLine(bad, error).has_value());
  }
  // rfind from position 0 can match only at the start, so this asks for a prefix and leaves the
  // rest of the version open.
  EXPECT_EQ(VersionLine("quarlen").rfind("quarlen 1.", 0), 0u);
}

// Every program's table goes through the same rules.
TEST(ArgumentParser, OneSetOfRulesForEveryProgram) {
  std::optional<std::string> output;
  bool quick = false;
  ProgramSyntax syntax;
  syntax.program = "quarlen-test";
  syntax.synopsis = "[--quick] [--output FILE] LEVEL...";
  syntax.about = "A test.\n";
  // An option's handler stores the value and returns true to accept it. The handlers capture the
  // locals above by reference, so those must outlive every parse made with this table.
  syntax.options = {{"--quick", "", "be quick", [&](const std::string&, std::string&) { return quick = true; }},
                  {"--output", "FILE", "write FILE (- for standard output)",
                   [&](const std::string& v, std::string&) {
                     output = v;
                     return true;
                   }}};
  syntax.operandName = "level";
  // One to two operands: no argument at all and "a b c" are both refused, while -h or --version
  // alone passes without any.
  syntax.minOperands = 1;
  syntax.maxOperands = 2;
  // A lone "-" counts as an operand, or as a value after --output, and "--" ends the options, so
  // the "-a" behind it is an operand too.
  const struct {
    std::vector<std::string> args;
    ParsedArguments::Outcome outcome;
    std::vector<std::string> operands;
    std::string output;
  } cases[] = {
      {{"-h"}, ParsedArguments::Help, {}, ""},
      {{"--version"}, ParsedArguments::Version, {}, ""},
      {{"a", "--output=-"}, ParsedArguments::Run, {"a"}, "-"},
      {{"--output", "-", "a", "b"}, ParsedArguments::Run, {"a", "b"}, "-"},
      {{"--", "-a"}, ParsedArguments::Run, {"-a"}, ""},
      {{"-"}, ParsedArguments::Run, {"-"}, ""},
      {{}, ParsedArguments::Bad, {}, ""},
      {{"a", "b", "c"}, ParsedArguments::Bad, {}, ""},
      {{"--quick=1", "a"}, ParsedArguments::Bad, {}, ""},
      {{"a", "--output"}, ParsedArguments::Bad, {}, ""},
      {{"-h", "a"}, ParsedArguments::Bad, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    // The handler writes to one variable shared by all rows. Without the reset, the "-" of the
    // fourth row would still be there in the fifth, which expects no output.
    output.reset();
    const ParsedArguments parsed = ParseArguments(syntax, c.args);
    EXPECT_EQ(parsed.outcome, c.outcome) << parsed.error;
    EXPECT_EQ(parsed.operands, c.operands);
    EXPECT_EQ(output.value_or(""), c.output);
    // Only the presence of a message is checked here, not its wording.
    if (c.outcome == ParsedArguments::Bad) {
      EXPECT_NE(parsed.error, "");
    }
  }
  const std::string usage = Usage(syntax);
  EXPECT_EQ(usage.rfind("usage: quarlen-test [--quick] [--output FILE] LEVEL...\n"
                        "       quarlen-test --help | --version\nA test.\n",
                        0),
            0u)
      << usage;
  // Both descriptions must start in the same column: "--output FILE" is 13 characters and gets two
  // spaces after it, "-h, --help" is 10 and gets five.
  EXPECT_NE(usage.find("  --output FILE  write FILE (- for standard output)\n"), std::string::npos) << usage;
  EXPECT_NE(usage.find("  -h, --help     show this help and end\n"), std::string::npos) << usage;
}

// The programs themselves: results on standard output, diagnostics on
// standard error, status 0 for help and version and 2 for a bad line.
TEST(ArgumentParser, TheProgramsAnswerAlike) {
  testing_support::ScratchDir dir(false);
  const struct {
    std::string args;
    int status;
    bool out, err;
  } cases[] = {
      {"-h", 0, true, false},
      {"--help", 0, true, false},
      {"--version", 0, true, false},
      {"--bogus", 2, false, true},
      {"a.txt b.txt", 2, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    // The quotes keep a program path with spaces in one piece, while the arguments stay bare so
    // that the shell splits "a.txt b.txt" in two. Each > empties its file, so nothing remains from
    // the row before.
    const std::string command = std::string("'") + testing_support::ScriptProgram() + "' " + c.args + " >out.txt 2>err.txt";
    // The result is a wait status, not the exit code itself; on Linux an exit with 2 arrives as
    // 512. It must be tested with WIFEXITED before WEXITSTATUS means anything.
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), c.status);
    std::error_code ec;
    // The shell creates both files before the program starts, so a stream that was not written to
    // shows up as a file of size 0.
    EXPECT_EQ(std::filesystem::file_size("out.txt", ec) > 0, c.out);
    EXPECT_EQ(std::filesystem::file_size("err.txt", ec) > 0, c.err);
  }
}

}  // namespace
