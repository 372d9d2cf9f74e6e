#include "game/practice_undo.h"

#include "game/level.h"
#include "game/status_bar.h"
#include "gfx/framebuffer.h"
#include "gfx/tiles.h"

namespace {
// The board's rows of the screen, above the status bar.
constexpr int kBoardPixelsWide = 640, kBoardPixelsHigh = 440;

std::vector<uint8_t> BoardPicture() {
  std::vector<uint8_t> picture(static_cast<size_t>(kBoardPixelsWide) * kBoardPixelsHigh);
  for (int y = 0; y < kBoardPixelsHigh; ++y) {
    for (int x = 0; x < kBoardPixelsWide; ++x) {
      int32_t colour = 0;
      GetPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), colour);
      picture[static_cast<size_t>(y * kBoardPixelsWide + x)] = static_cast<uint8_t>(colour);
    }
  }
  return picture;
}
}  // namespace

void DrawPosition(const Game& game, const std::vector<uint8_t>& boardPicture) {
  // The attempt's picture where it differs (the cell borders that tiles
  // leave alone, a fall's squares), then every cell and the figure.
  for (int y = 0; y < kBoardPixelsHigh; ++y) {
    for (int x = 0; x < kBoardPixelsWide; ++x) {
      const uint8_t want = boardPicture[static_cast<size_t>(y * kBoardPixelsWide + x)];
      int32_t colour = 0;
      GetPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), colour);
      if (colour != want) PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), want);
    }
  }
  for (int i = 1; i <= kBoardCells; ++i) {
    DrawTile(static_cast<int16_t>(20 * CellColumn(i)), static_cast<int16_t>(20 * CellRow(i)),
             game.map[static_cast<size_t>(i)]);
  }
  DrawTile(static_cast<int16_t>(20 * game.state.playerColumn), static_cast<int16_t>(20 * game.state.playerRow),
           game.state.facing);
  DrawStatusBar(game.state);
}

void PracticeUndo::LevelBegins(const GameState& counters) {
  levelStart_ = counters;
  moves_.clear();
  pictures_.clear();
}

void PracticeUndo::AttemptBegins() {
  // Only the attempts that moves still belong to keep their pictures.
  const size_t keep = moves_.empty() ? 0 : moves_.back().attempt + 1;
  if (pictures_.size() > keep) pictures_.resize(keep);
  pictures_.push_back(BoardPicture());
}

void PracticeUndo::BeforeMove(const Game& game, int keysUsed) {
  if (pictures_.empty()) return;
  if (moves_.size() == kMostMoves) moves_.erase(moves_.begin());
  moves_.push_back(Move{game, keysUsed, pictures_.size() - 1});
}

bool PracticeUndo::Undo(Game& game, int& keysUsed) {
  if (moves_.empty()) return false;
  const Move move = moves_.back();
  moves_.pop_back();
  game = move.before;
  keysUsed = move.keysUsed;
  // Back in an earlier attempt: the later ones' pictures go.
  pictures_.resize(move.attempt + 1);
  DrawPosition(game, pictures_.back());
  return true;
}

void PracticeUndo::Forget() { moves_.clear(); }
