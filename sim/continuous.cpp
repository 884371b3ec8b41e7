/*
 * Advances the state variables over one time step and limits how far the next may go. The
 * variables form a list headed in Sim. Each stage of a method sets the clock and has the
 * derivative procedure write the rates, from which new values are built on the saved start values.
 * Continuous supplies the step bounds and tolerance that Integrate and Merson_step use.
 */
#include "sim/continuous.h"

#include <algorithm>
#include <cmath>

#include "platform/dos.h"
#include "platform/fatal.h"

StateVariable::StateVariable(Real initial) : Value(initial), next(Sim.state_variables) {
  Sim.state_variables = this;
}

StateVariable::~StateVariable() {
  // Following the links themselves lets the head be removed like the others; a variable not in the
  // list is left alone.
  StateVariable** link = &Sim.state_variables;
  while (*link && *link != this) link = &(*link)->next;
  if (*link) *link = next;
}

void Simulation::Continuous(Real max, Real min, Real tol, Procedure derivative_procedure) {
  if (max < min) {
    Writeln("WARNING! In simulation.Continuous min. step is larger than max. step. Values swopped");
    std::swap(max, min);
  }
  if (!(max > 0)) Fatal_error("Error in simulation.Continuous - max. step must be positive.");
  max_step = max;
  // Without a positive minimum both bounds are equal, so the Merson method never halves a step of
  // that length.
  min_step = min > 0 ? min : max;
  tolerance = tol;
  derivatives = derivative_procedure;
  continuous_on = true;
  Note_cycle_work();
}

// The trial values must be in place before the call, since the rates are computed from them.
void Simulation::Stage(Real time) {
  Now = time;
  if (derivatives) derivatives();
}

namespace {

// A repeated step starts again from the values at its start, so that its first derivative is
// taken where the step begins and not where the rejected attempt ended.
void Restart_step(StateVariable* variables) {
  for (StateVariable* v = variables; v; v = v->next) v->Value = v->start_value;
}

}  // namespace

// Returns the length really taken, which may be shorter than the h asked for, and puts the
// proposed length of the following step in next_step.
Real Simulation::Merson_step(Real t0, Real h, Real& next_step) {
  for (;;) {
    Real errmax = 0;
    Stage(t0);
    for (StateVariable* v = state_variables; v; v = v->next) {
      v->k1 = h / 3 * v->Rate;
      v->Value = v->start_value + v->k1;
    }
    Stage(t0 + h / 3);
    for (StateVariable* v = state_variables; v; v = v->next) {
      v->k2 = h / 3 * v->Rate;
      v->Value = v->start_value + v->k1 / 2 + v->k2 / 2;
    }
    Stage(t0 + h / 3);
    for (StateVariable* v = state_variables; v; v = v->next) {
      v->k3 = h / 3 * v->Rate;
      v->Value = v->start_value + 0.375 * v->k1 + 1.125 * v->k3;
    }
    Stage(t0 + h / 2);
    for (StateVariable* v = state_variables; v; v = v->next) {
      v->k4 = h / 3 * v->Rate;
      v->Value = v->start_value + 1.5 * v->k1 - 4.5 * v->k3 + 6 * v->k4;
    }
    Stage(t0 + h);
    for (StateVariable* v = state_variables; v; v = v->next) {
      v->k5 = h / 3 * v->Rate;
      // Each k is a third of a step's change: at a constant rate r it is h*r/3, and (1 + 4 + 1) /
      // 2 of them make h*r.
      v->Value = v->start_value + (v->k1 + 4 * v->k4 + v->k5) / 2;
      v->error_estimate = v->k1 / 5 - 9 * v->k3 / 10 + 4 * v->k4 / 5 - v->k5 / 10;
      errmax = std::max(errmax, std::fabs(v->error_estimate));
    }
    // A step at min_step is accepted whatever its error, which ends the loop: with a minimum of
    // 0.15, a failing 0.4 is retried as 0.2, then as 0.15.
    if (errmax > tolerance * h && h > min_step) {
      h = std::max(h / 2, min_step);
      Restart_step(state_variables);
      continue;
    }
    next_step = errmax < tolerance * h / 32 ? 2 * h : h;
    next_step = std::clamp(next_step, min_step, max_step);
    return h;
  }
}

void Simulation::Integrate() {
  Real t0 = previous_time;
  Real h = Now - t0;
  Real next_step = max_step;
  if (state_variables == nullptr) {
    if (derivatives) derivatives();
  } else {
    // A first attempt saves its start values; a repeat must not, as Value then holds the rejected
    // result.
    if (first_step) {
      for (StateVariable* v = state_variables; v; v = v->next) v->start_value = v->Value;
    } else {
      Restart_step(state_variables);
    }
    switch (method_in_use) {
      case 0:
        Stage(t0);
        for (StateVariable* v = state_variables; v; v = v->next)
          v->Value = v->start_value + h * v->Rate;
        break;
      case 1:
        Stage(t0);
        for (StateVariable* v = state_variables; v; v = v->next) {
          v->k1 = v->Rate;
          v->Value = v->start_value + h * v->Rate;
        }
        // For a rate equal to the value, from 1 with h = 0.1, the trial value is 1.1 and the
        // averaged rate 1.05 gives 1.105.
        Stage(t0 + h);
        for (StateVariable* v = state_variables; v; v = v->next)
          v->Value = v->start_value + h / 2 * (v->k1 + v->Rate);
        break;
      case 2: {
        constexpr Real One_sixth = 1.0 / 6;
        Stage(t0);
        for (StateVariable* v = state_variables; v; v = v->next) {
          v->k1 = h * v->Rate;
          v->Value = v->start_value + v->k1 / 2;
        }
        Stage(t0 + h / 2);
        for (StateVariable* v = state_variables; v; v = v->next) {
          v->k2 = h * v->Rate;
          v->Value = v->start_value + v->k2 / 2;
        }
        Stage(t0 + h / 2);
        for (StateVariable* v = state_variables; v; v = v->next) {
          v->k3 = h * v->Rate;
          v->Value = v->start_value + v->k3;
        }
        Stage(t0 + h);
        for (StateVariable* v = state_variables; v; v = v->next) {
          v->k4 = h * v->Rate;
          v->Value = v->start_value + (v->k1 + 2 * v->k2 + 2 * v->k3 + v->k4) * One_sixth;
        }
        break;
      }
      case 3:
        h = Merson_step(t0, h, next_step);
        break;
      default:
        break;
    }
    // The stages have moved Now, and Merson_step may have shortened h: from 10 towards 10.4 with
    // 0.2 accepted, Now becomes 10.2.
    Now = t0 + h;
  }
  continuous_limit = Now + next_step;
  // Only brings the next time nearer, so an earlier event keeps its place.
  if (continuous_limit < next_time) next_time = continuous_limit;
}
