/*
 * Three modal panels built as lines of text and handed to the host to show. Each one runs its own
 * loop on WaitKey, so the caller is held until the panel ends, and each takes its panel down
 * before returning. The two that change something work on local copies and hand back a result only
 * when Enter confirms it.
 */
#include "editor/editor_panels.h"

#include <string>
#include <vector>

#include "platform/host.h"

namespace {
// Keys that type no character arrive as two characters, the first zero, which is why text entry
// below accepts only codes of size 1.
const KeyCode kF2{'\0', '<'}, kF3{'\0', '='}, kF4{'\0', '>'};

void Show(const FrontPanel& panel) { CurrentHost().ShowPanel(panel); }
// An empty panel replaces the one on show.
void Close() { CurrentHost().ShowPanel(FrontPanel{}); }

// The text in lines of `columns` characters, broken where it reaches them.
std::vector<std::string> Lines(const std::string& text, size_t columns) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size(); at += columns) lines.push_back(text.substr(at, columns));
  return lines;
}
}  // namespace

void ShowEditorHelp() {
  FrontPanel help;
  help.lines = {
      "The editor's keys",
      "",
      "Arrows   move the cursor",
      "Enter    place the tile under the cursor",
      "+  -     the next or the previous tile",
      "F4       all 16 tiles: arrows pick, Enter takes",
      "F1       save as NAME.QLV",
      "F2       the level's name and hint",
      "F5       try the board as a level",
      "F6       ask the solver (F7 there plays it)",
      "F7       watch the solver's solution",
      "Esc      leave without saving",
      "",
      "Any key closes this help.",
  };
  Show(help);
  WaitKey();
  Close();
}

// `current` must be 0 to 15, as it indexes `labels` before any key is read.
std::optional<int16_t> ChooseTile(int16_t current, const std::array<const char*, 16>& labels) {
  FrontPanel panel;
  panel.tiles = true;
  int chosen = current;
  for (;;) {
    panel.chosenTile = chosen;
    panel.lines = {"Choose a tile: arrows move, Enter takes it", std::string("  ") + labels[static_cast<size_t>(chosen)]};
    Show(panel);
    const KeyCode key = WaitKey();
    // Adding 15 steps back by one modulo 16 without going negative: 0 becomes 15.
    if (key == keys::Left) chosen = (chosen + 15) % 16;
    if (key == keys::Right) chosen = (chosen + 1) % 16;
    // Up and Down are the same step, since two moves of 8 come back to the start: 3, 11, 3.
    if (key == keys::Up) chosen = (chosen + 8) % 16;
    if (key == keys::Down) chosen = (chosen + 8) % 16;
    if (key == keys::Enter) {
      Close();
      return static_cast<int16_t>(chosen);
    }
    if (key == keys::Esc || key == kF4) {
      Close();
      return std::nullopt;
    }
  }
}

bool EditLevelNotes(LevelNotes& notes) {
  std::string fields[2] = {notes.name, notes.hint};
  const size_t longest[2] = {kLongestLevelName, kLongestLevelHint};
  CurrentHost().TakingText(true);
  int field = 0;
  bool done = false, changed = false;
  while (!done) {
    FrontPanel panel;
    panel.lines = {"The level's name and hint, shown on its card", ""};
    panel.lines.push_back(std::string("Name: ") + fields[0] + (field == 0 ? "_" : ""));
    // The cursor mark is wrapped with the text, so a full hint takes 6 + 120 + 1 = 127 characters,
    // in lines of 46, 46 and 35.
    const std::vector<std::string> hint = Lines("Hint: " + fields[1] + (field == 1 ? "_" : ""), 46);
    panel.lines.insert(panel.lines.end(), hint.begin(), hint.end());
    panel.lines.push_back("");
    panel.lines.push_back(field == 0 ? "Enter: on to the hint   Esc: no change" : "Enter: done   Esc: no change");
    Show(panel);
    const KeyCode key = WaitKey();
    std::string& text = fields[field];
    if (key == keys::Esc || key == kF2) {
      done = true;
    } else if (key == keys::Enter || key == keys::Tab) {
      // Only Enter on the hint accepts; Tab just switches between the fields, either way.
      if (field == 1 && key == keys::Enter) {
        changed = true;
        done = true;
      } else {
        field = 1 - field;
      }
    } else if (key == keys::Backspace) {
      if (!text.empty()) text.pop_back();
    } else if (key.size() == 1 && key[0] >= 32 && key[0] <= 126 && text.size() < longest[field]) {
      if (!(text.empty() && key[0] == ' ')) text += key[0];  // no blank in front
    }
  }
  // Text mode ends here for both outcomes, ahead of the early return for Esc.
  CurrentHost().TakingText(false);
  Close();
  if (!changed) return false;
  const auto trimmed = [](std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  };
  notes.name = trimmed(fields[0]);
  notes.hint = trimmed(fields[1]);
  return true;
}
