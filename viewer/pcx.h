#pragma once
// Screen capture: the drawing page (after a frame, the page on screen) as a 256-colour PCX file.
#include <string_view>

// Writes the page and the colour table to the file (at most the first 12 characters of the name
// are used). A file that cannot be written stops the program with the run-time I/O error.
void Write_pcx(std::string_view file_name);
