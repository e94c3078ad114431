// G2 multi-patch surfaces over networks whose nodes meet two lines (a rim running on through and
// one spoke) and take their form's open twist from the one Hessian a spoke's ribbon fits: fans
// whose rims run along ellipses of tilted and turned elliptic paraboloids, along ellipses off the
// node, along a helicoid's ellipses with one spoke a ruling, along hyperbola branches of
// hyperbolic paraboloids, along a spheroid's parallel, and round a bowl whose cubic term vanishes
// along one spoke; and grids whose boundary nodes meet two lines (their corners' spokes reaching
// other boundary nodes, not measured ones) on paraboloids, saddles, a sphere, a torus between two
// parallels, a cylinder and a cubic sheet; at 1e-4, 1 and 1e5, near the origin and 1e3 sizes out.
// Judged by the closed-form surface's distance and normal over every cell and along the sides, and
// across every seam.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt22.h"
#include "support/hard_hunt27.h"
#include "support/hunt_patch_measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::HuntPlacement;
using tolvane_test::caseName;
using Made = tolvane_test::HuntMade;

constexpr double kPi = std::numbers::pi;
constexpr int kGrid = 12;

// Turned as placement 0 of seed 127000 draws, at `scale`, and 1e3 sizes out where `far`.
HuntPlacement placement(double scale, bool far)
{
    return tolvane_test::turnedHuntPlacement(127000, Eigen::Vector3d(-0.3, 0.8, 0.5), scale, far);
}

// Made on the surface as the multi-patch hunts judge it, within `off` of the size and `normal`
// rad of its normal over every cell, and within `side` rad of it along the sides.
void expectMadeOnTheSurface(const HuntNetwork& network, double off, double normal, double side)
{
    SCOPED_TRACE(network.name);
    const Made m = tolvane_test::makeHuntSurface(network, 127999, kGrid, {},
                                                 tolvane::test_support::SeamDifferences::Extrapolated);
    tolvane_test::printHuntSurface(network, m, true);
    tolvane_test::expectOnTheSurface(network, m, off, normal);
    EXPECT_LE(m.measure.side_normal_angle, side) << "a side's normal leaves the surface's";
}

// ---- Fans whose rim nodes meet two lines

enum class SpokeSheet {
    Paraboloid,  // z = p x + q y + a x² + 2 b x y + c y², rims an ellipse of the parameters
    Hyperbolic,  // z = a x² − c y², rims along both branches of a ∓ hyperbola and lines between
    Twisted,     // twistedBowl(a, c, k, ry), a spoke along the y axis to the rim's node at (0, ry)
    Helicoid,    // (r cos θ, r sin θ, a θ) over (θ, r), a spoke along the ruling θ = 0
    Spheroid,    // x² + y² + (z / a)² = 1, spokes meridians from the pole, rims one parallel
};

struct FanCase {
    const char* name;
    SpokeSheet sheet;
    tolvane::test_support::QuarticSheet form;  // p, q, a, b, c as the sheet reads them; cubic is k
    int spokes;
    Eigen::Vector2d centre;  // of the rim's ellipse in the parameters; the node is at the origin
    double rx, ry, turn;     // its radii and its turn
    double off, normal, side;
    double scale = 1.0;
    bool far = false;
};

void PrintTo(const FanCase& c, std::ostream* out) { *out << c.name; }

CarriedSurface fanSurface(const FanCase& c)
{
    const tolvane::test_support::QuarticSheet& f = c.form;
    switch (c.sheet) {
    case SpokeSheet::Paraboloid:
    case SpokeSheet::Hyperbolic:
        return tolvane::test_support::quarticSheet({.p = f.p, .q = f.q, .a = f.a, .b = f.b, .c = f.c});
    case SpokeSheet::Twisted:
        return tolvane::test_support::twistedBowl(f.a, f.c, f.cubic, c.ry);
    case SpokeSheet::Helicoid:
        return tolvane::test_support::helicoid(f.a);
    case SpokeSheet::Spheroid:
        return tolvane::test_support::spheroid(f.a);
    }
    return {};
}

