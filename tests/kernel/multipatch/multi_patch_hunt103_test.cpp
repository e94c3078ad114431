// Grids over sheets joined tangent to each other along a drawn curve (a hemisphere or a torus' tube
// on its tangent cylinder, a plane running on into a cylinder along a ruling: G1 across, not G2;
// the join a row of nodes, or inside a row of faces where each curve across has a knot there),
// over two planes meeting at a crease of 1e-5 to 1e-2 rad, drawn mirrored (left-handed), and rows
// of faces 1:100 to 1:1000 long on cylinders and spheres, along and across the rulings, at 1, 1e-4,
// 1e5 and far out, turned, drawn either way. Judged against the sheets' closed form over every cell.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt49.h"
#include "support/hard_hunt_networks.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::QuadGrid;
using tolvane_test::centredGrid;
using tolvane_test::GridPlace;

// Below z = 0 the cylinder of radius big + small about the z axis, above it the tube of radius
// `small` round the circle of radius `big` (a hemisphere where big is 0): tangent along the
// equator, the curvature down the meridians jumping from 0 to 1 / small. Over (u, v): v the arc
// length up the meridian.
CarriedSurface tubeOnItsCylinder(double big, double small)
{
    std::ostringstream name;
    name << "tube of radius " << small << " round " << big << " on its tangent cylinder";
    const double outer = big + small;
    return {name.str(),
            [=](const Eigen::Vector2d& q) {
                const double rho = q.y() <= 0.0 ? outer : big + small * std::cos(q.y() / small);
                const double z = q.y() <= 0.0 ? q.y() : small * std::sin(q.y() / small);
                return Eigen::Vector3d(rho * std::cos(q.x()), rho * std::sin(q.x()), z);
            },
            [=](const Eigen::Vector3d& p) {
                const double rho = std::hypot(p.x(), p.y());
                return p.z() <= 0.0 ? rho - outer : std::hypot(rho - big, p.z()) - small;
            },
            [=](const Eigen::Vector3d& p) {
                const double rho = std::hypot(p.x(), p.y());
                const double out = p.z() <= 0.0 ? 1.0 : (rho - big) / rho;
                const double up = p.z() <= 0.0 ? 0.0 : p.z();
                return Eigen::Vector3d(out * p.x(), out * p.y(), up).normalized().eval();
            }};
}

// The plane z = 0 for x <= 0 running on into the cylinder of `radius` that touches it along the y
// axis: tangent along that ruling, the curvature across it jumping from 0 to 1 / radius.
CarriedSurface planeIntoCylinder(double radius)
{
    std::ostringstream name;
    name << "plane running on into a cylinder of radius " << radius;
    return {name.str(),
            [=](const Eigen::Vector2d& q) {
                if (q.x() <= 0.0)
                    return Eigen::Vector3d(q.x(), q.y(), 0.0);
                const double turn = q.x() / radius;
                return Eigen::Vector3d(radius * std::sin(turn), q.y(), radius * (1.0 - std::cos(turn)));
            },
            [=](const Eigen::Vector3d& p) { return p.x() <= 0.0 ? p.z() : radius - std::hypot(p.x(), p.z() - radius); },
            [=](const Eigen::Vector3d& p) {
                if (p.x() <= 0.0)
                    return Eigen::Vector3d::UnitZ().eval();
                return Eigen::Vector3d(-p.x(), 0.0, radius - p.z()).normalized().eval();
            }};
}

// The plane z = 0 for x <= 0 and beyond the y axis the plane turned up about it by `angle` rad.
CarriedSurface crease(double angle)
{
    std::ostringstream name;
    name << "planes creased by " << angle << " rad";
    const double c = std::cos(angle), s = std::sin(angle);
    return {name.str(),
            [=](const Eigen::Vector2d& q) {
                return q.x() <= 0.0 ? Eigen::Vector3d(q.x(), q.y(), 0.0) : Eigen::Vector3d(c * q.x(), q.y(), s * q.x());
            },
            [=](const Eigen::Vector3d& p) { return p.x() <= 0.0 ? p.z() : c * p.z() - s * p.x(); },
            [=](const Eigen::Vector3d& p) {
                return p.x() <= 0.0 ? Eigen::Vector3d::UnitZ().eval() : Eigen::Vector3d(-s, 0.0, c);
            }};
}

