/*
 * Builds test sheets as bundles of closures and draws curves on them by taking control points at
 * the sheet's image of a path through its parameters. The loops are handed on as curve handles,
 * and the fills made from them come back as surface handles whose grid cells are read against the
 * same closures. Distances and the reach are in world units, while areas, outlines and half widths
 * are in the sheet's parameters. The expectations take the sign of an area from the order of the
 * corners, so a loop's polygon has to run counterclockwise.
 */
#include "support/curved_sheets.h"

#include "support/placed_curves.h"
#include "support/surface_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace tolvane::test_support {

using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

namespace {

constexpr double kPi = std::numbers::pi;

// Boehm's insertion of the knot t once into a B-spline of the degree given.
void insertKnot(std::vector<Vec3>& control, std::vector<double>& knots, int degree, double t)
{
    // The last knot not above t; where t is already a knot this is its last copy, so repeated
    // insertion works. t must lie strictly inside the knot range.
    const auto span = static_cast<int>(std::upper_bound(knots.begin(), knots.end(), t) - knots.begin()) - 1;
    std::vector<Vec3> inserted;
    for (int i = 0; i <= static_cast<int>(control.size()); ++i) {
        if (i <= span - degree)
            inserted.push_back(control[i]);
        else if (i > span)
            inserted.push_back(control[i - 1]);
        else {
            // Here knots[i] <= t < knots[i + degree], so the divisor is positive. With 24 cubic
            // control points and even knots in 21sts, t = 0.5 has span 13: points 0 to 10 stay,
            // and i = 11, 12, 13 blend with a = 5/6, 1/2, 1/6.
            const double a = (t - knots[i]) / (knots[i + degree] - knots[i]);
            inserted.push_back((1 - a) * control[i - 1] + a * control[i]);
        }
    }
    control = inserted;
    // Placed after any equal knots, which keeps the vector sorted and one knot longer for the one
    // control point gained.
    knots.insert(knots.begin() + span + 1, t);
}

// The B-spline split into its polynomial pieces, every inner knot inserted up to the degree, and
// the pieces' spans then grown a thousandfold along it: each piece keeps its control points and
// is only run at another speed, so the curve is the same, its first piece run 1000 times as fast
// as its last.
void respaceIntoPieces(std::vector<Vec3>& control, std::vector<double>& knots, int degree)
{
    // The distinct inner knots, copied before any insertion: they count the pieces and later serve
    // to recognise each knot by exact equality.
    std::vector<double> inner;
    for (std::size_t i = degree + 1; i + degree + 1 < knots.size(); ++i)
        if (inner.empty() || knots[i] > inner.back())
            inner.push_back(knots[i]);
    // Once a knot is there as many times as the degree, the pieces on its two sides share just one
    // control point, so their spans can change without moving the curve.
    for (const double t : inner)
        while (std::count(knots.begin(), knots.end(), t) < degree)
            insertKnot(control, knots, degree, t);
    // Spans in the ratio r from each piece to the next, the last 1000 times the first.
    const double ratio = std::pow(1e3, 1.0 / static_cast<double>(inner.size()));
    // Running ends of the pieces, one more piece than inner knots: 20 inner knots give 21 pieces
    // with a ratio of about 1.41, the first span 1 and the last 1000 before the division by the
    // total.
    std::vector<double> ends{0.0};
    for (std::size_t k = 0; k <= inner.size(); ++k)
        ends.push_back(ends.back() + std::pow(ratio, static_cast<double>(k)));
    // All copies of an inner knot move to the same new value, so multiplicities survive; the end
    // knots 0 and 1 are not in the list and stay.
    for (double& knot : knots) {
        const auto piece = std::find(inner.begin(), inner.end(), knot);
        if (piece != inner.end())
            knot = ends[static_cast<std::size_t>(piece - inner.begin()) + 1] / ends.back();
    }
}

}  // namespace

Sheet torus()
{
    // The tightest bend is round the tube, 1/r = 2.5; round the axis it reaches at most 1/(R - r),
    // about 1.67, on the inner side.
    constexpr double R = 1.0, r = 0.4;
    return {[](const Vec2& p) {
                const double w = R + r * std::cos(p.y());
                return Vec3(w * std::cos(p.x()), w * std::sin(p.x()), r * std::sin(p.y()));
            },
            [](const Vec3& p) {
                const double b = std::atan2(p.z(), std::hypot(p.x(), p.y()) - R);
                // The angle b is lifted by a full turn below -pi/2, so -3pi/4 reads as 5pi/4; a
                // keeps atan2's own cut at pi.
                return Vec2(std::atan2(p.y(), p.x()), b < -0.5 * kPi ? b + 2 * kPi : b);
            },
            [](const Vec3& p) { return std::abs(std::hypot(std::hypot(p.x(), p.y()) - R, p.z()) - r); },
            [](const Vec3& p) {
                const double rho = std::hypot(p.x(), p.y());
                // The direction from the nearest point of the tube's centre circle to p. It needs
                // a point off the z axis and off that circle, where no single direction exists.
                return Vec3(p.x() / rho * (rho - R), p.y() / rho * (rho - R), p.z()).normalized();
            },
            1.0 / r};
}

