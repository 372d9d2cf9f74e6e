// Where the window program finds its installed data, asked of SDL, which
// knows where the running program lies on every platform it runs on.
#pragma once

#include <filesystem>

// The data folder beside the program as SDL_GetBasePath finds it; the
// platform layer's own rule when SDL cannot tell.
std::filesystem::path SdlDataFolder();
