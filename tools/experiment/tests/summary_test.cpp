// The parts of a summary: the t factor of the intervals, a measure's figures, and a report as the
// table's columns.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tools/experiment/student_t.h"
#include "tools/experiment/summary.h"

namespace {

// The tolerance of 5e-7 is half a unit of the sixth decimal, so the result must round to the
// tabled figure. The cases run from 1 degree of freedom, the least allowed, to 1000.
TEST(Summary, TheTFactorOfA95PercentInterval) {
  struct Case {
    int degrees;
    double t;  // from the published tables, to six decimals
  };
  for (Case c : {Case{1, 12.706205}, Case{2, 4.302653}, Case{3, 3.182446}, Case{5, 2.570582},
                 Case{10, 2.228139}, Case{18, 2.100922}, Case{19, 2.093024}, Case{30, 2.042272},
                 Case{100, 1.983972}, Case{1000, 1.962339}})
    EXPECT_NEAR(Student_t_975(c.degrees), c.t, 5e-7) << c.degrees;
}

// The values add up to 40, so the mean is 5; the squared distances from it are 9 + 1 + 1 + 1 + 0 +
// 0 + 4 + 16 = 32, divided by 7 for a sample of 8. 2.364624 is the t factor for 7 degrees of
// freedom.
TEST(Summary, AMeasuresFigures) {
  Measure_summary m = Summarise_values("x", {2, 4, 4, 4, 5, 5, 7, 9});
  EXPECT_EQ(m.n, 8);
  EXPECT_DOUBLE_EQ(m.mean, 5);
  EXPECT_DOUBLE_EQ(m.sd, std::sqrt(32.0 / 7));
  EXPECT_NEAR(m.ci95, 2.364624 * std::sqrt(32.0 / 7) / std::sqrt(8.0), 1e-6);
  EXPECT_EQ(m.min, 2);
  EXPECT_EQ(m.max, 9);
  // A single value has a mean but no spread to estimate.
  Measure_summary one = Summarise_values("y", {3});
  EXPECT_EQ(one.n, 1);
  EXPECT_EQ(one.mean, 3);
  EXPECT_EQ(one.sd, 0);
}

TEST(Summary, AReportAsColumns) {
  Flat_report flat = Flatten_report(R"({
    "program": "shop", "replication": 3, "start": 0, "end": 10, "wall seconds": 0.5,
    "resources": [{"name": "Barber", "capacity": 1, "utilisation": 0.5,
                   "in use": {"average": 0.5, "maximum": 1}, "queue": {"average": 0, "maximum": 0},
                   "seized": 4},
                  {"name": "Gate", "capacity": 0, "utilisation": null,
                   "in use": {"average": 0, "maximum": null}, "queue": {"average": 0, "maximum": 0},
                   "seized": 0}],
    "statistics": [{"title": "Waiting", "minimum": 0, "maximum": 3, "average": 1.5}],
    "counters": [{"title": "Served", "count": 4}]})");
  // Gate's two nulls leave no column, and neither do top-level numbers such as "wall seconds".
  EXPECT_EQ(flat.columns,
            (std::vector<std::string>{
                "Barber/capacity", "Barber/utilisation", "Barber/in use average",
                "Barber/in use maximum", "Barber/queue average", "Barber/queue maximum",
                "Barber/seized", "Gate/capacity", "Gate/in use average", "Gate/queue average",
                "Gate/queue maximum", "Gate/seized", "Waiting/minimum", "Waiting/maximum",
                "Waiting/average", "Served"}));
  // Value i belongs to column i. Exact comparison works because 0.5, 1.5 and the whole numbers
  // have exact binary forms.
  EXPECT_EQ(flat.values,
            (std::vector<double>{1, 0.5, 0.5, 1, 0, 0, 4, 0, 0, 0, 0, 0, 0, 3, 1.5, 4}));
}

}  // namespace
