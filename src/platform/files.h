// File services. Every name is a file in the game's folder (see folders.h);
// no command shell is ever run. Each call opens, reads or writes and closes
// its file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Files the game reads whole are small; a larger one is no file of ours and
// is never read into memory.
inline constexpr size_t kReadLimit = 16u << 20;

// The whole file, or nothing when it cannot be opened or read, or holds more
// than limit bytes.
std::optional<Bytes> ReadWholeFile(const std::string& name, size_t limit = kReadLimit);
// The first count bytes of the file (all of it when it is shorter), however
// long it is; nothing when it cannot be opened or read.
std::optional<Bytes> ReadFileStart(const std::string& name, size_t count);
// Length in bytes, or nothing when there is no such regular file.
std::optional<uint64_t> FileLength(const std::string& name);
bool FileExists(const std::string& name);
// Creates an empty file when nothing stands under the name; never replaces
// or changes anything that does. True when a file is there afterwards.
bool CreateFileIfMissing(const std::string& name);
// Replaces (or creates) the file in one step: the new content goes to a
// temporary file in the same folder, which is then renamed over the name and
// the folder synced. The file keeps its mode, and its owner and group where
// the process may set them; a symbolic link is saved through (its target is
// replaced, the link stays). A hard-linked file, or one whose owner cannot be
// kept, is written in place instead, so that it never splits or changes
// hands. A file without write permission for us (by its mode bits, for root
// too) is never replaced. Temporary files left by an earlier save of the
// same name that was killed are removed. On any failure the old file is left
// as it was and false is returned.
bool ReplaceFile(const std::string& name, const Bytes& content);
// The same, for the start of a file only: an existing file longer than head
// keeps its bytes after it (copied, never held in memory whole).
bool ReplaceFileStart(const std::string& name, const Bytes& head);
bool RemoveFile(const std::string& name);
// Names of the regular files in the current directory (unordered).
std::vector<std::string> ListCurrentDirectory();

// An advisory lock for a read-change-write of the named file, held from
// construction to destruction; other copies of the game wait for it. The
// file is created (empty, exclusively) when missing. Where no lock can be had
// the update goes on without one.
class FileUpdateLock {
 public:
  explicit FileUpdateLock(const std::string& name);
  ~FileUpdateLock();
  FileUpdateLock(const FileUpdateLock&) = delete;
  FileUpdateLock& operator=(const FileUpdateLock&) = delete;

 private:
  intptr_t handle_;
};
