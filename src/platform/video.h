// The graphics card of our own making: display memory, the three VESA BIOS
// calls the game uses (mode information, set mode, move the 64 KiB window)
// and the VGA palette.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int32_t kDisplayMemoryBytes = 1 << 20;
inline constexpr int32_t kWindowBytes = 65536;
inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;
inline constexpr uint16_t kVbeOk = 0x004F;
inline constexpr uint16_t kVbeFailed = 0x014F;
inline constexpr uint16_t kMode640x480x256 = 0x101;

// What the card reports and how it behaves; tests change these before start-up.
struct VideoCard {
  uint16_t granularityKiB = 64;
  bool hasWindowB = false;
  bool modeSupported = true;     // bit 0 of the mode attributes
  bool modeInfoFails = false;    // 4F01h returns an error status
  bool setModeFails = false;     // 4F02h returns an error status (also: no display)
  // Window positions in granularity units, and how often each was moved.
  uint16_t windowPosition[2] = {0, 0};
  int64_t windowMoves[2] = {0, 0};
  // Bumped on every write into display memory; a display shows it when it changed.
  uint64_t generation = 0;
  // Bumped on every palette change: every row then looks different.
  uint64_t paletteGeneration = 0;
  bool graphicsMode = false;
};

extern VideoCard videoCard;
extern std::array<uint8_t, kDisplayMemoryBytes> displayMemory;
// One flag per visible row, set when a byte of the row is written; a display
// clears the flags of the rows it has taken.
extern std::array<uint8_t, kScreenHeight> changedRows;
void MarkAllRowsChanged();

// VBE 4F01h: fills the 256-byte mode information block; returns the status word.
uint16_t VbeGetModeInfo(uint16_t mode, uint8_t* info);
// VBE 4F02h: sets the mode and clears display memory; returns the status word.
uint16_t VbeSetMode(uint16_t mode);
// VBE 4F05h: moves window (0 = A, 1 = B) to position (in granularity units).
uint16_t VbeSetWindow(uint8_t window, uint16_t position);
// Byte access inside window A (offset 0 ... 65535). Outside the window or the
// display memory a write goes nowhere and a read gives 0. Inline: every pixel
// of the game comes this way.
inline int64_t WindowAddress(int32_t offset) {
  return static_cast<int64_t>(videoCard.windowPosition[0]) * videoCard.granularityKiB * 1024 + offset;
}
inline void WindowWrite(int32_t offset, uint8_t value) {
  if (static_cast<uint32_t>(offset) >= static_cast<uint32_t>(kWindowBytes)) return;
  const int64_t address = WindowAddress(offset);
  if (static_cast<uint64_t>(address) >= static_cast<uint64_t>(kDisplayMemoryBytes)) return;
  displayMemory[static_cast<size_t>(address)] = value;
  ++videoCard.generation;
  if (address < kScreenWidth * kScreenHeight) changedRows[static_cast<size_t>(address / kScreenWidth)] = 1;
}
inline uint8_t WindowRead(int32_t offset) {
  if (static_cast<uint32_t>(offset) >= static_cast<uint32_t>(kWindowBytes)) return 0;
  const int64_t address = WindowAddress(offset);
  if (static_cast<uint64_t>(address) >= static_cast<uint64_t>(kDisplayMemoryBytes)) return 0;
  return displayMemory[static_cast<size_t>(address)];
}

// Switch back to the 80 x 25 text mode.
void TextMode80x25();

// The VGA palette: 256 entries of three 6-bit components.
struct PaletteEntry {
  uint8_t r, g, b;
};
void SetPixelMask(uint8_t mask);
void SetPaletteEntry(int index, int r, int g, int b);
PaletteEntry GetPaletteEntry(int index);
// 6-bit component to the 8-bit value a modern display shows.
inline uint8_t Expand6To8(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

// Power-on state: default palette, cleared memory, window at 0, no moves.
void ResetVideoCard();

// The visible screen as an uncompressed colour-mapped TGA (307,986 bytes).
void EncodeScreenTga(std::array<uint8_t, 307986>& out);
