// Files as they are found on real disks: huge and sparse ones, links, other
// owners, read-only modes, and what a killed save leaves behind.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <cstring>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "game/level.h"
#include "game/screenshot.h"
#include "platform/files.h"
#include "scores/highscore_file.h"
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
  EXPECT_TRUE(ReadLevelFile(levelMap, "LEVEL1.QLV", facing));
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
  ASSERT_TRUE(WriteLevelFile(levelMap, "BIG.QLV"));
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

// Whatever stands under the name and is no regular file (a folder, a named
// pipe, a socket, a device) is refused with a message naming it and left as
// it was, by every save: the game's files and a path anywhere (settings, the
// recording). As root too, who could otherwise replace a device node.
TEST(ReplaceFile, AnythingButARegularFileIsRefusedAndLeftAlone) {
  ScratchDir dir(false);
  struct Target {
    const char* name;
    const char* kind;
    std::function<bool()> make;
    mode_t type;
  };
  const std::vector<Target> targets = {
      {"folder", "a folder", [] { return ::mkdir("folder", 0755) == 0; }, S_IFDIR},
      {"pipe", "a named pipe", [] { return ::mkfifo("pipe", 0644) == 0; }, S_IFIFO},
      {"socket", "a socket",
       [] {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strcpy(address.sun_path, "socket");
         const bool made = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
         ::close(fd);
         return made;
       },
       S_IFSOCK},
      // The same device as /dev/null; only root may make one.
      {"device", "a device", [] { return ::mknod("device", S_IFCHR | 0666, makedev(1, 3)) == 0; }, S_IFCHR},
  };
  for (const Target& target : targets) {
    if (!target.make()) {
      EXPECT_NE(::geteuid(), 0u) << target.name;
      continue;
    }
    for (int way = 0; way < 3; ++way) {
      const SaveResult saved = way == 0   ? ReplaceFile(target.name, Bytes{1, 2})
                               : way == 1 ? ReplaceFileStart(target.name, Bytes{1, 2})
                                          : SaveFileAt(fs::current_path() / target.name, Bytes{1, 2});
      EXPECT_FALSE(saved) << target.name;
      EXPECT_NE(saved.error.find(target.name), std::string::npos) << saved.error;
      EXPECT_NE(saved.error.find(target.kind), std::string::npos) << saved.error;
      struct stat info {};
      ASSERT_EQ(::lstat(target.name, &info), 0) << target.name;
      EXPECT_EQ(info.st_mode & S_IFMT, target.type) << target.name;
    }
    // Through a link of ours, the same.
    const std::string link = std::string("to-") + target.name;
    ASSERT_EQ(::symlink(target.name, link.c_str()), 0);
    EXPECT_NE(ReplaceFile(link, Bytes{1}).error.find(target.kind), std::string::npos) << link;
  }
  const auto names = ListCurrentDirectory();
  EXPECT_TRUE(std::none_of(names.begin(), names.end(), [](const std::string& n) { return n[0] == '.'; }));
}

// A failing rename or sync is reported, not taken for a save.
TEST(ReplaceFile, AFailedStepIsReportedWithTheFileName) {
  ScratchDir dir(false);
  fs::create_directory("sub");
  WriteFile("sub/a.bin", std::string("old"));
  ::chmod("sub", 0500);  // no new names in the folder
  const SaveResult saved = SaveFileAt("sub/a.bin", Bytes{1});
  ::chmod("sub", 0755);
  if (::geteuid() != 0) {
    EXPECT_FALSE(saved);
    EXPECT_NE(saved.error.find("sub/a.bin cannot be written"), std::string::npos) << saved.error;
    EXPECT_EQ(ReadFile("sub/a.bin"), (std::vector<uint8_t>{'o', 'l', 'd'}));
  }
  ASSERT_EQ(::symlink("nowhere/X", "D.HIG"), 0);
  EXPECT_NE(ReplaceFile("D.HIG", Bytes{1}).error.find("a link to nothing"), std::string::npos);
}

// New files get what the umask leaves of 0666: under umask 002 a folder
// shared by a group stays writable for the group.
TEST(ReplaceFile, NewFilesHonourTheUmask) {
  ScratchDir dir(false);
  for (const mode_t mask : {mode_t{022}, mode_t{002}, mode_t{077}}) {
    const mode_t before = ::umask(mask);
    const std::string name = "new" + std::to_string(mask);
    const bool saved = static_cast<bool>(ReplaceFile(name, Bytes{1}));
    const bool created = CreateFileIfMissing(name + ".empty");
    ::umask(before);
    ASSERT_TRUE(saved && created);
    for (const std::string& file : {name, name + ".empty"}) {
      struct stat info {};
      ASSERT_EQ(::stat(file.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << file;
    }
  }
}

// Two users share a sticky folder (mode 1777, as a shared --folder would
// be). Another user's link, or another name of a file, never makes a save
// write into what it leads to; our own links, and links of the folder's
// owner, are saved through.
class SharedFolder : public ::testing::Test {
 protected:
  static constexpr uid_t kPlayer = 64990;  // the user running the game
  static constexpr uid_t kOther = 64991;   // the user who planted the link

  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
    ASSERT_EQ(::chmod(".", 0755), 0);
    fs::create_directory("home");  // the player's own folder and files
    ASSERT_EQ(::chown("home", kPlayer, kPlayer), 0);
    for (const char* file : {"home/notes.txt", "home/data.bin", "home/empty.bin"}) {
      WriteFile(file, std::string(file == std::string("home/empty.bin") ? "" : "private"));
      ASSERT_EQ(::chown(file, kPlayer, kPlayer), 0);
    }
    fs::create_directory("shared");
    ASSERT_EQ(::chmod("shared", 01777), 0);
  }

  // A link at shared/name to target, belonging to owner.
  static void Plant(const std::string& name, const std::string& target, uid_t owner) {
    const std::string at = "shared/" + name;
    ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0);
    ASSERT_EQ(::lchown(at.c_str(), owner, owner), 0);
  }

  // Runs the saves of the game in shared/ as the player, in a child process.
  static void SaveAsPlayer() {
    const pid_t child = ::fork();
    if (child == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setresgid(kPlayer, kPlayer, kPlayer) != 0 ||
          ::setresuid(kPlayer, kPlayer, kPlayer) != 0 || ::chdir("shared") != 0)
        ::_exit(3);
      ScriptHost host;
      host.echoToStderr(false);
      StartHeadless(host);
      InsertHighscore(100, "ME");
      WriteLevelFile(levelMap, "MINE.QLV");
      WriteScreenshot();
      const std::string text = "key Enter\n";
      const bool recorded = static_cast<bool>(SaveFileAt("play.keys", Bytes(text.begin(), text.end())));
      ::_exit(recorded ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 3);
  }

  ScratchDir dir_{false};
};

