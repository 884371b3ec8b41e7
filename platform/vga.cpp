// The card's ports and registers, and its beam: the vertical retrace at which the start address
// is latched and a picture is shown.
#include "platform/vga.h"

#include <algorithm>
#include <chrono>

#include "platform/host/host.h"
#include "platform/machine.h"
#include "platform/ports.h"

Vga_card Vga;

namespace {

// Input status 1: bit 0 display disabled (blanking), bit 3 vertical retrace.
enum Beam_state : uint8_t { Display = 0x00, Blanking = 0x01, Retrace = 0x09 };

using Clock = std::chrono::steady_clock;

// The beam moves on one state with each read of the status register, paced or not, so a program
// sees the same frames in a window as headless. Pacing only holds back the start of a retrace.
struct Beam {
  int rate = 0;  // retraces per second; 0: no pacing
  Beam_state state = Retrace;
  uint32_t frames = 0;
  Clock::time_point last_retrace;  // paced: when the last retrace began
  int unanswered_polls = 0;
  bool left_text_mode = false;
} beam;

constexpr int Idle_polls = 64;

// When a paced beam's next retrace may begin: a period after the last one. A program that fell
// behind gets it at once, and the frames after it are a period apart again, never crowded.
Clock::time_point Next_retrace() {
  auto due = beam.last_retrace + std::chrono::nanoseconds(1'000'000'000LL / beam.rate);
  return std::max(due, Clock::now());
}

void Enter_retrace() {
  beam.state = Retrace;
  if (beam.rate != 0) {
    Clock::time_point due = Next_retrace();
    host::Sleep_until(due, false);
    beam.last_retrace = due;
  }
  Vga.shown_start = static_cast<uint16_t>(Vga.crtc[0x0C] << 8 | Vga.crtc[0x0D]);
  ++beam.frames;
  beam.unanswered_polls = 0;
  host::Retrace();
}

uint8_t Read_status() {
  if (beam.state == Blanking) {
    Enter_retrace();
  } else {
    beam.state = beam.state == Display ? Blanking : Display;
  }
  return beam.state;
}

void Write_crtc(uint8_t index, uint8_t value) {
  // Bit 7 of 11h protects registers 0 to 7, all but the line-compare bit 4 of the overflow.
  if (index < 8 && (Vga.crtc[0x11] & 0x80)) {
    if (index == 7) Vga.crtc[7] = static_cast<uint8_t>((Vga.crtc[7] & ~0x10) | (value & 0x10));
    return;
  }
  Vga.crtc[index] = value;
}

void Write_dac_data(uint8_t value) {
  Vga.dac[Vga.dac_write_index][Vga.dac_component] = value & 0x3F;
  if (++Vga.dac_component == 3) {
    Vga.dac_component = 0;
    ++Vga.dac_write_index;
  }
}

uint8_t Read_dac_data() {
  uint8_t value = Vga.dac[Vga.dac_read_index][Vga.dac_component];
  if (++Vga.dac_component == 3) {
    Vga.dac_component = 0;
    ++Vga.dac_read_index;
  }
  return value;
}

}  // namespace

void Port_out_to_card(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x3C2: Vga.misc_output = value; break;
    case 0x3C4: Vga.sequencer_index = value & 0x07; break;
    case 0x3C5:
      Vga.sequencer[Vga.sequencer_index] = value;
      if (Vga.sequencer_index == 0x02) Vga.write_lanes = Plane_lanes(value);
      if (Vga.sequencer_index == 0x04) Vga.chain4 = (value & 0x08) != 0;
      break;
    case 0x3C7:
      Vga.dac_read_index = value;
      Vga.dac_component = 0;
      Vga.dac_reading = true;
      break;
    case 0x3C8:
      Vga.dac_write_index = value;
      Vga.dac_component = 0;
      Vga.dac_reading = false;
      break;
    case 0x3C9: Write_dac_data(value); break;
    case 0x3CE: Vga.graphics_index = value & 0x0F; break;
    case 0x3CF:
      Vga.graphics[Vga.graphics_index] = value;
      if (Vga.graphics_index == 0x04) Vga.read_plane = value & 0x03;
      if (Vga.graphics_index == 0x06) Note_display_mode();
      break;
    case 0x3D4: Vga.crtc_index = value & 0x1F; break;
    case 0x3D5: Write_crtc(Vga.crtc_index, value); break;
    default: break;  // nothing else answers on this machine
  }
}

void Port_out_word(uint16_t port, uint16_t value) {
  Port_out(port, static_cast<uint8_t>(value));
  Port_out(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

uint8_t Port_in(uint16_t port) {
  switch (port) {
    case 0x3C4: return Vga.sequencer_index;
    case 0x3C5: return Vga.sequencer[Vga.sequencer_index];
    case 0x3C7: return Vga.dac_reading ? 0x03 : 0x00;
    case 0x3C8: return Vga.dac_write_index;
    case 0x3C9: return Read_dac_data();
    case 0x3CC: return Vga.misc_output;
    case 0x3CE: return Vga.graphics_index;
    case 0x3CF: return Vga.graphics[Vga.graphics_index];
    case 0x3D4: return Vga.crtc_index;
    case 0x3D5: return Vga.crtc[Vga.crtc_index];
    case 0x3DA: return Read_status();
    default: return 0xFF;  // an unanswered read floats high
  }
}

void Beam_power_on(int refresh_rate) {
  beam = Beam{};
  beam.rate = refresh_rate;
  beam.last_retrace = Clock::now();
}

void Let_retrace_pass() {
  // Paced, the wait for the retrace ends early when input comes: the program then takes it.
  if (beam.rate != 0 && host::Sleep_until(Next_retrace(), true)) return;
  Enter_retrace();
}

uint32_t Frames_counted() { return beam.frames; }

void Input_poll(bool answered) {
  host::Check_interrupt();
  if (answered) {
    beam.unanswered_polls = 0;
  } else if (++beam.unanswered_polls >= Idle_polls) {
    beam.unanswered_polls = 0;
    host::Idle();
  }
}

bool Left_text_mode() { return beam.left_text_mode; }

void Note_display_mode() {
  if (Vga.graphics[0x06] & 0x01) beam.left_text_mode = true;
}
