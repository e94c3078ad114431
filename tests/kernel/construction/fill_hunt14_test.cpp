// N-sided fills, plates and the dialog's RBF patch over one rectangle whose sides are drawn in
// ways that leave their point sets alone: straight lines, cubics with knots inserted, raised by
// four degrees, rational quadratics that run unevenly, clamped cubics of 60 collinear control
// points over uneven knots, cubics with a knot repeated three times inside (a C0 join along the
// side), cubics drawn backwards and reversed, and sides split in two at a 180 degree corner;
// squares and slivers of 1:1e4, at sizes 1e-4 to 1e5, turned and far out. The truth is the
// rectangle's plane, area and outline, and every drawing must give what the straight lines give.
// The dialog's RBF patch over the hole framed by a wavy bicubic sheet's boundary, read as curves
// on it, judged by the sheet's tangent planes along the sides. And HRBF height sheets through
// degenerate clouds: points exactly on a plane (level or tilted), every point given twice, every
// point given its normal as well, a closed sphere and a wall standing on the x-y plane, judged by
// the plane itself or by the refusal the header promises.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/placed_curves.h"
#include "construction/coons_patch.h"
#include "curves/curve.h"
#include "surfaces/surface.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::FillOutcome;
using tolvane::test_support::filled;
using tolvane::test_support::measureFill;
using tolvane::test_support::Nearest;
using tolvane::test_support::nearestOn;
using tolvane::test_support::patchSurfaces;
using tolvane::test_support::outsideOf;
using tolvane::test_support::Placement;
using tolvane::test_support::placedLine;
using tolvane::test_support::shoelace;
using tolvane::test_support::turnedPlacement;
using tolvane::test_support::worldPoints;

class FillHunt14 : public tolvane_test::RegistryTest {};

constexpr int kCells = 60;

enum class Drawing { Line, KnotsInserted, Elevated, Rational, ManyCollinear, RepeatedKnot, Reversed, Split };

struct DrawingCase {
    const char* name;
    Drawing drawing;
};

const DrawingCase kDrawings[] = {{"line", Drawing::Line},
                                 {"knots_inserted", Drawing::KnotsInserted},
                                 {"elevated", Drawing::Elevated},
                                 {"rational", Drawing::Rational},
                                 {"many_collinear", Drawing::ManyCollinear},
                                 {"repeated_knot", Drawing::RepeatedKnot},
                                 {"reversed", Drawing::Reversed},
                                 {"split", Drawing::Split}};

// The point a share t of the way from a to b, in the loop's own coordinates.
Eigen::Vector2d along(const Eigen::Vector2d& a, const Eigen::Vector2d& b, double t) { return a + t * (b - a); }

int clampedCubic(const Placement& place, const std::vector<Eigen::Vector2d>& control)
{
    const std::vector<double> points = worldPoints(place, control);
    return create_curve_bspline_clamped(points.data(), static_cast<int>(control.size()), 3);
}

// The side from a to b drawn as `drawing` says: one curve, or two for a split side. Every drawing
// keeps to the segment and runs from a to b, so only its parametrisation differs from the line's.
std::vector<int> drawnSide(const Placement& place, Drawing drawing, const Eigen::Vector2d& a, const Eigen::Vector2d& b)
{
    switch (drawing) {
    case Drawing::Line:
        return {placedLine(place, a, b)};
    case Drawing::KnotsInserted:
        return {refine_curve_knots(clampedCubic(place, {a, along(a, b, 0.2), along(a, b, 0.7), b}), 9)};
    case Drawing::Elevated: {
        int raised = -1;
        EXPECT_EQ(elevate_curve_degree(clampedCubic(place, {a, along(a, b, 0.4), along(a, b, 0.5), b}), 4, &raised), 0);
        return {raised};
    }
    case Drawing::Rational: {
        const std::vector<double> points = worldPoints(place, {a, along(a, b, 0.85), b});
        const double weights[] = {1.0, 30.0, 1.0};
        const double knots[] = {0, 0, 0, 1, 1, 1};
        return {create_curve_nurbs(points.data(), 3, weights, knots, 6, 2)};
    }
    case Drawing::ManyCollinear: {
        // Control points crowding towards a over knots crowding towards the end: a monotone run.
        constexpr int kPoints = 60;
        std::vector<Eigen::Vector2d> control;
        for (int k = 0; k < kPoints; ++k)
            control.push_back(along(a, b, std::pow(static_cast<double>(k) / (kPoints - 1), 3.0)));
        std::vector<double> knots(4, 0.0);
        for (int k = 1; k < kPoints - 3; ++k)
            knots.push_back(std::sqrt(static_cast<double>(k) / (kPoints - 3)));
        knots.insert(knots.end(), 4, 1.0);
        const std::vector<double> points = worldPoints(place, control);
        return {create_curve_bspline(points.data(), kPoints, knots.data(), static_cast<int>(knots.size()), 3)};
    }
    case Drawing::RepeatedKnot: {
        const std::vector<double> points = worldPoints(
            place, {a, along(a, b, 0.1), along(a, b, 0.15), along(a, b, 0.4), along(a, b, 0.8), along(a, b, 0.95), b});
        const double knots[] = {0, 0, 0, 0, 0.3, 0.3, 0.3, 1, 1, 1, 1};
        return {create_curve_bspline(points.data(), 7, knots, 11, 3)};
    }
    case Drawing::Reversed:
        return {reverse_curve(clampedCubic(place, {b, along(a, b, 0.6), along(a, b, 0.3), a}))};
    case Drawing::Split:
        return {placedLine(place, a, along(a, b, 0.37)), placedLine(place, along(a, b, 0.37), b)};
    }
    return {};
}

