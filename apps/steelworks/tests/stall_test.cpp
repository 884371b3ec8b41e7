// The works stall where a crane comes back to a pit for its next ingot before that ingot has the
// mill: the crane finds nothing, raises its hook and stops. The ingot, when it is offered later,
// must still be fetched, whether it comes after the hook is up or while the empty hook is on its
// way up.
#include <gtest/gtest.h>

#include "apps/steelworks/crane.h"
#include "apps/steelworks/pit.h"
#include "apps/steelworks/tests/bay_fixture.h"
#include "apps/steelworks/works.h"

namespace {

class Stall : public Bay_fixture {
 protected:
  // Crane 1 delivers to the mill point (there at 60, hook up at 100), is sent back to pit 1 at
  // 200 before anything waits there (there at 260, empty hook down at 280, up again at 300), and
  // pit 1's last ingot is offered at `offer`.
  void Send_back_and_offer_at(Real offer) {
    Pit& pit = *Pits[1];
    crane = Cranes[1];
    crane->free = false;
    ingot = Ingot(1, 1);
    pit.next_slot = 2;
    pit.slots[1].entity = ingot;
    At(0, [this] { crane->Set_route(Mill_point); });
    At(200, [this] { crane->Set_route(1); });
    At(offer, [this, &pit] {
      ingot->Set_time(Sim.Now);
      ingot->Set_block(pit.b7);  // its terminal's unit, then Offer_ingot
    });
  }

  Crane* crane = nullptr;
  Entity* ingot = nullptr;
};

TEST_F(Stall, AnIngotOfferedAfterTheEmptyHookIsUpIsFetched) {
  Send_back_and_offer_at(350);
  bool idle_before = false;
  At(349, [&] { idle_before = crane->Idle() && crane->current == 1; });
  Run_until(2000);
  EXPECT_TRUE(idle_before);
  // Called again at 350: the hook down at 370, the lift at 390, off at 410 by 22 to the mill
  // point, there at 470, the ingot put down at 490.
  EXPECT_EQ(crane->current, Mill_point);
  EXPECT_EQ(crane->load, nullptr);
  EXPECT_EQ(Terminals[1]->waiting, nullptr);
  EXPECT_EQ(Terminals[1]->resource->in_use, 0);
  EXPECT_TRUE(Pits[1]->available);  // its last ingot has gone
}

TEST_F(Stall, AnIngotOfferedWhileTheEmptyHookComesUpIsFetched) {
  Send_back_and_offer_at(290);
  bool rising_at_offer = false;
  At(290, [&] { rising_at_offer = !crane->Idle() && !crane->moving && !crane->hook_down; });
  Run_until(2000);
  EXPECT_TRUE(rising_at_offer);
  EXPECT_EQ(crane->current, Mill_point);
  EXPECT_EQ(crane->load, nullptr);
  EXPECT_EQ(Terminals[1]->waiting, nullptr);
  EXPECT_TRUE(Pits[1]->available);
}

TEST_F(Stall, ACraneThatIsNotAtThePitIsLeftAlone) {
  // Offered at 150, while the crane stands idle at the mill point: nothing calls it, and it
  // takes the ingot when it comes back at 200 as it was told.
  Send_back_and_offer_at(150);
  bool requested_at_offer = true;
  At(151, [&] { requested_at_offer = crane->requested; });
  Run_until(2000);
  EXPECT_FALSE(requested_at_offer);
  EXPECT_EQ(crane->current, Mill_point);
  EXPECT_EQ(Terminals[1]->waiting, nullptr);
}

}  // namespace
