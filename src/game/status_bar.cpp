#include "game/status_bar.h"

#include "gfx/primitives.h"
#include "gfx/text.h"

namespace {
constexpr int16_t kBarY = 468;
constexpr int16_t kBoxBottom = 480;
constexpr int16_t kScreenRight = 640;  // the Time box reaches one past the last column

struct FieldLayout {
  const char* label;
  int16_t labelX;
  int16_t boxLeft;
  int16_t boxRight;
};

constexpr FieldLayout kFields[] = {
    {"Level:", 0, 56, 104},   {"Stones:", 104, 168, 224}, {"Jumps:", 224, 280, 328},
    {"Lifes:", 328, 384, 432}, {"Points:", 432, 496, 568}, {"Time:", 568, 616, 640},
};

const FieldLayout& Layout(StatusField field) { return kFields[static_cast<int>(field)]; }

void ClearBox(int16_t left, int16_t right) { DrawBox3D(left, kBarY, right, kBoxBottom, 0, 0, 0); }

int32_t FieldValue(const GameState& counters, StatusField field) {
  switch (field) {
    case StatusField::Level:
      return counters.level;
    case StatusField::Stones:
      return counters.stones;
    case StatusField::Jumps:
      return counters.jumps;
    case StatusField::Lifes:
      return counters.lives;
    case StatusField::Points:
      return counters.points;
    case StatusField::Time:
      break;
  }
  return counters.timeLimit - counters.elapsed;
}

// Left edge of the widest Time box drawn since it was last cleared to its
// usual size; a shorter value must clear that much again.
constexpr int16_t kTimeBoxLeftAtStart = 616;
int16_t timeBoxDrawnLeft = kTimeBoxLeftAtStart;

// The remaining time with its leading blank (or minus sign). Up to three
// digits it stands at x = 608 with the box 616 ... 640; a longer value is
// right-aligned to the screen's edge and its box grows to the left.
void ShowTime(const GameState& counters, int32_t colour) {
  const int32_t remaining = counters.timeLimit - counters.elapsed;
  std::string text;
  if (remaining >= 0) text.push_back(' ');
  text += NumberText(remaining);
  const auto width = static_cast<int16_t>(8 * text.size());
  int16_t x = 608;
  int16_t boxLeft = 616;
  if (x + width > kScreenRight) {
    x = static_cast<int16_t>(kScreenRight - width);
    boxLeft = static_cast<int16_t>(x + 8);
  }
  ClearBox(timeBoxDrawnLeft < boxLeft ? timeBoxDrawnLeft : boxLeft, kScreenRight);
  timeBoxDrawnLeft = boxLeft;
  DrawText(text, "cm9000", x, kBarY, 0, colour);
}
}  // namespace

std::string NumberText(int32_t value) { return std::to_string(value); }

void ShowStatusValue(const GameState& counters, StatusField field, int32_t colour) {
  if (field == StatusField::Time) {
    ShowTime(counters, colour);
    return;
  }
  const FieldLayout& f = Layout(field);
  ClearBox(f.boxLeft, f.boxRight);
  DrawText(NumberText(FieldValue(counters, field)), "cm9000", f.boxLeft, kBarY, 0, colour);
}

void DrawStatusBar(const GameState& counters) {
  for (StatusField field : {StatusField::Level, StatusField::Stones, StatusField::Jumps, StatusField::Lifes,
                            StatusField::Points, StatusField::Time}) {
    const FieldLayout& f = Layout(field);
    DrawText(f.label, "cm9000", f.labelX, kBarY, 0, kLabelColour);
    // At the start of a pass the Time value is "180": drawn with its blank
    // from 608 its digits stand at 616, where the bar puts them.
    ShowStatusValue(counters, field, field == StatusField::Level ? kLevelColour : kValueColour);
  }
}

void ResetStatusBar() { timeBoxDrawnLeft = kTimeBoxLeftAtStart; }
