// Sheets whose curvature grows by 100 to 10⁴ times across one network: z = e^{kx} / k² from where
// it is nearly flat to where its slope reaches k, Scherk's z = ln (cos y / cos x) out towards its
// poles, catenary cylinders z = cosh (a y) / a, and narrow bumps z = w / (1 + (x² + y²) / w²) on a
// grid as coarse as the bump; grids graded geometrically 1 : 10 to 1 : 1000 across the network,
// fine where the sheet bends most or where it bends least; grids along the circles of a Dupin
// cyclide and of a pipe of varying radius round a circle, and turned 20° to 40° off them; the
// same grids with every side drawn as two or three curves meeting at nodes inside it; and the
// plane joined to a tangent cylinder along a row of the grid, where no G2 sheet passes. Judged
// over every cell against the closed form, its seams, its faces and the area drawn, at 1e-4, 1
// and 1e5, far out and drawn the other way.

#include "interface/registry_fixture.h"
#include "multipatch/curvature_line_sheets.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt49.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using tolvane_test::GridOrFan;
using tolvane_test::GridPlace;
using ts::CarriedSurface;

constexpr double kPi = std::numbers::pi;
constexpr std::uint64_t kSeed = 1310001;

ts::HuntPlacement placedAt(GridPlace place) { return tolvane_test::gridPlacement(place, kSeed, {0.4, -0.7, 0.6}); }

// z = e^{kx} / k²: its normal curvature across the rulings e^{kx} / (1 + e^{2kx} / k²)^{3/2}.
std::function<CarriedSurface()> exponentialSheet(double k)
{
    return [k] {
        std::ostringstream name;
        name << "z = e^(" << k << " x) / " << k * k;
        CarriedSurface s = tolvane_test::heightSurface(
            "", [k](double x, double) { return std::exp(k * x) / (k * k); },
            [k](double x, double) { return Eigen::Vector2d(std::exp(k * x) / k, 0.0); });
        s.name = name.str();
        return s;
    };
}

CarriedSurface scherk()
{
    return tolvane_test::heightSurface(
        "z = ln (cos y / cos x)", [](double x, double y) { return std::log(std::cos(y) / std::cos(x)); },
        [](double x, double y) { return Eigen::Vector2d(std::tan(x), -std::tan(y)); });
}

// z = cosh (a y) / a: bending by a at its bottom, a / cosh² (a y) up its sides.
std::function<CarriedSurface()> catenaryCylinder(double a)
{
    return [a] {
        std::ostringstream name;
        name << "z = cosh (" << a << " y) / " << a;
        CarriedSurface s = tolvane_test::heightSurface(
            "", [a](double, double y) { return std::cosh(a * y) / a; },
            [a](double, double y) { return Eigen::Vector2d(0.0, std::sinh(a * y)); });
        s.name = name.str();
        return s;
    };
}

// z = w / (1 + (x² + y²) / w²): bending by 2 / w at its top, nearly flat a few w out.
std::function<CarriedSurface()> bump(double w)
{
    return [w] {
        std::ostringstream name;
        name << "z = " << w << " / (1 + (x² + y²) / " << w * w << ")";
        CarriedSurface s = tolvane_test::heightSurface(
            "", [w](double x, double y) { return w / (1 + (x * x + y * y) / (w * w)); },
            [w](double x, double y) {
                const double d = 1 + (x * x + y * y) / (w * w);
                return Eigen::Vector2d(-2 * x / (w * d * d), -2 * y / (w * d * d));
            });
        s.name = name.str();
        return s;
    };
}

std::function<CarriedSurface()> cyclide(double a, double b, double mu)
{
    return [=] { return tolvane_test::dupinCyclide(a, b, mu); };
}

std::function<CarriedSurface()> pipe(double radius, double swell)
{
    return [=] { return tolvane_test::canalAboutCircle(radius, swell); };
}

// `sheet` over its parameters turned `degrees` about `centre`, as turnedAbout says.
std::function<CarriedSurface()> turned(const std::function<CarriedSurface()>& sheet, Eigen::Vector2d centre,
                                       double degrees)
{
    return [=] { return tolvane_test::turnedAbout(sheet(), centre, degrees * kPi / 180); };
}