struct Rectangle {
    std::vector<Eigen::Vector2d> corners;
    Placement place;
    std::vector<int> curves;
    std::vector<std::vector<int>> sides;

    // What a far-out place leaves of a point's coordinates, in the loop's own units.
    double rounding() const
    {
        return 64 * std::numeric_limits<double>::epsilon() * (place.origin.norm() / place.scale + 2);
    }
};

// The rectangle 1 x `height` counter-clockwise, every side drawn as `drawing`.
Rectangle drawnRectangle(Drawing drawing, double height, const Placement& place)
{
    Rectangle r{{{0, 0}, {1, 0}, {1, height}, {0, height}}, place, {}, {}};
    for (int k = 0; k < 4; ++k) {
        r.sides.push_back(drawnSide(place, drawing, r.corners[k], r.corners[(k + 1) % 4]));
        for (const int curve : r.sides.back()) {
            EXPECT_GT(curve, 0) << tolvane_test::lastError();
            r.curves.push_back(curve);
        }
    }
    return r;
}

struct Scene {
    const char* name;
    double height;
    double scale;
    double far; // the origin's distance out, in the world's units
};

// Squares, and slivers of 1:1e4 (the short sides a hundred of the fills' tolerances long). The
// smallest square stands 1e5 of its sizes out: at 1e6 out a fill over sides with a knot repeated
// three times takes 5.7 s (0.7 s over the 60 control points, 6 ms nearer in), the loop check's
// halving of stretches in pointsWithin (construction/nsided_loop.cpp) never getting below the
// rounding of their chords and running to its deepest level.
const std::vector<Scene> kSquares = {{"square", 1.0, 1.0, 0.0}, {"square_1em4_far", 1.0, 1e-4, 10.0}, {"square_1e5_far", 1.0, 1e5, 1e7}};
const std::vector<Scene> kSlivers = {{"sliver", 1e-4, 1.0, 0.0}, {"sliver_1e5_far", 1e-4, 1e5, 1e7}};

Placement scenePlacement(const Scene& scene, std::uint64_t seed)
{
    return turnedPlacement(seed, scene.far * Eigen::Vector3d(1.0, -2.0, 3.0), scene.scale);
}

// The area the patches cover, signed by the way they face: the shoelace of each patch's boundary
// read densely in the loop's plane. Unlike a sum over cells it does not hang on how evenly a side
// runs, which drawn unevenly leaves the midpoint rule percent out.
double boundaryArea(const Placement& place, const std::vector<int>& patches)
{
    constexpr int kSteps = 4000;
    double area = 0.0;
    for (const auto* s : patchSurfaces(patches)) {
        const auto d = s->getParameterDomain();
        const Eigen::Vector2d corners[] = {{d.uMin, d.vMin}, {d.uMax, d.vMin}, {d.uMax, d.vMax}, {d.uMin, d.vMax}};
        std::vector<Eigen::Vector2d> outline;
        for (int edge = 0; edge < 4; ++edge)
            for (int k = 0; k < kSteps; ++k) {
                const Eigen::Vector2d uv = along(corners[edge], corners[(edge + 1) % 4], static_cast<double>(k) / kSteps);
                outline.push_back(place.local(s->evaluate(uv.x(), uv.y()).asVector()));
            }
        area += shoelace(outline);
    }
    return area;
}

