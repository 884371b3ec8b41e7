#include "platform/speaker.h"

#include <atomic>

#include "platform/machine.h"

namespace {

// Read by the host's sound output, which may run on a thread of its own.
std::atomic<uint16_t> tone{0};

}  // namespace

void Sound(uint16_t hertz) { tone = hertz; }
void No_sound() { tone = 0; }
uint16_t Speaker_tone() { return tone; }
void Speaker_power_on() { tone = 0; }
