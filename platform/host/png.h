#pragma once
// Pictures saved as PNG files: 8-bit RGB, no alpha.
#include <cstdint>
#include <string>

// Writes width x height pixels 0xFFRRGGBB, row by row, as a Replacement of any older file of
// that name. False with `error` set when the file cannot be written; an older file then stands.
bool Write_png(const std::string& path, int width, int height, const uint32_t* pixels,
               std::string& error);
