// Which sides of a frame run along one another, against frames drawn so that the truth is known:
// slivers down to 1:1e5 whose sides meet square, sides that creep from their corners, corners as
// sharp as a sliver's, at sizes 1e-4 to 1e5 and 1e3 of their size out, where no two sides run
// along; and sides there and back, a side folding back along its neighbour and a side pinched
// onto the one across, where the stretch they share is known to a step of the sampling.

#include "construction/sides_along.h"
#include "curves/bspline_curve.h"
#include "curves/line_curve.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using orn::foundation::Point3D;
using orn::geometry::BSplineCurve;
using orn::geometry::Curve;
using orn::geometry::LineCurve;
using orn::geometry::SidesAlong;
using orn::geometry::sidesRunningAlong;
using Point = Eigen::Vector2d;

// One step of the 64 the sides are read at, as a share of a side.
constexpr double kStep = 1.0 / 64;

// A frame drawn in its own unit coordinates, placed at `size` and 1e3 of that out; its tolerance
// is 1e-6 of its size, as the fills take it.
struct Placed {
    double size = 1.0;

    Point3D at(const Point& p) const
    {
        return Point3D(size * Eigen::Vector3d(1e3 + p.x(), -2e3 + p.y(), 3e3));
    }
    double tolerance() const { return 1e-6 * size; }
};

using Sides = std::vector<std::shared_ptr<Curve>>;

std::shared_ptr<Curve> line(const Placed& place, const Point& a, const Point& b)
{
    return std::make_shared<LineCurve>(place.at(a), place.at(b));
}

// The segment from a to b as a clamped cubic of 20 control points that crowd towards both ends
// as the sixth power of the distance from them: it leaves each end a millionth of its length over
// the first tenth of its parameter.
std::shared_ptr<Curve> creeping(const Placed& place, const Point& a, const Point& b)
{
    constexpr int kPoints = 20;
    std::vector<Point3D> control;
    for (int k = 0; k < kPoints; ++k) {
        const double s = double(k) / (kPoints - 1);
        const double share = std::pow(s, 6) / (std::pow(s, 6) + std::pow(1 - s, 6));
        control.push_back(place.at(a + share * (b - a)));
    }
    std::vector<double> knots(4, 0.0);
    for (int k = 1; k < kPoints - 3; ++k)
        knots.push_back(double(k) / (kPoints - 3));
    knots.insert(knots.end(), 4, 1.0);
    return std::make_shared<BSplineCurve>(control, knots, 3);
}

// The polyline through the points, as a curve of degree one.
std::shared_ptr<Curve> polyline(const Placed& place, const std::vector<Point>& points)
{
    std::vector<Point3D> control;
    for (const Point& p : points)
        control.push_back(place.at(p));
    std::vector<double> knots{0.0, 0.0};
    for (std::size_t k = 1; k + 1 < points.size(); ++k)
        knots.push_back(double(k) / double(points.size() - 1));
    knots.insert(knots.end(), 2, 1.0);
    return std::make_shared<BSplineCurve>(control, knots, 1);
}

using Draw = std::shared_ptr<Curve> (*)(const Placed&, const Point&, const Point&);

// The closed polygon through the corners, each side drawn by `draw`.
Sides polygon(const Placed& place, const std::vector<Point>& corners, Draw draw)
{
    Sides sides;
    for (std::size_t k = 0; k < corners.size(); ++k)
        sides.push_back(draw(place, corners[k], corners[(k + 1) % corners.size()]));
    return sides;
}

std::optional<SidesAlong> alongOf(const Sides& sides, double tolerance)
{
    std::vector<const Curve*> raw;
    for (const auto& side : sides)
        raw.push_back(side.get());
    return sidesRunningAlong(raw, tolerance);
}

const double kSizes[] = {1e-4, 1.0, 1e5};

struct Drawn {
    const char* name;
    Draw draw;
};

