/*
 * Runs the triangulation strategies on a unit square with a round hole and judges the meshes by
 * geometry, not by vertex order or count. The first test drives the two Delaunay tessellators
 * through their shared interface; the second asks the enhanced tessellator which of them it picks
 * as holes and configuration change. Both tests start from the fixture's holed surface.
 */
#include "surfaces/plane_surface.h"
#include "trimming/trimmed_surface/tessellation_strategies.h"
#include "trimming/trimmed_surface/wire_trimmed_surface.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using namespace orn::geometry::trimmed_surface;
using orn::foundation::Point2D;
using orn::geometry::PlaneSurface;

class TessellationStrategiesTest : public ::testing::Test {
protected:
    TessellationStrategiesTest() : holed(std::make_shared<PlaneSurface>(PlaneSurface::createXYPlane(1.0)))
    {
        holed.addOuterLoop(holed.createRectangularLoop(0.0, 1.0, 0.0, 1.0));
        holed.addCircularHole(Point2D(0.5, 0.5), 0.25);
    }

    WireTrimmedSurface holed;
};

// Whatever the strategy, no triangle reaches into the hole and the indices address the points.
TEST_F(TessellationStrategiesTest, EveryStrategyKeepsTheHoleEmpty)
{
    const StandardDelaunayTessellator standard;
    const ConstrainedDelaunayTessellator constrained;
    for (const TessellationStrategy* strategy : {static_cast<const TessellationStrategy*>(&standard),
                                                 static_cast<const TessellationStrategy*>(&constrained)}) {
        SCOPED_TRACE(strategy->getStrategyName());
        const VisibleRegionMesh mesh = strategy->tessellateTriangles(holed, 15, 15);
        ASSERT_TRUE(mesh.success) << mesh.error;
        ASSERT_FALSE(mesh.triangles.empty());
        double area = 0.0;
        for (const auto& t : mesh.triangles) {
            const auto& a = mesh.parameters.at(t[0]);
            const auto& b = mesh.parameters.at(t[1]);
            const auto& c = mesh.parameters.at(t[2]);
            const Point2D centre((a.asVector() + b.asVector() + c.asVector()) / 3.0);
            // The loop's 32-gon lies inside the circle by at most r (1 - cos(pi / 32)).
            EXPECT_GT(centre.distanceTo(Point2D(0.5, 0.5)), 0.25 * std::cos(std::numbers::pi / 32));
            // The absolute value makes the sum independent of winding, so flipped or overlapping
            // triangles add area instead of cancelling out.
            area += 0.5 * std::abs((b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x()));
        }
        // The square less the disc is 1 - 0.1963 = 0.8037. The bound of about 0.8233 leaves room
        // for a polygonal hole, yet stays well below the 1.0 of a mesh that fills it.
        EXPECT_LT(area, 1.0 - 0.9 * std::numbers::pi * 0.25 * 0.25);
    }
}

TEST_F(TessellationStrategiesTest, EnhancedTessellatorPicksByHolesAndConfiguration)
{
    WireTrimmedSurface plain(holed.getBaseSurface());
    plain.addOuterLoop(plain.createRectangularLoop(0.1, 0.9, 0.1, 0.9));
    const EnhancedDelaunayTessellator automatic(TessellationConfig{});
    EXPECT_EQ(automatic.getSelectedStrategyName(holed), "Constrained Delaunay Triangulation");
    EXPECT_EQ(automatic.getSelectedStrategyName(plain), "Standard Delaunay (Bowyer-Watson)");
    EXPECT_TRUE(automatic.supportsConstraints());

    TessellationConfig withoutCdt;
    withoutCdt.strategyMode = TessellationMode::FORCE_CDT;
    // Switching CDT off outranks the mode that forces it: the choice falls back to the standard
    // strategy and meshing still succeeds.
    withoutCdt.enableCDT = false;
    const EnhancedDelaunayTessellator fallback(withoutCdt);
    EXPECT_EQ(fallback.getSelectedStrategyName(holed), "Standard Delaunay (Bowyer-Watson)");
    EXPECT_FALSE(fallback.supportsConstraints());
    EXPECT_TRUE(fallback.tessellateTriangles(holed, 10, 10).success);
}

} // namespace
