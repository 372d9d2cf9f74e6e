// Par: the fewest keys that clear a level, from its stored solution. For the
// shipped set the solutions (levels/LEVELn.keys) are counted when the game
// is built; another folder may keep them beside its levels as LEVELn.keys,
// key scripts that start the game with Enter and then clear the level.
#pragma once

#include <optional>

// Where the pars of a folder come from.
enum class ParSource { Shipped, Folder };

// The par of the level, or nothing when no stored solution is known. A
// shipped level that the user's folder replaces by a board of its own has
// none: its solution is not known.
std::optional<int> LevelPar(int level, ParSource source);

// Stars for a clear: three at par, two within 125 % of par, one otherwise
// (without a par, one).
int StarsFor(int keys, std::optional<int> par);
