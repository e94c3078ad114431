#pragma once

#include <vector>

namespace orn::geometry {

// Lagrange polynomials over a small set of distinct nodes: L_i is 1 at node i and 0 at the others.
// Every evaluation validates the nodes (at least two, finite, pairwise at least 1e-10 apart) and
// throws std::invalid_argument for bad nodes or an index outside them.
class LagrangeBasisFunction {
public:
    static double evaluate(int i, double t, const std::vector<double>& nodes);
    static double evaluateDerivative(int i, double t, const std::vector<double>& nodes);
    static double evaluateSecondDerivative(int i, double t, const std::vector<double>& nodes);

    static bool validateParameters(const std::vector<double>& nodes, double minSpacing);
    static bool testPartitionOfUnity(double t, const std::vector<double>& nodes, double tolerance);
    static bool testInterpolationProperty(const std::vector<double>& nodes, double tolerance);

private:
    static double computeMinimumParameterSpacing(const std::vector<double>& nodes);
};

} // namespace orn::geometry
