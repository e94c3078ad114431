// G2 multi-patch surfaces over networks with no boundary and over sheets whose curvature vanishes
// or turns inside a face: the net of a cube laid round a whole sphere and round ellipsoids (its
// edges great arcs and their affine images), the same with every edge split at its middle by a
// node it runs on through, and whole tori of 4 × 3 and 6 × 4 quads of their parallels and
// meridians; grids on a monkey saddle z = x³ − 3 x y² and on z = x⁴ + y⁴ whose flat point lies
// inside the middle face or at a node, on z = x³ + y² across its line of inflexion, and about an
// umbilic of a triaxial ellipsoid; and such sheets squashed or stretched 1:10 and 1:100 along one
// axis alone, still closed forms. At 1e-4 far out, 1 and 1e5, drawn the other way and unevenly
// (reparametrised, raised in degree and given as many spans). Judged by the faces made against
// the faces drawn, the area they cover against the closed form's, the closed form over every cell
// and across every seam.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/sphere_nets.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt36.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt49.h"
#include "support/hard_hunt_networks.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::HuntPlacement;
using tolvane_test::ellipsoidArea;
using tolvane_test::GridPlace;
using tolvane_test::heightSurface;
using tolvane_test::monkeySaddle;
using tolvane_test::quarticFlat;
using tolvane_test::stretchedArc;

constexpr double kPi = std::numbers::pi;

const HuntDrawing kOtherWay = {.other_way = true};
const HuntDrawing kUneven = {.uneven_speed = true, .uneven_spans = true};
const HuntDrawing kUnevenOtherWay = {.uneven_speed = true, .uneven_spans = true, .other_way = true};

constexpr int kClosedGrid = 10;

// Drawn as `drawing` says with the generator of `seed`, made, measured over 10 × 10 cells of every
// patch, its seams' jets extrapolated, and printed with its count of faces.
tolvane_test::HuntMade makeClosed(const HuntNetwork& network, std::uint64_t seed, const HuntDrawing& drawing)
{
    const tolvane_test::HuntMade m = tolvane_test::makeHuntSurface(network, seed, kClosedGrid, drawing,
                                                                   tolvane::test_support::SeamDifferences::Extrapolated);
    tolvane_test::printHuntSurface(network, m, true);
    return m;
}

// With its own faces, covering the closed form's area to 1 %, on it over 10 × 10 cells of
// every patch within 3e-3 of the size and 0.08 rad of its normal, seams closed: as
// expectTheirOwnFacesOnly judges, for any drawing.
void expectOnTheClosedForm(const HuntNetwork& network, const tolvane_test::HuntMade& m, double truth_area)
{
    const double area = tolvane::test_support::madeArea(m.measure, kClosedGrid);
    std::printf("area %.6g of %.6g\n", area, truth_area);
    EXPECT_NEAR(area, truth_area, 1e-2 * truth_area) << "the patches cover another area than the drawn faces'";
    tolvane_test::expectOnTheSurface(network, m, 3e-3, 0.08 + 1e3 * tolvane_test::rounding(network));
}

// Made, and on the closed form as expectOnTheClosedForm judges it.
void expectMadeOnTheClosedForm(const HuntNetwork& network, std::uint64_t seed, const HuntDrawing& drawing,
                               double truth_area)
{
    const tolvane_test::HuntMade m = makeClosed(network, seed, drawing);
    ASSERT_EQ(m.made.code, 0) << m.made.reason;
    expectOnTheClosedForm(network, m, truth_area);
}

// As expectMadeOnTheClosedForm judges it, or refused naming the figure it misses: never made with
// a face left out or off the closed form as sound.
void expectOnTheClosedFormOrRefused(const HuntNetwork& network, std::uint64_t seed, const HuntDrawing& drawing,
                                    double truth_area)
{
    const tolvane_test::HuntMade m = makeClosed(network, seed, drawing);
    if (m.made.code != 0) {
        EXPECT_TRUE(tolvane::test_support::namesAFigure(m.made.reason)) << m.made.reason;
        return;
    }
    expectOnTheClosedForm(network, m, truth_area);
}

// ---- Networks with no boundary

