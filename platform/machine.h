#pragma once
// How the parts of the machine reach one another: the card's beam, the drivers' state as the host
// feeds it, and the software interrupt handlers. Only platform/ and platform/host/ include this.
#include <array>
#include <cstdint>

#include "platform/interrupts.h"

// The card's beam. A read of input status 1 runs it one state on: display, then blanking, then
// vertical retrace. Entering retrace latches the start address, counts a frame and hands the
// picture to the host. With pacing (refresh_rate > 0) a retrace begins no sooner than a period
// after the one before; the states and the frames they count are the same as without.
void Beam_power_on(int refresh_rate);
// One retrace, now without pacing; paced, at its time, or not at all when input comes first.
void Let_retrace_pass();
uint32_t Frames_counted();

// The program asked for input: `answered` when something was there to give. Many unanswered polls
// with no retrace between them mean the program is idling: one retrace is let pass so that the
// host's input can advance, and the host may end a run that waits for input that never comes.
void Input_poll(bool answered);

// Halt throws harness::Halted instead of ending the process (harness::Catch_halts).
void Catch_halts(bool on);

// Whether the display has left text mode since power-on: until it does, the terminal is the screen.
bool Left_text_mode();
void Note_display_mode();  // after any register change that may switch text and graphics

// int 10h and int 33h.
void Bios_video(Registers& registers);
void Mouse_driver(Registers& registers);
void Set_video_mode(uint8_t mode);
void Card_power_on();

// The keyboard buffer, filled by the host.
void Keyboard_power_on();
void Keyboard_put(uint8_t code);
bool Keyboard_empty();

// The mouse as the host moves it, and which drivers are loaded.
void Mouse_power_on(bool driver, bool cyberman);
void Mouse_move(int dx, int dy);
void Mouse_set_buttons(uint8_t buttons);
void Mouse_set_pad(const int16_t words[6]);
void Mouse_set_cyberman(bool present);  // a CyberMan plugged in or out; the driver stays

uint16_t Speaker_tone();
void Speaker_power_on();

// The 8x8 character patterns of the BIOS font: 256 glyphs of 8 rows, bit 7 the leftmost pixel.
extern const std::array<uint8_t, 256 * 8> Font_8x8;
