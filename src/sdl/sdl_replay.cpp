// Record and replay: the play written down as a counted key script
// (--record), and a key script played back at its own pace (--replay).
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <iostream>

#include "platform/files.h"
#include "sdl/sdl_host.h"
#include "sdl/sdl_x11.h"

namespace {
constexpr int64_t kDayMs = 86400LL * 1000;
// How often a counted replay, which answers the game's calls without
// waiting, lets the window take its events and show its picture.
constexpr auto kKeepAliveInterval = std::chrono::milliseconds(5);
// A clock that moves further than this between two readings has jumped.
constexpr int64_t kLongestClockStepMs = 5000;
}  // namespace

void SdlHost::RunReplay() {
  // As the headless runner does, but at the script's pace: the commands up
  // to the next one that gives keys or time are carried out when the game
  // waits for a key.
  while (replaying_ && keys_.empty() && replayChosenLevel_ == 0) {
    if (Clock::now() < replayWaitUntil_) return;
    if (!replay_.Next(*this)) {
      EndReplay();
      return;
    }
  }
}

bool SdlHost::ReplayCall() {
  HoldWhilePaused();
  KeepWindowAlive();
  if (!replaying_) return false;  // the player took over meanwhile
  if (!replay_.BeforeCall(*this)) EndReplay();
  return replaying_;
}

void SdlHost::EndReplay() {
  if (!replaying_) return;
  if (replay_.counted()) {
    // The game's clock goes on from where the script left it.
    clock_.Shift(static_cast<double>(replayClockMs_) / 1000.0 - GameClock());
  }
  replaying_ = false;
  replayDateSet_ = false;
  replay_.Clear();
}

void SdlHost::HoldWhilePaused() {
  if (window_ == nullptr) return;
  while (replaying_ && Paused()) {
    PresentIfDue();
    WaitForEvent(kPollWaitMs);
    if (closeRequested_ || X11WindowGone()) EndOnClose();
  }
}

void SdlHost::KeepWindowAlive() {
  if (window_ == nullptr) return;
  const Clock::time_point now = Clock::now();
  if (now - lastKeepAlive_ < kKeepAliveInterval) return;
  lastKeepAlive_ = now;
  PresentIfDue();
  WaitForEvent(0);
  if (closeRequested_ || X11WindowGone()) EndOnClose();
}

void SdlHost::EndOnClose() {
  if (recorder_) {
    recorder_->Closed();
    WriteRecording(true);
  }
  EndProgram(0);
}

void SdlHost::GiveKeys(std::vector<KeyCode> keys, std::string typed) {
  for (KeyCode& k : keys) keys_.push_back(std::move(k));
  for (const char c : typed) keys_.push_back(KeyCode(1, c));
}

void SdlHost::LetTimePass(int64_t milliseconds) {
  replayWaitUntil_ = Clock::now() + std::chrono::milliseconds(milliseconds);
}

void SdlHost::SetClock(int64_t milliseconds) {
  if (!replay_.counted()) {
    // The game's clock reads the script's time from here on.
    const double wanted = static_cast<double>(milliseconds) / 1000.0;
    clock_.Shift(wanted - GameClock());
    return;
  }
  const int64_t step = ((milliseconds - replayClockMs_) % kDayMs + kDayMs) % kDayMs;
  replayClockMs_ = milliseconds;
  // The first time, and after a jump of the clock (set by hand, a change of
  // summer time), the pace starts afresh: no wait is longer than a step.
  if (!replayPaced_ || step > kLongestClockStepMs) {
    replayPaced_ = true;
    replayPaceBaseMs_ = milliseconds;
    replayPaceStart_ = Clock::now();
    return;
  }
  // The clock's new time is shown when it is due: the play runs at the pace
  // it was recorded at (a recorded pause stood the clock still, and is left out).
  const int64_t ahead = ((milliseconds - replayPaceBaseMs_) % kDayMs + kDayMs) % kDayMs;
  const Clock::time_point due = replayPaceStart_ + std::chrono::milliseconds(ahead);
  while (window_ != nullptr && replaying_) {
    HoldWhilePaused();
    const Clock::time_point now = Clock::now();
    if (now >= due || !replaying_) break;
    PresentIfDue();
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
    WaitForEvent(static_cast<int>(std::clamp<int64_t>(left, 1, kPollWaitMs)));
    lastKeepAlive_ = Clock::now();
    if (closeRequested_ || X11WindowGone()) EndOnClose();
  }
}

void SdlHost::SetDate(const DateTime& date, bool withTime) {
  replayDateSet_ = true;
  replayDateHasTime_ = withTime;
  replayDate_ = date;
}

void SdlHost::Dump(const std::string& file) {
  if (!DumpScreen(file)) {
    std::cerr << "quarlen: --replay: cannot write " << ScriptWord(file) << '\n';
    EndProgram(2);
  }
}

void SdlHost::WriteRecordingIfDue() {
  // Written anew at most once a second (and at the end), so that a play that
  // ends abruptly is on disk up to its last second without a long play
  // costing a rewrite for every call.
  if (recorder_ && Clock::now() - lastRecordingWrite_ >= std::chrono::seconds(1)) WriteRecording();
}

void SdlHost::WriteRecording(bool atEnd) {
  lastRecordingWrite_ = Clock::now();
  if (start_.recordFile == "-") {
    // Standard output takes the play once, whole, when it is over.
    if (!atEnd || recordingWrittenOut_) return;
    recordingWrittenOut_ = true;
    std::cout << recorder_->Text() << std::flush;
    return;
  }
  const std::string text = recorder_->Text();
  // Through the one save path: replaced whole and synced, never onto a
  // device, a pipe or another's link.
  const SaveResult saved = SaveFileAt(start_.recordFile, Bytes(text.begin(), text.end()));
  recordingLost_ = !saved;
  if (!saved) {
    static bool told = false;
    if (!told) std::cerr << "quarlen: the recording could not be saved, " << saved.error << '\n';
    told = true;
  }
}
