// The merged view of the user folder over the installed data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "editor/file_selector.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "support.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// A scratch folder holding data/ (with files) and an as yet missing user/.
struct MergedFolders {
  // Declared first because data and user are built from its path. It is also destroyed last, after
  // the destructor body has switched away from the folders inside it.
  ScratchDir dir{false};
  fs::path data = dir.path() / "data";
  fs::path user = dir.path() / "home" / "quarlen";
  MergedFolders() {
    fs::create_directory(data);
    WriteFile("data/LEVEL1.QLV", std::string("installed"));
    WriteFile("data/LEVEL2.QLV", std::string("installed 2"));
    WriteFile("data/cm9000.QBF", std::string("font"));
    UseMergedFolders(user, data);
  }
  // The choice of folders outlives this object, so it is set back to the working directory;
  // otherwise later tests would look in a scratch folder that is gone.
  ~MergedFolders() { UseOneFolder("."); }
};

TEST(MergedFolders, TheUserCopyShadowsTheInstalledOne) {
  MergedFolders f;
  EXPECT_EQ(ReadWholeFile("LEVEL1.QLV"), (Bytes{'i', 'n', 's', 't', 'a', 'l', 'l', 'e', 'd'}));
  EXPECT_FALSE(fs::exists(f.user));  // reading makes nothing
  ASSERT_TRUE(ReplaceFile("LEVEL1.QLV", Bytes{'u'}));
  EXPECT_EQ(ReadWholeFile("LEVEL1.QLV"), Bytes{'u'});
  // The length follows the same lookup as reading: 1 byte from the user copy now, and the 9 bytes
  // of "installed" once that copy is removed.
  EXPECT_EQ(FileLength("LEVEL1.QLV"), 1u);
  EXPECT_EQ(ReadFile("data/LEVEL1.QLV").size(), 9u);  // the installed file is untouched
  EXPECT_EQ(ReadFile("home/quarlen/LEVEL1.QLV"), std::vector<uint8_t>{'u'});
  EXPECT_TRUE(FileExists("LEVEL2.QLV"));
  EXPECT_FALSE(FileExists("LEVEL3.QLV"));
  EXPECT_TRUE(RemoveFile("LEVEL1.QLV"));  // the installed copy shows again
  EXPECT_EQ(FileLength("LEVEL1.QLV"), 9u);
  EXPECT_FALSE(RemoveFile("LEVEL2.QLV"));  // never removed from the data folder
  EXPECT_TRUE(fs::exists(f.data / "LEVEL2.QLV"));
}

TEST(MergedFolders, EveryWriteGoesToTheUserFolderMadeOnFirstNeed) {
  MergedFolders f;
  // Without write permission on the data folder, a save that tried to put its file there would
  // fail for an ordinary user instead of passing unnoticed.
  fs::permissions(f.data, fs::perms::owner_read | fs::perms::owner_exec);
  ASSERT_TRUE(ReplaceFile("QUARLEN.HIG", Bytes{1, 2}));
  EXPECT_TRUE(fs::is_directory(f.user));
  EXPECT_EQ(ReadFile("home/quarlen/QUARLEN.HIG"), (std::vector<uint8_t>{1, 2}));
  EXPECT_FALSE(fs::exists(f.data / "QUARLEN.HIG"));
  // Write permission has to come back before the scratch folder is cleared, since removing the
  // files in data/ needs it.
  fs::permissions(f.data, fs::perms::owner_all);
}

TEST(MergedFolders, AUserFolderThatCannotBeMadeFailsTheWrite) {
  MergedFolders f;
  // The user folder is home/quarlen, so a regular file named home blocks its creation, even for
  // root. The save must then fail rather than fall back to the data folder.
  WriteFile("home", std::string("a file where the folder should go"));
  EXPECT_FALSE(ReplaceFile("QUARLEN.HIG", Bytes{1}));
  EXPECT_FALSE(fs::exists(f.data / "QUARLEN.HIG"));
}

