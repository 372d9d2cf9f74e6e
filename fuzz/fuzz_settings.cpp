// The window's settings file on any text: read as the window reads it (from
// the text and from a file), and whatever it takes is saved and read back to
// the same settings; a damaged file is named and gives the defaults.
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "front/progress.h"
#include "front/window_settings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A save syncs its file and folder: in memory (where there is a memory
  // file system) that costs nothing, on a disk it would be every input.
  std::error_code ec;
  if (std::filesystem::is_directory("/dev/shm", ec)) ::setenv("TMPDIR", "/dev/shm", 1);
  fuzz_support::EnterScratchFolder(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto settings = ParseWindowSettings(text, error);
  if (!settings) {
    // A damaged file is named in one printable line.
    if (error.empty()) __builtin_trap();
    for (const char c : error) {
      if (c < 32 || c > 126) __builtin_trap();
    }
  } else {
    const std::string written = FormatWindowSettings(*settings);
    std::string again;
    const auto reread = ParseWindowSettings(written, again);
    if (!reread || FormatWindowSettings(*reread) != written) __builtin_trap();
  }

  // The same text as the file the window finds at start: a damaged one warns
  // and counts as the defaults; what is saved then reads back unchanged.
  fuzz_support::CleanScratchFolder();
  const std::filesystem::path file = "settings/settings.ini";
  std::filesystem::create_directory("settings");
  fuzz_support::WriteFile(file.string(), data, size);
  std::string warning;
  const WindowSettings loaded = LoadWindowSettings(file, warning);
  if (settings.has_value() == !warning.empty() && size <= 4096 && text.find('\0') == std::string::npos)
    __builtin_trap();
  if (!SaveWindowSettings(file, loaded)) __builtin_trap();
  const WindowSettings back = LoadWindowSettings(file, warning);
  if (!warning.empty() || FormatWindowSettings(back) != FormatWindowSettings(loaded)) __builtin_trap();

  // The same text as a folder's progress file: what is kept is within the
  // folder's levels, and written out it reads back the same, undamaged.
  const int levels = size == 0 ? 0 : data[0] % 70;
  std::string damaged;
  const Progress progress = ParseProgress(text, levels, damaged);
  if (progress.reached < 0 || progress.reached > levels) __builtin_trap();
  for (const auto& [level, best] : progress.best)
    if (level < 1 || level > levels) __builtin_trap();
  for (const char c : damaged)
    if (c < 32 || c > 126) __builtin_trap();
  const std::string kept = FormatProgress(progress);
  std::string again;
  if (FormatProgress(ParseProgress(kept, levels, again)) != kept || !again.empty()) __builtin_trap();
  return 0;
}
