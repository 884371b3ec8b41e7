// What the kernel does for experiments: each replication's stretch of the random stream, the stop
// time that ends any run, and the run's report.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/dos.h"
#include "platform/experiment.h"
#include "platform/host/harness.h"
#include "sim/tests/sim_fixture.h"
#include "testing/files.h"

namespace {

using nlohmann::json;

class ExperimentTest : public SimTest {
 protected:
  void TearDown() override {
    harness::Set_experiment(0, "", std::nullopt);
    SimTest::TearDown();
  }

  // Runs the model to stop_time with a report, and returns the report.
  json Reported_run(Real stop_time, std::string* output = nullptr) {
    harness::Set_experiment(0, "report.json", std::nullopt);
    std::string out = Run_captured(stop_time);
    if (output) *output = out;
    return json::parse(Read_file("report.json"));
  }
};

uint32_t Stepped(uint32_t state, uint64_t steps) {
  for (uint64_t i = 0; i < steps; ++i) state = state * 134775813u + 1u;
  return state;
}

TEST_F(ExperimentTest, JumpingAheadEqualsStepping) {
  for (uint64_t steps : {0, 1, 2, 3, 7, 64, 1000, 65537})
    EXPECT_EQ(Jump_ahead(12345, steps), Stepped(12345, steps)) << steps;
  // The first replications' stretches, stepped from 0 one after the other.
  uint32_t state = 0;
  for (int r = 0; r <= 3; ++r) {
    EXPECT_EQ(Replication_start(r), state) << r;
    state = Stepped(state, Replication_stretch);
  }
  // Further on, jumps compose: a jump of a + b is a jump of a, then of b; and the stream's period
  // is 2^32, which 1024 stretches fill.
  const uint64_t lengths[] = {4194304ull * 977, 0xFFFFFFFFull, 1ull << 40, 123456789012345ull};
  for (uint64_t a : lengths)
    for (uint64_t b : lengths)
      EXPECT_EQ(Jump_ahead(Jump_ahead(99, a), b), Jump_ahead(99, a + b)) << a << " " << b;
  EXPECT_EQ(Jump_ahead(99, 1ull << 32), 99u);
  EXPECT_EQ(Replication_start(Last_replication + 1), 0u);
  EXPECT_EQ(Replication_start(0), 0u);
}

TEST_F(ExperimentTest, EveryDrawIsCounted) {
  uint64_t before = Random_draws;
  Random_real();
  Random_integer(6);
  Normal(0, 1, 0);
  EXPECT_EQ(Random_draws - before, 4u);
}

// A replication that draws past its stretch is told so when its run ends; one that keeps within
// it is not.
TEST_F(ExperimentTest, DrawingPastTheStretchIsToldAtTheEnd) {
  auto draw_and_halt = [](uint64_t draws) {
    harness::Set_experiment(5, "", std::nullopt);
    uint64_t until = Random_draws + draws;
    while (Random_draws < until) Random_real();
    Halt(0);
  };
  EXPECT_EXIT(draw_and_halt(Replication_stretch + 1), ::testing::ExitedWithCode(0),
              "talon: replication 5 drew [0-9]+ random numbers, more than the 4194304 of its "
              "stretch: the last of them are those of replication 6\n");
  EXPECT_EXIT(draw_and_halt(1000), ::testing::ExitedWithCode(0), "^talon: exit code 0\n$");
}

// One server, a customer every 10 time units from 10 on and 9 units of service: measured from
// 10 to 1000 the server is busy 891 of 990 units and no customer ever waits for it; the customer
// of time 1000 takes the server at the very end.
TEST_F(ExperimentTest, TheReportOfAModelWhoseAnswersAreKnown) {
  Resource server(1);
  server.Set_report_name("The server");
  CreateBlock* arrivals = Create(Constant, 10, 0, 0, Never);
  SeizeBlock* seize = Seize(server);
  DelayBlock* service = Delay(Constant, 9, 0, 0);
  arrivals->Set_next(seize);
  seize->Set_next(service);
  service->Set_next(Release(server));
  static Real customers = 0;
  customers = 0;
  ReleaseBlock* release = static_cast<ReleaseBlock*>(service->next_block);
  release->Set_next(User_procedure([] { customers += 1; }));
  Sim.Add_counter(customers, "Customers served");
  Sim.Add_measure([] { return 2.5; }, "Constant");
  Sim.Set_statistics_start(10);

  json report = Reported_run(1000);
  EXPECT_EQ(report["program"], "sim_tests");
  EXPECT_EQ(report["replication"], 0);
  EXPECT_EQ(report["start"], 0);
  EXPECT_EQ(report["end"], 1000);
  EXPECT_EQ(report["measured from"], 10);
  EXPECT_GE(report["wall seconds"].get<double>(), 0);
  ASSERT_EQ(report["resources"].size(), 1u);
  const json& r = report["resources"][0];
  EXPECT_EQ(r["name"], "The server");
  EXPECT_EQ(r["capacity"], 1);
  EXPECT_EQ(r["utilisation"], 0.9);
  EXPECT_EQ(r["in use"], json({{"average", 0.9}, {"maximum", 1}}));
  EXPECT_EQ(r["queue"], json({{"average", 0}, {"maximum", 0}}));
  EXPECT_EQ(r["seized"], 100);
  EXPECT_EQ(report["statistics"],
            json::parse(R"([{"title": "Constant", "minimum": 2.5, "maximum": 2.5,
                             "average": 2.5}])"));
  EXPECT_EQ(report["counters"],
            json::parse(R"([{"title": "Customers served", "count": 99}])"));
}

