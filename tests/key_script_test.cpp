// The key-script language shared by every front end: its key names (and the
// browser's table made from the same keys), the bounds of what it reads, and
// a recorded play that gives the program back every key, clock and date
// reading call for call.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/key_script.h"
#include "platform/play_record.h"
#include "support.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {
TEST(KeyNames, EveryNameStandsForOneKeyAndBack) {
  std::map<KeyCode, std::string> first;
  for (const NamedKey& k : KeyNames()) {
    EXPECT_EQ(KeyByName(k.name), k.key) << k.name;
    first.emplace(k.key, k.name);  // Ctrl-H is Backspace: the first name is the key's
  }
  for (const auto& [key, name] : first) EXPECT_EQ(NameOfKey(key), name);
  EXPECT_EQ(NameOfKey("a"), "a");
  EXPECT_EQ(NameOfKey(KeyCode(1, '\x1f')), "");
  EXPECT_EQ(KeyByName("Nothing"), std::nullopt);
}

// The page's own table (web/host.js) holds the same keys as the script's.
TEST(KeyNames, TheBrowsersTableIsTheSame) {
  std::ifstream in(fs::path(SourceDir()) / "web" / "host.js");
  if (!in) GTEST_SKIP() << "no web/host.js";
  std::stringstream text;
  text << in.rdbuf();
  const std::string js = text.str();
  const size_t start = js.find("const kNamedKeys = {");
  ASSERT_NE(start, std::string::npos);
  const std::string table = js.substr(start, js.find("};", start) - start);
  std::map<std::string, KeyCode> page;
  // Entries "Name: code" or "Name: kExtended | code", separated by commas
  // (read by hand: GCC 12 warns inside <regex> in an optimised build).
  const auto trim = [](std::string t) {
    const size_t a = t.find_first_not_of(" \n\r\t");
    return a == std::string::npos ? std::string() : t.substr(a, t.find_last_not_of(" \n\r\t") - a + 1);
  };
  std::stringstream entries(table.substr(table.find('{') + 1));
  for (std::string entry; std::getline(entries, entry, ',');) {
    entry = trim(entry);
    if (entry.empty()) continue;
    const size_t colon = entry.find(':');
    ASSERT_NE(colon, std::string::npos) << entry;
    std::string value = trim(entry.substr(colon + 1));
    const bool extended = value.rfind("kExtended |", 0) == 0;
    if (extended) value = trim(value.substr(std::string("kExtended |").size()));
    const int code = std::stoi(value, nullptr, 0);
    page[trim(entry.substr(0, colon))] = extended ? KeyCode{'\0', static_cast<char>(code)} : KeyCode(1, static_cast<char>(code));
  }
  std::map<std::string, KeyCode> ours;
  for (const NamedKey& k : KeyNames()) {
    if (*k.browserKey != '\0') ours[k.browserKey] = k.key;
  }
  EXPECT_EQ(page, ours);
}

TEST(KeyScriptParse, RefusesWhatNoScriptMeans) {
  const struct {
    const char* text;
    bool good;
  } cases[] = {
      {"seed 0", true},
      {"seed 43210.987654321012", true},
      {"seed 86399.999", true},
      {"seed -1", false},
      {"seed 18446744073709551616", false},
      {"seed 86400", false},
      {"seed -12.5e3", false},
      {"seed 1e3", false},
      {"seed 1.2.3", false},
      {"seed", false},
      {"seed nan", false},
      {"seed 1 2", false},
      {"calls 3\nkey Up\ncalls 1", true},
      {"calls 0", false},
      {"calls -2", false},
      {"calls 1.5", false},
      {"calls 1\nwait 1", false},
      // Bounds no real play reaches, which hold a hostile script to seconds.
      {"calls 500000000", true},
      {"calls 500000001", false},
      {"calls 999999999999999", false},
      {"calls 300000000\nkey Up\ncalls 200000000", true},
      {"calls 300000000\nkey Up\ncalls 200000001", false},
      {"wait 86400", true},
      {"wait 86400.5", false},
      {"wait 123456789012345678901234567890", false},
      {"clock 10:00:00.123", true},
      {"clock 10:00:00.1", false},
      {"date 29.02.2024 23:59:59", true},
      {"date 29.02.2023", false},
      {"date 01.01.2024 24:00:00", false},
      {"date 01.01.2024 10:00", false},
      {"key Ctrl-A F12", true},
      {"close", true},
      {"close now", false},
      // Where the game begins (from 2: level 1 is the scored game), and a
      // level chosen later in the play (from 1).
      {"practice 2\nkey Enter", true},
      {"practice 9999", true},
      {"key Enter\npractice 1", true},
      {"practice 1", false},
      {"practice 0", false},
      {"key Enter\npractice 0", false},
      {"practice 10000", false},
      {"practice -3", false},
      {"practice 2.5", false},
      {"practice two", false},
      {"practice", false},
      {"practice 2\npractice 3", false},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(ParseKeyScript(c.text, error).has_value(), c.good) << c.text << ": " << error;
    if (!c.good) {
      EXPECT_EQ(error.rfind("line ", 0), 0u) << c.text;
    }
  }
  // Eleven days of waiting are more than any play; the twelfth line is refused.
  std::string days;
  for (int day = 0; day < 12; ++day) days += "key Right\nwait 86400\n";
  std::string error;
  EXPECT_FALSE(ParseKeyScript(days, error).has_value());
  EXPECT_EQ(error, "line 24: the waits add up to more than 1000000 seconds");
}

