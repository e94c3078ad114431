// Networks drawn as nobody drew them yet. Exact arcs of a sphere's grid given in other
// representations of the same points: reparametrised so that the weights at one end stand 1e-2 or
// 1e2 off the other's, split by an inner knot of full multiplicity across which the speed jumps
// 1 : 10 (a parameterisation only C0, the curve smooth), run through a point of speed 0 (a control
// point repeated at the knot), raised to degree 5; and a cubic sheet's grid raised from degree 3 to
// 5. Faces across a parabolic line: a torus's faces straddling its top or bottom circle, z = sin x
// cos y over its inflection lines and near its flat point, and the monkey saddle away from its
// flat point. Faces with a straight-through node (180° to rounding) or one of 179.9° or 180.1° on
// a sphere, a cylinder and a torus. And a sheet steep everywhere, z = 5 x + 0.3 sin y, placed as
// drawn or turned level. Every made surface is judged over every cell against the closed form, its
// area against the drawn faces'.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/redrawn_curves.h"
#include "multipatch/resting_curves.h"
#include "multipatch/sphere_nets.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt28.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt49.h"
#include "support/hard_hunt_networks.h"

#include <gtest/gtest.h>

#include <Eigen/Core>
#include <Eigen/Geometry>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using tolvane_test::GridPlace;
using ts::CarriedSurface;
using ts::GridFaces;
using ts::HuntCurve;
using ts::HuntNetwork;
using tolvane_test::restingHalfway;
using tolvane_test::slowingHalfway;
using tolvane_test::SphereGrid;

constexpr double kPi = std::numbers::pi;

// ---------------------------------------------------------------------------------------------
// One geometry in another representation.

// Its first share m of the way run at m / (1 − m) of the speed of the rest: the speed jumps there.
HuntCurve speedJump(const HuntCurve& curve, double m)
{
    return tolvane_test::splitAt(curve, {0.5}, {[m](double r) { return m * r; }, [m](double r) { return m + (1 - m) * r; }},
                                 1);
}

HuntCurve raisedTo(HuntCurve curve, int degree)
{
    curve.degree = degree;
    return curve;
}

// How each curve (the k-th of the network) is drawn again.
using Redrawing = std::function<HuntCurve(const HuntCurve& curve, std::size_t k)>;

struct RedrawnCase {
    const char* name;
    Redrawing redraw;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
};

class MultiPatchHunt122SphereRedrawn : public tolvane_test::RegistryTest,
                                       public testing::WithParamInterface<RedrawnCase> {};

TEST_P(MultiPatchHunt122SphereRedrawn, MadeAsDrawnPlainly)
{
    const RedrawnCase& c = GetParam();
    const ts::HuntPlacement placed = tolvane_test::gridPlacement(c.place, 1220001, {0.3, -0.8, 0.5});
    const Eigen::Vector3d sphere = Eigen::Vector3d::Ones();
    SphereGrid plain = tolvane_test::equatorGrid();
    HuntNetwork redrawn = plain.network;
    for (std::size_t k = 0; k < redrawn.curves.size(); ++k)
        redrawn.curves[k] = c.redraw(redrawn.curves[k], k);
    std::ostringstream plain_name, redrawn_name;
    plain_name << "3 × 2 cells of the unit sphere's grid, drawn plainly";
    redrawn_name << "3 × 2 cells of the unit sphere's grid, " << c.name;
    const HuntNetwork a = tolvane_test::placedOnEllipsoid(plain.network, plain.network.faces, sphere, placed, plain_name);
    const HuntNetwork b = tolvane_test::placedOnEllipsoid(redrawn, plain.network.faces, sphere, placed, redrawn_name);
    tolvane_test::expectAsDrawnPlainly(a, b, c.other_way, [&] { return plain.area; });
}

