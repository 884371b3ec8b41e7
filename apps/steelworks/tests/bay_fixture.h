#pragma once
// What the steel works' tests share: a started world in the test's own folder holding the model
// files and routing.dat, an executive whose cycles advance the timed actions, and the bay built
// on it (pits, terminals, cranes, templates).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "geometry/object3d.h"
#include "sim/sim.h"

// Copies the program's model files and routing.dat into the current folder.
void Copy_works_files();

// The started world and a fresh executive, timed actions running on its clock; no bay yet.
class World_fixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

class Bay_fixture : public World_fixture {
 protected:
  void SetUp() override;
};

// The program's own start-up, up to its first frame, with the banner's key read.
class Works_fixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// Calls `action` once the run reaches `time`, from an entity of its own.
void At(Real time, std::function<void()> action);
// Calls `action` every `step` from `start` on, as long as the run lasts.
void Every(Real start, Real step, std::function<void()> action);
// Runs to the stop time; what the run wrote to OUTPUT.LOG is returned.
std::string Run_until(Real stop_time);
// An entity parked in the active list, as the process parks its ingots, with the attribute
// record and a copy of the ingot template as its picture.
Entity* Ingot(int16_t crane, int16_t pit);

struct Place3 {
  Real x, y, z;
};
Place3 Where(const object3d* object);
