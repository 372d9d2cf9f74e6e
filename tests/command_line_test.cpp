// The command lines of both programs, parsed without running them.
#include <gtest/gtest.h>

#include "platform/command_line.h"

namespace {

struct Accepted {
  std::vector<std::string> args;
  bool help, version;
  std::optional<bool> fullscreen;
  std::optional<int> scale;
  std::optional<std::string> folder;
};

TEST(CommandLine, EveryOptionIsTakenInBothSpellings) {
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
    ASSERT_TRUE(options.has_value()) << error;
    EXPECT_EQ(options->help, c.help);
    EXPECT_EQ(options->version, c.version);
    EXPECT_EQ(options->fullscreen, c.fullscreen);
    EXPECT_EQ(options->scale, c.scale);
    EXPECT_EQ(options->folder, c.folder);
  }
}

TEST(CommandLine, ABadArgumentIsNamedInOneLine) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--bogus"}, "unknown argument: --bogus"},
      {{"-h"}, "unknown argument: -h"},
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

TEST(ScriptCommandLine, OneScriptOrHelpOrVersion) {
  std::string error;
  EXPECT_EQ(ParseScriptCommandLine({"keys.txt"}, error)->script, "keys.txt");
  EXPECT_TRUE(ParseScriptCommandLine({"--help"}, error)->help);
  EXPECT_TRUE(ParseScriptCommandLine({"--version"}, error)->version);
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{}, {"--bogus"}, {"a.txt", "b.txt"}, {"--help", "a.txt"}}) {
    SCOPED_TRACE(testing::PrintToString(bad));
    EXPECT_FALSE(ParseScriptCommandLine(bad, error).has_value());
  }
  EXPECT_EQ(VersionLine("quarlen").rfind("quarlen 1.", 0), 0u);
}

}  // namespace
