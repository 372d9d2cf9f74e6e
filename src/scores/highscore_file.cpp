#include "scores/highscore_file.h"

#include <cstdio>
#include <cstring>

#include "platform/host.h"

namespace {
constexpr size_t kPointsAt = 0, kNameAt = 10, kDateAt = 40, kTimeAt = 50, kFillerAt = 58;
static_assert(kFillerAt + 70 == kHighscoreRecordBytes);

template <size_t N>
void CopyOut(const Bytes& file, size_t at, std::array<char, N>& field) {
  for (size_t i = 0; i < N; ++i) field[i] = at + i < file.size() ? static_cast<char>(file[at + i]) : '\0';
}

template <typename T, size_t N>
void CopyIn(Bytes& file, size_t at, const std::array<T, N>& field) {
  for (size_t i = 0; i < N; ++i) file[at + i] = static_cast<uint8_t>(field[i]);
}

bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }

std::string TwoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

std::string DateText(const DateTime& now) {
  char text[48];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", now.day, now.month, now.year);
  return text;
}

std::string TimeText(const DateTime& now) {
  return TwoDigits(now.hour) + ":" + TwoDigits(now.minute) + ":" + TwoDigits(now.second);
}
}  // namespace

std::optional<Bytes> OpenHighscoreFile() {
  // Created only when nothing at all stands under the name, and exclusively:
  // a table another copy of the game has just written is never replaced.
  if (!FileExists(kHighscoreFileName) && !CreateFileIfMissing(kHighscoreFileName)) return Bytes{};
  return ReadWholeFile(kHighscoreFileName, kHighscoreFileLimit);
}

HighscoreRecord ReadHighscoreRecord(const Bytes& file, int n) {
  HighscoreRecord record;
  if (n < 1) return record;
  const size_t at = static_cast<size_t>(n - 1) * kHighscoreRecordBytes;
  CopyOut(file, at + kPointsAt, record.points);
  CopyOut(file, at + kNameAt, record.name);
  CopyOut(file, at + kDateAt, record.date);
  CopyOut(file, at + kTimeAt, record.time);
  for (size_t i = 0; i < record.filler.size(); ++i) {
    const size_t byte = at + kFillerAt + i;
    record.filler[i] = byte < file.size() ? file[byte] : 0;
  }
  return record;
}

HighscoreRecord ReadHighscoreRecord(int n) { return ReadHighscoreRecord(OpenHighscoreFile().value_or(Bytes{}), n); }

void WriteHighscoreRecord(Bytes& file, int n, const HighscoreRecord& record) {
  if (n < 1) return;
  const size_t at = static_cast<size_t>(n - 1) * kHighscoreRecordBytes;
  if (file.size() < at + kHighscoreRecordBytes) file.resize(at + kHighscoreRecordBytes, 0);
  CopyIn(file, at + kPointsAt, record.points);
  CopyIn(file, at + kNameAt, record.name);
  CopyIn(file, at + kDateAt, record.date);
  CopyIn(file, at + kTimeAt, record.time);
  CopyIn(file, at + kFillerAt, record.filler);
}

double PointsValue(const std::array<char, 10>& field) {
  size_t i = 0;
  auto skip = [&] {
    while (i < field.size() && IsSkipped(field[i])) ++i;
  };
  auto at = [&](char c) { return i < field.size() && field[i] == c; };
  auto digit = [&] { return i < field.size() && field[i] >= '0' && field[i] <= '9'; };
  skip();
  double sign = 1;
  if (at('-') || at('+')) {
    sign = at('-') ? -1 : 1;
    ++i;
    skip();
  }
  double value = 0;
  while (digit()) {
    value = value * 10 + (field[i] - '0');
    ++i;
    skip();
  }
  if (at('.')) {
    ++i;
    skip();
    for (double scale = 0.1; digit(); scale /= 10) {
      value += (field[i] - '0') * scale;
      ++i;
      skip();
    }
  }
  return sign * value;
}

bool QualifiesForHighscore(int32_t points) {
  const HighscoreRecord last = ReadHighscoreRecord(OpenHighscoreFile().value_or(Bytes{}), kHighscoreRanks);
  return points > 0 && points > PointsValue(last.points);
}

bool InsertHighscore(int32_t points, const std::string& name) {
  const DateTime now = LocalDateTime();
  HighscoreRecord entry;
  SetField(entry.points, std::to_string(points));
  SetField(entry.name, name);
  SetField(entry.date, DateText(now));
  SetField(entry.time, TimeText(now));

  // Read, insert and write under the table's lock, reading it afresh: a
  // result that another copy of the game saved meanwhile stays in. A lock
  // that another program keeps is waited for a few seconds only, the clock
  // read meanwhile so that a window takes in its events (and is closed when
  // asked); then the result is not saved and play goes on.
  const FileUpdateLock lock(kHighscoreFileName, [] { ReadClock(); });
  if (lock.busy()) {
    CurrentHost().PrintLine("Quarlen: the result could not be saved, " + std::string(kHighscoreFileName) +
                            " is locked by another program");
    return false;
  }
  const std::optional<Bytes> stored = OpenHighscoreFile();
  if (!stored) {
    // Something is there that cannot be read: writing would lose it.
    CurrentHost().PrintLine("Quarlen: the result could not be saved, " + std::string(kHighscoreFileName) +
                            " cannot be read");
    return false;
  }
  HighscoreTable table;
  for (int r = 1; r <= kHighscoreRanks; ++r) table[static_cast<size_t>(r - 1)] = ReadHighscoreRecord(*stored, r);

  // Everything past the table stays as it is; the new table goes on top.
  Bytes file = *stored;
  bool inserted = false;
  for (int i = 1; i <= kHighscoreRanks; ++i) {
    HighscoreRecord old = table[static_cast<size_t>(i - 1)];
    old.filler.fill(0);
    const bool beats = points > PointsValue(old.points);
    if (!inserted && beats) WriteHighscoreRecord(file, i, entry);
    if (beats) inserted = true;
    size_t lead = 0;
    while (lead < old.points.size() && old.points[lead] == ' ') ++lead;
    SetField(old.points, std::string(old.points.begin() + static_cast<std::ptrdiff_t>(lead), old.points.end()));
    WriteHighscoreRecord(file, inserted ? i + 1 : i, old);
  }
  if (const SaveResult saved = ReplaceFile(kHighscoreFileName, file); !saved) {
    CurrentHost().PrintLine("Quarlen: the result could not be saved, " + saved.error);
    return false;
  }
  return true;
}
