// Entities: numbers, re-timing, attribute areas.
#include <string>
#include <vector>

#include "sim/tests/sim_fixture.h"

namespace {

// The procedures below are lambdas that capture nothing, so the entity they re-time and the times
// they note reach them through these two variables.
Entity* other = nullptr;
std::vector<Real> next_times;

using EntityTest = SimTest;

TEST_F(EntityTest, NumbersCountFromOneAndWrapAfter65535) {
  EXPECT_EQ((new Entity(1, nullptr))->number, 1);
  EXPECT_EQ((new Entity(1, nullptr))->number, 2);
  // The counter is moved straight to the top of its 16-bit range; the next entity takes it over
  // the edge and gets 0, not 1.
  Sim.entity_counter = 65535;
  EXPECT_EQ((new Entity(1, nullptr))->number, 0);
}

TEST_F(EntityTest, RetimingBeforeNowLeavesTheNextTimeButTheEntityIsStillDue) {
  ProbeBlock* probe = Probe();
  other = new Entity(5, probe);  // older: later in the list than the entity below
  next_times.clear();
  new Entity(2, User_procedure([] {
               next_times.push_back(Sim.next_time);
               // Time 1 is already past when entity 2 does this at 2. The next time is read on
               // both sides of the call, so the two readings can be compared.
               other->Set_time(1);
               next_times.push_back(Sim.next_time);
             }));
  Run_captured(10);
  ASSERT_EQ(next_times.size(), 2u);
  EXPECT_EQ(next_times[0], next_times[1]);
  ASSERT_EQ(probe->arrivals.size(), 1u);
  EXPECT_EQ(probe->arrivals[0].time, 2);  // in the same pass, not at 5
}

TEST_F(EntityTest, ASecondAttributeAreaReplacesTheFirstWithWarnings) {
  struct Record {
    int16_t crane;
    int16_t pit;
  };
  AttributesBlock* first = Add_attributes(sizeof(Record));
  // The areas are 4 and 8 bytes long. Entities meet first, fill and then second, so the values 2
  // and 17 are written before the area holding them is replaced.
  AttributesBlock* second = Add_attributes(8);
  static_assert(sizeof(Record) <= 8);
  UserProcedureBlock* fill = User_procedure([] { Attributes_of<Record>(Sim.Current) = {2, 17}; });
  first->Set_next(fill);
  fill->Set_next(second);
  new Entity(1, first);
  Sim.Trace_on();
  std::vector<std::string> out = Split_lines(Run_captured(10));
  EXPECT_TRUE(In_order(
      out, {"WARNING! Attributes already existed for this entity.", "Old attributes lost"}));
  // Just one loss is reported, since the first area had nothing to replace.
  EXPECT_EQ(Count(out, "Old attributes lost"), 1);
  EXPECT_TRUE(In_order(
      Trace_lines(), {"Entity 1 has attributes created", "Entity 1 calls user defined procedure ",
                      "WARNING! Attributes already existed for this entity", "Old attributes lost",
                      "Entity 1 has attributes created", "Entity 1 destroyed"}));
}

TEST_F(EntityTest, AttributesViewedAsALargerRecordAreFatal) {
  struct Wide {
    double a, b;
  };
  Entity* entity = new Entity(0, nullptr);
  // The area has 4 bytes while Wide needs room for two doubles. EXPECT_EXIT runs the statement in
  // a child process, so the fatal exit does not end the test program.
  entity->Create_attributes(4);
  EXPECT_EXIT(Attributes_of<Wide>(entity), ::testing::ExitedWithCode(1), "");
}

TEST_F(EntityTest, DestroyingALeaderTakesItsFollowersWithoutTraceLines) {
  // Two pairs, (4 3) and (2 1), join into one group of four led by 4, which then ends.
  GroupBlock* pairs = Group();
  pairs->Set_next(Group());
  // All four are due at 1 and go newest first: 4 waits and 3 joins it, then 2 waits and 1 joins
  // it.
  for (int i = 0; i < 4; ++i) new Entity(1, pairs);
  Sim.Trace_on();
  Run_captured(10);
  std::vector<std::string> trace = Trace_lines();
  EXPECT_EQ(Count(trace, "Entity 4 destroyed"), 1);
  for (const char* member : {"Entity 1 destroyed", "Entity 2 destroyed", "Entity 3 destroyed"})
    EXPECT_EQ(Count(trace, member), 0) << member;
  EXPECT_EQ(Sim.active, nullptr);
}

}  // namespace
