// G2 multi-patch surfaces over lone faces of 12 to 40 sides with reflex corners, made by cutting
// them at those corners into pieces: crosses, stars, combs and square spirals, polygons of 17 to 21
// sides with one notch (cut into pieces of 9 to 11 sides), an L with a side 1e-3 of the rest and squares
// with a reflex corner of 181° to 190°; on the plane, saddles, cubic and steep height sheets, a cylinder,
// a torus, spheres the face is 1e-3 to 1.2 rad across and spheroids 1:1.01 to 1:1.1 (whose sides
// follow meridians and parallels, small circles); at 1e-4, 1 and 1e5 and 1e3 sizes out; and a
// cross on a sphere whose sides run on down a cylinder, where no G2 surface passes. The
// closed-form surface is the truth over every cell and across every seam; the made surface must
// cover the face's own area and reach no further than its boundary.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "multipatch/hunt_made.h"
#include "multipatch/network_fixtures.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt26.h"
#include "support/hunt_patch_measure.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntCurve;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::HuntPlacement;
using tolvane::test_support::QuarticSheet;
using tolvane_test::caseName;
using tolvane_test::rounding;
using Made = tolvane_test::HuntMade;
using Outline = std::vector<Eigen::Vector2d>;

constexpr double kPi = std::numbers::pi;
constexpr int kGrid = 12;

// ---- The outlines, counter-clockwise within [−1, 1]²

// `points` tips a unit out, the reflex corners between them `inner` out.
Outline star(int points, double inner)
{
    Outline corners;
    for (int k = 0; k < 2 * points; ++k) {
        const double angle = kPi / 2 + k * kPi / points;
        const double radius = k % 2 == 0 ? 1.0 : inner;
        corners.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
    }
    return corners;
}

// A back along y = −1 to −0.4 and `teeth` teeth up from it to y = 1, each as wide as the gap
// between two: 4 × `teeth` sides.
Outline comb(int teeth)
{
    const double step = 2.0 / (2 * teeth - 1);
    Outline corners{{-1, -1}, {1, -1}};
    for (int k = teeth - 1; k >= 0; --k) {
        const double right = -1 + (2 * k + 1) * step, left = -1 + 2 * k * step;
        corners.emplace_back(right, 1);
        corners.emplace_back(left, 1);
        if (k > 0) {
            corners.emplace_back(left, -0.4);
            corners.emplace_back(left - step, -0.4);
        }
    }
    return corners;
}

// A strip 0.2 wide along a square spiral of `turns` left turns, from (−0.9, −0.9) east, each leg
// 0.2 shorter than the one before the last: 2 (`turns` + 2) sides, a reflex corner at each turn.
Outline spiral(int turns)
{
    const std::array<Eigen::Vector2d, 4> ways{Eigen::Vector2d(1, 0), Eigen::Vector2d(0, 1), Eigen::Vector2d(-1, 0),
                                              Eigen::Vector2d(0, -1)};
    std::vector<Eigen::Vector2d> line{{-0.9, -0.9}};
    double length = 1.8;
    for (int leg = 0; leg <= turns; ++leg) {
        if (leg >= 2 && leg % 2 == 0)
            length -= 0.4;
        line.push_back(line.back() + length * ways[static_cast<std::size_t>(leg % 4)]);
    }
    const auto left = [&](std::size_t leg) {
        return Eigen::Vector2d(-ways[leg % 4].y(), ways[leg % 4].x());
    };
    const double half = 0.1;
    Outline right_side, left_side;
    for (std::size_t k = 0; k < line.size(); ++k) {
        const std::size_t before = k == 0 ? 0 : k - 1, after = std::min(k, line.size() - 2);
        const Eigen::Vector2d offset = half * (left(before) + left(after)) / (before == after ? 2.0 : 1.0);
        right_side.push_back(line[k] - offset);
        left_side.push_back(line[k] + offset);
    }
    Outline corners = right_side;
    corners.insert(corners.end(), left_side.rbegin(), left_side.rend());
    return corners;
}

