#include "front/par.h"

#include <string>

#include "game/level.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/key_script.h"

namespace {
struct ShippedPar {
  int level, par;
};
// Made from the stored solutions when the game is built (cmake/par-table.cmake).
constexpr ShippedPar kShippedPars[] = {
#include "par_table.inc"
    {0, 0}};

std::optional<int> ShippedLevelPar(int level) {
  // The par belongs to the shipped board only: the file must come from the
  // data folder, the last one the game looks in.
  const auto folders = FoldersForListing();
  const std::string name = LevelFileName(level);
  if (folders.size() > 1 && PathForReading(name).parent_path() != folders.back()) return std::nullopt;
  for (const ShippedPar& p : kShippedPars)
    if (p.level == level && p.par > 0) return p.par;
  return std::nullopt;
}

std::optional<int> FolderLevelPar(int level) {
  const std::string name = "LEVEL" + std::to_string(level) + ".keys";
  const auto bytes = ReadWholeFile(name, KeyScriptLimit());
  if (!bytes) return std::nullopt;
  std::string error;
  const auto script = ParseKeyScript(std::string(bytes->begin(), bytes->end()), error);
  if (!script) return std::nullopt;
  int keys = 0;
  bool first = true;
  for (const ScriptCommand& c : script->commands) {
    if (c.kind != ScriptCommand::Keys) continue;
    for (const KeyCode& key : c.keys) {
      // The Enter that starts the game from the menu is no key of the level.
      if (first && key != keys::Enter) return std::nullopt;
      if (!first) ++keys;
      first = false;
    }
    keys += static_cast<int>(c.typed.size());
  }
  if (keys < 1) return std::nullopt;
  return keys;
}
}  // namespace

std::optional<int> LevelPar(int level, ParSource source) {
  if (level < 1) return std::nullopt;
  return source == ParSource::Shipped ? ShippedLevelPar(level) : FolderLevelPar(level);
}

int StarsFor(int keys, std::optional<int> par) {
  if (!par) return 1;
  if (keys <= *par) return 3;
  // Within 125 %: keys / par <= 5 / 4, in whole numbers.
  if (4 * static_cast<long long>(keys) <= 5 * static_cast<long long>(*par)) return 2;
  return 1;
}