TEST(KeyScriptRead, OnlyARegularFileWithinTheBound) {
  ScratchDir dir(false);
  std::string error;
  WriteFile("small.txt", std::string("key Up\ncalls 2\n"));
  const auto small = ReadKeyScript("small.txt", error);
  ASSERT_TRUE(small.has_value()) << error;
  EXPECT_TRUE(small->counted);
  EXPECT_EQ(small->commands.size(), 2u);

  // One byte over the bound (a sparse file: it costs no disk).
  { std::ofstream("big.txt"); }
  fs::resize_file("big.txt", KeyScriptLimit() + 1);
  ASSERT_FALSE(ReadKeyScript("big.txt", error).has_value());
  EXPECT_NE(error.find("longer than"), std::string::npos) << error;
  fs::create_directory("folder");
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  for (const char* name : {"folder", "pipe", "missing"}) {
    EXPECT_FALSE(ReadKeyScript(name, error).has_value()) << name;
    EXPECT_EQ(error.rfind("cannot read the script", 0), 0u) << error;
  }

  // The runner refuses the big one with a message and status 2.
  const std::string command = std::string("'") + ScriptProgram() + "' big.txt 2>err.txt";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 2);
  const auto err = ReadFile("err.txt");
  EXPECT_NE(std::string(err.begin(), err.end()).find("big.txt: cannot read the script"), std::string::npos);
}

// A play as the window saw it, call by call: the recorder writes it down and
// the headless runner gives every call the same answer again.
struct Call {
  enum Kind { Poll, Read, Date, Discard, Seed, Choose } kind;
  KeyCode key;  // Poll: "" for none
  double value = 0;  // Read: seconds; Seed: the seed; Choose: the level the chooser chose after the poll
  DateTime date{};
};

// A `practice` line before the play says where its game begins; one within
// the play is a level chosen at that point.
TEST(KeyScriptParse, PracticeAtTheStartIsTheFirstLevelAndLaterAChoice) {
  const struct {
    const char* text;
    int firstGameLevel;
    size_t choices;
  } cases[] = {
      {"key Enter\n", 1, 0},
      {"# a play\nseed 5\npractice 12\nclock 10:00:00\n", 12, 0},
      {"calls 3\npractice 4\ncalls 1\n", 1, 1},
      {"practice 2\nkey Enter\npractice 1\nwait 1\npractice 5\n", 2, 2},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto script = ParseKeyScript(c.text, error);
    ASSERT_TRUE(script.has_value()) << c.text << ": " << error;
    EXPECT_EQ(script->firstGameLevel, c.firstGameLevel) << c.text;
    EXPECT_EQ(std::count_if(script->commands.begin(), script->commands.end(),
                            [](const ScriptCommand& k) { return k.kind == ScriptCommand::Practice; }),
              static_cast<std::ptrdiff_t>(c.choices))
        << c.text;
  }
}

