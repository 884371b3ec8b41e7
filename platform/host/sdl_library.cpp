/*
 * Fills one table of SDL function pointers by name and hands it out read-only; its entries are
 * null until Open_sdl has found them.
 */
#include "platform/host/sdl_library.h"

#include "platform/host/shared_library.h"

namespace {

Sdl_library table;

}  // namespace

bool Open_sdl(std::string& error) {
  // Set only after every symbol is found, so a call after a failure tries again.
  static void* library = nullptr;
  if (library != nullptr) return true;
  void* opened = Open_library(Sdl_file, error);
  if (opened == nullptr) return false;
#define TALON_SDL_FIND(name)                                                              \
  table.name = reinterpret_cast<decltype(&SDL_##name)>(Library_symbol(opened, "SDL_" #name, error)); \
  if (table.name == nullptr) return false;
  TALON_SDL_FUNCTIONS(TALON_SDL_FIND)
#undef TALON_SDL_FIND
  library = opened;
  return true;
}

const Sdl_library& Sdl() { return table; }