// The cube's net laid on the unit sphere from its centre (12 great arcs of 70.5° between its 8
// corners, 6 faces of corner angles 120°) and stretched along the axes onto the ellipsoid; where
// `split`, each edge cut at its middle by a node it runs on through.
HuntNetwork cubeNet(const Eigen::Vector3d& axes, bool split, const HuntPlacement& placed)
{
    HuntNetwork network;
    std::ostringstream name;
    name << "cube net on the ellipsoid of axes " << axes.transpose() << (split ? ", its edges split" : "");
    const auto corner = [](int k) {
        return Eigen::Vector3d(k & 1 ? 1.0 : -1.0, k & 2 ? 1.0 : -1.0, k & 4 ? 1.0 : -1.0).normalized().eval();
    };
    int middle = 9;
    for (int k = 0; k < 8; ++k)
        for (int bit = 1; bit < 8; bit <<= 1) {
            if (k & bit)
                continue;
            const Eigen::Vector3d a = corner(k), b = corner(k | bit);
            if (!split) {
                network.curves.push_back(stretchedArc(a, b, axes, k + 1, (k | bit) + 1));
                continue;
            }
            const Eigen::Vector3d m = (a + b).normalized();
            network.curves.push_back(stretchedArc(a, m, axes, k + 1, middle));
            network.curves.push_back(stretchedArc(m, b, axes, middle, (k | bit) + 1));
            ++middle;
        }
    return tolvane_test::placedOnEllipsoid(std::move(network), 6, axes, placed, name);
}

// The whole torus of radii `big` and `small`, cut into `round` × `across` quads by its parallels
// and meridians, each a circle and drawn as arcs of it.
HuntNetwork wholeTorus(double big, double small, int round, int across, const HuntPlacement& placed)
{
    HuntNetwork network;
    std::ostringstream name;
    name << "whole torus of radii " << big << ", " << small << " in " << round << " × " << across << " quads";
    const auto point = [=](int i, int j) {
        const double u = 2 * kPi * i / round, v = 2 * kPi * j / across;
        return Eigen::Vector3d((big + small * std::cos(v)) * std::cos(u), (big + small * std::cos(v)) * std::sin(u),
                               small * std::sin(v));
    };
    const auto node = [=](int i, int j) { return (i % round) * across + (j % across) + 1; };
    for (int i = 0; i < round; ++i)
        for (int j = 0; j < across; ++j) {
            const Eigen::Vector3d parallel_centre(0.0, 0.0, point(i, j).z());
            const double u = 2 * kPi * i / round;
            const Eigen::Vector3d meridian_centre(big * std::cos(u), big * std::sin(u), 0.0);
            network.curves.push_back(
                tolvane::test_support::huntArc(parallel_centre, point(i, j), point(i + 1, j), node(i, j), node(i + 1, j)));
            network.curves.push_back(
                tolvane::test_support::huntArc(meridian_centre, point(i, j), point(i, j + 1), node(i, j), node(i, j + 1)));
        }
    network.faces = round * across;
    tolvane::test_support::setCarriedTruth(network, tolvane::test_support::torus(big, small));
    tolvane::test_support::placeHuntNetwork(network, placed, name);
    return network;
}

struct ClosedCase {
    const char* name;
    std::function<HuntNetwork(const HuntPlacement&)> network;
    double area;  // the closed form's, in units of the scale²
    GridPlace place = GridPlace::Unit;
    HuntDrawing drawing = {};
};

