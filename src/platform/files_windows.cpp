// File services on Windows.
#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cwctype>
#include <random>
#include <vector>

#include "platform/files_os.h"
#include "platform/standard_streams.h"

namespace fs = std::filesystem;

namespace {
// WriteFile counts in 32 bits, so data goes out in pieces of at most 1 GiB. A call that succeeds
// but writes nothing counts as a failure, or the loop might never end.
bool WriteAll(HANDLE file, const uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 30));
    if (!WriteFile(file, data + done, want, &n, nullptr) || n == 0) return false;
    done += n;
  }
  return true;
}

// Attributes that cannot be read count as read-only, so SaveFile refuses such a file.
bool ReadOnly(const fs::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// Temporary files of earlier saves of this name whose process is gone.
void RemoveStaleTempFiles(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const auto process = TempFileProcess(it->path().filename().string(), name);
    if (!process) continue;
    if (*process != GetCurrentProcessId()) {
      const HANDLE other = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(*process));
      if (other != nullptr) {
        // A process handle is signalled once its process has ended, so a zero wait that times out
        // means it still runs.
        const bool running = WaitForSingleObject(other, 0) == WAIT_TIMEOUT;
        CloseHandle(other);
        if (running) continue;
      }
    }
    std::error_code typeError;
    // is_regular_file looks through a link at its target, so links are ruled out separately.
    if (it->is_regular_file(typeError) && !it->is_symlink(typeError)) DeleteFileW(it->path().c_str());
  }
}
}  // namespace

std::optional<Bytes> ReadRegularFile(const fs::path& path, size_t maxBytes) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  // The test above went by name; this one asks the opened handle, as the name may have changed
  // hands in between.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return std::nullopt;
  }
  LARGE_INTEGER size{};
  Bytes content;
  if (GetFileSizeEx(file, &size) && size.QuadPart > 0)
    content.resize(std::min(maxBytes, static_cast<size_t>(std::min<LONGLONG>(size.QuadPart, LONGLONG{1} << 40))));
  size_t done = 0;
  bool ok = true;
  uint8_t more[4096];
  while (done < maxBytes) {
    // Past the size it claimed, a small read tells the end from growth.
    const bool beyond = done == content.size();
    uint8_t* into = beyond ? more : content.data() + done;
    // With maxBytes 100 and a file of 10 bytes, the first read asks for 10; the next asks for
    // min(4096, 90) = 90, gets 0 and ends the loop.
    const size_t room = beyond ? std::min(sizeof more, maxBytes - done) : content.size() - done;
    DWORD n = 0;
    if (!ReadFile(file, into, static_cast<DWORD>(std::min<size_t>(room, 1u << 30)), &n, nullptr)) ok = false;
    if (!ok || n == 0) break;
    if (beyond) content.insert(content.end(), more, more + n);
    done += n;
  }
  CloseHandle(file);
  if (!ok) return std::nullopt;
  content.resize(done);
  return content;
}

