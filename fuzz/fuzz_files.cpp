// The file services under a sequence of operations read from the input, in
// a user folder merged over a data folder, with what real folders hold: our
// own links, a link to nothing, hard links, a folder, a named pipe and a
// read-only file under the names. Whatever is asked, a save either writes
// exactly its bytes (read back the same) or refuses and leaves what was
// there as it was, and no temporary file is ever left behind.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace fs = std::filesystem;

namespace {
const char* const kNames[] = {"A.QLV", "B.HIG", "link", "dangling", "dir", "pipe", "hard", "data-only",
                              "read-only", "new", "sub/x", ".."};
constexpr size_t kNameCount = sizeof kNames / sizeof kNames[0];

// What stands under a name: its type and, for a regular file, its bytes.
struct Seen {
  mode_t type = 0;
  std::optional<Bytes> bytes;
  bool operator==(const Seen& other) const { return type == other.type && bytes == other.bytes; }
};

Seen Look(const fs::path& path) {
  Seen seen;
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return seen;
  seen.type = info.st_mode & S_IFMT;
  if (S_ISREG(info.st_mode)) {
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
      char buffer[4096];
      for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
      std::fclose(f);
    }
    seen.bytes = Bytes(text.begin(), text.end());
  }
  return seen;
}

void Prepare() {
  fuzz_support::CleanScratchFolder();
  fs::create_directories("user/dir");
  fs::create_directories("data");
  const auto put = [](const char* name, const std::string& text) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text.data());
    fuzz_support::WriteFile(name, bytes, text.size());
  };
  put("data/data-only", "from the data folder");
  put("data/A.QLV", "hidden by the user folder's");
  put("user/A.QLV", std::string(704, 'B'));
  put("user/read-only", "keep");
  ::chmod("user/read-only", 0444);
  (void)!::symlink("A.QLV", "user/link");
  (void)!::symlink("nowhere/file", "user/dangling");
  (void)!::link("user/A.QLV", "user/hard");
  (void)!::mkfifo("user/pipe", 0644);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Saves sync their files and folders: free on a memory file system.
  std::error_code ec;
  if (fs::is_directory("/dev/shm", ec)) ::setenv("TMPDIR", "/dev/shm", 1);
  fuzz_support::EnterScratchFolder(false);
  UseMergedFolders("user", "data");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Prepare();
  size_t at = 0;
  const auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
  while (at < size) {
    const uint8_t op = next();
    const std::string name = kNames[next() % kNameCount];
    const fs::path path = fs::path("user") / name;
    const size_t length = next() % 64;
    Bytes content;
    for (size_t i = 0; i < length && at < size; ++i) content.push_back(next());
    const Seen before = Look(path);
    switch (op % 9) {
      case 0:
      case 1: {
        const SaveResult saved = op % 9 == 0 ? ReplaceFile(name, content) : ReplaceFileStart(name, content);
        const Seen after = Look(path);
        if (!saved) {
          if (saved.error.empty() || !(after == before)) __builtin_trap();
          break;
        }
        // Saved: read back through the same name, the new bytes first.
        const auto back = ReadWholeFile(name);
        if (!back || back->size() < content.size() || !std::equal(content.begin(), content.end(), back->begin()))
          __builtin_trap();
        if (op % 9 == 0 && *back != content) __builtin_trap();
        break;
      }
      case 2:
        (void)ReadWholeFile(name, length);
        (void)ReadFileStart(name, length);
        break;
      case 3:
        (void)FileLength(name);
        (void)FileExists(name);
        break;
      case 4:
        if (CreateFileIfMissing(name) && before.type != 0 && !(Look(path) == before)) __builtin_trap();
        break;
      case 5: {
        const FileUpdateLock lock(name, [] {});
        if (lock.busy()) __builtin_trap();  // nobody else holds it here
        break;
      }
      case 6:
        (void)ListCurrentDirectory();
        break;
      case 7:
        ::chmod(path.c_str(), (op & 0x80) != 0 ? 0444 : 0644);
        break;
      case 8:
        (void)SaveFileAt(fs::path("user") / "dir" / name, content);
        break;
    }
    // No save leaves a temporary file behind.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("user", ec)) {
      const std::string file = entry.path().filename().string();
      if (file.size() > 4 && file[0] == '.' && file.compare(file.size() - 4, 4, ".tmp") == 0) __builtin_trap();
    }
  }
  return 0;
}