void PrintTo(const ClosedCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt73Closed : public tolvane_test::RegistryTest, public testing::WithParamInterface<ClosedCase> {};

TEST_P(MultiPatchHunt73Closed, AreMadeRoundTheWholeClosedForm)
{
    const ClosedCase& c = GetParam();
    const HuntNetwork n = c.network(tolvane_test::gridPlacement(c.place, 730000, {0.6, -0.3, 0.7}));
    SCOPED_TRACE(n.name.substr(0, 300));
    expectMadeOnTheClosedForm(n, 730001, c.drawing, c.area);
}

auto cube(Eigen::Vector3d axes, bool split = false)
{
    return [=](const HuntPlacement& placed) { return cubeNet(axes, split, placed); };
}
auto torusOf(double big, double small, int round, int across)
{
    return [=](const HuntPlacement& placed) { return wholeTorus(big, small, round, across, placed); };
}

const Eigen::Vector3d kRound(1.0, 1.0, 1.0);
const Eigen::Vector3d kTriaxial(2.0, 1.0, 0.6);

// Each holds: the cube's net round the sphere, 1.9e-5 of the size and 5.5e-4 rad off at most
// (plain, at 1e-4 far out the other way, at 1e5 drawn unevenly: the same figures to 2 digits),
// covering 99.4 % of its area (the patches' grid falls short of a curved surface), and with its
// edges split at their middles 1.7e-4 and 3.0e-3 rad; round
// ellipsoids of axes 2 : 1 : 0.6, 1 : 1 : 0.25 and 3 : 1 : 1, on them to 2e-15 and
// 1e-7 rad (their edges' arcs are the ellipsoid's own sections), and 3.5 : 1 : 1, its faces held to
// the quadric their sides lie on and cut where they leave it, 1.3e-4 and 5.8e-3 rad (unheld, made
// 0.0169 and 0.197 rad off as sound); whole tori of 4 × 3 and 6 × 4 quads, 3.0e-4 and 0.0124 rad
// at most, the larger at 1e5 drawn unevenly the other way.
const ClosedCase kClosedCases[] = {
    {"SphereCube", cube(kRound), 4 * kPi},
    {"SphereCubeTinyFarOtherWay", cube(kRound), 4 * kPi, GridPlace::TinyFar, kOtherWay},
    {"SphereCubeHugeUneven", cube(kRound), 4 * kPi, GridPlace::Huge, kUneven},
    {"SphereCubeSplit", cube(kRound, true), 4 * kPi},
    {"TriaxialCube", cube(kTriaxial), ellipsoidArea(kTriaxial)},
    {"CubeFlatBy4", cube({1.0, 1.0, 0.25}), ellipsoidArea({1.0, 1.0, 0.25})},
    {"CubeLongBy3", cube({3.0, 1.0, 1.0}), ellipsoidArea({3.0, 1.0, 1.0})},
    {"CubeLongBy3Halves7", cube({3.5, 1.0, 1.0}), ellipsoidArea({3.5, 1.0, 1.0})},
    {"Torus4x3", torusOf(2.0, 0.7, 4, 3), 4 * kPi * kPi * 2.0 * 0.7},
    {"Torus6x4HugeUnevenOtherWay", torusOf(3.0, 1.0, 6, 4), 4 * kPi * kPi * 3.0, GridPlace::Huge, kUnevenOtherWay},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt73Closed, testing::ValuesIn(kClosedCases),
                         tolvane_test::caseName<ClosedCase>);

class MultiPatchHunt73ClosedOrRefused : public tolvane_test::RegistryTest,
                                        public testing::WithParamInterface<ClosedCase> {};

TEST_P(MultiPatchHunt73ClosedOrRefused, AreMadeRoundTheWholeClosedFormOrRefusedNamingTheFigure)
{
    const ClosedCase& c = GetParam();
    const HuntNetwork n = c.network(tolvane_test::gridPlacement(c.place, 730000, {0.6, -0.3, 0.7}));
    SCOPED_TRACE(n.name.substr(0, 300));
    expectOnTheClosedFormOrRefused(n, 730001, c.drawing, c.area);
}

// Each is refused naming the figure. On the flat ellipsoids 1 : 1 : 0.2, 1 : 1 : 0.1 and
// 1 : 1 : 0.01 each side face wraps its rim, where the normal turns by up to 164°, though its
// corners' normals stand within a right angle of their mean: unheld they were made 0.0359, 0.0555
// and 0.159 of the size off and 0.309, 0.322 and 1.35 rad off as sound; held to the quadric their
// sides lie on and cut, their pieces wrap round with sides turning 0.433 and 3.05e-3 rad within
// the surface, and on 1 : 1 : 0.01 the patch folds in 4 of 144 cells, 0.372 rad off the quadric.
// On the long ellipsoids 4 : 1 : 1 and 10 : 1 : 1 (and at 1e-4 far out) the caps over the tips,
// each enclosing more than 3π/2 of the sheet's curvature (their loops turning by 1.43 and 0.62
// rad), wrap round more than a right angle from their mean normals, and are refused naming a
// side's turn within the surface, 0.917 and 1.29 rad: they were made as 4 faces of 6, nothing
// refused, the caps left out (30.8 of the area 40.5 and 76.6 of 99.2 covered).
const ClosedCase kClosedOrRefusedCases[] = {
    {"CubeFlatBy5", cube({1.0, 1.0, 0.2}), ellipsoidArea({1.0, 1.0, 0.2})},
    {"CubeFlatBy10", cube({1.0, 1.0, 0.1}), ellipsoidArea({1.0, 1.0, 0.1})},
    {"CubeFlatBy100", cube({1.0, 1.0, 0.01}), ellipsoidArea({1.0, 1.0, 0.01})},
    {"CubeLongBy4", cube({4.0, 1.0, 1.0}), ellipsoidArea({4.0, 1.0, 1.0})},
    {"CubeLongBy10", cube({10.0, 1.0, 1.0}), ellipsoidArea({10.0, 1.0, 1.0})},
    {"CubeLongBy10TinyFar", cube({10.0, 1.0, 1.0}), ellipsoidArea({10.0, 1.0, 1.0}), GridPlace::TinyFar},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt73ClosedOrRefused, testing::ValuesIn(kClosedOrRefusedCases),
                         tolvane_test::caseName<ClosedCase>);

// The cube's net with its edges whole and split at their middles by nodes they run on through.
struct SplitCase {
    const char* name;
    Eigen::Vector3d axes;
    bool other_way = false;
};

void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt73SplitCube : public tolvane_test::RegistryTest, public testing::WithParamInterface<SplitCase> {};

TEST_P(MultiPatchHunt73SplitCube, IsMadeAsTheWholeIs)
{
    const SplitCase& c = GetParam();
    const HuntPlacement placed = tolvane_test::gridPlacement(GridPlace::Unit, 730200, {0.2, 0.9, -0.3});
    tolvane_test::expectSplitAsWhole(cubeNet(c.axes, false, placed), cubeNet(c.axes, true, placed), 730201, 10,
                                     c.other_way, false, false);
}

// Each holds: on the sphere, plainly and drawn the other way, the split net 1.7e-4 of the size and
// 3.0e-3 rad off, the whole 1.9e-5 and 5.3e-4 rad (refused before, naming no figure, "a ribbon's
// normal runs along its curve": at a node of two curves in line no curve crosses, and the zero
// crossing direction was made square to the normal before its height turn asked for one).
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt73SplitCube,
                         testing::Values(SplitCase{"Sphere", kRound}, SplitCase{"SphereOtherWay", kRound, true}),
                         tolvane_test::caseName<SplitCase>);

