#pragma once

// The kernel curve a homogeneous spline stands for, so that tests which rewrite a curve's knots
// in homogeneous form can hand it to the readers of curves; and random such splines.

#include "curves/nurbs_curve.h"
#include "foundation/spline_core.h"
#include "support/hard_input_random.h"

#include <Eigen/Core>

#include <algorithm>
#include <memory>
#include <vector>

namespace tolvane_test {

inline std::unique_ptr<orn::geometry::NurbsCurve> nurbsOf(const orn::foundation::spline::HCurve& curve)
{
    std::vector<orn::foundation::Point3D> points;
    std::vector<double> weights;
    orn::foundation::spline::fromHomogeneous(curve.points, points, weights);
    return std::make_unique<orn::geometry::NurbsCurve>(points, weights, curve.knots, curve.degree);
}

struct RandomCurve {
    orn::foundation::spline::HCurve curve;
    double size = 0.0;
    double reach = 0.0;  // of its control points from the origin
};

// A clamped curve of random points in a box of a random size, some of the time far out and rational,
// its inner knots between 5 % and 95 % of its domain.
inline RandomCurve randomCurve(tolvane::test_support::HardInputRandom& random)
{
    RandomCurve d;
    d.curve.degree = random.integer(2, 5);
    const int count = d.curve.degree + 1 + random.integer(0, 5);
    d.size = random.logUniform(1e-4, 1e5);
    const Eigen::Vector3d centre =
        random.chance(0.5) ? Eigen::Vector3d(1e3 * d.size * Eigen::Vector3d(0.3, -0.8, 0.5)) : Eigen::Vector3d::Zero();
    const bool rational = random.chance(0.5);
    for (int i = 0; i < count; ++i) {
        const Eigen::Vector3d p = centre + d.size * Eigen::Vector3d(random.uniform(-0.5, 0.5), random.uniform(-0.5, 0.5),
                                                                   random.uniform(-0.5, 0.5));
        const double w = rational ? random.logUniform(0.2, 5.0) : 1.0;
        d.curve.points.emplace_back(w * p.x(), w * p.y(), w * p.z(), w);
        d.reach = std::max(d.reach, p.norm());
    }
    const double from = random.uniform(-2.0, 2.0), span = random.logUniform(1e-3, 1e5);
    std::vector<double> inner;
    for (int i = 0; i < count - d.curve.degree - 1; ++i)
        inner.push_back(from + span * random.uniform(0.05, 0.95));
    std::sort(inner.begin(), inner.end());
    d.curve.knots.assign(static_cast<std::size_t>(d.curve.degree + 1), from);
    d.curve.knots.insert(d.curve.knots.end(), inner.begin(), inner.end());
    d.curve.knots.insert(d.curve.knots.end(), static_cast<std::size_t>(d.curve.degree + 1), from + span);
    return d;
}

} // namespace tolvane_test