TEST_F(SharedFolder, AnotherUsersLinksAndHardLinksAreNotWrittenThrough) {
  Plant("QUARLEN.HIG", "../home/notes.txt", kOther);
  Plant("MINE.QLV", fs::absolute("home/data.bin").string(), kOther);
  Plant("00000001.TGA", "../home/empty.bin", kOther);
  ASSERT_EQ(::link("home/notes.txt", "shared/play.keys"), 0);  // a hard link, maker unknown
  SaveAsPlayer();
  for (const char* file : {"home/notes.txt", "home/data.bin"}) EXPECT_EQ(ReadFile(file).size(), 7u) << file;
  EXPECT_EQ(fs::file_size("home/empty.bin"), 0u);
  for (const char* link : {"shared/QUARLEN.HIG", "shared/MINE.QLV", "shared/00000001.TGA"})
    EXPECT_TRUE(fs::is_symlink(link)) << link;
  EXPECT_EQ(fs::hard_link_count("home/notes.txt"), 2u);
}

TEST_F(SharedFolder, OurOwnLinksAndTheFolderOwnersAreSavedThrough) {
  Plant("QUARLEN.HIG", "../home/notes.txt", kPlayer);
  Plant("MINE.QLV", "../home/data.bin", kPlayer);
  Plant("00000001.TGA", "../home/empty.bin", kPlayer);
  SaveAsPlayer();
  EXPECT_EQ(fs::file_size("home/notes.txt"), 21u * 128u);
  EXPECT_EQ(fs::file_size("home/data.bin"), 704u);
  EXPECT_EQ(fs::file_size("home/empty.bin"), 307986u);
  EXPECT_EQ(ReadFile("shared/play.keys").size(), 10u);

  // The folder's owner may link in a sticky folder of theirs.
  for (const char* file : {"home/notes.txt", "shared/QUARLEN.HIG", "shared/MINE.QLV", "shared/00000001.TGA"})
    fs::remove(file);
  WriteFile("home/notes.txt", std::string("private"));
  ASSERT_EQ(::chown("home/notes.txt", kPlayer, kPlayer), 0);
  ASSERT_EQ(::chown("shared", kOther, kOther), 0);
  Plant("QUARLEN.HIG", "../home/notes.txt", kOther);
  SaveAsPlayer();
  EXPECT_EQ(fs::file_size("home/notes.txt"), 21u * 128u);
}

// A folder shared by a group (set-group-id, group-writable) and a umask of
// 002: a table one player made, another player of the group saves over, and
// the first one saves again; it stays the first player's, in the group.
TEST_F(SharedFolder, AGroupSharedFolderWorksUnderUmask002) {
  constexpr gid_t kGroup = 64992;
  fs::create_directory("group");
  ASSERT_EQ(::chown("group", 0, kGroup), 0);
  ASSERT_EQ(::chmod("group", 02775), 0);
  const auto saveAs = [&](uid_t user, uint8_t byte) {
    const pid_t child = ::fork();
    if (child == 0) {
      const gid_t groups[] = {kGroup};
      if (::setgroups(1, groups) != 0 || ::setresgid(user, user, user) != 0 || ::setresuid(user, user, user) != 0 ||
          ::chdir("group") != 0)
        ::_exit(3);
      ::umask(002);
      ::_exit(ReplaceFile("QUARLEN.HIG", Bytes(2688, byte)) ? 0 : 1);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  for (const auto& [user, byte] : {std::pair{kPlayer, uint8_t{1}}, {kOther, uint8_t{2}}, {kPlayer, uint8_t{3}}}) {
    ASSERT_EQ(saveAs(user, byte), 0) << user;
    struct stat info {};
    ASSERT_EQ(::stat("group/QUARLEN.HIG", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0664u);
    EXPECT_EQ(info.st_uid, kPlayer);
    EXPECT_EQ(info.st_gid, kGroup);
    EXPECT_EQ(ReadFile("group/QUARLEN.HIG"), std::vector<uint8_t>(2688, byte));
  }
}

}  // namespace
