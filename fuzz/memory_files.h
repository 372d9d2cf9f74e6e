// The fuzz targets' files: one folder held in memory, behind the same calls
// the game makes for its files (platform/files.h), so that an input costs no
// system call. The files present before every input (the shipped fonts and levels)
// are kept apart from what an input writes, so going back to them copies
// nothing.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace memory_files {

using Bytes = std::vector<uint8_t>;

// A file present before every input.
void AddShippedFile(const std::string& name, Bytes content);
// The fonts of the data folder, and its levels when asked.
void AddShippedDataFiles(bool withLevels);
// Back to the shipped files alone: what the last input wrote or removed is
// forgotten, except for the names kept.
void Reset(const std::set<std::string>& keep = {});
// A file of this input only (as if written), gone at the next Reset.
void PutFile(const std::string& name, const uint8_t* data, size_t size);

}  // namespace memory_files
