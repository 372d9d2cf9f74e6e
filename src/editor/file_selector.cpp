#include "editor/file_selector.h"

#include <algorithm>

#include "gfx/primitives.h"
#include "gfx/text.h"
#include "platform/files.h"
#include "platform/host.h"

namespace {
// The listing the selector works through, one name a line, and the names of
// the window as last read from it (entry j on row j; entry 0 unused). Entries
// beyond the current count keep what an earlier fill left in them.
std::vector<std::string> listing;
std::vector<std::string> nameTable(26);

constexpr int kRowChars = 12;  // 8 + 1 + 3

// The first and the last name of the listing.
const KeyCode kHome{'\0', 'G'};
const KeyCode kEnd{'\0', 'O'};

unsigned char Lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char ca = Lower(static_cast<unsigned char>(a[i]));
    const unsigned char cb = Lower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;  // names that differ only in case: a fixed order all the same
}

bool EndsWithIgnoringCase(const std::string& name, const std::string& tail) {
  if (name.size() < tail.size()) return false;
  const size_t start = name.size() - tail.size();
  for (size_t i = 0; i < tail.size(); ++i) {
    if (Lower(static_cast<unsigned char>(name[start + i])) != Lower(static_cast<unsigned char>(tail[i]))) {
      return false;
    }
  }
  return true;
}

// A row shows the name padded with blanks to 12 characters; a longer name
// (only possible outside 8.3 names) is cut to 11 characters and a "~" so that
// it stays inside the list column.
std::string RowText(const std::string& name) {
  if (name.size() > kRowChars) return name.substr(0, kRowChars - 1) + "~";
  return name + std::string(kRowChars - name.size(), ' ');
}

void ClearRect(int x1, int y1, int x2, int y2) {
  DrawBox3D(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
            static_cast<int16_t>(y2), 0, 0, 0);
}
}  // namespace

std::vector<std::string> ListFilesWithExtension(const std::string& ext) {
  const std::string tail = "." + ext;
  std::vector<std::string> names;
  for (std::string& name : ListCurrentDirectory()) {
    if (EndsWithIgnoringCase(name, tail)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end(), LessIgnoringCase);
  return names;
}

void SelectFile(std::string& result, int16_t& count, int16_t x, int16_t y, const std::string& ext) {
  int16_t selectedRow = 1;
  int16_t scrollOffset = 0;
  int16_t endFlag = 0;

  listing = ListFilesWithExtension(ext);
  ClearRect(0, 150, 639, 479);
  DrawText("ENTER = LOAD", "cm9000", 320, 280, 0, 122);
  DrawText("ESC   = NEW", "cm9000", 320, 300, 0, 122);
  DrawText("UP    = SELECT", "cm9000", 320, 320, 0, 122);
  DrawText("DOWN  = SELECT", "cm9000", 320, 340, 0, 122);
  if (count > 0 && static_cast<size_t>(count) >= nameTable.size()) nameTable.resize(static_cast<size_t>(count) + 1);

  bool done = false;
  while (!done) {
    // Redraw: read the window from the top of the listing.
    endFlag = 0;
    size_t line = 0;
    if (listing.empty()) break;
    line += static_cast<size_t>(std::max<int16_t>(scrollOffset, 0));
    for (int16_t j = 1; j <= count && endFlag == 0; ++j) {
      if (line >= listing.size()) {  // cannot happen: the offset only grows while names follow
        endFlag = 1;
        count = static_cast<int16_t>(j - 1);
        break;
      }
      nameTable[static_cast<size_t>(j)] = listing[line++];
      if (line == listing.size()) {
        endFlag = 1;
        count = j;
      }
    }
    for (int16_t j = 1; j <= count; ++j) {
      const std::string& name = nameTable[static_cast<size_t>(j)];
      if (j == selectedRow) result = name;
      DrawText(RowText(name), "cm9000", x, static_cast<int16_t>(y + 12 * j), 0, j == selectedRow ? 74 : 24);
    }

    // Keys, until one changes the window or ends the selector.
    for (;;) {
      const KeyCode key = WaitKey();
      if (key == keys::Up) {
        if (selectedRow != 1) {
          --selectedRow;
          break;
        }
        if (scrollOffset > 0) {
          --scrollOffset;
          ClearRect(x, y + 12, x + 96, y + 13 * count);
          break;
        }
      } else if (key == keys::Down) {
        if (selectedRow != count) {
          ++selectedRow;
          break;
        }
        if (endFlag == 0) {
          ++scrollOffset;
          ClearRect(x, y + 12, x + 96, y + 13 * count);
          break;
        }
      } else if (key == kHome || key == kEnd) {
        // The first or the last name of the listing at once; the window
        // scrolls (cleared as for Up and Down) only when it must.
        const auto names = static_cast<int16_t>(std::min<size_t>(listing.size(), INT16_MAX));
        const int16_t offset = key == kHome ? int16_t{0} : static_cast<int16_t>(std::max(0, names - count));
        const int16_t row = key == kHome ? int16_t{1} : static_cast<int16_t>(names - offset);
        if (offset == scrollOffset && row == selectedRow) continue;
        if (offset != scrollOffset) ClearRect(x, y + 12, x + 96, y + 13 * count);
        scrollOffset = offset;
        selectedRow = row;
        break;
      } else if (key == keys::Enter) {
        done = true;
        break;
      } else if (key == keys::Esc) {
        result.clear();
        done = true;
        break;
      }
    }
  }
  listing.clear();
  ClearRect(0, 0, 639, 479);
}

void ResetFileSelector() {
  listing.clear();
  nameTable.assign(26, std::string());
}