// A regular polygon of `sides` − 1 sides one of whose sides is bent in at its middle to a reflex
// corner of 200°.
Outline notchedPolygon(int sides)
{
    Outline corners;
    const int round = sides - 1;
    for (int k = 0; k < round; ++k) {
        const double angle = -kPi / 2 + (k + 0.5) * 2 * kPi / round;
        corners.emplace_back(std::cos(angle), std::sin(angle));
    }
    const Eigen::Vector2d a = corners.back(), b = corners.front();
    corners.push_back((a + b) / 2 + std::tan(10 * kPi / 180) * (b - a).norm() / 2 * Eigen::Vector2d(0, 1));
    return corners;
}

// An L whose reflex corner is cut off by a side `side` long.
Outline chamferedL(double side)
{
    const double d = side / std::sqrt(2.0);
    return {{-1, -1}, {1, -1}, {1, 0}, {d, 0}, {0, d}, {0, 1}, {-1, 1}};
}

// A square whose top side is bent in at its middle to a reflex corner of `reflex` degrees.
Outline bentSquare(double reflex)
{
    return {{-1, -1}, {1, -1}, {1, 1}, {0, 1 - std::tan((reflex - 180) / 2 * kPi / 180)}, {-1, 1}};
}

// ---- The surfaces, with the way back from a point to its parameters

struct Sheet {
    CarriedSurface surface;
    std::function<Eigen::Vector2d(const Eigen::Vector3d&)> parameters;
    Eigen::Vector2d centre;
    double across;  // the outline's [−1, 1]² times this about `centre`
};

Sheet heightSheet(const QuarticSheet& s, double across)
{
    return {tolvane::test_support::quarticSheet(s), [](const Eigen::Vector3d& p) { return Eigen::Vector2d(p.x(), p.y()); },
            Eigen::Vector2d::Zero(), across};
}

Eigen::Vector2d roundAxis(const Eigen::Vector3d& p, double along)
{
    return {std::atan2(p.y(), p.x()), along};
}

Sheet cylinder() {
    return {tolvane::test_support::unitCylinder(), [](const Eigen::Vector3d& p) { return roundAxis(p, p.z()); },
            Eigen::Vector2d::Zero(), 0.8};
}

Sheet torus() {
    return {tolvane::test_support::torus(2.0, 0.7),
            [](const Eigen::Vector3d& p) { return roundAxis(p, std::atan2(p.z(), std::hypot(p.x(), p.y()) - 2.0)); },
            Eigen::Vector2d::Zero(), 0.6};
}

// About the equator, the outline's x along the longitude and y along the latitude.
Sheet spheroid(double c, double across)
{
    return {tolvane::test_support::spheroid(c),
            [c](const Eigen::Vector3d& p) { return roundAxis(p, std::asin(std::clamp(p.z() / c, -1.0, 1.0))); },
            Eigen::Vector2d::Zero(), across};
}

// The distance of q outside the outline (negative inside).
double outsideOutline(const Outline& corners, const Eigen::Vector2d& q)
{
    double nearest = 1e300;
    bool inside = false;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const Eigen::Vector2d a = corners[k], b = corners[(k + 1) % corners.size()];
        const double t = std::clamp((q - a).dot(b - a) / (b - a).squaredNorm(), 0.0, 1.0);
        nearest = std::min(nearest, (a + t * (b - a) - q).norm());
        if ((a.y() > q.y()) != (b.y() > q.y()) && q.x() < a.x() + (q.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y()))
            inside = !inside;
    }
    return inside ? -nearest : nearest;
}

