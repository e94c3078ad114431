/*
 * Exercises trimmed surfaces over a flat unit base, from point classification and area to meshing
 * and loop validation. The helpers build the base, an exact circle curve and simple planar
 * measures. The tests compare what the surfaces answer with values worked out independently from
 * the same geometry. Trim loops are built first, then added to a surface, which is queried
 * directly or handed to the mesher. The mesh tests then check the returned triangles by area,
 * winding, position and boundary length. Nearly all expected numbers rely on the base having one
 * unit of length per unit of parameter, so areas in the parameter plane are also areas in space.
 */
#include "curves/bspline_curve_2d.h"
#include "surfaces/curve_on_surface.h"
#include "surfaces/plane_surface.h"
#include "trimming/trimmed_surface/constrained_triangulation.h"
#include "trimming/trimmed_surface/trimmed_surface_factory.h"
#include "trimming/trimmed_surface/trimmed_surface_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <utility>

namespace {

using namespace orn::geometry::trimmed_surface;
using orn::foundation::Point2D;
using orn::geometry::BSplineCurve2D;
using orn::geometry::CurveOnSurface;
using orn::geometry::PlaneSurface;
using orn::geometry::Surface;

std::shared_ptr<Surface> unitPlane() { return std::make_shared<PlaneSurface>(PlaneSurface::createXYPlane(1.0)); }

// Signed area, half the cross product of the two edges leaving a: positive when a, b, c run
// counter-clockwise. (0,0), (1,0), (0,1) gives 0.5, and swapping the last two gives -0.5. The mesh
// tests use the sign as a winding check, so taking the absolute value here would blunt them.
double triangleArea(const Point2D& a, const Point2D& b, const Point2D& c)
{
    return 0.5 * ((b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x()));
}

// Distance to the segment, not to its infinite line: s is the projection of p along a to b,
// clamped to the ends. For a = (0,0), b = (1,0), p = (2,0), s goes from 2 to 1 and the distance is
// 1. The points a and b must differ, since their squared distance is the divisor.
double segmentDistance(const Point2D& a, const Point2D& b, const Point2D& p)
{
    const Eigen::Vector2d d = b - a;
    const double s = std::clamp((p - a).dot(d) / d.squaredNorm(), 0.0, 1.0);
    return p.distanceTo(a + s * d);
}

// Edges used by one triangle only: the mesh's boundary.
std::vector<std::pair<int, int>> boundaryEdges(const VisibleRegionMesh& mesh)
{
    // The key holds the smaller index first. Neighbouring triangles of equal winding walk their
    // shared edge in opposite directions, so without the sorting 3-7 and 7-3 would be counted
    // apart and every interior edge would look like boundary.
    std::map<std::pair<int, int>, int> uses;
    for (const auto& t : mesh.triangles)
        for (int k = 0; k < 3; ++k)
            ++uses[{std::min(t[k], t[(k + 1) % 3]), std::max(t[k], t[(k + 1) % 3])}];
    std::vector<std::pair<int, int>> edges;
    for (const auto& [edge, count] : uses)
        if (count == 1)
            edges.push_back(edge);
    return edges;
}

TEST(RectangularTrimmedSurfaceTest, ClassifiesByTheWindowAndEvaluatesLikeItsBase)
{
    const auto base = unitPlane();
    const auto surface = TrimmedSurfaceFactory::createRectangular(base, 0.2, 0.8, 0.3, 0.7, TrimmedSurfaceOptions());
    // (0.2, 0.9) lies on the line u = 0.2 but beyond the window's v range, so it is outside: being
    // level with a side is not enough. The last row is 5e-7 past the side u = 0.8 and still counts
    // as on it, which pins the tolerance to at least that much.
    const struct {
        double u, v;
        PointClassification expected;
    } cases[] = {
        {0.5, 0.5, PointClassification::INSIDE},       {0.2, 0.5, PointClassification::ON_BOUNDARY},
        {0.5, 0.7, PointClassification::ON_BOUNDARY},  {0.25, 0.3, PointClassification::ON_BOUNDARY},
        {0.1, 0.5, PointClassification::OUTSIDE},      {0.2, 0.9, PointClassification::OUTSIDE},
        {0.8 + 5e-7, 0.5, PointClassification::ON_BOUNDARY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.u) + ", " + std::to_string(c.v));
        EXPECT_EQ(surface->classifyPoint(c.u, c.v), c.expected);
    }
    for (double u : {0.25, 0.5, 0.75}) {
        const auto trimmedEval = surface->evaluateDerivatives(u, 0.5, 1);
        const auto baseEval = base->evaluateDerivatives(u, 0.5, 1);
        ASSERT_TRUE(trimmedEval.valid);
        EXPECT_LT(trimmedEval.point.distanceTo(baseEval.point), 1e-15);
        EXPECT_LT((trimmedEval.du - baseEval.du).magnitude(), 1e-15);
    }
    // A point outside the window is reported through the valid flag; the call is expected to
    // return, not to throw.
    EXPECT_FALSE(surface->evaluateDerivatives(0.1, 0.5, 1).valid);
    const auto d = surface->getParameterDomain();
    // Compared exactly: the domain must hand back the very bounds given at creation, with no
    // rounding from a recomputation.
    EXPECT_EQ(d.uMin, 0.2);
    EXPECT_EQ(d.vMax, 0.7);
    EXPECT_TRUE(surface->isValid());
    EXPECT_NEAR(surface->computeArea(), 0.6 * 0.4, 1e-15);
}

