// What the window remembers between runs: its size, whether it was
// fullscreen, the display it was on and the highest level reached, in a small text file
// ($XDG_CONFIG_HOME/quarlen/settings.ini, ~/.config/quarlen/settings.ini).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

inline constexpr int kDefaultVolume = 80;

struct WindowSettings {
  int width = 0, height = 0;  // 0: not known, the window picks its own size
  bool fullscreen = false;
  int display = 0;
  int highestLevel = 0;  // the highest level the player has reached (0: none yet)
  int volume = kDefaultVolume;  // of the sound effects, 0 ... 100
  bool muted = false;           // M turned the sound off
  bool contrast = false;        // palette=contrast: the stones told apart without colour
};

std::filesystem::path DefaultSettingsFile();

// The settings in the file's text, or nothing (with a reason) when the text is
// damaged: an unknown line, a number out of range, a line given twice.
std::optional<WindowSettings> ParseWindowSettings(const std::string& text, std::string& error);
std::string FormatWindowSettings(const WindowSettings& settings);

// Reads the file. A missing file gives the defaults silently; a damaged or
// unreadable one gives the defaults and one line in `warning`.
WindowSettings LoadWindowSettings(const std::filesystem::path& file, std::string& warning);
// The highest level reached, held at the levels the game's folder holds
// (LEVEL1.QLV ... in a row): a settings file cannot claim more.
int HighestLevelThatExists(int highestLevel);
// Writes the file in one step (a temporary file renamed over it), making its
// folder when needed. False, with the old file untouched, on any failure.
bool SaveWindowSettings(const std::filesystem::path& file, const WindowSettings& settings,
                        std::string* error = nullptr);
