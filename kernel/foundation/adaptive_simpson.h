#pragma once

// Adaptive Simpson integration, the arc length of every curve goes through it. It stops where a
// piece meets its share of the tolerance or where refining changes it only by rounding of its own
// size, so that a curve of size 1e300 ends as surely as one of size 1; and it spends a bounded
// number of evaluations, answering NaN (did not converge) rather than running on.

#include <functional>

namespace orn::foundation {

double integrateAdaptiveSimpson(const std::function<double(double)>& integrand, double a, double b, double tolerance,
                                int maxDepth);

} // namespace orn::foundation
