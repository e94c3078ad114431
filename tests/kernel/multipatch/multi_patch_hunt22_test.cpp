// G2 multi-patch surfaces over networks that lean on the ribbons' carried form and quadric
// height, the sheet a face of five sides or more is blended across, and the node's check by the
// least miss of its forms: fans whose rims run at one height (parallels of spheroids from their
// poles, ellipses of elliptic paraboloids), along circles and meridians of tori, circles, rulings
// and ellipses of cylinders and cones, and round bowls with a cubic term; faces of 5 to 11 sides
// in rings of triangles on tori, cylinders, steep saddles, ridged and cubic sheets and near-
// spheres; and fans of 5 to 11 spokes of which one, two or three bend across the surface more
// than it does, on bowls, tori, cones and hyperbolic paraboloids, at 1e-4 and 1e5 as at 1. Judged
// by the closed-form surface over every cell and across every seam, and every refusal by the
// least miss over every second form at the node, found by brute force.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "multipatch/hunt_made.h"
#include "multipatch/network_fixtures.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt22.h"
#include "support/hunt_patch_measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::FanSpoke;
using tolvane::test_support::HuntMeasure;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::HuntPlacement;
using tolvane_test::caseName;
using tolvane_test::expectOnTheSurface;
using Made = tolvane_test::HuntMade;

constexpr double kPi = std::numbers::pi;
constexpr int kGrid = 12;

// Turned as placement 0 of seed 122000 draws, at `scale`, and 1e3 sizes out where `far`.
HuntPlacement placement(double scale, bool far)
{
    return tolvane_test::turnedHuntPlacement(122000, Eigen::Vector3d(0.6, 0.2, -0.7), scale, far);
}

Made make(const HuntNetwork& network)
{
    return tolvane_test::makeHuntSurface(network, 122999, kGrid, {},
                                         tolvane::test_support::SeamDifferences::Extrapolated);
}

void print(const HuntNetwork& network, const Made& m) { tolvane_test::printHuntSurface(network, m, true); }

// Every curve lies on the surface, a G2 surface through them: made with its own faces, no cell
// turned over, within 3e-3 of the size of the surface and 0.08 rad of its normal (what the bowls'
// fans hold); its seams closed to 1e-9 of the size, the patches' normals there within 1e-4 rad,
// and the form across them (read extrapolated) within 5e-2 over the size.
void expectMadeOnTheSurface(const HuntNetwork& network)
{
    SCOPED_TRACE(network.name);
    const Made m = make(network);
    print(network, m);
    expectOnTheSurface(network, m, 3e-3, 0.08);
}

// ---- Rims

enum class RimFan {
    SpheroidPole,      // spokes meridians from the pole, rims one parallel
    EllipticAtHeight,  // z = a x² + c y², rims one ellipse of its height
    CubicBowl,         // a bowl with a cubic term, rims a circle round its bottom
    TorusSquare,       // rims along circles and meridians of a torus
    CylinderSquare,    // rims along circles and rulings
    CylinderEllipse,   // rims along an ellipse, a plane's section
    ConeSquare,        // rims along circles and rulings
};

struct RimCase {
    const char* name;
    RimFan fan;
    double shape;  // the spheroid's axis, the paraboloid's a (c is 0.6), the cubic term, the torus's v
    int spokes;
    double reach;  // the latitude's distance from the pole, the height, the square's half side
    double scale = 1.0;
    bool far = false;
};

void PrintTo(const RimCase& c, std::ostream* out) { *out << c.name; }

