#include "platform/speaker.h"

#include <atomic>
#include <vector>

#include "platform/host/harness.h"
#include "platform/machine.h"

namespace {

// Read by the host's sound output, which may run on a thread of its own.
std::atomic<uint16_t> tone{0};
std::vector<uint16_t> started;

}  // namespace

void Sound(uint16_t hertz) {
  tone = hertz;
  started.push_back(hertz);
}
void No_sound() { tone = 0; }
uint16_t Speaker_tone() { return tone; }
void Speaker_power_on() {
  tone = 0;
  started.clear();
}

const std::vector<uint16_t>& harness::Tones_started() { return started; }
