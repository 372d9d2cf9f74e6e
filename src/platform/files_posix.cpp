// File services on POSIX systems.
#if !defined(_WIN32)
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/files_os.h"
#include "platform/standard_streams.h"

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

// 0 when the folder is synced (or cannot be opened to be synced, or its file
// system cannot sync a folder), else the error.
int SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  const int error = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS ? 0 : errno;
  ::close(fd);
  return error;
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
// Empty when written, else why not.
std::string WriteInPlace(const fs::path& named, const fs::path& path, const struct stat& expected,
                         const Bytes& content, bool keepTail) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return named.string() + " cannot be written (open: " + std::strerror(errno) + ")";
  std::string error;
  const auto fail = [&](const char* what) {
    if (error.empty()) error = named.string() + " cannot be written (" + what + ": " + std::strerror(errno) + ")";
  };
  struct stat info {};
  if (::fstat(fd, &info) != 0) fail("fstat");
  // Something else put there since it was looked at is left alone.
  if (error.empty() && (!S_ISREG(info.st_mode) || info.st_dev != expected.st_dev || info.st_ino != expected.st_ino))
    error = named.string() + " changed while it was saved; nothing was written";
  if (error.empty() && !WriteAll(fd, content.data(), content.size())) fail("write");
  if (error.empty() && !keepTail && ::ftruncate(fd, static_cast<off_t>(content.size())) != 0) fail("ftruncate");
  if (error.empty() && ::fsync(fd) != 0) fail("fsync");
  if (::close(fd) != 0) fail("close");
  return error;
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

namespace {
std::string Failed(const fs::path& named, const char* what, int error) {
  return named.string() + " cannot be written (" + what + ": " + std::strerror(error) + ")";
}

// What stands in the way of a save, in words, for anything but a regular file.
const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  return "no regular file";
}

fs::path FolderOf(const fs::path& path) {
  const fs::path folder = path.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

// Whether a sticky folder is shared with others: its owner is not us.
bool ForeignStickyFolder(const struct stat& folder) {
  return (folder.st_mode & S_ISVTX) != 0 && folder.st_uid != ::geteuid();
}
}  // namespace