// Grids on a sheet, each placed as `place` says and mirrored where `mirrored` (its second axis
// turned over, so that the network is drawn left-handed). `figure`: what a refusal must name.
struct SheetGrid {
    const char* name;
    std::function<CarriedSurface()> sheet;
    QuadGrid grid;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
    bool mirrored = false;
    double figure = 0.0;
};

void PrintTo(const SheetGrid& c, std::ostream* out) { *out << c.name; }

tolvane::test_support::HuntNetwork sheetGridNetwork(const SheetGrid& c, const CarriedSurface& sheet,
                                                    const tolvane::test_support::GridFaces& drawn)
{
    tolvane::test_support::HuntPlacement placed = tolvane_test::gridPlacement(c.place, 1030000, {0.5, -0.3, 0.8});
    if (c.mirrored)
        placed.turn.col(1) *= -1.0;
    return tolvane::test_support::carriedFaces(sheet, drawn.nodes, drawn.faces, placed, {}, drawn.period);
}

tolvane::test_support::HuntDrawing drawnAs(const SheetGrid& c)
{
    tolvane::test_support::HuntDrawing drawing;
    drawing.other_way = c.other_way;
    return drawing;
}

void expectSheetGrid(const SheetGrid& c, bool may_refuse)
{
    const CarriedSurface sheet = c.sheet();
    const tolvane::test_support::GridFaces drawn = tolvane::test_support::gridFaces({c.grid});
    const tolvane::test_support::HuntNetwork network = sheetGridNetwork(c, sheet, drawn);
    tolvane_test::expectOnItsSurfaceOrRefused(network, 1030001, 8, drawnAs(c), may_refuse,
                                              tolvane::test_support::cellsArea(sheet, drawn));
}

// The diagonal of the box of the network's curves where they stand (in units of its scale), read
// from 64 points of each: the size the kernel states a curvature jump in.
double drawnDiagonal(const tolvane::test_support::HuntNetwork& network)
{
    Eigen::Vector3d low = Eigen::Vector3d::Constant(std::numeric_limits<double>::infinity());
    Eigen::Vector3d high = -low;
    for (const tolvane::test_support::HuntCurve& curve : network.curves)
        for (int k = 0; k <= 64; ++k) {
            const Eigen::Vector3d p = network.world(curve.at(k / 64.0));
            low = low.cwiseMin(p);
            high = high.cwiseMax(p);
        }
    return (high - low).norm() / network.scale;
}

// Whether some number the refusal states lies within 10 % of one of `truths`.
bool namesOneOf(const std::string& reason, std::initializer_list<double> truths)
{
    for (const char* at = reason.c_str(); *at != '\0'; ++at) {
        if (!(*at >= '0' && *at <= '9') || (at != reason.c_str() && (at[-1] == '.' || (at[-1] >= '0' && at[-1] <= '9'))))
            continue;
        char* end = nullptr;
        const double number = std::strtod(at, &end);
        for (const double truth : truths)
            if (std::abs(number - truth) <= 0.1 * truth)
                return true;
        at = end - 1;
    }
    return false;
}

tolvane_test::HuntMade madeSheetGrid(const SheetGrid& c, tolvane::test_support::HuntNetwork& network)
{
    const CarriedSurface sheet = c.sheet();
    const tolvane::test_support::GridFaces drawn = tolvane::test_support::gridFaces({c.grid});
    network = sheetGridNetwork(c, sheet, drawn);
    tolvane_test::HuntMade m = tolvane_test::makeHuntSurface(network, 1030001, 8, drawnAs(c),
                                                             tolvane::test_support::SeamDifferences::Extrapolated);
    tolvane_test::printHuntSurface(network, m, true);
    return m;
}

// G1 across the join, not G2, the join a row of nodes: no one second form holds both sheets'
// normal curvatures down the curves that run on through it, so refused naming the jump (1 over
// the tube's or cylinder's radius, stated times the curves' box diagonal); made, on each sheet.
class TangentSheets : public tolvane_test::RegistryTest, public testing::WithParamInterface<SheetGrid> {};

