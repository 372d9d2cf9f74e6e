/*
 * Finds, reads and writes the window's settings file. Loading checks the file's type and size
 * before parsing, and the parser is strict: one bad line rejects the whole text, so the caller
 * gets default settings and a warning rather than a mixture. Saving formats the settings and
 * replaces the file, leaving out several values that are unset or at their defaults. The last
 * function limits a remembered level to the levels present.
 */
#include "front/window_settings.h"

#include "game/level.h"
#include "platform/files.h"
#include "platform/files_os.h"
#include "platform/text_lines.h"

#include <cstdlib>
#include <set>

namespace fs = std::filesystem;

namespace {
constexpr int kLargestSide = 65535;
constexpr int kMostDisplays = 64;
constexpr size_t kLongestFile = 4096;
constexpr int kHighestLevel = 32767;

fs::path FromEnvironment(const char* name) {
  // getenv gives null for an unset variable, and a path must not be built from null; the empty
  // path stands for unset.
  const char* value = std::getenv(name);
  return value != nullptr ? fs::path(value) : fs::path();
}

bool ParseWhole(const std::string& text, int lowest, int highest, int& value) {
  return ParseDigits(text, 6, lowest, highest, value);
}
}  // namespace

fs::path DefaultSettingsFile() {
#if defined(_WIN32)
  const fs::path appData = FromEnvironment("APPDATA");
  return appData.empty() ? fs::path() : appData / "Quarlen" / "settings.ini";
#else
  // Only an absolute XDG_CONFIG_HOME counts, as the base directory rules say.
  const fs::path xdg = FromEnvironment("XDG_CONFIG_HOME");
  if (xdg.is_absolute()) return xdg / "quarlen" / "settings.ini";
  // Reached when XDG_CONFIG_HOME is unset or relative. Without HOME as well the result is empty,
  // which loading takes as no settings and saving reports as an error.
  const fs::path home = FromEnvironment("HOME");
  if (home.empty()) return {};
  return home / ".config" / "quarlen" / "settings.ini";
#endif
}

std::optional<WindowSettings> ParseWindowSettings(const std::string& text, std::string& error) {
  WindowSettings s;
  size_t at = 0;
  std::string line;
  std::set<std::string> seen;
  int number = 0;
  while (NextTextLine(text, at, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#' || line[0] == ';' || line == "[window]") continue;
    const size_t equals = line.find('=');
    const std::string key = line.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : line.substr(equals + 1);
    // The order matters: a line without an equals sign is refused before its text is recorded as a
    // key. A key seen twice is refused too, even with the same value.
    bool good = equals != std::string::npos && seen.insert(key).second;
    if (good) {
      if (key == "width") {
        good = ParseWhole(value, 1, kLargestSide, s.width);
      } else if (key == "height") {
        good = ParseWhole(value, 1, kLargestSide, s.height);
      } else if (key == "display") {
        good = ParseWhole(value, 0, kMostDisplays, s.display);
      } else if (key == "highest_level") {
        good = ParseWhole(value, 0, kHighestLevel, s.highestLevel);
      } else if (key == "volume") {
        good = ParseWhole(value, 0, 100, s.volume);
      } else if (key == "muted") {
        good = value == "0" || value == "1";
        // Set even when the value is bad, which does no harm because the whole result is then
        // thrown away.
        s.muted = value == "1";
      } else if (key == "palette") {
        good = value == "default" || value == "contrast";
        s.contrast = value == "contrast";
      } else if (key == "fullscreen") {
        good = value == "0" || value == "1";
        s.fullscreen = value == "1";
      } else {
        // An unknown key is an error, so a setting added to FormatWindowSettings needs a branch
        // here, or the next load would reject the saved file.
        good = false;
      }
    }
    if (!good) {
      error = "line " + std::to_string(number) + " is not understood";
      return std::nullopt;
    }
  }
  // A size is known only as a pair.
  if ((s.width == 0) != (s.height == 0)) {
    error = "width and height must come together";
    return std::nullopt;
  }
  return s;
}

std::string FormatWindowSettings(const WindowSettings& s) {
  std::string text = "[window]\n";
  // Half a size is never written, since the parser would refuse the file for it.
  if (s.width > 0 && s.height > 0)
    text += "width=" + std::to_string(s.width) + "\nheight=" + std::to_string(s.height) + "\n";
  text += std::string("fullscreen=") + (s.fullscreen ? "1" : "0") + "\n";
  text += "display=" + std::to_string(s.display) + "\n";
  if (s.highestLevel > 0) text += "highest_level=" + std::to_string(s.highestLevel) + "\n";
  // The sound and the palette only when they are not as the game comes.
  if (s.volume != kDefaultVolume) text += "volume=" + std::to_string(s.volume) + "\n";
  if (s.muted) text += "muted=1\n";
  if (s.contrast) text += "palette=contrast\n";
  return text;
}

WindowSettings LoadWindowSettings(const fs::path& file, std::string& warning) {
  warning.clear();
  std::error_code ec;
  // A file that does not exist yet is the normal first start, so it gives the defaults without a
  // warning.
  if (file.empty() || !fs::exists(file, ec)) return {};
  const auto ignored = [&](const std::string& why) {
    warning = "quarlen: " + file.string() + ": " + why + "; the settings are ignored and will be written anew";
    return WindowSettings{};
  };
  if (!fs::is_regular_file(file, ec)) return ignored("not a regular file");
  // Reading up to 4097 bytes is enough to notice a file over the limit without loading all of a
  // huge one.
  const auto bytes = ReadRegularFile(file, kLongestFile + 1);
  if (!bytes) return ignored("cannot be read");
  const std::string text(bytes->begin(), bytes->end());
  if (text.size() > kLongestFile) return ignored("too long");
  if (text.find('\0') != std::string::npos) return ignored("damaged");
  std::string error;
  const auto settings = ParseWindowSettings(text, error);
  if (!settings) return ignored(error);
  return *settings;
}

bool SaveWindowSettings(const fs::path& file, const WindowSettings& settings, std::string* error) {
  if (file.empty()) {
    if (error != nullptr) *error = "no settings folder is known";
    return false;
  }
  std::error_code ec;
  // The error code is not looked at: if the folder could not be made, the save below fails and
  // supplies the message.
  fs::create_directories(file.parent_path(), ec);
  // Saved as the game saves its own files: a synced temporary file renamed
  // over the old one, and leftovers of a killed save cleared away.
  const std::string text = FormatWindowSettings(settings);
  const SaveResult saved = SaveFileAt(file, Bytes(text.begin(), text.end()));
  if (!saved && error != nullptr) *error = saved.error;
  return static_cast<bool>(saved);
}

// Counts up from level 1 and stops at the first gap or at the given level: with levels 1 to 9
// present, 12 becomes 9 and 5 stays 5. Zero or less gives 0.
int HighestLevelThatExists(int highestLevel) {
  int level = 0;
  while (level < highestLevel && FileExists(LevelFileName(level + 1))) ++level;
  return level;
}