// The new content is built in a temporary file beside the old one and takes its name only in the
// last step, so a failure before that leaves the old file as it was. Later steps are skipped once
// result holds an error.
SaveResult SaveFile(const fs::path& path, const Bytes& content, bool keepTail) {
  // Reads GetLastError, so call it before another system call can change the code.
  const auto failed = [&](const char* what) {
    return SaveResult{path.string() + " cannot be written (" + what + ", error " + std::to_string(GetLastError()) +
                      ")"};
  };
  std::error_code ec;
  // symlink_status looks at the link itself: a link to nothing counts as existing, then fails the
  // regular-file test and is refused.
  const bool exists = fs::exists(fs::symlink_status(path, ec));
  // A folder or a device in the way, or a file made read-only, is not replaced.
  if (exists && !fs::is_regular_file(path, ec)) return {path.string() + " is not a file; it was left alone"};
  if (exists && ReadOnly(path)) return {path.string() + " is read-only; nothing was written"};
  const fs::path folder = path.parent_path();
  const std::string name = path.filename().string();
  RemoveStaleTempFiles(folder, name);
  std::random_device seed;
  const fs::path temp = folder / TempFileName(name, GetCurrentProcessId(), seed());
  const HANDLE file =
      CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return failed("create");
  SaveResult result;
  if (!WriteAll(file, content.data(), content.size())) result = failed("write");
  if (result && exists && keepTail) {
    const HANDLE old = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (old == INVALID_HANDLE_VALUE) result = failed("open");
    if (result) {
      LARGE_INTEGER at{};
      // The tail starts where content ends: 30 new bytes over an old file of 100 leave bytes 30 to
      // 99 to copy. An old file of 20 has nothing there, so nothing is added.
      at.QuadPart = static_cast<LONGLONG>(content.size());
      std::vector<uint8_t> buffer(65536);
      DWORD n = 0;
      bool ok = SetFilePointerEx(old, at, nullptr, FILE_BEGIN) != 0;
      while (ok && ReadFile(old, buffer.data(), static_cast<DWORD>(buffer.size()), &n, nullptr) && n > 0)
        ok = WriteAll(file, buffer.data(), n);
      if (!ok) result = failed("copy");
      CloseHandle(old);
    }
  }
  if (result && !FlushFileBuffers(file)) result = failed("flush");
  // CloseHandle stands first in the condition because it must run after a failure too. The file
  // was opened without sharing, so it must be closed before the rename.
  if (!CloseHandle(file) && result) result = failed("close");
  if (result && !MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    result = failed("rename");
  if (!result) DeleteFileW(temp.c_str());
  return result;
}

bool CreateEmptyFile(const fs::path& path) {
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return true;
  }
  std::error_code ec;
  // The error code is read first, before exists makes calls that could change it.
  return GetLastError() == ERROR_FILE_EXISTS && fs::exists(fs::symlink_status(path, ec));
}

LockResult LockForUpdate(const fs::path& path, const std::function<void()>& whileWaiting) {
  // A named mutex for the file's full path: no lock file is left about, and
  // the file itself stays free to be read and replaced.
  std::error_code ec;
  // weakly_canonical accepts a path whose end does not exist yet, and brings different spellings
  // of one path to the same mutex name.
  fs::path full = fs::weakly_canonical(fs::absolute(path, ec), ec);
  std::wstring text = full.wstring();
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  // A backslash has its own meaning in mutex names, so the path is turned into a number. Two paths
  // with equal hashes would merely wait for each other.
  uint64_t hash = 1469598103934665603ULL;
  for (const wchar_t c : text) hash = (hash ^ static_cast<uint64_t>(c)) * 1099511628211ULL;
  const std::wstring name = L"Local\\quarlen-update-" + std::to_wstring(hash);
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
  if (mutex == nullptr) return {};
  const auto until = std::chrono::steady_clock::now() + kLockWait;
  for (;;) {
    const DWORD got = WaitForSingleObject(mutex, 20);
    // Abandoned means the last owner ended without releasing the mutex; the wait still made us its
    // owner.
    if (got == WAIT_OBJECT_0 || got == WAIT_ABANDONED) return {reinterpret_cast<intptr_t>(mutex), false};
    if (got != WAIT_TIMEOUT || std::chrono::steady_clock::now() >= until) {
      CloseHandle(mutex);
      // Busy only after a timeout; a wait that failed reports no lock and not busy.
      return {0, got == WAIT_TIMEOUT};
    }
    try {
      if (whileWaiting) whileWaiting();
    } catch (...) {
      CloseHandle(mutex);
      throw;
    }
  }
}

// Windows lets only the owning thread release a mutex, so call this on the thread that called
// LockForUpdate.
void Unlock(intptr_t handle) {
  if (handle == 0) return;
  const auto mutex = reinterpret_cast<HANDLE>(handle);
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}

fs::path RunningProgramPath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    // A path that does not fit returns the full buffer size, so only a smaller n is complete;
    // otherwise the buffer doubles, 260 to 520 and so on.
    if (n < buffer.size()) {
      buffer.resize(n);
      return fs::path(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}
// A Windows program without a console has no streams to fill: its messages
// go through console_messages.
ClosedStreams OpenClosedStandardStreams(bool) { return {}; }
QuietStandardError::QuietStandardError() = default;
QuietStandardError::~QuietStandardError() = default;
#endif
