// Groups: the group, split and replicate blocks.
#include <cstring>
#include <string>
#include <vector>

#include "sim/tests/sim_fixture.h"

namespace {

using GroupsTest = SimTest;

TEST_F(GroupsTest, ArrivalsPairUpAtAGroupBlock) {
  struct Case {
    int arrivals;
    std::vector<int> leaders;  // the entities that go on, at times 2 and 4
  };
  // An odd arrival has no partner and stays waiting, so one arrival sends nobody on and three send
  // on only entity 1.
  for (const Case& c : {Case{1, {}}, Case{2, {1}}, Case{3, {1}}, Case{4, {1, 3}}}) {
    Sim.Init();
    GroupBlock* group = Group();
    ProbeBlock* after = Probe();
    group->Set_next(after);
    // Numbers start again at 1 after Init, so entity i arrives at time i. A leader goes on when
    // its partner comes, one time unit later, which is why its arrival time is its number plus 1.
    for (int i = 1; i <= c.arrivals; ++i) new Entity(i, group);
    Sim.Trace_on();
    Run_captured(10);
    std::vector<int> leaders;
    for (const Arrival& a : after->arrivals) {
      leaders.push_back(a.number);
      EXPECT_EQ(a.time, a.number + 1);
    }
    EXPECT_EQ(leaders, c.leaders) << c.arrivals;
    if (c.arrivals == 4) {
      EXPECT_TRUE(
          In_order(Trace_lines(),
                   {"Entity 1 waits to group with next entity", "Entity 2 grouped with entity 1",
                    "   Group now contains entities : 1 2 ",
                    "Entity 3 waits to group with next entity", "Entity 4 grouped with entity 3",
                    "   Group now contains entities : 3 4 ", "Entity 3 destroyed"}));
    }
  }
}

TEST_F(GroupsTest, ASplitSendsTheFollowersOnUnderTheFirstOfThem) {
  GroupBlock* pair = Group();
  GroupBlock* triple = Group();
  SplitBlock* split = Split();
  ProbeBlock* alone = Probe();
  ProbeBlock* rest = Probe();
  // Entities 1 and 2 pair up at time 2 and go on to wait at triple. Entity 3 joins them at 3, and
  // the split then sends 1 to alone, while 2 takes over as leader of 3 and goes to rest.
  pair->Set_next(triple);
  triple->Set_next(split);
  split->Set_next(alone);
  split->Set_alternative(rest);
  SplitBlock* again = Split();  // a lone entity passes silently
  alone->Set_next(again);
  new Entity(1, pair);
  new Entity(2, pair);
  new Entity(3, triple);
  Sim.Trace_on();
  Run_captured(10);
  ASSERT_EQ(alone->arrivals.size(), 1u);
  ASSERT_EQ(rest->arrivals.size(), 1u);
  EXPECT_EQ(alone->arrivals[0].number, 1);
  EXPECT_EQ(rest->arrivals[0].number, 2);
  EXPECT_EQ(rest->arrivals[0].time, 3);
  std::vector<std::string> trace = Trace_lines();
  EXPECT_TRUE(In_order(
      trace,
      {"   Group now contains entities : 1 2 3 ", "Entity 1 splits from entity 2",
       "   Remaining group contains entities : 2 3 ", "Entity 1 destroyed", "Entity 2 destroyed"}));
  EXPECT_EQ(Count(trace, "Entity 3 destroyed"), 0);  // it went with its leader
  for (const std::string& line : trace)
    EXPECT_EQ(line.find("splits from entity 1"), std::string::npos);
}

struct Tag {
  int32_t value;
};
// Only the addresses of these elements are used, as three distinct picture pointers. They are
// compared and never read through, so their type does not matter here.
int picture_marks[3];
std::vector<std::string> replica_seen;

// The index must be from 0 to 2, one for each entity of the original group.
object3d* Mark(int i) { return reinterpret_cast<object3d*>(&picture_marks[i]); }

TEST_F(GroupsTest, AReplicaCopiesTheGroupWithSharedPicturesAndCopiedAttributes) {
  Sim.entity_counter = 4;  // the group is 5, 6, 7
  replica_seen.clear();
  GroupBlock* pair = Group();
  GroupBlock* triple = Group();
  ReplicateBlock* replicate = Replicate();
  ProbeBlock* original = Probe();
  // Each entity gets a tag and a picture of its own; 5 and 6 pair up, 7 joins them.
  auto marked = [](Block* then) {
    // Each call builds a new chain of two blocks ending at the given one and returns its head. The
    // attribute block must come first, because the marking procedure writes into the area it
    // creates.
    AttributesBlock* tagged = Add_attributes(sizeof(Tag));
    UserProcedureBlock* mark = User_procedure([] {
      Entity* e = Sim.Current;
      Attributes_of<Tag>(e).value = 100 + e->number;
      // Entities 5, 6 and 7 get elements 0, 1 and 2, which is why the counter was set to 4
      // beforehand.
      e->Picture = Mark(e->number - 5);
    });
    tagged->Set_next(mark);
    mark->Set_next(then);
    return tagged;
  };
  pair->Set_next(triple);
  triple->Set_next(replicate);
  replicate->Set_next(original);
  // Walks from the leader along the followers and notes number, tag and picture for each. Copy 9
  // should have element 9 - 8 = 1, the one given to entity 6. The tag shows the source too: 105 on
  // entity 8 came from entity 5.
  replicate->Set_alternative(User_procedure([] {
    for (Entity* e = Sim.Current; e; e = e->follower)
      replica_seen.push_back(
          std::to_string(e->number) + ":" + std::to_string(Attributes_of<Tag>(e).value) + ":" +
          (e->Picture == nullptr ? "none" : std::to_string(e->Picture == Mark(e->number - 8))));
  }));
  new Entity(1, marked(pair));
  new Entity(2, marked(pair));
  new Entity(3, marked(triple));
  Sim.Trace_on();
  Run_captured(10);
  EXPECT_TRUE(In_order(Trace_lines(), {"Entity 5 replicates additional entity 8",
                                       "   Original entity group contains entities : 5 6 7 ",
                                       "   Replica entity group contains entities  : 8 9 10 "}));
  // The replica has no picture; the copies of 6 and 7 show the pictures of 6 and 7.
  EXPECT_EQ(replica_seen, (std::vector<std::string>{"8:105:none", "9:106:1", "10:107:1"}));
  // The probe sees one arrival for the whole group, since its followers travel with the leader.
  ASSERT_EQ(original->arrivals.size(), 1u);
  EXPECT_EQ(original->arrivals[0].number, 5);
}

TEST_F(GroupsTest, AReplicaWithoutAlternativeEndsAtOnce) {
  ReplicateBlock* replicate = Replicate();
  ProbeBlock* original = Probe();
  replicate->Set_next(original);
  new Entity(1, replicate);
  Sim.Trace_on();
  Run_captured(10);
  // Index 4 is the first line of the cycle at 1: before it come the starting line, the time line
  // for 0, a blank line and the time line for 1.
  EXPECT_EQ(Trace_lines()[4], "Entity 1 replicates additional entity 2");
  EXPECT_TRUE(In_order(Trace_lines(), {"Entity 1 destroyed", "Entity 2 destroyed"}));
  // The replica, having nowhere to go, must not follow the original to the probe.
  EXPECT_EQ(original->arrivals.size(), 1u);
}

}  // namespace
