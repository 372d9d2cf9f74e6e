// The operating system's side of the file services (files_posix.cpp,
// files_windows.cpp); files.cpp builds everything else on these and
// std::filesystem.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/files.h"

// At most maxBytes from the start of a regular file; nothing for anything
// else (a folder, a named pipe, a device), without ever waiting on one.
// Memory grows with what is read, never with what the file claims to hold.
std::optional<Bytes> ReadRegularFile(const std::filesystem::path& path, size_t maxBytes);
// Writes content as the file at path (see ReplaceFile in files.h); with
// keepTail, an existing longer file keeps its bytes after content.
bool SaveFile(const std::filesystem::path& path, const Bytes& content, bool keepTail);
// An empty file at path when nothing is there (never following a link).
bool CreateEmptyFile(const std::filesystem::path& path);
// A lock for updating path; 0 when none can be had.
intptr_t LockForUpdate(const std::filesystem::path& path);
void Unlock(intptr_t handle);
// The running program's own file, or an empty path when it cannot be told.
std::filesystem::path RunningProgramPath();

// The temporary files of a save of the file named name: "." + the start of
// name + "." + the saving process's id + "-" + six digits + ".tmp". Only the
// start of the name is used, so that a name near the longest a folder allows
// still leaves room.
std::string TempFileName(const std::string& name, unsigned long processId, unsigned random);
// The process id in a name of exactly that pattern for name, or nothing.
std::optional<unsigned long> TempFileProcess(const std::string& candidate, const std::string& name);
