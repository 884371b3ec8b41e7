#pragma once
// The PC speaker.
#include <cstdint>

void Sound(uint16_t hertz);  // a square-wave tone until No_sound
void No_sound();