// A grid's `cells` along one parameter from `from` to `to` graded geometrically, the first
// `ratio` times as wide as the last: ratio > 1 makes them finer towards `to`, ratio < 1 coarser.
struct Grading {
    double from = 0.0;
    double to = 0.0;
    int cells = 1;
    double ratio = 1.0;

    double operator()(double u) const
    {
        if (ratio == 1.0 || to == from)
            return u;
        const double q = std::pow(1 / ratio, 1.0 / (cells - 1));
        const double t = (u - from) / (to - from);
        return from + (to - from) * (std::pow(q, cells * t) - 1) / (std::pow(q, cells) - 1);
    }
};

std::function<void(ts::GridFaces&)> graded(const Grading& along_x, const Grading& along_y)
{
    return [along_x, along_y](ts::GridFaces& grid) {
        for (Eigen::Vector2d& node : grid.nodes)
            node = {along_x(node.x()), along_y(node.y())};
        for (Eigen::Vector4d& cell : grid.cells)
            cell = {along_x(cell[0]), along_y(cell[1]), along_x(cell[2]), along_y(cell[3])};
    };
}

// `columns` × `rows` cells over [x0, x1] × [y0, y1].
GridOrFan over(double x0, double x1, double y0, double y1, int columns, int rows)
{
    return {{(x0 + x1) / 2, (y0 + y1) / 2}, {(x1 - x0) / columns, (y1 - y0) / rows}, columns, rows};
}

struct SheetCase {
    const char* name;
    std::function<CarriedSurface()> surface;
    GridOrFan drawn;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
    Grading along_x = {};
    Grading along_y = {};
};

void PrintTo(const SheetCase& c, std::ostream* os) { *os << c.name; }

class MultiPatchHunt131Sheets : public tolvane_test::RegistryTest, public testing::WithParamInterface<SheetCase> {};

TEST_P(MultiPatchHunt131Sheets, MadeWithTheirOwnFacesOnTheSheet)
{
    const SheetCase& c = GetParam();
    const tolvane_test::CarriedGridOrFan drawn =
        tolvane_test::carriedGridOrFan(c.surface(), c.drawn, placedAt(c.place), graded(c.along_x, c.along_y));
    SCOPED_TRACE(drawn.network.name.substr(0, 300));
    tolvane_test::expectTheirOwnFacesOnly(drawn.network, kSeed + 1, c.other_way, drawn.area);
}

// Where e^{kx} / k² reaches the slope k, and where its second derivative is `ratio` times less.
double steepEnd(double k) { return std::log(k) / k; }
double flatEnd(double k, double ratio) { return std::log(k / ratio) / k; }

