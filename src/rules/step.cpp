#include "rules/step.h"

namespace {
int16_t Add16(int16_t a, int b) { return static_cast<int16_t>(a + b); }

// Lives and jumps only grow by collecting: they stop at the largest 16-bit
// count, as the points do at theirs, instead of running over into negative.
int16_t AddCount(int16_t a, int b) {
  const int sum = a + b;
  return static_cast<int16_t>(sum > INT16_MAX ? INT16_MAX : sum);
}

class Stepper {
 public:
  Stepper(Game& game, const RewardDraw& drawReward, StepResult& result)
      : g_(game), s_(game.state), drawReward_(drawReward), result_(result) {}

  void ArrowKey(Direction d) {
    const DirectionInfo& info = Info(d);
    if (s_.facing == info.facing && !BlockedFromHere(info)) {
      LeaveCell();
      Advance(info, 1);
      StepOnCell();
      if (s_.restartFlag == 1) return;
    }
    const bool turns = s_.facing != info.facing;
    s_.facing = info.facing;
    if (turns) Note(EventKind::Turned);
  }

  void JumpKey() {
    if (s_.jumps <= 0) return;
    s_.jumps = Add16(s_.jumps, -1);
    Note(EventKind::JumpUsed);
    for (Direction d : {Direction::Up, Direction::Down, Direction::Right, Direction::Left}) {
      const DirectionInfo& info = Info(d);
      if (info.facing != s_.facing || BlockedFromHere(info)) continue;
      LeaveCell();
      Advance(info, 2);
      StepOnCell();
      // Only the one direction the figure faces can match.
      return;
    }
  }

 private:
  // Every map access goes through these: a cell index outside the map reads
  // as a gap and is never written.
  int16_t CellCode(int16_t cell) const { return CodeAt(g_.map, cell); }
  void SetPlayerCell(int16_t code) {
    if (CellInMap(s_.playerCell)) g_.map[static_cast<size_t>(s_.playerCell)] = code;
  }
  bool BlockedFromHere(const DirectionInfo& info) const {
    return info.blockedBy >= 0 && CellCode(s_.playerCell) == info.blockedBy;
  }

  Event& Note(EventKind kind) {
    Event& e = result_.events.emplace_back();
    e.kind = kind;
    e.column = s_.playerColumn;
    e.row = s_.playerRow;
    e.cell = s_.playerCell;
    e.code = CellCode(s_.playerCell);
    e.counters = s_;
    return e;
  }

  void LeaveCell() { Note(EventKind::Moved); }

  void Advance(const DirectionInfo& info, int times) {
    s_.playerCell = Add16(s_.playerCell, times * info.indexStep);
    s_.playerColumn = Add16(s_.playerColumn, times * info.columnStep);
    s_.playerRow = Add16(s_.playerRow, times * info.rowStep);
  }

  // The landing rules for the cell the figure has just reached.
  void StepOnCell() {
    // Off the map at the top, left or right: a fall that costs no life. The
    // column is judged first, since the index runs on into the next row.
    if (s_.playerRow < 0 || s_.playerRow >= kMapRows || s_.playerColumn < 0 || s_.playerColumn >= kBoardColumns ||
        !CellInMap(s_.playerCell)) {
      FallAnimation();
      return;
    }
    const int16_t code = CellCode(s_.playerCell);
    switch (LandingOn(code)) {
      case Landing::Fall:
        s_.lives = Add16(s_.lives, -1);
        Note(EventKind::LifeLost);
        FallAnimation();
        return;
      case Landing::Life:
        SetPlayerCell(Empty);
        s_.lives = AddCount(s_.lives, 1);
        Note(EventKind::LifeTaken);
        return;
      case Landing::Wear:
        SetPlayerCell(WornCode(code));
        s_.stones = Add16(s_.stones, -1);
        AddPoints(s_, 5);
        Note(EventKind::Worn);
        return;
      case Landing::Jump:
        SetPlayerCell(Empty);
        s_.jumps = AddCount(s_.jumps, 1);
        AddPoints(s_, 100);
        Note(EventKind::JumpTaken);
        return;
      case Landing::Reverse:
        SetPlayerCell(Empty);
        ReverseStones();
        return;
      case Landing::Bonus:
        AddPoints(s_, 100);
        SetPlayerCell(Empty);
        Note(EventKind::BonusTaken);
        GiveReward();
        return;
      case Landing::Stand:
        return;
    }
  }

  void ReverseStones() {
    for (int i = 1; i <= kBoardCells; ++i) {
      int16_t& cell = g_.map[static_cast<size_t>(i)];
      if (cell != NotMoveable) continue;
      cell = Moveable1x;
      s_.stones = Add16(s_.stones, 1);
      result_.reversed.push_back(static_cast<int16_t>(i));
    }
    Note(EventKind::Reversed);
  }

  void GiveReward() {
    const int r = drawReward_();
    switch (r) {
      case 1:
        s_.jumps = AddCount(s_.jumps, 1);
        break;
      case 2:
        s_.timeLimit = Add16(s_.timeLimit, 30);
        break;
      case 4:
        s_.lives = AddCount(s_.lives, 1);
        break;
      default:  // 0 and 3
        AddPoints(s_, 1000);
        break;
    }
    Note(EventKind::Reward).reward = r;
  }

  // The figure is brought back onto the map where it fell; the attempt is over.
  void FallAnimation() {
    EndInFall(s_);
    Note(EventKind::Fell);
    result_.fell = true;
  }

  Game& g_;
  GameState& s_;
  const RewardDraw& drawReward_;
  StepResult& result_;
};
}  // namespace

void EndInFall(GameState& s) {
  if (s.playerColumn < 0) s.playerColumn = 0;
  if (s.playerRow < 0) s.playerRow = 0;
  if (s.playerColumn > kBoardColumns - 1) s.playerColumn = kBoardColumns - 1;
  if (s.playerRow > kBoardRows) s.playerRow = kBoardRows;
  s.jumps = 0;
  s.restartFlag = 1;
}

StepResult Step(Game& game, PlayKey key, const RewardDraw& drawReward) {
  StepResult result;
  const int16_t stonesBefore = game.state.stones;
  Stepper stepper(game, drawReward, result);
  if (key == PlayKey::Space) {
    stepper.JumpKey();
  } else {
    stepper.ArrowKey(static_cast<Direction>(key));
  }
  if (!result.fell && stonesBefore != 0 && game.state.stones == 0) {
    Event& e = result.events.emplace_back();
    e.kind = EventKind::Cleared;
    e.column = game.state.playerColumn;
    e.row = game.state.playerRow;
    e.cell = game.state.playerCell;
    e.counters = game.state;
  }
  return result;
}
