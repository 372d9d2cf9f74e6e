/*
 * Draws the highscore table and runs the steps around it after a game. A result that qualifies
 * goes from the name entry to the table screen, which stores it and then reads the file back, so
 * the rows come from the file and not from the arguments. Frame and headings are drawn before the
 * save, since a failed save lays its notice over them and restores the pixels afterwards. The
 * return value names the screen that follows.
 */
#include "scores/highscore_screens.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gfx/framebuffer.h"
#include "gfx/primitives.h"
#include "gfx/text.h"
#include "gfx/tiles.h"
#include "platform/host.h"
#include "scores/highscore_file.h"
#include "scores/text_entry.h"

namespace {
constexpr const char* kFont = "cm9000";
constexpr int32_t kFirstRankColour = 120;
constexpr int32_t kRankColour = 144;
constexpr int32_t kHeaderColour = 98;
constexpr int32_t kPromptColour = 72;

// Rows lie 14 pixels apart: rank 1 at y = 184, rank 20 at y = 450.
int16_t RowY(int rank) { return static_cast<int16_t>(14 * rank + 170); }
int32_t RankColour(int rank) { return rank == 1 ? kFirstRankColour : kRankColour; }

void DrawFrameCell(int column, int row, int32_t colour) {
  const auto x = static_cast<int16_t>(4 * column);
  const auto y = static_cast<int16_t>(4 * row);
  DrawBox3D(x, y, static_cast<int16_t>(x + 3), static_cast<int16_t>(y + 3), colour, colour + 3, colour - 3);
}

void DrawFrame() {
  SeedRandom(ReadClock());
  // The clamp holds k within 0 to 11, so the colour is one of 40, 52 ... 172 and its two edge
  // shades stay within 37 to 175.
  const int k = std::clamp(static_cast<int>(std::floor(Random() * 12)), 0, 11);
  const int32_t colour = 12 * k + 40;
  for (int row = 38; row <= 116; ++row) {
    for (int column : {12, 35, 106, 131, 152}) DrawFrameCell(column, row, colour);
  }
  for (int column = 12; column <= 152; ++column) {
    for (int row : {38, 44, 116}) DrawFrameCell(column, row, colour);
  }
}

// The result could not be stored: a notice in a white box over the middle of
// the table until Enter, then the screen under it exactly as it was.
void ShowCannotSaveNotice() {
  constexpr int16_t left = 172, top = 218, right = 468, bottom = 248;
  // Filled row by row from the top left; the restoring loops must run in the same order, since k
  // alone ties a colour to its pixel.
  std::vector<int32_t> under;
  for (int16_t y = top; y <= bottom; ++y) {
    for (int16_t x = left; x <= right; ++x) {
      int32_t colour = 0;
      GetPixel(x, y, colour);
      under.push_back(colour);
    }
  }
  DrawBox3D(left, top, right, bottom, 15, 0, 0);
  DrawText("CANNOT SAVE RESULT! - PRESS ENTER", kFont, 180, 226, 0, kPromptColour);
  while (WaitKey() != keys::Enter) {
  }
  size_t k = 0;
  for (int16_t y = top; y <= bottom; ++y) {
    for (int16_t x = left; x <= right; ++x) PutPixel(x, y, under[k++]);
  }
}

template <size_t N>
std::string FieldText(const std::array<char, N>& field) {
  return std::string(field.begin(), field.end());
}

void DrawEntry(int rank, const HighscoreRecord& record) {
  const int16_t y = RowY(rank);
  const int32_t colour = RankColour(rank);
  // Right-aligned to x = 136 at 8 pixels a character; only blanks count as
  // padding, so a never-filled (NUL) field starts at x = 56.
  int used = static_cast<int>(record.points.size());
  while (used > 0 && record.points[static_cast<size_t>(used - 1)] == ' ') --used;
  // "1234" and six blanks give used = 4, so the text starts at x = 104.
  DrawText(FieldText(record.points), kFont, static_cast<int16_t>(136 - 8 * used), y, 0, colour);
  DrawText(FieldText(record.name), kFont, 148, y, 0, colour);
  DrawText(FieldText(record.date), kFont, 436, y, 0, colour);
  DrawText(FieldText(record.time), kFont, 536, y, 0, colour);
}
}  // namespace

Screen ShowHighscoreTable(HighscoreMode mode, int32_t points, const std::string& name) {
  if (mode == HighscoreMode::View) {
    DrawBox3D(0, 150, 639, 479, 0, 0, 0);
  } else {
    DrawBox3D(0, 0, 639, 479, 0, 0, 0);
    DrawTitleLogo();
  }
  for (int rank = 1; rank <= kHighscoreRanks; ++rank) {
    std::string label = std::to_string(rank) + ".";
    label.insert(0, label.size() < 4 ? 4 - label.size() : 0, ' ');
    DrawText(label, kFont, 15, RowY(rank), 0, RankColour(rank));
  }
  DrawFrame();
  DrawText("Points", kFont, 72, 160, 0, kHeaderColour);
  DrawText("Name", kFont, 270, 160, 0, kHeaderColour);
  DrawText("Date", kFont, 458, 160, 0, kHeaderColour);
  DrawText("Time", kFont, 550, 160, 0, kHeaderColour);
  // In View mode the && stops before anything is inserted.
  if (mode == HighscoreMode::AfterGame && !InsertHighscore(points, name)) ShowCannotSaveNotice();

  // What is shown is what the file holds now, saved or not.
  const Bytes file = OpenHighscoreFile().value_or(Bytes{});
  for (int rank = 1; rank <= kHighscoreRanks; ++rank) DrawEntry(rank, ReadHighscoreRecord(file, rank));

  WaitKey();
  DrawBox3D(0, 150, 639, 479, 0, 0, 0);
  return Screen::MenuItems;
}

Screen HighscoreAfterGame(int32_t points, std::string& playerName) {
  // This check holds no lock, and the table may change while the name is typed; InsertHighscore
  // compares afresh, so the result can end lower or outside the table.
  if (!QualifiesForHighscore(points)) return Screen::MenuTop;
  DrawBox3D(92, 218, 548, 248, 15, 0, 0);
  DrawText("You have reached the highscores, please enter your name:", kFont, 100, 220, 0, kPromptColour);
  // This field has escAbandons false, so Esc accepts the text as Enter does and only the text is
  // needed.
  playerName = EnterText(playerNameField, playerName).text;
  return ShowHighscoreTable(HighscoreMode::AfterGame, points, playerName);
}

Screen ShowHighscoreView() { return ShowHighscoreTable(HighscoreMode::View); }
