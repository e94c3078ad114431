// Lone triangles and quads (and L and T faces cut at their reflex corners) whose sides fit a
// quadric, blended across it: on quadrics where stepping onto the sheet may miss or jump a branch
// (quads wrapping 90° to 170° round circular and elliptic cylinders and a cone, near a cone's
// apex, far out on a hyperboloid of two sheets, a hyperbolic cylinder about its vertex, flat and
// triaxial ellipsoids out toward their rims, very steep saddles), on sheets that are no quadric
// but whose sides fit one (faint cubic and quartic terms, a surface of revolution, a catenoid's
// neck, tori, long and short waves), on squares of four rulings of a saddle and of a hyperboloid
// of one sheet, on sides on a plane but one bowed; with a 5° corner, thin 1:50, one side 1:50 of
// the rest, at 1e-4 and 1e5, far out and drawn the other way round. Judged by the sheet's closed
// form over every cell, along the sides and across the cut faces' seams.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt26.h"
#include "support/hard_hunt36.h"
#include "support/hard_hunt45.h"
#include "support/hard_hunt50.h"
#include "support/hunt_patch_measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace {

using tolvane::test_support::HuntNetwork;
using tolvane::test_support::ParameterSheet;
using Outline = std::vector<Eigen::Vector2d>;
using LoneCase = tolvane::test_support::LaidFaceCase;

HuntNetwork laid(const LoneCase& c) {
  const Eigen::Vector3d out(-0.5, 0.3, 0.8);
  return tolvane::test_support::laidFace(c.outline(), c.sheet(),
                                         tolvane_test::turnedHuntPlacement(150000, out, c.scale, c.far));
}

class MultiPatchHunt50LoneFaces : public tolvane_test::RegistryTest, public testing::WithParamInterface<LoneCase> {};

// The face's sides fit a quadric, which need not be its sheet: blended across it, the face must
// still be made on the sheet over every cell, as expectOnTheSheet judges.
TEST_P(MultiPatchHunt50LoneFaces, AreMadeOnTheSheet) {
  const LoneCase& c = GetParam();
  const HuntNetwork n = laid(c);
  SCOPED_TRACE(n.name.substr(0, 240));
  const tolvane_test::HuntMade m = tolvane_test::makeLaidFace(n, 150001, c.other_way);
  ASSERT_EQ(m.made.code, 0) << m.made.reason;
  tolvane_test::expectOnTheSheet(c.name, n, m);
}

// A lone face is held to the quadric it is blended across: its patch, where it turns from that
// quadric by more than the hold allows over any cell, is refused naming the turn, or its pieces
// cut until they keep to it are made on the sheet.
class MultiPatchHunt50HeldFaces : public MultiPatchHunt50LoneFaces {};

TEST_P(MultiPatchHunt50HeldFaces, AreTheSheetOrRefusedNamingTheirTurn) {
  const LoneCase& c = GetParam();
  const HuntNetwork n = laid(c);
  SCOPED_TRACE(n.name.substr(0, 240));
  const tolvane_test::HuntMade m = tolvane_test::makeLaidFace(n, 150001, c.other_way);
  if (m.made.code != 0) {
    EXPECT_NE(m.made.reason.find("rad from the quadric its sides lie on, more than 0.01"), std::string::npos)
        << m.made.reason;
    return;
  }
  tolvane_test::expectOnTheSheet(c.name, n, m);
}

