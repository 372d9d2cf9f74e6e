// File services. Every name is a file in the current directory; no command
// shell is ever run. Each call opens, reads or writes and closes its file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// The whole file, or nothing when it cannot be opened or read.
std::optional<Bytes> ReadWholeFile(const std::string& name);
// Length in bytes, or nothing when there is no such regular file.
std::optional<uint64_t> FileLength(const std::string& name);
bool FileExists(const std::string& name);
// Replaces (or creates) the file in one step: the new content goes to a
// private temporary file in the same folder, which is then renamed over the
// name. On any failure the old file is left exactly as it was and false is
// returned.
bool ReplaceFile(const std::string& name, const Bytes& content);
bool RemoveFile(const std::string& name);
// Names of the regular files in the current directory (unordered).
std::vector<std::string> ListCurrentDirectory();
