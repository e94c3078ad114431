// Booleans of generated region pairs, judged against the polygons they were built from: a region
// and its copy moved by a few position tolerances, regions touching at one vertex, and a region
// inside another touching its edge at one point, straight-edged star shapes with or without holes,
// over several seeds. Every operation succeeds (an intersection of regions that only touch from
// outside has nothing to give); the areas of the results, summed along their own curves, obey
// inclusion–exclusion against the shoelace areas to the position tolerance along the boundaries,
// and their triangulations cover the same areas; and every sampled point clear of the boundaries
// is visible in a result exactly when the operation's rule puts it there by the polygons' own
// point tests.

#include "curves/analytic_curves_2d.h"
#include "support/hard_regions.h"
#include "surfaces/curve_on_surface.h"
#include "surfaces/plane_surface.h"
#include "trimming/trimmed_surface/boolean_operations.h"
#include "trimming/trimmed_surface/wire_trimmed_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace orn::geometry::trimmed_surface;
using orn::geometry::CurveOnSurface;
using orn::geometry::LinearCurve2D;
using orn::geometry::PlaneSurface;
using orn::geometry::Surface;
using tolvane::test_support::HardInputRandom;
using tolvane::test_support::Polygon2;
using tolvane::test_support::PolygonRegion;
using tolvane::test_support::RegionContact;

constexpr double kTolerance = 1e-6; // the regions' position tolerance

TrimLoop polygonLoop(const Polygon2& corners, const std::shared_ptr<Surface>& base, TrimLoopType type)
{
    TrimLoop loop;
    loop.isClosed = true;
    loop.loopType = type;
    loop.tolerance = kTolerance;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const auto& a = corners[k];
        const auto& b = corners[(k + 1) % corners.size()];
        loop.points.emplace_back(a[0], a[1]);
        loop.curves.push_back(std::make_shared<CurveOnSurface>(
            std::make_shared<LinearCurve2D>(Point2D(a[0], a[1]), Point2D(b[0], b[1])), 0, base));
    }
    loop.isCounterClockwise = true;
    return loop;
}

std::shared_ptr<WireTrimmedSurface> built(const PolygonRegion& region, const std::shared_ptr<Surface>& base)
{
    auto surface = std::make_shared<WireTrimmedSurface>(base, TrimmedSurfaceOptions(), 0);
    surface->addOuterLoop(polygonLoop(region.outer, base, TrimLoopType::OUTER_BOUNDARY));
    if (!region.hole.empty())
        surface->addInnerLoop(polygonLoop(region.hole, base, TrimLoopType::INNER_HOLE));
    return surface;
}

// Green's theorem along every curve of every loop: (u v' − v u') / 2 by Simpson's rule.
double areaAlongCurves(const BooleanResult& result)
{
    constexpr int kSteps = 200;
    double area = 0.0;
    for (const auto& surface : result.results)
        for (const TrimLoop& loop : surface->getTrimLoops())
            for (const auto& curve : loop.curves) {
                const auto& domain = *curve->getDomainCurve();
                const auto interval = domain.getParameterInterval();
                const double h = (interval.end - interval.start) / kSteps;
                for (int k = 0; k <= kSteps; ++k) {
                    const Point2D p = domain.evaluate(interval.start + k * h);
                    const Eigen::Vector2d d = domain.evaluateDerivative(interval.start + k * h);
                    const double weight = k == 0 || k == kSteps ? 1.0 : (k % 2 == 1 ? 4.0 : 2.0);
                    area += weight * h / 3.0 * 0.5 * (p.x() * d.y() - p.y() * d.x());
                }
            }
    return area;
}

double triangulatedArea(const BooleanResult& result)
{
    double area = 0.0;
    for (const auto& surface : result.results)
        area += surface->computeArea();
    return area;
}

bool visible(const BooleanResult& result, double u, double v)
{
    for (const auto& s : result.results)
        if (s->classifyPoint(u, v) != PointClassification::OUTSIDE)
            return true;
    return false;
}

TEST(BooleanProperties, RegionsMovedByTolerancesOrTouchingAtAPointCombineIntoTheirTrueRegions)
{
    const std::shared_ptr<Surface> base = std::make_shared<PlaneSurface>(PlaneSurface::createXYPlane(1.0));
    const BooleanOptions options;
    for (const std::uint64_t seed : {105u, 2105u, 31105u}) {
        HardInputRandom random(seed);
        for (int k = 0; k < 15; ++k) {
            const RegionContact contacts[] = {RegionContact::MovedByTolerances, RegionContact::TouchingAtVertex,
                                              RegionContact::TouchingInside};
            const RegionContact contact = contacts[k % 3];
            const auto pair = tolvane::test_support::hardRegionPair(random, contact, kTolerance);
            SCOPED_TRACE("seed " + std::to_string(seed) + ": " + pair.name);
            const auto a = built(pair.first, base);
            const auto b = built(pair.second, base);
            const BooleanResult joined = BooleanOperations::performUnion(*a, *b, options);
            const BooleanResult both = BooleanOperations::performIntersection(*a, *b, options);
            const BooleanResult less = BooleanOperations::performDifference(*a, *b, options);
            ASSERT_EQ(joined.status, BooleanStatus::BOOLEAN_SUCCESS) << joined.errorMessage;
            ASSERT_EQ(less.status, BooleanStatus::BOOLEAN_SUCCESS) << less.errorMessage;
            if (contact == RegionContact::TouchingAtVertex) {
                EXPECT_TRUE(both.results.empty());
            } else {
                ASSERT_EQ(both.status, BooleanStatus::BOOLEAN_SUCCESS) << both.errorMessage;
            }
            // Merged slivers and joints within the tolerance move an area by at most the
            // tolerance times the length of boundary involved.
            const double allowance = 10.0 * kTolerance * (pair.first.perimeter() + pair.second.perimeter());
            const double areaA = pair.first.area();
            const double areaB = pair.second.area();
            EXPECT_NEAR(areaAlongCurves(joined) + areaAlongCurves(both), areaA + areaB, allowance);
            EXPECT_NEAR(areaAlongCurves(less) + areaAlongCurves(both), areaA, allowance);
            // Each result's triangulation covers it once: its area is the one along its curves.
            for (const BooleanResult* result : {&joined, &both, &less})
                EXPECT_NEAR(triangulatedArea(*result), areaAlongCurves(*result), allowance);
            for (int s = 0; s < 100; ++s) {
                const std::array<double, 2> p{random.uniform(0.0, 1.0), random.uniform(0.0, 1.0)};
                if (pair.first.distanceToBoundary(p) < 10 * kTolerance || pair.second.distanceToBoundary(p) < 10 * kTolerance)
                    continue;
                const bool inA = pair.first.contains(p);
                const bool inB = pair.second.contains(p);
                EXPECT_EQ(visible(joined, p[0], p[1]), inA || inB) << p[0] << ", " << p[1];
                EXPECT_EQ(visible(both, p[0], p[1]), inA && inB) << p[0] << ", " << p[1];
                EXPECT_EQ(visible(less, p[0], p[1]), inA && !inB) << p[0] << ", " << p[1];
            }
        }
    }
}

} // namespace