// The area of the surface over the outline: Gauss–Legendre across strips of the parameters' x,
// between the crossings of each strip's middle lines with the outline's straight sides.
double trueArea(const CarriedSurface& surface, const Outline& corners)
{
    constexpr std::array<double, 4> kNodes{-0.8611363115940526, -0.3399810435848563, 0.3399810435848563,
                                           0.8611363115940526};
    constexpr std::array<double, 4> kWeights{0.3478548451374538, 0.6521451548625461, 0.6521451548625461,
                                             0.3478548451374538};
    const auto density = [&](const Eigen::Vector2d& q) {
        const double h = 1e-6;
        const Eigen::Vector3d du = (surface.point(q + Eigen::Vector2d(h, 0)) - surface.point(q - Eigen::Vector2d(h, 0))) / (2 * h);
        const Eigen::Vector3d dv = (surface.point(q + Eigen::Vector2d(0, h)) - surface.point(q - Eigen::Vector2d(0, h))) / (2 * h);
        return du.cross(dv).norm();
    };
    double low = 1e300, high = -1e300;
    for (const auto& c : corners) {
        low = std::min(low, c.x());
        high = std::max(high, c.x());
    }
    // Strips end at every corner's x, so that each holds whole pieces of the sides.
    std::vector<double> cuts{low, high};
    for (const auto& c : corners)
        cuts.push_back(c.x());
    std::sort(cuts.begin(), cuts.end());
    double area = 0.0;
    constexpr int kStrips = 24;
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k)
        for (int s = 0; s < kStrips; ++s) {
            const double from = cuts[k] + (cuts[k + 1] - cuts[k]) * s / kStrips;
            const double to = cuts[k] + (cuts[k + 1] - cuts[k]) * (s + 1) / kStrips;
            if (!(to > from))
                continue;
            for (std::size_t i = 0; i < kNodes.size(); ++i) {
                const double x = (from + to) / 2 + (to - from) / 2 * kNodes[i];
                std::vector<double> ys;
                for (std::size_t e = 0; e < corners.size(); ++e) {
                    const Eigen::Vector2d a = corners[e], b = corners[(e + 1) % corners.size()];
                    if ((a.x() > x) != (b.x() > x))
                        ys.push_back(a.y() + (x - a.x()) * (b.y() - a.y()) / (b.x() - a.x()));
                }
                std::sort(ys.begin(), ys.end());
                for (std::size_t j = 0; j + 1 < ys.size(); j += 2)
                    for (std::size_t g = 0; g < kNodes.size(); ++g) {
                        const double y = (ys[j] + ys[j + 1]) / 2 + (ys[j + 1] - ys[j]) / 2 * kNodes[g];
                        area += (to - from) / 2 * kWeights[i] * (ys[j + 1] - ys[j]) / 2 * kWeights[g] * density({x, y});
                    }
            }
        }
    return area;
}

// The area of the made patches, in the network's units: that of their grids' triangles over every
// cell and over cells twice as wide, extrapolated to cells of no width. The triangles cut across
// the surface's bend by the square of their width: a square spiral's legs on a saddle, read over
// 12 cells each, came to 1.4e-3 short of the area that 48 cells read to within 9.1e-5.
double madeArea(const std::vector<Eigen::Vector3d>& points)
{
    static_assert(kGrid % 2 == 0, "the wider cells take every other point");
    const std::size_t side = kGrid + 1;
    const auto gridArea = [&](std::size_t step) {
        double area = 0.0;
        for (std::size_t patch = 0; patch + side * side <= points.size(); patch += side * side) {
            const auto at = [&](std::size_t i, std::size_t j) { return points[patch + i * side + j]; };
            for (std::size_t i = 0; i + step < side; i += step)
                for (std::size_t j = 0; j + step < side; j += step) {
                    const Eigen::Vector3d a = at(i, j), b = at(i + step, j), c = at(i + step, j + step),
                                          d = at(i, j + step);
                    area += ((b - a).cross(c - a).norm() + (c - a).cross(d - a).norm()) / 2;
                }
        }
        return area;
    };
    const double fine = gridArea(1);
    return fine + (fine - gridArea(2)) / 3;
}

// ---- The cases

enum class Place { Unit, Tiny, Huge, Far };

HuntPlacement placement(Place place)
{
    const double scale = place == Place::Tiny ? 1e-4 : place == Place::Huge ? 1e5 : 1.0;
    return tolvane_test::turnedHuntPlacement(130000, Eigen::Vector3d(0.3, -0.8, 0.5), scale, place == Place::Far);
}

struct CutCase {
    const char* name;
    std::function<Outline()> outline;
    std::function<Sheet()> sheet;
    Place place = Place::Unit;
};

void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }

Outline onSheet(const Outline& outline, const Sheet& sheet)
{
    Outline corners;
    for (const auto& c : outline)
        corners.push_back(sheet.centre + sheet.across * c);
    return corners;
}

Made make(const HuntNetwork& network)
{
    return tolvane_test::makeHuntSurface(network, 130999, kGrid, {}, tolvane::test_support::SeamDifferences::Extrapolated);
}

bool flat(const Sheet& sheet)
{
    const CarriedSurface& s = sheet.surface;
    for (const Eigen::Vector2d& q : {Eigen::Vector2d(0.3, -0.2), Eigen::Vector2d(-0.5, 0.4), Eigen::Vector2d(0.1, 0.6)})
        if (std::abs(s.point(q).z()) > 0.0)
            return false;
    return true;
}

