/*
 * Builds plane regions bounded by circles, rectangles and hexagons, combines them by union,
 * intersection and difference, and compares the outcome with areas worked out by hand. The fixture
 * makes the operands on one shared base surface, since operands on different base objects are
 * refused. A result is then judged in two independent ways: its area is integrated along its
 * boundary curves, and a grid of sample points is classified and compared with the logical rule of
 * the operation. The later tests turn to touching, nearly coincident, nested and disjoint regions,
 * and to input that must be refused with a given status and message.
 */
#include "surfaces/plane_surface.h"
#include "trimming/trimmed_surface/boolean_operations.h"
#include "trimming/trimmed_surface/wire_trimmed_surface.h"

#include "curves/analytic_curves_2d.h"
#include "surfaces/curve_on_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace {

using namespace orn::geometry::trimmed_surface;
using orn::geometry::PlaneSurface;
using orn::geometry::Surface;

constexpr double pi = std::numbers::pi;

// GoogleTest constructs a new fixture for each test, so the base surface and options are shared by
// the regions within one test but never carried from one test to the next.
class BooleanOperationsTest : public ::testing::Test {
protected:
    // The loop makers are members of the surface, so the surface has to exist before its boundary
    // can be made. The callback therefore receives the still untrimmed surface and returns the
    // loop that is then added to it. Leaving out the second argument puts the region on the
    // fixture's base, which is what makes two regions combinable.
    std::shared_ptr<WireTrimmedSurface> region(const std::function<TrimLoop(const WireTrimmedSurface&)>& outer,
                                               std::shared_ptr<Surface> on = nullptr)
    {
        auto s = std::make_shared<WireTrimmedSurface>(on != nullptr ? on : base, TrimmedSurfaceOptions(), 0);
        s->addOuterLoop(outer(*s));
        return s;
    }
    std::shared_ptr<WireTrimmedSurface> disc(double cu, double cv, double r)
    {
        return region([&](const WireTrimmedSurface& s) { return s.createCircularLoop(Point2D(cu, cv), r); });
    }
    std::shared_ptr<WireTrimmedSurface> rectangle(double u0, double u1, double v0, double v1)
    {
        return region([&](const WireTrimmedSurface& s) { return s.createRectangularLoop(u0, u1, v0, v1); });
    }

    // Green's theorem over every loop's curves, (u v' - v u') / 2 by Simpson's rule: outer loops
    // run counter-clockwise and holes clockwise, so the signed sum is the region's area.
    static double regionArea(const WireTrimmedSurface& surface)
    {
        // Simpson's rule pairs up the intervals, so this count must stay even. With an odd count
        // the weights 1, 4, 2, ..., 4, 1 would no longer end correctly.
        constexpr int steps = 2000;
        double area = 0.0;
        for (const TrimLoop& loop : surface.getTrimLoops())
            for (const auto& curve : loop.curves) {
                // The curve is taken in the (u, v) domain, not in space, so the sum is an area of
                // the parameter plane.
                const auto& domain = *curve->getDomainCurve();
                const auto interval = domain.getParameterInterval();
                const double h = (interval.end - interval.start) / steps;
                // The upper bound is inclusive because n intervals need n + 1 samples; both ends
                // carry weight 1. Along a straight edge the integrand is constant, so lines add no
                // integration error beyond rounding.
                for (int k = 0; k <= steps; ++k) {
                    const double t = interval.start + k * h;
                    const Point2D p = domain.evaluate(t);
                    const Eigen::Vector2d d = domain.evaluateDerivative(t);
                    const double weight = k == 0 || k == steps ? 1.0 : (k % 2 == 1 ? 4.0 : 2.0);
                    area += weight * h / 3.0 * 0.5 * (p.x() * d.y() - p.y() * d.x());
                }
            }
        return area;
    }
    // Adding the areas gives the covered area only if the result surfaces do not overlap. An empty
    // result list gives 0.
    static double totalArea(const BooleanResult& result)
    {
        double area = 0.0;
        for (const auto& s : result.results)
            area += regionArea(*s);
        return area;
    }
    // A point on a boundary counts as visible, so callers leave out points on or very near the
    // operands' boundaries before comparing with a strict inside test. With no result surfaces the
    // answer is false, which is what an empty intersection needs.
    static bool visibleInAny(const BooleanResult& result, double u, double v)
    {
        for (const auto& s : result.results)
            if (s->classifyPoint(u, v) != PointClassification::OUTSIDE)
                return true;
        return false;
    }

