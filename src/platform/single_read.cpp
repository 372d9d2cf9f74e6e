#include "platform/single_read.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/folders.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {
int OpenForReading(const std::string& name) {
  // Non-blocking, so that a named pipe in the way cannot stall the game.
  return ::open(PathForReading(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}
}  // namespace

bool FileOpens(const std::string& name) {
  const int fd = OpenForReading(name);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

std::optional<size_t> ReadFileInto(const std::string& name, uint8_t* buffer, size_t room) {
  const int fd = OpenForReading(name);
  if (fd < 0) return std::nullopt;
  // A regular file gives all it holds up to room in one read, so a shorter
  // answer is its end: no size asked before, no read to find the end after.
  ssize_t n;
  do {
    n = ::read(fd, buffer, room);
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  if (n < 0) return std::nullopt;
  return static_cast<size_t>(n);
}
#else
bool FileOpens(const std::string& name) { return ReadFileStart(name, 0).has_value(); }

std::optional<size_t> ReadFileInto(const std::string& name, uint8_t* buffer, size_t room) {
  const auto content = ReadFileStart(name, room);
  if (!content) return std::nullopt;
  std::copy(content->begin(), content->end(), buffer);
  return content->size();
}
#endif