HuntNetwork rimNetwork(const RimCase& c)
{
    const int n = c.spokes;
    std::vector<Eigen::Vector2d> starts, ends;
    // Copied into the rims, which are drawn after this returns.
    const auto even = [n](int i) { return 0.3 + 2 * kPi * i / n + 0.1 * std::sin(3.0 * i); };
    // The way round from end i to the next, across 2π after the last.
    const auto step = [=](int i) { return (i + 1 == n ? even(0) + 2 * kPi : even(i + 1)) - even(i); };
    const HuntPlacement placed = placement(c.scale, c.far);
    switch (c.fan) {
    case RimFan::SpheroidPole: {
        const double latitude = kPi / 2 - c.reach;
        for (int i = 0; i < n; ++i) {
            starts.emplace_back(even(i), kPi / 2);
            ends.emplace_back(even(i), latitude);
        }
        const auto rim = [=](int i, double t) { return Eigen::Vector2d(even(i) + t * step(i), latitude); };
        return tolvane::test_support::carriedRimFan(tolvane::test_support::spheroid(c.shape), starts, ends, rim,
                                                    "along one parallel", placed);
    }
    case RimFan::EllipticAtHeight:
    case RimFan::CubicBowl: {
        const bool elliptic = c.fan == RimFan::EllipticAtHeight;
        const double a = elliptic ? c.shape : 1.6, b = elliptic ? 0.6 : 1.6;
        const CarriedSurface surface = tolvane::test_support::quarticSheet(
            {.a = a, .c = b, .cubic = elliptic ? 0.0 : c.shape});
        const auto at = [=](double u) {
            return Eigen::Vector2d(std::sqrt(c.reach / a) * std::cos(u), std::sqrt(c.reach / b) * std::sin(u));
        };
        for (int i = 0; i < n; ++i) {
            starts.emplace_back(0.0, 0.0);
            ends.push_back(at(even(i)));
        }
        const auto rim = [=](int i, double t) { return at(even(i) + t * step(i)); };
        return tolvane::test_support::carriedRimFan(surface, starts, ends, rim,
                                                    elliptic ? "along an ellipse of one height" : "round the bottom",
                                                    placed);
    }
    case RimFan::TorusSquare:
    case RimFan::CylinderSquare:
    case RimFan::ConeSquare: {
        const Eigen::Vector2d centre = c.fan == RimFan::TorusSquare ? Eigen::Vector2d(0.0, c.shape)
                                       : c.fan == RimFan::ConeSquare ? Eigen::Vector2d(0.0, 1.0)
                                                                     : Eigen::Vector2d(0.0, 0.0);
        const CarriedSurface surface = c.fan == RimFan::TorusSquare  ? tolvane::test_support::torus(1.5, 0.5)
                                       : c.fan == RimFan::ConeSquare ? tolvane::test_support::cone(0.8)
                                                                     : tolvane::test_support::unitCylinder();
        // The square's corners and, with eight spokes, its sides' middles.
        for (int i = 0; i < n; ++i) {
            const double u = kPi / 4 + 2 * kPi * i / n;
            const double r = c.reach / std::max(std::abs(std::cos(u)), std::abs(std::sin(u)));
            starts.push_back(centre);
            ends.push_back(centre + r * Eigen::Vector2d(std::cos(u), std::sin(u)));
        }
        const auto rim = [=](int i, double t) {
            return Eigen::Vector2d(ends[static_cast<std::size_t>(i)] +
                                   t * (ends[static_cast<std::size_t>((i + 1) % n)] - ends[static_cast<std::size_t>(i)]));
        };
        return tolvane::test_support::carriedRimFan(surface, starts, ends, rim, "along circles and meridians",
                                                    placed);
    }
    case RimFan::CylinderEllipse: {
        // The planes z = ±(0.2 + 0.5 x) meet the cylinder in ellipses, v = ±(0.2 + 0.5 cos u) over
        // (u, v): half the ends on the upper one from u = reach back to −reach, half on the lower
        // one forth again, the rims along them and, between them, along the rulings at ±reach.
        const int half = n / 2;
        const auto at = [](double u, double side) { return Eigen::Vector2d(u, side * (0.2 + 0.5 * std::cos(u))); };
        std::vector<std::pair<double, double>> placed_ends;
        for (int k = 0; k < half; ++k)
            placed_ends.emplace_back(c.reach - 2 * c.reach * k / (half - 1), 1.0);
        for (int k = 0; k < half; ++k)
            placed_ends.emplace_back(-c.reach + 2 * c.reach * k / (half - 1), -1.0);
        for (const auto& [u, side] : placed_ends) {
            starts.emplace_back(0.0, 0.0);
            ends.push_back(at(u, side));
        }
        const auto rim = [=](int i, double t) {
            const auto [u0, s0] = placed_ends[static_cast<std::size_t>(i)];
            const auto [u1, s1] = placed_ends[static_cast<std::size_t>((i + 1) % n)];
            return s0 == s1 ? at(u0 + t * (u1 - u0), s0) : Eigen::Vector2d(at(u0, s0) + t * (at(u1, s1) - at(u0, s0)));
        };
        return tolvane::test_support::carriedRimFan(tolvane::test_support::unitCylinder(), starts, ends, rim,
                                                    "along two ellipses and two rulings", placed);
    }
    }
    return {};
}

