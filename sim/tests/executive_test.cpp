// The executive's cycle: the order of due entities, zero-time cycles, the stop time, when waiting
// blocks act, the waiting-block order, the banner and the end report.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "sim/tests/sim_fixture.h"

namespace {

// These variables carry results and objects between the tests and the procedures, which capture
// nothing. SetUp clears only calls and hook_calls; a test that uses the others must set them
// before its run.
std::vector<Arrival> calls;
int hook_calls = 0;
Block* noting = nullptr;
Resource* server_seen = nullptr;
std::vector<Real> in_use_seen;

// Relies on Sim.Current being the entity that is passing through the user-procedure block, so it
// has a meaning only when called from a run.
void Note_call() { calls.push_back({Sim.Current->number, Sim.Now}); }

class ExecutiveTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    calls.clear();
    hook_calls = 0;
    // The hook counts cycles, including those that do not move the clock, which the trace does not
    // show by a new time line.
    Sim.Set_cycle_hook([] { ++hook_calls; });
  }
};

TEST_F(ExecutiveTest, EntitiesDueAtTheSameTimeGoNewestFirst) {
  UserProcedureBlock* note = User_procedure(Note_call);
  new Entity(1, note);
  new Entity(1, note);
  new Entity(1, note);
  Run_captured(10);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].number, 3);
  EXPECT_EQ(calls[1].number, 2);
  EXPECT_EQ(calls[2].number, 1);
}

TEST_F(ExecutiveTest, EntityMadeAtNowRunsInAZeroTimeCycleWithoutANewTimeLine) {
  UserProcedureBlock* note = User_procedure(Note_call);
  noting = note;
  UserProcedureBlock* spawn = User_procedure([] { new Entity(Sim.Now, noting); });
  // Re-timed to Now by its own procedure, an entity goes on at once in the same pass.
  UserProcedureBlock* again = User_procedure([] { Sim.Current->Set_time(Sim.Now); });
  // Entity 1 passes spawn, again and note in turn. Entity 2, made in the first of these, has to
  // wait for the next cycle although it is due at the same time.
  spawn->Set_next(again);
  again->Set_next(note);
  new Entity(1, spawn);
  Sim.Trace_on();
  Run_captured(10);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].number, 1);  // in the first pass at time 1
  EXPECT_EQ(calls[1].number, 2);  // in the zero-time cycle after it
  EXPECT_EQ(calls[1].time, 1);
  EXPECT_EQ(hook_calls, 3);  // cycles at 0, 1 and 1 again
  std::vector<std::string> trace = Trace_lines();
  // Two cycles run at time 1, but the time is written once because the second does not change it.
  EXPECT_EQ(Count(trace, "Time : " + R(1)), 1);
  EXPECT_TRUE(In_order(trace, {"Time : " + R(1), "Entity 1 calls user defined procedure ",
                               "Entity 1 calls user defined procedure ",
                               "Entity 1 calls user defined procedure ", "Entity 1 destroyed",
                               "Entity 2 calls user defined procedure ", "Entity 2 destroyed"}));
}

TEST_F(ExecutiveTest, StopTimeBoundsTheRun) {
  struct Case {
    Real stop;
    std::size_t calls;
    Real last;  // the time the report gives
  };
  // A stop at 3 still lets the event at 3 happen, so the limit is inclusive. A stop at 3.5 gives
  // the same three calls, and the report names 3, the time of the last event, not the limit. With
  // -1 or 0 no call is made and the report gives 0.
  for (Case c : {Case{3, 3, 3}, Case{3.5, 3, 3}, Case{-1, 0, 0}, Case{0, 0, 0}}) {
    Sim.Init();
    // SetUp runs once for the whole test, not once per case, so the records are emptied by hand
    // here and the hook is set again after Init.
    calls.clear();
    hook_calls = 0;
    Sim.Set_cycle_hook([] { ++hook_calls; });
    UserProcedureBlock* note = User_procedure(Note_call);
    DelayBlock* tick = Delay(Constant, 1, 0, 0);
    tick->Set_next(note);
    // The two blocks form a loop, so the entity calls at 1, 2, 3 and so on without end and only
    // the stop time can finish the run.
    note->Set_next(tick);
    new Entity(0, tick);
    std::string out = Run_captured(c.stop);
    EXPECT_EQ(calls.size(), c.calls) << c.stop;
    if (c.stop < 1) {
      EXPECT_EQ(hook_calls, 1) << c.stop;  // the cycle at time 0 always runs
    }
    EXPECT_NE(out.find("Simulation terminated after time : " + R(c.last) + "\n"), std::string::npos)
        << c.stop;
  }
}