    std::shared_ptr<Surface> base = std::make_shared<PlaneSurface>(PlaneSurface::createXYPlane(1.0));
    BooleanOptions options;
};

// Lens of two discs of radius r whose centres lie d apart.
double lens(double r, double d) { return 2 * r * r * std::acos(d / (2 * r)) - 0.5 * d * std::sqrt(4 * r * r - d * d); }

TEST_F(BooleanOperationsTest, OverlappingDiscsGiveTheClosedFormAreasAndClassifyLikeTheirRule)
{
    // With these numbers the lens is 0.125 acos(0.4) - 0.1 sqrt(0.21), about 0.0991. The union is
    // then about 0.2936, the intersection 0.0991 and the difference 0.0973, so mistaking one
    // operation for another cannot pass the area check.
    const double r = 0.25;
    const double d = 0.2;
    const auto a = disc(0.4, 0.5, r);
    const auto b = disc(0.6, 0.5, r);
    const struct {
        BooleanOperation operation;
        double area;
        std::function<bool(bool, bool)> rule;
    } cases[] = {
        {BooleanOperation::UNION, 2 * pi * r * r - lens(r, d), [](bool x, bool y) { return x || y; }},
        {BooleanOperation::INTERSECTION, lens(r, d), [](bool x, bool y) { return x && y; }},
        {BooleanOperation::DIFFERENCE, pi * r * r - lens(r, d), [](bool x, bool y) { return x && !y; }},
    };
    for (const auto& c : cases) {
        const BooleanResult result = BooleanOperations::perform(c.operation, *a, *b, options);
        // The fatal assertions here and on the result count guard the accesses to element 0 below;
        // they leave the test at once, so the remaining operations are not tried after such a
        // failure.
        ASSERT_EQ(result.status, BooleanStatus::BOOLEAN_SUCCESS) << result.errorMessage;
        ASSERT_EQ(result.results.size(), 1u);
        EXPECT_NEAR(totalArea(result), c.area, 1e-9) << static_cast<int>(c.operation);
        EXPECT_TRUE(result.results[0]->validateTrimLoops());
        // The boundaries cross at (0.5, 0.5 +- sqrt(r^2 - (d/2)^2)).
        ASSERT_EQ(result.intersectionCurves.size(), 1u);
        // Taking the absolute value lets one check serve both crossings, at v of about 0.5 +
        // 0.2291 and 0.5 - 0.2291. The 0.01 is (d/2)^2 for d = 0.2 and has to change along with d.
        for (const auto& p : result.intersectionCurves[0].points)
            EXPECT_NEAR(std::abs(p.y() - 0.5), std::sqrt(r * r - 0.01), 1e-9);
        for (double u = 0.1; u < 0.9; u += 0.037)
            for (double v = 0.2; v < 0.8; v += 0.041) {
                // Signed distances to the two circles, negative inside. They come from the centres
                // and radius alone, so the expected answer does not depend on the library's own
                // point classification.
                const double da = std::hypot(u - 0.4, v - 0.5) - r;
                const double db = std::hypot(u - 0.6, v - 0.5) - r;
                // Close to a circle the classification may report the boundary, which counts as
                // visible, while the sign test knows only inside and outside.
                if (std::abs(da) < 1e-3 || std::abs(db) < 1e-3)
                    continue;
                EXPECT_EQ(visibleInAny(result, u, v), c.rule(da < 0, db < 0)) << u << ", " << v;
            }
    }
}

