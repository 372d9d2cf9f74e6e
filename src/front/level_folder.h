// The folder of levels being played: how many levels it has, what to say of
// a level it does not have, and where the player's progress in it is kept.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The number of levels: LEVEL1.QLV, LEVEL2.QLV, ... as long as they exist.
int CountLevelFiles();

// "There is no level 99 (levels 1 to 45)", short enough for a notice.
std::string NoSuchLevel(int level);

struct KeyScript;
// What is wrong with the levels a key script's `practice` lines name: ""
// when the folder has every one, else "practice 99: There is no level 99
// (levels 1 to 45)".
std::string ScriptLevelsMissing(const KeyScript& script);

// The progress file in the user's folder: one for the shipped set
// (progress.txt), one for each folder played with --folder, named after the
// folder and its whole path (progress-NAME-HASH.txt). Empty when the user's
// folder is not known.
std::filesystem::path ProgressFileFor(const std::optional<std::string>& folder);
std::filesystem::path ProgressFileIn(const std::filesystem::path& userFolder,
                                     const std::optional<std::string>& folder);