HuntNetwork fanNetwork(const FanCase& c)
{
    const int n = c.spokes;
    // End 0 at a quarter turn, where the twisted bowl's rim crosses its spoke square.
    const auto even = [n](int i) { return kPi / 2 + 2 * kPi * i / n + 0.1 * std::sin(3.0 * i); };
    const auto step = [=](int i) { return (i + 1 == n ? even(0) + 2 * kPi : even(i + 1)) - even(i); };
    const Eigen::Vector2d centre = c.centre;
    const double rx = c.rx, ry = c.ry, turn = c.turn;
    std::vector<Eigen::Vector2d> starts, ends;
    if (c.sheet == SpokeSheet::Spheroid) {
        const double latitude = kPi / 2 - ry;
        for (int i = 0; i < n; ++i) {
            starts.emplace_back(even(i), kPi / 2);
            ends.emplace_back(even(i), latitude);
        }
        const auto rim = [=](int i, double t) { return Eigen::Vector2d(even(i) + t * step(i), latitude); };
        return tolvane::test_support::carriedRimFan(fanSurface(c), starts, ends, rim, "along one parallel",
                                                    placement(c.scale, c.far));
    }
    if (c.sheet == SpokeSheet::Hyperbolic) {
        // a x² − c y² = rx² a on the branches x = ±rx cosh s, y = (rx √(a / c)) sinh s, s within
        // ±ry; half the ends on each branch (up the right one, down the left), the rims along them
        // and straight across between them.
        const double a = c.form.a, spread = rx * std::sqrt(a / -c.form.c);
        const int half = n / 2;
        std::vector<std::pair<double, double>> placed;
        for (int k = 0; k < half; ++k)
            placed.emplace_back(-ry + 2 * ry * k / (half - 1), 1.0);
        for (int k = 0; k < half; ++k)
            placed.emplace_back(ry - 2 * ry * k / (half - 1), -1.0);
        const auto at = [=](double s, double side) {
            return Eigen::Vector2d(side * rx * std::cosh(s), spread * std::sinh(s));
        };
        for (const auto& [s, side] : placed) {
            starts.emplace_back(0.0, 0.0);
            ends.push_back(at(s, side));
        }
        const auto rim = [=](int i, double t) {
            const auto [s0, side0] = placed[static_cast<std::size_t>(i)];
            const auto [s1, side1] = placed[static_cast<std::size_t>((i + 1) % n)];
            return side0 == side1 ? at(s0 + t * (s1 - s0), side0)
                                  : Eigen::Vector2d(at(s0, side0) + t * (at(s1, side1) - at(s0, side0)));
        };
        return tolvane::test_support::carriedRimFan(fanSurface(c), starts, ends, rim,
                                                    "along two hyperbola branches and the lines between",
                                                    placement(c.scale, c.far));
    }
    const auto at = [=](double u) {
        const Eigen::Vector2d e(rx * std::cos(u), ry * std::sin(u));
        return Eigen::Vector2d(centre + Eigen::Vector2d(std::cos(turn) * e.x() - std::sin(turn) * e.y(),
                                                         std::sin(turn) * e.x() + std::cos(turn) * e.y()));
    };
    for (int i = 0; i < n; ++i) {
        starts.emplace_back(0.0, 0.0);
        ends.push_back(at(even(i)));
    }
    const auto rim = [=](int i, double t) { return at(even(i) + t * step(i)); };
    return tolvane::test_support::carriedRimFan(fanSurface(c), starts, ends, rim, "along an ellipse",
                                                placement(c.scale, c.far));
}

class MultiPatchHunt27Fans : public tolvane_test::RegistryTest, public testing::WithParamInterface<FanCase> {};

TEST_P(MultiPatchHunt27Fans, AreMadeOnTheSurface)
{
    const FanCase& c = GetParam();
    expectMadeOnTheSurface(fanNetwork(c), c.off, c.normal, c.side);
}

const Eigen::Vector2d kOrigin(0.0, 0.0);

