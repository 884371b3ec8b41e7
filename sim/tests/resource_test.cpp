// Queues, resources and the SEIZE, RELEASE and capacity blocks.
#include <cstring>
#include <string>
#include <vector>

#include "platform/vga.h"
#include "sim/tests/sim_fixture.h"

namespace {

// Checks how queues, units and capacity changes behave, partly through whole runs compared with
// their trace and partly by calling Resource and Queue directly. Served builds the main path: an
// entity joins the seize block's queue, takes a unit, waits in a delay and gives the unit back.
// The server has one unit, and tests that need another capacity make their own resource. Entities
// due at the same time run in reverse order of creation, and the expected entity numbers depend on
// this.
class ResourceTest : public SimTest {
 protected:
  Resource server{1};
  void SetUp() override {
    SimTest::SetUp();
    server.Set_name("Server");
  }
  // SEIZE, hold for `service`, RELEASE.
  SeizeBlock* Served(Real service, Real max_queue = Never) {
    SeizeBlock* seize = Seize(server, max_queue);
    DelayBlock* hold = Delay(Constant, service, 0, 0);
    seize->Set_next(hold);
    hold->Set_next(Release(server));
    return seize;
  }
};

// The server is free at 1, yet both arrivals queue before either seizes, so the length reaches 2.
// Entity 2 runs first and holds the unit from 1 to 1 + 2 = 3; its release lets entity 1 hold it
// from 3 to 5.
TEST_F(ResourceTest, TwoArrivalsAtOneUnitBothQueueAndTheFirstQueuedIsServed) {
  SeizeBlock* seize = Served(2);
  new Entity(1, seize);
  new Entity(1, seize);
  Sim.Trace_on();
  Run_captured(100);
  EXPECT_EQ(Trace_lines(), (std::vector<std::string>{"Starting simulation execution",
                                                     "Time : " + R(0),
                                                     "",
                                                     "Time : " + R(1),
                                                     "Entity 2 queues for resource Server",
                                                     "Queue length = " + R(1),
                                                     "Entity 1 queues for resource Server",
                                                     "Queue length = " + R(2),
                                                     "Entity 2 seizes resource Server",
                                                     "Number of resource Server left = " + R(0),
                                                     "Queue length = " + R(1),
                                                     "Entity 2 delayed until time " + R(3),
                                                     "",
                                                     "Time : " + R(3),
                                                     "Entity 2 releases resource Server",
                                                     "Number of resource Server left = " + R(1),
                                                     "Entity 2 destroyed",
                                                     "Entity 1 seizes resource Server",
                                                     "Number of resource Server left = " + R(0),
                                                     "Queue length = " + R(0),
                                                     "Entity 1 delayed until time " + R(5),
                                                     "",
                                                     "Time : " + R(5),
                                                     "Entity 1 releases resource Server",
                                                     "Number of resource Server left = " + R(1),
                                                     "Entity 1 destroyed",
                                                     "",
                                                     "Simulation terminated after time : " + R(5),
                                                     "",
                                                     "Simulation took 0 seconds to complete."}));
  EXPECT_EQ(seize->count, 0);
}

TEST_F(ResourceTest, AnArrivalAtAFullQueueBalksToTheAlternativeOrIsDestroyed) {
  for (bool alternative : {true, false}) {
    Sim.Init();
    Resource closed(0);
    closed.Set_name("Closed");
    SeizeBlock* seize = Seize(closed, 2);
    ProbeBlock* elsewhere = Probe();
    if (alternative) seize->Set_alternative(elsewhere);
    for (int i = 0; i < 3; ++i) new Entity(1, seize);
    Sim.Trace_on();
    Run_captured(100);
    std::vector<std::string> trace = Trace_lines();
    // Entities 3 and 2 fill the queue and entity 1 finds it full. It is destroyed in both cases,
    // because the probe has no next block either; only the probe's arrivals tell the cases apart.
    EXPECT_TRUE(In_order(trace, {"Entity 2 queues for resource Closed", "Queue length = " + R(2),
                                 "Entity 1 balks at queue for resource Closed",
                                 "Queue length = " + R(2), "Entity 1 destroyed"}));
    EXPECT_EQ(elsewhere->arrivals.size(), alternative ? 1u : 0u);
    EXPECT_EQ(seize->queue->length, 2);
  }
}

TEST_F(ResourceTest, ANegativeQueueLimitIsZeroWithAWarning) {
  ::testing::internal::CaptureStdout();
  SeizeBlock* seize = Seize(server, -1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "WARNING! Maximum queue length must be positive. Set to 0.\n");
  EXPECT_EQ(seize->max_queue, 0);
  ProbeBlock* elsewhere = Probe();
  seize->Set_alternative(elsewhere);
  // An arrival has to queue before it can seize, so a limit of 0 turns it away even though the
  // unit is free.
  new Entity(1, seize);
  Run_captured(10);
  EXPECT_EQ(elsewhere->arrivals.size(), 1u);
  EXPECT_EQ(server.in_use, 0);
}

// Entity 1 holds the unit from 1 to 6. The decrease at 2 is only noted as pending, so its trace
// line still gives the capacity as 1; the unit goes at the release at 6.
TEST_F(ResourceTest, ADecreaseWhileEveryUnitIsBusyWaitsForTheRelease) {
  SeizeBlock* seize = Served(5);
  new Entity(1, seize);
  new Entity(2, Decrease_capacity(server));
  new Entity(3, seize);  // queues and is never served: the unit is gone
  Sim.Trace_on();
  Run_captured(100);
  std::vector<std::string> trace = Trace_lines();
  EXPECT_TRUE(In_order(
      trace, {"Time : " + R(2), "Entity 2 decreases capacity of resource Server to " + R(1),
              "Time : " + R(6), "Entity 1 releases resource Server"}));
  EXPECT_EQ(server.capacity, 0);
  EXPECT_EQ(server.units, nullptr);
  EXPECT_EQ(server.pending_removals, 0);
  EXPECT_EQ(seize->queue->length, 1);
}

TEST_F(ResourceTest, UnitsOwedToDecreasesAreNotRemovedTwice) {
  Resource pair(2);
  Entity* a = new Entity(0, nullptr);
  Entity* b = new Entity(0, nullptr);
  ASSERT_TRUE(pair.Seize_unit(a));
  ASSERT_TRUE(pair.Seize_unit(b));
  EXPECT_FALSE(pair.Seize_unit(a));
  for (int i = 0; i < 3; ++i) pair.Remove_unit();  // the third finds both units owed already
  // Pending removals stop at the number of busy units. Each release then settles one, taking the
  // capacity from 2 to 0.
  EXPECT_EQ(pair.pending_removals, 2);
  EXPECT_EQ(pair.capacity, 2);
  EXPECT_TRUE(pair.Release_unit(a));
  EXPECT_FALSE(pair.Release_unit(a));
  EXPECT_TRUE(pair.Release_unit(b));
  EXPECT_EQ(pair.capacity, 0);
  EXPECT_EQ(pair.in_use, 0);
  pair.Add_unit();
  ASSERT_TRUE(pair.Seize_unit(a));
  ASSERT_TRUE(pair.Release_unit(a));
  EXPECT_EQ(pair.capacity, 1);  // an increase is not eaten by an old decrease
}

TEST_F(ResourceTest, ReleasingAnUnseizedResourceWarnsAndGoesOn) {
  ProbeBlock* after = Probe();
  ReleaseBlock* release = Release(server);
  release->Set_next(after);
  new Entity(1, release);
  Sim.Trace_on();
  std::string out = Run_captured(10);
  // Standard output has one space before RELEASE and the trace has two, so the expected texts
  // differ.
  EXPECT_NE(out.find("\nWARNING ! - Entity 1 trying to release resource it has not SEIZED. "
                     "RELEASE ignored\n"),
            std::string::npos);
  EXPECT_TRUE(In_order(
      Trace_lines(),
      {"WARNING ! - Entity 1 trying to release resource it has not SEIZED.  RELEASE ignored"}));
  EXPECT_EQ(after->arrivals.size(), 1u);
  EXPECT_EQ(server.in_use, 0);
}

TEST_F(ResourceTest, IncreaseAndNames) {
  server.Set_name("Long server name");
  // Names are cut to 10 characters, and the trace uses the cut name.
  EXPECT_EQ(server.name, "Long serve");
  new Entity(1, Increase_capacity(server));
  Sim.Trace_on();
  Run_captured(10);
  EXPECT_TRUE(
      In_order(Trace_lines(), {"Entity 1 increases capacity of resource Long serve to " + R(2)}));
  EXPECT_EQ(Resource(-3).capacity, 0);
}

TEST_F(ResourceTest, AQueueParksAndGivesBackInOrder) {
  Queue queue;
  EXPECT_EQ(queue.Dequeue(), nullptr);
  Entity* first = new Entity(3, nullptr);
  Entity* second = new Entity(4, nullptr);
  queue.Enqueue(first);
  queue.Enqueue(second);
  // Queued entities leave the active list and get the time Never, so they don't become due while
  // they wait. Dequeue puts the entity back on that list.
  EXPECT_EQ(Sim.active, nullptr);
  EXPECT_EQ(first->time, Never);
  EXPECT_EQ(queue.length, 2);
  EXPECT_EQ(queue.Dequeue(), first);
  EXPECT_EQ(Sim.active, first);
  EXPECT_EQ(queue.length, 1);
}  // the queue destroys the second entity

// The plane byte of pixel (x, y) on the page at offset 0.
uint8_t Pixel(int x, int y) {
  // Each element holds four neighbouring pixels, one byte per plane, and a row takes 80 elements.
  // Pixel (101, 49) is in element 49 * 80 + 25 = 3945, plane 1, so its byte is reached by shifting
  // right by 8.
  return static_cast<uint8_t>(Vga.memory[y * 80 + x / 4] >> ((x & 3) * 8));
}

TEST_F(ResourceTest, UnitImagesAreDrawnCentredAtTheirPlaceByXor) {
  Vga.memory.fill(0);
  auto image = [](uint8_t colour) {
    std::vector<uint8_t> bytes = {3, 0, 2, 0};  // 3 wide, 2 high
    // Index 4 is the middle of the lower row, a hole that shows whether rows and columns land in
    // the right place.
    for (int i = 0; i < 6; ++i) bytes.push_back(i == 4 ? 0 : colour);
    return bytes;
  };
  std::vector<uint8_t> idle = image(0x0F);
  std::vector<uint8_t> busy = image(0x30);
  auto* place = new Place;
  place->x = 101;
  place->y = 50;
  server.places = place;
  // The unit needs its place before the images are set, since the pixels are checked without a
  // run.
  server.units->place = place;
  place->free = 0;
  server.Set_busy_image(busy.data());
  server.Set_idle_image(idle.data());
  // Centred: x from 101 - 2 = 99, y from 50 - 1 = 49; the middle of the lower row is colour 0.
  EXPECT_EQ(Pixel(99, 49), 0x0F);
  EXPECT_EQ(Pixel(101, 49), 0x0F);
  EXPECT_EQ(Pixel(100, 50), 0);
  EXPECT_EQ(Pixel(102, 49), 0);
  Entity* holder = new Entity(0, nullptr);
  server.Seize_unit(holder);
  // XOR on top of the idle image would give 0x0F ^ 0x30 = 0x3F, so 0x30 shows that the idle image
  // was taken off first.
  EXPECT_EQ(Pixel(99, 49), 0x30);
  EXPECT_EQ(Pixel(101, 50), 0x30);
  server.Release_unit(holder);
  EXPECT_EQ(Pixel(100, 49), 0x0F);
  server.Set_idle_image(nullptr);
  // Removing the idle image must clear it from the screen. The area reaches at least 2 pixels
  // beyond the image on every side, to catch strays.
  for (int x = 96; x < 106; ++x)
    for (int y = 47; y < 53; ++y) EXPECT_EQ(Pixel(x, y), 0) << x << "," << y;
}

}  // namespace
