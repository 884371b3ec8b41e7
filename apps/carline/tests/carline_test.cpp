// carline in the test's own process: the tank model and its keys, and what the process network
// does over a stretch of the run, seen frame by frame and in the trace.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "apps/carline/carline.h"
#include "platform/host/harness.h"
#include "testing/allocation_count.h"
#include "testing/files.h"
#include "viewer/camera.h"
#include "viewer/world.h"


namespace {

namespace fs = std::filesystem;

std::function<void()> watcher;  // called before each step
std::function<void()> after;    // and after it

// The program's per-step procedure, with the test's looks at the plant around it.
void Watched_step() {
  if (watcher) watcher();
  Show_step();
  if (after) after();
}

// The program's start-up up to its first frame, in a folder holding its models; the key at the
// banner is a space, which the first step reads and ignores.
class Carline_test : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::path models = Source_path("../../models");
    for (const char* name : {"car1.3d", "car2.3d", "carbody.3d", "carw1.3d", "carw2.3d",
                             "carwheel.3d", "box.3d", "Hex1.3d", "Arm.3d", "spray.3d",
                             "worker.3d"})
      fs::copy_file(models / name, name);
    harness::Power_on();
    harness::Type(" ");
    ::testing::internal::CaptureStdout();  // "Mouse found", on the terminal
    Start_carline();
    ::testing::internal::GetCapturedStdout();
    Sim.Set_event_procedure(Watched_step);
  }

  void TearDown() override {
    watcher = nullptr;
    after = nullptr;
  }

  // Runs the plant to `stop`; the report goes to OUTPUT.LOG.
  static void Run_to(Real stop) { Sim.Run(stop); }
};

// A trace line's time and text, with the entity it is about.
struct Line {
  double time;
  int entity;  // 0 when the line names none first
  std::string text;
};

std::vector<Line> Trace() {
  std::vector<Line> lines;
  std::istringstream in(Read_file("TRACE.LOG"));
  std::string text;
  double time = 0;
  while (std::getline(in, text)) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.rfind("Time : ", 0) == 0) {
      time = std::stod(text.substr(7));
      continue;
    }
    int entity = 0;
    if (text.rfind("Entity ", 0) == 0) entity = std::stoi(text.substr(7));
    lines.push_back({time, entity, text});
  }
  return lines;
}

// The members of the group list at the end of a line.
std::size_t Members(const std::string& line) {
  std::istringstream in(line.substr(line.find(':') + 1));
  std::size_t n = 0;
  for (std::string number; in >> number;) ++n;
  return n;
}

bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

TEST(Carline_tank, KeysActOnlyAsLowerCaseLetters) {
  Sim.Init();
  StateVariable level(10);
  Tank.level = &level;
  struct Case {
    bool manual;
    Real fill;
    char key;
    bool manual_after;
    Real fill_after;
  };
  const Case cases[] = {
      {false, 0, 't', false, 0},  // t does nothing in automatic mode
      {false, 1, 't', false, 1},
      {true, 0, 't', true, 2},    // in manual mode it opens the tap
      {true, 2, 't', true, 0},    // and shuts it
      {true, 1, 't', true, 0},    // whatever opened it
      {false, 1, 'm', true, 1},   // the mode changes, the inflow stays until the next rates
      {true, 2, 'm', false, 2},
      {true, 0, 'T', true, 0},
      {false, 0, 'M', false, 0},
      {true, 2, 'M', true, 2},
  };
  for (const Case& c : cases) {
    Tank.manual_mode = c.manual;
    Tank.fill_rate = c.fill;
    EXPECT_FALSE(Paint_key(c.key));
    EXPECT_EQ(Tank.manual_mode, c.manual_after) << c.key;
    EXPECT_EQ(Tank.fill_rate, c.fill_after) << c.key << " " << c.manual;
  }
  Sim.Init();
}

TEST(Carline_tank, TheTapOpensBelowTwoInAutomaticModeAndShutsAboveFifteen) {
  Sim.Init();
  StateVariable level(0);
  Tank.level = &level;
  struct Case {
    bool manual;
    Real level, fill, drain;
    Real fill_after, rate;
  };
  const Case cases[] = {
      {false, 1.99, 0, 0.1, 1, 0.9},  {false, 2, 0, 0.1, 0, -0.1},  {true, 1.5, 0, 0.1, 0, -0.1},
      {true, 1.5, 2, 0.1, 2, 1.9},    {false, 15.1, 1, 0, 0, 0},    {true, 15.1, 2, 0.1, 0, -0.1},
      {false, 15, 1, 0, 1, 1},
  };
  for (const Case& c : cases) {
    Tank.manual_mode = c.manual;
    level.Value = c.level;
    Tank.fill_rate = c.fill;
    Tank.drain_rate = c.drain;
    Paint_rates();
    EXPECT_EQ(Tank.fill_rate, c.fill_after) << c.level << " " << c.manual;
    EXPECT_DOUBLE_EQ(level.Rate, c.rate) << c.level << " " << c.manual;
  }
  Tank.drain_rate = 0;
  Sim.Init();
}

