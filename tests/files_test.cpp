// Replacing a file in one step: the old content survives every failure.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "platform/standard_streams.h"
#include "support.h"

using namespace testing_support;

namespace {

TEST(ReplaceFile, WritesNewAndExistingFilesAndLeavesNoTemporaryFile) {
  ScratchDir dir(false);
  EXPECT_TRUE(ReplaceFile("a.bin", Bytes{1, 2, 3}));
  EXPECT_EQ(ReadFile("a.bin"), (std::vector<uint8_t>{1, 2, 3}));
  // One byte replaces three, so a save that overwrote the start without cutting the file would
  // leave 9, 2, 3 and fail the next check.
  EXPECT_TRUE(ReplaceFile("a.bin", Bytes{9}));
  EXPECT_EQ(ReadFile("a.bin"), (std::vector<uint8_t>{9}));
  EXPECT_EQ(ListCurrentDirectory(), std::vector<std::string>{"a.bin"});
}

TEST(ReplaceFile, ANameNearTheLongestAFolderAllowsIsReplacedToo) {
  ScratchDir dir(false);
  // With ".QLV" added the names have 204 and 255 characters, and 255 is the limit on common Linux
  // file systems. A temporary name made of the whole file name plus a suffix would no longer fit
  // for the second.
  for (const size_t length : {size_t{200}, size_t{251}}) {
    const std::string name = std::string(length, 'x') + ".QLV";
    SCOPED_TRACE(name.size());
    WriteFile(name, std::vector<uint8_t>{7, 7});
    EXPECT_TRUE(ReplaceFile(name, Bytes{1, 2}));
    EXPECT_EQ(ReadFile(name), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(ListCurrentDirectory(), std::vector<std::string>{name});
    std::filesystem::remove(name);
  }
}

TEST(ReplaceFile, AFolderInTheWayIsLeftAlone) {
  ScratchDir dir(false);
  std::filesystem::create_directory("a.bin");
  EXPECT_FALSE(ReplaceFile("a.bin", Bytes{1}));
  EXPECT_TRUE(std::filesystem::is_directory("a.bin"));
  // Folders are left out of this listing, so a.bin does not appear; any name here would be a file
  // left by the refused save.
  EXPECT_TRUE(ListCurrentDirectory().empty());
}

TEST(ReplaceFile, AReadOnlyFileIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file; run as another user to see this";
  ScratchDir dir(false);
  WriteFile("a.bin", std::vector<uint8_t>{7, 7});
  ::chmod("a.bin", 0444);
  // Renaming over a file needs write permission on its folder only, so the refusal has to come
  // from looking at the mode of the file itself.
  EXPECT_FALSE(ReplaceFile("a.bin", Bytes{1}));
  EXPECT_EQ(ReadFile("a.bin"), (std::vector<uint8_t>{7, 7}));
}

TEST(ReadWholeFile, MissingFilesAndFoldersGiveNothing) {
  ScratchDir dir(false);
  EXPECT_FALSE(ReadWholeFile("missing").has_value());
  std::filesystem::create_directory("folder");
  EXPECT_FALSE(ReadWholeFile("folder").has_value());
  // A plain blocking open of a pipe with no writer waits forever, so a reader that did not guard
  // against this would hang the test.
  ASSERT_EQ(::mkfifo("pipe", 0644), 0);
  EXPECT_FALSE(ReadWholeFile("pipe").has_value());  // returns at once
  WriteFile("empty", std::string());
  // An empty file gives a value holding no bytes, which callers can tell apart from the missing
  // value for a file that cannot be read.
  ASSERT_TRUE(ReadWholeFile("empty").has_value());
  EXPECT_TRUE(ReadWholeFile("empty")->empty());
}

}  // namespace

// A library's complaints while a QuietStandardError lives go nowhere; what
// is written before and after still reaches standard error.
TEST(QuietStandardError, SilencesStandardErrorOnlyWhileItLives) {
  ScratchDir dir;
  const std::string path = (dir.path() / "errors.txt").string();
  std::fflush(stderr);
  // Keeps the real standard error under another descriptor, so that it can be put back once
  // descriptor 2 has been pointed at the file.
  const int saved = ::dup(2);
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  ::dup2(file, 2);
  ::close(file);
  std::fputs("before ", stderr);
  {
    const QuietStandardError quiet;
    std::fputs("hidden ", stderr);
    const char raw[] = "raw ";
    // This write bypasses stdio, so the silencing has to act on descriptor 2 itself. It must also
    // leave the descriptor writable: all 4 bytes, without the closing zero, have to be accepted.
    ASSERT_EQ(::write(2, raw, sizeof raw - 1), static_cast<ssize_t>(sizeof raw - 1));
  }
  std::fputs("after", stderr);
  // Whatever stdio still holds must go out while descriptor 2 is the file; after the dup2 below it
  // would land on the real standard error.
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "before after");
}