TEST_F(BooleanOperationsTest, OverlappingRectanglesGiveTheirAreasAndEdgesSharedSideBySideMerge)
{
    const auto a = rectangle(0.1, 0.6, 0.1, 0.6);
    const auto b = rectangle(0.4, 0.9, 0.3, 0.8);
    // The squares have area 0.25 each and share a rectangle 0.2 by 0.3, which is 0.06. That gives
    // 0.5 - 0.06 = 0.44 for the union and 0.25 - 0.06 = 0.19 for what is left of either square.
    EXPECT_NEAR(totalArea(BooleanOperations::performUnion(*a, *b, options)), 0.44, 1e-9);
    EXPECT_NEAR(totalArea(BooleanOperations::performIntersection(*a, *b, options)), 0.06, 1e-9);
    EXPECT_NEAR(totalArea(BooleanOperations::performDifference(*a, *b, options)), 0.19, 1e-9);
    EXPECT_NEAR(totalArea(BooleanOperations::performDifference(*b, *a, options)), 0.19, 1e-9);

    // Two halves sharing the side u = 0.5 unite into the whole square, with no seam inside.
    const BooleanResult whole =
        BooleanOperations::performUnion(*rectangle(0, 0.5, 0, 1), *rectangle(0.5, 1, 0, 1), options);
    ASSERT_EQ(whole.status, BooleanStatus::BOOLEAN_SUCCESS) << whole.errorMessage;
    ASSERT_EQ(whole.results.size(), 1u);
    EXPECT_NEAR(whole.results[0]->computeArea(), 1.0, 1e-9);
    // The point lies in the middle of the former common side. INSIDE is demanded outright because
    // visibleInAny would also accept a point on a leftover boundary.
    EXPECT_EQ(whole.results[0]->classifyPoint(0.5, 0.5), PointClassification::INSIDE);
}

// Boundaries that run along each other or touch: two identical discs, and a disc touching two
// sides of a square (the difference keeps the square less the disc).
TEST_F(BooleanOperationsTest, IdenticalAndTangentDiscsGiveTheirClosedFormAreas)
{
    const double r = 0.3;
    const auto a = disc(0.5, 0.5, r);
    const auto same = disc(0.5, 0.5, r);
    // The disc reaches down to 0.5 - 0.3 = 0.2 in both u and v, so it touches the left and lower
    // sides, while the sides at 1.0 stay 0.2 away from it.
    const auto square = rectangle(0.2, 1.0, 0.2, 1.0);
    const struct {
        const char* name;
        BooleanOperation operation;
        // These references borrow the regions owned by the shared pointers above, which must
        // outlive the table.
        const WireTrimmedSurface& first;
        const WireTrimmedSurface& second;
        double area;
    } cases[] = {
        {"union of identical discs", BooleanOperation::UNION, *a, *same, pi * r * r},
        {"intersection of identical discs", BooleanOperation::INTERSECTION, *a, *same, pi * r * r},
        {"square less a tangent disc", BooleanOperation::DIFFERENCE, *square, *a, 0.64 - pi * r * r},
        {"tangent disc less the square", BooleanOperation::DIFFERENCE, *a, *square, 0.0},
        {"union of square and tangent disc", BooleanOperation::UNION, *square, *a, 0.64},
        {"intersection of square and tangent disc", BooleanOperation::INTERSECTION, *square, *a, pi * r * r},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BooleanResult result = BooleanOperations::perform(c.operation, c.first, c.second, options);
        // Comparing with exactly zero works because the table holds the literal 0.0 for this case.
        // Nothing is left of the disc, so only the absence of surfaces is checked and the status
        // is left open.
        if (c.area == 0.0) {
            EXPECT_TRUE(result.results.empty());
            continue;
        }
        ASSERT_EQ(result.status, BooleanStatus::BOOLEAN_SUCCESS) << result.errorMessage;
        EXPECT_NEAR(totalArea(result), c.area, 1e-9);
        // The area is measured a second time by the surfaces' own computeArea, which does not go
        // through the boundary integral of this fixture; it is held to a looser bound.
        double measured = 0.0;
        for (const auto& s : result.results)
            measured += s->computeArea();
        EXPECT_NEAR(measured, c.area, 1e-6);
    }
}