TEST_F(Carline_test, StartsAsTheSceneSays) {
  // The view looks straight down from 2000 above (140, 80); s comes back to the corner view.
  EXPECT_EQ(Camera.eye.z, 2000 * Fixed_one);
  EXPECT_EQ(Camera.tilt, -90);
  EXPECT_EQ(Saved_view.pan, 119.5);
  EXPECT_EQ(Tank.level->Value, 10);
  EXPECT_EQ(Plant.paint_bar->level, 9);  // 1 + 9 high: the paint level
  EXPECT_TRUE(Mouse_flag);
  EXPECT_FALSE(Cyberman_flag);
  EXPECT_TRUE(Stations.body_station->places->busy_picture == Plant.body_station_head);
  EXPECT_TRUE(Plant.body_station_head->visible);
  EXPECT_FALSE(Plant.spray->visible);  // only while a body holds the booth
  EXPECT_EQ(Stations.wheel_gate->capacity, 0);
  EXPECT_FALSE(Plant.car1->visible);
  EXPECT_TRUE(Plant.porter_figure->visible);
  EXPECT_FALSE(Plant.body_carrier->visible);
}

TEST_F(Carline_test, AutomaticModeKeepsTheLevelUpAndTheBoothOpen) {
  Real lowest = Never, highest = 0;
  bool closed = false;
  bool sprayed = false;
  Real bar_error = 0;
  watcher = [&] {
    Real level = Tank.level->Value;
    lowest = std::fmin(lowest, level);
    highest = std::fmax(highest, level);
    closed |= Stations.spray_booth->capacity != 1 || Stations.spray_booth->pending_removals != 0;
    sprayed |= Plant.spray->visible;
  };
  after = [&] {
    bar_error = std::fmax(bar_error, std::fabs(Plant.paint_bar->level - (Tank.level->Value - 1)));
  };
  harness::Type("tTM");  // nothing of these acts in automatic mode
  Run_to(1500);
  EXPECT_GE(lowest, 1.99);
  EXPECT_LT(lowest, 2.1);  // it did come down to the point where the tap opens
  EXPECT_LE(highest, 15.1);
  EXPECT_GT(highest, 14.9);  // and it was refilled to where the tap shuts
  EXPECT_FALSE(closed);
  EXPECT_TRUE(sprayed);
  EXPECT_LE(bar_error, 0.1 + 1e-9);  // the bar is rebuilt once the tank has moved by more
  EXPECT_FALSE(Tank.manual_mode);
}

TEST_F(Carline_test, ManualModeClosesTheBoothAfterItsBodyAndOpensItAfterTheRefill) {
  enum Phase { Full, Crossed, Closed, Filling, Open } phase = Full;
  Real crossed_at = 0, closed_at = 0, opened_level = 0;
  std::size_t queued = 0;
  watcher = [&] {
    Resource3d& booth = *Stations.spray_booth;
    Real level = Tank.level->Value;
    switch (phase) {
      case Full:
        if (booth.pending_removals == 1 || booth.capacity == 0) {
          phase = Crossed;
          crossed_at = Sim.Now;
          EXPECT_LE(level, 0.8) << Sim.Now;
          EXPECT_GE(level, 0.7) << Sim.Now;
        } else {
          EXPECT_GT(level, 0.79) << Sim.Now;
        }
        if (phase != Crossed) break;
        [[fallthrough]];
      case Crossed:
        // The body in the booth is sprayed to the end before the booth closes.
        if (booth.capacity == 1) {
          EXPECT_EQ(booth.in_use, 1) << Sim.Now;
          break;
        }
        EXPECT_EQ(booth.in_use, 0);
        EXPECT_FALSE(Plant.spray->visible);
        phase = Closed;
        closed_at = Sim.Now;
        break;
      case Closed:
        EXPECT_EQ(booth.capacity, 0) << Sim.Now;
        queued = std::max(queued, static_cast<std::size_t>(booth.in_use == 0 ? 1 : 0));
        if (Sim.Now >= closed_at + 20) {
          harness::Type("t");  // the first step after this reads it
          phase = Filling;
        }
        break;
      case Filling:
        if (booth.capacity == 1) {
          phase = Open;
          opened_level = level;
        }
        break;
      case Open:
        break;
    }
  };
  harness::Type("m");
  Run_to(320);
  ASSERT_EQ(phase, Open);
  EXPECT_GT(crossed_at, 100);
  EXPECT_GE(closed_at, crossed_at);
  EXPECT_GE(opened_level, 5);
  EXPECT_LT(opened_level, 5.5);
  EXPECT_TRUE(Tank.manual_mode);
}

