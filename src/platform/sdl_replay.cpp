// Record and replay: the play written down as a key script (--record), and a
// key script played back at its own pace (--replay).
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/sdl_host.h"

void SdlHost::RunReplay() {
  // As the headless runner does, but at the script's pace: the commands up
  // to the next one that gives keys or time are carried out when the game
  // waits for a key.
  while (replaying_ && keys_.empty()) {
    if (Clock::now() < replayWaitUntil_) return;
    if (start_.replay.empty()) {
      EndReplay();
      return;
    }
    ScriptCommand c = std::move(start_.replay.front());
    start_.replay.pop_front();
    switch (c.kind) {
      case ScriptCommand::Keys:
        for (const KeyCode& k : c.keys) keys_.push_back(k);
        break;
      case ScriptCommand::Wait:
        replayWaitUntil_ = Clock::now() + std::chrono::milliseconds(c.milliseconds);
        break;
      case ScriptCommand::Clock: {
        // The game's clock reads the script's time from here on.
        const double wanted = static_cast<double>(c.milliseconds) / 1000.0;
        clockShift_ += wanted - GameClock();
        break;
      }
      case ScriptCommand::Seed:
        PinNextSeed(c.seed);
        break;
      case ScriptCommand::Date:
      case ScriptCommand::Dump:
        break;  // the window keeps the real date and writes no pictures
    }
  }
}

void SdlHost::EndReplay() {
  replaying_ = false;
  start_.replay.clear();
}

void SdlHost::RecordKey(const KeyCode& key) {
  if (!recorder_.started()) return;
  recorder_.Key(key, static_cast<int64_t>(GameClock() * 1000.0));
  // Written anew at most once a second (and at the end), so that a play that
  // ends abruptly is on disk up to its last second without a long play
  // costing a rewrite for every key.
  if (Clock::now() - lastRecordingWrite_ >= std::chrono::seconds(1)) WriteRecording();
}

void SdlHost::WriteRecording() {
  lastRecordingWrite_ = Clock::now();
  const std::string text = recorder_.Text();
  std::error_code ec;
  const std::filesystem::path file = start_.recordFile;
  const std::filesystem::path temporary = file.string() + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) {
      std::filesystem::remove(temporary, ec);
      static bool told = false;
      if (!told) std::cerr << "quarlen: cannot write the recording " << file.string() << '\n';
      told = true;
      return;
    }
  }
  std::filesystem::rename(temporary, file, ec);
}