class MultiPatchHunt30CutFaces : public tolvane_test::RegistryTest, public testing::WithParamInterface<CutCase> {};

// Made as one face, within 3e-3 of the size and 0.08 rad of the surface's normal over every cell
// (the bound of MultiPatchHunt25's many-sided faces; the plane to 1e-9 and 1e-7 rad), no cell
// turned over, the seams closed to 1e-9 of the size, the patches' normals there within 1e-4 rad
// and the form across them within 5e-2 over the size; reaching no more than 1e-6 of the size (a
// sheet's sides carried at degree 11 keep to it) beyond the face's boundary and covering its
// area to 1e-3 (grids of 12 × 12 cells over each patch cut corners off curved sheets).
// Where `turn_refusal` is given, a refusal naming how far a piece's normal leaves the surface, a
// figure in that text, is allowed too.
void expectTheSurfaceOverTheFace(const CutCase& c, const char* turn_refusal = nullptr)
{
    const Sheet sheet = c.sheet();
    const Outline corners = onSheet(c.outline(), sheet);
    HuntNetwork n = tolvane::test_support::carriedFace(sheet.surface, corners, placement(c.place));
    n.outside = [&](const Eigen::Vector3d& p) { return outsideOutline(corners, sheet.parameters(p)); };
    SCOPED_TRACE(n.name.substr(0, 200));
    const Made m = make(n);
    tolvane_test::printHuntSurface(n, m, true);
    if (turn_refusal && m.made.code != 0) {
        EXPECT_NE(m.made.reason.find(turn_refusal), std::string::npos) << m.made.reason;
        EXPECT_TRUE(tolvane::test_support::namesAFigure(m.made.reason)) << m.made.reason;
        return;
    }
    ASSERT_EQ(m.made.code, 0) << m.made.reason;
    const double area = trueArea(sheet.surface, corners), made = madeArea(m.measure.points);
    std::printf("  %s: beyond %.3g of the size, area %.6g of %.6g (%.3g)\n", c.name, m.measure.beyond / m.measure.size,
                made, area, made / area - 1);
    const bool plane = flat(sheet);
    tolvane_test::expectOnTheSurface(n, m, plane ? 1e-9 : 3e-3, (plane ? 1e-7 : 0.08) + 1e3 * rounding(n));
    EXPECT_LE(m.measure.beyond, (1e-6 + rounding(n)) * m.measure.size) << "a piece reaches beyond the face";
    EXPECT_NEAR(made / area, 1.0, plane ? 1e-9 : 1e-3) << "the pieces cover other than the face";
}

TEST_P(MultiPatchHunt30CutFaces, AreTheSurfaceOverTheFace) { expectTheSurfaceOverTheFace(GetParam()); }

const auto kPlane = [] { return heightSheet({}, 1.0); };
const auto kSaddle = [] { return heightSheet({.a = 0.4, .c = -0.4}, 1.0); };
const auto kCubic = [] { return heightSheet({.cubic = 0.3}, 1.0); };
const auto kSteep = [] { return heightSheet({.p = 2.0, .q = 1.0, .a = 0.2}, 1.0); };
const auto kCylinder = [] { return cylinder(); };
const auto kTorus = [] { return torus(); };
const auto kSphere = [] { return spheroid(1.0, 0.5); };
const auto kSmallSphere = [] { return spheroid(1.0, 1e-3); };
const auto kBigSphere = [] { return spheroid(1.0, 1.2); };
const auto kSpheroid101 = [] { return spheroid(1.01, 0.5); };
const auto kSpheroid105 = [] { return spheroid(1.05, 0.5); };
const auto kSpheroid11 = [] { return spheroid(1.1, 0.5); };