const FanCase kFanCases[] = {
    {"TurnedSeven", SpokeSheet::Paraboloid, {.a = 1.2, .b = 0.4, .c = 0.7}, 7, kOrigin, 0.9, 0.6, 0.5, 6e-5, 2.5e-3,
     1e-6},
    {"OffCentreSix", SpokeSheet::Paraboloid, {.p = 0.3, .a = 1.0, .b = -0.3, .c = 0.8}, 6, {0.2, -0.15}, 0.9, 0.7,
     1.0, 8e-5, 3e-3, 1e-6},
    {"TiltedFiveTiny", SpokeSheet::Paraboloid, {.p = 0.8, .q = -0.5, .a = 1.6, .c = 0.6}, 5, kOrigin, 0.8, 1.1, 0.3,
     5e-4, 0.03, 1e-6, 1e-4, true},
    {"TurnedEightFar1e5", SpokeSheet::Paraboloid, {.a = 1.2, .b = 0.4, .c = 0.7}, 8, kOrigin, 0.9, 0.6, 0.5, 6e-5,
     2.5e-3, 1e-6, 1e5, true},
    {"TurnedSixNear1e5", SpokeSheet::Paraboloid, {.a = 1.2, .b = 0.4, .c = 0.7}, 6, kOrigin, 0.9, 0.6, 0.5, 6e-5,
     1.5e-3, 1e-6, 1e5, false},
    {"HyperbolicSix", SpokeSheet::Hyperbolic, {.a = 1.0, .c = -0.8}, 6, kOrigin, 0.6, 0.7, 0.0, 5e-5, 2.5e-3, 1e-6},
    {"HyperbolicEight", SpokeSheet::Hyperbolic, {.a = 1.5, .c = -0.5}, 8, kOrigin, 0.5, 0.9, 0.0, 8e-5, 5e-3, 1e-6},
    {"HyperbolicSixTiny", SpokeSheet::Hyperbolic, {.a = 1.0, .c = -0.8}, 6, kOrigin, 0.6, 0.7, 0.0, 5e-5, 2.5e-3,
     1e-6, 1e-4, true},
    {"OblateSeven", SpokeSheet::Spheroid, {.a = 0.6}, 7, kOrigin, 0.0, 0.8, 0.0, 1.5e-3, 0.022, 1e-6},
    {"ProlateSixFar1e3", SpokeSheet::Spheroid, {.a = 1.8}, 6, kOrigin, 0.0, 0.6, 0.0, 1e-3, 0.015, 1e-6, 1e3, true},
    {"TiltedSix", SpokeSheet::Paraboloid, {.p = 0.8, .q = -0.5, .a = 1.6, .c = 0.6}, 6, kOrigin, 0.8, 1.1, 0.0,
     6e-5, 3e-3, 1e-6},
};
// Made on the surface, every rim node taking its twist from its spoke: fans of 5 to 8 triangles
// on elliptic paraboloids turned (2 b = 0.8), tilted (slopes 0.8 and −0.5) and both, with rims
// along ellipses of the parameters turned 0.3 to 1 rad, one off the node by (0.2, −0.15); on
// hyperbolic paraboloids with rims along both branches of a hyperbola of one height and the
// lines between them; within 5.1e-5 of the size and 3.1e-3 rad of the normal (3.1e-4 and 0.0207
// at 1e-4), 2.1e-7 rad along the sides, at 1e-4 and 1e5, near the origin and 1e3 sizes out. With
// the curves' mean turns for the rim nodes' twists these stood 0.0266 to 0.226 rad off along the
// sides (the hyperbolic six, whose even blend was right, the same). Fans from the pole of
// spheroids 1:0.6 and 1:1.8, rims along one parallel, no spoke's fit kept, stay as they were:
// within 9.2e-4 of the size, 0.0146 rad, 3e-8 along the sides. Six triangles on the tilted
// paraboloid z = 0.8 x − 0.5 y + 1.6 x² + 0.6 y², rims along its unturned ellipse, hold now too
// (5.1e-5 of the size, 2.4e-3 rad).
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt27Fans, testing::ValuesIn(kFanCases), caseName<FanCase>);