class MultiPatchHunt22Rims : public tolvane_test::RegistryTest, public testing::WithParamInterface<RimCase> {};

TEST_P(MultiPatchHunt22Rims, AreMadeOnTheSurface) { expectMadeOnTheSurface(rimNetwork(GetParam())); }

const RimCase kRimCases[] = {
    {"OblateFivePole", RimFan::SpheroidPole, 0.5, 5, 0.9},
    {"ProlateSixPole", RimFan::SpheroidPole, 2.0, 6, 0.7},
    {"SphereEightPole", RimFan::SpheroidPole, 1.0, 8, 1.0},
    {"OblateEightPoleFar1e5", RimFan::SpheroidPole, 0.5, 8, 0.9, 1e5, true},
    {"ProlateFivePoleTiny", RimFan::SpheroidPole, 2.0, 5, 0.7, 1e-4, true},
    {"EllipticFiveAtHeight", RimFan::EllipticAtHeight, 1.6, 5, 1.0},
    {"EllipticEightAtHeight", RimFan::EllipticAtHeight, 3.0, 8, 1.0},
    {"EllipticSixAtHeightTiny", RimFan::EllipticAtHeight, 3.0, 6, 1.0, 1e-4, true},
    {"EllipticSixAtHeightFar1e5", RimFan::EllipticAtHeight, 1.6, 6, 1.0, 1e5, true},
    {"TorusOuterFour", RimFan::TorusSquare, 0.0, 4, 0.45},
    {"TorusOuterEight", RimFan::TorusSquare, 0.0, 8, 0.45},
    {"TorusTopEight", RimFan::TorusSquare, kPi / 2, 8, 0.45},
    {"TorusInnerEight", RimFan::TorusSquare, kPi, 8, 0.45},
    {"TorusOuterEightFar1e5", RimFan::TorusSquare, 0.0, 8, 0.45, 1e5, true},
    {"TorusInnerEightTiny", RimFan::TorusSquare, kPi, 8, 0.45, 1e-4, true},
    {"CylinderFour", RimFan::CylinderSquare, 0.0, 4, 0.6},
    {"CylinderEight", RimFan::CylinderSquare, 0.0, 8, 0.6},
    {"CylinderEllipseSix", RimFan::CylinderEllipse, 0.0, 6, 1.0},
    {"CylinderEllipseEight", RimFan::CylinderEllipse, 0.0, 8, 1.3},
    {"CylinderEllipseTenTiny", RimFan::CylinderEllipse, 0.0, 10, 1.3, 1e-4, true},
    {"ConeEight", RimFan::ConeSquare, 0.0, 8, 0.4},
    {"ConeEightFar1e5", RimFan::ConeSquare, 0.0, 8, 0.4, 1e5, true},
};
// Made on the surface: fans of 5 to 8 triangles from the pole of spheroids 1:0.5 to 1:2 with rims
// along one parallel (within 2.5e-3 of the size and 0.035 rad of its normal, 3e-8 rad along the
// sides), of 4 and 8 triangles on a torus of radii 1.5 and 0.5 round its outer, top and inner
// circles with rims along circles and meridians (within 3.2e-3 rad, 1.4e-3 along the sides), on a
// cylinder with rims along circles and rulings and along two ellipses (within 3.4e-3 rad, 4e-5
// along the sides) and on a cone (7.6e-3 rad); at 1e-4 and 1e5 far out as at 1. Fans whose rims
// run along one ellipse of one height of the elliptic paraboloid z = a x² + 0.6 y², the node at
// its bottom: five and six (1e5 sizes out) triangles with a = 1.6, eight and six (at 1e-4) with
// a = 3, within 2.9e-4 of the size and 0.0222 rad, 3.8e-7 rad along the sides. Each rim node
// meets two directions, the ellipse running on through it and a spoke, and its form's open
// entry, the twist, is read off the one Hessian its spoke's ribbon fits to the bottom node's
// measured form, which closes to 2e-10: with the curves' mean turns for twists and the rims'
// end normals blended evenly, the patches stood 0.08 to 0.097 rad off along the rims.
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt22Rims, testing::ValuesIn(kRimCases), caseName<RimCase>);

