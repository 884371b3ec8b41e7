// The en-route block: the entity's travel time and its picture's glide.
#include <cmath>

#include "simanim/tests/anim_fixture.h"

#include "geometry/timed_action.h"

namespace {

using EnRouteTest = AnimTest;

struct Sighting {
  double time;
  Spot at;
};
// These live outside the test because the event procedure is a lambda without captures and can
// reach only static data. The test resets both before its run.
std::vector<Sighting> sightings;
object3d* watched = nullptr;

// The event procedure: where the watched picture stands once the cycle's timed actions ran.
void Watch() {
  if (watched) sightings.push_back({Sim.Now, Reference(*watched)});
}

TEST_F(EnRouteTest, ThePictureGlidesFromStartToEndAsTheEntityTravels) {
  object3d* templet = Cube(2);
  CreateBlock* source = Create(Constant, 10, 0, 0, 1);
  AssignPictureBlock* assign = Assign_picture3d(templet);
  EnRouteBlock* road = En_route(Constant, 2, 0, 0, 0, 0, 0, 40, -20, 6);
  // The first probe records when the entity arrives, the second which picture it carries.
  auto* probe = new ProbeBlock;
  auto* pictures = new PictureProbe;
  source->Set_next(assign);
  assign->Set_next(road);
  road->Set_next(probe);
  probe->Set_next(pictures);
  DelayBlock* tick = Delay(Constant, 0.5, 0, 0);  // a clock, so that frames come every 0.5
  // The block leads back to itself, so its entity circles until the run ends at 14.
  tick->Set_next(tick);
  new Entity(0, tick);
  // The picture is not known before the run: watch the first copy the block makes.
  sightings.clear();
  watched = nullptr;
  // New objects go to the head of World_list. While the template is alone its next is null; once
  // the copy exists, the head is that copy and is watched from then on.
  Sim.Set_event_procedure([] {
    if (watched == nullptr && World_list != nullptr && World_list->next != nullptr &&
        Sim.Now >= 10)
      watched = World_list;
    Watch();
  });
  Sim.Trace_on();
  Run_captured(14);

  ASSERT_EQ(probe->arrivals.size(), 1u);
  EXPECT_EQ(probe->arrivals[0].time, 12);
  ASSERT_EQ(pictures->pictures.size(), 1u);
  EXPECT_EQ(watched, pictures->pictures[0]);
  auto at = [](double time) {
    // Comparing times with == works because the times asked for are whole numbers and the ticks
    // are multiples of 0.5, which a double holds exactly. The first sighting at a time is the one
    // returned.
    for (const Sighting& s : sightings)
      if (s.time == time) return s.at;
    ADD_FAILURE() << "no frame at " << time;
    return Spot{};
  };
  // The trip runs from 10 to 12, so at 11 half of (40, -20, 6) is covered, which is (20, -10, 3).
  // The entry for 14 checks that the picture stays at the end point after arrival.
  const struct {
    double time;
    Spot at;
  } expected[] = {{10, {0, 0, 0}}, {11, {20, -10, 3}}, {12, {40, -20, 6}}, {14, {40, -20, 6}}};
  for (const auto& e : expected) {
    Spot s = at(e.time);
    EXPECT_NEAR(s.x, e.at.x, 1e-3) << e.time;
    EXPECT_NEAR(s.y, e.at.y, 1e-3) << e.time;
    EXPECT_NEAR(s.z, e.at.z, 1e-3) << e.time;
  }
  EXPECT_TRUE(In_order(Trace_lines(), {"Entity 1 assigned 3d picture.",
                                       "Entity 1 en-route until time  1.2000000000E+01"}));
}

// The picture keeps the template's reference point (1, 1, 1), so it is put neither at the start
// (5, 5, 5) nor at the end (9, 9, 9), and no timed action remains. The trace line is still
// written, with the current time.
TEST_F(EnRouteTest, NoTravelTimeSendsTheEntityOnAtOnceAndLeavesThePicture) {
  object3d* templet = Cube(2);
  CreateBlock* source = Create(Constant, 1, 0, 0, 1);
  AssignPictureBlock* assign = Assign_picture3d(templet);
  EnRouteBlock* road = En_route(Constant, 0, 0, 0, 5, 5, 5, 9, 9, 9);
  auto* probe = new ProbeBlock;
  auto* pictures = new PictureProbe;
  source->Set_next(assign);
  assign->Set_next(road);
  road->Set_next(probe);
  probe->Set_next(pictures);
  Sim.Trace_on();
  Run_captured(5);
  ASSERT_EQ(probe->arrivals.size(), 1u);
  EXPECT_EQ(probe->arrivals[0].time, 1);
  EXPECT_EQ(pictures->pictures[0]->reference, At(1, 1, 1));
  EXPECT_EQ(Timed_action_list, nullptr);
  EXPECT_TRUE(In_order(Trace_lines(), {"Entity 1 en-route until time  1.0000000000E+00"}));
}

}  // namespace
