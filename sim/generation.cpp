/*
 * Steps a 32-bit linear congruential generator, shapes its draws into distributions and uses these
 * to time entities at their blocks. Each draw moves the shared Random_seed, so the order in which
 * blocks call their distributions decides the events of a run. A create block keeps itself going:
 * the entity it schedules points back at it, and executing the block for that entity schedules the
 * following one.
 */
#include "sim/generation.h"

#include <cmath>
#include <numbers>

#include "platform/dos.h"
#include "platform/experiment.h"
#include "platform/real_text.h"

namespace {

constexpr uint32_t Multiplier = 134775813u;
constexpr uint32_t Increment = 1u;

uint32_t Step_generator() {
  Random_seed = Random_seed * Multiplier + Increment;
  ++Random_draws;
  return Random_seed;
}

// The trace lines of the generator and the delay, apart from their work (see sim/seize.cpp).
[[gnu::cold, gnu::noinline]] void Trace_created(const Entity* entity) {
  Sim.Trace(Entity_text(entity) + " created");
}

[[gnu::cold, gnu::noinline]] void Trace_due(const Entity* entity) {
  Sim.Trace(Entity_text(entity) + " due for creation at time " + Real_text(entity->time));
}

[[gnu::cold, gnu::noinline]] void Trace_delay(const Entity* entity, Real until) {
  Sim.Trace(Entity_text(entity) + " delayed until time " + Real_text(until));
}

}  // namespace

uint32_t Jump_ahead(uint32_t state, uint64_t steps) {
  // x -> times * x + plus is the map of the steps taken so far; x -> a * x + c that of the next
  // power of two.
  uint32_t times = 1, plus = 0;
  uint32_t a = Multiplier, c = Increment;
  for (; steps; steps >>= 1) {
    if (steps & 1) {
      times *= a;
      plus = plus * a + c;
    }
    // c must change before a: applying x -> a * x + c twice gives a * a * x + (a + 1) * c, with
    // the old a. For 3 steps the loop ends with times = m^3 and plus = m^2 + m + 1, m being
    // Multiplier; unsigned wrap supplies the modulus 2^32.
    c = (a + 1) * c;
    a *= a;
  }
  return times * state + plus;
}

uint32_t Replication_start(int replication) {
  // The state repeats after 2^32 steps, so 1024 stretches of 4,194,304 fit before replication 1024
  // starts at 0 again.
  return Jump_ahead(0, static_cast<uint64_t>(replication) * Replication_stretch);
}

uint32_t Random_seed = Replication_start(Experiment().replication);
uint64_t Random_draws = 0;

Real Random_real() { return Step_generator() / 4294967296.0; }

int Random_integer(int n) {
  // Drawn before n is checked, so a call with n of 0 still moves the stream on.
  uint32_t x = Step_generator();
  return n > 0 ? static_cast<int>((x >> 16) % static_cast<uint32_t>(n)) : 0;
}

Real Constant(Real p1, Real, Real) { return p1; }

Real Uniform(Real p1, Real p2, Real) { return p1 + (p2 - p1) * Random_real(); }

Real Normal(Real p1, Real p2, Real) {
  Real u1 = Random_real();
  while (u1 == 0) u1 = Random_real();
  Real u2 = Random_real();
  return p1 + p2 * std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
}

CreateBlock::CreateBlock(Distribution distribution, Real p1, Real p2, Real p3, Real max_number)
    : distribution(distribution), p1(p1), p2(p2), p3(p3), maximum(max_number) {
  if (maximum < 0) {
    Writeln("WARNING! Maximum number of creations must be positive. Set to 0.");
    maximum = 0;
  }
  Real interval = distribution(p1, p2, p3);
  if (maximum > 0) new Entity(Sim.Now + interval, this);
}

void CreateBlock::Execute(Entity* entity) {
  entity->Set_block(next_block);
  count += 1;
  if (Sim.Tracing()) Trace_created(entity);
  // count already includes this entity: with a maximum of 3, the first two arrivals schedule a
  // successor and the third does not.
  if (count < maximum) {
    Real interval = distribution(p1, p2, p3);
    auto* following = new Entity(Sim.Now + interval, this);
    if (Sim.Tracing()) Trace_due(following);
  }
}

void DelayBlock::Execute(Entity* entity) {
  Real delay = distribution(p1, p2, p3);
  Real t = Sim.Now + delay;
  entity->Set_time(t);
  entity->Set_block(next_block);
  if (Sim.Tracing()) Trace_delay(entity, t);
}

void UserProcedureBlock::Execute(Entity* entity) {
  entity->Set_block(next_block);
  // With a null procedure the entity just moves on to the next block.
  if (procedure) procedure();
  if (Sim.Tracing()) Sim.Trace(Entity_text(entity) + " calls user defined procedure ");
}

CreateBlock* Create(Distribution distribution, Real p1, Real p2, Real p3, Real max_number) {
  return new CreateBlock(distribution, p1, p2, p3, max_number);
}

DelayBlock* Delay(Distribution distribution, Real p1, Real p2, Real p3) {
  return new DelayBlock(distribution, p1, p2, p3);
}

UserProcedureBlock* User_procedure(Procedure procedure) {
  return new UserProcedureBlock(procedure);
}
