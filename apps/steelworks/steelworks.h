#pragma once
// The steel works' start-up: the devices, the executive, the world, the scene, the pits and
// cranes, the clock face, the step process and the process network, and the first frame. The
// program then runs the simulation for ever.

void Start_steelworks();

// The derivative procedure: every pit's temperatures.
void Steel_rates();
