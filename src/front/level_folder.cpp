#include "front/level_folder.h"

#include <cstdint>
#include <cstdio>

#include "game/level.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/key_script.h"

namespace {
// No folder holds more levels than the game can number.
constexpr int kMostLevels = 9999;
constexpr size_t kLongestName = 24;
}  // namespace

int CountLevelFiles() {
  int n = 0;
  while (n < kMostLevels && FileExists(LevelFileName(n + 1))) ++n;
  return n;
}

std::string NoSuchLevel(int level) {
  const int levels = CountLevelFiles();
  std::string text = "There is no level " + std::to_string(level);
  if (levels > 0) text += " (levels 1 to " + std::to_string(levels) + ")";
  return text;
}

std::string ScriptLevelsMissing(const KeyScript& script) {
  auto missing = [](int level) {
    return FileExists(LevelFileName(level)) ? std::string()
                                            : "practice " + std::to_string(level) + ": " + NoSuchLevel(level);
  };
  if (script.firstGameLevel > 1) {
    if (std::string why = missing(script.firstGameLevel); !why.empty()) return why;
  }
  for (const ScriptCommand& c : script.commands) {
    if (c.kind != ScriptCommand::Practice) continue;
    if (std::string why = missing(c.level); !why.empty()) return why;
  }
  return "";
}

std::filesystem::path ProgressFileIn(const std::filesystem::path& userFolder,
                                     const std::optional<std::string>& folder) {
  // A folder named relative to wherever the game was started is no place to keep anything.
  if (!userFolder.is_absolute()) return {};
  if (!folder) return userFolder / "progress.txt";
  std::error_code ec;
  std::filesystem::path whole = std::filesystem::weakly_canonical(std::filesystem::absolute(*folder, ec), ec);
  if (ec) whole = *folder;
  // The folder's own name, in letters and digits only, then a hash of its
  // whole path: two packs of one name stay apart.
  std::string name;
  for (const char c : whole.filename().string().empty() ? whole.parent_path().filename().string()
                                                        : whole.filename().string()) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (plain && name.size() < kLongestName) name += c;
  }
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (const unsigned char c : whole.generic_string()) hash = (hash ^ c) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return userFolder / ("progress-" + (name.empty() ? std::string("folder") : name) + "-" + hex + ".txt");
}

std::filesystem::path ProgressFileFor(const std::optional<std::string>& folder) {
  return ProgressFileIn(DefaultUserFolder(), folder);
}