// Not yet, each a G2 surface through its curves made as if sound, its seams closed and the form
// across them within 3.2e-4:
// - Fans round the bottom of the bowl z = 1.6 (x² + y²) with a cubic term of 0.3 and 1 (rims
//   carried from circles round the bottom): 0.0188 and 0.0126 of the size and 0.247 and 0.33 rad
//   off the sheet, 0.164 and 0.154 rad along the sides. Again the rims (the spokes within 0.012
//   rad): their ribbons blend the end normals evenly, and a quadric height fitted to their ends
//   misses them by 1e-3 to 2.8e-2 (curvatures times the length), the cubic tilting the Hessian
//   along a rim. Nor do the spokes tell the rim nodes' twists here: the one Hessian a spoke's
//   ribbon fits to the bottom node's form does not close (its height turn is not kept), so the
//   rim nodes keep the curves' mean turns. The rim alone cannot tell this bowl's twist from a
//   spheroid's parallel's, along which the even blend is right.
const RimCase kRimFaults[] = {
    {"CubicBowlFive", RimFan::CubicBowl, 0.3, 5, 1.6},
    {"CubicBowlEight", RimFan::CubicBowl, 1.0, 8, 1.6},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt22Rims, testing::ValuesIn(kRimFaults), caseName<RimCase>);

// ---- Faces of five sides or more, blended across one sheet

enum class WheelSurface { Torus, Cylinder, SteepSaddle, Ridge, Cubic, Quintic, NearSphere };

struct WheelCase {
    const char* name;
    WheelSurface surface;
    int sides;
    double inner, outer;
    double scale = 1.0;
    bool far = false;
};

void PrintTo(const WheelCase& c, std::ostream* out) { *out << c.name; }

HuntNetwork wheelNetwork(const WheelCase& c)
{
    using tolvane::test_support::quarticSheet;
    Eigen::Vector2d centre(0.0, 0.0);
    CarriedSurface surface;
    switch (c.surface) {
    case WheelSurface::Torus:
        surface = tolvane::test_support::torus(1.5, 0.5);
        centre = {0.2, 1.2};
        break;
    case WheelSurface::Cylinder:
        surface = tolvane::test_support::unitCylinder();
        break;
    case WheelSurface::SteepSaddle:
        surface = quarticSheet({.p = 3.0, .a = 1.6, .c = -1.6});
        break;
    case WheelSurface::Ridge:
        // A ridge along the y axis, crossed by every face round the origin.
        surface = quarticSheet({.a = -1.2, .c = 0.2, .cubic = 0.4});
        break;
    case WheelSurface::Cubic:
        surface = quarticSheet({.a = 0.5, .c = 0.3, .cubic = 0.5});
        break;
    case WheelSurface::Quintic:
        surface = quarticSheet({.a = 0.5, .c = -0.3, .cubic = 0.2, .quartic = 0.5});
        break;
    case WheelSurface::NearSphere:
        surface = tolvane::test_support::spheroid(1.01);
        centre = {0.3, 0.2};
        break;
    }
    return tolvane::test_support::carriedWheel(surface, centre, c.sides, c.inner, c.outer, placement(c.scale, c.far));
}

class MultiPatchHunt22Wheels : public tolvane_test::RegistryTest, public testing::WithParamInterface<WheelCase> {};

TEST_P(MultiPatchHunt22Wheels, AreMadeOnTheSurface) { expectMadeOnTheSurface(wheelNetwork(GetParam())); }

