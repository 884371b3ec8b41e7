// The process network as the program builds it: wagons, filling, heating, emptying, rolling.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "apps/steelworks/crane.h"
#include "apps/steelworks/dialogue.h"
#include "apps/steelworks/pit.h"
#include "apps/steelworks/requests.h"
#include "apps/steelworks/tests/bay_fixture.h"
#include "apps/steelworks/works.h"

namespace {

class Process : public Works_fixture {
 protected:
  void SetUp() override {
    Works_fixture::SetUp();
    Dialogue.step_delay->p1 = 1000;  // few frames: the process does not depend on them
  }

  static ChargingRequest& Charging_request() {
    for (Block_node* node = Sim.waiting; node; node = node->next)
      if (auto* request = dynamic_cast<ChargingRequest*>(node->block)) return *request;
    throw std::logic_error("no charging request");
  }

  static Entity* First_waiting_wagon() {
    Queue_node* head = Charging_request().queue->head;
    return head ? head->entity : nullptr;
  }
};

TEST_F(Process, TheFirstWagonGoesToPitOneWithCraneOne) {
  Entity* flattop = nullptr;
  At(65.5, [&] { flattop = Sim.active; });  // still rolling in: the newest active entity is
  bool taken = false;                         // the flattop, made at 1 after the step entity
  At(66.5, [&] {
    taken = !Pits[1]->available && Pits[2]->available && !Cranes[1]->free && Cranes[2]->free &&
            Cranes[1]->moving && Cranes[1]->current == 1 && Charging_bay->in_use == 1;
  });
  Run_until(67);
  ASSERT_NE(flattop, nullptr);
  EXPECT_EQ(Steel_record(flattop).pit, 1);
  EXPECT_EQ(Steel_record(flattop).crane, 1);
  EXPECT_TRUE(taken);
  EXPECT_EQ(Cranes[1]->route[11], Charging_point);  // twelve legs along the runway
}

TEST_F(Process, ThePanzerOfTimeFourHundredWaitsForTheBayThenTakesPitTwoAndTheFreeCrane) {
  Entity* panzer = nullptr;
  At(466, [&] { panzer = First_waiting_wagon(); });
  Real taken_at = 0;
  int pit_one_filled = 0;
  Every(467, 1, [&] {
    if (taken_at == 0 && !Pits[2]->available) {
      taken_at = Sim.Now;
      pit_one_filled = Pits[1]->next_slot - 1;
    }
  });
  Run_until(12000);
  ASSERT_NE(panzer, nullptr);
  EXPECT_GT(taken_at, 5000);  // nine trips of the flattop's ingots first
  EXPECT_GE(pit_one_filled, 8);
  EXPECT_EQ(Steel_record(panzer).pit, 2);
  EXPECT_EQ(Steel_record(panzer).crane, 2);  // crane 1 was still busy with pit 1
}

TEST_F(Process, OnlyTheFirstEightIngotsResetThePitsTemperatures) {
  Pit& pit = *Pits[1];
  int16_t seen = 1;
  std::vector<Real> after_count;  // the furnace temperature after each ingot is counted
  Every(67, 1, [&] {
    if (pit.next_slot == seen) return;
    seen = pit.next_slot;
    after_count.push_back(pit.furnace_temperature->Value);
    pit.furnace_temperature->Value = 1500;  // as if the pit were still hot
    pit.ingot_temperature->Value = 1500;
  });
  Run_until(8000);
  ASSERT_EQ(after_count.size(), 9u);
  for (int i = 1; i < 8; ++i) EXPECT_EQ(after_count[i], 1100) << "ingot " << i + 1;
  EXPECT_GE(after_count[8], 1500);  // the ninth left it as it was
  EXPECT_TRUE(pit.heating);
  EXPECT_TRUE(Cranes[1]->free);
}

TEST_F(Process, AHeatedPitEmptiesLastInFirstOutAndItsLastIngotFreesItsCrane) {
  Pit& pit = *Pits[1];
  std::map<const Entity*, int> slot_of;
  std::vector<int> offered;
  const Entity* last_offered = nullptr;
  Real freed_at = 0, put_down_at = 0;
  bool carrying_last = false, emptied = false;
  int emptying_crane = 0;
  Every(67, 1, [&] {
    if (pit.next_slot == 10 && slot_of.empty())
      for (int s = 1; s <= Pit::Slots; ++s) slot_of[pit.slots[s].entity] = s;
    const Entity* waiting = Terminals[1]->waiting;
    if (waiting && waiting != last_offered && slot_of.count(waiting)) {
      offered.push_back(slot_of[waiting]);
      last_offered = waiting;
      emptying_crane = Steel_record(const_cast<Entity*>(waiting)).crane;
    }
    if (offered.size() == 9 && emptying_crane != 0) {
      const Crane& crane = *Cranes[emptying_crane];
      if (crane.load == last_offered) {
        carrying_last = true;
        emptied = pit.available;
      }
      if (carrying_last && put_down_at == 0 && crane.load == nullptr) put_down_at = Sim.Now;
      if (freed_at == 0 && crane.free) freed_at = Sim.Now;
    }
  });
  Run_until(40000);
  EXPECT_EQ(offered, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1}));
  ASSERT_GT(put_down_at, 0);
  EXPECT_EQ(freed_at, put_down_at);  // at M1, the moment it is put down, before it is rolled
  EXPECT_TRUE(emptied);  // once the last ingot was lifted
}

}  // namespace
