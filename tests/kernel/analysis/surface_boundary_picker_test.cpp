#include "analysis/surface_boundary_picker.h"
#include "interface/registry_fixture.h"

#include <gtest/gtest.h>

namespace {

using orn::analysis::SurfaceBoundaryPicker;
using orn::foundation::Point3D;

// A bilinear patch over [0, 2] × [0, 1] whose parameters are x and y: its boundaries are the sides
// of that rectangle, on a domain other than the unit square.
class Picker : public tolvane_test::RegistryTest {
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        const double points[] = {0, 0, 0, 2, 0, 0, 0, 1, 0, 2, 1, 0}; // u index fastest
        const double knots[] = {0, 0, 2, 2};
        const double vKnots[] = {0, 0, 1, 1};
        patch = create_surface_bspline(points, 2, 2, knots, 4, vKnots, 4, 1, 1);
        ASSERT_GT(patch, 0);
    }
    int patch = -1;
    SurfaceBoundaryPicker picker;
};

TEST_F(Picker, PicksTheNearestBoundaryByItsTrueDistance)
{
    struct Case {
        Point3D point;
        int type;
    };
    // Halfway between two of the 50 samples of the bottom side is still on that side.
    const double between = 14.5 / 49 * 2.0;
    for (const Case& c : {Case{{between, 0.005, 0}, 2}, Case{{2.0, 0.4, 0.009}, 1}, Case{{0.0, 0.0, 0.0}, 0},
                          Case{{1.0, 0.5, 0.0}, -1}, Case{{0.5, 0.995, 0.0}, 3}}) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(picker.pick_surface_edge(storedSurface(patch), c.point).edge_type, c.type);
    }
    EXPECT_EQ(picker.pick_surface_edge(storedSurface(999), Point3D(0, 0, 0)).edge_type, -1);
}

TEST_F(Picker, SamplesAllFourBoundariesOverTheRealDomain)
{
    const auto info = picker.get_surface_boundary_info(storedSurface(patch));
    ASSERT_EQ(info.edge_points.size(), 4U);
    EXPECT_NEAR(info.edge_points[1].front().x(), 2.0, 1e-12); // u maximum is x = 2
    EXPECT_NEAR(info.edge_points[2].back().x(), 2.0, 1e-12);  // v minimum runs to x = 2
    EXPECT_NEAR(info.edge_points[3].front().y(), 1.0, 1e-12);
    EXPECT_TRUE(picker.get_surface_boundary_info(storedSurface(999)).edge_points[0].empty());
}

TEST_F(Picker, ProximityOfBoundaries)
{
    const auto* surface = storedSurface(patch);
    const auto same = picker.analyze_boundary_proximity(surface, surface, SurfaceBoundaryPicker::create_v_min_edge(0, 1),
                                                        SurfaceBoundaryPicker::create_v_min_edge(1, 0));
    EXPECT_EQ(same.points1.size(), 50U);
    EXPECT_NEAR(same.max_distance, 0.0, 1e-12);
    EXPECT_TRUE(same.within_tolerance);
    const auto apart = picker.analyze_boundary_proximity(surface, surface, SurfaceBoundaryPicker::create_v_min_edge(0, 1),
                                                         SurfaceBoundaryPicker::create_v_max_edge(0, 1));
    EXPECT_NEAR(apart.min_distance, 1.0, 1e-12);
    EXPECT_NEAR(apart.average_distance, 1.0, 1e-12);
    EXPECT_FALSE(apart.within_tolerance);
    picker.set_pick_tolerance(0.0);
    EXPECT_EQ(picker.get_pick_tolerance(), 1e-6);
}

} // namespace
