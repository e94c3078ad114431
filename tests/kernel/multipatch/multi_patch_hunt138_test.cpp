// Curves that bend slightly along and twist truly about themselves by 1e-4 to 1 of that bend,
// either side of where the end twists stop being read as a twisted ruling's: rows of
// z = a x² + c x y + d y² (a saddle's twist on a bend along, the sheet bending across 10 to 1000
// times as sharply), of z = a x² + e x² y + d y² (the twist growing along the rows, its ends' ratio
// 1.5 to 2 over a cell), of z = 0.1 x² + ε x y² + y² (each row of a grid twisting by another share),
// a cone's line bent along by a x² and twisted by e x² y, a conoid z = y (0.3 x + 0.5 x²) and a
// helicoid whose rulings are bent by b r²; fans of such curves on a paraboloid round points 0.5 to
// 3 from its axis and on the twisted sheets; and grids cut into triangles, every node's form
// measured. Cells 3:1 and 5:1 along the curves and square, at 1e-4, 1 and 1e5, far out and drawn
// the other way. Each sheet passes through every curve, so each must be made, judged over every
// cell against its closed form, its seams and the area drawn.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt_networks.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using tolvane_test::FanCase;
using tolvane_test::GridCase;
using tolvane_test::GridOrFan;
using tolvane_test::GridPlace;
using ts::CarriedSurface;

constexpr std::uint64_t kSeed = 1380001;

ts::HuntPlacement placedAt(GridPlace place) { return tolvane_test::gridPlacement(place, kSeed, {0.5, 0.6, -0.6}); }

ts::QuadGrid centred(double cx, double cy, double sx, double sy, int columns, int rows)
{
    return tolvane_test::centredGrid({cx, cy}, {sx, sy}, columns, rows);
}

CarriedSurface named(CarriedSurface sheet, const std::ostringstream& name)
{
    sheet.name = name.str();
    return sheet;
}

// z = a x² + c x y + d y²: its rows bend along by 2a and twist by c, evenly, so that a row's
// normal turns about it by c / 2a of its turn along.
std::function<CarriedSurface()> twistedBend(double a, double c, double d)
{
    return [=] {
        std::ostringstream name;
        name << "z = " << a << " x² + " << c << " x y + " << d << " y²";
        return named(tolvane_test::heightSurface(
                         "", [=](double x, double y) { return a * x * x + c * x * y + d * y * y; },
                         [=](double x, double y) { return Eigen::Vector2d(2 * a * x + c * y, c * x + 2 * d * y); }),
                     name);
    };
}

// z = a x² + e x² y + d y²: the rows' twist 2e x grows along them, by 2 over x = 0.3 to 0.6, and
// their normals turn about them by e (x₀ + x₁) / 2a of their turn along.
std::function<CarriedSurface()> gradedTwist(double a, double e, double d)
{
    return [=] {
        std::ostringstream name;
        name << "z = " << a << " x² + " << e << " x² y + " << d << " y²";
        return named(tolvane_test::heightSurface(
                         "", [=](double x, double y) { return a * x * x + e * x * x * y + d * y * y; },
                         [=](double x, double y) {
                             return Eigen::Vector2d(2 * a * x + 2 * e * x * y, e * x * x + 2 * d * y);
                         }),
                     name);
    };
}

// z = 0.1 x² + ε x y² + y²: the row y = y₀ twists by 2ε y₀, its normal turning about it by 10 ε y₀
// of its turn along, so that neighbouring rows of one grid fall either side of a share.
std::function<CarriedSurface()> rowGradedTwist(double epsilon)
{
    return [=] {
        std::ostringstream name;
        name << "z = 0.1 x² + " << epsilon << " x y² + y²";
        return named(tolvane_test::heightSurface(
                         "", [=](double x, double y) { return 0.1 * x * x + epsilon * x * y * y + y * y; },
                         [=](double x, double y) {
                             return Eigen::Vector2d(0.2 * x + epsilon * y * y, 2 * epsilon * x * y + 2 * y);
                         }),
                     name);
    };
}

