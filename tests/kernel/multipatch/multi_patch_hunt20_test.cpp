// G2 multi-patch surfaces over curves carried onto closed-form surfaces, where the ribbons read the
// quadric height of a sheet, where a node holds one end to what its other ends agree on, and where
// a curve is read as a line of a ruled surface. Fans of 3 to 8 triangles, thin triangles, faces
// of 5 and 8 sides in rings of triangles, lone faces of 3 to 8 sides and halved grids on bowls, saddles and hyperbolic paraboloids whose
// radius of curvature is 0.3 to 3 of the face, with cubic and quartic terms, leant by slopes of 3
// and 10 and placed at 1e-4 and 1e5; fans of 5 to 9 spokes two of which bend across the surface
// more than it does, by less or more than the seams' tolerance allows, the others spread or in
// pairs nearly along one line; and fans on Plücker's conoid, the right conoid z = c y / x, the
// hyperbolic paraboloid, a cylinder and a cone whose spoke 0 runs along a ruling, 0.2 to 0.3 of
// the form's size off one, or along one sampled at a low degree with a sway. Judged by the
// closed-form surface over every cell and across every seam; every refusal by whether one second
// form at the node misses every curve by less than the seams' tolerance (found by brute force).

#include "interface/multipatch/multipatch_registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "multipatch/multi_patch_surface.h"
#include "multipatch/hunt_made.h"
#include "multipatch/network_fixtures.h"
#include "support/hard_hunt15.h"
#include "support/hard_hunt20.h"
#include "support/hunt_patch_measure.h"

#include <Eigen/Dense>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::FanSpoke;
using tolvane::test_support::HardInputRandom;
using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntMeasure;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::HuntPlacement;
using tolvane::test_support::QuarticSheet;
using tolvane_test::caseName;
using tolvane_test::expectOnTheSurface;
using Made = tolvane_test::HuntMade;

constexpr double kPi = std::numbers::pi;
constexpr int kGrid = 12;

// Turned as placement 0 of seed 120000 draws, at `scale`, and 1e3 sizes out where `far`.
HuntPlacement placement(double scale, bool far)
{
    return tolvane_test::turnedHuntPlacement(120000, Eigen::Vector3d(0.3, -0.5, 0.8), scale, far);
}

// Read from the patches' origins and extrapolated, as the fans' seams beside thin faces must be:
// beside the triangle of 0.12 rad a single difference of 2e-3, reaching three steps in where the
// form moves over the triangle's width, read a jump of 0.28 that falls as the step squared (0.07
// at 1e-3, 4.4e-3 at 2.5e-4) onto the 2.2e-4 read so.
Made make(const HuntNetwork& network, const HuntDrawing& drawing = {})
{
    return tolvane_test::makeHuntSurface(network, 120999, kGrid, drawing,
                                         tolvane::test_support::SeamDifferences::Extrapolated);
}

void print(const HuntNetwork& network, const Made& m) { tolvane_test::printHuntSurface(network, m, false); }

// ---- Height sheets of strong curvature

enum class Shape { Fan3, Fan5, Fan8, ThinFan, Wheel5, Wheel8, Grid, Triangle, Pentagon, Octagon, ThinQuad };

std::vector<FanSpoke> evenSpokes(int count)
{
    std::vector<FanSpoke> spokes;
    for (int i = 0; i < count; ++i)
        spokes.push_back({0.3 + 2 * kPi * i / count, 1.0});
    return spokes;
}

std::vector<Eigen::Vector2d> polygon(int sides, double squash)
{
    std::vector<Eigen::Vector2d> corners;
    for (int i = 0; i < sides; ++i) {
        const double u = 0.2 + 2 * kPi * i / sides + 0.15 * std::sin(3.0 * i);
        corners.emplace_back(std::cos(u), squash * std::sin(u));
    }
    return corners;
}

// A thin fan's narrow triangle is `narrow` rad wide at the node.
HuntNetwork sheetNetwork(const QuarticSheet& sheet, Shape shape, const HuntPlacement& placed, double narrow)
{
    using tolvane::test_support::carriedFace;
    using tolvane::test_support::carriedFan;
    const CarriedSurface surface = tolvane::test_support::quarticSheet(sheet);
    switch (shape) {
    case Shape::Fan3:
        return carriedFan(surface, {0.0, 0.0}, evenSpokes(3), 2.0, placed);
    case Shape::Fan5:
        return carriedFan(surface, {0.0, 0.0}, evenSpokes(5), 2.0, placed);
    case Shape::Fan8:
        return carriedFan(surface, {0.0, 0.0}, evenSpokes(8), 2.0, placed);
    case Shape::ThinFan: {
        std::vector<FanSpoke> spokes;
        for (const double u : {0.0, narrow, 1.4, 2.6, 3.8, 5.0})
            spokes.push_back({u, 1.0});
        return carriedFan(surface, {0.0, 0.0}, spokes, 2.0, placed);
    }
    case Shape::Wheel5:
        return tolvane::test_support::carriedWheel(surface, {0.0, 0.0}, 5, 0.5, 1.0, placed);
    case Shape::Wheel8:
        return tolvane::test_support::carriedWheel(surface, {0.0, 0.0}, 8, 0.6, 1.0, placed);
    case Shape::Triangle:
        return carriedFace(surface, polygon(3, 1.0), placed);
    case Shape::Pentagon:
        return carriedFace(surface, polygon(5, 1.0), placed);
    case Shape::Octagon:
        return carriedFace(surface, polygon(8, 1.0), placed);
    case Shape::ThinQuad:
        return carriedFace(surface, {{-1.0, -0.08}, {1.0, -0.08}, {1.0, 0.08}, {-1.0, 0.08}}, placed);
    case Shape::Grid:
        break;
    }
    const tolvane::test_support::CubicSheet cubic{
        .p = sheet.p, .q = sheet.q, .a = sheet.a, .b = sheet.b, .c = sheet.c, .epsilon = sheet.cubic};
    return tolvane::test_support::sheetGrid(cubic, {-0.5, -0.5}, {1.0, 1.0}, 2, 2, true, placed);
}

