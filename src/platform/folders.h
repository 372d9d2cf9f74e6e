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

// $XDG_DATA_HOME/quarlen (~/.local/share/quarlen) on Linux; on Windows
// Quarlen in the roaming application data folder as Windows names it
// (%APPDATA%\Quarlen); ~/Library/Application Support/Quarlen on macOS.
std::filesystem::path DefaultUserFolder();
// The installed data folder of a program that lives in programFolder: the
// data folder the build was configured with (share/quarlen beside bin/, as
// a path from the program's folder, or an absolute one), or the build tree's
// link to the source's data folder.
std::filesystem::path DataFolderBeside(const std::filesystem::path& programFolder);
// DataFolderBeside the running program, found through the operating system
// (share/quarlen when it cannot tell). The window program asks SDL instead,
// which knows more platforms; this is the rule where SDL is not at hand.
std::filesystem::path DefaultDataFolder();

// The path a read of name uses: the user folder's entry when there is one,
// else the data folder's.
std::filesystem::path PathForReading(const std::string& name);
// The path a write of name uses; makes the user folder when it is missing.
// False when it cannot be made.
bool PathForWriting(const std::string& name, std::filesystem::path& path);
// The folders whose regular files the game sees, first one winning.
std::vector<std::filesystem::path> FoldersForListing();
