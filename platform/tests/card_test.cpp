#include <gtest/gtest.h>

#include "platform/host/harness.h"
#include "platform/interrupts.h"
#include "platform/ports.h"
#include "platform/vga.h"

namespace {

TEST(Card, Smoke) {
  harness::Power_on();
  Registers r;
  r.ax = 0x0013;
  Intr(0x10, r);
  harness::Picture p = harness::Screen();
  EXPECT_EQ(p.width, 320);
  EXPECT_EQ(p.height, 200);
}

}  // namespace
