// The operating system's side of the file services (files_posix.cpp,
// files_windows.cpp); files.cpp builds everything else on these and
// std::filesystem.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/files.h"

// The whole content of a regular file; nothing for anything else (a folder,
// a named pipe, a device), without ever waiting on one.
std::optional<Bytes> ReadRegularFile(const std::filesystem::path& path);
// True when the existing file may be written by us.
bool MayWriteFile(const std::filesystem::path& path);
// Creates path, which must not exist yet, with content, on the disk before
// it returns. like, when given, is an existing file whose permissions the new
// one takes. False (and nothing left behind) on any failure.
bool WriteNewFile(const std::filesystem::path& path, const Bytes& content,
                  const std::filesystem::path* like);
// The running program's own file, or an empty path when it cannot be told.
std::filesystem::path RunningProgramPath();
