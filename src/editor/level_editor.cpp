#include "editor/level_editor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/editor_panels.h"
#include "editor/file_selector.h"
#include "editor/level_check.h"
#include "editor/screen_rows.h"
#include "game/level.h"
#include "game/level_notes.h"
#include "gfx/framebuffer.h"
#include "gfx/primitives.h"
#include "gfx/text.h"
#include "gfx/tiles.h"
#include "platform/files.h"
#include "platform/host.h"
#include "scores/text_entry.h"

namespace {
// What one use of the editor works with: the cursor (column, row and the
// matching map index), the tile that Enter places, the loaded file's name
// (LEVEL1.QLV, or "" for a new level) and the level's name and hint (F2),
// as the loaded file had them; edited, they are written with the board
// when it is saved.
struct EditorState {
  int16_t cursorColumn = 0;
  int16_t cursorRow = 0;
  int16_t cursorCell = 1;
  int16_t selectedTile = Moveable1x;
  std::string levelName;
  LevelNotes levelNotes;
  bool notesEdited = false;
};

const std::array<const char*, 16> kTileLabels = {
    "empty",
    "adds 1 life stone",
    "reverse unmoveable stones",
    "3x moveable stone",
    "not moveable stone",
    "2x moveable stone",
    "1x moveable stone",
    "always moveable stone",
    "startposition stone",
    "startposition stone",
    "startposition stone",
    "startposition stone",
    "adds 1 jump stone",
    "adds points, life, jump or time",
    "unmoveable against direction",
    "unmoveable against direction",
};

const char* const kHelpLine = "[F1] = SAVE    [ESC] = EXIT    +- = SELECT";
const char* const kNamePrompt = "Please enter the name of the level:";
// Play the board (F5), ask the solver about it (F6), watch its solution (F7).
const KeyCode kTryKey{'\0', '?'};
const KeyCode kSolveKey{'\0', '@'};
const KeyCode kWatchKey{'\0', 'A'};
// The level's name and hint (F2), the editor's keys (F3), all the tiles (F4).
const KeyCode kNotesKey{'\0', '<'};
const KeyCode kHelpKey{'\0', '='};
const KeyCode kTilesKey{'\0', '>'};
const char* const kNoStartWarning = "Warning: no start cell on this level";
const char* const kCannotSave = "CANNOT SAVE! - PRESS ENTER";

// The white box of the name prompt and of the save notice.
constexpr int16_t kBoxLeft = 172, kBoxTop = 218, kBoxRight = 468, kBoxBottom = 248;

bool IsStartCode(int16_t code) { return code >= PlayerUp && code <= PlayerLeft; }

int16_t CellX(int cell) { return static_cast<int16_t>(20 * ((cell - 1) % kBoardColumns)); }
int16_t CellY(int cell) { return static_cast<int16_t>(20 * ((cell - 1) / kBoardColumns)); }

void DrawCursor(const EditorState& e) {
  DrawRect(static_cast<int16_t>(20 * e.cursorColumn + 1), static_cast<int16_t>(20 * e.cursorRow + 1),
           static_cast<int16_t>(20 * e.cursorColumn + 19), static_cast<int16_t>(20 * e.cursorRow + 19), 15);
}

void DrawCursorCell(const EditorState& e, const LevelMap& map) { DrawTile(CellX(e.cursorCell), CellY(e.cursorCell), map[static_cast<size_t>(e.cursorCell)]); }

void DrawSelectedTileLabel(const EditorState& e) {
  DrawText(kTileLabels[static_cast<size_t>(e.selectedTile)], "cm9000", 30, 468, 0, 120);
}

void MoveCursor(EditorState& e, const LevelMap& map, int16_t columnStep, int16_t rowStep) {
  DrawCursorCell(e, map);
  e.cursorColumn = static_cast<int16_t>(e.cursorColumn + columnStep);
  e.cursorRow = static_cast<int16_t>(e.cursorRow + rowStep);
  e.cursorCell = static_cast<int16_t>(e.cursorCell + columnStep + 32 * rowStep);
  DrawCursor(e);
}

void PlaceSelectedTile(const EditorState& e, LevelMap& map) {
  if (IsStartCode(e.selectedTile)) {
    // Only one start cell: every other one goes, the one under the cursor too.
    for (int i = 1; i <= kBoardCells; ++i) {
      if (IsStartCode(map[static_cast<size_t>(i)])) {
        map[static_cast<size_t>(i)] = Empty;
        DrawTile(CellX(i), CellY(i), Empty);
      }
    }
  }
  map[static_cast<size_t>(e.cursorCell)] = e.selectedTile;
  DrawCursorCell(e, map);
  DrawCursor(e);
}

void SelectTile(EditorState& e, int16_t tile) {
  e.selectedTile = tile;
  DrawTile(0, 460, e.selectedTile);
  DrawBox3D(30, 468, 290, 479, 0, 0, 0);
  DrawSelectedTileLabel(e);
}

void ChangeSelectedTile(EditorState& e, int16_t step) {
  const auto next = static_cast<int16_t>(e.selectedTile + step);
  if (next < 0 || next > 15) return;
  SelectTile(e, next);
}

// The file's text after the board with the name and hint lines as edited
// (other lines kept as they were), written in one step with the board.
bool WriteLevelNotes(const EditorState& e, const std::string& fileName, std::string& error) {
  const auto bytes = ReadWholeFile(fileName, kBoardCells + kLevelNotesLimit);
  if (!bytes || bytes->size() < static_cast<size_t>(kBoardCells)) {
    error = fileName + ": too long to take the level's name and hint";
    return false;
  }
  Bytes content(bytes->begin(), bytes->begin() + kBoardCells);
  std::string tail;
  if (!e.levelNotes.name.empty()) tail += "name: " + e.levelNotes.name + "\n";
  if (!e.levelNotes.hint.empty()) tail += "hint: " + e.levelNotes.hint + "\n";
  const std::string old(bytes->begin() + kBoardCells, bytes->end());
  for (size_t start = 0; start < old.size();) {
    size_t end = old.find('\n', start);
    end = end == std::string::npos ? old.size() : end + 1;
    const std::string line = old.substr(start, end - start);
    start = end;
    if (line.rfind("name:", 0) == 0 || line.rfind("hint:", 0) == 0) continue;
    tail += line;
  }
  content.insert(content.end(), tail.begin(), tail.end());
  const SaveResult saved = ReplaceFile(fileName, content);
  if (!saved) error = saved.error;
  return static_cast<bool>(saved);
}

bool BoardHasStartCell(const LevelMap& map) {
  for (int i = 1; i <= kBoardCells; ++i) {
    if (IsStartCode(map[static_cast<size_t>(i)])) return true;
  }
  return false;
}

std::string UpperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

enum class SaveOutcome { Saved, Abandoned, Failed };

SaveOutcome SaveLevel(EditorState& e, const LevelMap& map) {
  const std::string preset = e.levelName.size() >= 4 ? e.levelName.substr(0, e.levelName.size() - 4) : std::string();
  // The entry box grows 8 pixels a character from x = 290 and runs on into
  // the next rows past x = 639; keep every row it can reach.
  const size_t longest = std::max(preset.size(), static_cast<size_t>(levelNameField.maxLength));
  const size_t reach = 290 + 8 * (longest + 3);
  const auto lastRow = static_cast<int16_t>(std::min<size_t>(479, kBoxBottom + reach / 640 + 1));
  const SavedRows underPrompt = SaveRows(kBoxTop, lastRow);
  DrawBox3D(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, 15, 0, 0);
  DrawText(kNamePrompt, "cm9000", 180, 220, 0, 72);
  const TextEntryResult entry = EnterText(levelNameField, preset);
  if (entry.abandoned) return SaveOutcome::Abandoned;
  const std::string fileName = UpperCase(entry.text) + ".QLV";
  std::string error;
  if (WriteLevelFile(map, fileName, &error) && (!e.notesEdited || WriteLevelNotes(e, fileName, error))) {
    // Said by the window or the page only; a board without a start cell is
    // saved all the same, with a word of warning.
    CurrentHost().ShowNotice("Saved " + fileName);
    if (!BoardHasStartCell(map)) CurrentHost().ShowNotice(kNoStartWarning);
    return SaveOutcome::Saved;
  }

  // Nothing was written: say so, with the reason in one line, and go back to
  // the board as it was. A second try starts from the name just typed.
  CurrentHost().PrintLine("Quarlen: the level could not be saved, " + error);
  e.levelName = entry.text + ".QLV";
  DrawBox3D(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, 15, 0, 0);
  DrawText(kCannotSave, "cm9000", 180, 220, 0, 72);
  while (WaitKey() != keys::Enter) {
  }
  RestoreRows(underPrompt);
  return SaveOutcome::Failed;
}

// Reads the chosen file into the board; false, with the board and the file
// untouched, when it is no level file.
bool LoadLevel(const EditorState& e, Game& game) {
  const auto length = FileLength(e.levelName);
  if (!length || *length < static_cast<uint64_t>(kBoardCells)) {
    CurrentHost().PrintLine(e.levelName + ": not a level file (fewer than 704 bytes)");
    return false;
  }
  if (!ReadLevelFile(game.map, e.levelName, game.state.facing)) {
    CurrentHost().PrintLine(e.levelName + ": cannot read the level file");
    return false;
  }
  return true;
}
}  // namespace

