#pragma once
// Student's t distribution, for the confidence intervals of a summary.

// The point that Student's t with `degrees` degrees of freedom (1 or more) exceeds with
// probability 0.025: the factor of the half-width of a 95 % confidence interval.
double Student_t_975(int degrees);
