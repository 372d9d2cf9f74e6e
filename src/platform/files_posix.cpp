// File services on POSIX systems.
#if !defined(_WIN32)
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/files_os.h"

namespace fs = std::filesystem;

namespace {
constexpr size_t kChunk = 64 * 1024;

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Copies from offset `from` of fd `in` to its end onto `out`.
bool CopyFrom(int in, off_t from, int out) {
  std::vector<uint8_t> buffer(kChunk);
  for (off_t at = from;;) {
    const ssize_t n = ::pread(in, buffer.data(), buffer.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!WriteAll(out, buffer.data(), static_cast<size_t>(n))) return false;
    at += n;
  }
}

// Whether we may write the file by its mode bits: the owner's bit for its
// owner, any write bit for root (which access() would always let through, so
// that a file made read-only on purpose is kept from root too), else the
// group's or the others' bit.
bool ModeLetsUsWrite(const struct stat& info) {
  const uid_t me = ::geteuid();
  if (me == 0) return (info.st_mode & 0222) != 0;
  if (info.st_uid == me) return (info.st_mode & S_IWUSR) != 0;
  bool inGroup = info.st_gid == ::getegid();
  if (!inGroup) {
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<size_t>(std::max(count, 0)));
    const int got = count > 0 ? ::getgroups(count, groups.data()) : 0;
    for (int i = 0; i < got; ++i) inGroup = inGroup || groups[static_cast<size_t>(i)] == info.st_gid;
  }
  return (info.st_mode & (inGroup ? S_IWGRP : S_IWOTH)) != 0;
}

bool SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync a folder
  ::close(fd);
  return ok;
}

// Removes the temporary files of earlier saves of this name whose process is
// gone (killed in the middle of a save): only names of exactly our pattern,
// only regular files owned by us, never a link, never anything else.
void RemoveStaleTempFiles(const fs::path& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    const auto process = TempFileProcess(entry->d_name, name);
    if (!process || *process > static_cast<unsigned long>(INT_MAX)) continue;
    const auto pid = static_cast<pid_t>(*process);
    // A save of another copy of the game that is still running is left alone.
    if (pid != ::getpid() && pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM)) continue;
    stale.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  const int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return;
  for (const std::string& temp : stale) {
    struct stat info {};
    if (::fstatat(dirFd, temp.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
        info.st_uid == ::geteuid())
      ::unlinkat(dirFd, temp.c_str(), 0);
  }
  ::close(dirFd);
}

// Writes content over the start of the existing file itself: for a file
// that must not be replaced by another one (hard links, an owner we cannot
// give the new file). Without keepTail the file is then cut to content.
bool WriteInPlace(const fs::path& path, const struct stat& expected, const Bytes& content, bool keepTail) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_dev == expected.st_dev &&
            info.st_ino == expected.st_ino;
  ok = ok && WriteAll(fd, content.data(), content.size());
  if (ok && !keepTail) ok = ::ftruncate(fd, static_cast<off_t>(content.size())) == 0;
  if (ok) ok = ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  return ok;
}
}  // namespace

std::optional<Bytes> ReadRegularFile(const fs::path& path, size_t maxBytes) {
  // Non-blocking, so that a named pipe in the way cannot stall the game; a
  // regular file reads the same either way.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  Bytes content;
  // Room for what the file says it holds, within the bound; a file that
  // grows while it is read gets more, in steps, never past the bound.
  content.resize(std::min(maxBytes, static_cast<size_t>(std::max<off_t>(info.st_size, 0))));
  size_t done = 0;
  bool ok = true;
  uint8_t more[4096];
  while (done < maxBytes) {
    // Past the size it claimed, a small read tells the end from growth
    // (without clearing room that is most likely not needed).
    const bool beyond = done == content.size();
    uint8_t* into = beyond ? more : content.data() + done;
    const size_t room = beyond ? std::min(sizeof more, maxBytes - done) : content.size() - done;
    const ssize_t n = ::read(fd, into, room);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (beyond) content.insert(content.end(), more, more + n);
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  content.resize(done);
  return content;
}

bool SaveFile(const fs::path& named, const Bytes& content, bool keepTail) {
  fs::path path = named;
  struct stat old {};
  bool exists = false;
  if (::lstat(path.c_str(), &old) == 0) {
    if (S_ISLNK(old.st_mode)) {
      // Saved through the link: its target is replaced in its own folder.
      // A link to nothing, or a loop, is not followed into creating a file.
      std::error_code ec;
      path = fs::canonical(named, ec);
      if (ec || ::stat(path.c_str(), &old) != 0) return false;
    }
    exists = true;
    // A folder or anything else in the way, or a file made read-only, stays.
    if (!S_ISREG(old.st_mode) || !ModeLetsUsWrite(old)) return false;
  } else if (errno != ENOENT) {
    return false;
  }
  const fs::path folder = path.parent_path();
  const std::string name = path.filename().string();
  RemoveStaleTempFiles(folder, name);

  // A file with other names (hard links) is written in place: replacing it
  // would split it in two.
  if (exists && old.st_nlink > 1) return WriteInPlace(path, old, content, keepTail);

  int oldFd = -1;
  if (exists && keepTail) {
    oldFd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (oldFd < 0) return false;
  }
  std::random_device seed;
  const fs::path temp = folder / TempFileName(name, static_cast<unsigned long>(::getpid()), seed());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (oldFd >= 0) ::close(oldFd);
    return false;
  }
  bool ok = WriteAll(fd, content.data(), content.size());
  if (ok && oldFd >= 0) ok = CopyFrom(oldFd, static_cast<off_t>(content.size()), fd);
  if (oldFd >= 0) ::close(oldFd);
  bool inPlace = false;
  if (ok && exists) {
    // The new file takes the old one's owner and group (before its mode:
    // a change of owner clears the set-id bits), and then its mode.
    struct stat mine {};
    if (::fstat(fd, &mine) != 0) ok = false;
    if (ok && (mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0)
      inPlace = true;  // we may not give it away: keep the old file and its owner instead
    if (ok && !inPlace && ::fchmod(fd, old.st_mode & 07777) != 0) ok = false;
  }
  if (ok && !inPlace && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && !inPlace && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok || inPlace) ::unlink(temp.c_str());
  if (inPlace) return WriteInPlace(path, old, content, keepTail);
  // After a power cut the new name must be there too.
  if (ok) SyncFolder(folder);
  return ok;
}

bool CreateEmptyFile(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd >= 0) {
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    if (ok) SyncFolder(path.parent_path());
    return ok;
  }
  if (errno != EEXIST) return false;
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

intptr_t LockForUpdate(const fs::path& path) {
  // The lock is on the file itself (through a link, on its target), so no
  // lock file is left about. A save replaces the file by another one: a copy
  // that waited on the old one finds the name moved on and locks the new one.
  CreateEmptyFile(path);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return 0;
    int locked = -1;
    do {
      locked = ::flock(fd, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    struct stat held {}, named {};
    if (locked == 0 && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::stat(path.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino)
      return static_cast<intptr_t>(fd) + 1;
    ::close(fd);
    if (locked != 0) return 0;
  }
  return 0;
}

void Unlock(intptr_t handle) {
  if (handle > 0) ::close(static_cast<int>(handle - 1));  // closing lets the lock go
}

fs::path RunningProgramPath() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return self;
}
#endif
