// File services. Every name is a file in the game's folder (see folders.h);
// no command shell is ever run. Each call opens, reads or writes and closes
// its file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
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
// What a save did: nothing to say when the file was written, else one line
// naming the file and why nothing was written.
struct SaveResult {
  std::string error;
  explicit operator bool() const { return error.empty(); }
};

// Replaces (or creates) the file in one step: the new content goes to a
// temporary file in the same folder (made exclusively, never through a
// link), which is then synced, renamed over the name and the folder synced.
// The file keeps its mode, and its owner and group where the process may set
// them; a new file has the mode the umask leaves of 0666. Refused, with
// nothing written and whatever is there left alone: anything but a regular
// file (a folder, a device, a named pipe, a socket); a file without write
// permission for us (by its mode bits, for root too); a symbolic link that
// belongs neither to us nor to the owner of its folder (the kernel's rule for
// sticky folders); a link to nothing; a file with other names in a sticky
// folder owned by someone else. Our own links are saved through (their
// target is replaced, the link stays). A hard-linked file, or one whose
// owner cannot be kept, is written in place instead, so that it never splits
// or changes hands. Temporary files left by an earlier save of the same name
// that was killed are removed. On any failure the old file is left as it was.
SaveResult ReplaceFile(const std::string& name, const Bytes& content);
// The same, for the start of a file only: an existing file longer than head
// keeps its bytes after it (copied, never held in memory whole).
SaveResult ReplaceFileStart(const std::string& name, const Bytes& head);
// The same save for a path anywhere (not a name in the game's folder): the
// one way every other file (settings, recordings) is written.
SaveResult SaveFileAt(const std::filesystem::path& path, const Bytes& content);
bool RemoveFile(const std::string& name);
// Names of the regular files in the current directory (unordered).
std::vector<std::string> ListCurrentDirectory();

// An advisory lock for a read-change-write of the named file, held from
// construction to destruction. The file is created (empty, exclusively) when
// missing. Another program's lock is waited for at most a few seconds,
// whileWaiting called between tries (a window takes in its events there, and
// may end the program); after that the lock is busy() and the update must
// not go on. Where no lock can be had at all (a file system without locks)
// the update goes on without one.
class FileUpdateLock {
 public:
  explicit FileUpdateLock(const std::string& name, const std::function<void()>& whileWaiting = {});
  ~FileUpdateLock();
  FileUpdateLock(const FileUpdateLock&) = delete;
  FileUpdateLock& operator=(const FileUpdateLock&) = delete;
  bool busy() const { return busy_; }

 private:
  intptr_t handle_;
  bool busy_;
};