struct SheetCase {
    const char* name;
    QuarticSheet sheet;
    Shape shape;
    double scale = 1.0;
    bool far = false;
    double narrow = 0.12;
};

// Bowls, saddles and a hyperbolic paraboloid of radius of curvature 3, 1 and 0.3 over faces of
// size 1, an elliptic sheet, small cubic and quartic terms, slopes of 3 and 10, and the same at
// 1e-4 and 1e5, far out.
const QuarticSheet kBowl3{.a = 1.0 / 6, .c = 1.0 / 6};
const QuarticSheet kBowl1{.a = 0.5, .c = 0.5};
const QuarticSheet kBowlTight{.a = 1.6, .c = 1.6};
const QuarticSheet kSaddle1{.a = 0.5, .c = -0.5};
const QuarticSheet kSaddleTight{.a = 1.6, .c = -1.6};
const QuarticSheet kHyperbolic{.b = 0.5};
const QuarticSheet kElliptic{.a = 1.0, .b = 0.2, .c = 0.3};
const QuarticSheet kBowlCubic{.a = 0.5, .c = 0.5, .cubic = 0.01};
const QuarticSheet kBowlQuartic{.a = 0.5, .c = 0.5, .quartic = 0.01};
const QuarticSheet kSaddleQuartic{.a = 0.5, .c = -0.5, .quartic = 0.1};
const QuarticSheet kSteepBowl{.p = 3.0, .q = 1.0, .a = 0.5, .c = 0.5};
const QuarticSheet kSteeperSaddle{.p = 10.0, .a = 0.5, .c = -0.5};

const SheetCase kSheetCases[] = {
    {"Bowl3Fan5", kBowl3, Shape::Fan5},
    {"Bowl1Fan8", kBowl1, Shape::Fan8},
    {"Bowl3Fan3", kBowl3, Shape::Fan3},
    {"Bowl1Fan3", kBowl1, Shape::Fan3},
    {"SteepBowlFan3", kSteepBowl, Shape::Fan3},
    {"Bowl3Wheel5", kBowl3, Shape::Wheel5},
    {"Bowl3Wheel8", kBowl3, Shape::Wheel8},
    {"Bowl1Wheel5", kBowl1, Shape::Wheel5},
    {"Saddle1Wheel5", kSaddle1, Shape::Wheel5},
    {"HyperbolicWheel8", kHyperbolic, Shape::Wheel8},
    {"BowlTightFan5", kBowlTight, Shape::Fan5},
    {"BowlTightFan8", kBowlTight, Shape::Fan8},
    {"Saddle1Fan5", kSaddle1, Shape::Fan5},
    {"SaddleTightFan3", kSaddleTight, Shape::Fan3},
    {"SaddleTightFan8", kSaddleTight, Shape::Fan8},
    {"HyperbolicFan5", kHyperbolic, Shape::Fan5},
    {"HyperbolicFan8", kHyperbolic, Shape::Fan8},
    {"EllipticFan8", kElliptic, Shape::Fan8},
    {"EllipticWheel8", kElliptic, Shape::Wheel8},
    {"SaddleTightGrid", kSaddleTight, Shape::Grid},
    {"BowlTightGrid", kBowlTight, Shape::Grid},
    {"BowlCubicFan8", kBowlCubic, Shape::Fan8},
    {"BowlQuarticFan8", kBowlQuartic, Shape::Fan8},
    {"SaddleQuarticFan5", kSaddleQuartic, Shape::Fan5},
    {"SteepBowlFan5", kSteepBowl, Shape::Fan5},
    {"SteepBowlWheel5", kSteepBowl, Shape::Wheel5},
    {"SteeperSaddleFan8", kSteeperSaddle, Shape::Fan8},
    {"SteeperSaddleGrid", kSteeperSaddle, Shape::Grid},
    {"BowlTightFan8Far1e5", kBowlTight, Shape::Fan8, 1e5, true},
    {"BowlTightFan8Tiny", kBowlTight, Shape::Fan8, 1e-4, true},
    {"Saddle1Wheel5Far1e5", kSaddle1, Shape::Wheel5, 1e5, true},
    {"Bowl3Wheel5Tiny", kBowl3, Shape::Wheel5, 1e-4, true},
    {"SteepBowlFan5Far1e5", kSteepBowl, Shape::Fan5, 1e5, true},
    {"BowlQuarticWheel5", kBowlQuartic, Shape::Wheel5},
    {"Bowl1ThinFan", kBowl1, Shape::ThinFan},
    {"BowlTightThinFan", kBowlTight, Shape::ThinFan},
    {"SaddleTightThinFan", kSaddleTight, Shape::ThinFan},
    {"SaddleTightThinFanFar1e5", kSaddleTight, Shape::ThinFan, 1e5, true},
    {"SaddleTightThinFanTiny", kSaddleTight, Shape::ThinFan, 1e-4, true},
    {"BowlTightNeedleFan", kBowlTight, Shape::ThinFan, 1.0, false, 0.06},
    {"SaddleTightNeedleFan", kSaddleTight, Shape::ThinFan, 1.0, false, 0.06},
    {"SaddleTightWheel5", kSaddleTight, Shape::Wheel5},
    {"SaddleTightWheel5Far1e5", kSaddleTight, Shape::Wheel5, 1e5, true},
    {"BowlTightWheel8", kBowlTight, Shape::Wheel8},
};

