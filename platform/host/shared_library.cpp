/*
 * Thin wrappers over the dynamic linker that turn its failures into a null result and a message.
 */
#include "platform/host/shared_library.h"

#include <dlfcn.h>

#include <filesystem>

void* Open_library(const std::string& name, std::string& error) {
  void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) error = dlerror();
  return library;
}

void* Library_symbol(void* library, const char* symbol, std::string& error) {
  // Clears any earlier error, so the message read below belongs to this lookup.
  dlerror();
  void* address = dlsym(library, symbol);
  if (address == nullptr) {
    const char* why = dlerror();
    // A symbol can exist with a null address; dlerror then has nothing to report.
    error = why ? why : std::string(symbol) + " is null";
  }
  return address;
}

std::string Program_folder() {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : program.parent_path().string();
}
