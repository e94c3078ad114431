#pragma once

// One direction of a tensor-product spline space (degree and clamped knots), with what
// interpolation in it needs: the Greville points and the collocation matrix.

#include "foundation/point.h"

#include <Eigen/Core>

#include <functional>

#include <vector>

namespace orn::geometry {

struct SplineSpace {
    int degree = 3;
    std::vector<double> knots;

    // Clamped uniform knots on [0, 1] for the control count.
    static SplineSpace clampedUniform(int degree, int controlPoints);

    int size() const { return static_cast<int>(knots.size()) - degree - 1; }
    // A space that holds this one, of at least minDegree (each raise adds one to every knot's
    // multiplicity) and at least minCount functions (the widest knot intervals halved in turn).
    SplineSpace containing(int minDegree, int minCount) const;
    // The knot averages: parameters at which interpolation in the space is always solvable.
    std::vector<double> greville() const;
    // Row k holds the basis functions at at[k].
    Eigen::MatrixXd collocation(const std::vector<double>& at) const;
};

// The control net (u index first) of the surface in the space u ⊗ v that interpolates f at the
// tensor grid of Greville points: X = Au⁻¹ F Av⁻ᵀ per coordinate. Exact when f lies in the space.
std::vector<std::vector<foundation::Point3D>> interpolateOnGrevilleGrid(
    const SplineSpace& u, const SplineSpace& v, const std::function<foundation::Point3D(double, double)>& f);

} // namespace orn::geometry
