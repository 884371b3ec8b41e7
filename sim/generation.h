#pragma once
// The simplest blocks and the random numbers that time them: the generator, the delay and the
// user procedure, and the distributions drawn from the one generator of the program.
#include <cstdint>

#include "sim/entity.h"

// The program's one uniform generator: a 32-bit state, never seeded from the clock, stepped as
// x := x * 134775813 + 1 before every draw, so that every run of a model gives the same events.
// It starts at 0, or, in replication r of an experiment (TALON_REPLICATION), at the state that
// r x 4,194,304 steps from 0 reach, so that replications draw from disjoint stretches of the one
// stream. A program (or a test) may set the state itself.
extern uint32_t Random_seed;
extern uint64_t Random_draws;  // draws since the program started
Real Random_real();         // x / 2^32: 0 <= u < 1
int Random_integer(int n);  // (x div 65536) mod n: 0 to n - 1; 0 when n is not positive

// The generator's state `steps` steps after `state`, worked out in closed form: the step is an
// affine map, and the map of 2^k steps is that of 2^(k-1) applied twice.
uint32_t Jump_ahead(uint32_t state, uint64_t steps);
// Where replication r's stretch of the stream begins.
uint32_t Replication_start(int replication);

// A distribution: a function of three parameters that returns a draw. Each uses the ones it
// needs; a model may pass any function of this form.
using Distribution = Real (*)(Real p1, Real p2, Real p3);
Real Constant(Real p1, Real p2, Real p3);  // p1
Real Uniform(Real p1, Real p2, Real p3);   // p1 + (p2 - p1) u
// Mean p1, standard deviation p2, by the Box-Muller form p1 + p2 sqrt(-2 ln u1) cos(2 pi u2);
// a first draw of 0 is drawn again, so the logarithm is always defined.
Real Normal(Real p1, Real p2, Real p3);

// Brings entities into the model: the first one interval after it is made, then one interval
// after each creation, until it has made its maximum number. An entity takes its number when it is
// scheduled, one interval before it is created.
class CreateBlock : public Block {
 public:
  Distribution distribution;
  Real p1, p2, p3;
  Real maximum;
  CreateBlock(Distribution distribution, Real p1, Real p2, Real p3, Real max_number);
  void Execute(Entity* entity) override;
};

// Holds an entity for a drawn time.
class DelayBlock : public Block {
 public:
  Distribution distribution;
  Real p1, p2, p3;
  DelayBlock(Distribution distribution, Real p1, Real p2, Real p3)
      : distribution(distribution), p1(p1), p2(p2), p3(p3) {}
  void Execute(Entity* entity) override;
};

// Hands the arriving entity (Sim.Current) to a procedure of the model, after giving it the next
// block; the procedure may re-time it.
class UserProcedureBlock : public Block {
 public:
  Procedure procedure;
  explicit UserProcedureBlock(Procedure procedure) : procedure(procedure) {}
  void Execute(Entity* entity) override;
};

CreateBlock* Create(Distribution distribution, Real p1, Real p2, Real p3, Real max_number);
DelayBlock* Delay(Distribution distribution, Real p1, Real p2, Real p3);
UserProcedureBlock* User_procedure(Procedure procedure);
