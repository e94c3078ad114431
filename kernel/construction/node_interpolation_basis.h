#pragma once

// The blending functions of a curve family across a surface: n nodes t_k in [0, 1], by default
// spread evenly (t_k = k / (n − 1)), and n cardinal functions φ_i with φ_i(t_k) = δ_ik. Each φ_i is the spline of degree min(3, n − 1)
// interpolating the unit vector e_i at the nodes, so up to four nodes it is the Lagrange polynomial
// of the nodes and beyond that it does not swing between them the way high-degree Lagrange
// polynomials do. Its clamped knots are the nodes themselves but the second and the last but one
// (not-a-knot): knots averaged from uneven nodes fall inside a wide gap beside a close pair, and
// the cubic there swings hundreds of times farther (over 23 nodes whose gaps reach 1 : 1000 side by
// side a φ_i reaches -6.0e4, against -250 with knots at the nodes). Evenly spread, both are the same
// knots. Values and derivatives are exact, evaluated from the spline basis at the asked parameter.

#include <Eigen/Core>

#include <array>
#include <string>
#include <vector>

namespace orn::geometry {

class NodeInterpolationBasis {
public:
    static constexpr int kMaxOrder = 2;

    // Evenly spread nodes. Throws std::invalid_argument for fewer than 2 nodes.
    explicit NodeInterpolationBasis(int nodeCount);
    // The given nodes. Throws std::invalid_argument with checkNodes' reason.
    explicit NodeInterpolationBasis(std::vector<double> nodes);

    // Why the values cannot be nodes (fewer than 2, not finite, outside [0, 1] or not strictly
    // increasing), naming the first offending value; empty when they can.
    static std::string checkNodes(const std::vector<double>& nodes);

    int size() const { return static_cast<int>(nodes.size()); }
    int degree() const { return splineDegree; }
    const std::vector<double>& getNodes() const { return nodes; }
    // values[d][i] = d-th derivative of φ_i at t for d = 0 .. order (order ≤ 2); t is clamped to [0, 1].
    void evaluate(double t, int order, std::array<std::vector<double>, kMaxOrder + 1>& values) const;
    // The nodes and 15 points evenly between each two neighbours: where the blend's swing shows.
    std::vector<double> sampleParameters() const;
    // The largest Σ |φ_i(t)| at the sample parameters: how many times a change at the nodes the
    // blend can carry between them (1 for a blend that never leaves [0, 1]).
    double swing() const;

private:
    std::vector<double> nodes;
    int splineDegree;
    std::vector<double> knots;
    // Row j holds the control values of basis spline j for every cardinal function: the inverse of
    // the collocation matrix.
    Eigen::MatrixXd inverseCollocation;
};

} // namespace orn::geometry
