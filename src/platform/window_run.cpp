#include "platform/window_run.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "platform/video.h"

namespace {
bool Lands(int64_t base, int64_t offset) {
  if (offset < 0 || offset >= kWindowBytes) return false;
  return base + offset >= 0 && base + offset < kDisplayMemoryBytes;
}

constexpr int64_t kVisible = int64_t{kScreenWidth} * kScreenHeight;

// Marks the visible rows of the addresses low ... high, all of them written.
void MarkRowsBetween(int64_t low, int64_t high) {
  if (low >= kVisible) return;
  const int64_t top = std::min(high, kVisible - 1);
  const int64_t firstRow = low / kScreenWidth, lastRow = top / kScreenWidth;
  // The ends on their own: most runs lie in one row or two.
  changedRows[static_cast<size_t>(firstRow)] = 1;
  changedRows[static_cast<size_t>(lastRow)] = 1;
  for (int64_t row = firstRow + 1; row < lastRow; ++row) changedRows[static_cast<size_t>(row)] = 1;
}

// Copies n bytes between places that do not overlap. Up to 32 bytes (a row of
// a tile) as two moves of a fixed size that may overlap each other, which the
// compiler writes out in place: no call, which a sanitizer would watch.
void CopyBytes(uint8_t* to, const uint8_t* from, size_t n) {
  const auto twice = [&](auto size) {
    std::memcpy(to, from, size);
    std::memcpy(to + n - size, from + n - size, size);
  };
  if (n > 32) {
    std::memcpy(to, from, n);
  } else if (n >= 16) {
    twice(std::integral_constant<size_t, 16>{});
  } else if (n >= 8) {
    twice(std::integral_constant<size_t, 8>{});
  } else if (n >= 4) {
    twice(std::integral_constant<size_t, 4>{});
  } else {
    for (size_t i = 0; i < n; ++i) to[i] = from[i];
  }
}
}  // namespace

void WindowWriteRun(int32_t offset, int32_t count, int32_t stride, uint8_t value) {
  if (count <= 0) return;
  const int64_t base = WindowAddress(0);
  // The offsets move one way, so the writes that land are one stretch.
  int64_t first = 0, last = count;
  while (first < last && !Lands(base, offset + first * stride)) ++first;
  while (last > first && !Lands(base, offset + (last - 1) * stride)) --last;
  if (first == last) return;
  const int64_t n = last - first;
  const int64_t start = base + offset + first * stride;
  videoCard.generation += static_cast<uint64_t>(n);
  const int64_t low = stride >= 0 ? start : start + (n - 1) * stride;
  const int64_t high = stride >= 0 ? start + (n - 1) * stride : start;
  if (stride == 1 || stride == -1) {
    std::memset(displayMemory.data() + low, value, static_cast<size_t>(n));
  } else {
    // Eight bytes a step, then the rest one by one: the same bytes in the same
    // order, with a loop that instrumented builds count far less often.
    uint8_t* memory = displayMemory.data();
    int64_t address = start, i = 0;
    for (; i + 8 <= n; i += 8, address += 8 * stride) {
      memory[address] = value;
      memory[address + stride] = value;
      memory[address + 2 * stride] = value;
      memory[address + 3 * stride] = value;
      memory[address + 4 * stride] = value;
      memory[address + 5 * stride] = value;
      memory[address + 6 * stride] = value;
      memory[address + 7 * stride] = value;
    }
    for (; i < n; ++i, address += stride) memory[address] = value;
  }
  if (low >= kVisible) return;
  if (stride <= kScreenWidth && stride >= -kScreenWidth) {
    // Steps no longer than a row leave no row between the ends untouched.
    MarkRowsBetween(low, high);
    return;
  }
  for (int64_t address = low; address <= high && address < kVisible; address += stride >= 0 ? stride : -stride)
    changedRows[static_cast<size_t>(address / kScreenWidth)] = 1;
}

void WindowWriteBytes(int32_t offset, const uint8_t* bytes, int32_t count) {
  // The bytes that land: inside the window and inside display memory.
  const int64_t start = WindowAddress(offset);
  const int64_t first = std::max({int64_t{0}, -int64_t{offset}, -start});
  const int64_t last = std::min({int64_t{count}, int64_t{kWindowBytes} - offset, kDisplayMemoryBytes - start});
  if (first >= last) return;
  CopyBytes(displayMemory.data() + start + first, bytes + first, static_cast<size_t>(last - first));
  videoCard.generation += static_cast<uint64_t>(last - first);
  MarkRowsBetween(start + first, start + last - 1);
}
