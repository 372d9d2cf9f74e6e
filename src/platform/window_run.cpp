#include "platform/window_run.h"

#include <algorithm>
#include <cstring>

#include "platform/video.h"

namespace {
bool Lands(int64_t base, int64_t offset) {
  if (offset < 0 || offset >= kWindowBytes) return false;
  return base + offset >= 0 && base + offset < kDisplayMemoryBytes;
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
  constexpr int64_t kVisible = int64_t{kScreenWidth} * kScreenHeight;
  const int64_t low = stride >= 0 ? start : start + (n - 1) * stride;
  const int64_t high = stride >= 0 ? start + (n - 1) * stride : start;
  if (stride == 1 || stride == -1) {
    std::memset(displayMemory.data() + low, value, static_cast<size_t>(n));
  } else {
    uint8_t* memory = displayMemory.data();
    int64_t address = start;
    for (int64_t i = 0; i < n; ++i, address += stride) memory[address] = value;
  }
  if (low >= kVisible) return;
  if (stride <= kScreenWidth && stride >= -kScreenWidth) {
    // Steps no longer than a row leave no row between the ends untouched.
    const int64_t top = std::min(high, kVisible - 1);
    std::fill(changedRows.begin() + low / kScreenWidth, changedRows.begin() + top / kScreenWidth + 1, uint8_t{1});
    return;
  }
  for (int64_t address = low; address <= high && address < kVisible; address += stride >= 0 ? stride : -stride)
    changedRows[static_cast<size_t>(address / kScreenWidth)] = 1;
}