// z = 0.5 y² / x + a x² + e x² y: a cone's line y = 0 bent along by 2a and twisting by 2e x, its
// curvature across 1 / x falling along it as a cone's, its normal turning about the line over
// x = 0.5 to 1 by 0.75 e / a of its turn along, its end twists 1:2.
std::function<CarriedSurface()> twistedBentCone(double a, double e)
{
    return [=] {
        std::ostringstream name;
        name << "z = 0.5 y² / x + " << a << " x² + " << e << " x² y";
        return named(tolvane_test::heightSurface(
                         "", [=](double x, double y) { return 0.5 * y * y / x + a * x * x + e * x * x * y; },
                         [=](double x, double y) {
                             return Eigen::Vector2d(-0.5 * y * y / (x * x) + 2 * a * x + 2 * e * x * y,
                                                    y / x + e * x * x);
                         }),
                     name);
    };
}

// z = y (0.3 x + 0.5 x²): ruled along y, its rows bending along by y and twisting by 0.3 + x, far
// more than they bend.
CarriedSurface slowConoid()
{
    return tolvane_test::heightSurface(
        "z = y (0.3 x + 0.5 x²)", [](double x, double y) { return y * (0.3 * x + 0.5 * x * x); },
        [](double x, double y) { return Eigen::Vector2d(y * (0.3 + x), 0.3 * x + 0.5 * x * x); });
}

// Over (θ, r): (r cos θ, r sin θ, c θ + b r²), a helicoid whose rulings r bend by b r², on it
// where y cos t = x sin t for t = (z − b (x² + y²)) / c.
std::function<CarriedSurface()> bentHelicoid(double c, double b)
{
    return [=] {
        std::ostringstream name;
        name << "(r cos θ, r sin θ, " << c << " θ + " << b << " r²)";
        const auto turn = [=](const Eigen::Vector3d& p) { return (p.z() - b * (p.x() * p.x() + p.y() * p.y())) / c; };
        return CarriedSurface{
            name.str(),
            [=](const Eigen::Vector2d& q) {
                const double r = q.y();
                return Eigen::Vector3d(r * std::cos(q.x()), r * std::sin(q.x()), c * q.x() + b * r * r);
            },
            [=](const Eigen::Vector3d& p) {
                const double t = turn(p);
                return p.y() * std::cos(t) - p.x() * std::sin(t);
            },
            [=](const Eigen::Vector3d& p) {
                const double t = turn(p);
                const double along_turn = -p.y() * std::sin(t) - p.x() * std::cos(t);
                return Eigen::Vector3d(-std::sin(t) - along_turn * 2 * b * p.x() / c,
                                       std::cos(t) - along_turn * 2 * b * p.y() / c, along_turn / c);
            }};
    };
}

// z = (x² + y²) / 2.
CarriedSurface paraboloid()
{
    return tolvane_test::heightSurface(
        "z = (x² + y²) / 2", [](double x, double y) { return 0.5 * (x * x + y * y); },
        [](double x, double y) { return Eigen::Vector2d(x, y); });
}

class MultiPatchHunt138Grids : public tolvane_test::RegistryTest, public testing::WithParamInterface<GridCase> {};

TEST_P(MultiPatchHunt138Grids, MadeWithTheirOwnFacesOnTheSheet)
{
    const GridCase& c = GetParam();
    tolvane_test::expectGridsMadeWithTheirOwnFaces(c, placedAt(c.place), kSeed + 1);
}

// Rows bending 0.2 along, twisting evenly by 5e-4 to 1 of that (c = 1e-4 to 0.2), the sheet
// bending across 10 and 1000 times as sharply.
INSTANTIATE_TEST_SUITE_P(
    Hunt138EvenTwist, MultiPatchHunt138Grids,
    testing::Values(
        GridCase{"Share5eMinus4LongCells", twistedBend(0.1, 1e-4, 1.0), {centred(0.2, 0.05, 0.3, 0.1, 3, 2)}},
        GridCase{"Share1LongCells", twistedBend(0.1, 0.2, 1.0), {centred(0.2, 0.05, 0.3, 0.1, 3, 2)}},
        GridCase{"Share2eMinus3SquareCellsHugeFar", twistedBend(0.1, 4e-4, 1.0),
                 {centred(0.2, 0.05, 0.15, 0.15, 3, 3)}, GridPlace::HugeFar},
        GridCase{"Share5eMinus4Across1000", twistedBend(0.1, 1e-4, 100.0), {centred(0.2, 0.005, 0.3, 0.01, 2, 3)}},
        GridCase{"Share5eMinus4TinyFarOtherWay", twistedBend(0.1, 1e-4, 1.0), {centred(0.2, 0.05, 0.3, 0.1, 3, 2)},
                 GridPlace::TinyFar, true}),
    tolvane_test::caseName<GridCase>);

