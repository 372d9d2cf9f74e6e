// The level card's words on any text after a level's board: the lines read
// as the game reads them, the card laid out and drawn over a frame, and the
// same text as a notice and wrapped at every width. Every line the card
// shows holds only characters of its font (printable ASCII), none longer
// than its wrap allows, and every pixel lands inside the frame.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "front/front_text.h"
#include "game/level_notes.h"

namespace {
constexpr int kWidth = 640, kHeight = 480;

void CheckFontText(const std::string& text) {
  for (const char c : text)
    if (c < 32 || c > 126) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string tail(reinterpret_cast<const char*>(data), size);
  const LevelNotes notes = ParseLevelNotes(tail);
  for (const std::string* note : {&notes.name, &notes.hint, &notes.hint2, &notes.chapter})
    if (note->size() > kLevelNoteLength) __builtin_trap();
  LevelCard card;
  card.level = static_cast<int>(size % 64) + 1;
  card.name = notes.name;
  card.hint = notes.hint;
  card.hint2 = notes.hint2;
  card.clearedLevel = size % 3 == 0 ? card.level - 1 : 0;
  card.clearedPoints = static_cast<int32_t>(size * 977);
  std::vector<uint32_t> frame(static_cast<size_t>(kWidth * kHeight), 0);
  card.practice = size % 2 == 0;
  // With and without the chooser's line and a cleared level's keys and stars.
  const CardClear clear{static_cast<int>(size % 997), static_cast<int>(size % 181), static_cast<int>(size % 4),
                        size % 5 == 0 ? std::optional<int>() : std::optional<int>(static_cast<int>(size % 89)),
                        size % 7 == 0};
  for (const bool chooser : {false, true}) {
    const std::vector<FrontLine> lines = LevelCardLines(card, chooser, chooser ? &clear : nullptr);
    for (const FrontLine& line : lines) CheckFontText(line.text);
    DrawLevelCard(frame, lines, 1, 2);
  }
  const std::string folded = FoldToFrontFont(tail);
  CheckFontText(folded);
  DrawFrontNotice(frame, folded, static_cast<int>(size % 4), 3, 4);
  const size_t columns = 1 + size % 61;
  for (const std::string& line : WrapFrontText(folded, columns))
    if (line.size() > columns || line.empty()) __builtin_trap();
  for (const uint32_t pixel : frame)
    if (pixel > 4) __builtin_trap();
  return 0;
}
