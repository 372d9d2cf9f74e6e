/*
 * Gives tests a private folder, a headless machine and a way to run the script program as a
 * separate process. ScratchDir changes the process's current directory, so the file helpers and
 * RunScriptBinary, which use relative names, work inside it while it lives. StartHeadless resets
 * the shared card and session, and CardAfterDrawing builds on it to capture what one drawing
 * leaves behind.
 */
#include "support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>

#include "frame/power_on.h"
#include "gfx/framebuffer.h"
#include "platform/video.h"

namespace fs = std::filesystem;

namespace testing_support {

const char* DataDir() { return QUARLEN_DATA_DIR; }
const char* SourceDir() { return QUARLEN_SOURCE_DIR; }
const char* ScriptProgram() { return QUARLEN_SCRIPT_BIN; }
const char* SolveProgram() { return QUARLEN_SOLVE_BIN; }

ScratchDir::ScratchDir(bool withFonts) {
  previous_ = fs::current_path();
  std::random_device seed;
  // The process number keeps test processes running side by side apart, and the random part
  // separates folders made within one process.
  path_ = fs::temp_directory_path() /
          ("quarlen-test-" + std::to_string(::getpid()) + "-" + std::to_string(seed() % 1000000000u));
  fs::create_directories(path_);
  if (withFonts) {
    for (const char* font : {"xen.QBF", "arial.QBF", "cm9000.QBF"}) {
      const fs::path source = fs::path(DataDir()) / font;
      if (fs::exists(source)) fs::copy_file(source, path_ / font);
    }
  }
  fs::current_path(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // Step out of the folder before deleting it. The error_code overloads are used because a
  // destructor must not throw.
  fs::current_path(previous_, ec);
  // Folders made read-only by a test must be writable again to be removed.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // Done before the iterator moves on, since the next increment opens this entry if it is a
    // folder.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  // The iterator visits only what lies inside path_, not path_ itself.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteFile(const std::string& name, const std::string& text) {
  WriteFile(name, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void StartHeadless(ScriptHost& host) {
  PowerOnInGraphicsMode(host);
  // Assigning in place keeps the references to testSession's members, such as gameState, valid.
  testSession = Session{};
}

int RunUntilIdle(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const ProgramEnd& end) {
    return end.status;
  }
  return -1;
}

// Rows are 640 bytes long, so (105, 105) is byte 105 * 640 + 105 = 67305. The caller must keep x
// and y on the screen.
uint8_t Pixel(int x, int y) { return displayMemory[static_cast<size_t>(y * 640 + x)]; }

CardState CardAfterDrawing(uint16_t granularityKiB, bool windowB, bool pixelByPixel,
                           const std::function<void()>& draw) {
  ScriptHost host;
  StartHeadless(host);
  videoCard.granularityKiB = granularityKiB;
  videoCard.hasWindowB = windowB;
  videoWindow.granularity = granularityKiB * 1024;
  videoWindow.windowB = windowB;
  // Cleared after start-up, so that the rows returned are those marked from here on.
  changedRows.fill(0);
  pixelTraceHook = pixelByPixel ? PixelTraceHook{[](int16_t, int16_t, int32_t) {}} : nullptr;
  draw();
  pixelTraceHook = nullptr;
  return {std::vector<uint8_t>(displayMemory.begin(), displayMemory.end()),
          {videoCard.windowPosition[0], videoCard.windowPosition[1]},
          {videoCard.windowMoves[0], videoCard.windowMoves[1]},
          videoCard.generation,
          std::vector<uint8_t>(changedRows.begin(), changedRows.end()),
          videoWindow.currentBank};
}

bool KeyWatchingHost::PollKey(KeyCode& key) {
  if (!ScriptHost::PollKey(key)) return false;
  generationAtKey.push_back(videoCard.generation);
  // The generation is stored first, so onKey can already read generationAtKey at the index it is
  // given.
  if (onKey) onKey(generationAtKey.size() - 1);
  return true;
}

int RunScriptBinary(const std::string& script, std::string* errors) {
  const std::string scriptName = "test-script.txt";
  WriteFile(scriptName, script);
  const std::string errName = "test-script.err";
  const std::string command = std::string("'") + ScriptProgram() + "' " + scriptName + " 2>" + errName;
  const int raw = std::system(command.c_str());
  // Read the errors before the file is removed below.
  if (errors) {
    auto bytes = ReadFile(errName);
    errors->assign(bytes.begin(), bytes.end());
  }
  std::remove(errName.c_str());
  std::remove(scriptName.c_str());
  // The raw value is a wait status, not an exit code: on Linux an exit with 2 arrives as 512 and
  // is returned as 2.
  if (raw == -1 || !WIFEXITED(raw)) return -1;
  return WEXITSTATUS(raw);
}

}  // namespace testing_support