void PrintTo(const SheetCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt20Sheets : public tolvane_test::RegistryTest, public testing::WithParamInterface<SheetCase> {};

bool lone(Shape shape)
{
    return shape == Shape::Triangle || shape == Shape::Pentagon || shape == Shape::Octagon || shape == Shape::ThinQuad;
}

// Every curve lies on the sheet, a G2 surface through them: made within 3e-3 of the size and 0.08
// rad of the sheet's normal, with closed seams. A lone face's corners meet two curves each, so its
// curves fix the surface's normal only at the corners and no second form anywhere, and the sheet
// is one surface of many through them: it is judged by its folds alone, made as one patch with no
// cell turned over.
TEST_P(MultiPatchHunt20Sheets, AreMadeOnTheSheet)
{
    const SheetCase& c = GetParam();
    const HuntNetwork n = sheetNetwork(c.sheet, c.shape, placement(c.scale, c.far), c.narrow);
    SCOPED_TRACE(n.name);
    const Made m = make(n);
    print(n, m);
    if (!lone(c.shape)) {
        expectOnTheSurface(n, m, 3e-3, 0.08);
        return;
    }
    ASSERT_EQ(m.made.code, 0) << m.made.reason;
    EXPECT_EQ(m.measure.faces, 1);
    EXPECT_EQ(m.measure.folded + m.measure.folded_small, 0) << "cells turned over";
}

// Made on the sheet: fans of 3 to 8 triangles on bowls and saddles of radius of curvature 3 to
// 0.31 of the face (but three triangles on the bowl of 0.31), faces of 5 and 8 sides in rings of
// triangles on the bowls of radius 3 and 1 and the gentler saddles (the five-sided face on the
// bowl of radius 1 within 7.6e-6 of the size, with a quartic of 0.01 within 6.2e-4 and 0.019 rad),
// halved grids of the saddle and the bowl (the bowl's within 5.7e-6 of the size and 1.8e-4 rad,
// its ribbons 2.1e-8 rad along the sides, from the grid's corners of two curves and along the
// diagonals between nodes at one height alike), a hyperbolic paraboloid with
// spokes nearly along its lines and 0.3 rad off them, cubic and quartic terms, slopes of 3 and 10,
// at 1e-4 and 1e5 far out as at 1; and fans of six triangles one of which is 0.12 or 0.06 rad wide
// at the node. A face of 5 sides in a ring of triangles on the saddle of radius 0.31, cut into
// three- and four-sided pieces, is now made within 6.9e-4 of the size and 0.0406 rad, at 1 and at
// 1e5 far out (2.4e-3 and 0.0975 rad before, its pieces' cuts leaving the sheet). The eight-sided
// face in a ring of triangles on the bowl of radius 0.31 holds now too (2.4e-5 rad).
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt20Sheets, testing::ValuesIn(kSheetCases), caseName<SheetCase>);

// Not yet, a G2 surface through its curves made as if sound: three triangles of 120° round a node
// of the bowl of radius 0.31 (the same fan of radius 3 and 1 within 2.2e-4 and 1.2e-3 rad): the
// patches' normal 0.097 rad off the sheet inside the halves of each triangle, 7.8e-4 of the size
// off, where their ribbons keep to the sheet's normal within 1.4e-7 rad along every side and the
// form across the seams within 2e-5 (read extrapolated). The rims, chords lifted between spoke
// ends at one height, dip halfway to the axis, where the bowl bends far more than at their ends:
// the patches over their halves part from the sheet between sides that hold it.
const SheetCase kSheetFaults[] = {
    {"BowlTightFan3", kBowlTight, Shape::Fan3},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt20Sheets, testing::ValuesIn(kSheetFaults), caseName<SheetCase>);

class MultiPatchHunt20BowlRibbons : public tolvane_test::RegistryTest, public testing::WithParamInterface<SheetCase> {};

// Along every side the patches keep the bowl's normal to 1e-6 rad, whatever they do inside: every
// node of a fan meets three curves and measures the bowl's whole form, and a grid's corners of two
// curves take it from the quadric their other ends fix. The rims of three or eight triangles,
// chords lifted between spoke ends at one height, and the grid's diagonals between nodes at one
// height leave it nowhere, where the form carried from their like ends stood the sides of three,
// five and eight triangles 0.51, 0.0235 and 6e-3 rad off (0.047 rad on the bowl of radius 1) and
// the grid's 0.118 rad.
TEST_P(MultiPatchHunt20BowlRibbons, KeepTheBowlsNormalAlongTheSides)
{
    const SheetCase& c = GetParam();
    const HuntNetwork n = sheetNetwork(c.sheet, c.shape, placement(c.scale, c.far), c.narrow);
    SCOPED_TRACE(n.name);
    const Made m = make(n);
    print(n, m);
    ASSERT_EQ(m.made.code, 0) << m.made.reason;
    EXPECT_LE(m.measure.side_normal_angle, 1e-6);
}