// Not yet, each made as if sound, its seams closed (within 1e-13 of the size, the form across
// them within 5.3e-3 over the size), though it stands off the surface:
// - The bowl z = a x² + c y² + k x y² (y − r), the rim's ellipse crossing the spoke along the y axis
//   squarely at (0, r): the spoke is the paraboloid's parabola, and its ends' normals and the
//   bottom's form are the paraboloid's, but the sheet's twist at the rim node is k r² more than
//   the paraboloid's. That spoke's fit closes to 8.1e-7 with k = 0.15 (six spokes) and 7.3e-7 with
//   k = 1.5 (eight): the node is completed, as measured, with a twist 0.12 and 0.96 short of the
//   sheet's, kMostSpokeClosing passing a fit that the curve and its ends' normals cannot tell from
//   a quadric's. With k = 0.8 it closes to 4.3e-6 and is not kept. Every other spoke's fit misses
//   (by 0.01 and more, or is not made), those rim nodes keep the mean turns, and they set the
//   figures, the same with the completion taken or not: 4.4e-3, 0.018 and 0.0148 of the size off,
//   0.0557, 0.371 and 0.296 rad, 0.0452, 0.379 and 0.27 along the sides.
// - Six and eight triangles on helicoids of pitch 0.5 and 0.4 (1e5, 1e3 sizes out), the node on
//   the axis and spoke 0 along the ruling θ = 0: 7.6e-3 and 6.8e-3 of the size, 0.179 and 0.656
//   rad off, 0.182 and 0.281 along the sides. No spoke's fit closes (the ruling's by 0.0134, the
//   others' by 7.6e-3 to 0.105, or none made): the rim nodes keep the mean turns, which a sheet
//   twisting along its rulings does not have.
const FanCase kFanFaults[] = {
    {"TwistedSixSlight", SpokeSheet::Twisted, {.a = 1.0, .c = 0.7, .cubic = 0.15}, 6, kOrigin, 0.8, 0.9, 0.0, 6e-5,
     3e-3, 1e-6},
    {"TwistedEight", SpokeSheet::Twisted, {.a = 0.8, .c = 1.2, .cubic = 1.5}, 8, kOrigin, 0.7, 0.8, 0.0, 6e-5, 3e-3,
     1e-6},
    {"TwistedSix", SpokeSheet::Twisted, {.a = 1.0, .c = 0.7, .cubic = 0.8}, 6, kOrigin, 0.8, 0.9, 0.0, 6e-5, 3e-3,
     1e-6},
    {"HelicoidSix", SpokeSheet::Helicoid, {.a = 0.5}, 6, kOrigin, 0.8, 0.9, 0.0, 6e-5, 3e-3, 1e-6},
    {"HelicoidEightFar1e5", SpokeSheet::Helicoid, {.a = 0.4}, 8, kOrigin, 0.7, 1.0, 0.2, 6e-5, 3e-3, 1e-6, 1e5,
     true},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt27Fans, testing::ValuesIn(kFanFaults), caseName<FanCase>);

// ---- Grids whose boundary nodes meet two lines

enum class GridSheet { Paraboloid, Saddle, Sphere, TorusBand, Cylinder, Cubic };

struct GridCase {
    const char* name;
    GridSheet sheet;
    int nx, ny;
    double off, normal, side;
    double scale = 1.0;
    bool far = false;
};

void PrintTo(const GridCase& c, std::ostream* out) { *out << c.name; }

HuntNetwork gridNetwork(const GridCase& c)
{
    using tolvane::test_support::quarticSheet;
    tolvane::test_support::Patchwork w;
    w.nx = c.nx;
    w.ny = c.ny;
    CarriedSurface surface;
    // Every map leaves the square's grid uneven in the parameters.
    const auto square = [](double half) {
        return [half](double s, double t) {
            return Eigen::Vector2d(half * (2 * s - 1) + 0.1 * half * std::sin(2 * t),
                                   half * (2 * t - 1) + 0.08 * half * std::sin(3 * s));
        };
    };
    w.map = square(0.8);
    switch (c.sheet) {
    case GridSheet::Paraboloid:
        surface = quarticSheet({.p = 0.4, .a = 1.3, .b = 0.3, .c = 0.6});
        break;
    case GridSheet::Saddle:
        surface = quarticSheet({.q = 0.3, .a = 0.9, .b = 0.2, .c = -0.7});
        break;
    case GridSheet::Sphere:
        surface = tolvane::test_support::spheroid(1.0);
        w.map = [](double s, double t) { return Eigen::Vector2d(1.4 * s - 0.2, 0.9 * t - 0.4 + 0.05 * std::sin(3 * s)); };
        break;
    case GridSheet::TorusBand:
        // Between the parallels v = −0.7 and 0.8, whose rows run along them.
        surface = tolvane::test_support::torus(1.5, 0.5);
        w.map = [](double s, double t) { return Eigen::Vector2d(1.6 * s + 0.1 * std::sin(3 * t), 1.5 * t - 0.7); };
        break;
    case GridSheet::Cylinder:
        surface = tolvane::test_support::unitCylinder();
        w.map = [](double s, double t) { return Eigen::Vector2d(1.8 * s, 1.2 * t + 0.1 * std::sin(2 * s)); };
        break;
    case GridSheet::Cubic:
        surface = quarticSheet({.a = 0.5, .c = 0.3, .cubic = 0.5});
        break;
    }
    return tolvane::test_support::carriedPatchwork(surface, w, placement(c.scale, c.far));
}