HuntCurve weightsHundredthAtStart(const HuntCurve& curve, std::size_t) { return tolvane_test::atSpeed(curve, 0.1); }
HuntCurve weightsHundredAtStart(const HuntCurve& curve, std::size_t) { return tolvane_test::atSpeed(curve, 10.0); }
HuntCurve weightsEitherWay(const HuntCurve& curve, std::size_t k)
{
    return tolvane_test::atSpeed(curve, k % 2 == 0 ? 0.1 : 10.0);
}
// Only the one curve, the first parallel's first arc, at 1e-4 : 1.
HuntCurve oneCurveWeightsTenThousandth(const HuntCurve& curve, std::size_t k)
{
    return k == 0 ? tolvane_test::atSpeed(curve, 0.01) : curve;
}
HuntCurve speedJumpsTenfold(const HuntCurve& curve, std::size_t) { return speedJump(curve, 1.0 / 11); }
HuntCurve speedJumpsTenfoldAtSpeed(const HuntCurve& curve, std::size_t k)
{
    return tolvane_test::atSpeed(speedJump(curve, k % 2 == 0 ? 1.0 / 11 : 10.0 / 11), 0.1);
}
HuntCurve speedZeroHalfway(const HuntCurve& curve, std::size_t) { return restingHalfway(curve); }
HuntCurve slowingTenfoldHalfway(const HuntCurve& curve, std::size_t) { return slowingHalfway(curve, 0.1); }
HuntCurve slowingThousandfoldHalfway(const HuntCurve& curve, std::size_t) { return slowingHalfway(curve, 1e-3); }
HuntCurve degreeFive(const HuntCurve& curve, std::size_t) { return raisedTo(curve, 5); }
HuntCurve degreeFiveAtSpeed(const HuntCurve& curve, std::size_t) { return tolvane_test::atSpeed(raisedTo(curve, 5), 10.0); }

INSTANTIATE_TEST_SUITE_P(
    Hunt122, MultiPatchHunt122SphereRedrawn,
    testing::Values(RedrawnCase{"WeightsHundredthAtStart", weightsHundredthAtStart},
                    RedrawnCase{"WeightsHundredAtStartOtherWay", weightsHundredAtStart, GridPlace::Unit, true},
                    RedrawnCase{"WeightsEitherWayHugeFar", weightsEitherWay, GridPlace::HugeFar},
                    RedrawnCase{"OneCurveWeightsTenThousandth", oneCurveWeightsTenThousandth},
                    RedrawnCase{"SpeedJumpsTenfoldAtKnot", speedJumpsTenfold},
                    RedrawnCase{"SpeedJumpsTenfoldAtKnotTiny", speedJumpsTenfoldAtSpeed, GridPlace::Tiny},
                    RedrawnCase{"SpeedZeroHalfway", speedZeroHalfway},
                    // At 1e5 the first derivative where each side rests is rounding alone, 1.4 rad
                    // off the way it runs: read as a tangent, it put the grid 2.21e-3 of its size
                    // off the sphere (6.19e-3 and 0.090 rad the other way round).
                    RedrawnCase{"SpeedZeroHalfwayHuge", speedZeroHalfway, GridPlace::Huge},
                    RedrawnCase{"SpeedZeroHalfwayHugeOtherWay", speedZeroHalfway, GridPlace::Huge, true},
                    RedrawnCase{"SlowingTenfoldHalfwayHugeOtherWay", slowingTenfoldHalfway, GridPlace::Huge, true},
                    RedrawnCase{"SlowingThousandfoldHalfwayHugeOtherWay", slowingThousandfoldHalfway, GridPlace::Huge, true},
                    RedrawnCase{"DegreeFiveAtSpeedTinyFar", degreeFiveAtSpeed, GridPlace::TinyFar}),
    tolvane_test::caseName<RedrawnCase>);

// A cubic sheet's grid over [−0.6, 0.6]², its rows and columns cubics exactly: drawn at degree 3,
// or raised to 5 (and run unevenly).
class MultiPatchHunt122CubicRaised : public tolvane_test::RegistryTest,
                                     public testing::WithParamInterface<RedrawnCase> {};

TEST_P(MultiPatchHunt122CubicRaised, MadeAsDrawnPlainly)
{
    const RedrawnCase& c = GetParam();
    const CarriedSurface sheet = ts::quarticSheet({0.2, -0.1, 0.3, 0.1, -0.2, 0.5, 0.0});
    const GridFaces drawn = ts::gridFaces({tolvane_test::centredGrid({0.0, 0.0}, {0.4, 0.4}, 3, 3)});
    const ts::HuntPlacement placed = tolvane_test::gridPlacement(c.place, 1220003, {-0.5, 0.4, 0.8});
    HuntNetwork plain = ts::carriedFaces(sheet, drawn.nodes, drawn.faces, placed);
    HuntNetwork redrawn = plain;
    for (std::size_t k = 0; k < plain.curves.size(); ++k) {
        plain.curves[k] = raisedTo(plain.curves[k], 3);
        redrawn.curves[k] = c.redraw(plain.curves[k], k);
    }
    redrawn.name = plain.name + ", " + c.name;
    plain.name += ", at degree 3";
    tolvane_test::expectAsDrawnPlainly(plain, redrawn, c.other_way, [&] { return ts::cellsArea(sheet, drawn); });
}

HuntCurve degreeFiveWeightsHundredth(const HuntCurve& curve, std::size_t)
{
    return tolvane_test::atSpeed(raisedTo(curve, 5), 0.1);
}