// Where the report and the results summary watch the same variables, they agree: the extremes
// exactly, the averages as closely as the summary's rule allows (it credits each value to the
// interval before it, which shifts each change by at most one cycle, here 0.1). The report's
// resource and its statistic of the same variable are one measure.
TEST_F(ExperimentTest, TheReportAgreesWithTheResultsSummary) {
  Resource barber(1);
  barber.Set_name("Barber");
  CreateBlock* door = Create(Uniform, 1, 7, 0, 50);
  SeizeBlock* chairs = Seize(barber, 3, 1);
  DelayBlock* haircut = Delay(Normal, 5, 1, 0);
  door->Set_next(chairs);
  chairs->Set_next(haircut);
  haircut->Set_next(Release(barber));
  CreateBlock* clock = Create(Constant, 0.1, 0, 0, 1);
  DelayBlock* tick = Delay(Constant, 0.1, 0, 0);
  clock->Set_next(tick);
  tick->Set_next(tick);
  Sim.Add_statistic(barber.in_use, "Busy");
  Sim.Add_statistic(chairs->count, "Waiting");

  std::string out;
  json report = Reported_run(240, &out);
  std::vector<std::string> lines = Split_lines(out);
  ASSERT_GE(lines.size(), 3u);
  std::vector<std::string> rows(lines.end() - 3, lines.end() - 1);
  const json& barber_report = report["resources"][0];
  const json& statistics = report["statistics"];
  ASSERT_EQ(statistics.size(), 2u);
  Real span = report["end"].get<Real>();
  Real changes[] = {2 * barber_report["seized"].get<Real>(), 2 * 50.0};
  for (int i = 0; i < 2; ++i) {
    const json& s = statistics[i];
    Real minimum, maximum, average;
    char title[16];
    ASSERT_EQ(std::sscanf(rows[i].c_str(), "%15s %lf %lf %lf", title, &minimum, &maximum, &average),
              4)
        << rows[i];
    EXPECT_EQ(s["title"], title);
    EXPECT_EQ(s["minimum"], minimum);
    EXPECT_EQ(s["maximum"], maximum);
    EXPECT_NEAR(s["average"].get<Real>(), average, 0.1 * changes[i] / span) << title;
  }
  EXPECT_EQ(barber_report["name"], "Barber");
  EXPECT_DOUBLE_EQ(barber_report["utilisation"].get<Real>(), statistics[0]["average"].get<Real>());
  EXPECT_EQ(barber_report["in use"]["average"], statistics[0]["average"]);
  EXPECT_EQ(barber_report["queue"]["average"], statistics[1]["average"]);
  EXPECT_EQ(barber_report["queue"]["maximum"], 3);
}

TEST_F(ExperimentTest, NamesInTheReportAreUniqueAndWrittenAsJson) {
  Resource unnamed(1), first(2), second(1);
  first.Set_name("Pit");
  second.Set_report_name("Pit");
  static Real count = 0;
  Sim.Add_counter(count, "Say \"when\"\n");
  Sim.Add_counter(count, "Say \"when\"\n");
  Sim.Add_counter(count, "Caf\xC3\xA9 \x82");
  json report = Reported_run(10);
  std::vector<std::string> names;
  for (const json& r : report["resources"]) names.push_back(r["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"Resource 1", "Pit", "Pit (2)"}));
  std::vector<std::string> titles;
  for (const json& c : report["counters"]) titles.push_back(c["title"]);
  EXPECT_EQ(titles, (std::vector<std::string>{"Say \"when\"\n", "Say \"when\"\n (2)",
                                              "Caf\xC3\xA9 \xEF\xBF\xBD"}));
  // A resource that never has a unit has no utilisation.
  Resource none(0);
  Sim.Init();
  json empty = Reported_run(10);
  EXPECT_TRUE(empty["resources"].back()["utilisation"].is_null());
}

// TALON_UNTIL ends a run as its own stop time does, whichever comes first.
TEST_F(ExperimentTest, AStopTimeForAnyModel) {
  struct Case {
    std::optional<Real> until;
    Real stop;
    Real last;  // the last time at which a cycle ran
  };
  for (Case c : {Case{500, Never, 500}, Case{500, 250, 250}, Case{0, 100, 0},
                 Case{std::nullopt, 300, 300}}) {
    Sim.Init();
    Create(Constant, 10, 0, 0, Never);
    harness::Set_experiment(0, "", c.until);
    std::string out = Run_captured(c.stop);
    EXPECT_NE(out.find("Simulation terminated after time : " + R(c.last) + "\n"),
              std::string::npos)
        << c.stop;
  }
  EXPECT_FALSE(Exists("report.json"));
}

}  // namespace