// A fill over the rectangle faces its way in every cell, keeps to its plane and its outline and
// covers its area once.
void expectTheRectangle(const Rectangle& r, const std::vector<int>& patches, double tolerance)
{
    const tolvane::test_support::FillMeasure m = measureFill(r.place, outsideOf(r.corners), patches, kCells);
    const double area = shoelace(r.corners);
    EXPECT_GT(m.least_facing, 0.0) << "a cell turns over: facing " << m.least_facing;
    EXPECT_LE(m.off, tolerance + r.rounding()) << "the fill leaves the plane";
    EXPECT_LE(m.outside, tolerance + r.rounding()) << "the fill leaves the outline";
    EXPECT_NEAR(boundaryArea(r.place, patches), area, 1e-6 * area) << "the fill overlaps or leaves gaps";
}

// The corner quads about the centre: each a Coons patch of two half sides and two lines to the
// centre, which sees the whole of the convex rectangle.
void expectCornerQuads(const Rectangle& r)
{
    const FillOutcome outcome = filled(r.curves, r.place, outsideOf(r.corners), true, 1);
    ASSERT_EQ(outcome.code, 0) << outcome.reason;
    expectTheRectangle(r, outcome.patches, 1e-9);
}

std::string plateError()
{
    char buffer[512] = {};
    get_plate_last_error(buffer, sizeof buffer);
    return buffer;
}

// The plate of the four sides at G0 and at G1 is the rectangle's own plane: the Coons patch of a
// planar frame is planar and fairing keeps it so.
void expectPlates(const Rectangle& r)
{
    for (const int order : {0, 1}) {
        SCOPED_TRACE("G" + std::to_string(order));
        PlateSurfaceParams p{{r.curves[0], r.curves[1], r.curves[2], r.curves[3]}, order, 1e-6 * r.place.scale, 1e-3,
                             50, 1, 3, 1.0};
        const int plate = create_enhanced_surface(&p);
        ASSERT_GT(plate, 0) << plateError();
        expectTheRectangle(r, {plate}, 1e-6);
    }
}

class Drawings : public FillHunt14, public ::testing::WithParamInterface<DrawingCase> {
protected:
    Rectangle rectangle(const Scene& scene, std::uint64_t seed) const
    {
        return drawnRectangle(GetParam().drawing, scene.height, scenePlacement(scene, seed));
    }
};

// The fans about the centre over every rectangle, however its sides are drawn: the rectangle is
// convex (a split side adds a corner of 180 degrees), so they are made and tile it once.
TEST_P(Drawings, FansTileEveryRectangleOnce)
{
    for (const auto* scenes : {&kSquares, &kSlivers})
        for (const Scene& scene : *scenes) {
            SCOPED_TRACE(scene.name);
            const Rectangle r = rectangle(scene, 1400u);
            const FillOutcome outcome = filled(r.curves, r.place, outsideOf(r.corners), false, 1);
            ASSERT_EQ(outcome.code, 0) << outcome.reason;
            expectTheRectangle(r, outcome.patches, 1e-9);
        }
}

TEST_P(Drawings, CornerQuadsTileTheSquareOnce)
{
    for (const Scene& scene : kSquares) {
        SCOPED_TRACE(scene.name);
        expectCornerQuads(rectangle(scene, 1400u));
    }
}

class PlateDrawings : public Drawings {};

// A split side is no plate's side; rational sides are below, over slivers too.
TEST_P(PlateDrawings, PlatesAreTheSquare)
{
    for (const Scene& scene : kSquares) {
        SCOPED_TRACE(scene.name);
        expectPlates(rectangle(scene, 1401u));
    }
}

INSTANTIATE_TEST_SUITE_P(Sides, PlateDrawings,
                         ::testing::Values(kDrawings[0], kDrawings[1], kDrawings[2], kDrawings[4], kDrawings[5],
                                           kDrawings[6]),
                         [](const ::testing::TestParamInfo<DrawingCase>& drawn) { return std::string(drawn.param.name); });