const SheetCase kBowlRibbonCases[] = {
    {"Bowl3Fan3", kBowl3, Shape::Fan3},
    {"Bowl1Fan3", kBowl1, Shape::Fan3},
    {"BowlTightFan3", kBowlTight, Shape::Fan3},
    {"BowlTightFan5", kBowlTight, Shape::Fan5},
    {"BowlTightFan8", kBowlTight, Shape::Fan8},
    {"BowlTightGrid", kBowlTight, Shape::Grid},
    {"BowlTightFan8Far1e5", kBowlTight, Shape::Fan8, 1e5, true},
    {"BowlTightFan8Tiny", kBowlTight, Shape::Fan8, 1e-4, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt20BowlRibbons, testing::ValuesIn(kBowlRibbonCases), caseName<SheetCase>);

// Lone faces of 3 to 8 sides and a thin quad. The triangle of lifted chords on the bowl of radius
// 0.31, at 1 and at 1e-4, no cell turned (4 once, all by the square's corner its side runs round).
const SheetCase kLoneFaces[] = {
    {"Bowl1Triangle", kBowl1, Shape::Triangle},
    {"Saddle1Triangle", kSaddle1, Shape::Triangle},
    {"BowlQuarticTriangle", kBowlQuartic, Shape::Triangle},
    {"SteepBowlTriangle", kSteepBowl, Shape::Triangle},
    {"Bowl1Pentagon", kBowl1, Shape::Pentagon},
    {"SaddleTightPentagon", kSaddleTight, Shape::Pentagon},
    {"Bowl1Octagon", kBowl1, Shape::Octagon},
    {"EllipticOctagon", kElliptic, Shape::Octagon},
    {"Bowl1ThinQuad", kBowl1, Shape::ThinQuad},
    {"Saddle1ThinQuad", kSaddle1, Shape::ThinQuad},
    {"BowlTightTriangle", kBowlTight, Shape::Triangle},
    {"BowlTightTriangleTiny", kBowlTight, Shape::Triangle, 1e-4, true},
};

INSTANTIATE_TEST_SUITE_P(LoneFaces, MultiPatchHunt20Sheets, testing::ValuesIn(kLoneFaces), caseName<SheetCase>);

class MultiPatchHunt20LoneQuadricFaces : public tolvane_test::RegistryTest,
                                         public testing::WithParamInterface<SheetCase> {};

// A lone face whose sheet is a quadric reads its ribbons off the quadric its sides fit, and is
// made on it within 3e-3 of the size and 0.08 rad, with closed seams: the pentagon on the steep
// saddle 2.3e-3 and 0.0632 rad (0.0309 and 0.43 while its ribbons were estimated from its corners
// of two curves; its strips stepped onto the saddle along the frame's normal folded it), the
// others within 2e-6 and 3.2e-5 rad (all but the thin quad stood off by more than these bounds
// before).
TEST_P(MultiPatchHunt20LoneQuadricFaces, AreMadeOnTheQuadric)
{
    const SheetCase& c = GetParam();
    const HuntNetwork n = sheetNetwork(c.sheet, c.shape, placement(c.scale, c.far), c.narrow);
    SCOPED_TRACE(n.name);
    const Made m = make(n);
    print(n, m);
    expectOnTheSurface(n, m, 3e-3, 0.08);
}

const SheetCase kLoneQuadricFaces[] = {
    {"Bowl1Triangle", kBowl1, Shape::Triangle},
    {"Saddle1Triangle", kSaddle1, Shape::Triangle},
    {"SaddleTightPentagon", kSaddleTight, Shape::Pentagon},
    {"EllipticOctagon", kElliptic, Shape::Octagon},
    {"Saddle1ThinQuad", kSaddle1, Shape::ThinQuad},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt20LoneQuadricFaces, testing::ValuesIn(kLoneQuadricFaces),
                         caseName<SheetCase>);

// ---- The form across a thin fan's seams up to its node

// The diagonal of the box of the network's curves' points, in its own units.
double boxDiagonal(const HuntNetwork& network)
{
    Eigen::Vector3d low = Eigen::Vector3d::Constant(std::numeric_limits<double>::max());
    Eigen::Vector3d high = -low;
    for (const auto& curve : network.curves)
        for (int k = 0; k <= 20; ++k) {
            const Eigen::Vector3d p = curve.at(k / 20.0);
            low = low.cwiseMin(p);
            high = high.cwiseMax(p);
        }
    return (high - low).norm();
}


class MultiPatchHunt20ThinFanSeams : public tolvane_test::RegistryTest,
                                     public testing::WithParamInterface<SheetCase> {};

// The sheet's normal curvature at `point` along the model direction `direction` (both in the
// network's units): of z = a x² + c y², over the tangent's part in its tangent plane.
double sheetCurvature(const QuarticSheet& sheet, const Eigen::Vector3d& point, const Eigen::Vector3d& direction)
{
    const double fx = 2 * sheet.a * point.x(), fy = 2 * sheet.c * point.y();
    const Eigen::Vector3d normal = Eigen::Vector3d(-fx, -fy, 1).normalized();
    const Eigen::Vector3d t = (direction - direction.dot(normal) * normal).normalized();
    return (2 * sheet.a * t.x() * t.x() + 2 * sheet.c * t.y() * t.y()) / std::sqrt(1 + fx * fx + fy * fy);
}

// Each patch beside each seam has the sheet's normal curvature across the seam from a thousandth
// of a spoke from the node to its middle: read by the patch's own jet at a step of 1e-4 of the
// distance from the node (the narrow triangle is 0.06 or 0.12 rad times that wide there), each
// within 5e-3 of the size: the form on the seam is the ribbon's on either side, however fast it
// moves a short way in.
TEST_P(MultiPatchHunt20ThinFanSeams, KeepTheSheetsFormUpToTheNode)
{
    const SheetCase& c = GetParam();
    const HuntNetwork n = sheetNetwork(c.sheet, c.shape, placement(c.scale, c.far), c.narrow);
    SCOPED_TRACE(n.name);
    HardInputRandom random(120999);
    const tolvane_test::Made made = tolvane_test::made(tolvane::test_support::drawHuntNetwork(n, random, {}));
    ASSERT_EQ(made.code, 0) << made.reason;
    const auto surface = orn_internal::findMultiPatchSurface(made.surface);
    ASSERT_NE(surface, nullptr);
    const auto toLocal = [&](const Eigen::Vector3d& v) {
        return Eigen::Vector3d(v.dot(n.e1), v.dot(n.e2), v.dot(n.axis));
    };
    const double size = boxDiagonal(n);
    double most = 0.0;
    int read = 0;
    for (const auto& seam : surface->find_patch_boundaries())
        for (const auto& [patch_id, side] :
             {std::pair{seam.face_a, seam.side_a}, std::pair{seam.face_b, seam.side_b}}) {
            const auto& patch = surface->patch(patch_id);
            const Eigen::Vector2d along =
                (patch.domain_corner((side + 1) % patch.num_sides()) - patch.domain_corner(side)).normalized();
            // The node lies at the origin of the sheet.
            const bool node_first = n.local(patch.evaluate_domain(patch.side_point(side, 0.0))).norm() <
                                    n.local(patch.evaluate_domain(patch.side_point(side, 1.0))).norm();
            for (const double from_node : {1e-3, 1.0 / 64, 1.0 / 16, 0.25, 0.5}) {
                const double s = node_first ? from_node : 1 - from_node;
                const auto jet =
                    patch.jet(patch.side_point(side, s), along, patch.inward_normal(side), 1e-4 * from_node);
                const Eigen::Vector3d point = n.local(jet.position);
                const Eigen::Vector3d across = jet.normal().cross(jet.along_a.normalized());
                const Eigen::Vector3d up(-2 * c.sheet.a * point.x(), -2 * c.sheet.c * point.y(), 1);
                const double facing = toLocal(jet.normal()).dot(up) < 0 ? -1.0 : 1.0;
                const double curvature = facing * jet.normal_curvature(across) * n.scale;
                most = std::max(most, std::abs(curvature - sheetCurvature(c.sheet, point, toLocal(across))) * size);
                ++read;
            }
        }
    std::printf("%s: %d readings, the form across the seams within %.3g of the sheet's, times the size\n",
                n.name.c_str(), read, most);
    EXPECT_EQ(read, 6 * 2 * 5);
    EXPECT_LE(most, 5e-3);
    EXPECT_EQ(delete_g2_multi_patch_surface(made.surface), 0);
}

const SheetCase kThinFans[] = {
    {"SaddleTightThinFan", kSaddleTight, Shape::ThinFan},
    {"BowlTightNeedleFan", kBowlTight, Shape::ThinFan, 1.0, false, 0.06},
    {"SaddleTightNeedleFan", kSaddleTight, Shape::ThinFan, 1.0, false, 0.06},
};
INSTANTIATE_TEST_SUITE_P(Fans, MultiPatchHunt20ThinFanSeams, testing::ValuesIn(kThinFans), caseName<SheetCase>);

// Not yet: the same fans with a triangle of 0.03 rad are refused, for "normal curvatures 0.0451
// apart along curve 20000 (at 0.0625 of its length)" on the saddle and 0.0314 on the bowl (0.0886
// and 0.062 while the seam check's stencil reached past a sixth of the triangle's width), where
// once made the patches beside every seam, read at falling steps, have the sheet's curvature
// across it within 1.1e-3 of the size. The seam check's jets step 1e-4 of the domain and reach
// three steps in, now within a quarter of the way to the patch's other sides, where the
// extrapolated quotients' error, falling as the cube of the step over the triangle's width, is
// still 0.03. Stepping within an eighth makes them, but also a torus fan of multi_patch_hunt23
// (spokes 0.01 rad apart at 1e-4), whose patches then fold in 14 cells and which only the
// coarser step's reading refuses; at a hundredth, a notched cap of multi_patch_hunt10 (draw 2,
// notch sides 1.7e-3 of its rim), whose patches stand 0.016 of the size off the sphere and
// spill 0.0097 beyond the rim.
const SheetCase kThinFanFaults[] = {
    {"BowlTightSliverFan", kBowlTight, Shape::ThinFan, 1.0, false, 0.03},
    {"SaddleTightSliverFan", kSaddleTight, Shape::ThinFan, 1.0, false, 0.03},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt20ThinFanSeams, testing::ValuesIn(kThinFanFaults),
                         caseName<SheetCase>);

// ---- Nodes where two spokes bend off the surface

// The least, over every second form at the node, of the most it misses the ends by, where the
// ends at `angles` (on the surface) bend `jumps` more than the surface does: the rows of Euler's
// formula are a Chebyshev system over the lines through the node, so it is the largest over every
// four ends of |Σ w_k jump_k| / |w|₁ for the weights w that make their four rows vanish.
double leastMiss(const std::vector<double>& angles, const std::vector<double>& jumps)
{
    const auto count = static_cast<int>(angles.size());
    const auto row = [&](int i) {
        const double a = angles[static_cast<std::size_t>(i)];
        return Eigen::Vector3d(std::cos(a) * std::cos(a), 2 * std::cos(a) * std::sin(a), std::sin(a) * std::sin(a));
    };
    double most = 0.0;
    for (int a = 0; a < count; ++a)
        for (int b = a + 1; b < count; ++b)
            for (int c = b + 1; c < count; ++c)
                for (int d = c + 1; d < count; ++d) {
                    const int four[] = {a, b, c, d};
                    Eigen::Matrix<double, 3, 4> rows;
                    for (int k = 0; k < 4; ++k)
                        rows.col(k) = row(four[k]);
                    const Eigen::JacobiSVD<Eigen::Matrix<double, 3, 4>> svd(rows, Eigen::ComputeFullV);
                    const Eigen::Vector4d w = svd.matrixV().col(3);
                    double sum = 0.0;
                    for (int k = 0; k < 4; ++k)
                        sum += w(k) * jumps[static_cast<std::size_t>(four[k])];
                    most = std::max(most, std::abs(sum) / w.cwiseAbs().sum());
                }
    return most;
}

enum class Spread { Even, NearLines };

struct TwoBendCase {
    const char* name;
    int surface;  // 0 the bowl, 1 the saddle, 2 Plücker's conoid
    int spokes;
    Spread spread;
    double first, second;  // the two bends, times the size
};

void PrintTo(const TwoBendCase& c, std::ostream* out) { *out << c.name; }

CarriedSurface bendSurface(int surface, Eigen::Vector2d& centre, double& reach)
{
    reach = surface == 2 ? 0.4 : 1.0;
    centre = surface == 2 ? Eigen::Vector2d(0.5, 1.5) : Eigen::Vector2d(0.1, -0.1);
    if (surface == 0)
        return tolvane::test_support::quarticSheet({.a = 0.5, .c = 0.4});
    if (surface == 1)
        return tolvane::test_support::quarticSheet({.a = 0.5, .b = 0.1, .c = -0.4});
    return tolvane::test_support::plueckerConoid(0.5);
}

// The spokes' angles in the parameters: spread evenly (uneven by up to a tenth of their spacing),
// or the ends that do not bend in pairs within 0.03 rad of one line each; spokes 1 and 3 (in
// order round the node) bend.
std::vector<double> spokeAngles(int count, Spread spread)
{
    std::vector<double> a;
    if (spread == Spread::Even) {
        for (int i = 0; i < count; ++i)
            a.push_back(0.2 + 2 * kPi * i / count + 0.1 * (2 * kPi / count) * std::sin(5.0 * i));
        return a;
    }
    // Pairs at u and u + π + 0.03, with the bending spokes between them.
    const int pairs = (count - 2) / 2;
    std::vector<double> agreeing;
    for (int k = 0; k < pairs; ++k) {
        const double u = 0.1 + kPi * k / pairs;
        agreeing.push_back(u);
        agreeing.push_back(u + kPi + 0.03);
    }
    if ((count - 2) % 2 == 1)
        agreeing.push_back(0.1 + kPi / 2 / pairs);
    std::sort(agreeing.begin(), agreeing.end());
    a = agreeing;
    a.insert(a.begin() + 1, (agreeing[0] + agreeing[1]) / 2);
    a.insert(a.begin() + 3, (a[2] + a[3]) / 2);
    return a;
}

struct TwoBendFan {
    HuntNetwork network;
    double least_miss = 0.0;
};

TwoBendFan twoBendFan(const TwoBendCase& c)
{
    Eigen::Vector2d centre;
    double reach = 0.0;
    const CarriedSurface surface = bendSurface(c.surface, centre, reach);
    const std::vector<double> angles = spokeAngles(c.spokes, c.spread);
    std::vector<FanSpoke> spokes;
    for (const double u : angles)
        spokes.push_back({u, reach * (0.75 + 0.25 * std::cos(3 * u))});
    const double size = boxDiagonal(tolvane::test_support::carriedFan(surface, centre, spokes, 1.0, {}));
    spokes[1].bend = c.first;
    spokes[3].bend = c.second;
    std::vector<double> jumps(angles.size(), 0.0);
    jumps[1] = c.first;
    jumps[3] = c.second;
    TwoBendFan fan;
    fan.network = tolvane::test_support::carriedFan(surface, centre, spokes, size, placement(1.0, false));
    fan.least_miss = leastMiss(tolvane::test_support::tangentAngles(surface, centre, angles), jumps);
    return fan;
}

const TwoBendCase kTwoBendCases[] = {
    {"BowlFiveSmall", 0, 5, Spread::Even, 0.004, -0.005},
    {"BowlSevenSmall", 0, 7, Spread::Even, 0.006, 0.006},
    {"SaddleNineSmall", 1, 9, Spread::Even, -0.007, 0.005},
    {"ConoidSixSmall", 2, 6, Spread::Even, 0.005, 0.006},
    {"BowlSixWithin", 0, 6, Spread::Even, 0.014, -0.014},
    {"SaddleEightWithin", 1, 8, Spread::Even, 0.015, 0.012},
    {"BowlSixJustAbove", 0, 6, Spread::Even, 0.042, -0.042},
    {"SaddleEightJustAbove", 1, 8, Spread::Even, 0.0455, 0.039},
    {"SaddleSevenLarge", 1, 7, Spread::Even, -0.06, 0.06},
    {"ConoidNineLarge", 2, 9, Spread::Even, 0.05, -0.06},
    {"BowlSixOnLinesSmall", 0, 6, Spread::NearLines, 0.005, 0.005},
    {"SaddleEightOnLinesSmall", 1, 8, Spread::NearLines, -0.006, 0.004},
    {"BowlSixOnLinesLarge", 0, 6, Spread::NearLines, 0.05, 0.05},
    {"SaddleNineOnLinesLarge", 1, 9, Spread::NearLines, 0.05, -0.06},
    {"ConoidEightOnLinesLarge", 2, 8, Spread::NearLines, 0.06, 0.05},
    {"BowlFiveLarge", 0, 5, Spread::Even, 0.06, 0.05},
    {"ConoidFiveLarge", 2, 5, Spread::Even, 0.05, 0.04},
    {"SaddleFiveLarge", 1, 5, Spread::Even, -0.05, 0.06},
    {"BowlSevenBelowTheLeast", 0, 7, Spread::Even, 0.035, -0.03},
    {"SaddleSevenBelowTheLeast", 1, 7, Spread::Even, 0.03, 0.035},
    {"SaddleNineBelowTheLeast", 1, 9, Spread::Even, 0.035, -0.03},
    {"BowlSixBelowTheLeast", 0, 6, Spread::Even, 0.03, -0.03},
    {"SaddleEightBelowTheLeast", 1, 8, Spread::Even, 0.035, 0.03},
    {"BowlSevenJustAbove", 0, 7, Spread::Even, 0.045, 0.04},
};

class MultiPatchHunt20TwoBends : public tolvane_test::RegistryTest, public testing::WithParamInterface<TwoBendCase> {};

// Where no second form misses every end by less than 0.02 over the size (the seams' tolerance) the
// node is refused, naming it; where one misses them all by less than 0.018 it is made, its seams
// closed, their normals together and the form across them within 5e-2.
TEST_P(MultiPatchHunt20TwoBends, AreJudgedByTheLeastMiss)
{
    const TwoBendCase& c = GetParam();
    const TwoBendFan fan = twoBendFan(c);
    SCOPED_TRACE(fan.network.name);
    const Made m = make(fan.network);
    std::printf("least miss %.4f\n", fan.least_miss);
    print(fan.network, m);
    if (fan.least_miss > 0.02) {
        EXPECT_NE(m.made.code, 0) << "made, though no form misses the ends by less than " << fan.least_miss;
        EXPECT_NE(m.made.reason.find("No G2 surface passes node"), std::string::npos) << m.made.reason;
    }
    if (fan.least_miss < 0.018) {
        ASSERT_EQ(m.made.code, 0) << "refused, though a form misses every end by " << fan.least_miss << ": "
                                  << m.made.reason;
        const HuntMeasure& x = m.measure;
        EXPECT_LE(x.seam_gap, 1e-9 * x.size) << "a seam is open";
        EXPECT_LE(x.own_seam_angle, 1e-4) << "a seam's normals part";
        EXPECT_LE(x.seam_jump, 5e-2) << "the form jumps across a seam, times the size";
    }
}

// Refused, each naming the node, from a least miss of 0.021 (the bowl's six spokes bending by
// ±0.042) up; made with both spokes bending by up to 0.015 (a least miss of 0.0074), the form
// across every seam within 3.4e-3, and with the ends that do not bend in pairs nearly along lines.
// Where neither bending spoke leaves the others agreeing, by the form nearest every end: five on
// the bowl bending by 0.06 and 0.05 (a least miss of 0.0085) and seven to nine on the bowl and
// the saddle by 0.03 to 0.035 (0.0147 to 0.0169) made, the form across every seam within 3e-3;
// seven on the bowl by 0.045 and 0.04 (0.0221) refused naming 0.0212. Six on the bowl by ±0.03
// (0.0159) and eight on the saddle by 0.035 and 0.03 (0.0174) are made though spoke 3, bending,
// leaves 0.068 (0.064) rad off spoke 0's line, which does not bend: the least-squares form's
// misses of the two are 0.0316 (0.0371) apart, but the form nearest every end misses each by
// less than the tolerance, the two opposite ways; the form across every seam within 4e-6.
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt20TwoBends, testing::ValuesIn(kTwoBendCases), caseName<TwoBendCase>);

