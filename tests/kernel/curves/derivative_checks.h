#pragma once

// Checks of a curve's derivatives against central differences of its own lower-order values.

#include "curves/curve.h"

#include <gtest/gtest.h>

#include <string>

namespace derivative_checks {

// First derivative against differences of points, second against differences of first
// derivatives, at t (which must lie inside the interval by more than the step).
inline void expectDerivativesMatch(const orn::geometry::Curve& curve, double t, int order, const std::string& name,
                                   double tolerance = 1e-6)
{
    const auto interval = curve.getParameterInterval();
    const double h = 1e-6 * interval.length();
    const auto e = curve.evaluateDerivatives(t, order);
    ASSERT_TRUE(e.valid) << name << " t=" << t;
    EXPECT_LT(e.point.distanceTo(curve.evaluate(t)), 1e-12) << name;
    const Eigen::Vector3d first = (curve.evaluate(t + h) - curve.evaluate(t - h)) / (2 * h);
    EXPECT_LT((e.derivatives[0].asVector() - first).norm(), tolerance * (1 + first.norm())) << name << " t=" << t;
    if (order >= 2) {
        const Eigen::Vector3d second = (curve.evaluateDerivatives(t + h, 1).derivatives[0].asVector() -
                                        curve.evaluateDerivatives(t - h, 1).derivatives[0].asVector()) /
                                       (2 * h);
        EXPECT_LT((e.derivatives[1].asVector() - second).norm(), tolerance * (1 + second.norm())) << name << " t=" << t;
    }
}

} // namespace derivative_checks