// Over slivers, sides whose first steps along their parameter move them by more than the
// tolerance: corner quads and plates tile the sliver once (the rational sides' plates are below).
class SliverQuads : public Drawings {};
class SliverPlates : public Drawings {};

TEST_P(SliverQuads, TileTheSliverOnce)
{
    for (const Scene& scene : kSlivers) {
        SCOPED_TRACE(scene.name);
        expectCornerQuads(rectangle(scene, 1400u));
    }
}

TEST_P(SliverPlates, AreTheSliver)
{
    for (const Scene& scene : kSlivers) {
        SCOPED_TRACE(scene.name);
        expectPlates(rectangle(scene, 1401u));
    }
}

INSTANTIATE_TEST_SUITE_P(Sides, SliverQuads,
                         ::testing::Values(kDrawings[0], kDrawings[1], kDrawings[2], kDrawings[3], kDrawings[6]),
                         [](const ::testing::TestParamInfo<DrawingCase>& drawn) { return std::string(drawn.param.name); });
INSTANTIATE_TEST_SUITE_P(Sides, SliverPlates,
                         ::testing::Values(kDrawings[0], kDrawings[1], kDrawings[2], kDrawings[6]),
                         [](const ::testing::TestParamInfo<DrawingCase>& drawn) { return std::string(drawn.param.name); });

// Over slivers, sides with a knot repeated three times, of 60 collinear control points or split
// in two, and straight lines over 1 x 1e-3 to 1 x 1e-5 at sizes 1e-4 to 1e5: short sides a few tolerances long, sides
// that leave their corners slowly and quads with corners as sharp as the sliver. Corner quads
// and plates tile the sliver once; they were refused as frames whose sides run along one another
// (over [0, 0.0312] of a short side, [0.562, 1] of a slow one), where sides only met at a corner.
TEST_F(FillHunt14, SliversWhoseSidesCreepFromACornerAreFilled)
{
    for (const Drawing drawing : {Drawing::ManyCollinear, Drawing::RepeatedKnot, Drawing::Split})
        for (const Scene& scene : kSlivers) {
            SCOPED_TRACE(testing::Message() << scene.name << ", " << kDrawings[static_cast<int>(drawing)].name);
            const Rectangle r = drawnRectangle(drawing, scene.height, scenePlacement(scene, 1400u));
            expectCornerQuads(r);
            if (drawing != Drawing::Split)
                expectPlates(r);
        }
    for (const double scale : {1e-4, 1.0, 1e5})
        for (const double height : {1e-3, 3e-5, 1e-5}) {
            SCOPED_TRACE(testing::Message() << "lines, 1 x " << height << " at " << scale);
            const Rectangle r = drawnRectangle(Drawing::Line, height, turnedPlacement(1401u, Eigen::Vector3d::Zero(), scale));
            expectCornerQuads(r);
            expectPlates(r);
        }
}

// The truth for the plates below: the Coons patch of the square's rational sides (each running
// fifty times faster at one end than in its middle) is the square's plane, facing one way over
// every point of a fine grid, so a plate of them exists that keeps the sides.
TEST_F(FillHunt14, TheCoonsPatchOfRationalSidesFacesOneWay)
{
    const Rectangle r = drawnRectangle(Drawing::Rational, 1.0, turnedPlacement(1401u, Eigen::Vector3d::Zero(), 1.0));
    const auto side = [&](int k) { return orn_internal::getCurveShared<orn::geometry::Curve>(r.curves[k]); };
    const orn::geometry::CoonsPatch patch({side(0)->clone(), side(2)->reverse(), side(3)->reverse(), side(1)->clone()},
                                          1e-6);
    ASSERT_TRUE(patch.isValid()) << patch.getLastValidationError();
    constexpr int kGrid = 400;
    double least = 1.0, off = 0.0;
    for (int i = 0; i <= kGrid; ++i)
        for (int j = 0; j <= kGrid; ++j) {
            const auto e = patch.evaluateDerivatives(double(i) / kGrid, double(j) / kGrid, 1);
            const Eigen::Vector3d n = e.du.asVector().cross(e.dv.asVector());
            least = std::min(least, n.dot(r.place.normal()) / n.norm());
            off = std::max(off, std::abs(r.place.height(e.point.asVector())));
        }
    EXPECT_GT(least, 0.99);
    EXPECT_LE(off, 1e-12);
}