Screen RunLevelEditor(Game& game, EditorChecks& checks) {
  EditorState e;
  int16_t count = 25;
  SelectFile(e.levelName, count, 180, 150, "QLV");
  DrawBox3D(0, 0, 639, 479, 0, 0, 0);
  if (!e.levelName.empty()) {
    if (!LoadLevel(e, game)) return Screen::MenuTop;
    DrawBoard(game.map);
  }
  e.levelNotes = e.levelName.empty() ? LevelNotes{} : ReadLevelNotes(e.levelName);

  DrawText(kHelpLine, "cm9000", 300, 468, 0, 24);
  DrawTile(0, 460, e.selectedTile);
  DrawSelectedTileLabel(e);
  DrawCursor(e);

  for (;;) {
    const KeyCode key = WaitKey();
    if (key == keys::Up) {
      if (e.cursorRow > 0) MoveCursor(e, game.map, 0, -1);
    } else if (key == keys::Down) {
      if (e.cursorRow < kBoardRows - 1) MoveCursor(e, game.map, 0, 1);
    } else if (key == keys::Left) {
      if (e.cursorColumn > 0) MoveCursor(e, game.map, -1, 0);
    } else if (key == keys::Right) {
      if (e.cursorColumn < kBoardColumns - 1) MoveCursor(e, game.map, 1, 0);
    } else if (key == keys::Enter) {
      PlaceSelectedTile(e, game.map);
    } else if (key == "+") {
      ChangeSelectedTile(e, 1);
    } else if (key == "-") {
      ChangeSelectedTile(e, -1);
    } else if (key == keys::Esc) {
      return Screen::MenuTop;
    } else if (key == keys::F1) {
      if (SaveLevel(e, game.map) != SaveOutcome::Failed) return Screen::MenuTop;
    } else if (key == kTryKey) {
      TryEditedBoard(game);
    } else if (key == kSolveKey) {
      ShowSolverAnswer(game, checks);
    } else if (key == kWatchKey) {
      WatchSolution(game, checks);
    } else if (key == kHelpKey) {
      ShowEditorHelp();
    } else if (key == kTilesKey) {
      if (const auto tile = ChooseTile(e.selectedTile, kTileLabels); tile && *tile != e.selectedTile) SelectTile(e, *tile);
    } else if (key == kNotesKey) {
      if (EditLevelNotes(e.levelNotes)) e.notesEdited = true;
    }
  }
}

void ResetLevelEditor() {
  ResetFileSelector();
}