class Carline_trace_test : public Carline_test {
 protected:
  void SetUp() override {
    Carline_test::SetUp();
    Sim.Trace_on();
  }
};

TEST_F(Carline_trace_test, OneBodyBlankGivesThreeBodies) {
  Run_to(300);
  std::vector<Line> lines = Trace();
  // The first blank to replicate, and the moments it takes and frees the body machine.
  int blank = 0;
  for (const Line& l : lines)
    if (Has(l.text, " replicates additional entity ")) {
      blank = l.entity;
      break;
    }
  ASSERT_NE(blank, 0);
  std::vector<double> seized, replicated, released, assigned;
  std::vector<int> replicas;
  for (const Line& l : lines) {
    if (l.entity != blank) continue;
    if (Has(l.text, " seizes resource")) seized.push_back(l.time);
    if (Has(l.text, " replicates additional entity ")) {
      replicated.push_back(l.time);
      replicas.push_back(std::stoi(l.text.substr(l.text.rfind(' ') + 1)));
    }
    if (Has(l.text, " releases resource")) released.push_back(l.time);
  }
  ASSERT_FALSE(seized.empty());
  const double took = seized[0];
  ASSERT_EQ(replicated.size(), 2u);
  // Times in the trace have ten decimals.
  const double slack = 1e-6;
  EXPECT_NEAR(replicated[0], took + 10, slack);
  EXPECT_NEAR(replicated[1], took + 15, slack);
  ASSERT_FALSE(released.empty());
  EXPECT_NEAR(released[0], took + 20, slack);
  // Each replica leaves with its pressed body at once; so does the blank itself, at 20.
  for (std::size_t i = 0; i < 2; ++i) {
    for (const Line& l : lines) {
      if (l.entity == replicas[i] && Has(l.text, " assigned 3d picture.")) {
        EXPECT_NEAR(l.time, replicated[i], slack);
        break;
      }
    }
  }
  // The next blank of the batch takes the machine as it is freed.
  int next_blank = 0;
  for (const Line& l : lines)
    if (l.entity != blank && Has(l.text, " replicates additional entity ")) {
      next_blank = l.entity;
      EXPECT_NEAR(l.time, took + 30, slack);
      break;
    }
  for (const Line& l : lines)
    if (l.entity == next_blank && Has(l.text, " seizes resource")) {
      EXPECT_NEAR(l.time, took + 20, slack);
      break;
    }
}

TEST_F(Carline_trace_test, CratesHoldEightCars) {
  Run_to(1200);
  std::vector<Line> lines = Trace();
  int crates = 0, eights = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& text = lines[i].text;
    if (Has(text, "Group now contains entities :")) {
      std::size_t n = Members(text);
      EXPECT_TRUE(n == 2 || n == 4 || n == 8) << text;
      eights += n == 8;
    }
    if (Has(text, "Remaining group contains entities :")) {
      std::size_t n = Members(text);
      EXPECT_TRUE(n == 1 || n == 7) << text;  // a body off its wheels, or the seven cars
      crates += n == 7;
    }
  }
  EXPECT_GE(crates, 2);
  EXPECT_EQ(crates, eights);
}

// A step (its frame) allocates nothing unless the scene has more faces than ever before, for the
// sort's list; the events between two steps allocate only when entities or pictures are made or
// destroyed.
TEST_F(Carline_test, OnlyNewEntitiesAndPicturesAllocate) {
  auto world = [] {
    std::vector<object3d*> objects;
    for (object3d* o = World_list; o; o = o->next) objects.push_back(o);
    return objects;
  };
  std::size_t most_faces = 0, faces = 0;
  long step_allocations = 0, event_allocations = 0, quiet_intervals = 0;
  long at_step = 0, after_step = Allocations();
  uint16_t entities = Sim.entity_counter;
  std::vector<object3d*> objects = world();
  watcher = [&] {
    long events = Allocations() - after_step;
    bool quiet = Sim.entity_counter == entities && world() == objects;
    if (Sim.Now > 300 && quiet) {
      event_allocations += events;
      ++quiet_intervals;
    }
    faces = 0;
    for (Face* f = Face_draw_list; f; f = f->next_drawn) ++faces;
    at_step = Allocations();
  };
  after = [&] {
    long step = Allocations() - at_step;
    if (Sim.Now > 300 && faces <= most_faces) step_allocations += step;
    most_faces = std::max(most_faces, faces);
    entities = Sim.entity_counter;
    objects = world();
    after_step = Allocations();
  };
  Run_to(1500);
  EXPECT_EQ(step_allocations, 0);
  EXPECT_EQ(event_allocations, 0);
  EXPECT_GT(quiet_intervals, 5000);
}

}  // namespace
