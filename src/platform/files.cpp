/*
 * Maps the game's file names to real paths and does the file work on them. Reading asks
 * PathForReading and writing asks PathForWriting, so one name may be read in one folder and
 * written in another. The work on the path itself is handed to calls such as ReadRegularFile,
 * SaveFile and LockForUpdate. TempFileName and TempFileProcess are a pair: the second takes apart
 * what the first builds, so their format must change in both.
 */
#include "platform/files.h"

#include <filesystem>
#include <set>

#include "platform/files_os.h"
#include "platform/folders.h"

namespace fs = std::filesystem;

std::optional<Bytes> ReadWholeFile(const std::string& name, size_t limit) {
  // One byte more than allowed is asked for, so that a file that is too long shows itself without
  // being read whole.
  auto content = ReadRegularFile(PathForReading(name), limit + 1);
  if (content && content->size() > limit) return std::nullopt;
  return content;
}

std::optional<Bytes> ReadFileStart(const std::string& name, size_t count) {
  return ReadRegularFile(PathForReading(name), count);
}

std::optional<uint64_t> FileLength(const std::string& name) {
  const fs::path path = PathForReading(name);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  const auto size = fs::file_size(path, ec);
  if (ec) return std::nullopt;
  return static_cast<uint64_t>(size);
}

bool FileExists(const std::string& name) {
  std::error_code ec;
  // symlink_status does not follow links, so a link to nothing counts as existing.
  return fs::exists(fs::symlink_status(PathForReading(name), ec));
}

bool CreateFileIfMissing(const std::string& name) {
  fs::path path;
  if (!PathForWriting(name, path)) return false;
  return CreateEmptyFile(path);
}

namespace {
SaveResult NoFolder(const std::string& name) { return {name + " cannot be written (its folder cannot be made)"}; }
}  // namespace

SaveResult ReplaceFile(const std::string& name, const Bytes& content) {
  fs::path path;
  if (!PathForWriting(name, path)) return NoFolder(name);
  return SaveFile(path, content, false);
}

SaveResult ReplaceFileStart(const std::string& name, const Bytes& head) {
  fs::path path;
  if (!PathForWriting(name, path)) return NoFolder(name);
  return SaveFile(path, head, true);
}

SaveResult SaveFileAt(const fs::path& path, const Bytes& content) { return SaveFile(path, content, false); }

std::string TempFileName(const std::string& name, unsigned long processId, unsigned random) {
  // The remainder is below 1000000, so there are at most six digits and the padding count cannot
  // wrap: 42 becomes "000042". TempFileProcess relies on this width.
  std::string digits = std::to_string(random % 1000000u);
  digits.insert(0, 6 - digits.size(), '0');
  std::string temp = ".";
  temp.append(name, 0, 32);
  temp += '.';
  temp += std::to_string(processId);
  temp += '-';
  temp += digits;
  temp += ".tmp";
  return temp;
}

std::optional<unsigned long> TempFileProcess(const std::string& candidate, const std::string& name) {
  std::string lead = ".";
  lead.append(name, 0, 32);
  lead += '.';
  const std::string tail = ".tmp";
  // The 8 is the shortest middle part: one digit of process id, the dash and six digits. It also
  // keeps the subtraction of 7 below from wrapping.
  if (candidate.size() < lead.size() + tail.size() + 8 || candidate.compare(0, lead.size(), lead) != 0 ||
      candidate.compare(candidate.size() - tail.size(), tail.size(), tail) != 0)
    return std::nullopt;
  const std::string middle = candidate.substr(lead.size(), candidate.size() - lead.size() - tail.size());
  const size_t dash = middle.size() - 7;
  // For "1234-000042" the dash is at 11 - 7 = 4. Digits before it build the id; those after it are
  // only checked.
  if (middle[dash] != '-' || dash == 0 || dash > 10) return std::nullopt;
  unsigned long id = 0;
  for (size_t i = 0; i < middle.size(); ++i) {
    if (i == dash) continue;
    if (middle[i] < '0' || middle[i] > '9') return std::nullopt;
    if (i < dash) id = id * 10 + static_cast<unsigned long>(middle[i] - '0');
  }
  return id;
}

FileUpdateLock::FileUpdateLock(const std::string& name, const std::function<void()>& whileWaiting)
    : handle_(0), busy_(false) {
  fs::path path;
  // Without a path the handle stays 0 and busy() is false, so the caller's update goes on
  // unlocked.
  if (!PathForWriting(name, path)) return;
  const LockResult lock = LockForUpdate(path, whileWaiting);
  handle_ = lock.handle;
  busy_ = lock.busy;
}

FileUpdateLock::~FileUpdateLock() { Unlock(handle_); }

bool RemoveFile(const std::string& name) {
  fs::path path;
  if (!PathForWriting(name, path)) return false;
  std::error_code ec;
  // False when nothing was there as well as when removing failed.
  return fs::remove(path, ec);
}

std::vector<std::string> ListCurrentDirectory() {
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const fs::path& folder : FoldersForListing()) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      // Whatever stands under a name in the user folder hides the data
      // folder's file of that name, as it does for reading.
      std::string name = it->path().filename().string();
      std::error_code typeError;
      // The name must be inserted before the type is tested, or a subfolder would no longer hide a
      // file of its name in a later folder.
      if (seen.insert(name).second && it->is_regular_file(typeError)) names.push_back(std::move(name));
    }
  }
  return names;
}
