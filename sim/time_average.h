#pragma once
// A value measured over simulated time for the run's report. Every change happens inside a cycle,
// so the value found at the end of a cycle holds until the next cycle at a later time: its
// average over time is then exact, and a value that held for no time (one that an entity's
// arrival and its service left again at the same moment) is not among the extremes.
#include <algorithm>

using Real = double;

struct Time_average {
  Real value = 0;  // the value that holds since `since`
  Real since = 0;
  Real area = 0;   // the value's integral from the start of measuring to `since`
  Real minimum = 0;
  Real maximum = 0;
  bool held = false;  // a value was found
  bool seen = false;  // the extremes hold a value

  // The value at the end of the cycle at `now`; measuring starts at `from`.
  void Sample(Real v, Real now, Real from) {
    if (held && now > since && now > from) {
      area += value * (now - std::max(since, from));
      Include(value);
    }
    value = v;
    since = now;
    held = true;
  }
  // The run has ended at `since`: its last value counts among the extremes.
  void Finish(Real from) {
    if (held && since >= from) Include(value);
  }
  // The average over from..end; over no time, the value at the end.
  Real Average(Real from, Real end) const { return end > from ? area / (end - from) : value; }

 private:
  void Include(Real v) {
    minimum = seen ? std::min(minimum, v) : v;
    maximum = seen ? std::max(maximum, v) : v;
    seen = true;
  }
};
