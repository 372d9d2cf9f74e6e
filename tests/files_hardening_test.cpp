// Files as they are found on real disks: huge and sparse ones, links, other
// owners, read-only modes, and what a killed save leaves behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/level.h"
#include "platform/files.h"
#include "support.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

constexpr off_t kGiB = off_t{1} << 30;

// A sparse file: any size, no disk.
void MakeSparse(const std::string& name, const std::string& start, off_t size) {
  WriteFile(name, start);
  ASSERT_EQ(::truncate(name.c_str(), size), 0);
}

// However large a file is, a reader takes only what it can use: the whole
// file up to its bound (beyond it, nothing), the start of a level.
TEST(BoundedReads, HugeSparseFilesAreNeverReadWhole) {
  ScratchDir dir(false);
  MakeSparse("LEVEL1.QLV", std::string(704, 'H'), 8 * kGiB);
  int16_t facing = 0;
  EXPECT_TRUE(ReadLevelFile("LEVEL1.QLV", facing));
  EXPECT_EQ(levelMap[704], AlwaysMoveable);
  EXPECT_FALSE(ReadWholeFile("LEVEL1.QLV").has_value());
  EXPECT_EQ(ReadFileStart("LEVEL1.QLV", 3), (Bytes{'H', 'H', 'H'}));
  for (const size_t bound : {size_t{10}, size_t{11}}) {
    WriteFile("small", std::string(11, 'x'));
    EXPECT_EQ(ReadWholeFile("small", bound).has_value(), bound == 11) << bound;
  }
}

// Saving a level over a longer file keeps its tail byte for byte, copied
// from the old file rather than held in memory.
TEST(BoundedReads, SavingOverALongLevelKeepsItsTail) {
  ScratchDir dir(false);
  const off_t size = 40 * (off_t{1} << 20) + 5;  // well past every read bound
  MakeSparse("BIG.QLV", std::string(704, 'G'), size);
  {
    std::FILE* f = std::fopen("BIG.QLV", "r+b");
    ASSERT_NE(f, nullptr);
    std::fseek(f, static_cast<long>(size - 3), SEEK_SET);
    std::fputs("end", f);
    std::fclose(f);
  }
  levelMap.fill(Empty);
  levelMap[1] = Moveable3x;
  ASSERT_TRUE(WriteLevelFile("BIG.QLV"));
  EXPECT_EQ(fs::file_size("BIG.QLV"), static_cast<uintmax_t>(size));
  const Bytes start = *ReadFileStart("BIG.QLV", 705);
  EXPECT_EQ(start[0], 'D');
  EXPECT_EQ(start[703], ' ');
  EXPECT_EQ(start[704], 0);
  std::FILE* f = std::fopen("BIG.QLV", "rb");
  ASSERT_NE(f, nullptr);
  std::fseek(f, static_cast<long>(size - 3), SEEK_SET);
  char tail[4] = {};
  EXPECT_EQ(std::fread(tail, 1, 3, f), 3u);
  std::fclose(f);
  EXPECT_STREQ(tail, "end");
}