const auto kCross = [] { return tolvane::test_support::reflexOutline(tolvane::test_support::ReflexOutline::Cross); };
const auto kStar6 = [] { return star(6, 0.5); };
const auto kStar8 = [] { return star(8, 0.6); };
const auto kStar10 = [] { return star(10, 0.7); };
const auto kStar16 = [] { return star(16, 0.8); };
const auto kStar20 = [] { return star(20, 0.85); };
const auto kComb3 = [] { return comb(3); };
const auto kComb5 = [] { return comb(5); };
const auto kComb8 = [] { return comb(8); };
const auto kComb10 = [] { return comb(10); };
const auto kSpiral6 = [] { return spiral(6); };
const auto kSpiral7 = [] { return spiral(7); };
const auto kNotched17 = [] { return notchedPolygon(17); };
const auto kNotched19 = [] { return notchedPolygon(19); };
const auto kShortSide = [] { return chamferedL(1e-3); };
const auto kBent = [] { return bentSquare(181); };
const auto kBent1815 = [] { return bentSquare(181.5); };
const auto kBent182 = [] { return bentSquare(182); };
const auto kBent185 = [] { return bentSquare(185); };
const auto kBent190 = [] { return bentSquare(190); };

// Each holds: 0 cells turned, no point beyond the face (1e-16 of the size at 1, 5e-14 far out),
// the plane to 1.5e-8 rad with its area to 1e-11; crosses 3.6e-8 to 8e-5 of their area off it on
// spheres of radius 1e-3 to 2 times the face, and at 1e-4 and far out as at 1; squares bent in
// to 181° to 190° on the sphere 9.3e-5 to 2.1e-4 of the size and 0.003 to 0.0052 rad off it (at
// 181°, 1.8e-3 and 0.0144 rad while the node at the bend took its form across from the sides'
// twists), round the cylinder 4.4e-4 to 4.9e-4 and 0.0038 to 0.0061 rad, on the saddle
// z = 0.4 (x² − y²) at 181° (at 1e-4 as at 1) and 185° 3.7e-6 and 3.1e-6 of the size and 2.4e-4
// and 3.2e-4 rad, their area to 1.1e-4 (before their ribbons read the saddle their sides fit,
// 0.036 and 0.030 of the size and 0.377 and 0.362 rad off as sound, covering 1.0087 and 1.0070
// times the area); an L whose reflex corner is cut off by a side 1e-3
// of the rest on the plane to 5e-12 of the size far out, round the cylinder 6.6e-4 and 0.0128
// rad.
const CutCase kCutCases[] = {
    {"CrossPlane", kCross, kPlane},
    {"CrossSphere", kCross, kSphere},
    {"CrossSmallSphere", kCross, kSmallSphere},
    {"CrossBigSphere", kCross, kBigSphere},
    {"CrossSphereTiny", kCross, kSphere, Place::Tiny},
    {"CrossSphereFar", kCross, kSphere, Place::Far},
    {"Star6Plane", kStar6, kPlane},
    {"Star6Sphere", kStar6, kSphere},
    {"Star10Plane", kStar10, kPlane},
    {"Star16Plane", kStar16, kPlane},
    {"Comb3Plane", kComb3, kPlane},
    {"Spiral6Plane", kSpiral6, kPlane},
    {"Spiral7Plane", kSpiral7, kPlane},
    {"Notched17Plane", kNotched17, kPlane},
    {"Notched19Plane", kNotched19, kPlane},
    {"Notched17Sphere", kNotched17, kSphere},
    {"BentPlane", kBent, kPlane},
    {"BentSphere", kBent, kSphere},
    {"BentSpheroid101", kBent, kSpheroid101},
    {"BentCylinder", kBent, kCylinder},
    {"BentPlaneTiny", kBent, kPlane, Place::Tiny},
    {"BentPlaneHuge", kBent, kPlane, Place::Huge},
    {"BentSphereTiny", kBent, kSphere, Place::Tiny},
    {"BentSphereHuge", kBent, kSphere, Place::Huge},
    {"BentSphereFar", kBent, kSphere, Place::Far},
    {"Bent1815Plane", kBent1815, kPlane},
    {"Bent1815Sphere", kBent1815, kSphere},
    {"Bent1815Cylinder", kBent1815, kCylinder},
    {"Bent182Plane", kBent182, kPlane},
    {"Bent182Sphere", kBent182, kSphere},
    {"Bent182Cylinder", kBent182, kCylinder},
    {"Bent185Plane", kBent185, kPlane},
    {"Bent185Sphere", kBent185, kSphere},
    {"Bent185Cylinder", kBent185, kCylinder},
    {"Bent190Plane", kBent190, kPlane},
    {"Bent190Sphere", kBent190, kSphere},
    {"Bent190Cylinder", kBent190, kCylinder},
    {"BentCylinderTiny", kBent, kCylinder, Place::Tiny},
    {"BentCylinderHuge", kBent, kCylinder, Place::Huge},
    {"ShortSidePlane", kShortSide, kPlane},
    {"ShortSidePlaneTiny", kShortSide, kPlane, Place::Tiny},
    {"ShortSidePlaneFar", kShortSide, kPlane, Place::Far},
    {"ShortSideCylinder", kShortSide, kCylinder},
    {"BentSaddle", kBent, kSaddle},
    {"Bent185Saddle", kBent185, kSaddle},
    {"BentSaddleTiny", kBent, kSaddle, Place::Tiny},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt30CutFaces, testing::ValuesIn(kCutCases), caseName<CutCase>);