TEST_F(ExecutiveTest, SeizeActsOnlyInTheCycleThatLeavesNothingDue) {
  Resource server(1);
  // The pointer lets the noting procedure look at the local resource while the run is under way.
  server_seen = &server;
  in_use_seen.clear();
  SeizeBlock* seize = Seize(server);
  noting = User_procedure([] { in_use_seen.push_back(server_seen->in_use); });
  // Three generations of entities at time 1, each made by the one before.
  UserProcedureBlock* spawn = User_procedure(
      [] { new Entity(Sim.Now, User_procedure([] { new Entity(Sim.Now, noting); })); });
  // Entity 1 reaches the seize block in the first pass at time 1, when the unit is free. Entity 2
  // makes 3, 3 makes 4 in the next cycle, and 4 reads in_use in the one after. It still sees 0,
  // because each earlier cycle left another entity due.
  new Entity(1, seize);
  new Entity(1, spawn);
  Run_captured(5);
  EXPECT_EQ(in_use_seen, std::vector<Real>{0});
  // The seizing did take place after the last generation, and with no release block the unit stays
  // in use.
  EXPECT_EQ(server.in_use, 1);
}

TEST_F(ExecutiveTest, WaitingBlocksAreKeptInDescendingPriorityLatestFirst) {
  // A block that does nothing is enough here, as only its place in the waiting list is examined
  // and no run is started.
  struct Still : Block {
    void Execute(Entity*) override {}
  };
  std::vector<Block*> made;
  for (int priority : {1, 2, 1, 3, 2, 0}) {
    made.push_back(new Still);
    Sim.Add_waiting_block(made.back(), static_cast<uint8_t>(priority));
  }
  std::vector<Block*> order;
  for (Block_node* node = Sim.waiting; node; node = node->next) order.push_back(node->block);
  // Index 3 has priority 3 and comes first. Indexes 4 and 1 share priority 2, so the later one, 4,
  // precedes 1; in the same way 2 precedes 0 at priority 1. Index 5, with priority 0, ends the
  // list although it was added last.
  EXPECT_EQ(order, (std::vector<Block*>{made[3], made[4], made[1], made[2], made[0], made[5]}));
}

TEST_F(ExecutiveTest, AFreedUnitGoesToTheHighestPriority) {
  // With no capacity at the start both entities must wait, so at time 5 the choice between them
  // depends on the blocks' priorities and not on who came first.
  Resource server(0);
  server.Set_name("Server");
  SeizeBlock* high = Seize(server, Never, 2);
  SeizeBlock* low = Seize(server, Never, 1);  // made last: first among equals, not above 2
  new Entity(1, low);
  new Entity(1, high);
  new Entity(5, Increase_capacity(server));
  Sim.Trace_on();
  Run_captured(10);
  std::vector<std::string> trace = Trace_lines();
  EXPECT_TRUE(In_order(trace, {"Time : " + R(5), "Entity 2 seizes resource Server"}));
  EXPECT_EQ(Count(trace, "Entity 1 seizes resource Server"), 0);
}

TEST_F(ExecutiveTest, EventProcedureRunsOncePerScan) {
  // The local is static so that a lambda without captures can count in it. It is set to 0
  // separately because a static keeps its value if the test is repeated in one process.
  static int events = 0;
  events = 0;
  Sim.Set_event_procedure([] { ++events; });
  DelayBlock* tick = Delay(Constant, 1, 0, 0);
  new Entity(1, tick);
  Run_captured(3.5);
  EXPECT_EQ(events, 3);  // at 0, 1 and 2; the entity leaves at 2
}