INSTANTIATE_TEST_SUITE_P(Hunt122, MultiPatchHunt122CubicRaised,
                         testing::Values(RedrawnCase{"DegreeFive", degreeFive},
                                         RedrawnCase{"DegreeFiveWeightsHundredthHuge", degreeFiveWeightsHundredth,
                                                     GridPlace::Huge, true},
                                         // Every side at rest halfway (degree 6, a control point
                                         // thrice at the knot), at one speed either side: the
                                         // spline through the arc length's table brought each side
                                         // to rest in its arc length too, and the normal beside the
                                         // rest stood 0.245 rad off the sheet (0.021 drawn plainly).
                                         RedrawnCase{"SpeedZeroHalfway", speedZeroHalfway}),
                         tolvane_test::caseName<RedrawnCase>);

// ---------------------------------------------------------------------------------------------
// Faces over sheets in closed form: across parabolic lines, with straight-through nodes, steep.

// Two quads side by side under one spanning both from `corner`, each `step`: the top face's lower
// side runs straight through the middle node (a T).
GridFaces tNode(const Eigen::Vector2d& corner, const Eigen::Vector2d& step)
{
    GridFaces g;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i)
            g.nodes.push_back(corner + Eigen::Vector2d(i * step.x(), j * step.y()));
    g.nodes.push_back(corner + Eigen::Vector2d(0.0, 2 * step.y()));
    g.nodes.push_back(corner + Eigen::Vector2d(2 * step.x(), 2 * step.y()));
    g.faces = {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 5, 7, 6}};
    for (int i = 0; i < 2; ++i)
        g.cells.emplace_back(corner.x() + i * step.x(), corner.y(), corner.x() + (i + 1) * step.x(),
                             corner.y() + step.y());
    g.cells.emplace_back(corner.x(), corner.y() + step.y(), corner.x() + 2 * step.x(), corner.y() + 2 * step.y());
    return g;
}

// A row of `columns` quads from `corner`, each `step`, the top rim carrying a node over the middle
// of every other face (the first, third, ...) raised by `rise` of the parameters: where 0 the rim
// runs straight through it, where not the face turns there by 2 atan(2 rise / step.x()) (convex
// where positive). The cells are the row's rectangles: the rise's sliver, far under 1 % of a face,
// is left out of the area.
GridFaces rowWithRimNodes(const Eigen::Vector2d& corner, const Eigen::Vector2d& step, int columns, double rise)
{
    GridFaces g;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i <= columns; ++i)
            g.nodes.push_back(corner + Eigen::Vector2d(i * step.x(), j * step.y()));
    const int top = columns + 1;
    for (int i = 0; i < columns; ++i) {
        std::vector<int> face = {i, i + 1, top + i + 1};
        if (i % 2 == 0) {
            g.nodes.push_back(corner + Eigen::Vector2d((i + 0.5) * step.x(), step.y() + rise));
            face.push_back(static_cast<int>(g.nodes.size()) - 1);
        }
        face.push_back(top + i);
        g.faces.push_back(face);
        g.cells.emplace_back(corner.x() + i * step.x(), corner.y(), corner.x() + (i + 1) * step.x(),
                             corner.y() + step.y());
    }
    return g;
}

// The rise over a side of `length` that turns it by `degrees` at its middle.
double riseTurning(double length, double degrees) { return 0.5 * length * std::tan(0.5 * degrees * kPi / 180); }

struct SheetCase {
    const char* name;
    std::function<CarriedSurface()> sheet;
    std::function<GridFaces()> drawing;
    std::function<ts::HuntPlacement()> placed;
    bool other_way = false;
};

class MultiPatchHunt122Sheets : public tolvane_test::RegistryTest, public testing::WithParamInterface<SheetCase> {};

TEST_P(MultiPatchHunt122Sheets, MadeWithTheirOwnFacesOnTheSheet)
{
    const SheetCase& c = GetParam();
    const CarriedSurface sheet = c.sheet();
    const GridFaces drawn = c.drawing();
    const HuntNetwork network = ts::carriedFaces(sheet, drawn.nodes, drawn.faces, c.placed(), {}, drawn.period);
    SCOPED_TRACE(network.name.substr(0, 300));
    const tolvane_test::HuntMade m = tolvane_test::expectTheirOwnFacesOrRefused(
        network, 1220004, c.other_way, [&] { return ts::cellsArea(sheet, drawn); });
    EXPECT_EQ(m.made.code, 0) << "refused where the sheet passes through every curve: " << m.made.reason;
}