// These hold as well, once too slow to run (6 to 16 s in a release build) and now 3.0 to 5.6 s:
// stars of 20 tips on the plane and the steep sheet, of 16 on the sphere, and a comb of five teeth
// on the sphere at 1e5.
const CutCase kOnceSlowCases[] = {
    {"Star16Sphere", kStar16, kSphere},
    {"Star20Plane", kStar20, kPlane},
    {"Star20Steep", kStar20, kSteep},
    {"Comb5SphereHuge", kComb5, kSphere, Place::Huge},
};
INSTANTIATE_TEST_SUITE_P(HoldingToo, MultiPatchHunt30CutFaces, testing::ValuesIn(kOnceSlowCases), caseName<CutCase>);

// These hold as well, but take 9 to 18 s each in a release build (a comb of eight teeth 34 s once,
// of ten 62 s), too long to run sanitized.
const CutCase kSlowCases[] = {
    {"Comb8Plane", kComb8, kPlane},
    {"Comb10Plane", kComb10, kPlane},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Slow, MultiPatchHunt30CutFaces, testing::ValuesIn(kSlowCases), caseName<CutCase>);

// Not yet:
// - refused though the surface is G2 through every side: a comb of ten teeth on the unit sphere
//   naming a piece's normal 0.213 rad from the sphere (its pieces do turn; the sphere is right);
//   a comb of five teeth on the torus (made right once, in 24 s) as "Face 0 has 20 sides; a patch
//   takes 3 to 11", not cut into pieces at all.
// - an L whose reflex corner is cut off by a side 1e-3 long, made on the sphere (at 1e-4 as at 1)
//   within 1.8e-4 of the size and 0.004 rad, but its patches' forms read across a seam jump by
//   0.245 times the size, where the differences' normals stand 4.2e-4 rad apart and the
//   patches' own 9e-8 (so the differences may not resolve the pieces there); on the
//   saddle refused naming normal curvatures 0.0203 times the size apart along a cut across it
//   (made 0.0095 of the size and 0.254 rad off as sound, 0.116 along the sides, before its
//   ribbons read the saddle its sides fit).
//   Until a corner next to a cut's end was cleared by its own side's share rather than the face's,
//   it was refused at every scale and on the plane too: "no curve from there to another of its
//   corners or to a point of a side stays inside it" at node 4.
const CutCase kCutFaults[] = {
    {"Comb10Sphere", kComb10, kSphere},
    {"Comb5Torus", kComb5, kTorus},
    {"ShortSideSaddle", kShortSide, kSaddle},
    {"ShortSideSphere", kShortSide, kSphere},
    {"ShortSideSphereTiny", kShortSide, kSphere, Place::Tiny},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt30CutFaces, testing::ValuesIn(kCutFaults), caseName<CutCase>);

class MultiPatchHunt30UnmeasuredFaces : public MultiPatchHunt30CutFaces {};

// A face of more sides than a patch takes whose sides lie on no plane, sphere or quadric is refused
// naming its count: nothing would measure its pieces' interiors.
TEST_P(MultiPatchHunt30UnmeasuredFaces, AreRefusedNamingTheirSides)
{
    const CutCase& c = GetParam();
    const Sheet sheet = c.sheet();
    const Outline corners = onSheet(c.outline(), sheet);
    const HuntNetwork n = tolvane::test_support::carriedFace(sheet.surface, corners, placement(c.place));
    SCOPED_TRACE(n.name.substr(0, 200));
    const Made m = make(n);
    ASSERT_NE(m.made.code, 0) << "made where nothing measures its pieces";
    EXPECT_NE(m.made.reason.find("sides; a patch takes 3 to 11"), std::string::npos) << m.made.reason;
}

