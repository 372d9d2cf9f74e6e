// What the window and the page add to the game of their own, written once:
// the level card (with the cleared level's keys, time and stars), the
// notices, the level chooser and the player's progress in the folder being
// played. A host hands it the game's calls and the keys pressed while the
// card shows, and draws it over its picture; it never touches display
// memory. Times are milliseconds of the host's steady clock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "front/chooser.h"
#include "front/front_text.h"
#include "front/par.h"
#include "front/progress.h"
#include "platform/host.h"
#include "rules/game.h"
#include "solver/solver.h"

struct FrontStart {
  bool cards = true;  // a card when a level begins (--no-cards, ?no-cards: none)
  // Where the progress in this folder of levels is kept (empty: nowhere).
  std::filesystem::path progressFile;
  ParSource pars = ParSource::Shipped;
  // The card offers the chooser (not while a play is recorded: a level
  // chosen there is no part of a key script).
  bool chooser = true;
};

class FrontCore {
 public:
  static constexpr double kNoticeMs = 2000;
  static constexpr size_t kMostNotices = 4;

  FrontCore() = default;
  // Reads the progress; a line for the player about a damaged file goes to `say`.
  FrontCore(FrontStart start, const std::function<void(const std::string&)>& say);

  // The game enters a level (Host::ShowLevelCard); show: the host can show a
  // card now. True when the card shows.
  bool ShowCard(const LevelCard& card, bool show);
  bool cardShown() const { return card_.has_value(); }
  // A key pressed while the card shows (an empty one for a key that is no
  // KeyCode: it closes the card as any key does). It goes no further.
  void CardKey(const KeyCode& key);
  // The level the player chose to practise in the chooser, once; 0 when none.
  int TakeChosenLevel();
  // The game cleared a level (Host::LevelCleared).
  void LevelCleared(const LevelResult& result);

  // "No way on": a move in practice (Host::PracticeMoved) asks whether the
  // level can still be cleared from there. The host runs the check while
  // the game waits for a key, in slices between which keepGoing shows the
  // picture and takes events, and stops it (false) when a key comes; a
  // check that proves there is no way says so in a notice.
  void PracticeMoved(const Game& game);
  bool checkPending() const { return checkPending_; }
  void RunCheck(const std::function<bool()>& keepGoing, double nowMs);
  static constexpr const char* kNoWayOn = "No way to clear from here \u2014 Backspace undoes";
  // The bounds of one check: memory and time.
  static constexpr int64_t kCheckBytes = int64_t{64} << 20;
  static constexpr double kCheckSeconds = 0.5;

  // Notices: each stands for `ms` and then goes.
  void AddNotice(const std::string& text, double nowMs, double ms = kNoticeMs);
  // Drops the notices whose time is up; true when one went.
  bool DropNotices(double nowMs);
  bool noticesShown() const { return !notices_.empty(); }
  // When the next notice goes, if one shows.
  std::optional<double> NextNoticeEnd() const;

  // Counts every change of what is drawn over the picture.
  uint64_t changes() const { return changes_; }
  bool overlayShown() const { return card_.has_value() || !notices_.empty(); }
  // The card (or the chooser), else the pause notice when paused, then the
  // notices, into a 640 x 480 frame.
  void Draw(std::vector<uint32_t>& frame, bool paused, uint32_t ink, uint32_t paper) const;

  int reachedLevel() const { return progress_.progress().reached; }
  // A level reached as the settings file of an earlier version kept it.
  void ReachedBefore(int level);
  int levelCount() const { return progress_.levels(); }
  const ProgressFile& progress() const { return progress_; }
  bool chooserOpen() const { return chooser_.open(); }
  // What the card or the chooser says, line by line (the page gives it to
  // screen readers); empty when neither shows.
  std::string Text() const;

 private:
  void OpenChooser();
  void Changed() { ++changes_; }

  FrontStart start_;
  std::function<void(const std::string&)> say_;
  ProgressFile progress_;
  std::optional<std::vector<FrontLine>> card_;
  bool cardOffersChooser_ = false;
  int cardLevel_ = 0;
  LevelChooser chooser_;
  int chosen_ = 0;
  // The last level cleared, for the next card.
  std::optional<LevelResult> lastClear_;
  std::optional<LevelBest> bestBefore_;
  bool checkPending_ = false;
  solver::Puzzle checkPuzzle_;
  struct Notice {
    std::string text;
    double until;
  };
  std::vector<Notice> notices_;
  uint64_t changes_ = 0;
};