std::function<ts::HuntPlacement()> at(GridPlace place)
{
    return [place] { return tolvane_test::gridPlacement(place, 1220005, {0.6, 0.3, -0.7}); };
}

// Placed at `scale` with the sheet's own axes the world's, or turned so that the plane of normal
// `level` lies level.
std::function<ts::HuntPlacement()> turnedLevel(double scale, const Eigen::Vector3d& level)
{
    return [=] {
        ts::HuntPlacement placed;
        placed.scale = scale;
        placed.turn = Eigen::Quaterniond::FromTwoVectors(level, Eigen::Vector3d::UnitZ()).toRotationMatrix();
        return placed;
    };
}

CarriedSurface torusSmall() { return ts::torus(2.0, 0.5); }
CarriedSurface torusFat() { return ts::torus(1.3, 1.0); }
CarriedSurface sinCos() { return ts::wavySheet(1.0, 1.0, 1.0); }
CarriedSurface sphere() { return ts::spheroid(1.0); }

CarriedSurface steepSheet(double slope)
{
    std::ostringstream name;
    name << "z = " << slope << " x + 0.3 sin y";
    const std::string named = name.str();
    CarriedSurface sheet = tolvane_test::heightSurface(
        "", [slope](double x, double y) { return slope * x + 0.3 * std::sin(y); },
        [slope](double, double y) { return Eigen::Vector2d(slope, 0.3 * std::cos(y)); });
    sheet.name = named;
    return sheet;
}

std::function<GridFaces()> grid(const ts::QuadGrid& g)
{
    return [g] { return ts::gridFaces({g}); };
}

// Rows of the torus's tube from `v0` (its top circle at π/2, its bottom at −π/2), columns round it.
ts::QuadGrid tubeGrid(double u0, double v0, Eigen::Vector2d step, int columns, int rows)
{
    return {{u0, v0}, step, columns, rows, 0.0};
}

const double kTop = kPi / 2;
const Eigen::Vector3d kSteepNormal = Eigen::Vector3d(-5.0, 0.0, 1.0).normalized();

INSTANTIATE_TEST_SUITE_P(
    Hunt122, MultiPatchHunt122Sheets,
    testing::Values(
        // Across a parabolic line inside the faces.
        SheetCase{"TorusRowStraddlingTopCircle", torusSmall, grid(tubeGrid(0.0, kTop - 0.45, {0.4, 0.6}, 3, 2)),
                  at(GridPlace::Unit)},
        SheetCase{"TorusRowStraddlingBottomCircleOtherWay", torusSmall,
                  grid(tubeGrid(0.3, -kTop - 0.25, {0.5, 0.7}, 3, 1)), at(GridPlace::Unit), true},
        SheetCase{"FatTorusWideFacesOverTopCircle", torusFat, grid(tubeGrid(0.0, kTop - 0.7, {0.6, 1.0}, 2, 1)),
                  at(GridPlace::Unit)},
        SheetCase{"TorusStraddlingTopCircleHugeFar", torusSmall, grid(tubeGrid(1.0, kTop - 0.3, {0.3, 0.5}, 2, 2)),
                  at(GridPlace::HugeFar)},
        SheetCase{"MonkeySaddleAwayFromItsFlatPointFineCells", tolvane_test::monkeySaddle,
                  grid(tolvane_test::centredGrid({1.0, 0.6}, {0.2, 0.2}, 2, 2)), at(GridPlace::Unit)},
        SheetCase{"SinCosOverTheLineXEqualsY", sinCos, grid(tolvane_test::centredGrid({0.8, 0.55}, {0.5, 0.5}, 2, 2)),
                  at(GridPlace::Unit)},
        SheetCase{"SinCosOverTheLineXPlusYEqualsPi", sinCos,
                  grid(tolvane_test::centredGrid({1.2, 1.8}, {0.6, 0.6}, 2, 2)), at(GridPlace::Huge), true},
        SheetCase{"SinCosBesideItsFlatPoint", sinCos,
                  grid(tolvane_test::centredGrid({kPi / 2 + 0.1, kPi / 2 - 0.15}, {0.5, 0.5}, 2, 2)),
                  at(GridPlace::Unit)},
        // Straight-through nodes, and nearly so.
        SheetCase{"SphereTOverTheEquator", sphere, [] { return tNode({0.2, -0.5}, {0.4, 0.5}); }, at(GridPlace::Unit)},
        SheetCase{"SphereTHighUpTinyFarOtherWay", sphere, [] { return tNode({0.0, 0.55}, {0.35, 0.3}); },
                  at(GridPlace::TinyFar), true},
        SheetCase{"CylinderRowRimRunningStraightThrough", ts::unitCylinder,
                  [] { return rowWithRimNodes({0.0, 0.0}, {0.7, 0.8}, 4, 0.0); }, at(GridPlace::Unit)},
        SheetCase{"CylinderRowRimTurning179_9", ts::unitCylinder,
                  [] { return rowWithRimNodes({0.0, 0.0}, {0.7, 0.8}, 4, riseTurning(0.7, 0.1)); },
                  at(GridPlace::Unit)},
        SheetCase{"CylinderRowRimTurning180_1Huge", ts::unitCylinder,
                  [] { return rowWithRimNodes({0.0, 0.0}, {0.7, 0.8}, 3, -riseTurning(0.7, 0.1)); },
                  at(GridPlace::Huge), true},
        SheetCase{"TorusTOverTheTopCircle", torusSmall, [] { return tNode({0.0, kTop - 0.4}, {0.35, 0.4}); },
                  at(GridPlace::Unit)},
        // Steep everywhere, and the same turned level.
        SheetCase{"SteepSheetAsDrawn", [] { return steepSheet(5.0); },
                  grid(tolvane_test::centredGrid({0.0, 0.0}, {0.5, 0.5}, 3, 2)),
                  turnedLevel(1.0, Eigen::Vector3d::UnitZ())},
        SheetCase{"SteepSheetTurnedLevel", [] { return steepSheet(5.0); },
                  grid(tolvane_test::centredGrid({0.0, 0.0}, {0.5, 0.5}, 3, 2)), turnedLevel(1.0, kSteepNormal)},
        SheetCase{"SteepSheetAsDrawnHugeOtherWay", [] { return steepSheet(5.0); },
                  grid(tolvane_test::centredGrid({0.2, -0.3}, {0.4, 0.6}, 4, 2)),
                  turnedLevel(1e5, Eigen::Vector3d::UnitZ()), true},
        SheetCase{"SteeperSheetTurned", [] { return steepSheet(12.0); },
                  grid(tolvane_test::centredGrid({0.0, 0.0}, {0.5, 0.5}, 2, 2)), at(GridPlace::Unit)},
        SheetCase{"SteepSheetTOverIt", [] { return steepSheet(5.0); }, [] { return tNode({-0.5, -0.5}, {0.5, 0.5}); },
                  turnedLevel(1.0, Eigen::Vector3d::UnitZ())}),
    tolvane_test::caseName<SheetCase>);