TEST_F(ExecutiveTest, BannerAndReport) {
  std::vector<std::string> out = Split_lines(Run_captured(100));
  // Eleven banner lines are followed by the eight lines compared as a whole further down.
  ASSERT_EQ(out.size(), 19u);
  for (int i = 0; i < 11; ++i) {
    // Each banner line is a margin of 9 spaces and a box 59 bytes wide: two border bytes with 57
    // between them.
    EXPECT_EQ(out[i].size(), 9u + 59u) << i;
    EXPECT_EQ(out[i].substr(0, 9), std::string(9, ' ')) << i;
  }
  EXPECT_EQ(out[0], std::string(9, ' ') + "\xC9" + std::string(57, '\xCD') + "\xBB");
  EXPECT_EQ(out[10], std::string(9, ' ') + "\xC8" + std::string(57, '\xCD') + "\xBC");
  EXPECT_EQ(out[8], std::string(9, ' ') + "\xC7" + std::string(57, '\xC4') + "\xB6");
  for (int i : {1, 5, 6, 7, 9}) {
    EXPECT_EQ(out[i][9], '\xBA') << i;
    EXPECT_EQ(out[i].back(), '\xBA') << i;
  }
  EXPECT_NE(out[1].find("K   K  EEEEE"), std::string::npos);
  EXPECT_EQ(out[6], std::string(9, ' ') + "\xBA" + std::string(57, ' ') + "\xBA");
  // The model has no entities, so the run ends at time 0 well before its limit of 100.
  EXPECT_EQ(std::vector<std::string>(out.begin() + 11, out.end()),
            (std::vector<std::string>{"", "", "", "Starting simulation execution", "Please wait...",
                                      "Simulation terminated after time : " + R(0),
                                      "Simulation took 0 seconds to complete.", ""}));
  // Neither tracing nor output recording was turned on, so a run must leave no file behind.
  EXPECT_FALSE(Exists("TRACE.LOG"));
  EXPECT_FALSE(Exists("Results.out"));
}

// A run of a small network of queues: arrivals at random, two servers of one and two units with
// SEIZE blocks of two priorities, a group and a split. Each user procedure notes the time, the
// entity and the units in use; halfway through, one switches the trace on and sets an event
// procedure, which counts its calls.
struct Network_run {
  std::vector<std::string> notes;
  std::vector<std::string> trace;
  int events = 0;
};

Network_run* network_run = nullptr;
Resource* network_servers[2] = {};

void Note_network() {
  Network_run& run = *network_run;
  run.notes.push_back(R(Sim.Now) + " " + std::to_string(Sim.Current->number) + " " +
                      R(network_servers[0]->in_use) + " " + R(network_servers[1]->in_use));
  if (run.notes.size() == 40) {
    Sim.Trace_on();
    Sim.Set_event_procedure([] { ++network_run->events; });
  }
}

Network_run Run_network(bool with_cycle_hook) {
  Network_run run;
  network_run = &run;
  Sim.Init();
  Random_seed = 0;
  if (with_cycle_hook) Sim.Set_cycle_hook([] {});
  Resource one(1), two(2);
  one.Set_name("One");
  two.Set_name("Two");
  network_servers[0] = &one;
  network_servers[1] = &two;
  CreateBlock* arrivals = Create(Uniform, 0, 2, 0, 60);
  UserProcedureBlock* arrived = User_procedure(Note_network);
  SeizeBlock* urgent = Seize(one, 3, 2);
  SeizeBlock* calm = Seize(one, Never, 1);
  DelayBlock* service = Delay(Uniform, 0.5, 3, 0);
  ReleaseBlock* done = Release(one);
  GroupBlock* pair = Group();
  SeizeBlock* second = Seize(two);
  DelayBlock* together = Delay(Constant, 1, 0, 0);
  SplitBlock* apart = Split();
  UserProcedureBlock* left = User_procedure(Note_network);
  arrivals->Set_next(arrived);
  arrived->Set_next(urgent);
  urgent->Set_alternative(calm);  // a full urgent queue sends arrivals to the calm one
  urgent->Set_next(service);
  calm->Set_next(service);
  service->Set_next(done);
  done->Set_next(pair);
  pair->Set_next(second);
  second->Set_next(together);
  together->Set_next(Release(two));
  together->next_block->Set_next(apart);
  apart->Set_next(left);
  apart->Set_alternative(left);
  ::testing::internal::CaptureStdout();
  Sim.Run(200);
  ::testing::internal::GetCapturedStdout();
  run.notes.push_back("end " + R(Sim.previous_time) + " " + std::to_string(Sim.entity_counter));
  network_run = nullptr;
  return run;
}

// A cycle with nothing but entities to move leaves out its other steps; with a cycle hook that
// does nothing it takes them all. Both give the same run, also after the trace and an event
// procedure were switched on halfway through a cycle that began with nothing else to do.
TEST_F(SimTest, ACycleWithOnlyEntitiesToMoveRunsAsAnyOther) {
  Network_run plain = Run_network(false);
  plain.trace = Trace_lines();
  Network_run full = Run_network(true);
  full.trace = Trace_lines();
  ASSERT_GT(plain.notes.size(), 80u);
  EXPECT_EQ(plain.notes, full.notes);
  EXPECT_EQ(plain.trace, full.trace);
  EXPECT_GT(plain.trace.size(), 100u);
  EXPECT_EQ(plain.events, full.events);
  EXPECT_GT(plain.events, 10);
}