// Rows over x = 0.3 to 0.9 bending 0.2 along, their twist growing along them, turning about them
// by 5e-4 and 2e-3 of their turn along over the first column's cells (e = 1.1e-4 and 4.4e-4); and
// rows at y = 0.005 to 0.045 turning about them by 5e-4 to 4.5e-3 of their turn along.
INSTANTIATE_TEST_SUITE_P(
    Hunt138GrowingTwist, MultiPatchHunt138Grids,
    testing::Values(
        GridCase{"Share5eMinus4", gradedTwist(0.1, 1.1e-4, 1.0), {centred(0.6, 0.1, 0.3, 0.1, 2, 2)}},
        GridCase{"Share2eMinus3SquareHugeOtherWay", gradedTwist(0.1, 4.4e-4, 1.0),
                 {centred(0.6, 0.1, 0.15, 0.15, 4, 2)}, GridPlace::Huge, true},
        GridCase{"RowsStraddlingTheShareHugeFarOtherWay", rowGradedTwist(0.01), {centred(0.8, 0.025, 0.3, 0.01, 2, 4)},
                 GridPlace::HugeFar, true}),
    tolvane_test::caseName<GridCase>);

// Rows twisting by far more than they bend: a conoid's, and a helicoid's rulings bent by 0.1 r²;
// and a cone's line bent along, twisting by 5e-4 of its bend, in cells 5:1 along it. Made 1.39e-3
// of the size and 0.0345 rad off the sheet (0.0289 along the sides), within the bounds; the same
// line in square cells 4.3e-3 rad.
INSTANTIATE_TEST_SUITE_P(
    Hunt138TwistBeyondBend, MultiPatchHunt138Grids,
    testing::Values(GridCase{"BentConeLineLongCells", twistedBentCone(0.05, 3.3e-5), {centred(0.75, 0.1, 0.5, 0.1, 1, 2)}},
                    GridCase{"SlowConoid", slowConoid, {centred(0.3, 0.15, 0.3, 0.1, 2, 2)}},
                    GridCase{"BentHelicoidAlongRulings", bentHelicoid(0.5, 0.1), {centred(0.0, 0.75, 0.25, 0.25, 2, 2)}}),
    tolvane_test::caseName<GridCase>);

class MultiPatchHunt138Fans : public tolvane_test::RegistryTest, public testing::WithParamInterface<FanCase> {};

TEST_P(MultiPatchHunt138Fans, MadeWithTheirOwnFacesOnTheSheet)
{
    const FanCase& c = GetParam();
    tolvane_test::expectFanMadeWithTheirOwnFaces(c, placedAt(c.place), kSeed + 2, false);
}

// Spokes round points of the paraboloid 0.5 and 1 from its axis, each but the radial ones twisting,
// and round a point of the evenly twisted sheet, one spoke along its rows.
INSTANTIATE_TEST_SUITE_P(
    Hunt138, MultiPatchHunt138Fans,
    testing::Values(
        FanCase{"ParaboloidAtHalf", paraboloid, {{0.5, 0.0}, {0.3, 0.3}, 0, 6, 0.1}},
        FanCase{"ParaboloidAt1OtherWay", paraboloid, {{1.0, 0.0}, {0.3, 0.3}, 0, 5, 0.2}, GridPlace::Unit, true},
        FanCase{"EvenTwistShare5eMinus4", twistedBend(0.1, 1e-4, 1.0), {{0.2, 0.05}, {0.2, 0.2}, 0, 6, 0.0}}),
    tolvane_test::caseName<FanCase>);