TEST(MergedFolders, TheChooserListsBothFoldersEachNameOnceInOrder) {
  MergedFolders f;
  fs::create_directories(f.user);
  WriteFile("home/quarlen/LEVEL2.QLV", std::string("mine"));
  WriteFile("home/quarlen/ALPHA.QLV", std::string("mine"));
  WriteFile("home/quarlen/notes.txt", std::string("not a level"));
  fs::create_directory(f.user / "LEVEL1.QLV");  // hides the installed LEVEL1.QLV, as for reading
  // LEVEL2.QLV is in both folders but listed once; notes.txt and cm9000.QBF drop out by extension.
  // The folder LEVEL1.QLV is not listed itself, yet still hides the installed file of that name.
  EXPECT_EQ(ListFilesWithExtension("QLV"), (std::vector<std::string>{"ALPHA.QLV", "LEVEL2.QLV"}));
  fs::remove(f.user / "LEVEL1.QLV");
  EXPECT_EQ(ListFilesWithExtension("QLV"), (std::vector<std::string>{"ALPHA.QLV", "LEVEL1.QLV", "LEVEL2.QLV"}));
}

TEST(OneFolder, ReadsAndWritesOnlyThere) {
  ScratchDir dir(false);
  fs::create_directory("pack");
  WriteFile("LEVEL1.QLV", std::string("outside"));
  WriteFile("pack/LEVEL2.QLV", std::string("inside"));
  UseOneFolder(dir.path() / "pack");
  EXPECT_FALSE(FileExists("LEVEL1.QLV"));
  // The listing follows the chosen folder, not the working directory of the process, which still
  // holds LEVEL1.QLV.
  EXPECT_EQ(ListCurrentDirectory(), std::vector<std::string>{"LEVEL2.QLV"});
  EXPECT_TRUE(ReplaceFile("QUARLEN.HIG", Bytes{1}));
  // Set back for the tests that follow. The two checks below use plain paths from the working
  // directory, which UseOneFolder does not change.
  UseOneFolder(".");
  EXPECT_TRUE(fs::exists("pack/QUARLEN.HIG"));
  EXPECT_FALSE(fs::exists("QUARLEN.HIG"));
}

// The program's folder in an installation finds the installed data folder;
// in a build tree, the tree's link to the source's data; the installed one
// wins where both are.
TEST(DefaultFolders, DataFolderBesideTheInstalledProgramOrInItsBuildTree) {
  ScratchDir dir(false);
  const fs::path bin = dir.path() / "prefix" / "bin";
  fs::create_directories(bin);
  // Neither candidate exists yet, and the answer is then the installed location. The path is kept
  // so that the folder can be made at exactly that place further down.
  const fs::path installed = DataFolderBeside(bin);
  // Only the first step below the scratch folder is checked, so the test demands a place inside
  // the prefix without fixing the rest of the layout.
  EXPECT_EQ(installed.lexically_relative(dir.path()).begin()->string(), "prefix");
  // An ordinary folder takes the place of the build tree's link. It is chosen while the installed
  // folder is missing, and loses as soon as that one is made.
  fs::create_directories(bin / "share" / "quarlen");
  EXPECT_EQ(DataFolderBeside(bin), bin / "share" / "quarlen");
  fs::create_directories(installed);
  EXPECT_EQ(DataFolderBeside(bin), installed);
}

#if !defined(_WIN32)
TEST(DefaultFolders, UserFolderFollowsXdgDataHome) {
  ScratchDir dir(false);
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // Copied because setenv may invalidate the pointer from getenv. The pointer is later used only
  // to tell whether the variable was set, so that an unset one is unset again rather than left
  // empty.
  const std::string saved = oldXdg ? oldXdg : "";
  setenv("XDG_DATA_HOME", "/somewhere/data", 1);
  EXPECT_EQ(DefaultUserFolder(), fs::path("/somewhere/data/quarlen"));
  setenv("XDG_DATA_HOME", "relative", 1);  // ignored: only an absolute one counts
  // Gives the fallback a known start, so the expected path does not depend on who runs the test.
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ(DefaultUserFolder(), fs::path("/home/player/.local/share/quarlen"));
  if (oldXdg) setenv("XDG_DATA_HOME", saved.c_str(), 1); else unsetenv("XDG_DATA_HOME");
}
#endif

}  // namespace
