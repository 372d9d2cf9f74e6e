// A run of equal bytes written inside window A at once: the same as a
// WindowWrite of value at offset, offset + stride, ... (count writes), with
// the same bytes landing, the same rows marked and the same count of writes.
#pragma once

#include <cstdint>

void WindowWriteRun(int32_t offset, int32_t count, int32_t stride, uint8_t value);

// Bytes written one after another inside window A at once: the same as a
// WindowWrite of bytes[k] at offset + k for k = 0 ... count - 1.
void WindowWriteBytes(int32_t offset, const uint8_t* bytes, int32_t count);
