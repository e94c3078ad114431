#pragma once

// Readers over the flat interface that the curve property tests share: kernel curves sampled in
// their own parameter, the distance of a point from such samples, the last error, and a summary
// line per family that names what was met.

#include "interface/tolvane.h"
#include "support/hard_curves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace tolvane::test_support {

inline std::string lastErrorText()
{
    char buffer[2048] = {};
    get_last_error(buffer, sizeof buffer);
    return buffer;
}

inline std::pair<double, double> kernelRange(int handle)
{
    double t0 = 0.0, t1 = 0.0;
    EXPECT_EQ(get_curve_parameter_range(handle, &t0, &t1), 1);
    return {t0, t1};
}

inline Vec3 kernelPoint(int handle, double t)
{
    Vec3 p{};
    evaluate_curve_position(handle, t, &p[0], &p[1], &p[2]);
    return p;
}

// `count` + 1 points evenly in the kernel curve's own parameter, ends included.
inline std::vector<Vec3> kernelSamples(int handle, int count)
{
    const auto [t0, t1] = kernelRange(handle);
    std::vector<Vec3> points;
    for (int i = 0; i <= count; ++i)
        points.push_back(kernelPoint(handle, t0 + (t1 - t0) * i / count));
    return points;
}

// Distance from q to the polyline through the points in order.
inline double distanceToPolyline(const Vec3& q, const std::vector<Vec3>& line)
{
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k + 1 < line.size(); ++k) {
        const Vec3 e = sub(line[k + 1], line[k]);
        const double length2 = dot(e, e);
        const double t = length2 > 0 ? std::clamp(dot(sub(q, line[k]), e) / length2, 0.0, 1.0) : 0.0;
        best = std::min(best, norm(sub(q, add(line[k], scale(e, t)))));
    }
    return best;
}

// Starts every property test from empty registries.
class CurvePropertyTest : public ::testing::Test {
protected:
    void SetUp() override { clear_all_curves(); cleanup_all_surfaces(); }
    void TearDown() override { clear_all_curves(); cleanup_all_surfaces(); }
};

} // namespace tolvane::test_support
