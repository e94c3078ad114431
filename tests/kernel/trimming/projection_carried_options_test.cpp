// The projection flags and hit policies that are carried only: whatever they say, the same curves
// come back and the input stays stored.

#include "interface/bad_input_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Projects one arc straight down onto a wavy patch with plain settings, then repeats the call for
// other settings and demands the same points. The helper turns the resulting curves into sampled
// points, so runs are compared by shape and not by handle. Each run reuses the same stored arc and
// surface.
class ProjectionCarriedOptions : public tolvane_test::RegistryTest {};

// Filled by position, so the field order must match the braced rows in the test.
struct Settings {
    int tangentContinuity;
    int deleteInput;
    const char* policy;
    int preview;
};

// Points along every curve the projection made (on the surface, then in space).
std::vector<std::array<double, 3>> projected(int curve, int surface, const Settings& s)
{
    int cos = -1, cosCount = 0, free3d = -1, freeCount = 0;
    char error[256] = {};
    // The arc lies at z = 1 and the patch within 0.2 of zero, so the view direction (0, 0, -1)
    // meets it.
    EXPECT_EQ(project_geometry_unified(&curve, 1, &surface, 1, "view", 0, 0, -1, "both", "loose", 1e-4,
                                       s.tangentContinuity, s.deleteInput, s.policy, s.preview, &cos, &cosCount,
                                       &free3d, &freeCount, error, sizeof error),
              1)
        << error;
    std::vector<std::array<double, 3>> points;
    for (const int handle : {cos, free3d}) {
        double range[2] = {};
        EXPECT_EQ(get_curve_parameter_range(handle, &range[0], &range[1]), 1);
        // Both ends are included, giving 41 points a curve and 82 a run.
        for (int k = 0; k <= 40; ++k) {
            std::array<double, 3> p{};
            evaluate_curve_position(handle, range[0] + (range[1] - range[0]) * k / 40.0, &p[0], &p[1], &p[2]);
            points.push_back(p);
        }
    }
    return points;
}

TEST_F(ProjectionCarriedOptions, FlagsAndHitPoliciesChangeNoCurveAndDeleteNothing)
{
    constexpr int n = 12;
    std::vector<double> net;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double x = i / (n - 1.0), y = j / (n - 1.0);
            net.insert(net.end(), {x, y, 0.2 * std::sin(2.0 * x + 1.0) * std::cos(3.0 * y)});
        }
    const int surface = create_surface_bspline_clamped(net.data(), n, n, 3, 3);
    ASSERT_GT(surface, 0);
    // Three control points at degree 2, all inside the unit square the patch covers.
    const double arc[] = {0.1, 0.2, 1.0, 0.5, 0.9, 1.0, 0.9, 0.3, 1.0};
    const int curve = create_curve_bspline_clamped(arc, 3, 2);
    ASSERT_GT(curve, 0);

    const auto reference = projected(curve, surface, {0, 0, "nearest", 0});
    // The first five rows change one setting each, the last all four.
    const std::vector<Settings> carried = {
        {1, 0, "nearest", 0}, {0, 1, "nearest", 0}, {0, 0, "all", 0}, {0, 0, "user_select", 0},
        {0, 0, "nearest", 1}, {1, 1, "all", 1},
    };
    for (const Settings& s : carried) {
        // Exact equality of doubles, with no tolerance.
        EXPECT_EQ(projected(curve, surface, s), reference)
            << s.tangentContinuity << " " << s.deleteInput << " " << s.policy << " " << s.preview;
        double range[2] = {};
        EXPECT_EQ(get_curve_parameter_range(curve, &range[0], &range[1]), 1) << "the input stays stored";
    }
}

} // namespace