// The stored bounds of an open direction play no part: that direction spans the base range.
TEST(RectangularTrimmedSurfaceTest, EachFlagDecidesWhichBoundsTheWindowHas)
{
    const auto base = unitPlane();
    const auto I = PointClassification::INSIDE;
    const auto O = PointClassification::OUTSIDE;
    const auto B = PointClassification::ON_BOUNDARY;
    // Stored window [0.3, 0.4] x [0.2, 0.8] on the unit square.
    const Point2D points[] = {{0.4, 0.5}, {0.0, 0.5}, {1.0, 0.5}, {0.7, 0.2}, {0.35, 0.9}, {0.7, 0.5}, {0.35, 0.0}};
    // Each row lists the expected class of the seven points in order, then the area. With only v
    // trimmed, (0.4, 0.5) is inside although u = 0.4 is a stored bound, (0.0, 0.5) is on the
    // boundary because u now runs over [0, 1], and the area is 1 x 0.6. With both trimmed it is
    // 0.1 x 0.6 = 0.06.
    const struct {
        bool trimU, trimV;
        PointClassification expected[7];
        double area;
    } cases[] = {
        {false, true, {I, B, B, B, O, I, O}, 0.6},
        {true, false, {B, O, O, O, I, O, B}, 0.1},
        {true, true, {B, O, O, O, O, O, O}, 0.06},
        {false, false, {I, B, B, I, I, I, B}, 1.0},
    };
    for (const auto& c : cases) {
        const RectangularTrimmedSurface surface(base, 0.3, 0.4, 0.2, 0.8, c.trimU, c.trimV);
        for (std::size_t k = 0; k < std::size(points); ++k)
            EXPECT_EQ(surface.classifyPoint(points[k].x(), points[k].y()), c.expected[k])
                << "trimU " << c.trimU << " trimV " << c.trimV << " at " << points[k].x() << ", " << points[k].y();
        EXPECT_NEAR(surface.computeArea(), c.area, 1e-12);
    }
}

TEST(RectangularTrimmedSurfaceTest, RejectsEmptyOrOversizedWindowsAndMirrorsOnReverse)
{
    const auto base = unitPlane();
    // Equal u bounds leave an empty window only if u is trimmed; the next line passes the same
    // bounds with u open and must succeed. The third case has proper bounds, but v reaches 1.5 on
    // a base that ends at 1, and this has its own exception type.
    EXPECT_THROW(RectangularTrimmedSurface(base, 0.5, 0.5, 0.0, 1.0, true, true), std::invalid_argument);
    EXPECT_NO_THROW(RectangularTrimmedSurface(base, 0.5, 0.5, 0.0, 1.0, false, true));
    EXPECT_THROW(RectangularTrimmedSurface(base, 0.0, 1.0, 0.2, 1.5, true, true), std::out_of_range);
    EXPECT_THROW(RectangularTrimmedSurface(nullptr, 0.0, 1.0, 0.0, 1.0, true, true), std::invalid_argument);

    const RectangularTrimmedSurface window(base, 0.2, 0.5, 0.0, 1.0, true, false);
    // Reversing u on the base range [0, 1] sends u to 1 - u, so the window [0.2, 0.5] becomes
    // [0.5, 0.8], with the bounds changing places to stay in ascending order.
    const auto reversed = window.reverseU();
    EXPECT_NEAR(reversed->getParameterDomain().uMin, 0.5, 1e-15);
    EXPECT_NEAR(reversed->getParameterDomain().uMax, 0.8, 1e-15);
    const auto swappedSurface = window.swapUV();
    // The cast to a reference throws if swapUV returns another type, so the test fails instead of
    // reading flags from the wrong object. The trimmed direction must move with the swap, from u
    // to v.
    const auto& asRect = dynamic_cast<const RectangularTrimmedSurface&>(*swappedSurface);
    EXPECT_FALSE(asRect.isTrimmedU());
    EXPECT_TRUE(asRect.isTrimmedV());
}

