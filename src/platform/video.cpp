/*
 * Keeps display memory, palette and counters in globals that the drawing code and the host share.
 * VbeSetMode has the host open a display and then clears the memory; VbeSetWindow decides where
 * the header's inline reads and writes land. A mode set, a pixel write or a palette change raises
 * the generation counter, by which a host can tell that its picture is out of date.
 * EncodeScreenTga copies the visible picture out and changes none of this state.
 */
#include "platform/video.h"

#include <cstring>

#include "platform/host.h"

VideoCard videoCard;
std::array<uint8_t, kDisplayMemoryBytes> displayMemory{};
std::array<uint8_t, kScreenHeight> changedRows{};

void MarkAllRowsChanged() { changedRows.fill(1); }

namespace {
std::array<PaletteEntry, 256> palette{};
uint8_t pixelMask = 255;

// The VGA power-on palette of the 256-colour mode.
std::array<PaletteEntry, 256> DefaultPalette() {
  std::array<PaletteEntry, 256> p{};
  static const uint8_t ega[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                     {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                     {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                     {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int i = 0; i < 16; ++i) p[i] = {ega[i][0], ega[i][1], ega[i][2]};
  static const uint8_t grey[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) p[16 + i] = {grey[i], grey[i], grey[i]};
  // Nine blocks of 24 hues: three intensities, three saturations each.
  static const uint8_t levels[9][5] = {{0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
                                       {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
                                       {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  // Hue wheel as level indices (r, g, b).
  static const uint8_t wheel[24][3] = {{0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3},
                                       {4, 0, 2}, {4, 0, 1}, {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0},
                                       {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0}, {0, 4, 0}, {0, 4, 1},
                                       {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
  for (int block = 0; block < 9; ++block) {
    for (int h = 0; h < 24; ++h) {
      const uint8_t* l = levels[block];
      // Each wheel entry picks one of the block's five levels per component: block 1, hue 8 is {4,
      // 0, 0}, so entry 64 becomes {63, 31, 31}. The last entry filled is 247.
      p[32 + block * 24 + h] = {l[wheel[h][0]], l[wheel[h][1]], l[wheel[h][2]]};
    }
  }
  // 248 ... 255 stay black.
  return p;
}

}  // namespace

void ResetVideoCard() {
  // This also puts back the switches that tests change, such as granularityKiB, so they have to be
  // set after a reset.
  videoCard = VideoCard{};
  displayMemory.fill(0);
  MarkAllRowsChanged();
  palette = DefaultPalette();
  pixelMask = 255;
}

namespace {
// Its constructor runs during static initialisation, so the default palette is there without an
// explicit call.
struct PowerOn {
  PowerOn() { ResetVideoCard(); }
} powerOn;
}  // namespace

uint16_t VbeGetModeInfo(uint16_t mode, uint8_t* info) {
  if (videoCard.modeInfoFails || mode != kMode640x480x256) return kVbeFailed;
  std::memset(info, 0, 256);
  // The two values differ only in bit 0. An unsupported mode still returns kVbeOk, so the caller
  // has to test that bit.
  const uint16_t attributes = videoCard.modeSupported ? 0x009B : 0x009A;
  info[0] = static_cast<uint8_t>(attributes & 0xFF);
  info[1] = static_cast<uint8_t>(attributes >> 8);
  info[2] = 0x07;                               // window A: exists, readable, writable
  info[3] = videoCard.hasWindowB ? 0x07 : 0x00;  // window B
  info[4] = static_cast<uint8_t>(videoCard.granularityKiB & 0xFF);
  info[5] = static_cast<uint8_t>(videoCard.granularityKiB >> 8);
  info[6] = 64;  // window size in KiB
  info[8] = 0x00;
  info[9] = 0xA0;  // segment A000h
  info[16] = 0x80;
  info[17] = 0x02;  // 640 bytes per line
  info[18] = 0x80;
  info[19] = 0x02;  // 640 pixels
  info[20] = 0xE0;
  info[21] = 0x01;  // 480 lines
  info[25] = 8;     // bits per pixel
  return kVbeOk;
}

uint16_t VbeSetMode(uint16_t mode) {
  if (videoCard.setModeFails || mode != kMode640x480x256) return kVbeFailed;
  // The display comes first: if it cannot open, memory and the mode flag stay as they were.
  if (!CurrentHost().OpenDisplay()) return kVbeFailed;
  displayMemory.fill(0);
  MarkAllRowsChanged();
  videoCard.graphicsMode = true;
  ++videoCard.generation;
  return kVbeOk;
}

uint16_t VbeSetWindow(uint8_t window, uint16_t position) {
  if (window > 1) return kVbeFailed;
  // The position is stored unchecked; WindowWrite and WindowRead check each address instead. With
  // 64 KiB units, position 4 starts at byte 262144, which is row 409, column 384.
  videoCard.windowPosition[window] = position;
  ++videoCard.windowMoves[window];
  return kVbeOk;
}


void TextMode80x25() {
  if (videoCard.graphicsMode) {
    videoCard.graphicsMode = false;
    CurrentHost().CloseDisplay();
  }
}

void SetPixelMask(uint8_t mask) { pixelMask = mask; }

void SetPaletteEntry(int index, int r, int g, int b) {
  if (index < 0 || index > 255) return;
  // Values wrap rather than clamp: 64 becomes 0.
  palette[static_cast<size_t>(index)] = {static_cast<uint8_t>(r & 63), static_cast<uint8_t>(g & 63),
                                         static_cast<uint8_t>(b & 63)};
  ++videoCard.generation;
  ++videoCard.paletteGeneration;
}

PaletteEntry GetPaletteEntry(int index) {
  if (index < 0 || index > 255) return {0, 0, 0};
  return palette[static_cast<size_t>(index)];
}

void EncodeScreenTga(std::array<uint8_t, 307986>& out) {
  // Sizes are low byte first: 128, 2 is 640 and 224, 1 is 480. The final 32 puts the top row
  // first, matching display memory.
  static const uint8_t header[18] = {0, 1, 1, 0, 0, 0, 1, 24, 0, 0, 0, 0, 128, 2, 224, 1, 8, 32};
  std::memcpy(out.data(), header, sizeof header);
  size_t at = 18;
  for (int i = 0; i < 256; ++i) {
    const PaletteEntry e = palette[static_cast<size_t>(i)];
    // TGA stores blue first. Multiplying by 4 turns 63 into 252, where Expand6To8 gives 255.
    out[at++] = static_cast<uint8_t>(e.b * 4);
    out[at++] = static_cast<uint8_t>(e.g * 4);
    out[at++] = static_cast<uint8_t>(e.r * 4);
  }
  std::memcpy(out.data() + at, displayMemory.data(), kScreenWidth * kScreenHeight);
}
