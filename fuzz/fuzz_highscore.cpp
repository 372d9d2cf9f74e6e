// A highscore file read, qualified against, inserted into and shown: a game's
// result goes through the name dialog and the table screen.
#include "fuzz_support.h"
#include "scores/highscore_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::EnterScratchFolder(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::CleanScratchFolder();
  fuzz_support::WriteFile(kHighscoreFileName, data, size);
  ScriptHost host;
  fuzz_support::StartDisplay(host);
  // Points from the input's size and last byte: from nothing to the most a game can have.
  int32_t points = static_cast<int32_t>(size * 977 + (size > 0 ? data[size - 1] : 0));
  if (size > 0 && data[0] == 0xFF) points = INT32_MAX;
  host.QueueText("Fuzz");
  host.QueueKey(keys::Enter);  // the name
  host.QueueKey(keys::Enter);  // the notice of a failed save, or the table
  host.QueueKey(keys::Esc);
  fuzz_support::RunUntilEnd([&] {
    QualifiesForHighscore(points);
    std::string name;
    HighscoreAfterGame(points, name);
    ShowHighscoreTable(HighscoreMode::View);
  });
  fuzz_support::CleanScratchFolder();  // nothing of the input outlives it
  return 0;
}