// GoogleTest builds a new fixture object for each test, so no two tests share this base.
class WireTrimmedSurfaceTest : public ::testing::Test {
protected:
    std::shared_ptr<Surface> base = unitPlane();
};

TEST_F(WireTrimmedSurfaceTest, OuterSquareWithCircularHoleClassifiesPoints)
{
    WireTrimmedSurface surface(base);
    surface.addOuterLoop(surface.createRectangularLoop(0.0, 1.0, 0.0, 1.0));
    surface.addCircularHole(Point2D(0.5, 0.5), 0.2);
    // The hole is loop 1 because the outer square was added first, while the number in its name
    // counts holes from 0. Its negative area means that it runs clockwise, opposite to an outer
    // loop.
    EXPECT_EQ(surface.getTrimLoop(1).name, "circular_hole_0");
    EXPECT_LT(surface.getTrimLoop(1).computeSignedPolygonArea(), 0.0);
    // The hole reaches from 0.3 to 0.7 along v = 0.5, so (0.7, 0.5) is on its edge and (0.9, 0.5)
    // is in the material. The hole's centre is OUTSIDE, since that means outside the visible
    // region and not outside a loop.
    const struct {
        double u, v;
        PointClassification expected;
    } cases[] = {
        {0.5, 0.5, PointClassification::OUTSIDE},     {0.9, 0.5, PointClassification::INSIDE},
        {0.7, 0.5, PointClassification::ON_BOUNDARY}, {1.5, 0.5, PointClassification::OUTSIDE},
        {1.0, 0.5, PointClassification::ON_BOUNDARY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.u) + ", " + std::to_string(c.v));
        EXPECT_EQ(surface.classifyPoint(c.u, c.v), c.expected);
    }
    EXPECT_EQ(surface.getNumOuterLoops(), 1u);
    EXPECT_EQ(surface.getNumInnerLoops(), 1u);
    EXPECT_THROW(surface.getTrimLoop(2), std::out_of_range);
}