// ---- Rulings

enum class RuledSurface { Pluecker, RightConoid, Hyperbolic, Cylinder, Cone };

struct RulingCase {
    const char* name;
    RuledSurface surface;
    double share = 0.0;  // spoke 0's curvature along at the node, as a share of the form's size
    double sway = 0.0;   // spoke 0 and the spoke opposite swaying, drawn at degree 3 over uneven spans
};

void PrintTo(const RulingCase& c, std::ostream* out) { *out << c.name; }

CarriedSurface ruledSurface(RuledSurface s, Eigen::Vector2d& centre, double& reach)
{
    reach = 0.4;
    centre = Eigen::Vector2d(0.5, 1.5);
    switch (s) {
    case RuledSurface::Pluecker:
        return tolvane::test_support::plueckerConoid(0.6);
    case RuledSurface::RightConoid:
        return tolvane::test_support::rightConoid(0.5);
    case RuledSurface::Hyperbolic:
        centre = Eigen::Vector2d(0.2, -0.3);
        reach = 0.6;
        return tolvane::test_support::quarticSheet({.b = 0.6});
    case RuledSurface::Cylinder:
        centre = Eigen::Vector2d(0.3, 0.0);
        return tolvane::test_support::unitCylinder();
    case RuledSurface::Cone:
        return tolvane::test_support::cone(0.8);
    }
    return {};
}

