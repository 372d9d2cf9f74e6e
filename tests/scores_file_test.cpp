// The highscore file: its bytes, qualification, insertion and what happens
// when the file is odd or cannot be written.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host.h"
#include "scores/highscore_file.h"
#include "support.h"

using namespace testing_support;

namespace {

using ByteVector = std::vector<uint8_t>;

// One record as the file holds it.
ByteVector Record(const std::string& points, const std::string& name = "", const std::string& date = "",
                  const std::string& time = "") {
  ByteVector r(128, 0);
  auto put = [&](size_t at, size_t width, const std::string& value) {
    for (size_t i = 0; i < width; ++i) r[at + i] = i < value.size() ? static_cast<uint8_t>(value[i]) : ' ';
  };
  put(0, 10, points);
  put(10, 30, name);
  put(40, 10, date);
  put(50, 8, time);
  return r;
}

ByteVector RecordAt(const ByteVector& file, int n) {
  const auto at = static_cast<std::ptrdiff_t>((n - 1) * 128);
  return ByteVector(file.begin() + at, file.begin() + at + 128);
}

// Ranks 1 to 20 worth 2000, 1900, ..., 100 points, named "P<rank>".
ByteVector FullTable() {
  ByteVector file;
  for (int r = 1; r <= 20; ++r) {
    const ByteVector rec = Record(std::to_string(2100 - 100 * r), std::string("P") + std::to_string(r), "01.02.2003", "04:05:06");
    file.insert(file.end(), rec.begin(), rec.end());
  }
  return file;
}

class HighscoreFile : public ::testing::Test {
 protected:
  void SetUp() override {
    host.echoToStderr(false);
    host.SetDate(5, 3, 2004);
    host.SetTimeOfDay(17 * 3600 + 4 * 60 + 9);
    SetHost(&host);
  }
  ScratchDir dir{false};
  ScriptHost host;
};

TEST_F(HighscoreFile, MissingFileIsCreatedEmptyAndReadsAsTheEmptyTable) {
  EXPECT_FALSE(QualifiesForHighscore(0));
  EXPECT_FALSE(QualifiesForHighscore(-5));
  ASSERT_EQ(FileLength("QUARLEN.HIG"), 0u);
  EXPECT_TRUE(QualifiesForHighscore(1));
  for (int n : {1, 20}) {
    const HighscoreRecord r = ReadHighscoreRecord(n);
    EXPECT_EQ(std::string(r.points.begin(), r.points.end()), std::string(10, '\0'));
    EXPECT_EQ(std::string(r.name.begin(), r.name.end()), std::string(30, '\0'));
  }
  EXPECT_EQ(FileLength("QUARLEN.HIG"), 0u);  // reading never extends it
}

TEST_F(HighscoreFile, QualificationIsStrictlyGreaterThanRankTwenty) {
  WriteFile("QUARLEN.HIG", FullTable());  // rank 20 holds 100
  EXPECT_FALSE(QualifiesForHighscore(99));
  EXPECT_FALSE(QualifiesForHighscore(100));
  EXPECT_TRUE(QualifiesForHighscore(101));

  // A short file: record 20 lies partly past the end, which reads as NUL,
  // so its points field is "10" and then NUL bytes.
  ByteVector shortFile = FullTable();
  shortFile.resize(19 * 128 + 2);
  WriteFile("QUARLEN.HIG", shortFile);
  EXPECT_FALSE(QualifiesForHighscore(10));
  EXPECT_TRUE(QualifiesForHighscore(11));
  shortFile.resize(19 * 128);
  WriteFile("QUARLEN.HIG", shortFile);
  EXPECT_TRUE(QualifiesForHighscore(1));
}

TEST_F(HighscoreFile, FirstInsertionWritesTwentyOneRecords) {
  ASSERT_TRUE(InsertHighscore(1234, "Anna"));
  const ByteVector file = ReadFile("QUARLEN.HIG");
  ASSERT_EQ(file.size(), 2688u);
  std::string expected = "1234      " + std::string("Anna") + std::string(26, ' ') + "05.03.2004" + "17:04:09";
  expected += std::string(70, '\0');
  EXPECT_EQ(std::string(file.begin(), file.begin() + 128), expected);
  EXPECT_EQ(ByteVector(file.begin() + 128, file.end()), ByteVector(20 * 128, 0));

  // Read back by the program as written.
  const HighscoreRecord r = ReadHighscoreRecord(1);
  EXPECT_EQ(PointsValue(r.points), 1234);
  EXPECT_EQ(std::string(r.date.begin(), r.date.end()), "05.03.2004");
}

TEST_F(HighscoreFile, TieGoesBelowAndLowerEntriesMoveDownToRecordTwentyOne) {
  ByteVector table = FullTable();
  // Rank 7 written by hand with blanks in front of its points.
  const ByteVector seventh = Record("  1400", "P7", "01.02.2003", "04:05:06");
  std::copy(seventh.begin(), seventh.end(), table.begin() + 6 * 128);
  WriteFile("QUARLEN.HIG", table);

  ASSERT_TRUE(QualifiesForHighscore(1600));
  ASSERT_TRUE(InsertHighscore(1600, "Tie"));  // rank 5 holds 1600, rank 6 1500
  const ByteVector file = ReadFile("QUARLEN.HIG");
  ASSERT_EQ(file.size(), 2688u);
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(RecordAt(file, n), RecordAt(table, n)) << n;
  EXPECT_EQ(RecordAt(file, 6), Record("1600", "Tie", "05.03.2004", "17:04:09"));
  EXPECT_EQ(RecordAt(file, 7), RecordAt(table, 6));
  // Moved entries lose the blanks in front of their points.
  EXPECT_EQ(RecordAt(file, 8), Record("1400", "P7", "01.02.2003", "04:05:06"));
  for (int n = 9; n <= 21; ++n) EXPECT_EQ(RecordAt(file, n), RecordAt(table, n - 1)) << n;
}

TEST_F(HighscoreFile, FullTableKeepsItsSizeAndEverythingPastRecordTwentyOne) {
  WriteFile("QUARLEN.HIG", FullTable());
  ASSERT_TRUE(InsertHighscore(5000, "A"));
  ASSERT_EQ(ReadFile("QUARLEN.HIG").size(), 2688u);
  ASSERT_TRUE(InsertHighscore(250, "B"));
  ByteVector file = ReadFile("QUARLEN.HIG");
  ASSERT_EQ(file.size(), 2688u);
  EXPECT_EQ(RecordAt(file, 20), Record("250", "B", "05.03.2004", "17:04:09"));
  EXPECT_EQ(RecordAt(file, 21), RecordAt(FullTable(), 19));  // 200 pushed out; 100 is gone

  // Someone else's records after 21, and a stray tail, stay as they were.
  ByteVector tail(128 * 2 + 5);
  for (size_t i = 0; i < tail.size(); ++i) tail[i] = static_cast<uint8_t>(i * 7 + 1);
  file.insert(file.end(), tail.begin(), tail.end());
  WriteFile("QUARLEN.HIG", file);
  ASSERT_TRUE(InsertHighscore(3000, "C"));
  const ByteVector after = ReadFile("QUARLEN.HIG");
  ASSERT_EQ(after.size(), file.size());
  EXPECT_EQ(ByteVector(after.begin() + 2688, after.end()), tail);
  EXPECT_EQ(RecordAt(after, 21), RecordAt(file, 20));
}

TEST_F(HighscoreFile, ThirtyCharacterNameSurvivesBeingMovedDown) {
  const std::string name = "abcdefghijklmnopqrstuvwxyz0123";
  ASSERT_TRUE(InsertHighscore(10, name + "cut"));  // longer text is cut to 30
  for (int points = 20; points <= 40; points += 10) ASSERT_TRUE(InsertHighscore(points, "x"));
  const HighscoreRecord r = ReadHighscoreRecord(4);
  EXPECT_EQ(std::string(r.name.begin(), r.name.end()), name);
  EXPECT_EQ(PointsValue(r.points), 10);
}

TEST(HighscorePoints, ValueOfAPointsField) {
  struct Case {
    std::string field;
    double value;
  };
  const std::vector<Case> cases = {
      {"1234      ", 1234},
      {"  1234    ", 1234},
      {std::string(10, '\0'), 0},
      {std::string(10, ' '), 0},
      {"abc       ", 0},
      {"12ab34    ", 12},
      {"\t\n99     x", 99},
      {std::string("7\0" "8", 3) + "       ", 7},
      {"2147483647", 2147483647.0},
      {"9999999999", 9999999999.0},
      {"\xff\x80garbage", 0},
  };
  for (const Case& c : cases) {
    std::array<char, 10> field{};
    for (size_t i = 0; i < 10; ++i) field[i] = i < c.field.size() ? c.field[i] : ' ';
    EXPECT_EQ(PointsValue(field), c.value) << '"' << c.field << '"';
  }
}

TEST_F(HighscoreFile, GarbledAndOversizedFilesDoNotCrash) {
  ByteVector garbage(128 * 40 + 17);
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>((i * 131 + 7) % 256);
  WriteFile("QUARLEN.HIG", garbage);
  QualifiesForHighscore(1);
  ASSERT_TRUE(InsertHighscore(1, "g"));
  const ByteVector file = ReadFile("QUARLEN.HIG");
  ASSERT_EQ(file.size(), garbage.size());
  for (int n = 1; n <= 21; ++n) {  // the fillers of what we write are NUL
    const ByteVector r = RecordAt(file, n);
    EXPECT_EQ(ByteVector(r.begin() + 58, r.end()), ByteVector(70, 0)) << n;
  }
  EXPECT_EQ(ByteVector(file.begin() + 2688, file.end()), ByteVector(garbage.begin() + 2688, garbage.end()));

  // Far larger than any table: not read, so not written over either.
  ByteVector huge(static_cast<size_t>(kHighscoreFileLimit) + 1, '7');
  WriteFile("QUARLEN.HIG", huge);
  EXPECT_TRUE(QualifiesForHighscore(1));
  EXPECT_FALSE(InsertHighscore(1, "h"));
  EXPECT_EQ(FileLength("QUARLEN.HIG"), huge.size());
}

// Each way a save can fail leaves the stored table byte for byte and says so
// in one line.
struct WriteFailure {
  const char* name;
  bool (*arrange)();  // false: cannot be arranged here
  void (*undo)();
};

void PrintTo(const WriteFailure& f, std::ostream* out) { *out << f.name; }

class HighscoreWriteFailure : public HighscoreFile, public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(HighscoreWriteFailure, OldFileStaysAndOneLineIsPrinted) {
  WriteFile("QUARLEN.HIG", FullTable());
  if (!GetParam().arrange()) GTEST_SKIP() << "cannot be arranged for this user";
  const bool saved = InsertHighscore(5000, "Lost");
  GetParam().undo();
  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadFile("QUARLEN.HIG"), FullTable());
  ASSERT_EQ(host.printedLines().size(), 1u);
  EXPECT_NE(host.printedLines()[0].find("could not be saved"), std::string::npos);
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    EXPECT_EQ(entry.path().filename(), "QUARLEN.HIG");  // no temporary file left behind
  }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, HighscoreWriteFailure,
    ::testing::Values(
        WriteFailure{"FullDisk",
                     [] {
                       std::signal(SIGXFSZ, SIG_IGN);
                       rlimit limit{1000, RLIM_INFINITY};
                       return setrlimit(RLIMIT_FSIZE, &limit) == 0;
                     },
                     [] {
                       rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
                       setrlimit(RLIMIT_FSIZE, &limit);
                     }},
        WriteFailure{"ReadOnlyFolder",
                     [] {
                       if (geteuid() == 0) return false;
                       std::filesystem::permissions(".", std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_exec);
                       return true;
                     },
                     [] { std::filesystem::permissions(".", std::filesystem::perms::owner_all); }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(HighscoreFile, FolderInTheWayCountsAsEmptyAndIsNotSavedOver) {
  std::filesystem::create_directory("QUARLEN.HIG");
  EXPECT_TRUE(QualifiesForHighscore(1));
  EXPECT_FALSE(InsertHighscore(1, "x"));
  EXPECT_TRUE(std::filesystem::is_directory("QUARLEN.HIG"));
  EXPECT_EQ(host.printedLines().size(), 1u);
}

// Another program holds a lock of the table (reading it is enough for a
// shared one): the save waits a few seconds at most, then the result is not
// saved, one line says why, and play goes on. A window closed meanwhile (its
// clock read ends the program) ends the wait at once.
class LockedTable : public HighscoreFile {
 protected:
  // A shared lock of QUARLEN.HIG held by a child process until release().
  void HoldLock() {
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    holder_ = ::fork();
    if (holder_ == 0) {
      ::close(release[1]);
      const int fd = ::open("QUARLEN.HIG", O_RDONLY);
      if (fd < 0 || ::flock(fd, LOCK_SH) != 0) ::_exit(1);
      char byte = 'x';
      if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
      (void)!::read(release[0], &byte, 1);  // until the test (or its process) ends
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);  // the lock is held
    ::close(ready[0]);
  }
  void TearDown() override {
    if (holder_ <= 0) return;
    ::close(release_);
    ::waitpid(holder_, nullptr, 0);
  }
  pid_t holder_ = 0;
  int release_ = -1;
};

class ClosingHost : public ScriptHost {
 public:
  int clockReads = 0;
  int closeAtRead = 0;  // 0: never
  double RawClock() override {
    if (++clockReads == closeAtRead) EndProgram(0);
    return ScriptHost::RawClock();
  }
};

TEST_F(LockedTable, TheSaveGivesUpAfterAWhileOrWhenTheWindowCloses) {
  WriteFile("QUARLEN.HIG", FullTable());
  HoldLock();
  for (const int closeAt : {0, 5}) {
    ClosingHost closing;
    closing.echoToStderr(false);
    closing.closeAtRead = closeAt;
    SetHost(&closing);
    bool saved = true;
    const int status = RunUntilIdle([&] { saved = InsertHighscore(5000, "Blocked"); });
    EXPECT_EQ(ReadFile("QUARLEN.HIG"), FullTable()) << closeAt;
    if (closeAt == 0) {
      EXPECT_EQ(status, -1);
      EXPECT_FALSE(saved);
      ASSERT_EQ(closing.printedLines().size(), 1u);
      EXPECT_NE(closing.printedLines()[0].find("QUARLEN.HIG is locked by another program"), std::string::npos);
      EXPECT_GT(closing.clockReads, 5);  // the window took in its events while it waited
    } else {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(closing.clockReads, closeAt);
      EXPECT_TRUE(closing.printedLines().empty());
    }
  }
  TearDown();
  holder_ = 0;
  SetHost(&host);
  EXPECT_TRUE(InsertHighscore(5000, "Free"));
}

}  // namespace