// The exact circle of radius r about (0.5, 0.5) as a rational quadratic B-spline on the base.
std::shared_ptr<CurveOnSurface> rationalCircle(const std::shared_ptr<Surface>& base, double r)
{
    // The cosine of 45 degrees, the middle weight that turns a quadratic arc over a quarter turn
    // into an exact circular one. With equal weights the pieces would be parabolas, off the circle
    // by far more than the tolerances tested.
    const double w = std::sqrt(0.5);
    std::vector<Point2D> controls;
    // Control points alternate between the circle and the corners of the square around it,
    // starting and ending at (1, 0) so that the curve closes.
    const double corners[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
    for (const auto& c : corners)
        controls.emplace_back(0.5 + r * c[0], 0.5 + r * c[1]);
    // Each inner knot appears twice, as often as the degree, so the curve passes through every
    // second control point and splits into four quarter arcs. Nine control points of degree 2 need
    // 9 + 2 + 1 = 12 knots.
    const std::vector<double> knots = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    const std::vector<double> weights = {1, w, 1, w, 1, w, 1, w, 1};
    return std::make_shared<CurveOnSurface>(std::make_shared<BSplineCurve2D>(controls, knots, 2, weights), -1, base);
}

// Points on a hole's curve are on the boundary, and points just off it are on their own side,
// however the circle is drawn: a circular arc or a rational B-spline.
TEST_F(WireTrimmedSurfaceTest, PointsOnAndNearACurvedHoleClassifyByTheExactCurve)
{
    const double r = 0.2;
    WireTrimmedSurface arcHole(base);
    arcHole.addOuterLoop(arcHole.createRectangularLoop(0.0, 1.0, 0.0, 1.0));
    arcHole.addCircularHole(Point2D(0.5, 0.5), r);
    WireTrimmedSurface splineHole(base);
    splineHole.addOuterLoop(splineHole.createRectangularLoop(0.0, 1.0, 0.0, 1.0));
    TrimLoop hole;
    hole.curves.push_back(rationalCircle(base, r));
    hole.isClosed = true; // of the default type, an outer boundary: adding it as a hole marks it as one
    splineHole.addInnerLoop(hole);
    ASSERT_TRUE(splineHole.getTrimLoops().back().isInnerHole());

    // The rows bracket the tolerance: 5e-7 to either side is still on the boundary, 3e-6 is not.
    // Outward from a hole is material, so positive offsets are INSIDE and negative ones OUTSIDE. A
    // polygon standing in for the circle would fail these rows unless its sagitta were of that
    // same tiny order.
    const struct {
        double offset; // from the circle, outward
        PointClassification expected;
    } cases[] = {
        {0.0, PointClassification::ON_BOUNDARY},   {5e-7, PointClassification::ON_BOUNDARY},
        {-5e-7, PointClassification::ON_BOUNDARY}, {3e-6, PointClassification::INSIDE},
        {-3e-6, PointClassification::OUTSIDE},     {1e-4, PointClassification::INSIDE},
        {-1e-4, PointClassification::OUTSIDE},
    };
    for (const WireTrimmedSurface* surface : {&arcHole, &splineHole}) {
        for (const auto& c : cases) {
            int wrong = 0;
            for (int k = 0; k < 1000; ++k) {
                // The 0.37 shift keeps every sample off the multiples of 90 degrees, where the
                // spline's arcs join and where its control points lie on the circle, so it is not
                // tested at its easiest points.
                const double angle = 2.0 * std::numbers::pi * (k + 0.37) / 1000.0;
                const double rho = r + c.offset;
                // Mismatches are summed and checked once per offset, so a broken case gives one
                // message with its count instead of up to a thousand.
                wrong += surface->classifyPoint(0.5 + rho * std::cos(angle), 0.5 + rho * std::sin(angle)) != c.expected;
            }
            EXPECT_EQ(wrong, 0) << surface->getTrimLoop(1).curves.front()->getDomainCurve()->getTypeIdentifier()
                                << " at offset " << c.offset;
        }
    }
}

// With three loops or more only the loops whose boxes hold a point are tested: the answers must
// be those of testing every loop, which a single-hole surface per hole reproduces.
TEST_F(WireTrimmedSurfaceTest, IndexedClassificationAgreesWithTheRegionEverywhere)
{
    const std::vector<std::pair<Point2D, double>> holes = {
        {Point2D(0.25, 0.25), 0.1}, {Point2D(0.75, 0.25), 0.12}, {Point2D(0.3, 0.7), 0.15}, {Point2D(0.75, 0.75), 0.1}};
    WireTrimmedSurface surface(base);
    surface.addOuterLoop(surface.createRectangularLoop(0.05, 0.95, 0.05, 0.95));
    surface.addMultipleCircularHoles(holes);
    for (int i = 0; i <= 40; ++i) {
        for (int j = 0; j <= 40; ++j) {
            // The small shifts keep samples off the outer loop, whose sides fall on grid lines:
            // 2/40 is 0.05, but the sample is at 0.051. That way the plain comparisons below need
            // no tolerance. At i = 40 the sample is at 1.001, past the base, and must be hidden.
            const double u = i / 40.0 + 1e-3;
            const double v = j / 40.0 + 2e-3;
            bool expected = u > 0.05 && u < 0.95 && v > 0.05 && v < 0.95;
            for (const auto& [c, r] : holes)
                expected = expected && Point2D(u, v).distanceTo(c) > r;
            EXPECT_EQ(surface.isPointVisible(u, v), expected) << u << ", " << v;
        }
    }
    EXPECT_GT(surface.getTotalQueries(), 0u);
    // The 41 x 41 grid points all differ and none is (0.5, 0.5), so the second of these two calls
    // is the only repeated query, and exactly one cache hit is expected.
    EXPECT_EQ(surface.classifyPoint(0.5, 0.5), surface.classifyPoint(0.5, 0.5));
    EXPECT_EQ(surface.getCacheHits(), 1u);
}

TEST_F(WireTrimmedSurfaceTest, DiscAreaIsPiRSquaredTheSameEveryTime)
{
    const double r = 0.3;
    WireTrimmedSurface disc(base);
    disc.addOuterLoop(disc.createCircularLoop(Point2D(0.5, 0.5), r));
    const double area = disc.computeArea();
    EXPECT_NEAR(area, std::numbers::pi * r * r, 1e-6);
    WireTrimmedSurface again(base);
    again.addOuterLoop(again.createCircularLoop(Point2D(0.5, 0.5), r));
    // Exact equality on purpose: an equal disc built afresh must give the same bits, which an area
    // estimated from varying samples would not.
    EXPECT_EQ(again.computeArea(), area);

    const VisibleRegionMesh mesh = triangulateVisibleRegion(disc, 30, 30);
    ASSERT_TRUE(mesh.success) << mesh.error;
    ASSERT_FALSE(mesh.triangles.empty());
    double meshArea = 0.0;
    for (const auto& t : mesh.triangles) {
        const Point2D c((mesh.parameters[t[0]].asVector() + mesh.parameters[t[1]].asVector() +
                         mesh.parameters[t[2]].asVector()) /
                        3.0);
        // A centroid beyond the circle would reveal a triangle lying outside the region even if
        // its corners are on the loop. The corners get a 1e-12 allowance because those on the
        // circle are subject to rounding.
        EXPECT_LT(c.distanceTo(Point2D(0.5, 0.5)), r);
        for (int k : t)
            EXPECT_LE(mesh.parameters[k].distanceTo(Point2D(0.5, 0.5)), r + 1e-12);
        const double a = triangleArea(mesh.parameters[t[0]], mesh.parameters[t[1]], mesh.parameters[t[2]]);
        EXPECT_GT(a, 0.0);
        meshArea += a;
    }
    // The display polygon follows the circle to 5 % of the grid spacing: the area it misses is
    // below that sagitta times the circumference.
    EXPECT_NEAR(meshArea, std::numbers::pi * r * r, 0.05 / 29.0 * 2.0 * std::numbers::pi * r);
}

TEST_F(WireTrimmedSurfaceTest, SquareWithFourHolesKeepsEveryLoopEdgeAndNoTriangleInAHole)
{
    struct Box {
        double u0, u1, v0, v1;
    };
    // The holes' areas are 0.04, 0.045, 0.05 and 0.0625, leaving 0.8025 visible; their perimeters
    // bring the total loop length from 4 to 7.6. All sides are straight, so area and length can be
    // checked to 1e-12 instead of the looser bound the disc needs.
    const Box holes[] = {{0.1, 0.3, 0.1, 0.3}, {0.6, 0.9, 0.1, 0.25}, {0.15, 0.35, 0.6, 0.85}, {0.55, 0.8, 0.55, 0.8}};
    WireTrimmedSurface surface(base);
    surface.addOuterLoop(surface.createRectangularLoop(0.0, 1.0, 0.0, 1.0));
    double holeArea = 0.0;
    double loopLength = 4.0;
    for (const Box& h : holes) {
        surface.addRectangularHole(h.u0, h.u1, h.v0, h.v1);
        holeArea += (h.u1 - h.u0) * (h.v1 - h.v0);
        loopLength += 2.0 * (h.u1 - h.u0 + h.v1 - h.v0);
    }
    EXPECT_NEAR(surface.computeArea(), 1.0 - holeArea, 1e-12);

    const VisibleRegionMesh mesh = triangulateVisibleRegion(surface, 23, 17);
    ASSERT_TRUE(mesh.success) << mesh.error;
    // Marks each vertex that a triangle refers to, so that leftovers, such as grid points inside a
    // hole, are caught after the loop. The range assertions must come before the marking, which
    // indexes without a check.
    std::vector<bool> used(mesh.parameters.size(), false);
    double meshArea = 0.0;
    for (const auto& t : mesh.triangles) {
        for (int k : t) {
            ASSERT_GE(k, 0);
            ASSERT_LT(k, static_cast<int>(mesh.parameters.size()));
            used[k] = true;
        }
        const Point2D c((mesh.parameters[t[0]].asVector() + mesh.parameters[t[1]].asVector() +
                         mesh.parameters[t[2]].asVector()) /
                        3.0);
        for (const Box& h : holes)
            EXPECT_FALSE(c.x() > h.u0 && c.x() < h.u1 && c.y() > h.v0 && c.y() < h.v1);
        meshArea += triangleArea(mesh.parameters[t[0]], mesh.parameters[t[1]], mesh.parameters[t[2]]);
    }
    EXPECT_TRUE(std::all_of(used.begin(), used.end(), [](bool u) { return u; }));
    EXPECT_NEAR(meshArea, 1.0 - holeArea, 1e-12);
    // The mesh's boundary runs along the loops and covers them whole.
    double boundaryLength = 0.0;
    // An edge passes if both ends lie on one and the same side, hence the sum of the two
    // distances. An edge from (0, 0.5) to (0.5, 0) has each end on some outer side, yet its
    // smallest sum is 0.5 and it fails. Hole sides are measured as segments, because their
    // extended lines run through visible material.
    for (const auto& [a, b] : boundaryEdges(mesh)) {
        const Point2D& pa = mesh.parameters[a];
        const Point2D& pb = mesh.parameters[b];
        boundaryLength += pa.distanceTo(pb);
        double nearest = std::min({std::abs(pa.x()) + std::abs(pb.x()), std::abs(pa.y()) + std::abs(pb.y()),
                                   std::abs(pa.x() - 1) + std::abs(pb.x() - 1), std::abs(pa.y() - 1) + std::abs(pb.y() - 1)});
        for (const Box& h : holes) {
            const Point2D corners[] = {{h.u0, h.v0}, {h.u1, h.v0}, {h.u1, h.v1}, {h.u0, h.v1}};
            for (int k = 0; k < 4; ++k)
                nearest = std::min(nearest, segmentDistance(corners[k], corners[(k + 1) % 4], pa) +
                                                segmentDistance(corners[k], corners[(k + 1) % 4], pb));
        }
        EXPECT_LT(nearest, 1e-12);
    }
    // Position alone would not notice a stretch of loop left out; the total length does, and it
    // also grows if a side is covered twice.
    EXPECT_NEAR(boundaryLength, loopLength, 1e-12);
}

TEST(ConstrainedTriangulationTest, RecoversEdgesThatCrossManyTrianglesAndRefusesCrossingConstraints)
{
    // A fan of points above and below a long diagonal that the plain Delaunay triangulation cuts.
    std::vector<Point2D> points = {Point2D(0.0, 0.5), Point2D(1.0, 0.52)};
    for (int k = 1; k < 20; ++k) {
        // The points zigzag closely around the segment from 0 to 1: at k = 1 the point is at
        // 0.51015 where the segment is at 0.501, at k = 2 at 0.4903 against 0.502. None lies on
        // the segment, so the edge can be recovered whole, without passing through a vertex.
        points.emplace_back(k / 20.0, 0.5 + 0.01 * ((k % 2) * 2 - 1) + 0.003 * k / 20.0);
        points.emplace_back(k / 20.0, 0.0);
        points.emplace_back(k / 20.0, 1.0);
    }
    const auto cdt = triangulateConstrained(points, {{0, 1}});
    ASSERT_TRUE(cdt.success) << cdt.error;
    bool found = false;
    double area = 0.0;
    for (const auto& t : cdt.triangles) {
        for (int k = 0; k < 3; ++k)
            found = found || (std::min(t[k], t[(k + 1) % 3]) == 0 && std::max(t[k], t[(k + 1) % 3]) == 1);
        const double a = triangleArea(points[t[0]], points[t[1]], points[t[2]]);
        EXPECT_GT(a, 0.0);
        area += a;
    }
    EXPECT_TRUE(found);

    const std::vector<Point2D> square = {Point2D(0, 0), Point2D(1, 0), Point2D(1, 1), Point2D(0, 1)};
    // The two diagonals meet at (0.5, 0.5), where there is no vertex, so no triangulation of these
    // four points can hold both. Failure must come back with a message. The last call has no
    // constraints at all and must fail for its repeated point alone.
    const auto crossing = triangulateConstrained(square, {{0, 2}, {1, 3}});
    EXPECT_FALSE(crossing.success);
    EXPECT_FALSE(crossing.error.empty());
    EXPECT_FALSE(triangulateConstrained({Point2D(0, 0), Point2D(0, 0), Point2D(1, 0), Point2D(0, 1)}, {}).success);
}

TEST(TrimLoopTest, OrientationAreaAndValidation)
{
    TrimLoop empty;
    EXPECT_FALSE(empty.validate());
    EXPECT_EQ(empty.computeLength(), 0.0);
    EXPECT_TRUE(empty.getBoundingBox().isEmpty());

    TrimLoop square;
    // Listed clockwise, so the area starts at -1. A loop is an outer boundary by default, and
    // correcting its orientation therefore has to reverse it to +1.
    square.points = {Point2D(0, 0), Point2D(0, 1), Point2D(1, 1), Point2D(1, 0)};
    EXPECT_DOUBLE_EQ(square.computeSignedPolygonArea(), -1.0);
    square.ensureCorrectOrientation();
    EXPECT_DOUBLE_EQ(square.computeSignedPolygonArea(), 1.0);
    EXPECT_TRUE(square.validate());
    EXPECT_TRUE(square.isPointInPolygon(Point2D(0.5, 0.5)));
    EXPECT_FALSE(square.isPointInPolygon(Point2D(1.5, 0.5)));
    EXPECT_DOUBLE_EQ(square.computeLength(), 4.0);

    // Nesting against the exact loops, also for a loop held by its curve alone.
    TrimLoop circle;
    // This circle spans 0.05 to 0.95, strictly within the square, and has no points of its own,
    // only a curve. At radius 0.5 below it meets the sides at their midpoints, and touching does
    // not count as contained.
    circle.curves.push_back(rationalCircle(unitPlane(), 0.45));
    TrimLoop apart;
    apart.points = {Point2D(2, 0), Point2D(3, 0), Point2D(3, 1), Point2D(2, 1)};
    EXPECT_TRUE(square.containsLoop(circle, 1e-6));
    EXPECT_FALSE(circle.containsLoop(square, 1e-6));
    EXPECT_FALSE(square.containsLoop(apart, 1e-6));
    circle.curves.front() = rationalCircle(unitPlane(), 0.5); // touches the square's sides
    EXPECT_FALSE(square.containsLoop(circle, 1e-6));

    // A bow-tie bounds no region: refused by the hierarchy check and reported by validation.
    TrimLoop bowTie;
    // The first and third sides cross at (0.5, 0.5). The two lobes wind in opposite directions and
    // their areas cancel to zero. Adding the loop is accepted; the fault is reported only when the
    // surface is validated.
    bowTie.points = {Point2D(0.2, 0.2), Point2D(0.8, 0.8), Point2D(0.8, 0.2), Point2D(0.2, 0.8)};
    EXPECT_TRUE(bowTie.crossesItself());
    EXPECT_FALSE(square.crossesItself());
    WireTrimmedSurface tied(unitPlane());
    tied.addOuterLoop(bowTie);
    EXPECT_FALSE(tied.isValid());
    EXPECT_FALSE(tied.validateLoopHierarchy());
    ASSERT_EQ(tied.getValidationErrors().size(), 1u);
    EXPECT_EQ(tied.getValidationErrors().front(), "Trim loop 0 crosses itself");

    // Builder curves on a surface without a stored handle are not valid curves.
    const auto base = unitPlane();
    const WireTrimmedSurface unstored(base);
    EXPECT_FALSE(unstored.createRectangularLoop(0, 1, 0, 1).validate());
    const WireTrimmedSurface stored(base, TrimmedSurfaceOptions(), 40000);
    EXPECT_TRUE(stored.createRectangularLoop(0, 1, 0, 1).validate());
    EXPECT_TRUE(stored.createEllipticalLoop(Point2D(0, 0), 2, 1, std::numbers::pi / 2).validate());
    // The first point is the end of the first semi-axis, (2, 0), which the quarter turn carries to
    // (0, 2).
    EXPECT_NEAR(stored.createEllipticalLoop(Point2D(0, 0), 2, 1, std::numbers::pi / 2).points[0].y(), 2.0, 1e-12);
}

TEST(TrimmedSurfaceFactoryTest, MultipleHolesAreNamedAndMeetingLoopsAreRefused)
{
    const auto base = unitPlane();
    const WireTrimmedSurface shapes(base, TrimmedSurfaceOptions(), 40000);
    const auto outer = shapes.createRectangularLoop(0, 1, 0, 1);
    const std::vector<TrimLoop> holes = {shapes.createCircularLoop(Point2D(0.3, 0.3), 0.1),
                                         shapes.createCircularLoop(Point2D(0.7, 0.7), 0.1),
                                         shapes.createRectangularLoop(0.6, 0.8, 0.1, 0.3)};
    const auto surface = WireTrimmedSurface::createSurfaceWithMultipleHoles(base, outer, holes, TrimmedSurfaceOptions());
    ASSERT_EQ(surface->getNumTrimLoops(), 4u);
    EXPECT_EQ(surface->getTrimLoop(0).name, "outer_boundary");
    // Hole names count from 0 in the order given, after the outer loop, so the third hole is loop
    // 3 and is called hole_2.
    EXPECT_EQ(surface->getTrimLoop(3).name, "hole_2");
    EXPECT_EQ(surface->getNumInnerLoops(), 3u);
    EXPECT_TRUE(surface->isValid());

    // A hole touching the outer boundary.
    const std::vector<TrimLoop> touching = {shapes.createCircularLoop(Point2D(0.1, 0.5), 0.1)};
    EXPECT_THROW(WireTrimmedSurface::createSurfaceWithMultipleHoles(base, outer, touching, TrimmedSurfaceOptions()),
                 std::runtime_error);
    EXPECT_EQ(TrimmedSurfaceFactory::getTrimLoopValidationErrors({outer, TrimLoop()}),
              std::vector<std::string>{"Loop 1 validation failed"});
    // The factory answers a null base with a null result, whereas the RectangularTrimmedSurface
    // constructor throws for it.
    EXPECT_EQ(TrimmedSurfaceFactory::createRectangular(nullptr, 0, 1, 0, 1, TrimmedSurfaceOptions()), nullptr);
}

// Holes scattered at random over a square, some of them meeting each other or the outer square
// (and some only a tolerance apart): the pairs of meeting loops are those found by testing every
// pair, over several seeds; a loop added after the loops were indexed is still seen.
TEST(TrimmedSurfaceFactoryTest, MeetingLoopsAreTheSameAsEveryPairTestedFinds)
{
    const auto base = unitPlane();
    for (const unsigned seed : {105u, 1105u, 2105u}) {
        SCOPED_TRACE(seed);
        // The generator's sequence is fixed by the C++ standard, but the distributions' mapping is
        // not, so the layout for a seed can vary between standard libraries. Expected pairs are
        // therefore computed below and not written down as constants.
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> at(0.02, 0.98);
        std::uniform_real_distribution<double> size(0.005, 0.03);
        WireTrimmedSurface surface(base, TrimmedSurfaceOptions(), 0);
        surface.addOuterLoop(surface.createRectangularLoop(0, 1, 0, 1));
        for (int k = 0; k < 80; ++k) {
            const double u = at(random), v = at(random), r = size(random);
            surface.addInnerLoop(k % 2 == 0 ? surface.createCircularLoop(Point2D(u, v), r)
                                            : surface.createRectangularLoop(u - r, u + r, v - r, v + r));
            if (k == 40)
                EXPECT_FALSE(surface.findLoopsContainingPoint(0.5, 0.5).empty()); // indexes the loops
        }
        // Pairs are collected with i < j in ascending order, and the comparison is of whole
        // vectors, so findIntersectingLoops must match in order as well as content. With 81 loops,
        // 3240 pairs are tested. The check for an empty list keeps a layout without any meeting
        // loops from passing trivially.
        std::vector<std::pair<std::size_t, std::size_t>> everyPair;
        const auto& loops = surface.getTrimLoops();
        for (std::size_t i = 0; i < loops.size(); ++i)
            for (std::size_t j = i + 1; j < loops.size(); ++j)
                if (loops[i].intersectsWithLoop(loops[j], surface.getOptions().positionTolerance))
                    everyPair.emplace_back(i, j);
        ASSERT_FALSE(everyPair.empty());
        EXPECT_EQ(surface.findIntersectingLoops(), everyPair);
    }
}

} // namespace
