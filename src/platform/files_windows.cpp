// File services on Windows.
#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>

#include "platform/files_os.h"

namespace fs = std::filesystem;

std::optional<Bytes> ReadRegularFile(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return std::nullopt;
  }
  LARGE_INTEGER size{};
  Bytes content;
  if (GetFileSizeEx(file, &size)) content.resize(static_cast<size_t>(size.QuadPart));
  size_t done = 0;
  bool ok = true;
  for (;;) {
    if (done == content.size()) content.resize(content.size() + 4096);  // the file grew
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(content.size() - done, 1u << 30));
    if (!ReadFile(file, content.data() + done, want, &n, nullptr)) ok = false;
    if (!ok || n == 0) break;
    done += n;
  }
  CloseHandle(file);
  if (!ok) return std::nullopt;
  content.resize(done);
  return content;
}

bool MayWriteFile(const fs::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

bool WriteNewFile(const fs::path& path, const Bytes& content, const fs::path* like) {
  (void)like;  // a file that may be replaced has no permissions worth keeping here
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  size_t done = 0;
  while (ok && done < content.size()) {
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(content.size() - done, 1u << 30));
    if (!WriteFile(file, content.data() + done, want, &n, nullptr) || n == 0) ok = false;
    done += n;
  }
  if (ok && !FlushFileBuffers(file)) ok = false;
  if (!CloseHandle(file)) ok = false;
  if (!ok) DeleteFileW(path.c_str());
  return ok;
}

fs::path RunningProgramPath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) {
      buffer.resize(n);
      return fs::path(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}
#endif