// The plates of the rational sides at G0 and G1, over squares and slivers at every size and
// place, are the rectangle: their nets are graded where the sides speed up. Once refused as
// folding at (u, v) = (0, 0.0625), the uniform nets turning back beside the side u = 0.
TEST_F(FillHunt14, PlatesOverRationalSidesAreTheRectangle)
{
    for (const auto* scenes : {&kSquares, &kSlivers})
        for (const Scene& scene : *scenes) {
            SCOPED_TRACE(scene.name);
            expectPlates(drawnRectangle(Drawing::Rational, scene.height, scenePlacement(scene, 1401u)));
        }
}

// How finely nearestOn searches a patch before its Gauss-Newton steps.
constexpr int kNearestGrid = 40;

struct RbfOutcome {
    int surface = 0;
    std::string reason;
    double miss = 0.0;
    double off = 0.0;
};

// The dialog's RBF patch over the rectangle (plain curves, G0) at a tolerance of `share` of its
// size: how far its sides lie from it and how far its points lie off the rectangle's plane, in
// the rectangle's units.
RbfOutcome rbfOver(Rectangle r, double share)
{
    RbfOutcome outcome;
    const double tolerance = share * r.place.scale;
    outcome.surface = create_rbf_nsided_patch_with_cos(r.curves.data(), static_cast<int>(r.curves.size()), nullptr,
                                                       0, tolerance, 0, 0.5);
    if (outcome.surface <= 0) {
        outcome.reason = tolvane_test::lastError();
        return outcome;
    }
    const auto* patch = orn_internal::getSurfaceAs<orn::geometry::Surface>(outcome.surface);
    EXPECT_NE(patch, nullptr);
    if (patch == nullptr)
        return outcome;
    for (const int curve : r.curves)
        for (int i = 0; i <= 50; ++i) {
            const Eigen::Vector2d q = tolvane::test_support::curvePoint(curve, r.place, i / 50.0);
            outcome.miss = std::max(outcome.miss, nearestOn(*patch, r.place.world(q), kNearestGrid).distance / r.place.scale);
        }
    const auto d = patch->getParameterDomain();
    for (int i = 0; i <= 40; ++i)
        for (int j = 0; j <= 40; ++j) {
            const Eigen::Vector3d p =
                patch->evaluate(d.uMin + d.uLength() * i / 40, d.vMin + d.vLength() * j / 40).asVector();
            outcome.off = std::max(outcome.off, std::abs(r.place.height(p)));
        }
    return outcome;
}

// The patch is made at every size, meets each side within the tolerance and is the rectangle's
// plane, whichever way its sides are drawn: over the squares at 1e-3 of their size, over the
// slivers at 1e-5 (at 1e-3, more than the sliver's width, its sides meet one another within the
// tolerance, and the patch is refused naming the boundary's intersections, rightly).
TEST_P(Drawings, RbfPatchesAreTheRectanglesPlane)
{
    for (const auto* scenes : {&kSquares, &kSlivers})
        for (const Scene& scene : *scenes) {
            SCOPED_TRACE(scene.name);
            const double tolerance = scene.height == 1.0 ? 1e-3 : 1e-5;
            const Rectangle r = rectangle(scene, 1402u);
            const RbfOutcome outcome = rbfOver(r, tolerance);
            ASSERT_GT(outcome.surface, 0) << outcome.reason;
            EXPECT_LE(outcome.miss, tolerance) << "the patch misses a side";
            EXPECT_LE(outcome.off, tolerance + r.rounding()) << "the patch leaves the plane";
        }
}

INSTANTIATE_TEST_SUITE_P(Sides, Drawings, ::testing::ValuesIn(kDrawings),
                         [](const ::testing::TestParamInfo<DrawingCase>& drawn) { return std::string(drawn.param.name); });

} // namespace

