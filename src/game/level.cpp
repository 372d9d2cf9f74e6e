#include "game/level.h"

LevelMap levelMap{};
