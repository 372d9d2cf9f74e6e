#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

std::optional<Bytes> ReadWholeFile(const std::string& name) {
  // Non-blocking, so that a named pipe in the way cannot stall the game; a
  // regular file reads the same either way.
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  Bytes content;
  content.resize(static_cast<size_t>(info.st_size));
  size_t done = 0;
  bool ok = true;
  for (;;) {
    if (done == content.size()) content.resize(content.size() + 4096);  // the file grew
    const ssize_t n = ::read(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  content.resize(done);
  return content;
}

std::optional<uint64_t> FileLength(const std::string& name) {
  std::error_code ec;
  if (!fs::is_regular_file(name, ec)) return std::nullopt;
  const auto size = fs::file_size(name, ec);
  if (ec) return std::nullopt;
  return static_cast<uint64_t>(size);
}

bool FileExists(const std::string& name) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(name, ec));
}

bool ReplaceFile(const std::string& name, const Bytes& content) {
  std::error_code ec;
  if (fs::exists(name, ec)) {
    // A folder in the way, or a file its owner made read-only, is not replaced.
    if (!fs::is_regular_file(name, ec) || ::access(name.c_str(), W_OK) != 0) return false;
  }
  std::random_device seed;
  // Named after the start of the file's name only: a name near the longest a
  // folder allows must still leave room for the temporary one.
  std::string temp = ".";
  temp.append(name, 0, 32);
  temp += '.';
  temp += std::to_string(seed() % 1000000u);
  temp += ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  size_t done = 0;
  while (ok && done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
    } else {
      done += static_cast<size_t>(n);
    }
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  // Keep the permissions of the file being replaced.
  struct stat old {};
  if (ok && ::stat(name.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(temp.c_str(), name.c_str()) != 0) ok = false;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

bool RemoveFile(const std::string& name) { return std::remove(name.c_str()) == 0; }

std::vector<std::string> ListCurrentDirectory() {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (it->is_regular_file(typeError)) names.push_back(it->path().filename().string());
  }
  return names;
}