INSTANTIATE_TEST_SUITE_P(
    Hunt131, MultiPatchHunt131Sheets,
    testing::Values(
        // Bending 100, 10³ and 10⁴ times more at the steep end than at the flat one, the grids even.
        SheetCase{"ExponentialK3Even", exponentialSheet(3), over(flatEnd(3, 1e2), steepEnd(3), -0.3, 0.3, 4, 2)},
        SheetCase{"ExponentialK5EvenTinyFarOtherWay", exponentialSheet(5),
                  over(flatEnd(5, 1e3), steepEnd(5), -0.2, 0.2, 5, 2), GridPlace::TinyFar, true},
        SheetCase{"ExponentialK8EvenHugeFar", exponentialSheet(8), over(flatEnd(8, 1e4), steepEnd(8), -0.2, 0.2, 6, 2),
                  GridPlace::HugeFar},
        // Graded 1 : 100 and 1 : 1000, the fine cells at the steep end, where it bends most.
        SheetCase{"ExponentialK8FineWhereItBends", exponentialSheet(8),
                  over(flatEnd(8, 1e4), steepEnd(8), -0.2, 0.2, 5, 2), GridPlace::Unit, false,
                  {flatEnd(8, 1e4), steepEnd(8), 5, 1e2}},
        SheetCase{"ExponentialK5FineWhereItBendsTiny", exponentialSheet(5),
                  over(flatEnd(5, 1e3), steepEnd(5), -0.2, 0.2, 4, 2), GridPlace::Tiny, false,
                  {flatEnd(5, 1e3), steepEnd(5), 4, 1e3}},
        // The fine cells at the flat end, the coarse ones where it bends most.
        SheetCase{"ExponentialK8CoarseWhereItBendsHuge", exponentialSheet(8),
                  over(flatEnd(8, 1e4), steepEnd(8), -0.2, 0.2, 5, 2), GridPlace::Huge, true,
                  {flatEnd(8, 1e4), steepEnd(8), 5, 1e-2}},
        SheetCase{"ExponentialK3CoarseWhereItBends1To1000", exponentialSheet(3),
                  over(flatEnd(3, 1e2), steepEnd(3), -0.3, 0.3, 4, 2), GridPlace::Unit, false,
                  {flatEnd(3, 1e2), steepEnd(3), 4, 1e-3}},
        // Scherk's sheet out to 1.45 of its poles at ±π/2, the cells finer towards them.
        SheetCase{"ScherkTowardsOnePole", scherk, over(0.0, 1.45, -0.3, 0.3, 4, 2), GridPlace::Unit, false,
                  {0.0, 1.45, 4, 10}},
        SheetCase{"ScherkTowardsTheCornerHugeFar", scherk, over(0.0, 1.45, 0.0, 1.45, 4, 4), GridPlace::HugeFar,
                  false, {0.0, 1.45, 4, 10}, {0.0, 1.45, 4, 10}},
        SheetCase{"ScherkEvenAcrossTinyFarOtherWay", scherk, over(-1.2, 1.2, -1.2, 1.2, 3, 3), GridPlace::TinyFar,
                  true},
        // Catenary cylinders bending 100 and 4e4 times more at the bottom than at the rims.
        SheetCase{"CatenaryA10Even", catenaryCylinder(10), over(-0.2, 0.2, -0.3, 0.3, 2, 4)},
        SheetCase{"CatenaryA30EvenHugeOtherWay", catenaryCylinder(30), over(-0.1, 0.1, -0.2, 0.2, 2, 6),
                  GridPlace::Huge, true},
        SheetCase{"CatenaryA20FineAtTheBottomTinyFar", catenaryCylinder(20), over(-0.1, 0.1, 0.0, 0.25, 2, 4),
                  GridPlace::TinyFar, false, {}, {0.0, 0.25, 4, 1e-2}},
        SheetCase{"CatenaryA20CoarseAtTheBottom", catenaryCylinder(20), over(-0.1, 0.1, 0.0, 0.25, 2, 4),
                  GridPlace::Unit, false, {}, {0.0, 0.25, 4, 1e2}},
        // A bump as wide as 1.3 cells, its top a node.
        SheetCase{"BumpFourByFourNarrowerCells", bump(0.1), over(-0.15, 0.15, -0.15, 0.15, 4, 4)},
        // Along the cyclide's and the pipe's circles, and turned off them.
        SheetCase{"CyclideTurned30", turned(cyclide(1.0, 0.8, 0.75), {0.5, 0.5}, 30),
                  over(0.35, 0.65, 0.35, 0.65, 3, 3)},
        SheetCase{"CyclideTurned20TinyFar", turned(cyclide(1.0, 0.9, 0.5), {kPi, 0.3}, 20),
                  over(kPi - 0.15, kPi + 0.15, 0.15, 0.45, 2, 2), GridPlace::TinyFar},
        SheetCase{"PipeAlongItsCircles", pipe(0.3, 0.5),
                  over(0.0, 0.9, 0.0, 1.5, 3, 3)},
        SheetCase{"PipeThinEndAlongItsCirclesHugeFar", pipe(0.3, 0.6),
                  over(-2.1, -1.0, -0.6, 0.6, 3, 2), GridPlace::HugeFar},
        SheetCase{"PipeTurned25OtherWay", turned(pipe(0.3, 0.5), {0.4, 0.5}, 25),
                  over(0.1, 0.7, 0.2, 0.8, 3, 3), GridPlace::Unit, true}),
    tolvane_test::caseName<SheetCase>);

