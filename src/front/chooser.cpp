/*
 * Keeps a list of levels with one of them marked, moves the mark by keys and draws the page around
 * it. Opening takes over the caller's list; each key then moves the mark or ends the choice, and
 * the return value tells which. Headings are not stored but worked out when the visible lines are
 * asked for, so the index counts levels, not lines. Drawing uses those same lines.
 */
#include "front/chooser.h"

#include <algorithm>

#include "front/front_text.h"
#include "front/par.h"

namespace {
constexpr int kWidth = 640, kHeight = 480;
constexpr int kScale = 2;
constexpr int kLineHeight = (kFrontGlyphHeight + 3) * kScale;
constexpr size_t kNameColumns = 22;
const KeyCode kHome{'\0', 'G'}, kEnd{'\0', 'O'}, kPageUp{'\0', 'I'}, kPageDown{'\0', 'Q'};

// Cuts or fills to exactly `width`, so the columns after a name line up whatever its length.
std::string Padded(std::string text, size_t width) {
  if (text.size() > width) text.resize(width);
  text.resize(width, ' ');
  return text;
}

// Longer text is kept whole: 1234 in a width of 3 pushes the rest of the line right by one.
std::string RightAligned(const std::string& text, size_t width) {
  std::string out(text.size() >= width ? 0 : width - text.size(), ' ');
  out.append(text);
  return out;
}
}  // namespace

std::string ChooserLine(const ChooserLevel& level) {
  std::string line = RightAligned(std::to_string(level.level), 3);
  line.append(" ");
  if (level.locked) return line.append("locked");
  // A name in UTF-8 in the font's characters, as on the level card.
  const std::string name = FoldToFrontFont(level.name);
  line.append(Padded(name.empty() ? "Level " + std::to_string(level.level) : name, kNameColumns));
  line.append(" best ").append(RightAligned(level.best ? std::to_string(level.best->keys) : "-", 3));
  line.append("  par ").append(RightAligned(level.par ? std::to_string(*level.par) : "-", 3));
  if (level.best) line.append(" ").append(static_cast<size_t>(StarsFor(level.best->keys, level.par)), '*');
  return line;
}

// Only a first word made of digits counts as the number: "2" alone gives "Chapter 2", "The end"
// gives "Chapter: The end".
std::string ChapterHeading(const std::string& text) {
  const std::string chapter = FoldToFrontFont(text);
  const size_t blank = chapter.find(' ');
  const std::string number = chapter.substr(0, blank);
  const bool numbered = !number.empty() && std::all_of(number.begin(), number.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
  if (!numbered) return "Chapter: " + chapter;
  if (blank == std::string::npos) return "Chapter " + number;
  return "Chapter " + number + ": " + chapter.substr(blank + 1);
}

// A `selected` that is not in the list leaves the mark on the first line. An empty list stays
// closed, which keeps `Key` from taking 1 from a size of 0.
void LevelChooser::Open(std::vector<ChooserLevel> levels, int selected) {
  levels_ = std::move(levels);
  index_ = 0;
  for (size_t i = 0; i < levels_.size(); ++i)
    if (levels_[i].level == selected) index_ = i;
  open_ = !levels_.empty();
}

ChooserMove LevelChooser::Key(const KeyCode& key) {
  if (!open_) return ChooserMove::Back;
  const size_t last = levels_.size() - 1;
  if (key == keys::Up || key == keys::Left) {
    if (index_ > 0) --index_;
  } else if (key == keys::Down || key == keys::Right) {
    if (index_ < last) ++index_;
  } else if (key == kPageUp) {
    // The index is unsigned, so it is compared before subtracting: 20 goes to 6, while 14 or less
    // goes to 0.
    index_ = index_ > static_cast<size_t>(kPageLines) ? index_ - kPageLines : 0;
  } else if (key == kPageDown) {
    index_ = std::min(last, index_ + kPageLines);
  } else if (key == kHome) {
    index_ = 0;
  } else if (key == kEnd) {
    index_ = last;
  } else if (key == keys::Enter || key == keys::Space) {
    if (!levels_[index_].locked) {
      // Closing leaves the list and the index alone, so `selected` still names the chosen level
      // afterwards.
      open_ = false;
      return ChooserMove::Chosen;
    }
  } else if (key == keys::Esc || key == keys::Backspace) {
    open_ = false;
    return ChooserMove::Back;
  }
  return ChooserMove::Stay;
}

std::vector<LevelChooser::Line> LevelChooser::VisibleLines() const {
  // Every level's line, with a heading where a new chapter begins.
  std::vector<Line> all;
  size_t marked = 0;
  std::string chapter;
  for (size_t i = 0; i < levels_.size(); ++i) {
    const ChooserLevel& level = levels_[i];
    // Locked levels give no heading, which would reveal their chapter. A level without a chapter
    // leaves `chapter` standing, so the same chapter going on after it gets no second heading.
    if (!level.locked && !level.chapter.empty() && level.chapter != chapter) {
      chapter = level.chapter;
      all.push_back({ChapterHeading(chapter), true, false});
    }
    if (i == index_) marked = all.size();
    all.push_back({ChooserLine(level), false, i == index_});
  }
  // A page around the marked line, the marked line a third from the top.
  const size_t page = kPageLines;
  size_t first = marked > page / 3 ? marked - page / 3 : 0;
  if (all.size() > page) first = std::min(first, all.size() - page);
  else first = 0;
  const size_t end = std::min(all.size(), first + page);
  return std::vector<Line>(all.begin() + static_cast<std::ptrdiff_t>(first), all.begin() + static_cast<std::ptrdiff_t>(end));
}

void LevelChooser::Draw(std::vector<uint32_t>& frame, uint32_t ink, uint32_t paper) const {
  constexpr int kMargin = 16;
  const std::string title = kTitle;
  const std::string footer = "Enter plays it, Esc goes back";
  const int w = 600;
  const int h = 2 * kMargin + 2 * kLineHeight + 16 + kPageLines * kLineHeight;
  const int left = (kWidth - w) / 2, top = (kHeight - h) / 2;
  DrawFrontBox(frame, kWidth, kHeight, left, top, w, h, 3, ink, paper);
  int y = top + kMargin;
  DrawFrontText(frame, kWidth, kHeight, (kWidth - FrontTextWidth(title, kScale)) / 2, y, title, kScale, ink);
  y += kLineHeight + 8;
  const int textLeft = left + kMargin;
  for (const Line& line : VisibleLines()) {
    if (line.marked) {
      // The marked line in paper on a bar of ink.
      DrawFrontBox(frame, kWidth, kHeight, left + 6, y - 3, w - 12, kLineHeight, 0, ink, ink);
      DrawFrontText(frame, kWidth, kHeight, textLeft, y, line.text, kScale, paper);
    } else {
      DrawFrontText(frame, kWidth, kHeight, textLeft, y, line.text, kScale, ink);
    }
    y += kLineHeight;
  }
  y = top + h - kMargin - kLineHeight + 3;
  DrawFrontText(frame, kWidth, kHeight, (kWidth - FrontTextWidth(footer, kScale)) / 2, y, footer, kScale, ink);
}
