/*
 * Sets up the world, the bay or the whole program for a test and gives tests the means to act at
 * chosen simulated times. A fixture copies the model files, powers on the simulated machine and
 * types a key ahead for the banner before starting anything. At and Every put entities into the
 * executive that call a function when their time comes, and Run_until runs the simulation and
 * returns what it logged.
 */
#include "apps/steelworks/tests/bay_fixture.h"

#include <filesystem>
#include <functional>
#include <utility>

#include "apps/steelworks/bay.h"
#include "apps/steelworks/steelworks.h"
#include "apps/steelworks/works.h"
#include "geometry/shading.h"
#include "geometry/timed_action.h"
#include "platform/host/harness.h"
#include "testing/files.h"
#include "viewer/camera.h"
#include "viewer/world.h"

namespace fs = std::filesystem;

// The clock stands still, so that the end report of a run is always the same.
__attribute__((constructor(101))) static void Fix_clock() {
  // Priority 101 runs this ahead of constructors without a priority, so the variable is set before
  // ordinary static objects are built.
  setenv("TALON_CLOCK", "1994-03-07T09:05:00", 1);
}

void Copy_works_files() {
  // Copying onto an existing file throws, so each test needs a folder that does not hold these
  // files yet.
  for (const auto& entry : fs::directory_iterator(Source_path("../models")))
    fs::copy_file(entry.path(), entry.path().filename());
  fs::copy_file(Source_path("../../models/box.3d"), "box.3d");
  fs::copy_file(Source_path("../routing.dat"), "routing.dat");
}

void World_fixture::SetUp() {
  Copy_works_files();
  harness::Power_on();
  harness::Type("x");
  Sim.Init();
  // A fixed seed makes the random draws the same in each run.
  Random_seed = 0;
  Start_world();
  External_timing = true;
  Sim.Set_cycle_hook(Run_timed_actions);
  World_clock = &Sim.Now;
  Handle_key();  // the banner's key
}

void World_fixture::TearDown() { Sim.Init(); }

void Bay_fixture::SetUp() {
  World_fixture::SetUp();
  Build_bay();
}

void Works_fixture::SetUp() {
  Copy_works_files();
  harness::Power_on();
  harness::Type("x");
  Random_seed = 0;
  Start_steelworks();
  Handle_key();  // the banner's key
}

void Works_fixture::TearDown() { Sim.Init(); }

namespace {

// Calls its action for the entity that arrives, which then ends, or with a step comes back
// after that step.
class Action_block : public Block {
 public:
  Action_block(std::function<void()> action, Real step) : action(std::move(action)), step(step) {}
  void Execute(Entity* entity) override {
    // The entity's next time or its end is settled before the action is called; a step of 0 means
    // once.
    if (step > 0) {
      entity->Set_time(Sim.Now + step);
    } else {
      entity->Set_block(nullptr);
    }
    action();
  }

 private:
  std::function<void()> action;
  Real step;
};

}  // namespace

void At(Real time, std::function<void()> action) {
  new Entity(time, new Action_block(std::move(action), 0));
}

void Every(Real start, Real step, std::function<void()> action) {
  new Entity(start, new Action_block(std::move(action), step));
}

std::string Run_until(Real stop_time) {
  // The log may already hold text from an earlier run, so only what lies beyond its old length is
  // returned.
  const std::size_t before = Read_file("OUTPUT.LOG").size();
  Sim.Run(stop_time);
  return Read_file("OUTPUT.LOG").substr(before);
}

Entity* Ingot(int16_t crane, int16_t pit) {
  auto* ingot = new Entity(Never, nullptr);
  ingot->Create_attributes(sizeof(Steel_attributes));
  Steel_record(ingot) = {crane, pit, false};
  ingot->Picture = new object3d;
  ingot->Picture->Copy(Ingot_template);
  return ingot;
}

Place3 Where(const object3d* object) {
  return {Fixed_to_real(object->reference.x), Fixed_to_real(object->reference.y),
          Fixed_to_real(object->reference.z)};
}
