/*
 * Plays one key by the rules and shows the outcome. Step works on the game first and returns its
 * events; sounds, the life-lost message and drawing then follow from that list. Status fields are
 * drawn from the counters each event carries, while a figure still standing is drawn last, from
 * the state after the whole step.
 */
#include "game/moves.h"

#include <cstdint>

#include "game/status_bar.h"
#include "game/step_feedback.h"
#include "gfx/primitives.h"
#include "gfx/tiles.h"
#include "platform/host.h"

namespace {
void Show(const Event& e, StatusField field) { ShowStatusValue(e.counters, field, kValueColour); }

void DrawFigureAt(const GameState& s) {
  DrawTile(static_cast<int16_t>(20 * s.playerColumn), static_cast<int16_t>(20 * s.playerRow), s.facing);
}

// The figure's cell drawn with the code it held when the figure left it,
// which takes the figure's picture off it.
void DrawLeftCell(const Event& e) {
  DrawTile(static_cast<int16_t>(20 * e.column), static_cast<int16_t>(20 * e.row), e.code);
}

void ReverseStones(const Event& e, const StepResult& step) {
  for (const int16_t cell : step.reversed) {
    DrawTile(static_cast<int16_t>(20 * CellColumn(cell)), static_cast<int16_t>(20 * CellRow(cell)), Moveable1x);
  }
  Show(e, StatusField::Stones);
}

void GiveReward(const Event& e) {
  switch (e.reward) {
    case 1:
      Show(e, StatusField::Jumps);
      break;
    case 2:
      Show(e, StatusField::Time);
      break;
    case 4:
      Show(e, StatusField::Lifes);
      break;
    default:  // 0 and 3
      Show(e, StatusField::Points);
      break;
  }
}

// The figure shrinks into its cell: ten squares of black, each after one
// clock step of at least a hundredth of a second.
void DrawFall(const GameState& s) {
  DrawFigureAt(s);
  const int x = 20 * s.playerColumn;
  const int y = 20 * s.playerRow;
  // Nested outlines blacken the tile from its edge inwards: k = 19 draws the full 20 by 20 border,
  // k = 10 the 2 by 2 centre at offsets 9 and 10.
  for (int k = 19; k >= 10; --k) {
    // One clock step, at least a hundredth; a wait across midnight ends too.
    const double t0 = ReadClock();
    for (;;) {
      const double passed = ReadClock() - t0;
      // The limit sits just under 0.01 because the difference of two clock readings a hundredth
      // apart can round to slightly less.
      if (passed >= 0.0099 || passed < 0) break;
    }
    const auto x1 = static_cast<int16_t>(x + 19 - k);
    const auto y1 = static_cast<int16_t>(y + 19 - k);
    const auto x2 = static_cast<int16_t>(x + k);
    const auto y2 = static_cast<int16_t>(y + k);
    DrawLine(x1, y1, x1, y2, 0);
    DrawLine(x1, y1, x2, y1, 0);
    DrawLine(x1, y2, x2, y2, 0);
    DrawLine(x2, y1, x2, y2, 0);
  }
}
}  // namespace

void DrawStep(const StepResult& step, const GameState& after) {
  for (const Event& e : step.events) {
    switch (e.kind) {
      case EventKind::Moved:
        DrawLeftCell(e);
        break;
      case EventKind::JumpUsed:
        Show(e, StatusField::Jumps);
        break;
      case EventKind::LifeTaken:
      case EventKind::LifeLost:
        Show(e, StatusField::Lifes);
        break;
      case EventKind::Worn:
        Show(e, StatusField::Points);
        Show(e, StatusField::Stones);
        break;
      case EventKind::JumpTaken:
        Show(e, StatusField::Jumps);
        Show(e, StatusField::Points);
        break;
      case EventKind::Reversed:
        ReverseStones(e, step);
        break;
      case EventKind::BonusTaken:
        Show(e, StatusField::Points);
        break;
      case EventKind::Reward:
        GiveReward(e);
        break;
      case EventKind::Fell:
        DrawFall(e.counters);
        break;
      // A turn needs no drawing of its own, as the figure drawn after the loop has the new facing.
      // The play loop notices a cleared board by its stone count.
      case EventKind::Turned:
      case EventKind::Cleared:
        break;
    }
  }
  // A figure that stands is drawn where it stands, with its facing.
  if (!step.fell) DrawFigureAt(after);
}

StepResult PlayKeyOnGame(Game& game, PlayKey key) {
  // The cast drops the fraction, so a Random() of 0.5 gives 2.5 and then 2.
  const StepResult step = Step(game, key, [] { return static_cast<int>(5.0 * Random()); });
  PlayStepSounds(step);
  for (const Event& e : step.events) {
    if (e.kind == EventKind::LifeLost) SayLifeLost(e.counters.lives, false);
  }
  DrawStep(step, game.state);
  return step;
}

void DrawFigure(const GameState& state) { DrawFigureAt(state); }

// The map does not hold the figure, since DrawBoardForPlay empties its start cell; drawing the
// code stored there therefore wipes the figure's picture.
void LeaveCell(const Game& game) {
  const GameState& s = game.state;
  DrawTile(static_cast<int16_t>(20 * s.playerColumn), static_cast<int16_t>(20 * s.playerRow),
           CodeAt(game.map, s.playerCell));
}

// EndInFall must come first: the animation uses the position and facing it leaves in the state.
void FallAnimation(GameState& state) {
  EndInFall(state);
  DrawFall(state);
}

// The cast needs Direction and PlayKey to give the four arrows the same numbers. The result is
// dropped here; the play loop learns of a fall from restartFlag.
void HandleArrowKey(Game& game, Direction d) { PlayKeyOnGame(game, static_cast<PlayKey>(d)); }

void HandleJumpKey(Game& game) { PlayKeyOnGame(game, PlayKey::Space); }
