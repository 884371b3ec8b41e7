#pragma once
// Libraries the host opens only when a run needs them (SDL2 for a window, the recorder's encoder
// for TALON_RECORD), so that a run without them maps none of their libraries. An opened library
// stays for the whole run.
#include <string>

// Opens a library, each of its symbols bound at once: `name` is a file name found the way the
// dynamic linker finds libraries, or a path. Null, with `error` saying why (the dynamic linker's
// message names the file that is missing), when it cannot be opened.
void* Open_library(const std::string& name, std::string& error);

// The address of `symbol` in an opened library; null, with `error` set, when it has none.
void* Library_symbol(void* library, const char* symbol, std::string& error);

// The folder of the running program, where the host's own libraries are installed beside it;
// empty when it cannot be known (no /proc), so that no library is ever looked for elsewhere.
std::string Program_folder();