const auto outline = [](Outline corners) { return [=] { return corners; }; };
const auto kSquare = outline({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
const auto kTriangle = outline({{-1, -0.8}, {1, -0.6}, {-0.2, 1}});
// The corner at (1, −1) is 5°.
const double kSharp = 2 * std::tan(5 * std::numbers::pi / 180);
const auto kSharpTriangle = outline({{-1, -1}, {1, -1}, {-1, -1 + kSharp}});
const auto kThin = outline({{-1, -0.02}, {1, -0.02}, {1, 0.02}, {-1, 0.02}});
// One side 1:50 of the others.
const auto kShortSided = outline({{-1, -1}, {1, -1}, {0.02, 1}, {-0.02, 1}});
// Wide across the parameter that wraps round the axis, low along it.
const auto kWide = outline({{-1, -0.3}, {1, -0.3}, {1, 0.3}, {-1, 0.3}});
// Sides along x ± y = ±1, the rulings of z = a (x² − y²).
const auto kDiamond = outline({{1, 0}, {0, 1}, {-1, 0}, {0, -1}});
const auto kL = [] { return tolvane::test_support::reflexOutline(tolvane::test_support::ReflexOutline::L); };
const auto kT = [] { return tolvane::test_support::reflexOutline(tolvane::test_support::ReflexOutline::T); };

using tolvane::test_support::ellipsoidSheet;
using tolvane::test_support::ellipticConeSheet;
using tolvane::test_support::ellipticCylinderSheet;
using tolvane::test_support::heightSheet;
using tolvane::test_support::hyperbolicCylinderSheet;
using tolvane::test_support::twoSheetHyperboloidSheet;

const auto sheet = [](std::function<ParameterSheet()> made) { return made; };
const double kDegree = std::numbers::pi / 180;
// 90°, 150° and 170° round the unit circle; 150° round the ellipse 1:0.3 about its flat side and
// 120° and 170° about its sharp end.
const auto kCylinder90 = sheet([] { return ellipticCylinderSheet(1.0, 1.0, {0.3, 0.0}, 45 * kDegree); });
const auto kCylinder150 = sheet([] { return ellipticCylinderSheet(1.0, 1.0, {0.0, 0.1}, 75 * kDegree); });
const auto kCylinder170 = sheet([] { return ellipticCylinderSheet(1.0, 1.0, {0.2, 0.0}, 85 * kDegree); });
const auto kFlatCylinder150 =
    sheet([] { return ellipticCylinderSheet(1.0, 0.3, {std::numbers::pi / 2, 0.0}, 75 * kDegree); });
const auto kFlatCylinderRound = sheet([] { return ellipticCylinderSheet(1.0, 0.3, {0.0, 0.0}, 60 * kDegree); });
const auto kFlatCylinderRound170 = sheet([] { return ellipticCylinderSheet(1.0, 0.3, {0.0, 0.0}, 85 * kDegree); });
// From 0.02 and 0.01 up the cone, its apex at 0; 120° and 150° round the round cone.
const auto kAtApex = sheet([] { return ellipticConeSheet(0.7, 1.3, {0.3, 0.2}, 0.18); });
const auto kNearerApex = sheet([] { return ellipticConeSheet(0.7, 1.3, {0.3, 0.15}, 0.14); });
const auto kConeWrapped120 = sheet([] { return ellipticConeSheet(1.0, 1.0, {0.0, 0.4}, 60 * kDegree); });
const auto kConeWrapped = sheet([] { return ellipticConeSheet(1.0, 1.0, {0.0, 0.4}, 75 * kDegree); });
// Far out on the upper sheet, where it nears its asymptotic cone, and across its top.
const auto kTwoSheetFar = sheet([] { return twoSheetHyperboloidSheet(0.5, 0.8, 1.0, {2.5, 1.0}, 0.6); });
const auto kTwoSheetTop = sheet([] { return twoSheetHyperboloidSheet(0.5, 0.8, 1.0, {0.0, 0.0}, 1.2); });
// About the vertex of a branch whose curvature there is 1 / 0.3, and out to t = ±1.6 along it.
const auto kHyperbolicVertex = sheet([] { return hyperbolicCylinderSheet(0.3, 1.0, {0.0, 0.0}, 1.0); });
const auto kHyperbolicWide = sheet([] { return hyperbolicCylinderSheet(0.3, 1.0, {0.0, 0.0}, 1.6); });
// Latitude from −0.1 to 1.3 and to 1.0 on the flat spheroid: the normal turns near 90° across
// the face.
const auto kFlatEllipsoidRim = sheet([] { return ellipsoidSheet(1.0, 1.0, 0.2, {0.0, 0.6}, 0.7); });
const auto kFlatEllipsoidReach = sheet([] { return ellipsoidSheet(1.0, 1.0, 0.2, {0.0, 0.45}, 0.55); });
const auto kTriaxial = sheet([] { return ellipsoidSheet(1.0, 0.7, 0.4, {0.5, 0.5}, 0.6); });
const auto kTriaxialRim = sheet([] { return ellipsoidSheet(1.0, 0.6, 0.25, {1.0, -0.4}, 0.7); });
const auto kSteeperSaddle = sheet([] { return heightSheet({.a = 2.5, .b = 0.6, .c = -2.0}, {0.1, 0.0}, 0.55); });
const auto kRuledSaddle = sheet([] { return heightSheet({.p = 0.2, .a = 0.6, .c = -0.6}, {0.1, -0.1}, 0.9); });
const auto kHyperboloidRulings =
    sheet([] { return tolvane::test_support::hyperboloidRulingsSheet(1.0, 0.7, 0.8, {0.3, -0.1}, 0.5); });
const auto saddleWith = [](double cubic, double quartic) {
  return sheet([=] {
    return heightSheet({.p = 0.3, .q = 0.5, .a = 0.35, .b = 0.3, .c = -0.45, .cubic = cubic, .quartic = quartic},
                       {0.0, 0.0}, 1.0);
  });
};
const auto revolutionWith = [](double quartic) {
  return sheet([=] { return tolvane::test_support::quarticRevolutionSheet(0.6, quartic, {0.3, 0.1}, 0.6); });
};
const auto catenoidNeck = [](double across) {
  return sheet([=] { return tolvane::test_support::catenoidSheet(1.0, {0.2, 0.1}, across); });
};
const auto kTorus = sheet([] { return tolvane::test_support::torusSheet(2.0, 0.7, {0.3, 0.6}, 0.3); });
const auto kTorusWide = sheet([] { return tolvane::test_support::torusSheet(2.0, 0.7, {0.3, 0.6}, 0.5); });
const auto kSmallTorus = sheet([] { return tolvane::test_support::torusSheet(2.0, 0.7, {0.3, 0.6}, 0.15); });
const auto kTorusInner = sheet([] { return tolvane::test_support::torusSheet(2.0, 0.7, {0.2, 2.7}, 0.25); });
const auto kLongWave = sheet([] { return tolvane::test_support::longWaveSheet(0.3, 0.5, 0.4, {1.0, 0.5}, 0.8); });
const auto shortWave = [](double across) {
  return sheet([=] { return tolvane::test_support::sineSheet(0.5, {0.4, 0.3}, across); });
};
const auto bowedOnPlane = [](const std::function<Outline()>& laid, const std::vector<int>& flat) {
  return sheet([=] { return tolvane::test_support::bumpedSheet({.p = 0.1}, laid(), flat, 0.02, 1.0); });
};

// Squares on a surface of revolution with a faint quartic profile, across the top of a
// hyperboloid of two sheets and a triangle out toward a flat ellipsoid's rim stood 5e-3 of the
// size and 0.0269 rad, 0.0246 and 0.117, 1.7e-3 and 0.0398 off their sheets before lone faces of
// three and four sides were blended across their sides' quadric. Triangles toward the rim of the
// ellipsoid of axes 1, 0.6, 0.25 (at 1e5 far out too) stood 2.1e-3 of the size and 0.113 rad off
// as sound before their patches were held to the quadric their sides fit: cut where they left
// it, they keep to it within 2.7e-5 and 6.5e-4 rad. A square on the saddle with a cubic term of
// 1e-3 and a wide quad with a quartic one, kept as made 0.0233 and 0.252, 0.0126 and 0.34 off,
// were made within 1.2e-4 and 1.6e-3, 9.9e-5 and 3.4e-3 already before that hold. On the saddle
// with a cubic term 1e-3 the triangle, and on x² + y² = 1 + 0.6 z² + 1e-2 z⁴ the square and the
// triangle, whose sides pin no quadric, stood 0.0211 and 0.217 rad, 4.7e-3 and 0.0253, 3.5e-3 and
// 0.028 off with their ribbons blended between their corners; read off the quadric their sides'
// points fit near each side, they keep to 3.6e-4 and 4.8e-3, 7.7e-5 and 7.3e-4, 1.3e-4 and 1.9e-3.
const LoneCase kCases[] = {
    {"Cylinder90Square", kSquare, kCylinder90},
    {"Cylinder150Wide", kWide, kCylinder150},
    {"Cylinder170Wide", kWide, kCylinder170},
    {"Cylinder150Triangle", kTriangle, kCylinder150},
    {"FlatCylinder150Wide", kWide, kFlatCylinder150},
    {"FlatCylinderRoundEndSquare", kSquare, kFlatCylinderRound},
    {"FlatCylinderRoundEnd170Wide", kWide, kFlatCylinderRound170},
    {"FlatCylinderRoundEnd170Square", kSquare, kFlatCylinderRound170},
    {"TwoSheetFarSquare", kSquare, kTwoSheetFar},
    {"TwoSheetFarTriangle", kTriangle, kTwoSheetFar},
    {"TwoSheetTopSquare", kSquare, kTwoSheetTop},
    {"HyperbolicVertexSquare", kSquare, kHyperbolicVertex},
    {"HyperbolicVertexTriangle", kTriangle, kHyperbolicVertex},
    {"HyperbolicWideSquare", kSquare, kHyperbolicWide},
    {"HyperbolicWideTriangle", kTriangle, kHyperbolicWide},
    {"TriaxialTriangle", kTriangle, kTriaxial},
    {"FlatEllipsoidReachTriangle", kTriangle, kFlatEllipsoidReach},
    {"SteeperSaddleTriangle", kTriangle, kSteeperSaddle},
    {"RuledSaddleDiamond", kDiamond, kRuledSaddle},
    {"RuledSaddleDiamondOtherWay", kDiamond, kRuledSaddle, 1.0, false, true},
    {"HyperboloidRulingsThin", kThin, kHyperboloidRulings},
    {"HyperboloidRulingsTriangle", kTriangle, kHyperboloidRulings},
    {"CubicE6SaddleTriangle", kTriangle, saddleWith(1e-6, 0.0)},
    {"CubicE5SaddleSquare", kSquare, saddleWith(1e-5, 0.0)},
    {"CubicE4SaddleSquare", kSquare, saddleWith(1e-4, 0.0)},
    {"CubicE4SaddleTriangle", kTriangle, saddleWith(1e-4, 0.0)},
    {"QuarticE5SaddleSquare", kSquare, saddleWith(0.0, 1e-5)},
    {"QuarticE4SaddleSquare", kSquare, saddleWith(0.0, 1e-4)},
    {"QuarticE4SaddleTriangle", kTriangle, saddleWith(0.0, 1e-4)},
    {"RevolutionE5Square", kSquare, revolutionWith(1e-5)},
    {"RevolutionE5Triangle", kTriangle, revolutionWith(1e-5)},
    {"RevolutionE4Square", kSquare, revolutionWith(1e-4)},
    {"RevolutionE4Triangle", kTriangle, revolutionWith(1e-4)},
    {"RevolutionE3Square", kSquare, revolutionWith(1e-3)},
    {"TorusSquare", kSquare, kTorus},
    {"TorusWideSquare", kSquare, kTorusWide},
    {"TorusInnerTriangle", kTriangle, kTorusInner},
    {"SmallTorusWide", kWide, kSmallTorus},
    {"CatenoidNeckWide", kWide, catenoidNeck(0.15)},
    {"LongWaveTriangle", kTriangle, kLongWave},
    {"SharpTriangleSaddle", kSharpTriangle, saddleWith(0.0, 0.0)},
    {"SharpTriangleTriaxial", kSharpTriangle, kTriaxial},
    {"ThinCylinder170", kThin, kCylinder170},
    {"ThinAtApex", kThin, kAtApex},
    {"ThinTriaxialRim", kThin, kTriaxialRim},
    {"ShortSidedTriaxial", kShortSided, kTriaxial},
    {"ShortSidedHyperbolicVertex", kShortSided, kHyperbolicVertex},
    {"Cylinder150WideTinyFar", kWide, kCylinder150, 1e-4, true},
    {"Cylinder170WideHugeFarOtherWay", kWide, kCylinder170, 1e5, true, true},
    {"LCylinder150", kL, kCylinder150},
    {"LTwoSheetFar", kL, kTwoSheetFar},
    {"TTriaxial", kT, kTriaxial},
    {"TSteeperSaddleTiny", kT, kSteeperSaddle, 1e-4},
    {"TriaxialRimTriangle", kTriangle, kTriaxialRim},
    {"TriaxialRimTriangleHugeFar", kTriangle, kTriaxialRim, 1e5, true},
    {"CubicE3SaddleSquare", kSquare, saddleWith(1e-3, 0.0)},
    {"QuarticE3SaddleWide", kWide, saddleWith(0.0, 1e-3)},
    {"CubicE3SaddleTriangle", kTriangle, saddleWith(1e-3, 0.0)},
    {"RevolutionE2Square", kSquare, revolutionWith(1e-2)},
    {"RevolutionE2Triangle", kTriangle, revolutionWith(1e-2)},
    // Sides on the plane z = 0.1 x but one bowed 0.02 off it, read off the one height of higher
    // degree their points fit: the square 1.2e-6 and 1.7e-5 rad (3.8e-5 along the sides), made
    // as sound 1.4e-3 and 1.04 rad with the corners' blends; the triangle 1.7e-14 and below 1e-7
    // rad, on a grid four times finer as well (9.3e-4 and 9.8e-3 rad before).
    {"BowedOnPlaneSquare", kSquare, bowedOnPlane(kSquare, {0, 1, 2})},
    {"BowedOnPlaneTriangle", kTriangle, bowedOnPlane(kTriangle, {0, 1})},
    // The square from latitude −1.1 to 0.3 on the ellipsoid of axes 1, 0.6, 0.25, once refused as
    // a piece wrapping round more than a right angle, holds now: 2e-4 and 5.1e-3 rad.
    {"TriaxialRimSquare", kSquare, kTriaxialRim},
    // The triangle with a 5° corner on z = 2.5 x² + 1.2 x y − 2 y², no cell turned (28 once).
    {"SharpTriangleSteeperSaddle", kSharpTriangle, kSteeperSaddle},
    // Cut at their reflex corners, the T and the L 0.02 to 0.38 up the cone
    // (x / 0.7)² + (y / 1.3)² = z², once refused as turning 0.0228 and 0.0496 rad from the quadric
    // their sides lie on.
    {"TAtApex", kT, kAtApex},
    {"LAtApex", kL, kAtApex},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt50LoneFaces, testing::ValuesIn(kCases),
                         tolvane_test::caseName<LoneCase>);

// Not yet, made as sound off the sheet (figures of the size and rad over the cells, and along
// the sides where the ribbons are off too):
// - the triangles 0.02 to 0.38 and 0.01 to 0.29 up the cone (x / 0.7)² + (y / 1.3)² = z²:
//   1.1e-3 and 0.0324, 8e-4 and 0.0306;
// - on the catenoid's neck the square 4.7e-3 and 0.0267, the triangle 4.3e-3 and 0.0396 (0.0394),
//   the L 1.2e-3 and 0.0206; on the torus of radii 2 and 0.7, 1 across, the triangle 1.2e-3 and
//   0.0277 (0.0208), 0.6 across the L 1.6e-3 and 0.0316; on z = 0.5 sin x sin y the square
//   6.6e-3 and 0.0527 (0.0476);
// - the square of four rulings of (x / 1)² + (y / 0.7)² − (z / 0.8)² = 1, a unit across each
//   family: 7.1e-3 and 0.0532 rad (0.0646 along the sides; 6.9e-3 and 0.053 before it was
//   blended across the member of the pencil its lines' ribbons pick), at 1e5 drawn the other way
//   round too, where its thin quad of rulings 1:50 keeps to 1e-3 rad;
// - on the saddle z = 0.3 x + 0.5 y + 0.35 x² + 0.6 x y − 0.45 y² with a cubic term of 1e-2 the
//   quad with a short side 0.0207 and 0.192 (0.198), the quadrics its points fit near some side
//   leaving its corners' normals by more than 5e-3 rad;
// - 1.6 across the catenoid's neck the square 0.0163 and 0.107; 1.6 across z = 0.5 sin x sin y
//   the square 8.9e-3 and 0.0657 (0.0552).
// Each of these stood so, or further off, before lone faces of three and four sides were blended
// across their sides' quadric, and still stand so since lone faces are held to it: the sides of
// the triangles near the cone's apex and of the faces on the catenoid, the tori and the waves fit
// no quadric they are blended across, and the others keep to the one their sides fit, which is
// not their sheet.
const LoneCase kWrongSuccesses[] = {
    {"AtApexTriangle", kTriangle, kAtApex},
    {"NearerApexTriangle", kTriangle, kNearerApex},
    {"CatenoidNeckSquare", kSquare, catenoidNeck(0.5)},
    {"CatenoidNeckTriangle", kTriangle, catenoidNeck(0.5)},
    {"LCatenoidNeck", kL, catenoidNeck(0.5)},
    {"TorusWideTriangle", kTriangle, kTorusWide},
    {"LTorus", kL, kTorus},
    {"ShortWaveSquare", kSquare, shortWave(0.7)},
    {"HyperboloidRulingsSquare", kSquare, kHyperboloidRulings},
    {"HyperboloidRulingsSquareHugeOtherWay", kSquare, kHyperboloidRulings, 1e5, false, true},
    {"CubicE2SaddleShortSided", kShortSided, saddleWith(1e-2, 0.0)},
    {"CatenoidNeckSquareWider", kSquare, catenoidNeck(0.8)},
    {"ShortWaveSquareWider", kSquare, shortWave(0.8)},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_WrongSuccesses, MultiPatchHunt50LoneFaces, testing::ValuesIn(kWrongSuccesses),
                         tolvane_test::caseName<LoneCase>);

// Not yet, refused though the sheet is smooth over the face, as before lone faces of three and
// four sides were blended across their sides' quadric:
// - 150° round the cone x² + y² = z², 0.01 to 0.79 up: its patch "leaves its boundary by 0.0181 and folds"; the
//   square 120° round it: "no face the node normals trace has" its curves, though its normals
//   agree along every curve (to 1e-4): it runs from 0.65 below the apex to 1.45 above it, its
//   sides along the cone's lines crossing at the apex, so its corners turn it by nothing either
//   way round and it bounds no disc on the sheet (refused rightly, but naming no figure);
// - the triangle with a 5° corner 150° round the unit cylinder: it "wraps round more than a right
//   angle from its mean normal, and its side 1 turns within the surface by 0.0135 rad", though
//   every side is a helix, a geodesic of the cylinder;
// - cut at their reflex corners, the L from t = −1.6 to 1.6 on the hyperbolic cylinder
//   (0.3 cosh t, sinh t, v) "turns" its normals "0.0536 rad from the quadric" its sides lie on, the T on
//   the surface of revolution x² + y² = 1 + 0.6 z² + 1e-5 z⁴ 0.0148, the L 150° round the
//   cylinder 1:0.3, drawn the other way round, 0.979; the T 170° round the unit cylinder 0.048,
//   its pieces lifted between ribbons that keep the cylinder's normal to 3e-8 rad;
// - the square from latitude −0.1 to 1.0 on the ellipsoid of axes 1, 1, 0.2, made 0.0279 of the
//   size and 0.481 rad off it as sound before its patch was held to the quadric its sides fit,
//   and cut since where it leaves it, "turns its normal 0.505 rad from the quadric" (both it and
//   the T, their sides halved where they wrap far round, were refused as "a ribbon's normal runs
//   along its curve" before those sides could be halved there).
const LoneCase kWrongRefusals[] = {
    {"ConeWrappedWide", kWide, kConeWrapped},
    {"ConeWrapped120Square", kSquare, kConeWrapped120},
    {"SharpTriangleCylinder150", kSharpTriangle, kCylinder150},
    {"LHyperbolicWide", kL, kHyperbolicWide},
    {"TRevolutionE5", kT, revolutionWith(1e-5)},
    {"LFlatCylinderOtherWay", kL, kFlatCylinder150, 1.0, false, true},
    {"TCylinder170", kT, kCylinder170},
    {"FlatEllipsoidReachSquare", kSquare, kFlatEllipsoidReach},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_WrongRefusals, MultiPatchHunt50LoneFaces, testing::ValuesIn(kWrongRefusals),
                         tolvane_test::caseName<LoneCase>);

// Faces blended across the quadric they lie on whose patches, even cut, turn from it by more than
// its hold allows, and are refused naming the turn: made as sound off the sheet before, by (of
// the size and rad over the cells) 2.1e-4 and 0.0257 the square 0.02 to 0.38 up the cone
// (x / 0.7)² + (y / 1.3)² = z² (refused naming 0.0282), at 1e5 drawn the other way round too;
// 2.2e-4 and 0.0362 the square 0.01 to 0.29 up (0.0411); 8.4e-4 and 0.0361 the quad 120° round
// the cone x² + y² = z² from 0.09 to 0.71 up (0.0361); 8.6e-5 and 1.5e-3 but a cell turned over
// the triangle across the top of the hyperboloid (z / 1)² − (x / 0.5)² − (y / 0.8)² = 1 (0.0117),
// 2.3e-4 and 9.2e-4 drawn the other way round (0.0121); 0.0462 and 0.871, a cell turned over, the
// square from latitude −0.1 to 1.3 on the ellipsoid of axes 1, 1, 0.2 (0.741, leaving its
// boundary by 3.5e-3); 4.8e-3 and 0.0614 the square on z = 2.5 x² + 1.2 x y − 2 y², 1.1 across
// (0.0879), far out too. Each is a smooth quadric over the face that a patch should keep to. The
// first four, on the cones, are now made on the sheet.
const LoneCase kHeldRefusals[] = {
    {"AtApexSquare", kSquare, kAtApex},
    {"AtApexSquareHugeOtherWay", kSquare, kAtApex, 1e5, false, true},
    {"NearerApexSquare", kSquare, kNearerApex},
    {"ConeWrapped120Wide", kWide, kConeWrapped120},
    {"TwoSheetTopTriangle", kTriangle, kTwoSheetTop},
    {"TwoSheetTopTriangleOtherWay", kTriangle, kTwoSheetTop, 1.0, false, true},
    {"FlatEllipsoidRimSquare", kSquare, kFlatEllipsoidRim},
    {"SteeperSaddleSquare", kSquare, kSteeperSaddle},
    {"SteeperSaddleSquareFar", kSquare, kSteeperSaddle, 1.0, true},
};
INSTANTIATE_TEST_SUITE_P(Refusals, MultiPatchHunt50HeldFaces, testing::ValuesIn(kHeldRefusals),
                         tolvane_test::caseName<LoneCase>);
constexpr std::ptrdiff_t kHeldMadeNow = 4;
INSTANTIATE_TEST_SUITE_P(HeldMade, MultiPatchHunt50LoneFaces,
                         testing::ValuesIn(std::begin(kHeldRefusals), std::begin(kHeldRefusals) + kHeldMadeNow),
                         tolvane_test::caseName<LoneCase>);
INSTANTIATE_TEST_SUITE_P(DISABLED_HeldWrongRefusals, MultiPatchHunt50LoneFaces,
                         testing::ValuesIn(std::begin(kHeldRefusals) + kHeldMadeNow, std::end(kHeldRefusals)),
                         tolvane_test::caseName<LoneCase>);

}  // namespace
