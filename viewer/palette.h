#pragma once
// The built-in palette: 16 hues of 16 brightness steps each. Entry hue x 16 + shade, where shade
// 0 is black and shade 15 the hue's full colour.
#include <cstdint>

#include "geometry/fixed.h"

// The palette entry of a hue (0..15) at an intensity (0..1): hue x 16 + trunc(intensity x 15 +
// 0.5).
uint8_t Colour_index(uint8_t hue, Real intensity);
// True when hue and intensity name a palette colour (hue 0..15, intensity 0..1).
bool Colour_in_range(uint8_t hue, Real intensity);

// Loads all 256 entries of the colour table through the BIOS.
void Load_default_palette();
