#include "platform/files.h"

#include <filesystem>
#include <random>
#include <set>

#include "platform/files_os.h"
#include "platform/folders.h"

namespace fs = std::filesystem;

std::optional<Bytes> ReadWholeFile(const std::string& name) { return ReadRegularFile(PathForReading(name)); }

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
  return fs::exists(fs::symlink_status(PathForReading(name), ec));
}

bool ReplaceFile(const std::string& name, const Bytes& content) {
  fs::path path;
  if (!PathForWriting(name, path)) return false;
  std::error_code ec;
  const bool exists = fs::exists(path, ec);
  // A folder in the way, or a file its owner made read-only, is not replaced.
  if (exists && (!fs::is_regular_file(path, ec) || !MayWriteFile(path))) return false;
  std::random_device seed;
  // Named after the start of the file's name only: a name near the longest a
  // folder allows must still leave room for the temporary one.
  std::string tempName = ".";
  tempName.append(name, 0, 32);
  tempName += '.';
  tempName += std::to_string(seed() % 1000000u);
  tempName += ".tmp";
  const fs::path temp = path.parent_path() / tempName;
  // The new file keeps the permissions of the one it replaces.
  if (!WriteNewFile(temp, content, exists ? &path : nullptr)) return false;
  // Unlike the C library's rename on some systems, this replaces an existing file.
  fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

bool RemoveFile(const std::string& name) {
  fs::path path;
  if (!PathForWriting(name, path)) return false;
  std::error_code ec;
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
      if (seen.insert(name).second && it->is_regular_file(typeError)) names.push_back(std::move(name));
    }
  }
  return names;
}
