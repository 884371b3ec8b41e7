// The works over a run of any length: in a long run the wagons come faster than the mill rolls
// their ingots, the line of wagons fills up and later wagons are turned away. The world must
// stay the size it has then, and the clock must still be a clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "apps/steelworks/dialogue.h"
#include "apps/steelworks/pit.h"
#include "apps/steelworks/tests/bay_fixture.h"
#include "apps/steelworks/works.h"
#include "geometry/object3d.h"

namespace {

using Long_run = Works_fixture;

int World_size() {
  int objects = 0;
  for (const object3d* object = World_list; object; object = object->next) ++objects;
  return objects;
}

// Whether the hand's box lies within the dial's, seen from the front (the y and z extents).
bool Within_dial(const object3d* hand, const object3d* dial) {
  return hand->box_min.y >= dial->box_min.y && hand->box_max.y <= dial->box_max.y &&
         hand->box_min.z >= dial->box_min.z && hand->box_max.z <= dial->box_max.z;
}

// 3,000,000 seconds at a step of 1024, as ">" ten times makes it: from about 1,100,000 seconds
// on, one wagon in two is turned away. Besides the scene, the world may hold the pictures of the
// 100 wagons waiting and the one being unloaded, of a full pit's nine ingots in each pit, nine
// more at the charging point, and one slab at the mill.
TEST_F(Long_run, TheWorldStaysBoundedAndTheHandsStayOnTheDial) {
  Dialogue.step_delay->p1 = 1024;
  const int scene = World_size();
  const int most = scene + 100 + 1 + Pit_count * Pit::Slots + Pit::Slots + 1;
  int largest = 0;
  bool hands_on_dial = true;
  Every(1000000, 50000, [&] {
    largest = std::max(largest, World_size());
    hands_on_dial = hands_on_dial && Within_dial(Dialogue.clock.long_hand, Dialogue.clock.dial) &&
                    Within_dial(Dialogue.clock.short_hand, Dialogue.clock.dial);
  });
  const std::string log = Run_until(3000000);
  EXPECT_LE(largest, most) << "the scene has " << scene << " objects";
  EXPECT_GT(largest, scene + 100);  // the line of wagons did fill up
  EXPECT_TRUE(hands_on_dial);
  EXPECT_EQ(log.find("lost"), std::string::npos) << log;
}

}  // namespace
