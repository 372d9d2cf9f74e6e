// Shared by the fuzz targets: the game's fonts (and levels) in memory, a fresh
// machine for every input, and keys made from input bytes.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "frame/menu.h"
#include "frame/palette.h"
#include "frame/power_on.h"
#include "frame/program.h"
#include "game/level.h"
#include "game/state.h"
#include "gfx/framebuffer.h"
#if defined(QUARLEN_FUZZ_FILES_IN_MEMORY)
#include "memory_files.h"
#endif
#include "platform/host.h"
#include "platform/script_host.h"
#include "platform/video.h"
#include "scores/highscore_screens.h"

namespace fuzz_support {

namespace fs = std::filesystem;

#if defined(QUARLEN_FUZZ_FILES_IN_MEMORY)
// Names that CleanScratchFolder leaves in place (an input's file, while it is
// read before its play).
inline std::set<std::string>& Kept() {
  static std::set<std::string> kept;
  return kept;
}

// The input's files that are also on disk.
inline std::set<std::string>& OnDisk() {
  static std::set<std::string> written;
  return written;
}

// A file of the current input, in memory for the game (see memory_files.h).
inline void WriteFile(const std::string& name, const uint8_t* data, size_t size) {
  memory_files::PutFile(name, data, size);
}

// The same, and on disk too for the readers that take a path of their own (a
// key script); the other targets write nothing to disk.
inline void WriteFileOnDiskToo(const std::string& name, const uint8_t* data, size_t size) {
  WriteFile(name, data, size);
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  OnDisk().insert(name);
}

// The files every input starts from: the shipped fonts and, when asked, the
// shipped levels, in memory. A scratch folder is the current one for the
// files on disk.
inline void EnterScratchFolder(bool withLevels) {
  memory_files::AddShippedDataFiles(withLevels);
  std::string pattern = (fs::temp_directory_path() / "quarlen-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  fs::current_path(pattern);
  std::atexit([] {
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    fs::current_path(fs::temp_directory_path(), ec);
    fs::remove_all(here, ec);
  });
}

// Forgets what the last input wrote (but the names kept): the shipped files
// are as they were, without being copied again.
inline void CleanScratchFolder() {
  memory_files::Reset(Kept());
  std::error_code ec;
  for (auto it = OnDisk().begin(); it != OnDisk().end();) {
    if (Kept().count(*it)) {
      ++it;
    } else {
      fs::remove(*it, ec);
      it = OnDisk().erase(it);
    }
  }
}
#else
// A target whose files are on disk (see cmake/fuzz.cmake).
inline void WriteFile(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
inline void WriteFileOnDiskToo(const std::string& name, const uint8_t* data, size_t size) {
  WriteFile(name, data, size);
}

// The names that the folder holds before any input: everything else an input
// leaves behind (tables, saved levels, screenshots) is removed before the next.
inline std::set<std::string>& Kept() {
  static std::set<std::string> kept;
  return kept;
}

// Makes a scratch folder the current one, with the shipped fonts and, when
// asked, the shipped levels.
inline void EnterScratchFolder(bool withLevels) {
  std::string pattern = (fs::temp_directory_path() / "quarlen-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  for (const auto& entry : fs::directory_iterator(QUARLEN_DATA_DIR)) {
    const std::string name = entry.path().filename().string();
    const bool font = name.size() > 4 && name.compare(name.size() - 4, 4, ".QBF") == 0;
    const bool level = name.rfind("LEVEL", 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".QLV") == 0;
    if (font || (withLevels && level)) {
      fs::copy_file(entry.path(), fs::path(pattern) / name);
      Kept().insert(name);
    }
  }
  fs::current_path(pattern);
  std::atexit([] {
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    fs::current_path(fs::temp_directory_path(), ec);
    fs::remove_all(here, ec);
  });
}

// Removes what the last input wrote, and puts back the shipped levels it may
// have overwritten.
inline void CleanScratchFolder() {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(".", ec)) {
    const std::string name = entry.path().filename().string();
    if (!Kept().count(name)) fs::remove_all(entry.path(), ec);
  }
  for (const std::string& name : Kept()) {
    if (name.rfind("LEVEL", 0) == 0) fs::copy_file(fs::path(QUARLEN_DATA_DIR) / name, name, fs::copy_options::overwrite_existing, ec);
  }
}
#endif

// The program-wide data of a run, as at program start.
inline void ResetProgram() { PowerOn(); }

// Powers on the card with the graphics mode and palette set, as start-up does.
inline void StartDisplay(ScriptHost& host) {
  host.echoToStderr(false);
  PowerOnInGraphicsMode(host);
}

// One key (or a short wait) per input byte, each taken at a wait of its own.
inline void AddKeyCommands(ScriptHost& host, const uint8_t* data, size_t size) {
  static const KeyCode kKeys[] = {keys::Up,    keys::Down, keys::Left, keys::Right, keys::Enter,
                                  keys::Esc,   keys::Space, keys::F1,  keys::Backspace, "+",
                                  "-",         "a",         "Z",       "1",         keys::Tab,
                                  KeyCode{'\0', 'G'}};
  constexpr size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];
  for (size_t i = 0; i < size; ++i) {
    ScriptHost::Command c{};
    const uint8_t b = data[i];
    if (b >= 0xF0) {
      // A wait: up to a little more than a whole attempt's time limit.
      c.kind = ScriptHost::Command::Wait;
      c.milliseconds = static_cast<int64_t>(b - 0xF0 + 1) * 12000;
    } else if (b == 0xEF) {
      c.kind = ScriptHost::Command::Keys;
      c.keys = {keys::F10};  // a screenshot now and then, not at every byte
    } else {
      c.kind = ScriptHost::Command::Keys;
      c.keys = {kKeys[b % kKeyCount]};
    }
    host.AddCommand(c);
  }
}

// Runs fn until it returns or the program ends (the keys ran out).
template <typename Fn>
void RunUntilEnd(Fn fn) {
  try {
    fn();
  } catch (const ProgramEnd&) {
  }
}

}  // namespace fuzz_support