TEST(PlayRecorder, ACountedRecordAnswersEveryCallAsThePlayHadIt) {
  const double t0 = 36000.0;
  const std::vector<Call> play = {
      {Call::Read, "", t0},
      {Call::Seed, "", QuantiseClock(t0)},  // start-up seeds from the clock
      {Call::Poll, ""},
      {Call::Poll, ""},
      {Call::Read, "", t0 + 0.001},  // the same timer tick
      {Call::Read, "", t0 + 0.06},   // the next one
      {Call::Poll, keys::Up},
      {Call::Discard, ""},  // a key typed meanwhile is thrown away
      {Call::Poll, ""},
      {Call::Poll, ""},
      {Call::Choose, "", 7},  // the chooser, after an empty poll
      {Call::Poll, ""},
      {Call::Seed, "", 777.5},  // after a call that found nothing new
      {Call::Poll, keys::Enter},
      {Call::Choose, "", 1},  // after a key
      {Call::Seed, "", 888.25},  // after a key
      {Call::Date, "", 0, DateTime{21, 12, 2026, 10, 0, 3}},
      {Call::Date, "", 0, DateTime{21, 12, 2026, 10, 0, 3}},
      {Call::Read, "", 86399.99},  // the day's last tick
      {Call::Read, "", 0.02},      // past midnight
      {Call::Poll, "a"},
      {Call::Poll, KeyCode(1, '\x01')},
      {Call::Poll, KeyCode(1, '\x1f')},  // no screen knows it: as no key
      {Call::Poll, ""},
  };
  PlayRecorder recorder;
  for (const Call& c : play) {
    switch (c.kind) {
      case Call::Poll: recorder.KeyPolled(c.key.empty() ? nullptr : &c.key); break;
      case Call::Read: recorder.ClockRead(c.value); break;
      case Call::Date: recorder.DateRead(c.date); break;
      case Call::Seed: recorder.Seeded(c.value); break;
      case Call::Choose: recorder.LevelChosen(static_cast<int>(c.value)); break;
      case Call::Discard: break;
    }
  }
  recorder.Closed();
  const std::string text = recorder.Text();

  std::string error;
  auto script = ParseKeyScript(text, error);
  ASSERT_TRUE(script.has_value()) << error << "\n" << text;
  ScriptHost host(std::move(*script));
  host.echoToStderr(false);
  SetHost(&host);
  double seeded = -1;
  SetSeedWatcher([&](double s) { seeded = s; });
  for (size_t i = 0; i < play.size(); ++i) {
    const Call& c = play[i];
    SCOPED_TRACE("call " + std::to_string(i) + " of\n" + text);
    switch (c.kind) {
      case Call::Poll: {
        KeyCode key;
        const bool got = host.PollKey(key);
        const bool named = !NameOfKey(c.key).empty();
        EXPECT_EQ(got, named);
        if (named) {
          EXPECT_EQ(key, c.key);
        }
        // The game asks for a chosen level after every poll: only where one was chosen.
        const bool chosenNext = i + 1 < play.size() && play[i + 1].kind == Call::Choose;
        EXPECT_EQ(host.TakeChosenLevel(), chosenNext ? static_cast<int>(play[i + 1].value) : 0);
        break;
      }
      case Call::Read:
        EXPECT_EQ(QuantiseClock(host.RawClock()), QuantiseClock(c.value));
        break;
      case Call::Date: {
        const DateTime now = host.Now();
        EXPECT_EQ(std::vector<int>({now.day, now.month, now.year, now.hour, now.minute, now.second}),
                  std::vector<int>({c.date.day, c.date.month, c.date.year, c.date.hour, c.date.minute,
                                    c.date.second}));
        break;
      }
      case Call::Seed:
        SeedRandom(-1.0);  // the program's own seeding takes the recorded seed
        EXPECT_EQ(seeded, c.value);
        break;
      case Call::Choose:
        break;  // taken at the poll before
      case Call::Discard:
        host.QueueKey(keys::Esc);
        host.DiscardKeys();
        break;
    }
  }
  SetSeedWatcher(nullptr);
  // The window closed here: the next call ends the program.
  KeyCode key;
  try {
    host.PollKey(key);
    ADD_FAILURE() << "the program went on after the recorded end";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
}

TEST(PlayRecorder, ATimedScriptStillSeedsAtOnceBeforeItsFirstKey) {
  std::string error;
  double seeded = 0;
  SetSeedWatcher([&](double s) { seeded = s; });
  auto host = ScriptHost::Parse("seed 7.25\nkey Up\nseed 99.5\nkey Up\n", error);
  ASSERT_TRUE(host.has_value());
  SetHost(&*host);
  KeyCode key;
  while (!host->PollKey(key)) {
  }
  EXPECT_EQ(seeded, 7.25);
  while (!host->PollKey(key)) {
  }
  EXPECT_EQ(seeded, 7.25);
  SeedRandom(1.0);  // the program's own seeding
  EXPECT_EQ(seeded, 99.5);
  SeedRandom(2.0);
  EXPECT_EQ(seeded, 2.0);
  SetSeedWatcher(nullptr);
}
}  // namespace
