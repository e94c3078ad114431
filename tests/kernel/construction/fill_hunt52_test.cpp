// Faired plates over frames whose net spreads evenly or not at all in some direction, so that the
// axes of its spread are picked by rounding: a circle and a square in a plane (two equal spreads),
// a strip a thousand times longer than wide, a saddle spreading alike in all three directions, and
// bowls 1e-9 to 1e-3 of their width deep; at unit size, tiny (1e-4, 1e-6) and far out (1e5, 1e8
// from the origin), turned every way, at tolerances 1e-6 to 1e-3 of the size, G1 and G2.
//
// The truth is the frame's own sheet: the plane, or the quadratic height whose Coons patch of its
// parabolic sides is the sheet itself. Every plate is judged over every cell for its distance from
// the sheet, its facing and turned cells, spill outside the frame's plan and (flat) the area
// covered once, and along its rim against every side; and its points, read in the frame's own
// space, against those of the same frame made at unit size at the origin unturned.

#include "interface/registry_fixture.h"
#include "support/fill_measures.h"
#include "support/placed_curves.h"
#include "support/sheet_cells.h"
#include "surfaces/surface.h"
#include "interface/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::Placement;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

enum class Frame {
    circle,  // four quarter arcs of the unit circle: the net spreads alike along both plan axes
    square,  // the square [-1, 1]² in its plane: alike along both too
    strip,   // the rectangle [-1, 1] x [-1e-3, 1e-3]: spread 1:1000 in the plane, none off it
    saddle,  // z = x² - y² over [-1, 1]²: spread alike along x, y and z
    bowl,    // z = depth (x² + y²) over [-1, 1]²: nearly flat
    cylinder,  // z = sqrt(4 - x²) over [-1, 1]²: two arcs across the cylinder of radius 2, two lines along it
    sphere,    // four great arcs of the unit sphere round its pole, through corners 45 degrees from it
};

struct TiedCase {
    const char* name;
    Frame frame;
    double scale;
    double out;        // the origin's distance from the world's, in the world's units
    double tolerance;  // of the size
    int order;
    double depth = 0.0;  // a bowl's
    double wave = 0.0;   // a flat frame's sides' controls waved out in the plane, by this share of the side
    int knots = 12;      // interior knots of each straight side
};

void PrintTo(const TiedCase& c, std::ostream* out) { *out << c.name; }

double heightOf(const TiedCase& c, double x, double y)
{
    if (c.frame == Frame::saddle)
        return x * x - y * y;
    if (c.frame == Frame::bowl)
        return c.depth * (x * x + y * y);
    if (c.frame == Frame::cylinder)
        return std::sqrt(4 - x * x);
    if (c.frame == Frame::sphere)
        return std::sqrt(std::max(0.0, 1 - x * x - y * y));
    return 0.0;
}

Vec3 normalOf(const TiedCase& c, double x, double y)
{
    if (c.frame == Frame::saddle)
        return Vec3(-2 * x, 2 * y, 1).normalized();
    if (c.frame == Frame::bowl)
        return Vec3(-2 * c.depth * x, -2 * c.depth * y, 1).normalized();
    if (c.frame == Frame::cylinder)
        return Vec3(x, 0, std::sqrt(4 - x * x)).normalized();
    if (c.frame == Frame::sphere)
        return Vec3(x, y, heightOf(c, x, y)).normalized();
    return Vec3::UnitZ();
}

std::vector<Vec2> cornersOf(const TiedCase& c)
{
    const double h = c.frame == Frame::strip ? 1e-3 : 1.0;
    return {{-1, -h}, {1, -h}, {1, h}, {-1, h}};
}