std::string ResolveSaveTarget(const fs::path& named, fs::path& path, struct stat& info, bool& exists) {
  path = named;
  exists = false;
  // Each link is followed only when the kernel's protected-symlinks rule
  // would follow it in a sticky folder: it belongs to us or to the folder's
  // owner. A link another user planted never redirects a save.
  for (int hops = 0;; ++hops) {
    if (::lstat(path.c_str(), &info) != 0) {
      if (errno != ENOENT) return Failed(named, "lstat", errno);
      // A link to nothing is not followed into making a file.
      if (hops > 0) return named.string() + " is a link to nothing; nothing was written";
      return {};
    }
    if (!S_ISLNK(info.st_mode)) break;
    if (hops == 40) return named.string() + " is a loop of links; nothing was written";
    struct stat folder {};
    if (::stat(FolderOf(path).c_str(), &folder) != 0) return Failed(named, "stat", errno);
    if (info.st_uid != ::geteuid() && info.st_uid != folder.st_uid)
      return named.string() + " is a link made by another user; nothing was written";
    std::error_code ec;
    const fs::path target = fs::read_symlink(path, ec);
    if (ec) return Failed(named, "readlink", ec.value());
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  exists = true;
  if (!S_ISREG(info.st_mode))
    return named.string() + " is " + KindOf(info.st_mode) + ", not a file; it was left alone";
  if (info.st_nlink > 1) {
    // Another name of the file in a shared sticky folder may have been made
    // by anyone: writing through it could change someone else's file.
    struct stat folder {};
    if (::stat(FolderOf(path).c_str(), &folder) != 0) return Failed(named, "stat", errno);
    if (ForeignStickyFolder(folder))
      return named.string() + " has other names in a shared folder; nothing was written";
  }
  return {};
}

SaveResult SaveFile(const fs::path& named, const Bytes& content, bool keepTail) {
  fs::path path;
  struct stat old {};
  bool exists = false;
  if (std::string refused = ResolveSaveTarget(named, path, old, exists); !refused.empty()) return {refused};
  // A file made read-only stays.
  if (exists && !ModeLetsUsWrite(old)) return {named.string() + " is read-only; nothing was written"};
  const fs::path folder = path.parent_path();
  const std::string name = path.filename().string();
  RemoveStaleTempFiles(folder, name);

  // A file with other names (hard links) is written in place: replacing it
  // would split it in two.
  if (exists && old.st_nlink > 1) return {WriteInPlace(named, path, old, content, keepTail)};

  int oldFd = -1;
  if (exists && keepTail) {
    oldFd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (oldFd < 0) return {Failed(named, "open", errno)};
  }
  std::random_device seed;
  const fs::path temp = folder / TempFileName(name, static_cast<unsigned long>(::getpid()), seed());
  // A new file gets what the umask leaves of read and write for everyone, so
  // a group-shared folder stays shared.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int error = errno;
    if (oldFd >= 0) ::close(oldFd);
    return {Failed(named, "create", error)};
  }
  std::string error;
  const auto fail = [&](const char* what) {
    if (error.empty()) error = Failed(named, what, errno);
  };
  if (!WriteAll(fd, content.data(), content.size())) fail("write");
  if (error.empty() && oldFd >= 0 && !CopyFrom(oldFd, static_cast<off_t>(content.size()), fd)) fail("write");
  if (oldFd >= 0) ::close(oldFd);
  bool inPlace = false;
  if (error.empty() && exists) {
    // The new file takes the old one's owner and group (before its mode:
    // a change of owner clears the set-id bits), and then its mode.
    struct stat mine {};
    if (::fstat(fd, &mine) != 0) fail("fstat");
    if (error.empty() && (mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0)
      inPlace = true;  // we may not give it away: keep the old file and its owner instead
    if (error.empty() && !inPlace && ::fchmod(fd, old.st_mode & 07777) != 0) fail("fchmod");
  }
  if (error.empty() && !inPlace && ::fsync(fd) != 0) fail("fsync");
  if (::close(fd) != 0) fail("close");
  if (error.empty() && !inPlace && ::rename(temp.c_str(), path.c_str()) != 0) fail("rename");
  if (!error.empty() || inPlace) ::unlink(temp.c_str());
  if (!error.empty()) return {error};
  if (inPlace) return {WriteInPlace(named, path, old, content, keepTail)};
  // After a power cut the new name must be there too.
  if (const int synced = SyncFolder(folder); synced != 0) return {Failed(named, "fsync of its folder", synced)};
  return {};
}

bool CreateEmptyFile(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd >= 0) {
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    if (ok) SyncFolder(path.parent_path());  // a failure here leaves the name only unsynced
    return ok;
  }
  if (errno != EEXIST) return false;
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

LockResult LockForUpdate(const fs::path& named, const std::function<void()>& whileWaiting) {
  // The lock is on the file itself (through a link, on its target), so no
  // lock file is left about. A save replaces the file by another one: a copy
  // that waited on the old one finds the name moved on and locks the new one.
  CreateEmptyFile(named);
  fs::path path;
  struct stat info {};
  bool exists = false;
  // Nothing that a save would refuse (another's link, a device) is opened.
  if (!ResolveSaveTarget(named, path, info, exists).empty() || !exists) return {};
  const auto until = std::chrono::steady_clock::now() + kLockWait;
  for (;;) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    int locked = -1;
    do {
      locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    const int error = errno;
    struct stat held {}, now {};
    if (locked == 0 && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::stat(path.c_str(), &now) == 0 &&
        held.st_dev == now.st_dev && held.st_ino == now.st_ino)
      return {static_cast<intptr_t>(fd) + 1, false};
    ::close(fd);
    // A file system without locks: the update goes on without one.
    if (locked != 0 && error != EWOULDBLOCK) return {};
    if (std::chrono::steady_clock::now() >= until) return {0, locked != 0};
    // Held by another program: wait a little, let the caller take in its
    // events (a close of the window ends the wait), and try again.
    if (locked != 0) {
      const struct timespec slice {0, 20 * 1000 * 1000};
      ::nanosleep(&slice, nullptr);
      if (whileWaiting) whileWaiting();
    }
  }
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

ClosedStreams OpenClosedStandardStreams(bool outputMustWork) {
  ClosedStreams closed;
  bool* const flags[] = {&closed.input, &closed.output, &closed.errors};
  // In order: open() takes the lowest free descriptor, so each one lands where it is missing.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    *flags[fd] = true;
    int opened = -1;
    if (fd == 1 && outputMustWork) opened = ::open("/dev/full", O_WRONLY);
    if (opened < 0) opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened < 0) ::_exit(1);  // no /dev/null: nowhere safe to go on, nowhere to say so
    if (opened != fd) {
      if (::dup2(opened, fd) < 0) ::_exit(1);
      ::close(opened);
    }
  }
  return closed;
}

QuietStandardError::QuietStandardError() {
  std::fflush(stderr);
  const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (quiet < 0) return;
  saved_ = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
  if (saved_ >= 0 && ::dup2(quiet, 2) < 0) {
    ::close(saved_);
    saved_ = -1;
  }
  ::close(quiet);
}

QuietStandardError::~QuietStandardError() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  ::dup2(saved_, 2);
  ::close(saved_);
}
#endif