const Drawn kDrawings[] = {{"lines", line}, {"creeping", creeping}};

// Slivers 1 x h down to 1:1e5 (a short side ten tolerances long), whose sides meet square, and
// the quads the corner fills cut from them about their centres: no two sides run along, however
// short a side is or however slowly it leaves its corners.
TEST(SidesAlong, SliversMeetingSquareHaveNoSidesAlong)
{
    for (const double size : kSizes)
        for (const double height : {1e-3, 1e-4, 1e-5})
            for (const Drawn& drawn : kDrawings) {
                SCOPED_TRACE(testing::Message() << drawn.name << ", 1 x " << height << " at " << size);
                const Placed place{size};
                const std::vector<std::vector<Point>> frames = {
                    {{0, 0}, {1, 0}, {1, height}, {0, height}},
                    {{0, 0}, {0.5, 0}, {0.5, 0.5 * height}, {0, 0.5 * height}}};
                for (const auto& corners : frames) {
                    const auto along = alongOf(polygon(place, corners, drawn.draw), place.tolerance());
                    EXPECT_FALSE(along) << along->describe();
                }
            }
}

// Quads with a corner as sharp as a sliver's (the corner between a long side and a spoke to the
// sliver's centre), down to 2e-5: their sides stand within the tolerance of one another for
// several steps about that corner, and part by ten tolerances and more before they end.
TEST(SidesAlong, SharpCornersAreNoStretch)
{
    for (const double size : kSizes)
        for (const double height : {1e-4, 1e-5})
            for (const Drawn& drawn : kDrawings) {
                SCOPED_TRACE(testing::Message() << drawn.name << ", height " << height << " at " << size);
                const Placed place{size};
                const auto along = alongOf(polygon(place, {{0, 0}, {1, 0}, {1, height}, {0.5, height}}, drawn.draw),
                                           place.tolerance());
                EXPECT_FALSE(along) << along->describe();
            }
}

// A triangle drawn as four sides, one of them a point where two of its corners meet (exactly, or
// half the tolerance long): all of that side lies within the tolerance of both its neighbours, yet
// it runs along neither, whichever side it is.
TEST(SidesAlong, APointSideRunsAlongNone)
{
    const std::vector<Point> corners{{0, 0}, {1, 0}, {0.35, 0.8}};
    for (const double size : kSizes)
        for (const double length : {0.0, 0.5e-6})
            for (std::size_t point = 0; point < 4; ++point) {
                SCOPED_TRACE(testing::Message() << "side " << point << " a point " << length << " long at " << size);
                const Placed place{size};
                Sides sides = polygon(place, corners, line);
                const Point at = corners[point % 3];
                sides.insert(sides.begin() + std::ptrdiff_t(point), polyline(place, {at, at + Point(length, 0)}));
                const auto along = alongOf(sides, place.tolerance());
                EXPECT_FALSE(along) << along->describe();
            }
}

// A convex quad whose right side is 1.5 to 3 tolerances long and leaves both its corners at wide
// angles: its lower part lies within the tolerance of the bottom and its upper part of the top,
// only for the corners, the side parting from each by more than the tolerance before it ends.
TEST(SidesAlong, AShortSideMeetingItsNeighboursAtAnAngleRunsAlongNone)
{
    for (const double size : kSizes)
        for (const double length : {1.5e-6, 2e-6, 3e-6})
            for (const Drawn& drawn : kDrawings) {
                SCOPED_TRACE(testing::Message() << drawn.name << ", a side " << length << " long at " << size);
                const Placed place{size};
                const auto along =
                    alongOf(polygon(place, {{0, 0}, {1, 0}, {1, length}, {0.2, 0.7}}, drawn.draw), place.tolerance());
                EXPECT_FALSE(along) << along->describe();
            }
}

// Where sides do run along one another: which two, and the stretch of the first, in its unit
// parameter (a line's share of its length), to a step of the sampling.
struct Overlap {
    const char* name;
    Sides (*frame)(const Placed&);
    int side;
    int other;
    double from;
    double to;
};

