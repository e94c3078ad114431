/*
 * Evaluates a Lagrange basis polynomial or one of its first two derivatives directly from a node
 * list, keeping no state between calls. The three public evaluators check their arguments and then
 * share one accumulator, differing only in the derivative order they request. The two property
 * tests validate the nodes once and call that accumulator directly, so their loops do not repeat
 * the pairwise spacing check.
 */
#include "foundation/lagrange_basis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace orn::geometry {

namespace {

constexpr double kMinimumNodeSpacing = 1e-10;

void checkArguments(int i, const std::vector<double>& nodes)
{
    // An empty node list already fails here, since no index is below a size of zero.
    if (i < 0 || i >= static_cast<int>(nodes.size())) {
        throw std::invalid_argument("Lagrange basis function index out of range");
    }
    if (!LagrangeBasisFunction::validateParameters(nodes, kMinimumNodeSpacing)) {
        throw std::invalid_argument("Invalid parameter array for Lagrange interpolation");
    }
}

// L_i is the product of the linear factors f_j(t) = (t - x_j) / (x_i - x_j), j != i, each with the
// constant slope c_j = 1 / (x_i - x_j). Its k-th derivative is k! times the sum, over all k-element
// sets S of factors, of the slopes in S times the other factors; e[k] accumulates that sum one
// factor at a time, so every order comes out exactly in O(n k).
// order is 0, 1 or 2.
double derivativeOfOrder(int i, double t, const std::vector<double>& nodes, int order)
{
    // Worked case: nodes {0, 1, 2}, i = 0, t = 0.5, order 1. Node 1 gives slope -1 and factor 0.5,
    // so e starts {0.5, -1}; node 2 gives slope -0.5 and factor 0.75, so e[1] = -1 * 0.75 + 0.5 *
    // -0.5 = -1, the derivative of (t - 1)(t - 2) / 2 at 0.5.
    std::array<double, 3> e{1.0, 0.0, 0.0};
    const auto top = static_cast<std::size_t>(order);
    const double xi = nodes[static_cast<std::size_t>(i)];
    for (std::size_t j = 0; j < nodes.size(); ++j) {
        if (static_cast<int>(j) == i) {
            continue;
        }
        const double slope = 1.0 / (xi - nodes[j]);
        const double factor = (t - nodes[j]) * slope;
        // Runs downwards, with e[0] updated last, because e[k - 1] must still hold its value from
        // before this factor; going upwards would take two slopes from the same factor.
        for (std::size_t k = top; k >= 1; --k) {
            e[k] = e[k] * factor + e[k - 1] * slope;
        }
        e[0] *= factor;
    }
    double factorial = 1.0;
    for (int k = 2; k <= order; ++k) {
        factorial *= k;
    }
    return factorial * e[top];
}

} // namespace

double LagrangeBasisFunction::evaluate(int i, double t, const std::vector<double>& nodes)
{
    checkArguments(i, nodes);
    return derivativeOfOrder(i, t, nodes, 0);
}

double LagrangeBasisFunction::evaluateDerivative(int i, double t, const std::vector<double>& nodes)
{
    checkArguments(i, nodes);
    return derivativeOfOrder(i, t, nodes, 1);
}

double LagrangeBasisFunction::evaluateSecondDerivative(int i, double t, const std::vector<double>& nodes)
{
    checkArguments(i, nodes);
    return derivativeOfOrder(i, t, nodes, 2);
}

bool LagrangeBasisFunction::validateParameters(const std::vector<double>& nodes, double minSpacing)
{
    if (nodes.size() < 2) {
        return false;
    }
    // A NaN has to be caught here: std::min in the spacing scan would keep its previous value and
    // the NaN would go unnoticed.
    for (double x : nodes) {
        if (!std::isfinite(x)) {
            return false;
        }
    }
    return computeMinimumParameterSpacing(nodes) >= minSpacing;
}

bool LagrangeBasisFunction::testPartitionOfUnity(double t, const std::vector<double>& nodes, double tolerance)
{
    if (!validateParameters(nodes, kMinimumNodeSpacing)) {
        return false;
    }
    double sum = 0.0;
    for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
        sum += derivativeOfOrder(i, t, nodes, 0);
    }
    return std::abs(sum - 1.0) < tolerance;
}

bool LagrangeBasisFunction::testInterpolationProperty(const std::vector<double>& nodes, double tolerance)
{
    if (!validateParameters(nodes, kMinimumNodeSpacing)) {
        return false;
    }
    const int n = static_cast<int>(nodes.size());
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double expected = i == j ? 1.0 : 0.0;
            if (std::abs(derivativeOfOrder(i, nodes[static_cast<std::size_t>(j)], nodes, 0) - expected) > tolerance) {
                return false;
            }
        }
    }
    return true;
}

double LagrangeBasisFunction::computeMinimumParameterSpacing(const std::vector<double>& nodes)
{
    if (nodes.size() < 2) {
        return 0.0;
    }
    double smallest = std::numeric_limits<double>::max();
    // Compares every pair because the nodes need not be sorted.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        for (std::size_t j = i + 1; j < nodes.size(); ++j) {
            smallest = std::min(smallest, std::abs(nodes[i] - nodes[j]));
        }
    }
    return smallest;
}

} // namespace orn::geometry