// Refused naming 12 to 20 sides (the faces whose sides fit a quadric are held to it, below, those
// on the saddle too). Made from their pieces while nothing measured them (before they were
// refused so), crosses on the saddle, a steep sheet, the cylinder, the torus and spheroids 1:1.01 to 1:1.1, stars of eight
// tips round the cylinder and ten on the saddle, a comb of three teeth and a spiral of seven turns
// round the cylinder and a spiral of six on the spheroid 1:1.1 held (within 5.6e-5 of their
// area); but a 19-sided notched polygon on the saddle stood 0.0564
// of the size off and 0.316 rad, a cross on the cubic sheet z = 0.3 (x³ + …) 0.136 rad, a star of
// eight tips there 0.304 rad, a comb of five teeth on the saddle 0.136 rad, a spiral of six turns
// there 0.17 rad, a star of six tips there 1.0018 times the area, all reported sound, and a comb
// of eight teeth on the cubic sheet was refused naming normal curvatures 0.0242 apart along a cut.
const CutCase kUnmeasuredCases[] = {
    {"CrossTorus", kCross, kTorus},
    {"CrossCubic", kCross, kCubic},
    {"Star8Cubic", kStar8, kCubic},
    {"Comb8Cubic", kComb8, kCubic},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt30UnmeasuredFaces, testing::ValuesIn(kUnmeasuredCases), caseName<CutCase>);

class MultiPatchHunt30HeldFaces : public MultiPatchHunt30CutFaces {};

// A face of more sides than a patch takes whose sides' points fit one quadric, their ribbons
// facing as it does, has its pieces held to it: made as the face is, or refused naming how far a
// piece's normal leaves the quadric.
TEST_P(MultiPatchHunt30HeldFaces, AreTheSurfaceOrRefusedNamingTheTurn)
{
    expectTheSurfaceOverTheFace(GetParam(), " rad from the quadric its sides lie on");
}

// Refused naming their 12 to 20 sides while nothing measured their pieces; held to the quadric
// their sides fit, made within 1.7e-4 of the size and 0.0099 rad of the surface's normal, their
// area to 5.9e-5: a cross on the steep sheet 0.0017 rad off, round the cylinder 0.0018, on the
// spheroids 1:1.01 to 1:1.1 0.0029 to 0.0042; a star of eight tips round the cylinder 0.0048, a
// comb of three teeth 0.0099 and a spiral of seven turns 0.0093 there, a spiral of six on the
// spheroid 1:1.1 0.0048. A star of ten tips and a 19-sided notched polygon on the saddle are
// refused naming a piece 0.0589 and 0.324 rad off the quadric (the polygon was made 0.316 rad off
// the saddle as sound while nothing measured it). On the saddle, faces whose ribbons, estimated
// from corners of two curves, stood too far off it to hold their pieces were refused naming their
// count; their ribbons read off the quadric their sides fit, a cross (at 1e-4, 1e5 and far out as
// at 1) is made 1.0e-4 of the size and 0.0040 rad off, a comb of five teeth (and far out) 4.8e-6
// and 4.8e-4, a spiral of six turns 1.8e-6 and 2.8e-4 and a star of six tips 2.6e-7 and 3.9e-5.
const CutCase kHeldCases[] = {
    {"CrossSteep", kCross, kSteep},
    {"CrossCylinder", kCross, kCylinder},
    {"CrossSpheroid101", kCross, kSpheroid101},
    {"CrossSpheroid105", kCross, kSpheroid105},
    {"CrossSpheroid11", kCross, kSpheroid11},
    {"Star8Cylinder", kStar8, kCylinder},
    {"Star10Saddle", kStar10, kSaddle},
    {"Comb3Cylinder", kComb3, kCylinder},
    {"Spiral7Cylinder", kSpiral7, kCylinder},
    {"Spiral6Spheroid11", kSpiral6, kSpheroid11},
    {"Notched19Saddle", kNotched19, kSaddle},
    {"CrossSaddle", kCross, kSaddle},
    {"CrossSaddleTiny", kCross, kSaddle, Place::Tiny},
    {"CrossSaddleHuge", kCross, kSaddle, Place::Huge},
    {"CrossSaddleFar", kCross, kSaddle, Place::Far},
    {"Comb5Saddle", kComb5, kSaddle},
    {"Comb5SaddleFar", kComb5, kSaddle, Place::Far},
    {"Spiral6Saddle", kSpiral6, kSaddle},
    {"Star6Saddle", kStar6, kSaddle},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt30HeldFaces, testing::ValuesIn(kHeldCases), caseName<CutCase>);

