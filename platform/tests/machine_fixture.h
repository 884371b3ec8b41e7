#pragma once
// What the machine tests share: a freshly switched-on machine, the display modes the programs
// set, and the software interrupts.
#include <gtest/gtest.h>

#include "platform/host/harness.h"
#include "platform/interrupts.h"
#include "platform/ports.h"
#include "platform/tests/display_setup.h"

inline Registers Call(uint8_t vector, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0,
                      uint16_t dx = 0) {
  Registers r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  Intr(vector, r);
  return r;
}

class Machine : public ::testing::Test {
 protected:
  void SetUp() override { harness::Power_on(); }
};