// Regions touching at one point: squares corner to corner on either diagonal, and discs touching
// from outside. The union is the two regions side by side (their areas summed, each point where
// the rule puts it), the difference the first region whole, the intersection empty. The discs'
// contact is found on each circle only to the square root of the meeting tolerance, so their
// loops close within the position tolerance, which bounds the area summed along the curves.
TEST_F(BooleanOperationsTest, RegionsTouchingAtAPointUniteIntoOuterLoopsOfTheirOwn)
{
    const struct {
        const char* name;
        // Owning pointers are needed here because the regions are created inside the table's
        // initialisers. References, as used in the table of the previous test, would dangle as
        // soon as the initialisation ended.
        std::shared_ptr<WireTrimmedSurface> first, second;
        double area; // of each
        double allowance;
    } cases[] = {
        {"rising diagonal", rectangle(0.1, 0.5, 0.1, 0.5), rectangle(0.5, 0.9, 0.5, 0.9), 0.16, 1e-9},
        {"falling diagonal", rectangle(0.1, 0.5, 0.5, 0.9), rectangle(0.5, 0.9, 0.1, 0.5), 0.16, 1e-9},
        {"discs", disc(0.3, 0.5, 0.2), disc(0.7, 0.5, 0.2), pi * 0.04, 1e-6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BooleanResult joined = BooleanOperations::performUnion(*c.first, *c.second, options);
        ASSERT_EQ(joined.status, BooleanStatus::BOOLEAN_SUCCESS) << joined.errorMessage;
        // Sharing a single point does not join the regions, so two surfaces are expected. The area
        // alone could not tell this from one surface whose boundary pinches at the contact.
        EXPECT_EQ(joined.results.size(), 2u);
        EXPECT_NEAR(totalArea(joined), 2 * c.area, c.allowance);
        const BooleanResult less = BooleanOperations::performDifference(*c.first, *c.second, options);
        ASSERT_EQ(less.status, BooleanStatus::BOOLEAN_SUCCESS) << less.errorMessage;
        EXPECT_NEAR(totalArea(less), c.area, c.allowance);
        EXPECT_TRUE(BooleanOperations::performIntersection(*c.first, *c.second, options).results.empty());
        for (double u = 0.013; u < 1.0; u += 0.031)
            for (double v = 0.017; v < 1.0; v += 0.029) {
                // The expectation comes from the operands' own classification, so this loop checks
                // that the results agree with their inputs, while the areas above are checked
                // against closed forms.
                const PointClassification inA = c.first->classifyPoint(u, v);
                const PointClassification inB = c.second->classifyPoint(u, v);
                if (inA == PointClassification::ON_BOUNDARY || inB == PointClassification::ON_BOUNDARY)
                    continue;
                const bool a = inA == PointClassification::INSIDE;
                const bool b = inB == PointClassification::INSIDE;
                EXPECT_EQ(visibleInAny(joined, u, v), a || b) << u << ", " << v;
                EXPECT_EQ(visibleInAny(less, u, v), a && !b) << u << ", " << v;
            }
    }
}

// A square and its copy moved by a few tolerances (features 50 and 20 times the position
// tolerance wide), bare or with a hexagonal hole moved alike: each operation covers the true
// region, its area by inclusion–exclusion of the closed forms (the hexagons' by the shoelace
// formula, their overlap clipped) to the position tolerance along the boundary, and every point
// off the boundaries where the rule puts it.
TEST_F(BooleanOperationsTest, RegionsAFewTolerancesApartCombineIntoTheirTrueRegion)
{
    // Corners run counter-clockwise from angle 0. The clipping further down relies on that
    // direction and on the hexagon being convex.
    const auto hexagon = [](double cu, double cv, double r) {
        std::vector<Point2D> corners;
        for (int k = 0; k < 6; ++k)
            corners.emplace_back(cu + r * std::cos(k * pi / 3), cv + r * std::sin(k * pi / 3));
        return corners;
    };
    // The absolute value makes the direction of the corners irrelevant, and an empty polygon gives
    // 0. A hexagon of radius 0.1 gives about 0.02598.
    const auto shoelace = [](const std::vector<Point2D>& p) {
        double twice = 0.0;
        for (std::size_t k = 0; k < p.size(); ++k)
            twice += p[k].x() * p[(k + 1) % p.size()].y() - p[(k + 1) % p.size()].x() * p[k].y();
        return 0.5 * std::abs(twice);
    };
    const auto square = [&](double du, double dv, bool holed) {
        auto s = rectangle(0.1 + du, 0.6 + du, 0.1 + dv, 0.6 + dv);
        if (holed) {
            TrimLoop hole = s->createRectangularLoop(0.0, 1.0, 0.0, 1.0); // for its settings
            // The corners must be replaced before the edges are built from them, and the
            // rectangle's own curves cleared, or its four sides would remain in the hole. The
            // index modulo 6 makes the last edge return to the first corner.
            hole.points = hexagon(0.35 + du, 0.35 + dv, 0.1);
            hole.curves.clear();
            hole.loopType = TrimLoopType::INNER_HOLE;
            for (std::size_t k = 0; k < hole.points.size(); ++k)
                hole.curves.push_back(std::make_shared<orn::geometry::CurveOnSurface>(
                    std::make_shared<orn::geometry::LinearCurve2D>(hole.points[k], hole.points[(k + 1) % 6]), 0, base));
            s->addInnerLoop(hole);
        }
        return s;
    };
    struct Case {
        double du, dv;
        bool holed;
    };
    for (const Case c : {Case{1e-4, 5e-5, false}, Case{1e-4, 5e-5, true}, Case{2e-5, 2e-5, false},
                         Case{2e-5, 2e-5, true}}) {
        SCOPED_TRACE(testing::Message() << "moved by (" << c.du << ", " << c.dv << ")" << (c.holed ? " with a hole" : ""));
        const auto a = square(0.0, 0.0, c.holed);
        const auto b = square(c.du, c.dv, c.holed);
        const double one = 0.25 - (c.holed ? shoelace(hexagon(0, 0, 0.1)) : 0.0);
        // Both: the squares' common rectangle less the union of the two holes, whose overlap is
        // the first hexagon clipped by each side of the second.
        const auto clipped = [](std::vector<Point2D> polygon, const std::vector<Point2D>& by) {
            // Each pass cuts the polygon by the line through one side of the other and hands what
            // remains to the next pass. Once nothing remains, the later passes do nothing and the
            // area becomes 0.
            for (std::size_t k = 0; k < by.size(); ++k) {
                const Point2D a = by[k], b = by[(k + 1) % by.size()];
                // Twice the signed area of the triangle a, b, p: positive to the left of the side,
                // which is the inner side for a counter-clockwise polygon.
                const auto side = [&](const Point2D& p) {
                    return (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
                };
                std::vector<Point2D> kept;
                for (std::size_t i = 0; i < polygon.size(); ++i) {
                    const Point2D p = polygon[i], q = polygon[(i + 1) % polygon.size()];
                    if (side(p) >= 0)
                        kept.push_back(p);
                    // The crossing is added after p and before q is visited, which keeps the
                    // corners in order. As exactly one of the two values is negative, the divisor
                    // cannot be zero; values 3 and -1, for instance, give t = 0.75.
                    if ((side(p) >= 0) != (side(q) >= 0)) {
                        const double t = side(p) / (side(p) - side(q));
                        kept.emplace_back(p.x() + t * (q.x() - p.x()), p.y() + t * (q.y() - p.y()));
                    }
                }
                polygon = kept;
            }
            return polygon;
        };
        const double overlapOfHoles =
            c.holed ? shoelace(clipped(hexagon(0.35, 0.35, 0.1), hexagon(0.35 + c.du, 0.35 + c.dv, 0.1))) : 0.0;
        const double holeArea = c.holed ? shoelace(hexagon(0, 0, 0.1)) : 0.0;
        // Subtracting both holes would remove their overlap twice, so it is added back. For the
        // bare squares moved by (1e-4, 5e-5) this is 0.4999 * 0.49995 = 0.249925005, leaving a
        // difference of only 0.000074995.
        const double both = (0.5 - c.du) * (0.5 - c.dv) - (2 * holeArea - overlapOfHoles);
        const struct {
            BooleanOperation operation;
            double area;
            std::function<bool(bool, bool)> rule;
        } operations[] = {
            {BooleanOperation::UNION, 2 * one - both, [](bool x, bool y) { return x || y; }},
            {BooleanOperation::INTERSECTION, both, [](bool x, bool y) { return x && y; }},
            {BooleanOperation::DIFFERENCE, one - both, [](bool x, bool y) { return x && !y; }},
        };
        for (const auto& o : operations) {
            SCOPED_TRACE(static_cast<int>(o.operation));
            const BooleanResult result = BooleanOperations::perform(o.operation, *a, *b, options);
            ASSERT_EQ(result.status, BooleanStatus::BOOLEAN_SUCCESS) << result.errorMessage;
            // The allowance has to stay well below the thin differences: the smaller move without
            // a hole leaves about 2e-5, four times this bound, so losing that sliver would still
            // be noticed.
            EXPECT_NEAR(totalArea(result), o.area, 5e-6);
            // The grid steps are hundreds of times wider than the slivers, so these samples check
            // the large parts of the region and the area check above covers the thin ones.
            for (double u = 0.0913; u < 0.62; u += 0.0331)
                for (double v = 0.0917; v < 0.62; v += 0.0337) {
                    const PointClassification inA = a->classifyPoint(u, v);
                    const PointClassification inB = b->classifyPoint(u, v);
                    if (inA == PointClassification::ON_BOUNDARY || inB == PointClassification::ON_BOUNDARY)
                        continue;
                    EXPECT_EQ(visibleInAny(result, u, v),
                              o.rule(inA == PointClassification::INSIDE, inB == PointClassification::INSIDE))
                        << u << ", " << v;
                }
        }
    }
}

TEST_F(BooleanOperationsTest, NestedAndDisjointRegionsGiveHolesSeparateSurfacesOrNoOverlap)
{
    const auto big = disc(0.5, 0.5, 0.4);
    const auto small = disc(0.5, 0.5, 0.1);
    const BooleanResult ring = BooleanOperations::performDifference(*big, *small, options);
    ASSERT_EQ(ring.status, BooleanStatus::BOOLEAN_SUCCESS) << ring.errorMessage;
    ASSERT_EQ(ring.results.size(), 1u);
    EXPECT_EQ(ring.results[0]->getNumInnerLoops(), 1u);
    // The hole contributes with negative sign: 0.4 squared less 0.1 squared, times pi. Had its
    // loop kept the direction of an outer one, the sum would come out as 0.17 pi.
    EXPECT_NEAR(totalArea(ring), pi * (0.16 - 0.01), 1e-9);
    EXPECT_EQ(ring.results[0]->classifyPoint(0.5, 0.5), PointClassification::OUTSIDE);
    EXPECT_NEAR(totalArea(BooleanOperations::performUnion(*big, *small, options)), pi * 0.16, 1e-9);
    EXPECT_NEAR(totalArea(BooleanOperations::performIntersection(*big, *small, options)), pi * 0.01, 1e-9);
    EXPECT_TRUE(BooleanOperations::performDifference(*small, *big, options).results.empty());

    const auto left = disc(0.2, 0.5, 0.1);
    const auto right = disc(0.8, 0.5, 0.1);
    const BooleanResult both = BooleanOperations::performUnion(*left, *right, options);
    ASSERT_EQ(both.status, BooleanStatus::BOOLEAN_SUCCESS);
    EXPECT_EQ(both.results.size(), 2u);
    EXPECT_TRUE(both.intersectionCurves.empty());
    const BooleanResult none = BooleanOperations::performIntersection(*left, *right, options);
    // Disjoint operands have a status of their own instead of success with an empty list, so code
    // that calls this must not take every status other than success for a failure.
    EXPECT_EQ(none.status, BooleanStatus::BOOLEAN_NO_OVERLAP);
    EXPECT_EQ(none.errorMessage, "Surfaces do not intersect");
    EXPECT_TRUE(none.results.empty());
    EXPECT_NEAR(totalArea(BooleanOperations::performDifference(*left, *right, options)), pi * 0.01, 1e-9);

    EXPECT_EQ(BooleanOperations::classifyPointForBoolean(0.5, 0.5, *big, *small), BooleanRegionType::REGION_BOTH);
    EXPECT_EQ(BooleanOperations::classifyPointForBoolean(0.5, 0.75, *big, *small), BooleanRegionType::REGION_FIRST_ONLY);
    // This point lies on the small circle and well inside the big disc; being on either boundary
    // takes precedence over being in both. The point before it is 0.25 from the common centre,
    // between the radii 0.1 and 0.4.
    EXPECT_EQ(BooleanOperations::classifyPointForBoolean(0.5, 0.6, *big, *small), BooleanRegionType::REGION_BOUNDARY);
    EXPECT_EQ(BooleanOperations::classifyPointForBoolean(0.02, 0.02, *big, *small), BooleanRegionType::REGION_NEITHER);
}

TEST_F(BooleanOperationsTest, BadInputGivesItsStatusAndNoSurface)
{
    const auto a = disc(0.4, 0.5, 0.2);
    auto broken = disc(0.6, 0.5, 0.2);
    broken->addInnerLoop(TrimLoop()); // a loop with neither curves nor points
    auto crossing = disc(0.6, 0.5, 0.2);
    // The disc ends at u = 0.8 while the rectangle runs on to 0.9, so the hole cuts through the
    // outer boundary.
    crossing->addInnerLoop(crossing->createRectangularLoop(0.5, 0.9, 0.4, 0.6));
    // This plane has the same shape as the fixture's but is a separate object, and that alone
    // makes it another base surface.
    const auto elsewhere = region([](const WireTrimmedSurface& s) { return s.createCircularLoop(Point2D(0.6, 0.5), 0.2); },
                                  std::make_shared<PlaneSurface>(PlaneSurface::createXYPlane(1.0)));
    BooleanOptions zero = options;
    zero.tolerance = 0.0;
    BooleanOptions nan = options;
    // A NaN makes both < and <= false, so a plain test for a value at or below zero would let it
    // through.
    nan.tolerance = std::nan("");
    const struct {
        const char* name;
        const WireTrimmedSurface& second;
        BooleanOptions options;
        BooleanStatus status;
        const char* message;
    } cases[] = {
        {"another base surface", *elsewhere, options, BooleanStatus::BOOLEAN_NOT_SUPPORTED,
         "Boolean operations are supported only between trimmings of one base surface"},
        {"an empty loop", *broken, options, BooleanStatus::BOOLEAN_FAILED,
         "Union operation failed: the second surface's trim loops are not valid"},
        {"crossing loops", *crossing, options, BooleanStatus::BOOLEAN_FAILED,
         "Union operation failed: the second surface's trim loops are not valid"},
        {"zero tolerance", *a, zero, BooleanStatus::BOOLEAN_FAILED,
         "Union operation failed: the tolerance must be positive and finite"},
        {"NaN tolerance", *a, nan, BooleanStatus::BOOLEAN_FAILED,
         "Union operation failed: the tolerance must be positive and finite"},
    };
    // The first operand is always the valid disc, and the tolerance cases use it as the second as
    // well, so a refusal there can only come from the options.
    for (const auto& c : cases) {
        const BooleanResult result = BooleanOperations::performUnion(*a, c.second, c.options);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.errorMessage, c.message) << c.name;
        EXPECT_TRUE(result.results.empty()) << c.name;
        EXPECT_GE(result.computationTime, 0.0);
    }
    // An empty list counts as valid, whereas a null entry or a surface with an unusable loop makes
    // the whole list invalid.
    EXPECT_TRUE(BooleanOperations::validateBooleanTopology({}));
    EXPECT_FALSE(BooleanOperations::validateBooleanTopology({nullptr}));
    EXPECT_FALSE(BooleanOperations::validateBooleanTopology({broken}));
}

} // namespace
