// The highscore file "QUARLEN.HIG": 128-byte records, no header. Records 1
// to 20 are the table, best first; record 21 holds the entry last pushed out
// and is never read; anything after it is kept as it is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/files.h"

inline constexpr const char* kHighscoreFileName = "QUARLEN.HIG";
inline constexpr size_t kHighscoreRecordBytes = 128;
inline constexpr int kHighscoreRanks = 20;
// Records written by an insertion: the table and the entry pushed out.
inline constexpr int kHighscoreRecordsWritten = kHighscoreRanks + 1;
// A file larger than this is not read (it cannot be a table of ours).
inline constexpr size_t kHighscoreFileLimit = 16u << 20;

// One record. The fields are single-byte text, left-aligned and padded with
// blanks; a slot never filled is NUL throughout.
struct HighscoreRecord {
  std::array<char, 10> points{};
  std::array<char, 30> name{};
  std::array<char, 10> date{};
  std::array<char, 8> time{};
  std::array<uint8_t, 70> filler{};
};

// Ranks 1 to 20 at index 0 to 19, as read from records 1 to 20.
using HighscoreTable = std::array<HighscoreRecord, kHighscoreRanks>;

// The file's whole content, reading it as one. A missing file is created
// empty first (when it cannot be, that is the empty table too). Returns
// nothing when a file is there but cannot be read (or is too large): the
// caller shows the empty table and must not write over it.
std::optional<Bytes> OpenHighscoreFile();

// Record n (from 1) of a file image; bytes past its end read as NUL.
HighscoreRecord ReadHighscoreRecord(const Bytes& file, int n);
// Record n (1 to 20) of the file on disk; an unreadable file reads as NUL.
HighscoreRecord ReadHighscoreRecord(int n);
// Puts all 128 bytes of record n into a file image, extending it with NUL
// bytes when n lies past its end.
void WriteHighscoreRecord(Bytes& file, int n, const HighscoreRecord& record);

// The number in a points field: blanks, tabs and line feeds are skipped, a
// NUL ends the text, and a field without digits is 0.
double PointsValue(const std::array<char, 10>& field);

// The field rule: the value copied from the left, cut to the field's width,
// padded with blanks.
template <size_t N>
void SetField(std::array<char, N>& field, const std::string& value) {
  field.fill(' ');
  for (size_t i = 0; i < N && i < value.size(); ++i) field[i] = value[i];
}

// A finished game's points beat rank 20 (strictly; 0 and below never do).
bool QualifiesForHighscore(int32_t points);
// Inserts the result below every entry it does not beat, pushing the lower
// entries down by one; date and time come from the system clock. The file is
// replaced in one step; returns false (with the old file untouched) when it
// could not be written.
bool InsertHighscore(int32_t points, const std::string& name);