Sheet heightSheet(std::function<double(double, double)> h, std::function<Vec2(double, double)> slopes, double bend)
{
    return {[h](const Vec2& p) { return Vec3(p.x(), p.y(), h(p.x(), p.y())); },
            [](const Vec3& p) { return Vec2(p.x(), p.y()); },
            [h, slopes](const Vec3& p) {
                const Vec2 g = slopes(p.x(), p.y());
                // The vertical gap shortened by the slope: exact for a plane, first order in the
                // gap otherwise. A gap of 0.1 over slopes (1, 0) gives about 0.071.
                return std::abs(p.z() - h(p.x(), p.y())) / std::sqrt(1.0 + g.squaredNorm());
            },
            [slopes](const Vec3& p) {
                const Vec2 g = slopes(p.x(), p.y());
                return Vec3(-g.x(), -g.y(), 1.0).normalized();
            },
            bend};
}

Sheet flipped(const Sheet& sheet)
{
    // The parameters are left alone, so areas measured in them keep their sign when the normal
    // turns.
    return {sheet.at, sheet.parameters, sheet.distance, [normal = sheet.normal](const Vec3& p) { return Vec3(-normal(p)); },
            sheet.bend};
}

Sheet placedSheet(const Sheet& unit, const Placement& place)
{
    const auto local = [place](const Vec3& w) { return local3(place, w); };
    return {[unit, place](const Vec2& p) { return world3(place, unit.at(p)); },
            [unit, local](const Vec3& w) { return unit.parameters(local(w)); },
            [unit, local, place](const Vec3& w) { return place.scale * unit.distance(local(w)); },
            [unit, local, place](const Vec3& w) {
                const Vec3 q = local(w);
                // The normal is carried over as the difference of two mapped points, so a shift
                // cancels, and normalising takes out the scale.
                return Vec3((world3(place, q + unit.normal(q)) - world3(place, q)).normalized());
            },
            unit.bend / place.scale};
}

int sheetSide(const Sheet& sheet, const Vec2& p, const Vec2& q, SideKind kind)
{
    return sheetPath(sheet, [p, q](double t) { return Vec2(p + t * (q - p)); }, kind);
}

int sheetPath(const Sheet& sheet, const std::function<Vec2(double)>& path, SideKind kind)
{
    // For the cubic kinds the inner control points lie on the sheet but the curve only passes near
    // them; the degree-1 side goes through all 24.
    const int degree = kind == SideKind::polyline ? 1 : 3, count = 24;
    std::vector<double> knots(degree + 1, 0.0);
    // Knots crowded towards the start: their spans grow a thousandfold along the side, and the
    // side runs as much faster there.
    const double growth = std::log(1e3);
    // Adds count - degree - 1 inner knots, 20 for a cubic and 22 for degree 1, which with the
    // clamped ends makes the count + degree + 1 knots a B-spline needs.
    for (int j = 1; j + degree < count; ++j) {
        const double s = static_cast<double>(j) / (count - degree);
        // For a crowded cubic the first inner knot falls near 0.0004 instead of 1/21, and the last
        // near 0.72 instead of 20/21.
        knots.push_back(kind == SideKind::crowded ? std::expm1(growth * s) / std::expm1(growth) : s);
    }
    knots.insert(knots.end(), degree + 1, 1.0);
    std::vector<Vec3> control;
    for (int k = 0; k < count; ++k) {
        // t reaches 0 and 1 exactly, and clamped knots make the curve end on its end control
        // points, so neighbouring sides of a loop meet at their corner.
        const double t = static_cast<double>(k) / (count - 1);
        control.push_back(sheet.at(path(t)));
    }
    // 0.5 falls between the even knots 10/21 and 11/21, so two insertions give a double knot and
    // 26 control points.
    if (kind == SideKind::knotted)
        for (int twice = 0; twice < 2; ++twice)
            insertKnot(control, knots, degree, 0.5);
    if (kind == SideKind::respaced)
        respaceIntoPieces(control, knots, degree);
    // The weights are sized here because the insertions add control points: a respaced side has
    // 64, three for each of 21 pieces and one more.
    return placedNurbs3(Placement{}, control, std::vector<double>(control.size(), 1.0), knots, degree);
}

std::vector<int> sheetLoop(const Sheet& sheet, const std::vector<Vec2>& corners, SideKind first, SideKind others,
                           bool firstBackwards)
{
    std::vector<int> curves;
    const std::size_t n = corners.size();
    for (std::size_t k = 0; k < n; ++k) {
        const Vec2 &p = corners[k], &q = corners[(k + 1) % n];
        const SideKind kind = k == 0 ? first : others;
        // Running the first side backwards swaps only its ends; its place in the list stays, so
        // the curves still follow the loop in order.
        curves.push_back(k == 0 && firstBackwards ? sheetSide(sheet, q, p, kind) : sheetSide(sheet, p, q, kind));
    }
    return curves;
}