// ---- A cross on the sphere above the equator, joined along it to a cylinder below

// The cross's lower arm ends on the equator, where a strip of the cylinder of the same radius
// (meeting the sphere there with one tangent plane, its curvature down the seam 0 against 1) hangs
// from it 0.3 down: nodes 1 to 12 the cross's corners, 13 and 14 the strip's lower ones.
HuntNetwork crossOnCylinder(Place place)
{
    const CarriedSurface sphere = tolvane::test_support::spheroid(1.0);
    const CarriedSurface round = tolvane::test_support::unitCylinder();
    const auto straight = [](const Eigen::Vector2d& a, const Eigen::Vector2d& b) {
        return [=](double t) { return Eigen::Vector2d(a + t * (b - a)); };
    };
    HuntNetwork network;
    std::vector<Eigen::Vector2d> corners;
    for (const auto& c : tolvane::test_support::reflexOutline(tolvane::test_support::ReflexOutline::Cross))
        corners.emplace_back(0.3 * c.x(), 0.3 * (c.y() + 1));
    const int count = static_cast<int>(corners.size());
    for (int k = 0; k < count; ++k)
        network.curves.push_back(tolvane::test_support::carriedCurve(
            sphere, straight(corners[static_cast<std::size_t>(k)], corners[static_cast<std::size_t>((k + 1) % count)]),
            0.0, 11, k + 1, (k + 1) % count + 1));
    const Eigen::Vector2d right = corners[1], left = corners[0], down(0, -0.3);
    network.curves.push_back(tolvane::test_support::carriedCurve(round, straight(right, right + down), 0.0, 11, 2, 13));
    network.curves.push_back(tolvane::test_support::carriedCurve(round, straight(right + down, left + down), 0.0, 11, 13, 14));
    network.curves.push_back(tolvane::test_support::carriedCurve(round, straight(left + down, left), 0.0, 11, 14, 1));
    network.faces = 2;
    network.off_surface = [](const Eigen::Vector3d& p) {
        return std::abs((p.z() >= 0 ? p.norm() : std::hypot(p.x(), p.y())) - 1);
    };
    network.outward = [](const Eigen::Vector3d& p) {
        return (p.z() >= 0 ? p : Eigen::Vector3d(p.x(), p.y(), 0.0)).normalized().eval();
    };
    network.outside = [](const Eigen::Vector3d&) { return 0.0; };
    std::ostringstream name;
    name << "cross on the unit sphere above the equator over a strip of the cylinder below";
    tolvane::test_support::placeHuntNetwork(network, placement(place), name);
    return network;
}

struct JoinCase {
    const char* name;
    Place place;
};

class MultiPatchHunt30CrossOnCylinder : public tolvane_test::RegistryTest,
                                        public testing::WithParamInterface<JoinCase> {};

// The cross's sides lie on the sphere, but where they run on down the cylinder at the equator the
// normal curvature along them jumps from 1 to 0: no G2 surface passes there, and the network is
// refused naming that jump (1.07 times the network's size, at 1e-4 and far out as at 1), not made
// as if the sphere held.
TEST_P(MultiPatchHunt30CrossOnCylinder, IsRefusedNamingTheCurvatureJump)
{
    const HuntNetwork n = crossOnCylinder(GetParam().place);
    SCOPED_TRACE(n.name);
    const Made m = make(n);
    tolvane_test::printHuntSurface(n, m, true);
    ASSERT_NE(m.made.code, 0) << "made over a node no G2 surface passes";
    const std::size_t at = m.made.reason.find("jumps by ");
    ASSERT_NE(at, std::string::npos) << m.made.reason;
    EXPECT_NE(m.made.reason.find("No G2 surface passes node"), std::string::npos) << m.made.reason;
    EXPECT_GT(std::strtod(m.made.reason.c_str() + at + 9, nullptr), 0.5) << m.made.reason;
}

const JoinCase kJoinCases[] = {{"Unit", Place::Unit}, {"Tiny", Place::Tiny}, {"Far", Place::Far}};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt30CrossOnCylinder, testing::ValuesIn(kJoinCases), caseName<JoinCase>);

}  // namespace
