// Shared helpers for the tests: a fresh working folder holding the game's
// fonts, and a headless machine to run the program or single screens on.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frame/program.h"
#include "platform/script_host.h"
#include "rules/game.h"

namespace testing_support {

// Where the checkout and the test build's programs are. Only support.cpp is
// built knowing them, so that the other tests compile alike in every
// checkout and a compiler cache serves them in a fresh clone.
const char* DataDir();        // the checkout's data folder
const char* SourceDir();      // the checkout
const char* ScriptProgram();  // quarlen-script of this build
const char* SolveProgram();   // quarlen-solve of this build

// A new empty folder that becomes the current directory; removed afterwards.
class ScratchDir {
 public:
  explicit ScratchDir(bool withFonts = true);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes);
void WriteFile(const std::string& name, const std::string& text);
std::vector<uint8_t> ReadFile(const std::string& name);

// Powers the card on afresh, installs the host and sets up the graphics mode
// and palette as start-up does, without entering the menu.
void StartHeadless(ScriptHost& host);
// Runs fn until it returns or the host ends the program (the key script ran
// out while the program waited for a key). Returns the exit status, or -1 when
// fn returned by itself.
int RunUntilIdle(const std::function<void()>& fn);
// The byte of display memory at (x, y).
uint8_t Pixel(int x, int y);

// What a drawing leaves behind on the card: display memory, the window, the
// count of writes and the rows marked for the display.
struct CardState {
  std::vector<uint8_t> memory;
  uint16_t position[2];
  int64_t moves[2];
  uint64_t generation;
  std::vector<uint8_t> rows;
  int16_t currentBank;
  bool operator==(const CardState&) const = default;
};
// Runs draw on a freshly started card of that window granularity, with or
// without a window B, and returns the card's state afterwards. pixelByPixel:
// with a pixel trace hook set, which makes every pixel go through PutPixel on
// its own (the drawing routines' fast paths stand aside for it).
CardState CardAfterDrawing(uint16_t granularityKiB, bool windowB, bool pixelByPixel, const std::function<void()>& draw);

// A headless host that lets a test look at the machine whenever a key is
// handed out: it notes how far display memory had changed by then, and calls
// onKey with the key's index (counting from 0).
class KeyWatchingHost : public ScriptHost {
 public:
  std::vector<uint64_t> generationAtKey;
  std::function<void(size_t)> onKey;
  bool PollKey(KeyCode& key) override;
};

// Runs the quarlen-script binary on the script text in the current directory;
// returns its exit status. Standard error goes to `errors` when given.
int RunScriptBinary(const std::string& script, std::string* errors = nullptr);

}  // namespace testing_support

// The tests' run of the program: the session that the screens and routines
// under test are handed, and short names for its game, counters and board.
// StartHeadless makes it fresh, as a new run would.
inline Session testSession;
inline Game& testGame = testSession.game;
inline GameState& gameState = testSession.game.state;
inline LevelMap& levelMap = testSession.game.map;
