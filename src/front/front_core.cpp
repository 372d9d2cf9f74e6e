/*
 * Holds what the front end lays over the game: the level card, the chooser opened from it, timed
 * notices and the check of a practice position. A cleared level is recorded first, and the next
 * card reports it. Keys go to the chooser while it is open, else to the card; a level chosen there
 * waits until the caller takes it. The check is likewise only noted on a move and run later, when
 * the caller has time.
 */
#include "front/front_core.h"

#include <algorithm>
#include <utility>

#include "game/level.h"
#include "game/level_notes.h"
#include "front/level_folder.h"

FrontCore::FrontCore(FrontStart start, const std::function<void(const std::string&)>& say)
    : start_(std::move(start)), say_(say) {
  std::string warning;
  progress_ = ProgressFile(start_.progressFile, CountLevelFiles(), warning);
  if (!warning.empty() && say_) say_(warning);
}

// Only ever raises the mark, and not past the number of levels: with 30 levels, 99 counts as 30.
void FrontCore::ReachedBefore(int level) {
  if (level > progress_.progress().reached) progress_.Reached(std::min(level, progress_.levels()));
}

// The level is recorded as reached even when no card is shown; the result tells the caller whether
// one now stands.
bool FrontCore::ShowCard(const LevelCard& card, bool show) {
  if (!progress_.Reached(card.level) && say_) say_("quarlen: could not keep the level reached");
  if (!show || !start_.cards) return false;
  // The chooser is offered where a player looks for it: on the first level's
  // card, and on every card of a practice game.
  cardOffersChooser_ = start_.chooser && (card.level == 1 || card.practice);
  cardLevel_ = card.level;
  std::optional<CardClear> clear;
  if (lastClear_ && card.clearedLevel == lastClear_->level) {
    const std::optional<int> par = LevelPar(lastClear_->level, start_.pars);
    // Compared with the best kept from before this clear, since the record may already hold the
    // new result; a first clear counts as a new best.
    const bool newBest = !bestBefore_ || BetterClear({lastClear_->keys, lastClear_->timeLeft}, *bestBefore_);
    clear = CardClear{lastClear_->keys, lastClear_->timeLeft, StarsFor(lastClear_->keys, par), par, newBest};
  }
  card_ = LevelCardLines(card, cardOffersChooser_, clear ? &*clear : nullptr);
  lastClear_.reset();
  Changed();
  return true;
}

void FrontCore::OpenChooser() {
  std::vector<ChooserLevel> levels;
  // At least 1, so the first level is open to a player with no progress yet.
  const int reached = std::max(1, progress_.progress().reached);
  for (int n = 1; n <= progress_.levels(); ++n) {
    ChooserLevel level;
    level.level = n;
    level.locked = n > reached;
    // A locked line shows neither name nor par, so its notes are not read.
    if (!level.locked) {
      const LevelNotes notes = ReadLevelNotes(LevelFileName(n));
      level.name = notes.name;
      level.chapter = notes.chapter;
      const auto it = progress_.progress().best.find(n);
      if (it != progress_.progress().best.end()) level.best = it->second;
      level.par = LevelPar(n, start_.pars);
    }
    levels.push_back(std::move(level));
  }
  chooser_.Open(std::move(levels), std::min(std::max(cardLevel_, 1), reached));
}

// Leaving the chooser with Back keeps the card standing, while a choice closes both. Without the
// chooser, Left or Right may open it and other keys close the card.
void FrontCore::CardKey(const KeyCode& key) {
  if (!card_) return;
  Changed();
  if (chooser_.open()) {
    const ChooserMove move = chooser_.Key(key);
    if (move == ChooserMove::Chosen) {
      chosen_ = chooser_.selected();
      card_.reset();
    }
    return;
  }
  if (cardOffersChooser_ && (key == keys::Left || key == keys::Right) && progress_.levels() > 0) {
    OpenChooser();
    return;
  }
  card_.reset();
}

// Hands a choice out once; 0 means none is waiting.
int FrontCore::TakeChosenLevel() { return std::exchange(chosen_, 0); }

void FrontCore::LevelCleared(const LevelResult& result) {
  lastClear_ = result;
  bool saved = true;
  bestBefore_ = progress_.Cleared(result.level, LevelBest{result.keys, result.timeLeft}, saved);
  if (!saved && say_) say_("quarlen: could not keep the level's record");
}

// A later move overwrites the puzzle still waiting, so only the newest position is checked.
void FrontCore::PracticeMoved(const Game& game) {
  checkPending_ = solver::PuzzleFromGame(game, checkPuzzle_) && game.state.stones > 0;
}

void FrontCore::RunCheck(const std::function<bool()>& keepGoing, double nowMs) {
  if (!checkPending_) return;
  checkPending_ = false;
  solver::Limits limits;
  limits.maxStates = std::min(limits.maxStates, solver::StatesWithin(checkPuzzle_, kCheckBytes));
  limits.maxSeconds = kCheckSeconds;
  bool stopped = false;
  // Returning false ends the search; `stopped` remembers that a key ended it, not a limit.
  limits.between = [&](int64_t) { return !(stopped = !keepGoing()); };
  const solver::Result result = solver::Solve(checkPuzzle_, limits);
  if (stopped) {
    // A key came first: the position it leaves is checked next.
    return;
  }
  // Only a proven dead end is announced; a search that runs into its limits stays silent.
  if (result.outcome == solver::Outcome::NoSolution) AddNotice(kNoWayOn, nowMs, 2 * kNoticeMs);
}

void FrontCore::AddNotice(const std::string& text, double nowMs, double ms) {
  // When the list is full the oldest notice makes room.
  if (notices_.size() == kMostNotices) notices_.erase(notices_.begin());
  notices_.push_back(Notice{FoldToFrontFont(text), nowMs + ms});
  Changed();
}

bool FrontCore::DropNotices(double nowMs) {
  const auto gone = std::remove_if(notices_.begin(), notices_.end(), [&](const Notice& n) { return n.until <= nowMs; });
  if (gone == notices_.end()) return false;
  notices_.erase(gone, notices_.end());
  Changed();
  return true;
}

std::optional<double> FrontCore::NextNoticeEnd() const {
  std::optional<double> next;
  for (const Notice& n : notices_) next = next ? std::min(*next, n.until) : n.until;
  return next;
}

// One panel at most, the chooser before the card before the pause; notices are drawn last, over
// it.
void FrontCore::Draw(std::vector<uint32_t>& frame, bool paused, uint32_t ink, uint32_t paper) const {
  if (chooser_.open()) {
    chooser_.Draw(frame, ink, paper);
  } else if (card_) {
    DrawLevelCard(frame, *card_, ink, paper);
  } else if (paused) {
    DrawPauseNotice(frame, ink, paper);
  }
  int n = 0;
  for (const Notice& notice : notices_) DrawFrontNotice(frame, notice.text, n++, ink, paper);
}

std::string FrontCore::Text() const {
  std::string text;
  const auto add = [&text](const std::string& line) {
    if (!line.empty()) text += (text.empty() ? "" : "\n") + line;
  };
  if (chooser_.open()) {
    add(LevelChooser::kTitle);
    for (const LevelChooser::Line& line : chooser_.VisibleLines()) add((line.marked ? "> " : "") + line.text);
  } else if (card_) {
    for (const FrontLine& line : *card_) add(line.text);
  }
  return text;
}