// Spokes whose ends' twists differ, so that how the ends are weighed tells: from (0.15, 0.1) on
// z = 0.1 x² + e x² y + y² the spoke along x twists three times as much at its far end, its normal
// turning about it by 3e of its turn along (5e-4 and 2e-3); and spokes a hair off the meridian
// through (3, 0) and (2, 0) on the paraboloid, along which it bends 0.1 and 0.2 as much as across,
// turning about them by 9 and 4 times their angle off it on the sheet (their angle in the
// parameters over √10 and √5) of their turn along: 1e-4 to 2e-3. Below 1e-3 the plain blend
// these now take stands 4.1e-6 of the size off the sheet where the twists' weights stood 4.6e-6,
// its normal alike to 1e-6 rad.
INSTANTIATE_TEST_SUITE_P(
    Hunt138UnevenTwists, MultiPatchHunt138Fans,
    testing::Values(
        FanCase{"GrowingTwistShare5eMinus4", gradedTwist(0.1, 1.67e-4, 1.0), {{0.15, 0.1}, {0.3, 0.3}, 0, 5, 0.0}},
        FanCase{"GrowingTwistShare2eMinus3", gradedTwist(0.1, 6.7e-4, 1.0), {{0.15, 0.1}, {0.3, 0.3}, 0, 5, 0.0}},
        FanCase{"ParaboloidAt3Share1eMinus4", paraboloid, {{3.0, 0.0}, {0.3, 0.3}, 0, 6, 3.5e-5}},
        FanCase{"ParaboloidAt3Share5eMinus4", paraboloid, {{3.0, 0.0}, {0.3, 0.3}, 0, 6, 1.75e-4}},
        FanCase{"ParaboloidAt3Share2eMinus3TinyFar", paraboloid, {{3.0, 0.0}, {0.3, 0.3}, 0, 6, 7e-4},
                GridPlace::TinyFar},
        FanCase{"ParaboloidAt2Share5eMinus4OtherWay", paraboloid, {{2.0, 0.0}, {0.3, 0.3}, 0, 5, 2.8e-4},
                GridPlace::Unit, true}),
    tolvane_test::caseName<FanCase>);

// Every quad cut along its diagonal from its first corner, so that three directions meet at each
// node and its whole second form is measured there, the rows' end twists with it.
void cutIntoTriangles(ts::GridFaces& grid)
{
    std::vector<std::vector<int>> cut;
    for (const std::vector<int>& quad : grid.faces) {
        cut.push_back({quad[0], quad[1], quad[2]});
        cut.push_back({quad[0], quad[2], quad[3]});
    }
    grid.faces = cut;
}

class MultiPatchHunt138CutGrids : public tolvane_test::RegistryTest, public testing::WithParamInterface<FanCase> {};

TEST_P(MultiPatchHunt138CutGrids, MadeWithTheirOwnFacesOnTheSheet)
{
    const FanCase& c = GetParam();
    tolvane_test::expectFanMadeWithTheirOwnFaces(c, placedAt(c.place), kSeed + 3, false, cutIntoTriangles);
}

// Rows whose twist grows threefold along their first cells (x = 0.15 to 0.45, the share 3e), rows
// turning about themselves by 5e-4 to 4.5e-3 of their turn along, a cone's line bent along and
// twisting by 5e-4 and 2e-3 of its bend (cut 5:1 cells standing 0.0336 rad off the sheet, alike
// whatever the twist, within the bounds), and rows beside the paraboloid's meridians (at y = 2e-4
// by 2e-4 of their turn along), their end twists read off whole node forms.
INSTANTIATE_TEST_SUITE_P(
    Hunt138, MultiPatchHunt138CutGrids,
    testing::Values(
        FanCase{"GrowingTwistShare5eMinus4", gradedTwist(0.1, 1.67e-4, 1.0), {{0.45, 0.1}, {0.3, 0.1}, 2, 2}},
        FanCase{"GrowingTwistShare2eMinus3", gradedTwist(0.1, 6.7e-4, 1.0), {{0.45, 0.1}, {0.3, 0.1}, 2, 2}},
        FanCase{"GrowingTwistShare1eMinus2HugeFar", gradedTwist(0.1, 3.3e-3, 1.0), {{0.45, 0.1}, {0.3, 0.1}, 2, 2},
                GridPlace::HugeFar},
        FanCase{"RowsStraddlingTheShareTiny", rowGradedTwist(0.01), {{0.8, 0.025}, {0.3, 0.01}, 1, 4}, GridPlace::Tiny},
        FanCase{"BentConeShare5eMinus4", twistedBentCone(0.05, 3.3e-5), {{0.75, 0.1}, {0.5, 0.1}, 1, 2}},
        FanCase{"BentConeShare2eMinus3", twistedBentCone(0.05, 1.3e-4), {{0.75, 0.1}, {0.5, 0.1}, 1, 2}},
        FanCase{"BentConeShare5eMinus4HugeFarOtherWay", twistedBentCone(0.05, 3.3e-5),
                {{0.75, 0.1}, {0.5, 0.1}, 1, 2}, GridPlace::HugeFar, true},
        FanCase{"ParaboloidBesideItsMeridiansHuge", paraboloid, {{3.15, 0.1002}, {0.3, 0.1}, 2, 2}, GridPlace::Huge}),
    tolvane_test::caseName<FanCase>);

} // namespace