TEST_P(TangentSheets, RefusedNamingTheJumpOrOnEachSheet)
{
    const SheetGrid& c = GetParam();
    tolvane::test_support::HuntNetwork network;
    const tolvane_test::HuntMade m = madeSheetGrid(c, network);
    SCOPED_TRACE(network.name.substr(0, 300));
    if (m.made.code == 0) {
        tolvane_test::expectOnTheSurface(network, m, 3e-3, 0.08);
        return;
    }
    const double jump = c.figure * drawnDiagonal(network);
    std::printf("the jump %.3g times the size\n", jump);
    EXPECT_NE(m.made.reason.find("normal curvature"), std::string::npos) << m.made.reason;
    EXPECT_TRUE(namesOneOf(m.made.reason, {jump})) << m.made.reason << "\nthe jump is " << jump;
}

const SheetGrid kTangentSheets[] = {
    {"HemisphereOnCylinderBand", [] { return tubeOnItsCylinder(0.0, 1.0); }, tolvane_test::gridBand(6, -0.5, 1.0, 2),
     GridPlace::Unit, false, false, 1.0},
    {"HemisphereOnCylinderPatch", [] { return tubeOnItsCylinder(0.0, 1.0); }, centredGrid({0.3, 0.0}, {0.3, 0.3}, 3, 2),
     GridPlace::Unit, false, false, 1.0},
    {"HemisphereOnCylinderTinyOtherWay", [] { return tubeOnItsCylinder(0.0, 1.0); },
     centredGrid({0.3, 0.0}, {0.3, 0.3}, 3, 2), GridPlace::Tiny, true, false, 1.0},
    {"SmallHemisphereOnCylinderMirrored", [] { return tubeOnItsCylinder(0.0, 0.2); },
     centredGrid({0.3, 0.0}, {0.3, 0.05}, 3, 2), GridPlace::Unit, false, true, 5.0},
    {"TorusOnCylinderHuge", [] { return tubeOnItsCylinder(2.0, 0.5); }, centredGrid({0.2, 0.0}, {0.2, 0.2}, 3, 2),
     GridPlace::Huge, false, false, 2.0},
    {"TorusOnCylinderFar", [] { return tubeOnItsCylinder(2.0, 0.5); }, centredGrid({0.2, 0.0}, {0.2, 0.2}, 3, 2),
     GridPlace::TinyFar, false, false, 2.0},
    {"PlaneIntoCylinder", [] { return planeIntoCylinder(1.0); }, centredGrid({0.0, 0.0}, {0.3, 0.3}, 2, 3),
     GridPlace::Unit, false, false, 1.0},
    {"PlaneIntoWideCylinderOtherWay", [] { return planeIntoCylinder(5.0); }, centredGrid({0.0, 0.0}, {0.3, 0.3}, 2, 3),
     GridPlace::Unit, true, false, 0.2},
    {"PlaneIntoCylinderHugeMirrored", [] { return planeIntoCylinder(1.0); }, centredGrid({0.0, 0.0}, {0.3, 0.3}, 4, 2),
     GridPlace::Huge, false, true, 1.0},
    {"PlaneIntoCylinderFar", [] { return planeIntoCylinder(0.5); }, centredGrid({0.0, 0.0}, {0.2, 0.3}, 2, 2),
     GridPlace::TinyFar, false, false, 2.0},
};
INSTANTIATE_TEST_SUITE_P(Joins, TangentSheets, testing::ValuesIn(kTangentSheets), tolvane_test::caseName<SheetGrid>);

// The join inside a row of faces: each meridian across it drawn as two spans meeting there (a
// knot of the curve's degree), tangent across the knot, its curvature jumping from 0 to 1. No
// node holds the jump, so made on each sheet (at 1, 6.4e-5 of the size and 1.9e-3 rad off), or
// refused naming the figure missed.
class JoinInsideFaces : public tolvane_test::RegistryTest {};

TEST_F(JoinInsideFaces, HemisphereOnCylinderOnEachSheetOrRefused)
{
    const CarriedSurface sheet = tubeOnItsCylinder(0.0, 1.0);
    const tolvane::test_support::GridFaces drawn =
        tolvane::test_support::gridFaces({centredGrid({0.3, 0.0}, {0.3, 0.3}, 3, 3)});
    for (const GridPlace place : {GridPlace::Unit, GridPlace::TinyFar}) {
        tolvane::test_support::HuntNetwork network = tolvane::test_support::carriedFaces(
            sheet, drawn.nodes, drawn.faces, tolvane_test::gridPlacement(place, 1030000, {0.5, -0.3, 0.8}));
        for (tolvane::test_support::HuntCurve& curve : network.curves)
            if (curve.at(0.0).z() * curve.at(1.0).z() < 0.0)
                curve.breaks = {0.5};
        tolvane_test::expectOnItsSurfaceOrRefused(network, 1030001, 8, {}, true,
                                                  tolvane::test_support::cellsArea(sheet, drawn));
    }
}