pid_t GonePid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// A save removes what killed saves of the same file left, and nothing else.
TEST(ReplaceFile, RemovesOnlyTheLeftoversOfKilledSavesOfThatFile) {
  ScratchDir dir(false);
  const std::string gone = std::to_string(GonePid());
  const std::string mine = std::to_string(::getpid());
  const std::vector<std::string> stale = {".T.HIG." + gone + "-123456.tmp", ".T.HIG." + mine + "-000001.tmp"};
  const std::vector<std::string> kept = {
      ".T.HIG.1-123456.tmp",           // a copy of the game still running (process 1 lives)
      ".T.HIG." + gone + "-12345.tmp",  // not the pattern
      ".T.HIG." + gone + "-123456.tmp~",
      ".T.HIGX." + gone + "-123456.tmp",  // another file's
      ".T.HIG.x-123456.tmp",
      "T.HIG.tmp",
  };
  for (const auto& name : stale) WriteFile(name, std::string("left"));
  for (const auto& name : kept) WriteFile(name, std::string("mine"));
  WriteFile("target", std::string("keep me"));
  const std::string link = ".T.HIG." + gone + "-654321.tmp";
  ASSERT_EQ(::symlink("target", link.c_str()), 0);  // a link of the pattern is no file of ours
  ASSERT_TRUE(ReplaceFile("T.HIG", Bytes{1}));
  for (const auto& name : stale) EXPECT_FALSE(fs::exists(name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(name)) << name;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFile("target"), (std::vector<uint8_t>{'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
}

// The guard reads the mode bits, so a file made read-only is kept from root
// as well (who passes every access() test).
TEST(ReplaceFile, AFileWithoutWriteBitsIsKeptEvenFromRoot) {
  ScratchDir dir(false);
  for (const mode_t mode : {mode_t{0444}, mode_t{0400}, mode_t{0}}) {
    WriteFile("a.bin", std::vector<uint8_t>{7});
    ::chmod("a.bin", mode);
    EXPECT_FALSE(ReplaceFile("a.bin", Bytes{1})) << mode;
    EXPECT_FALSE(ReplaceFileStart("a.bin", Bytes{1})) << mode;
    ::chmod("a.bin", 0644);
    EXPECT_EQ(ReadFile("a.bin"), (std::vector<uint8_t>{7}));
  }
}

// Replacing keeps the mode, and the owner and group where we may set them.
TEST(ReplaceFile, KeepsModeOwnerAndGroup) {
  ScratchDir dir(false);
  WriteFile("a.bin", std::vector<uint8_t>{7});
  ASSERT_EQ(::chmod("a.bin", 0640), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown("a.bin", 65534, 65534), 0);  // a user's file, saved by root
  }
  struct stat before {};
  ASSERT_EQ(::stat("a.bin", &before), 0);
  ASSERT_TRUE(ReplaceFile("a.bin", Bytes{1, 2}));
  struct stat after {};
  ASSERT_EQ(::stat("a.bin", &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(ReadFile("a.bin"), (std::vector<uint8_t>{1, 2}));
}

// A link is saved through: the target is replaced, the link stays. A link to
// nothing is not followed into making a file. A hard-linked file is written
// in place, so both names still show one file.
TEST(ReplaceFile, LinksStayLinks) {
  ScratchDir dir(false);
  fs::create_directory("shared");
  WriteFile("shared/T.HIG", std::vector<uint8_t>{7, 7, 7});
  ASSERT_EQ(::symlink("shared/T.HIG", "T.HIG"), 0);
  ASSERT_TRUE(ReplaceFile("T.HIG", Bytes{1}));
  EXPECT_TRUE(fs::is_symlink("T.HIG"));
  EXPECT_EQ(ReadFile("shared/T.HIG"), (std::vector<uint8_t>{1}));
  EXPECT_EQ(ListCurrentDirectory(), std::vector<std::string>{"T.HIG"});

  ASSERT_EQ(::symlink("nowhere/X", "D.HIG"), 0);
  EXPECT_FALSE(ReplaceFile("D.HIG", Bytes{1}));
  EXPECT_FALSE(CreateFileIfMissing("D.HIG") && fs::exists("nowhere"));

  WriteFile("a.bin", std::vector<uint8_t>{7, 7, 7});
  ASSERT_EQ(::link("a.bin", "b.bin"), 0);
  for (const Bytes& content : {Bytes{1}, Bytes{1, 2, 3, 4, 5}}) {
    ASSERT_TRUE(ReplaceFile("a.bin", content));
    EXPECT_EQ(ReadFile("b.bin"), content);
    EXPECT_EQ(fs::hard_link_count("a.bin"), 2u);
  }
  ASSERT_TRUE(ReplaceFileStart("b.bin", Bytes{9}));
  EXPECT_EQ(ReadFile("a.bin"), (Bytes{9, 2, 3, 4, 5}));
}

// The empty table is made only where nothing stands: never over a file.
TEST(CreateFileIfMissing, NeverReplacesAFile) {
  ScratchDir dir(false);
  EXPECT_TRUE(CreateFileIfMissing("a.bin"));
  EXPECT_EQ(fs::file_size("a.bin"), 0u);
  WriteFile("a.bin", std::vector<uint8_t>{7});
  EXPECT_TRUE(CreateFileIfMissing("a.bin"));
  EXPECT_EQ(ReadFile("a.bin"), (std::vector<uint8_t>{7}));
}

}  // namespace