// Not yet (alike on main). On the ellipsoid 2 : 1 : 0.6, split, 2 cells turn over (plainly and
// the other way) though every cell lies on it to 8.2e-16 and 2.1e-8 rad: the patch's map folds
// back within the sheet; the whole net has none.
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt73SplitCube,
                         testing::Values(SplitCase{"Triaxial", kTriaxial}, SplitCase{"TriaxialOtherWay", kTriaxial, true}),
                         tolvane_test::caseName<SplitCase>);

// ---- Grids over flat points, an inflexion line and an umbilic, squashed along one axis

CarriedSurface inflexion()
{
    return heightSurface(
        "z = x³ + y²", [](double x, double y) { return x * x * x + y * y; },
        [](double x, double y) { return Eigen::Vector2d(3 * x * x, 2 * y); });
}

// The surface stretched by `by` along its own axes: a point p of it goes to by ⊙ p, its implicit
// form read back through the stretch, the gradient by the chain rule.
CarriedSurface stretched(const CarriedSurface& s, const Eigen::Vector3d& by)
{
    std::ostringstream name;
    name << s.name << " stretched by " << by.transpose();
    const auto point = s.point;
    const auto implicit = s.implicit;
    const auto gradient = s.gradient;
    return {name.str(), [point, by](const Eigen::Vector2d& q) { return point(q).cwiseProduct(by).eval(); },
            [implicit, by](const Eigen::Vector3d& p) { return implicit(p.cwiseQuotient(by)); },
            [gradient, by](const Eigen::Vector3d& p) { return gradient(p.cwiseQuotient(by)).cwiseQuotient(by).eval(); }};
}