// The seams' tolerance on the angle corners' tangent planes part by.
constexpr double kSeamAngle = 1e-4;

// A crease drawn as a row of nodes: below the seams' tolerance made on both planes, smoothed
// across it by no more than its angle times the size and ten times its angle; above it
// refused naming the crease's angle (the corners' tangent planes apart by it), or half of it (the
// most a tangent leaves the plane between the two).
class CreasedPlanes : public tolvane_test::RegistryTest, public testing::WithParamInterface<SheetGrid> {};

TEST_P(CreasedPlanes, RefusedNamingTheAngleOrMadeOnBothPlanes)
{
    const SheetGrid& c = GetParam();
    tolvane::test_support::HuntNetwork network;
    const tolvane_test::HuntMade m = madeSheetGrid(c, network);
    SCOPED_TRACE(network.name.substr(0, 300));
    if (c.figure < kSeamAngle) {
        tolvane_test::expectOnTheSurface(network, m, c.figure, 10 * c.figure);
        return;
    }
    ASSERT_NE(m.made.code, 0) << "made across a crease of " << c.figure << " rad";
    EXPECT_TRUE(namesOneOf(m.made.reason, {c.figure, c.figure / 2})) << m.made.reason;
}

const SheetGrid kCreasedPlanes[] = {
    {"TenMicroradians", [] { return crease(1e-5); }, centredGrid({0.0, 0.0}, {0.3, 0.3}, 2, 3), GridPlace::Unit, false,
     false, 1e-5},
    {"FiftyMicroradiansHugeMirrored", [] { return crease(5e-5); }, centredGrid({0.0, 0.0}, {0.3, 0.3}, 2, 2),
     GridPlace::Huge, false, true, 5e-5},
    {"TwoHundredMicroradiansTiny", [] { return crease(2e-4); }, centredGrid({0.0, 0.0}, {0.3, 0.3}, 2, 3),
     GridPlace::Tiny, false, false, 2e-4},
    {"MilliradianHuge", [] { return crease(1e-3); }, centredGrid({0.0, 0.0}, {0.3, 0.3}, 4, 2), GridPlace::Huge, false,
     false, 1e-3},
    {"ThreeMilliradiansOtherWay", [] { return crease(3e-3); }, centredGrid({0.0, 0.0}, {0.3, 0.3}, 2, 3),
     GridPlace::Unit, true, false, 3e-3},
    {"CentiradianFar", [] { return crease(1e-2); }, centredGrid({0.0, 0.0}, {0.3, 0.3}, 2, 2), GridPlace::TinyFar, false,
     false, 1e-2},
    {"CentiradianMirrored", [] { return crease(1e-2); }, centredGrid({0.0, 0.0}, {0.3, 0.3}, 2, 3), GridPlace::Unit,
     false, true, 1e-2},
};
INSTANTIATE_TEST_SUITE_P(Angles, CreasedPlanes, testing::ValuesIn(kCreasedPlanes), tolvane_test::caseName<SheetGrid>);

// Drawn left-handed, flat points at a node, and rows of faces 1:100 to 1:1000 long: a sound surface
// exists, so made and on the sheet.
class SoundGrids : public tolvane_test::RegistryTest, public testing::WithParamInterface<SheetGrid> {};

TEST_P(SoundGrids, MadeOnTheSheet) { expectSheetGrid(GetParam(), false); }

const QuadGrid kFlatAtTheMiddleNode = centredGrid({0.0, 0.0}, {0.3, 0.3}, 2, 2);

