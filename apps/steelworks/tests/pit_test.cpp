/*
 * Exercises the heating pits one aspect at a time: where they stand, how a lid swings and hides
 * the ingots, what colour a full pit's ingots take, and which rates the two temperatures get. The
 * tests write slots, temperatures and Sim.Now directly, call the pit's method and read what it
 * left behind.
 */
#include <gtest/gtest.h>

#include "apps/steelworks/pit.h"
#include "apps/steelworks/tests/bay_fixture.h"
#include "apps/steelworks/works.h"
#include "geometry/timed_action.h"

namespace {

using Pit_test = Bay_fixture;

TEST_F(Pit_test, PitsStandInTwoRowsWithTheirGaugesAtATwelfth) {
  for (int k = 1; k <= Pit_count; ++k) {
    const Pit& pit = *Pits[k];
    // Pits 1 to 7 run from x 20 to 140 in the row at y 35; pits 8 to 17 run from x 40 (20 * 8 -
    // 120) to 220 in the row at y 75.
    const Real x = k <= 7 ? 20 * k : 20 * k - 120, y = k <= 7 ? 35 : 75;
    SCOPED_TRACE(k);
    EXPECT_NEAR(Where(pit.model).x, x, 1e-4);
    EXPECT_NEAR(Where(pit.model).y, y, 1e-4);
    EXPECT_EQ(pit.row, k <= 7 ? 0 : 1);
    // The hinge: the lid's top edge on the side away from the runway.
    EXPECT_NEAR(Where(pit.lid).y, k <= 7 ? y - 5 : y + 5, 1e-4);
    EXPECT_NEAR(Where(pit.lid).z, 10, 1e-4);
    EXPECT_DOUBLE_EQ(pit.gauge->height, 10.0 / 12);
    EXPECT_DOUBLE_EQ(pit.gauge->y, y - 7);
    EXPECT_DOUBLE_EQ(pit.slots[1].x, x - 2.5);
    EXPECT_DOUBLE_EQ(pit.slots[8].y, y - 2.5);
    EXPECT_TRUE(pit.available);
    EXPECT_EQ(pit.next_slot, 1);
  }
}

TEST_F(Pit_test, LidsSwingUpOnTheirHingeAndShowOrHideTheIngotsAtOnce) {
  // One pit from each row, since the lids of the two rows are hinged on opposite sides.
  for (int k : {3, 12}) {
    Pit& pit = *Pits[k];
    Entity* ingot = Ingot(1, static_cast<int16_t>(k));
    pit.slots[4].entity = ingot;
    // Hidden first, so that finding it visible shows that Open_lid itself did it, before any timed
    // action has run.
    ingot->Picture->Hide();
    pit.Open_lid(0, 30);
    EXPECT_TRUE(ingot->Picture->visible);
    pit.Open_lid(0, 30);  // open already: no second swing, which would turn it over
    // The swing starts at 0 and takes 30, so at 31 it has run to its end.
    Sim.Now = 31;
    Run_timed_actions();
    const Real hinge = Where(pit.lid).y;
    // Upright over the hinge, standing outside the pit.
    EXPECT_NEAR(Fixed_to_real(pit.lid->box_max.z), 20, 0.05) << k;
    if (k <= 7) {
      EXPECT_NEAR(Fixed_to_real(pit.lid->box_max.y), hinge, 0.05);
    } else {
      EXPECT_NEAR(Fixed_to_real(pit.lid->box_min.y), hinge, 0.05);
    }
    pit.Close_lid(31, 30);
    EXPECT_FALSE(ingot->Picture->visible);
    pit.Close_lid(31, 30);
    Sim.Now = 62;
    Run_timed_actions();
    EXPECT_NEAR(Fixed_to_real(pit.lid->box_max.z), 11.6, 0.05) << k;  // shut, rib on top
    // The clock goes back because the next pit's lid starts its swing at 0 as well.
    Sim.Now = 0;
  }
}

TEST_F(Pit_test, AFullPitsIngotsGlowWithTheirTemperature) {
  Pit& pit = *Pits[2];
  for (int s = 1; s <= Pit::Slots; ++s) pit.slots[s].entity = Ingot(1, 2);
  const Face* face = pit.slots[9].entity->Picture->faces;
  pit.ingot_temperature->Value = 1550;
  // All nine slots hold an ingot, but fullness goes by next_slot: 9 means eight filled, 10 means
  // full.
  pit.next_slot = 9;
  pit.Glow();  // not full yet
  EXPECT_EQ(face->palette_index, 3 * 16 + 8);
  pit.next_slot = 10;
  pit.Glow();
  EXPECT_EQ(face->palette_index, 3 * 16 + 11);  // 0.75
  pit.ingot_temperature->Value = 2000;
  pit.Glow();
  EXPECT_EQ(face->palette_index, 3 * 16 + 15);
  pit.ingot_temperature->Value = 2100;  // beyond full intensity: left as it was
  pit.Glow();
  EXPECT_EQ(face->palette_index, 3 * 16 + 15);
}

TEST_F(Pit_test, TheFurnaceHeatsOnlyWhileHeatingAndHoldsAt2200) {
  Pit& pit = *Pits[1];
  pit.Pit_rates();
  EXPECT_EQ(pit.furnace_temperature->Rate, 0);
  EXPECT_EQ(pit.ingot_temperature->Rate, 0);
  pit.heating = true;
  pit.furnace_temperature->Value = 1500;
  pit.ingot_temperature->Value = 1200;
  pit.Pit_rates();
  EXPECT_DOUBLE_EQ(pit.furnace_temperature->Rate, 1000 * 0.0005);
  // The ingots warm in proportion to their gap from the furnace: 1500 - 1200 = 300 here, and 2200
  // - 1200 = 1000 below.
  EXPECT_DOUBLE_EQ(pit.ingot_temperature->Rate, 300 * 0.00018);
  EXPECT_EQ(pit.heater, 1);
  pit.furnace_temperature->Value = 2200;
  pit.Pit_rates();
  EXPECT_EQ(pit.furnace_temperature->Rate, 0);
  EXPECT_EQ(pit.heater, 0);
  EXPECT_DOUBLE_EQ(pit.ingot_temperature->Rate, 1000 * 0.00018);
}

}  // namespace