// Uses no fixture, since the line is made from the number of seconds alone. Leading units that are
// zero are left out, but after the first unit shown the smaller ones appear even at zero: 3600
// gives 1 hour, 0 minutes, 0 seconds. Only a count of exactly 1 takes the singular.
TEST(ReportText, ElapsedTime) {
  struct Case {
    long seconds;
    const char* line;
  };
  for (Case c : {
           Case{7205, "Simulation took 2 hours, 0 minutes, 5 seconds to complete."},
           Case{3661, "Simulation took 1 hour, 1 minute, 1 second to complete."},
           Case{3600, "Simulation took 1 hour, 0 minutes, 0 seconds to complete."},
           Case{45, "Simulation took 45 seconds to complete."},
           Case{1, "Simulation took 1 second to complete."},
           Case{0, "Simulation took 0 seconds to complete."},
           Case{60, "Simulation took 1 minute, 0 seconds to complete."},
           Case{125, "Simulation took 2 minutes, 5 seconds to complete."},
       })
    EXPECT_EQ(Elapsed_time_line(c.seconds), c.line);
}

TEST_F(ExecutiveTest, TheReportGivesTheElapsedTimeOrTheDates) {
  // The clock stands at 1994-03-07 09:05:00; the start stamp is set as if Init had run earlier.
  struct Case {
    uint16_t start[6];
    std::vector<std::string> lines;
  };
  // From 7:04:55 to 9:05:00 on one day is 2 hours and 5 seconds, given as elapsed time. A start on
  // the day before gives two lines with dates instead, whose numbers have no leading zeros, as in
  // 9:5:0.
  for (const Case& c : {
           Case{{1994, 3, 7, 7, 4, 55},
                {"Simulation took 2 hours, 0 minutes, 5 seconds to complete."}},
           Case{{1994, 3, 6, 23, 59, 30},
                {"Simulation started on 1994.3.6 at 23:59:30",
                 "Simulation terminated on 1994.3.7 at 9:5:0"}},
       }) {
    Sim.Init();
    // This has to come after Init, which would otherwise put its own stamp over the one set here.
    std::copy(std::begin(c.start), std::end(c.start), Sim.start_stamp);
    Sim.Trace_on();
    std::vector<std::string> out = Split_lines(Run_captured(1));
    std::vector<std::string> report = {"Simulation terminated after time : " + R(0)};
    report.insert(report.end(), c.lines.begin(), c.lines.end());
    report.push_back("Trace log written to file \"TRACE.LOG\"");
    EXPECT_TRUE(In_order(out, report)) << c.lines[0];
    std::vector<std::string> trace = Trace_lines();
    // The tail is as long as the case's lines plus two, for the termination line and the blank
    // line after it. Comparing it whole shows that nothing follows the report in the trace, while
    // the console also names the trace file.
    std::vector<std::string> tail(trace.end() - static_cast<long>(c.lines.size()) - 2, trace.end());
    std::vector<std::string> expected = {"Simulation terminated after time : " + R(0), ""};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(tail, expected);
  }
}

// No run is made, so the six entities are still scheduled when Init is called. The model also has
// a waiting block, a level crossing, an open trace and a recorded output, which gives Init
// something of each kind to take down.
TEST_F(ExecutiveTest, InitFreesTheEarlierModel) {
  Resource server(1);
  SeizeBlock* seize = Seize(server);
  GroupBlock* group = Group();
  seize->Set_next(group);
  for (int i = 0; i < 5; ++i) new Entity(1, seize);
  new Entity(2, group);
  Level_crossing(server.in_use, Upward, 3, 0.1);
  Sim.Trace_on();
  Sim.Record_output(server.in_use, "Busy", 1);
  Sim.Init();  // the sanitizer build reports anything left behind
  EXPECT_EQ(Sim.active, nullptr);
  EXPECT_EQ(Sim.waiting, nullptr);
  EXPECT_EQ(Sim.watching, nullptr);
  EXPECT_EQ(Sim.entity_counter, 0);
  EXPECT_EQ(Sim.trace_file, nullptr);
}

}  // namespace