const SheetGrid kSoundGrids[] = {
    {"SphereMirrored", [] { return tolvane::test_support::spheroid(1.0); }, centredGrid({0.3, 0.2}, {0.3, 0.25}, 3, 2),
     GridPlace::Unit, false, true},
    {"TorusMirroredHugeOtherWay", [] { return tolvane::test_support::torus(2.0, 0.7); },
     centredGrid({0.3, 0.6}, {0.3, 0.3}, 3, 2), GridPlace::Huge, true, true},
    {"MonkeySaddleMirrored", tolvane_test::monkeySaddle, kFlatAtTheMiddleNode, GridPlace::Unit, false, true},
    {"MonkeySaddleTiny", tolvane_test::monkeySaddle, kFlatAtTheMiddleNode, GridPlace::Tiny},
    {"MonkeySaddleHugeOtherWay", tolvane_test::monkeySaddle, kFlatAtTheMiddleNode, GridPlace::Huge, true},
    {"QuarticFlatMirroredTiny", tolvane_test::quarticFlat, kFlatAtTheMiddleNode, GridPlace::Tiny, true, true},
    {"QuarticFlatFar", tolvane_test::quarticFlat, kFlatAtTheMiddleNode, GridPlace::TinyFar},
    {"CylinderLongAlongTheRulings100", tolvane::test_support::unitCylinder, centredGrid({0.0, 0.0}, {0.01, 1.0}, 3, 2)},
    {"CylinderLongAlongTheRulings1000Huge", tolvane::test_support::unitCylinder,
     centredGrid({0.0, 0.0}, {0.002, 2.0}, 3, 2), GridPlace::Huge},
    {"CylinderLongAcrossTheRulings100", tolvane::test_support::unitCylinder, centredGrid({0.0, 0.0}, {1.0, 0.01}, 2, 3)},
    {"CylinderLongAcrossTheRulings1000Far", tolvane::test_support::unitCylinder,
     centredGrid({0.0, 0.0}, {0.6, 6e-4}, 2, 3), GridPlace::TinyFar},
    {"CylinderThinBand1000MirroredOtherWay", tolvane::test_support::unitCylinder,
     tolvane_test::gridBand(6, 0.0, 1e-3, 1), GridPlace::Unit, true, true},
    {"SphereLongAlongTheMeridians100", [] { return tolvane::test_support::spheroid(1.0); },
     centredGrid({0.0, 0.0}, {0.01, 0.8}, 3, 2)},
    {"SphereLongAlongTheEquator1000Tiny", [] { return tolvane::test_support::spheroid(1.0); },
     centredGrid({0.0, 0.0}, {1.0, 1e-3}, 2, 3), GridPlace::Tiny},
    {"SphereLongAtLatitude300MirroredOtherWay", [] { return tolvane::test_support::spheroid(1.0); },
     centredGrid({0.0, 0.7}, {0.9, 3e-3}, 2, 2), GridPlace::Unit, true, true},
};
INSTANTIATE_TEST_SUITE_P(Sheets, SoundGrids, testing::ValuesIn(kSoundGrids), tolvane_test::caseName<SheetGrid>);

// The monkey saddle's 2 × 2 grid, its flat point at the middle node, at the origin and moved off
// it by 0.8 and 1e3 of its size: the node's principal curvatures are rounding that changes with
// the place, and read as the surface's bends they weighed its crossings between 1.6e-7 and 1, so
// that moved out it stood 0.004 of the size and 0.052 rad off the sheet (0.0645 along the sides)
// where at the origin it kept 0.0018. Now 0.00183 and 0.0291 rad wherever it stands.
class MovedFlatPoint : public tolvane_test::RegistryTest {};

TEST_F(MovedFlatPoint, MonkeySaddleOnTheSheetWhereverItStands)
{
    const CarriedSurface sheet = tolvane_test::monkeySaddle();
    const tolvane::test_support::GridFaces drawn = tolvane::test_support::gridFaces({kFlatAtTheMiddleNode});
    const Eigen::Vector3d out = Eigen::Vector3d(0.5, -0.3, 0.8).normalized();
    std::vector<tolvane_test::HuntMade> made;
    for (const double sizes : {0.0, 0.8, 1e3}) {
        tolvane::test_support::HuntPlacement placed = tolvane_test::gridPlacement(GridPlace::Unit, 1030000, out);
        placed.origin = sizes * out;
        const auto network =
            tolvane::test_support::carriedFaces(sheet, drawn.nodes, drawn.faces, placed, {}, drawn.period);
        SCOPED_TRACE(network.name.substr(0, 300));
        made.push_back(tolvane_test::makeHuntSurface(network, 1030001, 8, {},
                                                     tolvane::test_support::SeamDifferences::Extrapolated));
        tolvane_test::printHuntSurface(network, made.back(), true);
        tolvane_test::expectOnTheSurface(network, made.back(), 3e-3, 0.08);
        EXPECT_NEAR(made.back().measure.off, made.front().measure.off, 1e-9 * made.front().measure.size)
            << "the surface changes with where the network stands";
    }
}

} // namespace
