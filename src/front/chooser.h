// The level chooser: the levels of the folder in a list over the game's
// picture, the ones reached with their names, chapters, the player's best
// and the par, the others locked. Up and Down (Left and Right too) move by
// one, Page Up and Page Down by a page, Home and End to the ends; Enter
// chooses a level reached, Esc goes back to the card.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "front/progress.h"
#include "platform/host.h"

struct ChooserLevel {
  int level = 0;
  std::string name, chapter;
  std::optional<LevelBest> best;
  std::optional<int> par;
  bool locked = false;
};

// What a key in the chooser did.
enum class ChooserMove { Stay, Back, Chosen };

class LevelChooser {
 public:
  // Lines of the list shown at once.
  static constexpr int kPageLines = 14;
  static constexpr const char* kTitle = "Choose a level to practise";

  void Open(std::vector<ChooserLevel> levels, int selected);
  void Close() { open_ = false; }
  bool open() const { return open_; }
  int selected() const { return levels_.empty() ? 0 : levels_[index_].level; }
  ChooserMove Key(const KeyCode& key);

  // The lines of the list as drawn, top to bottom, and which one is marked.
  struct Line {
    std::string text;
    bool heading = false;
    bool marked = false;
  };
  std::vector<Line> VisibleLines() const;
  // The chooser in a box over the middle of a 640 x 480 frame.
  void Draw(std::vector<uint32_t>& frame, uint32_t ink, uint32_t paper) const;

 private:
  std::vector<ChooserLevel> levels_;
  size_t index_ = 0;
  bool open_ = false;
};

// One level's line: "12 Eye of the ring   best 47  par 47 ***".
std::string ChooserLine(const ChooserLevel& level);
// "1 First steps" as a heading: "Chapter 1: First steps".
std::string ChapterHeading(const std::string& chapter);