// Spoke 0's way in the parameters: along the ruling (0, 1), turned until the surface's curvature
// along it at the node is `share` of the form's size (by bisection; it grows with the turn there).
double spokeWay(const CarriedSurface& surface, const Eigen::Vector2d& centre, double share)
{
    double low = 0.0, high = 1.0;
    for (int i = 0; i < 60 && share > 0.0; ++i) {
        const double mid = (low + high) / 2;
        const double at = tolvane::test_support::alongShare(surface, centre, {std::cos(kPi / 2 + mid), std::sin(kPi / 2 + mid)});
        (at < share ? low : high) = mid;
    }
    return kPi / 2 + low;
}

HuntNetwork rulingFan(const RulingCase& c)
{
    Eigen::Vector2d centre;
    double reach = 0.0;
    const CarriedSurface surface = ruledSurface(c.surface, centre, reach);
    const double way = spokeWay(surface, centre, c.share);
    std::vector<FanSpoke> spokes;
    for (int i = 0; i < 6; ++i)
        spokes.push_back({way + 2 * kPi * i / 6 + (i == 0 ? 0.0 : 0.12 * std::sin(2.0 * i)), reach * (0.8 + 0.2 * std::cos(1.0 * i))});
    for (const int i : {0, 3}) {
        spokes[static_cast<std::size_t>(i)].sway = c.sway;
        spokes[static_cast<std::size_t>(i)].degree = c.sway > 0.0 ? 3 : 11;
    }
    return tolvane::test_support::carriedFan(surface, centre, spokes, 1.0, placement(1.0, false));
}