const WheelCase kWheelCases[] = {
    {"TorusFive", WheelSurface::Torus, 5, 0.5, 0.9},
    {"TorusSeven", WheelSurface::Torus, 7, 0.5, 0.9},
    {"TorusSevenFar1e5", WheelSurface::Torus, 7, 0.5, 0.9, 1e5, true},
    {"CylinderFive60", WheelSurface::Cylinder, 5, 0.52, 0.9},
    {"CylinderEight90", WheelSurface::Cylinder, 8, 0.79, 1.2},
    {"CylinderNine120", WheelSurface::Cylinder, 9, 1.05, 1.5},
    {"SteepSaddleEight", WheelSurface::SteepSaddle, 8, 0.5, 1.0},
    {"NearSphereFive", WheelSurface::NearSphere, 5, 0.5, 0.9},
    {"NearSphereEight", WheelSurface::NearSphere, 8, 0.5, 0.9},
    {"CubicNine", WheelSurface::Cubic, 9, 0.6, 1.0},
    {"TorusEleven", WheelSurface::Torus, 11, 0.5, 0.9},
    {"RidgeTen", WheelSurface::Ridge, 10, 0.6, 1.0},
    {"SteepSaddleFive", WheelSurface::SteepSaddle, 5, 0.5, 1.0},
};
// Made on the surface: faces of 5 and 7 sides in rings of triangles across the parabolic circle
// of a torus of radii 1.5 and 0.5 (within 1e-3 of the size and 0.036 rad), faces of 5, 8 and 9
// sides wrapped 60°, 90° and 120° round a cylinder (within 0.0146 rad), eight sides on the saddle
// z = 3 x + 1.6 (x² − y²) (0.0245 rad), 5 and 8 sides on the spheroid 1:1.01 (0.045 rad), nine
// sides on z = 0.5 x² + 0.3 y² + 0.5 cubic (1.3e-3 of the size and 0.033 rad, 0.029 along the
// sides; 0.159 rad inside across a quartic sheet), eleven sides on the torus (2.5e-4 of the size,
// 0.0114 rad, 1.7e-3 along the sides; 0.0834 rad while the strips' heights over the sheet were
// faded out only at the face's centre) and ten across the ridge z = −1.2 x² + 0.2 y² + 0.4 cubic
// (1.6e-3 of the size, 0.0512 rad, 0.05 along the sides; 0.115 so faded). Five sides on the steep
// saddle hold now too (2.6e-8 rad).
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt22Wheels, testing::ValuesIn(kWheelCases), caseName<WheelCase>);

// Not yet, each a G2 surface through its curves made as if sound, its seams closed: six sides on
// the ridge (0.135 rad inside, 0.086 along the sides), five on the cubic sheet (6.8e-3 of the size,
// 0.121 rad, 0.117 along the sides, the same at 1e-4), six on z = 0.5 x² − 0.3 y² + 0.2 cubic + 0.5
// quartic (8.2e-3, 0.311 rad, 0.139 along the sides): the ribbons already leave the sheet, the face
// following them. Every node meets four directions (two sides of its polygon and two spokes), so
// its form is measured whole: not a rim node's twist left open.
const WheelCase kWheelFaults[] = {
    {"RidgeSix", WheelSurface::Ridge, 6, 0.5, 1.0},
    {"CubicFive", WheelSurface::Cubic, 5, 0.5, 1.0},
    {"CubicFiveTiny", WheelSurface::Cubic, 5, 0.5, 1.0, 1e-4, true},
    {"QuinticSix", WheelSurface::Quintic, 6, 0.6, 1.0},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt22Wheels, testing::ValuesIn(kWheelFaults), caseName<WheelCase>);

// ---- Nodes where one to three spokes bend off the surface

enum class BendSurface { Bowl, Torus, Cone, Hyperbolic };

struct BendCase {
    const char* name;
    BendSurface surface;
    int spokes;
    std::vector<std::pair<int, double>> bends;  // spoke, its bend times the size
    bool clustered = false;  // the spokes in two bunches about two ways
};

void PrintTo(const BendCase& c, std::ostream* out) { *out << c.name; }

struct BendFan {
    HuntNetwork network;
    double least_miss = 0.0;
};

BendFan bendFan(const BendCase& c)
{
    Eigen::Vector2d centre(0.1, -0.1);
    double reach = 1.0;
    CarriedSurface surface;
    switch (c.surface) {
    case BendSurface::Bowl:
        surface = tolvane::test_support::quarticSheet({.a = 0.5, .c = 0.4});
        break;
    case BendSurface::Torus:
        surface = tolvane::test_support::torus(2.0, 0.7);
        centre = {0.3, 0.6};
        reach = 0.5;
        break;
    case BendSurface::Cone:
        surface = tolvane::test_support::cone(0.8);
        centre = {0.2, 1.0};
        reach = 0.4;
        break;
    case BendSurface::Hyperbolic:
        surface = tolvane::test_support::quarticSheet({.b = 0.5});
        break;
    }
    std::vector<double> angles;
    for (int i = 0; i < c.spokes; ++i) {
        const double step = 2 * kPi / c.spokes;
        if (c.clustered) {
            // Half round 0.2, half round 0.2 + π − 0.3, each bunch 0.35 rad wide.
            const int half = c.spokes / 2;
            const int k = i < half ? i : i - half;
            const int in_bunch = i < half ? half : c.spokes - half;
            angles.push_back((i < half ? 0.2 : 0.2 + kPi - 0.3) + 0.35 * k / std::max(1, in_bunch - 1));
        } else {
            angles.push_back(0.2 + i * step + 0.1 * step * std::sin(5.0 * i));
        }
    }
    std::vector<FanSpoke> spokes;
    for (const double u : angles)
        spokes.push_back({u, reach * (0.75 + 0.25 * std::cos(3 * u))});
    const double size =
        tolvane::test_support::curvesDiagonal(tolvane::test_support::carriedFan(surface, centre, spokes, 1.0, {}));
    std::vector<double> jumps(angles.size(), 0.0);
    for (const auto& [spoke, bend] : c.bends) {
        spokes[static_cast<std::size_t>(spoke)].bend = bend;
        jumps[static_cast<std::size_t>(spoke)] = bend;
    }
    BendFan fan;
    fan.network = tolvane::test_support::carriedFan(surface, centre, spokes, size, placement(1.0, false));
    fan.least_miss = tolvane::test_support::leastFormMiss(tolvane::test_support::tangentAngles(surface, centre, angles),
                                                          jumps);
    return fan;
}

