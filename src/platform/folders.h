// Where the game's files live. By default (the headless program, the tests)
// every name is a file in the current folder. The window program uses either
// one folder for everything (--folder DIR) or a merged view of two: names are
// looked for in the user folder first, then in the installed data folder, and
// every write goes to the user folder, made on first need.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Every read and write in dir (the current folder when dir is ".").
void UseOneFolder(const std::filesystem::path& dir);
void UseMergedFolders(const std::filesystem::path& userFolder, const std::filesystem::path& dataFolder);

// $XDG_DATA_HOME/quarlen (~/.local/share/quarlen) on Linux, %APPDATA%\Quarlen
// on Windows, ~/Library/Application Support/Quarlen on macOS.
std::filesystem::path DefaultUserFolder();
// share/quarlen beside the folder of the running program (../share/quarlen
// from bin/), or its build tree's link to the source's data folder.
std::filesystem::path DefaultDataFolder();

// The path a read of name uses: the user folder's entry when there is one,
// else the data folder's.
std::filesystem::path PathForReading(const std::string& name);
// The path a write of name uses; makes the user folder when it is missing.
// False when it cannot be made.
bool PathForWriting(const std::string& name, std::filesystem::path& path);
// The folders whose regular files the game sees, first one winning.
std::vector<std::filesystem::path> FoldersForListing();