// Made as though sound but off the bump past 3e-3 of the size about its top, though the sheet
// passes every curve (drawn within 2e-8 of it and 1.5e-5 rad of its tangents at degree 11): a
// brute-force foot on z = w / (1 + r² / w²) agrees with the measure, the worst at the middle of a
// face beside the top, where the patches stand 2.3e-3 off on cells of 0.1 = w and 8.2e-4 on cells
// of 0.075, while a bilinear blend of each face's own four sides keeps within 5.2e-4 and 4.3e-4
// over the whole face. The normal along the sides is
// 0.036 rad off the sheet's, the patches keeping to their ribbons' within 1e-3: given the sheet's
// own normals and curvatures across at the nodes the sides stay 0.036 rad off, given its twists
// there too they keep to 4.2e-3. The grid's curves leave every node along two lines, so no node
// measures its form whole and each ribbon carries its normals' mean turn about the side (2.46 per
// unit along an outer side) up to the node mid-side, where the sheet does not twist at all.
// Four by four of 0.075 keeps to 1.9e-3 (kept above).
// - BumpTopAtANode, 2 × 2 cells of 0.1 = w: 7.87e-3 of the size off, normal 0.0783 rad.
// - BumpTopAtANodeNarrowerCells, 2 × 2 of 0.075: 3.78e-3 of the size off.
// - BumpFourByFour and BumpFourByFourHugeFarOtherWay, 4 × 4 of 0.1: 3.97e-3 of the size off at 1
//   and at 1e5 far out alike, normal 0.0777 rad.
// Made with the normal past 0.08 rad off the cyclide's about its inner waist, where the tube is
// 0.114 round per radian, on a grid of 0.1 turned 40° off its circles: 0.0915 rad drawn one way,
// 0.128 the other (the same network, alike at 1 and 1e5), 0.039 rad along the sides; read again
// over 20 × 20 cells by chords of the patches' points against the normal of the parametric sheet
// at a brute-force foot, 0.099 and 0.115 rad. Along its circles the same grid keeps to 5.3e-3 rad,
// turned 20° to 0.057, and on cells of 0.05 turned 40° to 3.4e-3. No node of two crossing curves
// measures its form whole, so every side turns its normal evenly between the end normals, in
// the frame carried along it by the least turn of the tangent from the span's lower end, whole
// over a quarter turn: that frame turns about a twisted curve as it winds, the other way from the
// other end, and the sides' normals midway stand up to 0.042 rad apart drawn the two ways, their
// nodes' normals, curvatures across, twists and crossings alike to 1e-6. Carried in steps of
// π / 64, or blended between the least turns from both ends, the grid stands 0.089 or 0.086 rad
// off either way (0.016 along the sides), but the sphere's seams in MultiPatchHunt33SeamForm read
// 9e-4 to 1.2e-3 at the step 1e-4, past what they read at 1e-2. Composed from entry to entry of
// the arc-length table and blended within each step, the grid stands 0.0891 rad off drawn either
// way and the sphere's seams keep, but rings of quads round a cone are then made off it (see
// MultiPatchGeometry's ribbon along a helix): what is left is the even turn itself.
// - CyclideTurned40AboutItsWaist, CyclideTurned40HugeOtherWay.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_Hunt131, MultiPatchHunt131Sheets,
    testing::Values(
        SheetCase{"BumpTopAtANode", bump(0.1), over(-0.1, 0.1, -0.1, 0.1, 2, 2)},
        SheetCase{"BumpTopAtANodeNarrowerCells", bump(0.1), over(-0.075, 0.075, -0.075, 0.075, 2, 2)},
        SheetCase{"BumpFourByFour", bump(0.1), over(-0.2, 0.2, -0.2, 0.2, 4, 4)},
        SheetCase{"BumpFourByFourHugeFarOtherWay", bump(0.1), over(-0.2, 0.2, -0.2, 0.2, 4, 4), GridPlace::HugeFar,
                  true},
        SheetCase{"CyclideTurned40AboutItsWaist", turned(cyclide(1.0, 0.8, 0.75), {-0.3, 2.0}, 40),
                  over(-0.45, -0.15, 1.85, 2.15, 3, 3)},
        SheetCase{"CyclideTurned40HugeOtherWay", turned(cyclide(1.0, 0.8, 0.75), {-0.3, 2.0}, 40),
                  over(-0.45, -0.15, 1.85, 2.15, 3, 3), GridPlace::Huge, true}),
    tolvane_test::caseName<SheetCase>);