// The umbilic of (x / a)² + (y / b)² + (z / c)² = 1 (a > b > c) in the first octant's xz, at its
// longitude 0 and the latitude whose cosine is √((a² − b²) / (a² − c²)).
Eigen::Vector2d umbilicParameters(double a, double b, double c)
{
    return {0.0, std::acos(std::sqrt((a * a - b * b) / (a * a - c * c)))};
}

CarriedSurface triaxial() { return tolvane::test_support::ellipsoidSheet(2.0, 1.0, 0.6, {0.0, 0.0}, 1.0).surface; }

using tolvane_test::centredGrid;
using tolvane_test::GridCase;

class MultiPatchHunt73Grids : public tolvane_test::RegistryTest, public testing::WithParamInterface<GridCase> {};

TEST_P(MultiPatchHunt73Grids, AreMadeOnTheirSheet)
{
    const GridCase& c = GetParam();
    tolvane_test::expectGridsMadeWithTheirOwnFaces(c, tolvane_test::gridPlacement(c.place, 730100, {-0.4, 0.8, 0.3}),
                                                   730101);
}

auto squashed(std::function<CarriedSurface()> surface, Eigen::Vector3d by)
{
    return [=] { return stretched(surface(), by); };
}

// The flat point inside the middle face of 3 × 3, or at the middle node of 2 × 2 or 4 × 4.
const auto kFlatInFace = centredGrid({0.0, 0.0}, {0.5, 0.5}, 3, 3);
const auto kFlatInSmallFace = centredGrid({0.0, 0.0}, {0.25, 0.25}, 3, 3);
const auto kFlatAtNode = centredGrid({0.0, 0.0}, {0.5, 0.5}, 2, 2);
const auto kFlatAtNodeFine = centredGrid({0.0, 0.0}, {0.3, 0.3}, 4, 4);
// Across the line x = 0 of inflexion, its cells 0.4 and off-centre.
const auto kAcrossInflexion = centredGrid({0.07, -0.1}, {0.4, 0.4}, 4, 3);
const Eigen::Vector2d kUmbilic = umbilicParameters(2.0, 1.0, 0.6);
const auto kAboutUmbilic = centredGrid(kUmbilic, {0.25, 0.25}, 3, 3);
const auto kUmbilicAtNode = centredGrid(kUmbilic, {0.25, 0.25}, 2, 2);

