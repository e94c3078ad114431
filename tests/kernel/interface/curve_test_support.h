/*
 * Reads curves back through their handles and compares two of them point by point, each over its
 * own parameter interval. A failed kernel call is recorded as a test failure without ending the
 * test.
 */
#pragma once

// Small readers over the exported curve functions shared by the curve tests.

#include "interface/tolvane.h"

#include <Eigen/Core>
#include <gtest/gtest.h>

#include <vector>

namespace tolvane_test {

inline Eigen::Vector3d curvePoint(int handle, double t)
{
    Eigen::Vector3d p;
    EXPECT_EQ(evaluate_curve_position(handle, t, &p.x(), &p.y(), &p.z()), 0);
    return p;
}

inline std::vector<Eigen::Vector3d> controlPoints(int handle)
{
    std::vector<double> values(3 * 64);
    const int count = get_control_points(handle, values.data(), 64);
    // ASSERT cannot be used in a function that returns a value. A count of zero or less fails here
    // and gives an empty list.
    EXPECT_GT(count, 0);
    std::vector<Eigen::Vector3d> points;
    for (int i = 0; i < count; ++i)
        points.emplace_back(values[3 * i], values[3 * i + 1], values[3 * i + 2]);
    return points;
}

// The curve's own parameter interval, read through its detailed report.
inline std::pair<double, double> parameterRange(int handle)
{
    char report[1024] = {};
    EXPECT_EQ(get_curve_detailed_info(handle, report, sizeof report), 0);
    const std::string text(report);
    const auto at = text.find("parameter_range: [");
    EXPECT_NE(at, std::string::npos);
    double start = 0, end = 0;
    std::sscanf(text.c_str() + at, "parameter_range: [%lf, %lf]", &start, &end);
    return {start, end};
}

// Equal fractions of both intervals are compared: over [0, 1] and [0, 2], s = 0.5 pairs 0.5 with
// 1. The same path run at another pace therefore differs. Needs at least 2 samples, as samples - 1
// divides.
inline void expectSameShape(int a, int b, int samples = 11)
{
    const auto [a0, a1] = parameterRange(a);
    const auto [b0, b1] = parameterRange(b);
    for (int i = 0; i < samples; ++i) {
        const double s = double(i) / (samples - 1);
        EXPECT_LT((curvePoint(a, a0 + s * (a1 - a0)) - curvePoint(b, b0 + s * (b1 - b0))).norm(), 1e-12) << "s=" << s;
    }
}

} // namespace tolvane_test
