// Reads for files that are read very often (a font, for every character):
// a bare open, and a whole small file in one read into the caller's buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Opens the file for reading and closes it again; false when it cannot be
// opened.
bool FileOpens(const std::string& name);

// Reads the file into buffer with one read of at most room bytes and returns
// how many it holds; nothing when it cannot be opened or read. A file of room
// bytes or more fills the buffer (a caller that wants to know whether a file
// is longer than its limit asks for one byte more). Nothing waits: a named
// pipe or a device reads what it has at once.
std::optional<size_t> ReadFileInto(const std::string& name, uint8_t* buffer, size_t room);