class MultiPatchHunt27Grids : public tolvane_test::RegistryTest, public testing::WithParamInterface<GridCase> {};

TEST_P(MultiPatchHunt27Grids, AreMadeOnTheSurface)
{
    const GridCase& c = GetParam();
    expectMadeOnTheSurface(gridNetwork(c), c.off, c.normal, c.side);
}

const GridCase kGridCases[] = {
    {"SphereThreeByTwo", GridSheet::Sphere, 3, 2, 1e-8, 1e-6, 1e-6},
    {"SphereTwoFar1e5", GridSheet::Sphere, 2, 2, 1e-8, 1e-6, 1e-6, 1e5, true},
    {"CylinderThreeByTwo", GridSheet::Cylinder, 3, 2, 1e-8, 1e-6, 1e-6},
    {"CylinderThreeTiny", GridSheet::Cylinder, 3, 3, 1e-8, 1e-6, 1e-6, 1e-4, true},
    {"ParaboloidTwoByTwo", GridSheet::Paraboloid, 2, 2, 3e-3, 0.08, 1e-6},
    {"ParaboloidThreeByTwo", GridSheet::Paraboloid, 3, 2, 3e-3, 0.08, 1e-6},
    {"ParaboloidThreeTiny", GridSheet::Paraboloid, 3, 3, 3e-3, 0.08, 1e-6, 1e-4, true},
    {"SaddleThreeByThree", GridSheet::Saddle, 3, 3, 3e-3, 0.08, 1e-6},
    {"SaddleTwoFar1e5", GridSheet::Saddle, 2, 2, 3e-3, 0.08, 1e-6, 1e5, true},
};
// Made on the surface: grids of 2 × 2 to 3 × 3 cells on the unit sphere and the unit cylinder,
// within 1.4e-9 of the size and 1.7e-7 rad of the normal, at 1e-4 and 1e5 as at 1: every node's
// form there is the even blend's. Grids of 2 × 2 to 3 × 3 cells over an uneven map of the
// parameters on the paraboloid z = 0.4 x + 1.3 x² + 0.6 x y + 0.6 y² and the saddle z = 0.3 y +
// 0.9 x² + 0.4 x y − 0.7 y², read from the network's quadric, are now made within 1.8e-13 of the
// size and 1.1e-7 rad, 1.1e-7 along the sides, at 1e-4 and 1e5 as at 1 (9.5e-3, 4.4e-3 and, at
// 1e-4, 2.7e-3 of the size, 0.188, 0.0816 and 0.0943 rad, 0.175, 0.113 and 0.113 along the sides
// on the paraboloid; 2.5e-3 and, 2 × 2 at 1e5, 9.4e-3, 0.0645 and 0.141 rad, 0.0354 and 0.119
// along the sides on the saddle before, every twist the curves' mean turns).
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt27Grids, testing::ValuesIn(kGridCases), caseName<GridCase>);

// Not yet, each made as if sound, its seams closed (within 8e-14 of the size, the form across
// them within 5e-5 over the size), though it stands off the surface: grids on the band of a torus
// of radii 1.5 and 0.5 between its parallels v = −0.7 and 0.8 (1.6e-3 and 6.2e-4 at 1e3, 0.0723
// and 0.0328 rad, 0.0635 and 0.0346 along the sides) and z = 0.5 x² + 0.3 y² + 0.5 cubic (3.2e-3,
// 0.0913 rad, 0.0452 along the sides). No node of a grid meets three directions (inside, a row
// and a column run on through; on the boundary, the boundary runs on and one line leaves; at the
// corners two curves meet), so none is measured whole and no spoke's fit can complete any: every
// twist is the curves' mean turns, and the figures are the same with the completion taken or
// not. On the torus and the cubic sheet the nearest quadric leaves the points by 2e-3 of the size
// and more.
const GridCase kGridFaults[] = {
    {"TorusBandFourByTwo", GridSheet::TorusBand, 4, 2, 3e-3, 0.08, 1e-6},
    {"TorusBandThreeFar1e3", GridSheet::TorusBand, 3, 3, 3e-3, 0.08, 1e-6, 1e3, true},
    {"CubicThreeByThree", GridSheet::Cubic, 3, 3, 3e-3, 0.08, 1e-6},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt27Grids, testing::ValuesIn(kGridFaults), caseName<GridCase>);

}  // namespace
