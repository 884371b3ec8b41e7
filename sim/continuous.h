#pragma once
// Quantities that change continuously: state variables whose rates the model's derivative
// procedure computes, integrated by the executive over every time step.
#include "sim/simulation.h"

class StateVariable {
 public:
  Real Value;            // the present value; the model reads it
  Real Rate = 0;         // its rate of change; the derivative procedure writes it
  Real start_value = 0;  // the value at the start of the current step
  Real k1 = 0, k2 = 0, k3 = 0, k4 = 0, k5 = 0;
  Real error_estimate = 0;  // the last one of the Merson method
  StateVariable* next = nullptr;

  // Joins the executive's state variables (make it after Sim.Init).
  explicit StateVariable(Real initial);
  StateVariable(const StateVariable&) = delete;
  StateVariable& operator=(const StateVariable&) = delete;
  ~StateVariable();
};