// The frame's sides in loop order: arcs, or the sheet's parabolas over the plan's straight sides.
std::vector<int> frameSides(const TiedCase& c, const Placement& place)
{
    std::vector<int> sides;
    const double quarter = std::acos(-1.0) / 2;
    const std::vector<Vec2> corners = cornersOf(c);
    for (int k = 0; k < 4; ++k) {
        if (c.frame == Frame::sphere) {
            const double t = 1 / std::sqrt(2.0);
            const Vec2 p = corners[static_cast<std::size_t>(k)], q = corners[static_cast<std::size_t>((k + 1) % 4)];
            const Vec3 a = Vec3(t * p.x(), t * p.y(), 1).normalized(), b = Vec3(t * q.x(), t * q.y(), 1).normalized();
            sides.push_back(tolvane::test_support::placedArc3(place, Vec3::Zero(), 1.0, a.cross(b).normalized(), a, 0.0,
                                                              std::acos(a.dot(b))));
            continue;
        }
        if (c.frame == Frame::circle) {
            sides.push_back(tolvane::test_support::placedArc3(place, Vec3::Zero(), 1.0, Vec3::UnitZ(), Vec3::UnitX(),
                                                              k * quarter, (k + 1) * quarter));
            continue;
        }
        const Vec2 a = corners[static_cast<std::size_t>(k)], b = corners[static_cast<std::size_t>((k + 1) % 4)];
        if (c.frame == Frame::cylinder) {
            // Round the axis along y, from x = a.x() to b.x() (the arc's start is straight up, its
            // angle towards +x about +y).
            const double reach = std::asin(0.5);
            const double turn = a.y() == b.y() ? (a.x() < b.x() ? 1.0 : -1.0) : 0.0;
            sides.push_back(turn != 0.0 ? tolvane::test_support::placedArc3(place, Vec3(0, a.y(), 0), 2.0, turn * Vec3::UnitY(),
                                                                            Vec3::UnitZ(), -reach, reach)
                                        : tolvane::test_support::placedLine3(place, Vec3(a.x(), a.y(), heightOf(c, a.x(), a.y())),
                                                                             Vec3(b.x(), b.y(), heightOf(c, b.x(), b.y()))));
            continue;
        }
        // x(t) = a + (b - a) t and the height's quadratic c0 + c1 t + c2 t², drawn by its blossom
        // over interior knots graded differently on each side, so that the net has free
        // points to fair and no two sides across from one another break alike.
        const Vec2 m = 0.5 * (a + b);
        const double h0 = heightOf(c, a.x(), a.y()), h1 = heightOf(c, b.x(), b.y());
        const double c2 = 2 * h0 + 2 * h1 - 4 * heightOf(c, m.x(), m.y());
        const Vec3 c0(a.x(), a.y(), h0), c1(b.x() - a.x(), b.y() - a.y(), h1 - h0 - c2);
        std::vector<double> knots{0, 0, 0};
        for (int i = 1; i <= c.knots; ++i)
            knots.push_back(std::pow(i / (c.knots + 1.0), 1.0 + 0.35 * k));
        knots.insert(knots.end(), {1, 1, 1});
        std::vector<Vec3> control;
        for (std::size_t i = 0; i + 3 < knots.size(); ++i)
            control.push_back(c0 + c1 * (0.5 * (knots[i + 1] + knots[i + 2])) +
                              Vec3(0, 0, c2 * knots[i + 1] * knots[i + 2]));
        // Waved out by a share of the Greville abscissa's sine squared, which keeps each corner's
        // turn near its right angle: the side's curvature then jumps at every knot.
        const Vec3 outward(0.5 * (b.y() - a.y()), 0.5 * (a.x() - b.x()), 0.0);
        for (std::size_t i = 1; i + 1 < control.size(); ++i)
            control[i] += c.wave * std::pow(std::sin(std::acos(-1.0) * 0.5 * (knots[i + 1] + knots[i + 2])), 2) *
                          (1.0 + 0.5 * std::sin(2.1 * static_cast<double>(i))) * outward;
        sides.push_back(tolvane::test_support::placedNurbs3(place, control, std::vector<double>(control.size(), 1.0), knots, 2));
    }
    return sides;
}

std::vector<Vec2> planOutline(const TiedCase& c)
{
    if (c.frame != Frame::circle)
        return cornersOf(c);
    std::vector<Vec2> outline;
    for (int i = 0; i < 4000; ++i) {
        const double a = 2 * std::acos(-1.0) * i / 4000;
        outline.emplace_back(std::cos(a), std::sin(a));
    }
    return outline;
}

struct MadePlate {
    int handle = 0;
    const orn::geometry::Surface* surface = nullptr;
    std::vector<int> sides;
};

MadePlate madePlate(const TiedCase& c, const Placement& place)
{
    MadePlate made;
    made.sides = frameSides(c, place);
    made.handle = tolvane::test_support::plateOf(made.sides, c.tolerance * place.scale, c.order, true);
    if (made.handle > 0)
        made.surface = orn_internal::getSurfaceAs<orn::geometry::Surface>(made.handle);
    return made;
}

class FillHunt52TiedSpreads : public tolvane_test::RegistryTest, public testing::WithParamInterface<TiedCase> {};

