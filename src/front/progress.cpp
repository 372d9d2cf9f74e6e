/*
 * Turns progress into text and back, and keeps the file in step with play. Building a ProgressFile
 * reads and parses what is there and saves at once if something had to be dropped; after that
 * Reached and Cleared change the progress in memory first and then write the whole of it. With an
 * empty path the same calls work in memory alone and report success.
 */
#include "front/progress.h"

#include <algorithm>
#include <vector>

#include "platform/files.h"
#include "platform/files_os.h"
#include "platform/text_lines.h"

namespace {
constexpr size_t kLongestFile = 1 << 20;
constexpr int kMostKeys = 1000000;
constexpr int kMostTime = 32767;

// The text of a small regular file, or nothing with the reason.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& file, std::string& why) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    why = "it is not a regular file";
    return std::nullopt;
  }
  // One byte beyond the limit is asked for, so that the size test below can tell a file of exactly
  // 1 MiB from a longer one.
  const auto bytes = ReadRegularFile(file, kLongestFile + 1);
  if (!bytes) {
    why = "it cannot be read";
    return std::nullopt;
  }
  std::string text(bytes->begin(), bytes->end());
  if (text.size() > kLongestFile) {
    why = "it is too long";
    return std::nullopt;
  }
  return text;
}

bool Whole(const std::string& text, int lowest, int highest, int& value) {
  return ParseDigits(text, 7, lowest, highest, value);
}

// "best=3 keys=41 time=150" into its level and best.
bool ParseBest(const std::string& line, int levels, int& level, LevelBest& best) {
  const std::vector<std::string> words = TextWords(line);
  if (words.size() != 3) return false;
  const std::string &a = words[0], &b = words[1], &c = words[2];
  const auto field = [](const std::string& word, const std::string& name, int lowest, int highest, int& value) {
    return word.rfind(name + "=", 0) == 0 && Whole(word.substr(name.size() + 1), lowest, highest, value);
  };
  // The fields must stand in this order. A failure in a later one can leave level or best partly
  // filled, so the caller uses them only on true.
  return field(a, "best", 1, levels, level) && field(b, "keys", 0, kMostKeys, best.keys) &&
         field(c, "time", 0, kMostTime, best.timeLeft);
}
}  // namespace

bool BetterClear(const LevelBest& a, const LevelBest& b) {
  // Time decides only between equal key counts: 41 keys with 10 seconds left beats 42 keys with
  // 150.
  return a.keys != b.keys ? a.keys < b.keys : a.timeLeft > b.timeLeft;
}

Progress ParseProgress(const std::string& text, int levels, std::string& damaged) {
  Progress p;
  damaged.clear();
  size_t at = 0;
  std::string line;
  bool reachedSeen = false;
  for (int number = 1; NextTextLine(text, at, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    bool good = false;
    int level = 0;
    LevelBest best;
    if (line.rfind("reached=", 0) == 0) {
      // A second reached= line counts as damaged and is not parsed, even when the first one was
      // bad, since the flag is set either way.
      good = !reachedSeen && Whole(line.substr(8), 0, levels, p.reached);
      reachedSeen = true;
    } else if (ParseBest(line, levels, level, best)) {
      // emplace keeps an existing entry, so of two lines for one level the first stands and the
      // second is reported as damaged.
      good = p.best.emplace(level, best).second;
    }
    if (!good && damaged.empty()) damaged = "line " + std::to_string(number);
  }
  // A level cleared has been reached.
  if (!p.best.empty()) p.reached = std::max(p.reached, p.best.rbegin()->first);
  return p;
}

std::string FormatProgress(const Progress& p) {
  std::string text = "# Quarlen: the highest level reached and the best clear of each level\n";
  text += "reached=" + std::to_string(p.reached) + "\n";
  for (const auto& [level, best] : p.best)
    text += "best=" + std::to_string(level) + " keys=" + std::to_string(best.keys) +
            " time=" + std::to_string(best.timeLeft) + "\n";
  return text;
}

ProgressFile::ProgressFile(std::filesystem::path file, int levels, std::string& warning)
    : file_(std::move(file)), levels_(levels) {
  warning.clear();
  if (file_.empty()) return;
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;
  std::string why;
  const auto text = ReadSmallFile(file_, why);
  std::string damaged;
  if (text) {
    progress_ = ParseProgress(*text, levels_, damaged);
    if (!damaged.empty()) why = damaged + " is damaged or names no level here";
  } else {
    // A file that could not be read takes the same way out as one with bad lines: a warning, then
    // a save of the still empty progress.
    damaged = why;
  }
  if (damaged.empty()) return;
  warning = "quarlen: " + file_.string() + ": " + why + "; it is left out and the file written anew";
  if (!Save()) warning += " (and the file cannot be written)";
}

bool ProgressFile::Save() {
  // Having no file is not a failure, or every level entered would report one.
  if (file_.empty()) return true;
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  const std::string text = FormatProgress(progress_);
  return static_cast<bool>(SaveFileAt(file_, Bytes(text.begin(), text.end())));
}

bool ProgressFile::Reached(int level) {
  if (level < 1 || level > levels_ || level <= progress_.reached) return true;
  progress_.reached = level;
  return Save();
}

std::optional<LevelBest> ProgressFile::Cleared(int level, const LevelBest& clear, bool& saved) {
  saved = true;
  if (level < 1 || level > levels_) return std::nullopt;
  std::optional<LevelBest> before;
  const auto it = progress_.best.find(level);
  if (it != progress_.best.end()) before = it->second;
  // An equal clear is not better, so it causes no write; saved is still true from the top.
  if (before && !BetterClear(clear, *before)) return before;
  // The new best stays in memory even if the save fails, and the next successful save writes it
  // too.
  progress_.best[level] = clear;
  progress_.reached = std::max(progress_.reached, level);
  saved = Save();
  return before;
}