namespace {

// A wavy sheet, no quadric: the clamped bicubic whose 8 x 8 control points stand at heights
// 0.3 sin 2x cos 3y over [0, 2]^2, placed and turned. Its four boundary iso curves, read as curves
// on it and taken round the loop (two of them reversed), frame a hole whose tangent planes along
// the sides are the sheet's own.
struct SheetHole {
    int sheet = 0;
    std::array<int, 4> sides{};
    double scale = 1.0;
};

SheetHole sheetHole(double scale, double far)
{
    constexpr int kNet = 8;
    const Placement place = turnedPlacement(1403u, far * Eigen::Vector3d(1.0, -2.0, 3.0), scale);
    std::vector<double> net;
    for (int j = 0; j < kNet; ++j)
        for (int i = 0; i < kNet; ++i) {
            const double x = 2.0 * i / (kNet - 1), y = 2.0 * j / (kNet - 1);
            const Eigen::Vector3d w =
                place.origin + scale * place.turn * Eigen::Vector3d(x, y, 0.3 * std::sin(2 * x) * std::cos(3 * y));
            net.insert(net.end(), {w.x(), w.y(), w.z()});
        }
    SheetHole hole;
    hole.scale = scale;
    hole.sheet = create_surface_bspline_clamped(net.data(), kNet, kNet, 3, 3);
    EXPECT_GT(hole.sheet, 0) << tolvane_test::lastError();
    hole.sides = {create_cos_iso_curve_v(hole.sheet, 0.0), create_cos_iso_curve_u(hole.sheet, 1.0),
                  reverse_curve(create_cos_iso_curve_v(hole.sheet, 1.0)),
                  reverse_curve(create_cos_iso_curve_u(hole.sheet, 0.0))};
    for (const int side : hole.sides)
        EXPECT_GT(side, 0) << tolvane_test::lastError();
    return hole;
}

Eigen::Vector3d unitNormal(const orn::geometry::Surface& s, const Nearest& at)
{
    const auto e = s.evaluateDerivatives(at.u, at.v, 1);
    return e.du.asVector().cross(e.dv.asVector()).normalized();
}

struct SheetFit {
    double gap = 0.0;   // in the sheet's units
    double angle = 0.0; // radians between the patch's normal and the sheet's
};

// How the patch meets the sheet along the sides, at 159 points of each (between the stations the
// patch is held at).
SheetFit fitAlongTheSides(const SheetHole& hole, int patch)
{
    const auto* sheet = orn_internal::getSurfaceAs<orn::geometry::Surface>(hole.sheet);
    const auto* made = orn_internal::getSurfaceAs<orn::geometry::Surface>(patch);
    EXPECT_TRUE(sheet != nullptr && made != nullptr);
    SheetFit fit;
    if (sheet == nullptr || made == nullptr)
        return fit;
    for (const int side : hole.sides) {
        double start = 0.0, end = 1.0;
        EXPECT_EQ(get_curve_parameter_range(side, &start, &end), 1);
        for (int k = 1; k < 160; ++k) {
            Eigen::Vector3d p;
            EXPECT_EQ(evaluate_curve_position(side, start + (end - start) * k / 160.0, &p.x(), &p.y(), &p.z()), 0);
            const Nearest onPatch = nearestOn(*made, p, kNearestGrid), onSheet = nearestOn(*sheet, p, kNearestGrid);
            fit.gap = std::max(fit.gap, onPatch.distance / hole.scale);
            const double cosine = std::abs(unitNormal(*made, onPatch).dot(unitNormal(*sheet, onSheet)));
            fit.angle = std::max(fit.angle, std::acos(std::min(1.0, cosine)));
        }
    }
    return fit;
}

// The dialog's patch over the sheet's hole, at a tolerance of 1e-3 of its size, at sizes 1e-4 to
// 1e5 and 1e3 of its sizes out: made at G0, G1 and G2, meeting every side within the tolerance,
// and at G1 and G2 turned to the sheet's tangent plane along them (measured 0.014 to 0.018 rad
// between the stations, as the samples per curve follow the tolerance; at G0 the normals stand
// 1.2 to 1.3 rad off the sheet's). A place far out gives the figures of the origin.
TEST_F(FillHunt14, RbfPatchesOverAWavySheetsHoleMeetItsSidesAndTangentPlanes)
{
    for (const double scale : {1e-4, 1.0, 1e5}) {
        std::array<SheetFit, 3> atOrigin{};
        for (const double far : {0.0, 1e3 * scale}) {
            const SheetHole hole = sheetHole(scale, far);
            for (const int continuity : {0, 1, 2}) {
                SCOPED_TRACE("size " + std::to_string(scale) + ", " + std::to_string(far) + " out, G" +
                             std::to_string(continuity));
                int sides[4] = {hole.sides[0], hole.sides[1], hole.sides[2], hole.sides[3]};
                const int patch = create_rbf_nsided_patch_with_cos(nullptr, 0, sides, 4, 1e-3 * scale, continuity, 0.5);
                ASSERT_GT(patch, 0) << tolvane_test::lastError();
                const SheetFit fit = fitAlongTheSides(hole, patch);
                EXPECT_LE(fit.gap, 1e-3) << "the patch misses a side";
                if (continuity == 0)
                    EXPECT_GT(fit.angle, 1.0);
                else
                    EXPECT_LE(fit.angle, 0.02) << "the patch leaves the sheet's tangent plane";
                if (far == 0.0) {
                    atOrigin[continuity] = fit;
                } else {
                    EXPECT_NEAR(fit.gap, atOrigin[continuity].gap, 1e-6 + 1e-3 * atOrigin[continuity].gap);
                    EXPECT_NEAR(fit.angle, atOrigin[continuity].angle, 1e-6 + 1e-3 * atOrigin[continuity].angle);
                }
            }
        }
    }
}

} // namespace