class MultiPatchHunt22Bends : public tolvane_test::RegistryTest, public testing::WithParamInterface<BendCase> {};

// Where no second form misses every end by less than 0.02 over the size (the seams' tolerance) the
// node is refused, naming it; where one misses them all by less than 0.018 and more than one end
// bends, it is made, its seams closed, their normals together and the form across them within
// 5e-2. A lone bending end among others that agree is refused above the tolerance whatever the
// least miss, the surface the others lie on bending off it by its whole bend; with more than one
// bending, the refusal names the least miss (to the node's own reading of the ends' directions).
TEST_P(MultiPatchHunt22Bends, AreJudgedByTheLeastMiss)
{
    const BendCase& c = GetParam();
    const BendFan fan = bendFan(c);
    SCOPED_TRACE(fan.network.name);
    const Made m = make(fan.network);
    std::printf("least miss %.4f\n", fan.least_miss);
    print(fan.network, m);
    const bool lone = c.bends.size() == 1;
    if (fan.least_miss > 0.02 || (lone && std::abs(c.bends.front().second) > 0.02)) {
        EXPECT_NE(m.made.code, 0) << "made, though no form misses the ends by less than " << fan.least_miss;
        EXPECT_NE(m.made.reason.find("No G2 surface passes node"), std::string::npos) << m.made.reason;
        const std::size_t figure = m.made.reason.rfind(" by ", m.made.reason.find(" times the size of the network's piece"));
        if (!lone && figure != std::string::npos) {
            EXPECT_NEAR(std::stod(m.made.reason.substr(figure + 4)), fan.least_miss, 0.1 * fan.least_miss)
                << m.made.reason;
        }
        return;
    }
    if (fan.least_miss < 0.018 && (!lone || std::abs(c.bends.front().second) < 0.018)) {
        ASSERT_EQ(m.made.code, 0) << "refused, though a form misses every end by " << fan.least_miss << ": "
                                  << m.made.reason;
        const HuntMeasure& x = m.measure;
        EXPECT_LE(x.seam_gap, 1e-9 * x.size) << "a seam is open";
        EXPECT_LE(x.own_seam_angle, 1e-4) << "a seam's normals part";
        EXPECT_LE(x.seam_jump, 5e-2) << "the form jumps across a seam, times the size";
    }
}

