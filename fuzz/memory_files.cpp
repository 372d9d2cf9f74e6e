// The file calls of the game over one folder in memory, for the fuzz
// targets only (see memory_files.h). Every name is a file of that folder; a
// path names the file of its last part.
#include "memory_files.h"
#include "platform/standard_streams.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string_view>

#include "platform/files.h"
#include "platform/files_os.h"

namespace fs = std::filesystem;

namespace {
std::map<std::string, Bytes, std::less<>> shipped;
// What inputs wrote over or beside the shipped files; nothing: removed.
std::map<std::string, std::optional<Bytes>, std::less<>> changed;

// The last part of a name or path (found without building a path: fonts are
// looked up for every character).
std::string_view Key(std::string_view name) {
  const size_t slash = name.find_last_of("/\\");
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

const Bytes* Find(std::string_view name) {
  const std::string_view key = Key(name);
  if (const auto it = changed.find(key); it != changed.end()) return it->second ? &*it->second : nullptr;
  if (const auto it = shipped.find(key); it != shipped.end()) return &it->second;
  return nullptr;
}

SaveResult Save(const std::string& name, const Bytes& content, bool keepTail) {
  Bytes result = content;
  if (const Bytes* old = Find(name); keepTail && old != nullptr && old->size() > content.size())
    result.insert(result.end(), old->begin() + static_cast<std::ptrdiff_t>(content.size()), old->end());
  changed[std::string(Key(name))] = std::move(result);
  return {};
}
}  // namespace

namespace memory_files {
void AddShippedFile(const std::string& name, Bytes content) { shipped[std::string(Key(name))] = std::move(content); }

void AddShippedDataFiles(bool withLevels) {
  for (const auto& entry : fs::directory_iterator(QUARLEN_DATA_DIR)) {
    const std::string name = entry.path().filename().string();
    const std::string ext = entry.path().extension().string();
    if (ext == ".QBF" || (withLevels && ext == ".QLV" && name.rfind("LEVEL", 0) == 0)) {
      std::ifstream in(entry.path(), std::ios::binary);
      AddShippedFile(name, Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
  }
}

void Reset(const std::set<std::string>& keep) {
  for (auto it = changed.begin(); it != changed.end();) it = keep.count(it->first) ? std::next(it) : changed.erase(it);
}

void PutFile(const std::string& name, const uint8_t* data, size_t size) {
  changed[std::string(Key(name))] = Bytes(data, data + size);
}
}  // namespace memory_files

// The calls of platform/files.h.
std::optional<Bytes> ReadWholeFile(const std::string& name, size_t limit) {
  const Bytes* file = Find(name);
  if (file == nullptr || file->size() > limit) return std::nullopt;
  return *file;
}

std::optional<Bytes> ReadFileStart(const std::string& name, size_t count) {
  const Bytes* file = Find(name);
  if (file == nullptr) return std::nullopt;
  return Bytes(file->begin(), file->begin() + static_cast<std::ptrdiff_t>(std::min(count, file->size())));
}

std::optional<uint64_t> FileLength(const std::string& name) {
  const Bytes* file = Find(name);
  if (file == nullptr) return std::nullopt;
  return file->size();
}

bool FileExists(const std::string& name) { return Find(name) != nullptr; }

bool CreateFileIfMissing(const std::string& name) {
  if (Find(name) == nullptr) changed[std::string(Key(name))] = Bytes{};
  return true;
}

SaveResult ReplaceFile(const std::string& name, const Bytes& content) { return Save(name, content, false); }
SaveResult ReplaceFileStart(const std::string& name, const Bytes& head) { return Save(name, head, true); }
SaveResult SaveFileAt(const fs::path& path, const Bytes& content) { return Save(path.string(), content, false); }
// A file named by its whole path (the progress file) is read from the disk,
// as the game reads it: at most maxBytes of a regular file.
std::optional<Bytes> ReadRegularFile(const fs::path& path, size_t maxBytes) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  Bytes content(maxBytes);
  in.read(reinterpret_cast<char*>(content.data()), static_cast<std::streamsize>(content.size()));
  if (in.bad()) return std::nullopt;
  content.resize(static_cast<size_t>(in.gcount()));
  return content;
}

bool RemoveFile(const std::string& name) {
  if (Find(name) == nullptr) return false;
  changed[std::string(Key(name))] = std::nullopt;
  return true;
}

std::vector<std::string> ListCurrentDirectory() {
  std::vector<std::string> names;
  for (const auto& [name, content] : changed)
    if (content) names.push_back(name);
  for (const auto& entry : shipped)
    if (!changed.count(entry.first)) names.push_back(entry.first);
  return names;
}

// Nobody else runs: the lock is always had at once.
FileUpdateLock::FileUpdateLock(const std::string&, const std::function<void()>&) : handle_(0), busy_(false) {}
FileUpdateLock::~FileUpdateLock() = default;

// The data folder is never looked for beside the program here.
fs::path RunningProgramPath() { return {}; }

// The streams of a program's start: a target's are always open.
ClosedStreams OpenClosedStandardStreams(bool) { return {}; }
QuietStandardError::QuietStandardError() = default;
QuietStandardError::~QuietStandardError() = default;