// Made: through every side along its rim within the tolerance (besides the placement's rounding);
// on the sheet within it at the middle of each of 40 x 40 cells, each facing the sheet's way within
// 25 degrees, none outside the plan by more than the tolerance; a flat frame's plate in its plane
// within a millionth and covering its plan once to 1e-3; and at each of 21 x 21 points within the
// tolerance of the plate of the same frame made unturned at unit size at the origin.
TEST_P(FillHunt52TiedSpreads, FairedPlateKeepsToTheSheetHoweverItsAxesFall)
{
    const TiedCase& c = GetParam();
    const Placement place = tolvane::test_support::turnedPlacement(5252, c.out * Vec3(0.3, -0.8, 0.52).normalized(), c.scale);
    const double rounding = tolvane::test_support::farRounding(place);
    const MadePlate made = madePlate(c, place);
    ASSERT_NE(made.surface, nullptr) << tolvane::test_support::plateError();
    const orn::geometry::Surface& s = *made.surface;
    EXPECT_LE(tolvane::test_support::farthestOffTheRim(s, made.sides), (c.tolerance + rounding) * place.scale)
        << "a side is not met";
    const auto cells = tolvane::test_support::measureSheetCells(
        s, place, [&c](const Vec3& q) { return normalOf(c, q.x(), q.y()); },
        [&c](const Vec3& q) {
            return c.frame == Frame::sphere ? std::abs(q.norm() - 1) : std::abs(q.z() - heightOf(c, q.x(), q.y()));
        },
        40);
    // The thin plate's minimum over a frame on a quadratic sheet is that sheet (its height is
    // biharmonic); over the cylinder's frame it is not, and the plate may leave the cylinder by as
    // much as the arcs' sag, but not past their chords' plane; nor over the sphere's past the
    // corners' plane.
    const double sag = c.frame == Frame::cylinder ? 2 - std::sqrt(3.0) : c.frame == Frame::sphere ? 1 - std::sqrt(0.5) : 0.0;
    EXPECT_LE(cells.off, c.tolerance + sag + rounding) << "the plate leaves the sheet";
    EXPECT_GT(cells.facing(), std::cos(25 * std::acos(-1.0) / 180)) << "a cell turns from the sheet";
    const std::vector<Vec2> outline =
        c.wave > 0.0 || c.frame == Frame::sphere ? tolvane::test_support::drawnOutline(made.sides, place, 2000) : planOutline(c);
    const auto fill = tolvane::test_support::measureFill(place, tolvane::test_support::outsideOf(outline), {made.handle}, 40);
    if (c.frame == Frame::saddle || c.frame == Frame::cylinder || c.frame == Frame::sphere || c.depth > 0.0)
        EXPECT_LE(fill.outside, c.tolerance + rounding) << "the plate spills outside the frame's plan";
    else
        tolvane::test_support::expectFlatRegionFilledOnce(fill, std::abs(tolvane::test_support::shoelace(outline)), place);

    const Placement home;
    const MadePlate unturned = madePlate(c, home);
    ASSERT_NE(unturned.surface, nullptr) << tolvane::test_support::plateError();
    const auto [u0, u1] = s.get_u_range();
    const auto [v0, v1] = s.get_v_range();
    const auto [p0, p1] = unturned.surface->get_u_range();
    const auto [q0, q1] = unturned.surface->get_v_range();
    // Read at the same parameters the two may differ along the sheet (the fairing's walk stops
    // where rounding leaves it); as point sets they must not.
    double apart = 0.0, drift = 0.0;
    std::ostringstream points;
    points.precision(17);
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 20; ++j) {
            const Vec3 here = tolvane::test_support::local3(
                place, s.evaluate(u0 + (u1 - u0) * i / 20.0, v0 + (v1 - v0) * j / 20.0).asVector());
            const Vec3 there = unturned.surface->evaluate(p0 + (p1 - p0) * i / 20.0, q0 + (q1 - q0) * j / 20.0).asVector();
            drift = std::max(drift, (here - there).norm());
            apart = std::max(apart, tolvane::test_support::nearestOn(*unturned.surface, here, 20).distance);
            if (i % 5 == 0 && j % 5 == 0)
                points << here.transpose() << ' ';
        }
    // Read in the frame's own space, for setting the plate beside another build's.
    RecordProperty("points", points.str());
    RecordProperty("driftFromUnturned", testing::PrintToString(drift));
    RecordProperty("apartFromUnturned", testing::PrintToString(apart));
    RecordProperty("offTheSheet", testing::PrintToString(cells.off));
    EXPECT_LE(apart, c.tolerance + rounding) << "turned and moved, the frame's plate is another";
}

const auto kName = [](const auto& drawn) { return std::string(drawn.param.name); };

