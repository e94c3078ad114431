/*
 * Builds cardinal blending functions once, in the constructor, and evaluates them cheaply
 * afterwards. The constructor checks the nodes, derives degree and knots from them, and inverts
 * the matrix of basis spline values at the nodes. Evaluation multiplies the few basis splines
 * alive at a parameter by rows of that inverse, and the swing is measured by evaluating at sample
 * parameters.
 */
#include "construction/node_interpolation_basis.h"

#include "foundation/spline_space.h"
#include "foundation/spline_core.h"

#include <Eigen/LU>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace orn::geometry {

namespace spline = foundation::spline;

namespace {

std::vector<double> evenNodes(int count)
{
    if (count < 2) {
        throw std::invalid_argument("Interpolation across a curve family needs at least 2 curves");
    }
    std::vector<double> nodes;
    for (int k = 0; k < count; ++k) {
        // Dividing by count - 1 puts the last node exactly at 1, and is why a single curve is
        // refused above.
        nodes.push_back(static_cast<double>(k) / (count - 1));
    }
    return nodes;
}

} // namespace

std::string NodeInterpolationBasis::checkNodes(const std::vector<double>& values)
{
    if (values.size() < 2) {
        return "Interpolation across a curve family needs at least 2 curves";
    }
    for (std::size_t k = 0; k < values.size(); ++k) {
        const double t = values[k];
        // Tested before the range, since a NaN would pass both comparisons there.
        if (!std::isfinite(t)) {
            return "parameter value " + std::to_string(k) + " is not a finite number";
        }
        if (t < 0.0 || t > 1.0) {
            return "parameter value " + std::to_string(k) + " (" + std::to_string(t) + ") lies outside [0, 1]";
        }
        if (k > 0 && !(t > values[k - 1])) {
            return "parameter values must increase strictly: value " + std::to_string(k) + " (" +
                   std::to_string(t) + ") does not exceed value " + std::to_string(k - 1) + " (" +
                   std::to_string(values[k - 1]) + ")";
        }
    }
    return {};
}

NodeInterpolationBasis::NodeInterpolationBasis(int nodeCount) : NodeInterpolationBasis(evenNodes(nodeCount)) {}

NodeInterpolationBasis::NodeInterpolationBasis(std::vector<double> nodes_) : nodes(std::move(nodes_))
{
    // Comes before anything is derived from the nodes: at least two of them make the degree at
    // least 1.
    if (const std::string problem = checkNodes(nodes); !problem.empty()) {
        throw std::invalid_argument(problem);
    }
    const int n = size();
    splineDegree = std::min(3, n - 1);
    const int p = splineDegree;
    knots.assign(p + 1, 0.0);
    // There must be n + p + 1 knots. Six nodes give degree 3 and inner knots at nodes 2 and 3, so
    // 4 + 2 + 4 = 10; up to four nodes there are no inner knots.
    if (n > p + 1) {
        knots.insert(knots.end(), nodes.begin() + 2, nodes.end() - 2);
    }
    knots.insert(knots.end(), p + 1, 1.0);

    const Eigen::MatrixXd collocation = SplineSpace{p, knots}.collocation(nodes);
    // Column i solves for the unit vector e_i, so it holds the control values of cardinal function
    // i.
    inverseCollocation = collocation.fullPivLu().inverse();
}

void NodeInterpolationBasis::evaluate(double t, int order, std::array<std::vector<double>, kMaxOrder + 1>& values) const
{
    const int n = size();
    const int p = splineDegree;
    const int nd = std::clamp(order, 0, kMaxOrder);
    t = std::clamp(t, 0.0, 1.0);
    std::array<double, (spline::kMaxDerivative + 1) * (spline::kMaxDegree + 1)> ders{};
    const int span = spline::findSpan(p, t, knots);
    spline::basisFunctionDerivatives(span, t, p, nd, knots, ders.data());
    for (int d = 0; d <= kMaxOrder; ++d) {
        // Orders above the one asked for are still filled with n zeros, so no old values remain in
        // the caller's arrays.
        values[d].assign(n, 0.0);
        if (d > nd) {
            continue;
        }
        for (int i = 0; i < n; ++i) {
            double sum = 0.0;
            for (int j = 0; j <= p; ++j) {
                // Only basis splines span - p to span are nonzero at t; ders stores them in rows
                // of p + 1, one row per derivative order.
                sum += ders[d * (p + 1) + j] * inverseCollocation(span - p + j, i);
            }
            values[d][i] = sum;
        }
    }
}

std::vector<double> NodeInterpolationBasis::sampleParameters() const
{
    constexpr int kPerGap = 16;
    std::vector<double> samples;
    for (std::size_t k = 0; k + 1 < nodes.size(); ++k) {
        for (int s = 0; s < kPerGap; ++s) {
            // s = 0 gives the node itself and the gap's end is left to the next gap, so no node is
            // repeated; three nodes give 2 * 16 + 1 = 33 samples.
            samples.push_back(nodes[k] + (nodes[k + 1] - nodes[k]) * s / kPerGap);
        }
    }
    samples.push_back(nodes.back());
    return samples;
}

double NodeInterpolationBasis::swing() const
{
    std::array<std::vector<double>, kMaxOrder + 1> values;
    double largest = 0.0;
    for (const double t : sampleParameters()) {
        evaluate(t, 0, values);
        double sum = 0.0;
        for (const double phi : values[0]) {
            sum += std::abs(phi);
        }
        largest = std::max(largest, sum);
    }
    return largest;
}

} // namespace orn::geometry