const BendCase kBendCases[] = {
    {"BowlFiveLoneBelow", BendSurface::Bowl, 5, {{1, 0.017}}},
    {"BowlFiveLoneAbove", BendSurface::Bowl, 5, {{1, 0.023}}},
    {"TorusSevenLoneAbove", BendSurface::Torus, 7, {{2, -0.024}}},
    {"ConeNineLoneBelow", BendSurface::Cone, 9, {{4, 0.016}}},
    {"HyperbolicElevenLoneAbove", BendSurface::Hyperbolic, 11, {{5, 0.03}}},
    {"BowlSixThreeSmall", BendSurface::Bowl, 6, {{0, 0.006}, {2, -0.007}, {4, 0.005}}},
    {"BowlSevenThreeLarge", BendSurface::Bowl, 7, {{1, 0.06}, {3, -0.05}, {5, 0.06}}},
    {"BowlSevenThreeBelowTheLeast", BendSurface::Bowl, 7, {{1, 0.051}, {3, -0.0425}, {5, 0.051}}},
    {"BowlSevenThreeAboveTheLeast", BendSurface::Bowl, 7, {{1, 0.063}, {3, -0.0525}, {5, 0.063}}},
    {"TorusEightThreeSmall", BendSurface::Torus, 8, {{1, 0.008}, {4, 0.008}, {6, -0.006}}},
    {"TorusNineThreeJustAbove", BendSurface::Torus, 9, {{1, 0.045}, {4, -0.045}, {7, 0.045}}},
    {"TorusNineThreeNearTheLeast", BendSurface::Torus, 9, {{1, 0.02}, {4, -0.02}, {7, 0.02}}},
    {"ConeTenThreeWithin", BendSurface::Cone, 10, {{0, 0.012}, {3, -0.012}, {7, 0.012}}},
    {"ConeElevenThreeLarge", BendSurface::Cone, 11, {{2, 0.05}, {5, 0.06}, {8, -0.05}}},
    {"ConeElevenThreeBelowTheLeast", BendSurface::Cone, 11, {{2, 0.021}, {5, 0.025}, {8, -0.021}}},
    {"HyperbolicNineThreeWithin", BendSurface::Hyperbolic, 9, {{1, -0.012}, {4, 0.013}, {7, -0.012}}},
    {"HyperbolicElevenTwoLarge", BendSurface::Hyperbolic, 11, {{2, 0.06}, {6, -0.06}}},
    {"BowlEightTwoJustAbove", BendSurface::Bowl, 8, {{1, 0.042}, {5, 0.042}}},
    {"TorusTenClusteredLarge", BendSurface::Torus, 10, {{1, 0.05}, {6, 0.05}}, true},
    {"ConeSixClusteredWithin", BendSurface::Cone, 6, {{0, 0.01}, {4, 0.01}}, true},
    {"BowlEightClusteredSmall", BendSurface::Bowl, 8, {{1, 0.006}, {5, -0.006}}, true},
    {"BowlEightClusteredLone", BendSurface::Bowl, 8, {{1, 0.01}}, true},
    {"BowlEightClusteredStraight", BendSurface::Bowl, 8, {}, true},
};
// Every refusal names the node and every least miss above 0.02 is refused, from 0.0217 (seven
// spokes on the bowl, three bending) up, on bowls, tori, cones and hyperbolic paraboloids of 5 to
// 11 spokes; a lone bending end among others agreeing to 1e-11 is refused above the tolerance by
// its whole bend (0.023, 0.0237, 0.0311) with least misses of 0.0075 to 0.0137, and made below it;
// two and three bending ends with least misses up to 0.0176 are made, the form across the seams
// within 5.5e-5. Nine spokes on the torus bending by ±0.02 (a least miss of 0.0181, within the
// tolerance) are made, the form across the seams within 5.4e-4, though two of them run on through
// the node 0.078 rad aslant, the least-squares form's misses of the two 0.0204 apart; above the
// tolerance each refusal names the least miss (0.0406 for 0.0408, 0.025 for 0.025). Eight spokes
// on the bowl in two bunches 0.35 rad wide nearly opposite each other, whether two bend by ±0.006
// (0.0039), one by 0.01 (0.0048) or none does, are made, the form across the seams within 7.8e-4
// (refused while the seam check's stencil beside the triangle 0.117 rad wide at the node reached
// past its far side, reading 0.0235 to 0.0295 at 0.938 of spoke 0).
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt22Bends, testing::ValuesIn(kBendCases), caseName<BendCase>);

// Not yet, wrongly refused though the surface passes within the tolerance: seven spokes on the
// hyperbolic paraboloid in two bunches, three bending by ±0.03 (a least miss of 0.0133). The node
// passes, but the seam check refuses the patches of the triangle 3.09 rad wide at the node and of
// its narrow neighbour, meeting with normal curvatures 0.0928 over the size apart at 0.938 of
// spoke 0 (0.111 while its stencil reached past the narrow triangle's far side).
const BendCase kBendFaults[] = {
    {"HyperbolicSevenClusteredThree", BendSurface::Hyperbolic, 7, {{0, 0.03}, {2, -0.03}, {5, 0.03}}, true},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt22Bends, testing::ValuesIn(kBendFaults), caseName<BendCase>);

}  // namespace