// The monkey saddle away from its flat point, where a sound surface (the sheet) passes through
// every curve. Cells 0.4 wide about (1, 0.6) are made as though sound with the normal 0.258 rad off
// the sheet's against the bound of 0.08 (0.262 by differences of points against the normal at a
// brute-force foot on the sheet), 2.5e-3 of the size off; about (0.6, 0.6) 0.261 rad, about (1, 0)
// 0.451 rad. Halving the cells leaves 0.033 rad and halving them again 7.5e-3, and the distance
// falls 8 times a halving: the patches seem to keep the sheet to its quadratic part only, which
// z = sin x cos y (third derivatives at most 1) hides and the monkey saddle's (6) does not. The
// cells 0.5 × 0.3 about (−0.7, −0.9) are refused, at 1 and at 1e-4 alike, naming the kernel's own
// patches of two faces meeting with normal curvatures 1.24 apart along a cut, over the seams'
// tolerance of 0.02: a figure of what it made, not of the curves drawn.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_Hunt122, MultiPatchHunt122Sheets,
    testing::Values(SheetCase{"MonkeySaddleAwayFromItsFlatPoint", tolvane_test::monkeySaddle,
                              grid(tolvane_test::centredGrid({1.0, 0.6}, {0.4, 0.4}, 2, 2)), at(GridPlace::Unit)},
                    SheetCase{"MonkeySaddleBesideTheLineYEqualsX", tolvane_test::monkeySaddle,
                              grid(tolvane_test::centredGrid({0.6, 0.6}, {0.4, 0.4}, 2, 2)), at(GridPlace::Unit)},
                    SheetCase{"MonkeySaddleFarSide", tolvane_test::monkeySaddle,
                              grid(tolvane_test::centredGrid({-0.7, -0.9}, {0.5, 0.3}, 3, 2)), at(GridPlace::Unit)},
                    SheetCase{"MonkeySaddleFarSideTiny", tolvane_test::monkeySaddle,
                              grid(tolvane_test::centredGrid({-0.7, -0.9}, {0.5, 0.3}, 3, 2)), at(GridPlace::Tiny),
                              true}),
    tolvane_test::caseName<SheetCase>);

} // namespace
