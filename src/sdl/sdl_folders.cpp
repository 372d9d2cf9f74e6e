/*
 * Turns SDL's base path into the data folder's path, with a fallback for null.
 */
#include "sdl/sdl_folders.h"

#include <SDL.h>

#include <string>

#include "platform/folders.h"

std::filesystem::path SdlDataFolder() {
  char* base = SDL_GetBasePath();
  if (base == nullptr) return DefaultDataFolder();
  // SDL answers in UTF-8 on every platform.
  const std::u8string text(reinterpret_cast<const char8_t*>(base));
  // The string is ours to free; text already holds a copy.
  SDL_free(base);
  return DataFolderBeside(std::filesystem::path(text));
}
