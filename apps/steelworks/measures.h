#pragma once
// What the run's report (TALON_REPORT) tells of the steel works: every resource by name, the two
// cranes and the pits at work, what waits, the slabs rolled and the wagons turned away.

// Made once the whole process network stands.
void Report_measures();
