// The operating system's side of the file services (files_posix.cpp,
// files_windows.cpp); files.cpp builds everything else on these and
// std::filesystem.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/files.h"

// At most maxBytes from the start of a regular file; nothing for anything
// else (a folder, a named pipe, a device), without ever waiting on one.
// Memory grows with what is read, never with what the file claims to hold.
std::optional<Bytes> ReadRegularFile(const std::filesystem::path& path, size_t maxBytes);
// Writes content as the file at path (see ReplaceFile in files.h); with
// keepTail, an existing longer file keeps its bytes after content.
SaveResult SaveFile(const std::filesystem::path& path, const Bytes& content, bool keepTail);
// An empty file at path when nothing is there (never following a link).
bool CreateEmptyFile(const std::filesystem::path& path);
// How long an update waits for another program's lock of its file.
inline constexpr std::chrono::seconds kLockWait{3};
struct LockResult {
  intptr_t handle = 0;  // 0: no lock
  bool busy = false;    // another program held it for the whole wait
};
// A lock for updating path, tried until kLockWait has passed, whileWaiting
// called between tries. No handle and not busy when the file (or its file
// system) takes no lock.
LockResult LockForUpdate(const std::filesystem::path& path, const std::function<void()>& whileWaiting);
void Unlock(intptr_t handle);
#if !defined(_WIN32)
// Where a save of named writes: named itself, or the file its links lead to
// when each link belongs to us or to its folder's owner. Empty when the save
// may go on (exists and info telling what is there), else the refusal: a
// link of another user, a link to nothing, anything but a regular file, a
// file with other names in another user's sticky folder.
std::string ResolveSaveTarget(const std::filesystem::path& named, std::filesystem::path& path, struct stat& info,
                              bool& exists);
#endif
// The running program's own file, or an empty path when it cannot be told.
std::filesystem::path RunningProgramPath();

// The temporary files of a save of the file named name: "." + the start of
// name + "." + the saving process's id + "-" + six digits + ".tmp". Only the
// start of the name is used, so that a name near the longest a folder allows
// still leaves room.
std::string TempFileName(const std::string& name, unsigned long processId, unsigned random);
// The process id in a name of exactly that pattern for name, or nothing.
std::optional<unsigned long> TempFileProcess(const std::string& candidate, const std::string& name);