// Each holds: z = x⁴ + y⁴ with its flat point at the middle node of 2 × 2 cells of 0.5, drawn the
// other way, 3.0e-3 of the size and 0.0297 rad off; 3 × 3 cells of 0.25 with the flat point inside
// the middle face, the monkey saddle 2.0e-3 and 0.0471 rad, z = x⁴ + y⁴ 6.9e-4 and 0.0107 rad;
// across the inflexion line of z = x³ + y² at 1e5 the other way, 1.8e-3 and 0.0521 rad; about an
// umbilic of the ellipsoid 2 : 1 : 0.6, inside a face and at a node, 2e-15 and 2e-8 rad; squashed
// along one axis: the monkey saddle flattened by 100, 7.3e-5 and 1.9e-3 rad, z = x⁴ + y⁴
// stretched 100 along x at 1e-4 far out, 3.1e-5 and 0.0309 rad (no seam sample found there: its
// gap, angle and jump read 0), the inflexion flattened by 100 at 1e5, 2.8e-8, the umbilic
// stretched 10 along y the other way, 2e-15; a node on the monkey saddle's flat point inside 4 × 4
// and 6 × 6 cells of 0.25, 1.6e-3 and 0.0495 rad, 9.1e-4 and 0.0732 rad (0.153 rad off both before:
// the ribbons along the line x = 0 from the flat point held its normal to the far end, weighted
// by the ratio of a twist that was the rounding of none to the far node's).
const GridCase kGridCases[] = {
    {"MonkeyFlatInSmallFace", monkeySaddle, {kFlatInSmallFace}},
    {"QuarticFlatInSmallFace", quarticFlat, {kFlatInSmallFace}},
    {"QuarticFlatAtNodeOtherWay", quarticFlat, {kFlatAtNode}, GridPlace::Unit, true},
    {"InflexionAcrossHugeOtherWay", inflexion, {kAcrossInflexion}, GridPlace::Huge, true},
    {"UmbilicInFace", triaxial, {kAboutUmbilic}},
    {"UmbilicAtNodeOtherWay", triaxial, {kUmbilicAtNode}, GridPlace::Unit, true},
    {"MonkeyFlatInFaceFlatBy100", squashed(monkeySaddle, {1.0, 1.0, 0.01}), {kFlatInFace}},
    {"QuarticFlatAtNodeLongBy100TinyFar", squashed(quarticFlat, {100.0, 1.0, 1.0}), {kFlatAtNode}, GridPlace::TinyFar},
    {"InflexionAcrossFlatBy100Huge", squashed(inflexion, {1.0, 1.0, 0.01}), {kAcrossInflexion}, GridPlace::Huge},
    {"UmbilicInFaceLongBy10OtherWay", squashed(triaxial, {1.0, 10.0, 1.0}), {kAboutUmbilic}, GridPlace::Unit, true},
    {"MonkeyFlatAtNodeSmall", monkeySaddle, {centredGrid({0.0, 0.0}, {0.25, 0.25}, 4, 4)}},
    {"MonkeyFlatAtNodeFine", monkeySaddle, {centredGrid({0.0, 0.0}, {0.25, 0.25}, 6, 6)}},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt73Grids, testing::ValuesIn(kGridCases), tolvane_test::caseName<GridCase>);

// Not yet. A node on the monkey saddle's flat point, where its curve along x has an inflexion and
// the one along y is a line: 2 × 2 cells of 0.5 are made 7.0e-3 of the size and 0.0754 rad off as
// sound (0.0105 off where 0.0045 is allowed; 0.0107 of the size and 0.139 rad before the ribbons
// from the flat point and from the line y = 0, where the surface twists nowhere, followed the
// normal turning as the square of the distance; refused on main, naming no figure: the ruled fit
// through the line's nodes either side of the flat point, whose normals turn alike, gave it a
// twist of 1e16); 4 × 4 of 0.3 at 1e5, 2.1e-3 and 0.0937 rad (0.199 on main); the node moved off it by (0.01, 0.02), 0.0118 and 0.163 rad, alike
// on main. The cells of 0.5 are coarse for the cubic: with the flat point inside the middle face,
// the monkey saddle 9.9e-3 and 0.298 rad (alike at 1e-4 far out the other way), stretched 10 along
// x 2.3e-3 and 0.202 rad; z = x⁴ + y⁴ 6.3e-3 and 0.110 rad (at cells of 0.25 both hold). The
// monkey saddle made 10 times as tall is refused by find_faces, naming no figure: "no face the
// node normals trace has curves ... on its boundary", though every face drawn lies on one height
// sheet.
const GridCase kGridFaults[] = {
    {"MonkeyFlatAtNode", monkeySaddle, {kFlatAtNode}},
    {"MonkeyFlatAtNodeFineHuge", monkeySaddle, {kFlatAtNodeFine}, GridPlace::Huge},
    {"MonkeyFlatBesideNode", monkeySaddle, {centredGrid({0.01, 0.02}, {0.5, 0.5}, 2, 2)}},
    {"MonkeyFlatInFace", monkeySaddle, {kFlatInFace}},
    {"MonkeyFlatInFaceTinyFarOtherWay", monkeySaddle, {kFlatInFace}, GridPlace::TinyFar, true},
    {"MonkeyFlatInFaceLongBy10OtherWay", squashed(monkeySaddle, {10.0, 1.0, 1.0}), {kFlatInFace}, GridPlace::Unit,
     true},
    {"QuarticFlatInFace", quarticFlat, {kFlatInFace}},
    {"MonkeyFlatInFaceTallBy10", squashed(monkeySaddle, {1.0, 1.0, 10.0}), {kFlatInFace}},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt73Grids, testing::ValuesIn(kGridFaults),
                         tolvane_test::caseName<GridCase>);

} // namespace