namespace {

// A plane through `base` with the unit normal `normal`: n . (p - base) = 0.
struct Plane {
    Eigen::Vector3d base;
    Eigen::Vector3d normal;

    double off(const Eigen::Vector3d& p) const { return std::abs(normal.dot(p - base)); }
};

struct Cloud {
    std::vector<double> points;      // x, y, z each
    std::vector<double> constraints; // x, y, z, nx, ny, nz, weight each
    double extent = 0.0;

    int pointCount() const { return static_cast<int>(points.size() / 3); }
    int constraintCount() const { return static_cast<int>(constraints.size() / 7); }
};

void addConstraint(Cloud& cloud, const Eigen::Vector3d& p, const Eigen::Vector3d& n)
{
    cloud.constraints.insert(cloud.constraints.end(), {p.x(), p.y(), p.z(), n.x(), n.y(), n.z(), 1.0});
}

// A side x side grid of the plane's points over the square [0, size]^2 of x and y about `centre`,
// each point `copies` times, the middle one's normal given (or every point's, when `everyNormal`).
Cloud planeCloud(const Plane& plane, const Eigen::Vector3d& centre, double size, int side, int copies,
                 bool everyNormal)
{
    Cloud cloud;
    cloud.extent = size;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            // Rows shifted by a quarter step at random-looking offsets, so that no two rows repeat.
            const double x = centre.x() + size * ((i + 0.25 * std::sin(7.0 * j)) / (side - 1) - 0.5);
            const double y = centre.y() + size * ((j + 0.25 * std::cos(5.0 * i)) / (side - 1) - 0.5);
            const double z = plane.base.z() - (plane.normal.x() * (x - plane.base.x()) +
                                               plane.normal.y() * (y - plane.base.y())) / plane.normal.z();
            const Eigen::Vector3d p(x, y, z);
            for (int c = 0; c < copies; ++c)
                cloud.points.insert(cloud.points.end(), {x, y, z});
            if (everyNormal || (i == side / 2 && j == side / 2))
                addConstraint(cloud, p, plane.normal);
        }
    return cloud;
}

struct PlaneCase {
    const char* name;
    double slope_x;
    double slope_y;
    double size;
    double far;
    int side;
    int copies;
    bool every_normal;
};

class PlaneClouds : public FillHunt14, public ::testing::WithParamInterface<PlaneCase> {};