INSTANTIATE_TEST_SUITE_P(
    EqualSpreads, FillHunt52TiedSpreads,
    testing::Values(TiedCase{"CircleG2", Frame::circle, 1.0, 0.0, 1e-6, 2},
                    TiedCase{"CircleG1FarE8", Frame::circle, 1.0, 1e8, 1e-3, 1},
                    TiedCase{"SquareG2TinyE6", Frame::square, 1e-6, 0.0, 1e-6, 2},
                    TiedCase{"SquareG1FarE5", Frame::square, 1.0, 1e5, 1e-5, 1},
                    TiedCase{"SaddleG2", Frame::saddle, 1.0, 0.0, 1e-6, 2},
                    TiedCase{"SaddleG1TinyE4FarE5", Frame::saddle, 1e-4, 1e5 * 1e-4, 1e-4, 1},
                    TiedCase{"SaddleG2FarE8", Frame::saddle, 1.0, 1e8, 1e-3, 2}),
    kName);

INSTANTIATE_TEST_SUITE_P(
    DegenerateSpreads, FillHunt52TiedSpreads,
    testing::Values(TiedCase{"StripG2", Frame::strip, 1.0, 0.0, 1e-6, 2},
                    TiedCase{"StripG1FarE5", Frame::strip, 1.0, 1e5, 1e-4, 1},
                    TiedCase{"BowlDepthE9G2", Frame::bowl, 1.0, 0.0, 1e-6, 2, 1e-9},
                    TiedCase{"BowlDepthE6G1FarE5", Frame::bowl, 1.0, 1e5, 1e-6, 1, 1e-6},
                    TiedCase{"BowlDepthE3G2TinyE6", Frame::bowl, 1e-6, 0.0, 1e-5, 2, 1e-3},
                    TiedCase{"BowlDepthE3G1FarE8", Frame::bowl, 1.0, 1e8, 1e-3, 1, 1e-3}),
    kName);

// A frame on a cylinder, its Coons patch the cylinder itself: curved, and spread unevenly along
// all three axes. Faired, the plate leaves the cylinder by 2.4e-3 (G2), 3.0e-3 (G1) of the size,
// alike on the build before the plate was faired in its own axes, within 6e-15 of the same plate.
INSTANTIATE_TEST_SUITE_P(
    OnACylinder, FillHunt52TiedSpreads,
    testing::Values(TiedCase{"CylinderG2", Frame::cylinder, 1.0, 0.0, 1e-6, 2},
                    TiedCase{"CylinderG1FarE5", Frame::cylinder, 1.0, 1e5, 1e-5, 1},
                    TiedCase{"CylinderG2TinyE6FarE8", Frame::cylinder, 1e-6, 1e2, 1e-3, 2}),
    kName);

// Great arcs round a sphere's pole: its net spreads alike along the two axes across the pole.
INSTANTIATE_TEST_SUITE_P(
    OnASphere, FillHunt52TiedSpreads,
    testing::Values(TiedCase{"SphereG2", Frame::sphere, 1.0, 0.0, 1e-6, 2},
                    TiedCase{"SphereG1FarE8", Frame::sphere, 1.0, 1e8, 1e-3, 1},
                    TiedCase{"SphereG2TinyE4", Frame::sphere, 1e-4, 0.0, 1e-5, 2}),
    kName);

// Flat frames whose sides wave in their plane, their curvature jumping at every knot: the fairing
// system spreads its scales widely, and the plate must keep to the plane within a millionth. Solved
// in world axes the square's plate left its plane by 7.4e-5 (G2, unit) and 1.5e-5 (G2, 1e-6 of the
// size 1e2 out); in the net's own axes by 3e-15 and 4.8e-7. Read at the same parameters, its turned
// and unturned plates still part along the plane by up to 2.3e-4 of the size (G2, unit).
INSTANTIATE_TEST_SUITE_P(
    WavyInThePlane, FillHunt52TiedSpreads,
    testing::Values(TiedCase{"SquareTwentyKnotsG2", Frame::square, 1.0, 0.0, 1e-6, 2, 0.0, 0.04, 20},
                    TiedCase{"SquareTwentyKnotsG1FarE5", Frame::square, 1.0, 1e5, 1e-6, 1, 0.0, 0.04, 20},
                    TiedCase{"SquareTwentyKnotsG2TinyE6FarE8", Frame::square, 1e-6, 1e2, 1e-4, 2, 0.0, 0.04, 20},
                    TiedCase{"StripTwentyKnotsG2", Frame::strip, 1.0, 0.0, 1e-6, 2, 0.0, 0.04, 20},
                    TiedCase{"StripSixteenKnotsG1TinyE4", Frame::strip, 1e-4, 0.0, 1e-5, 1, 0.0, 0.04, 16}),
    kName);

}  // namespace