std::vector<Vec2> parameterPolygon(const Vec2& middle, const Vec2& reach, int n)
{
    std::vector<Vec2> corners;
    for (int k = 0; k < n; ++k) {
        // Corners run counterclockwise, which gives shoelace a positive area; the 0.1 radian
        // offset keeps the first corner off the x direction.
        const double t = 2 * kPi * k / n + 0.1;
        corners.push_back(middle + Vec2(reach.x() * std::cos(t), reach.y() * std::sin(t)));
    }
    return corners;
}

SheetMeasure measureOnSheet(const Sheet& sheet, const std::vector<int>& surfaces, const Outside& outside, bool clipped)
{
    SheetMeasure m;
    const auto fractions = evenFractions(24);
    forEveryCell(surfaces, fractions, fractions, [&](const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3) {
        const Vec3 middle = 0.25 * (p0 + p1 + p2 + p3);
        // Skipped before anything is recorded, so in a clipped measure `outside` stays 0 and the
        // other figures speak for the loop's inside alone.
        if (clipped && outside(sheet.parameters(middle)) > 0.0)
            return;
        m.off = std::max({m.off, sheet.distance(p0), sheet.distance(middle)});
        // The cross product of the diagonals still gives a normal where one edge of the cell has
        // shrunk to a point; a cell with no area has no direction and is not judged for facing.
        const Vec3 n = (p2 - p0).cross(p3 - p1);
        if (n.norm() > 0.0) {
            const double facing = n.normalized().dot(sheet.normal(middle));
            m.leastFacing = std::min(m.leastFacing, facing);
            m.turned += facing < 0.0 ? 1 : 0;
        }
        m.outside = std::max(m.outside, outside(sheet.parameters(middle)));
        const Vec2 a = sheet.parameters(p0), b = sheet.parameters(p1), c = sheet.parameters(p2),
                   d = sheet.parameters(p3);
        // Half the cross product of the diagonals, signed: corners (0,0), (1,0), (1,1), (0,1) give
        // 1, and the same square run the other way gives -1.
        m.area += 0.5 * ((c - a).x() * (d - b).y() - (c - a).y() * (d - b).x());
    });
    return m;
}

double farthestSideFrom(const std::vector<int>& curves, const std::vector<int>& surfaces)
{
    const auto near = patchSurfaces(surfaces);
    double farthest = 0.0;
    for (const int curve : curves)
        for (int k = 0; k <= 40; ++k) {
            const Vec3 p = curveAt(curve, k / 40.0);
            // Stays infinite when no surface could be read, so a bound on the result then fails.
            double nearest = std::numeric_limits<double>::infinity();
            for (const auto* s : near)
                nearest = std::min(nearest, nearestOn(*s, p, 16).distance);
            farthest = std::max(farthest, nearest);
        }
    return farthest;
}

void expectFillOnSheet(const Sheet& sheet, const std::vector<int>& curves, const std::vector<Vec2>& corners,
                       const std::vector<int>& patches, double reach, double halfWidth, double leastFacing)
{
    const SheetMeasure m = measureOnSheet(sheet, patches, outsideOf(corners));
    const double area = shoelace(corners);
    EXPECT_LE(farthestSideFrom(curves, patches), 1e-6 * reach) << "a side is not met";
    // For the torus with its bend of 2.5 and a loop 0.2 across, this allows 0.025.
    EXPECT_LE(m.off, 0.25 * sheet.bend * reach * reach) << "the fill leaves the sheet";
    EXPECT_EQ(m.turned, 0) << "cells turned against the sheet";
    EXPECT_GT(m.leastFacing, leastFacing) << "a cell's normal strays from the sheet's";
    EXPECT_LE(m.outside, 0.02 * halfWidth) << "the fill spills outside the loop";
    EXPECT_NEAR(m.area, area, 0.02 * area) << "the loop is not covered once";
}

void expectSpanningPatchOnSheet(const Sheet& sheet, int surface, const std::vector<Vec2>& corners, double reach,
                                double leastFacing)
{
    const auto outside = outsideOf(corners);
    SheetMeasure m = measureOnSheet(sheet, {surface}, outside, true);
    // The patch may lie either way up, so one that shows a cell turned is measured again against
    // the flipped sheet. A folded patch has turned cells both ways and still fails.
    if (m.leastFacing < 0.0)
        m = measureOnSheet(flipped(sheet), {surface}, outside, true);
    const double area = shoelace(corners);
    EXPECT_LE(m.off, 0.25 * sheet.bend * reach * reach) << "the patch leaves the sheet";
    EXPECT_EQ(m.turned, 0) << "cells turned against the sheet";
    EXPECT_GT(m.leastFacing, leastFacing) << "a cell's normal strays from the sheet's";
    // The magnitude is taken because a patch lying the other way up covers negative parameter
    // area, even after the flip.
    EXPECT_GT(std::abs(m.area), 0.8 * area) << "the patch leaves the loop uncovered";
    EXPECT_LE(std::abs(m.area), 1.05 * area) << "the patch covers the loop more than once";
}

}  // namespace tolvane::test_support