// A segment there and back twice.
Sides thereAndBack(const Placed& place)
{
    const auto there = line(place, {0, 0}, {1, 0.5});
    const auto back = line(place, {1, 0.5}, {0, 0});
    return {there, back, there, back};
}

// The segment's way back ends 0.9 of the tolerance beside its start, with a side as short to
// close the frame: the sides meet at an angle, but stay within the tolerance all along.
Sides backWithinTheTolerance(const Placed& place)
{
    const Point aside{0, 0.9e-6};
    return {line(place, {0, 0}, {1, 0}), line(place, {1, 0}, aside), line(place, aside, {0, 0})};
}

// The second side leaves the first's end back along it for 0.4 of its length, then turns.
Sides foldedBack(const Placed& place)
{
    return {line(place, {0, 0}, {1, 0}), polyline(place, {{1, 0}, {0.6, 0}, {0.6, 0.5}}),
            line(place, {0.6, 0.5}, {0, 0.5}), line(place, {0, 0.5}, {0, 0})};
}

// The side across comes within half the tolerance of the first over its middle fifth.
Sides pinched(const Placed& place)
{
    const double in = 0.5e-6;
    return {line(place, {0, 0}, {1, 0}), line(place, {1, 0}, {1, 1}),
            polyline(place, {{1, 1}, {0.7, 1}, {0.6, in}, {0.4, in}, {0.3, 1}, {0, 1}}), line(place, {0, 1}, {0, 0})};
}

// A side two tolerances long up from the bottom's end, then a side coming back down onto the
// bottom and along it from 0.95 to 0.4 before it rises: it stands within the tolerance of the
// bottom from 0.975 on, down to its turn.
Sides foldedBackBesideAShortSide(const Placed& place)
{
    const Point up{1, 2e-6}, top{0.2, 0.7};
    return {line(place, {0, 0}, {1, 0}), line(place, {1, 0}, up), polyline(place, {up, {0.95, 0}, {0.4, 0}, top}),
            line(place, top, {0, 0})};
}

// A segment there and back, closed by a side that is a point.
Sides thereBackAndAPoint(const Placed& place)
{
    return {line(place, {0, 0}, {1, 0.5}), line(place, {1, 0.5}, {0, 0}), polyline(place, {{0, 0}, {0, 0}})};
}

const Overlap kOverlaps[] = {{"there and back", thereAndBack, 0, 1, 0.0, 1.0},
                             {"there, back and a point", thereBackAndAPoint, 0, 1, 0.0, 1.0},
                             {"back within the tolerance", backWithinTheTolerance, 0, 1, 0.0, 1.0},
                             {"folded back", foldedBack, 0, 1, 0.6, 1.0},
                             {"folded back beside a short side", foldedBackBesideAShortSide, 0, 2, 0.4, 0.975},
                             {"pinched", pinched, 0, 2, 0.4, 0.6}};

TEST(SidesAlong, SidesThatRunAlongAreFoundWithTheirStretch)
{
    for (const double size : kSizes)
        for (const Overlap& overlap : kOverlaps) {
            SCOPED_TRACE(testing::Message() << overlap.name << " at " << size);
            const Placed place{size};
            const auto along = alongOf(overlap.frame(place), place.tolerance());
            ASSERT_TRUE(along);
            EXPECT_EQ(along->side, overlap.side) << along->describe();
            EXPECT_EQ(along->other, overlap.other) << along->describe();
            EXPECT_NEAR(along->from, overlap.from, kStep) << along->describe();
            EXPECT_NEAR(along->to, overlap.to, kStep) << along->describe();
            EXPECT_EQ(along->describe().rfind("sides " + std::to_string(overlap.side) + " and " +
                                                  std::to_string(overlap.other) + " run along one another over [",
                                              0),
                      0u);
        }
}

} // namespace