const RulingCase kRulingCases[] = {
    {"PlueckerAlong", RuledSurface::Pluecker},
    {"RightConoidAlong", RuledSurface::RightConoid},
    {"PlueckerShare20", RuledSurface::Pluecker, 0.2},
    {"PlueckerShare24", RuledSurface::Pluecker, 0.24},
    {"PlueckerShare26", RuledSurface::Pluecker, 0.26},
    {"PlueckerShare30", RuledSurface::Pluecker, 0.3},
    {"RightConoidShare24", RuledSurface::RightConoid, 0.24},
    {"RightConoidShare26", RuledSurface::RightConoid, 0.26},
    {"HyperbolicShare20", RuledSurface::Hyperbolic, 0.2},
    {"HyperbolicShare24", RuledSurface::Hyperbolic, 0.24},
    {"HyperbolicShare26", RuledSurface::Hyperbolic, 0.26},
    {"HyperbolicShare30", RuledSurface::Hyperbolic, 0.3},
    {"CylinderSampled", RuledSurface::Cylinder, 0.0, 1e-9},
    {"CylinderSwaying", RuledSurface::Cylinder, 0.0, 1e-4},
    {"CylinderSwayingMore", RuledSurface::Cylinder, 0.0, 3e-3},
    {"ConeSampled", RuledSurface::Cone, 0.0, 1e-9},
    {"ConeSwaying", RuledSurface::Cone, 0.0, 1e-4},
    {"ConeSwayingMore", RuledSurface::Cone, 0.0, 3e-3},
    {"PlueckerSwaying", RuledSurface::Pluecker, 0.0, 1e-4},
};

class MultiPatchHunt20Rulings : public tolvane_test::RegistryTest, public testing::WithParamInterface<RulingCase> {};

// Every curve lies on the surface: made within 1e-3 of the size and 2e-2 rad of its normal (the
// bound the ruled fans hold), with closed seams and the form kept across them.
TEST_P(MultiPatchHunt20Rulings, AreMadeOnTheSurface)
{
    const RulingCase& c = GetParam();
    const HuntNetwork n = rulingFan(c);
    SCOPED_TRACE(n.name);
    const Made m = make(n, {false, c.sway > 0.0, false});
    print(n, m);
    expectOnTheSurface(n, m, 1e-3, 2e-2);
}

// Every case holds: along the conoids' rulings, 0.2 to 0.3 of the form's size off them on either
// side of the quarter that counts a curve as a ruling (Plücker's conoid, the right conoid, the
// hyperbolic paraboloid), and along cylinders', cones' and Plücker's rulings drawn at degree 3 to
// 7 over uneven spans, swaying by up to 3e-3 of their length: within 2.8e-4 of the size and 4.8e-3
// rad of the surface, every seam's form within 1.2e-3 over the size.
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt20Rulings, testing::ValuesIn(kRulingCases),
                         caseName<RulingCase>);

}  // namespace
