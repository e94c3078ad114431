// Areas of creased surfaces against their closed forms: a crease between quadrature nodes must not
// cost accuracy, and an area that cannot settle is a failure with a reason.

#include "surface_test_support.h"

#include <cmath>
#include <numbers>
#include <vector>

using tolvane_test::lastErrorText;

namespace {

class SurfaceArea : public tolvane_test::RegistryTest {};

// The polyline or spline profile through `profile` (x, z per point, in the XZ plane) extruded
// along y by `depth` as a B-spline surface of degree `degree` × 1.
int extrudedProfile(const std::vector<std::array<double, 2>>& profile, const std::vector<double>& uKnots, int degree,
                    double depth)
{
    std::vector<double> grid;
    for (const auto& p : profile)
        for (double y : {0.0, depth})
            grid.insert(grid.end(), {p[0], y, p[1]});
    const double vKnots[] = {0, 0, 1, 1};
    return create_bspline_surface(grid.data(), static_cast<int>(profile.size()), 2, degree, 1, uKnots.data(),
                                  static_cast<int>(uKnots.size()), vKnots, 4);
}

} // namespace

TEST_F(SurfaceArea, CreasesBetweenQuadratureNodesKeepTheClosedForm)
{
    // Fold of degree 1 at u = 0.3: legs of length 1 and 2, depth 1.
    const int fold = extrudedProfile({{0, 0}, {0.6, 0.8}, {1.8, -0.8}}, {0, 0, 0.3, 1, 1}, 1, 1.0);
    // Cubic L-section: two straight legs of 3 meeting at a triple knot at 0.37, depth 3.
    const int section = extrudedProfile({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}},
                                        {0, 0, 0, 0, 0.37, 0.37, 0.37, 1, 1, 1, 1}, 3, 3.0);
    // Two frustums back to back (radii 1 → 2 → 1, slant √2 each), revolved from a creased profile.
    const double profilePoints[] = {1, 0, 0, 2, 0, 1, 1, 0, 2};
    const double profileKnots[] = {0, 0, 0.3, 1, 1};
    const int profile = create_curve_bspline(profilePoints, 3, profileKnots, 5, 1);
    const int spindle = create_surface_revolve_full(profile, 0, 0, 0, 0, 0, 1);

    struct Case {
        const char* name;
        int handle;
        double expected;
    };
    for (const Case& c : {Case{"degree-1 fold", fold, 3.0}, Case{"cubic L-section", section, 18.0},
                          Case{"revolved creased profile", spindle, 6.0 * std::sqrt(2.0) * std::numbers::pi}}) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.handle, 0);
        for (double tolerance : {1e-6, 1e-9})
            EXPECT_NEAR(get_surface_area(c.handle, tolerance), c.expected, tolerance) << tolerance;
    }
}

TEST_F(SurfaceArea, AnAreaThatCannotSettleIsAFailure)
{
    const int sphere = create_surface_sphere(0, 0, 0, 2);
    EXPECT_NEAR(get_surface_area(sphere, 1e-9), 16 * std::numbers::pi, 1e-9);
    EXPECT_EQ(get_surface_area(sphere, 1e-300), 0.0);
    EXPECT_NE(lastErrorText().find("did not settle"), std::string::npos) << lastErrorText();
}
