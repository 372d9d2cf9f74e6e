// What a player has done in one folder of levels (the shipped set, or a pack
// played with --folder): the highest level reached and the best clear of
// each level, kept in a small text file in the user's folder:
//   reached=12
//   best=3 keys=41 time=150
// (level 3 cleared with 41 keys, 150 seconds of the limit left). A line
// that is damaged or names a level the folder does not have is left out
// with one warning, and the file is written anew without it.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

struct LevelBest {
  int keys = 0;
  int timeLeft = 0;
};

// Fewer keys is better; with as many keys, more time left.
bool BetterClear(const LevelBest& a, const LevelBest& b);

struct Progress {
  int reached = 0;  // 0: no level entered yet
  std::map<int, LevelBest> best;
};

// The progress in the file's text, for a folder of `levels` levels. Lines it
// cannot use are left out; `damaged` then names the first of them.
Progress ParseProgress(const std::string& text, int levels, std::string& damaged);
std::string FormatProgress(const Progress& progress);

class ProgressFile {
 public:
  ProgressFile() = default;
  // Reads the file (none yet: nothing reached). A file with lines left out
  // is written anew at once; `warning` gets one line about it.
  ProgressFile(std::filesystem::path file, int levels, std::string& warning);

  const Progress& progress() const { return progress_; }
  int levels() const { return levels_; }
  // A level entered; false when the file could not be written.
  bool Reached(int level);
  // A level cleared: kept when it is the level's best. Returns the best before
  // it (nothing when it is the first clear).
  std::optional<LevelBest> Cleared(int level, const LevelBest& clear, bool& saved);

 private:
  bool Save();

  std::filesystem::path file_;
  int levels_ = 0;
  Progress progress_;
};