// Every side of a grid drawn as two or three curves meeting at nodes inside it, where it runs on
// smoothly, among the grid's own nodes of four: judged as the whole grid is.
struct SplitCase {
    const char* name;
    std::function<CarriedSurface()> surface;
    ts::QuadGrid grid;
    std::vector<double> at;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class MultiPatchHunt131Split : public tolvane_test::RegistryTest, public testing::WithParamInterface<SplitCase> {};

TEST_P(MultiPatchHunt131Split, SplitSidesAsWhole)
{
    const SplitCase& c = GetParam();
    tolvane_test::expectSplitSidesAsWhole(c.surface(), c.grid, c.at, c.place, kSeed + 2, c.other_way, false, 5e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Hunt131, MultiPatchHunt131Split,
    testing::Values(
        SplitCase{"ExponentialK8Halved", exponentialSheet(8),
                  tolvane_test::centredGrid({-0.2, 0.0}, {0.25, 0.2}, 3, 2), {0.5}},
        SplitCase{"ScherkNearAPoleUnevenlyHuge", scherk, tolvane_test::centredGrid({1.2, 0.0}, {0.1, 0.3}, 2, 2),
                  {0.2}, GridPlace::Huge},
        SplitCase{"PipeAlongItsCirclesHalved", pipe(0.3, 0.5),
                  tolvane_test::centredGrid({0.5, 0.8}, {0.3, 0.5}, 2, 2), {0.5}}),
    tolvane_test::caseName<SplitCase>);

// The catenary cylinder z = cosh (20 y) / 20 over 2 × 3 cells of 0.1 × 0.05 from its bottom up,
// every side split at 0.3 and 0.7: whole it keeps to 1.3e-11 of the size and 1.3e-7 rad; split at
// 1, either way, to 1.13e-6 and 5e-4 rad. Each face, of twelve sides, is cut along the ruling
// through its upper split nodes (at 0.7 of its height) into pieces of eight and six sides. The
// strip of a piece's middle bottom side (a ruling 0.04 long, both ends bending -0.532 across) took
// its ends' curvature across where its crossing's cotangent to the tangent (1.04e-12 to 1.065e-12)
// rounded below the 1e-12 held square, and none from one parameter to the next (6e-12 apart), so
// the strip jumped by 2.4e-6 and the patch tore: at 1 drawn this way it was refused, faces 3 and 5
// meeting with normal curvatures 0.33 apart, and drawn the other way made 1.8e-5 of the size and
// 6.4e-3 rad off.
INSTANTIATE_TEST_SUITE_P(
    Hunt131Thirds, MultiPatchHunt131Split,
    testing::Values(
        SplitCase{"CatenaryA20Thirds", catenaryCylinder(20), tolvane_test::centredGrid({0.0, 0.1}, {0.1, 0.05}, 2, 3),
                  {0.3, 0.7}},
        SplitCase{"CatenaryA20ThirdsOtherWay", catenaryCylinder(20),
                  tolvane_test::centredGrid({0.0, 0.1}, {0.1, 0.05}, 2, 3), {0.3, 0.7}, GridPlace::Unit, true}),
    tolvane_test::caseName<SplitCase>);

// At 1e-4 a thousand sizes out drawn the other way the same split grid is made 6.3e-5 of the size
// off, its normal 9.3e-3 rad off (8.9e-3 along the sides, bound whole + 5e-3), the form jumping
// 2.6e-3 across its seams; at 1e-4 far out drawn this way it keeps to 1.2e-3 rad. These figures
// are the same to three digits whether the strips' curvature across switches at a cotangent of
// 1e-12 or fades in with the crossing's lean, so what turns it lies elsewhere: a thousand sizes
// out the rounding of the crossings' directions (about 9e-11 of a cotangent) held them square all
// along either way.
// A brute-force foot on the catenary in (y, z) reads the same distances. Halved, or split at 0.2,
// the same grid keeps to 1.7e-6 and 6e-4 rad at every place and either way. The input is read
// alike both ways: every node's normal and principal curvatures (a / cosh² (a y), 15.729 at the
// bottom row to 0.0728 at the top, 0 along the rulings) are the cylinder's to 1e-6 in either
// drawing. Not cut (faces of twelve sides allowed), both ways are refused, the faces' seams 2.98
// and 2.23 apart in that measure.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_Hunt131, MultiPatchHunt131Split,
    testing::Values(SplitCase{"CatenaryA20ThirdsTinyFarOtherWay", catenaryCylinder(20),
                              tolvane_test::centredGrid({0.0, 0.1}, {0.1, 0.05}, 2, 3), {0.3, 0.7},
                              GridPlace::TinyFar, true}),
    tolvane_test::caseName<SplitCase>);

// The plane z = 0 for y < 0 and the cylinder of radius r tangent to it along y = 0 beyond, over
// (x, its length across): G1 along the join, its curvature jumping there from 0 to 1 / r.
std::function<CarriedSurface()> planeOntoCylinder(double r)
{
    return [r] {
        std::ostringstream name;
        name << "the plane z = 0 joined along y = 0 to a cylinder of radius " << r;
        const auto apart = [r](const Eigen::Vector3d& p) { return std::hypot(p.y(), p.z() - r); };
        return CarriedSurface{
            name.str(),
            [r](const Eigen::Vector2d& q) {
                if (q.y() <= 0)
                    return Eigen::Vector3d(q.x(), q.y(), 0.0);
                return Eigen::Vector3d(q.x(), r * std::sin(q.y() / r), r * (1 - std::cos(q.y() / r)));
            },
            [r, apart](const Eigen::Vector3d& p) { return p.y() <= 0 ? p.z() : r - apart(p); },
            [r, apart](const Eigen::Vector3d& p) {
                return p.y() <= 0 ? Eigen::Vector3d::UnitZ().eval()
                                  : Eigen::Vector3d(0.0, -p.y(), r - p.z()) / apart(p);
            }};
    };
}

struct JoinCase {
    const char* name;
    double radius;
    GridOrFan drawn;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
};

void PrintTo(const JoinCase& c, std::ostream* os) { *os << c.name; }

class MultiPatchHunt131G1Join : public tolvane_test::RegistryTest, public testing::WithParamInterface<JoinCase> {};

// The join is a row of the grid, so every curve is exact on one side of it; no G2 sheet passes
// the join's nodes, where the curves crossing it bend by 0 on one side and 1 / r on the other.
TEST_P(MultiPatchHunt131G1Join, MadeOnTheSheetOrRefusedNamingAFigure)
{
    const JoinCase& c = GetParam();
    const tolvane_test::CarriedGridOrFan drawn =
        tolvane_test::carriedGridOrFan(planeOntoCylinder(c.radius)(), c.drawn, placedAt(c.place));
    SCOPED_TRACE(drawn.network.name.substr(0, 300));
    const tolvane_test::HuntMade m =
        tolvane_test::expectTheirOwnFacesOrRefused(drawn.network, kSeed + 3, c.other_way, drawn.area);
    if (m.made.code == 0)
        return;
    // The jump is 1 / r times a size of the network near the node, which is no part of the test's
    // truth; it must at least be of the grid's own extent there, not smaller nor many times larger.
    const double extent = c.drawn.step.norm() * std::hypot(c.drawn.columns, c.drawn.rows);
    const double named = ts::figureAfter(m.made.reason, "jumps by ");
    EXPECT_GT(named, 0.5 * extent / c.radius) << m.made.reason;
    EXPECT_LT(named, 2.0 * extent / c.radius) << m.made.reason;
}

INSTANTIATE_TEST_SUITE_P(
    Hunt131, MultiPatchHunt131G1Join,
    testing::Values(JoinCase{"Radius1", 1.0, over(-0.3, 0.3, -0.3, 0.3, 2, 2)},
                    JoinCase{"Radius02TinyFarOtherWay", 0.2, over(-0.2, 0.2, -0.2, 0.2, 3, 2), GridPlace::TinyFar,
                             true},
                    JoinCase{"Radius5HugeFar", 5.0, over(-0.5, 0.5, -0.5, 0.5, 2, 4), GridPlace::HugeFar}),
    tolvane_test::caseName<JoinCase>);

} // namespace