// The header bounds the sheet's stray from the zero set by 5e-3 of the box's extent; the zero set
// of points all on one plane is that plane, so the sheet made must keep to it within that bound
// over its whole domain. Each is made, keeping to the plane within 2.3e-6 of the box (level
// planes within 4e-11).
TEST_P(PlaneClouds, HrbfSheetsThroughAPlaneAreThePlane)
{
    const PlaneCase c = GetParam();
    const Eigen::Vector3d centre = c.far * Eigen::Vector3d(1.0, -2.0, 3.0);
    const Plane plane{centre, Eigen::Vector3d(-c.slope_x, -c.slope_y, 1.0).normalized()};
    const Cloud cloud = planeCloud(plane, centre, c.size, c.side, c.copies, c.every_normal);
    const int surface = create_hrbf_surface_from_points_and_normals(
        cloud.points.data(), cloud.pointCount(), cloud.constraints.data(), cloud.constraintCount(), 1);
    ASSERT_GT(surface, 0) << tolvane_test::lastError();
    const auto* sheet = orn_internal::getSurfaceAs<orn::geometry::Surface>(surface);
    ASSERT_NE(sheet, nullptr);
    const auto d = sheet->getParameterDomain();
    double off = 0.0;
    for (int i = 0; i <= 60; ++i)
        for (int j = 0; j <= 60; ++j)
            off = std::max(off, plane.off(sheet->evaluate(d.uMin + d.uLength() * i / 60,
                                                          d.vMin + d.vLength() * j / 60).asVector()));
    EXPECT_LE(off, 5e-3 * cloud.extent) << "the sheet leaves the plane by " << off / cloud.extent << " of the box";
}

INSTANTIATE_TEST_SUITE_P(
    Degenerate, PlaneClouds,
    ::testing::Values(PlaneCase{"level", 0.0, 0.0, 1.0, 0.0, 12, 1, false},
                      PlaneCase{"level_1em4_far", 0.0, 0.0, 1e-4, 1.0, 12, 1, false},
                      PlaneCase{"level_1e5_far", 0.0, 0.0, 1e5, 1e6, 20, 1, false},
                      PlaneCase{"tilted", 0.7, -0.3, 1.0, 0.0, 16, 1, false},
                      PlaneCase{"tilted_1em4_far", 0.7, -0.3, 1e-4, 10.0, 16, 1, false},
                      PlaneCase{"tilted_1e5", 2.0, 1.0, 1e5, 0.0, 22, 1, false},
                      PlaneCase{"duplicated", 0.4, 0.2, 1.0, 0.0, 12, 2, false},
                      PlaneCase{"duplicated_1e5_far", 0.4, 0.2, 1e5, 1e6, 12, 2, false},
                      PlaneCase{"every_normal", 0.4, 0.2, 1.0, 0.0, 14, 1, true},
                      PlaneCase{"every_normal_1em4_far", 0.4, 0.2, 1e-4, 1.0, 14, 1, true}),
    [](const ::testing::TestParamInfo<PlaneCase>& drawn) { return std::string(drawn.param.name); });

// Clouds that lie on no height sheet over the x-y plane: a whole sphere, whose normals point up
// and down, and a wall standing on the plane, whose normals lie in it. Both are refused under
// every sampling method, naming why, and store nothing.
TEST_F(FillHunt14, HrbfRefusesCloudsOnNoHeightSheet)
{
    for (const double size : {1e-4, 1.0, 1e5})
        for (const bool sphere : {true, false}) {
            SCOPED_TRACE((sphere ? "sphere of radius " : "wall of size ") + std::to_string(size));
            const Eigen::Vector3d centre = size * Eigen::Vector3d(3.0, 1.0, -2.0);
            Cloud cloud;
            constexpr int kRows = 12;
            for (int i = 0; i < kRows; ++i)
                for (int j = 0; j < 2 * kRows; ++j) {
                    const double a = std::numbers::pi * (i + 0.5) / kRows, b = std::numbers::pi * j / kRows;
                    const Eigen::Vector3d n = sphere ? Eigen::Vector3d(std::sin(a) * std::cos(b),
                                                                       std::sin(a) * std::sin(b), std::cos(a))
                                                     : Eigen::Vector3d(0.0, 1.0, 0.0);
                    const Eigen::Vector3d p =
                        sphere ? centre + size * n
                               : centre + size * Eigen::Vector3d(b / std::numbers::pi - 1.0, 0.0, a / std::numbers::pi);
                    cloud.points.insert(cloud.points.end(), {p.x(), p.y(), p.z()});
                    if (j % 6 == 0)
                        addConstraint(cloud, p, n);
                }
            for (const int method : {0, 1, 2}) {
                const int before = get_surfaces_count();
                EXPECT_EQ(create_hrbf_surface_from_points_and_normals(cloud.points.data(), cloud.pointCount(),
                                                                      cloud.constraints.data(),
                                                                      cloud.constraintCount(), method),
                          0)
                    << "method " << method;
                EXPECT_FALSE(tolvane_test::lastError().empty());
                EXPECT_EQ(get_surfaces_count(), before);
            }
        }
}

} // namespace
