/*
 * Turns plain file names into paths in a user folder and a data folder, and works out where those
 * two lie by default. UseOneFolder and UseMergedFolders set the shared state that the reading,
 * writing and listing functions go by; until one is called, everything is in the current folder.
 * The default-folder functions only compute paths and leave that state alone.
 */
#include "platform/folders.h"

#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#include <shlobj.h>
#endif

#include "platform/files_os.h"

namespace fs = std::filesystem;

#ifndef QUARLEN_DATA_FROM_BIN
#define QUARLEN_DATA_FROM_BIN "../share/quarlen"
#endif

namespace {
// One folder: both the same. Merged: the user folder, then the data folder.
fs::path userFolder = ".";
fs::path dataFolder = ".";
bool merged = false;

// An unset variable and an empty one both give an empty path, which lets callers test for a
// fallback.
fs::path FromEnvironment(const char* variable) {
  const char* value = std::getenv(variable);
  if (value == nullptr || *value == '\0') return {};
  return fs::path(value);
}

#if defined(_WIN32)
// The user's roaming application data folder, as Windows names it (also
// where it was moved); empty when Windows cannot say.
fs::path RoamingAppData() {
  PWSTR folder = nullptr;
  fs::path found;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DONT_VERIFY, nullptr, &folder)))
    found = fs::path(folder);
  // The buffer must be freed whether or not the call succeeded; freeing null does nothing.
  CoTaskMemFree(folder);
  return found;
}
#endif
}  // namespace

void UseOneFolder(const fs::path& dir) {
  userFolder = dir;
  dataFolder = dir;
  merged = false;
}

void UseMergedFolders(const fs::path& user, const fs::path& data) {
  userFolder = user;
  dataFolder = data;
  merged = true;
}

fs::path DefaultUserFolder() {
#if defined(_WIN32)
  fs::path base = RoamingAppData();
  if (base.empty()) base = FromEnvironment("APPDATA");
  if (base.empty()) base = FromEnvironment("USERPROFILE");
  return base / "Quarlen";
#elif defined(__APPLE__)
  return FromEnvironment("HOME") / "Library" / "Application Support" / "Quarlen";
#else
  // Only an absolute XDG_DATA_HOME counts, as the base directory rules say.
  const fs::path xdg = FromEnvironment("XDG_DATA_HOME");
  if (xdg.is_absolute()) return xdg / "quarlen";
  return FromEnvironment("HOME") / ".local" / "share" / "quarlen";
#endif
}

// With the default setting, a program in /opt/q/bin looks in /opt/q/share/quarlen, then in
// /opt/q/bin/share/quarlen. When neither is a folder, the first path is returned anyway.
fs::path DataFolderBeside(const fs::path& programFolder) {
  const fs::path configured(QUARLEN_DATA_FROM_BIN);
  const fs::path installed =
      configured.is_absolute() ? configured : (programFolder / configured).lexically_normal();
  std::error_code ec;
  if (fs::is_directory(installed, ec)) return installed;
  const fs::path buildTree = programFolder / "share" / "quarlen";
  if (fs::is_directory(buildTree, ec)) return buildTree;
  return installed;
}

fs::path DefaultDataFolder() {
  const fs::path program = RunningProgramPath();
  if (program.empty()) return fs::path("share") / "quarlen";
  return DataFolderBeside(program.parent_path());
}

fs::path PathForReading(const std::string& name) {
  fs::path user = userFolder / name;
  if (!merged) return user;
  std::error_code ec;
  // The link itself is tested, so even a broken link in the user folder hides the data folder's
  // file.
  if (fs::exists(fs::symlink_status(user, ec))) return user;
  return dataFolder / name;
}

bool PathForWriting(const std::string& name, fs::path& path) {
  path = userFolder / name;
  if (!merged) return true;
  std::error_code ec;
  if (fs::is_directory(userFolder, ec)) return true;
  fs::create_directories(userFolder, ec);
  // Success rests on the folder being there now, not on who created it.
  return !ec && fs::is_directory(userFolder, ec);
}

std::vector<fs::path> FoldersForListing() {
  if (!merged) return {userFolder};
  return {userFolder, dataFolder};
}
