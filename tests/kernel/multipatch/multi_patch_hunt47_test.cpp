// Lone faces not cut (convex, 3 to 11 sides, a thin quad of 1:20) whose sides fit a quadric, on
// sheets that are that quadric (bowls, saddles, cylinders elliptic, parabolic and hyperbolic, a
// cone near its apex, a hyperboloid's waist, a steep saddle) and on sheets that are none but whose
// sides fit one closely (faint cubic and quartic terms, a surface of revolution with a quartic
// profile, small tori, a long wave); squares of four rulings of z = x y, through which many
// quadrics pass, and sides on a plane but one bowed off it; L and T faces cut at their reflex
// corners on the steep saddle, a hyperbolic cylinder and a hyperboloid's waist; at 1e-4 and 1e5,
// far out and drawn the other way round. Judged by the sheet's closed form over every cell,
// across the cut faces' seams and along the sides.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt26.h"
#include "support/hard_hunt36.h"
#include "support/hard_hunt45.h"
#include "support/hunt_patch_measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <vector>

namespace {

using tolvane::test_support::HuntNetwork;
using tolvane::test_support::ParameterSheet;
using Outline = std::vector<Eigen::Vector2d>;

using UncutCase = tolvane::test_support::LaidFaceCase;

HuntNetwork uncutFace(const UncutCase& c) {
  const Eigen::Vector3d out(0.4, 0.7, -0.6);
  return tolvane::test_support::laidFace(c.outline(), c.sheet(),
                                         tolvane_test::turnedHuntPlacement(147000, out, c.scale, c.far));
}

class MultiPatchHunt47UncutFaces : public tolvane_test::RegistryTest, public testing::WithParamInterface<UncutCase> {};

// A lone face over which the sheet is smooth must be made on it, as expectOnTheSheet judges: its
// ribbons read off the quadric its sides fit leave a sheet that is no quadric inside the face
// unmeasured.
TEST_P(MultiPatchHunt47UncutFaces, AreMadeOnTheSheet) {
  const UncutCase& c = GetParam();
  const HuntNetwork n = uncutFace(c);
  SCOPED_TRACE(n.name.substr(0, 240));
  const tolvane_test::HuntMade m = tolvane_test::makeLaidFace(n, 147001, c.other_way);
  ASSERT_EQ(m.made.code, 0) << m.made.reason;
  tolvane_test::expectOnTheSheet(c.name, n, m);
}

// A convex polygon of `sides` corners, unevenly spaced round the unit circle and squashed across.
Outline polygon(int sides, double squash) {
  Outline corners;
  for (int i = 0; i < sides; ++i) {
    const double u = 0.3 + 2 * std::numbers::pi * i / sides + 0.12 * std::sin(2.0 * i + 1.0);
    corners.emplace_back(std::cos(u), squash * std::sin(u));
  }
  return corners;
}
const auto sided = [](int sides) { return [=] { return polygon(sides, 1.0); }; };
const auto kSquare = [] { return Outline{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}; };
const auto kThin = [] { return Outline{{-1, -0.05}, {1, -0.05}, {1, 0.05}, {-1, 0.05}}; };
const auto kL = [] { return tolvane::test_support::reflexOutline(tolvane::test_support::ReflexOutline::L); };
const auto kT = [] { return tolvane::test_support::reflexOutline(tolvane::test_support::ReflexOutline::T); };

const Eigen::Vector2d kOrigin = Eigen::Vector2d::Zero();
const auto saddleWith = [](double cubic, double quartic) {
  return [=] {
    return tolvane::test_support::heightSheet(
        {.p = 0.3, .q = 0.5, .a = 0.35, .b = 0.3, .c = -0.45, .cubic = cubic, .quartic = quartic}, kOrigin, 1.0);
  };
};
const auto bowlWith = [](double cubic, double quartic) {
  return [=] {
    return tolvane::test_support::heightSheet({.q = -0.2, .a = 0.4, .c = 0.4, .cubic = cubic, .quartic = quartic},
                                              {0.2, 0.1}, 0.8);
  };
};
const auto kSteepSaddle = [] { return tolvane::test_support::heightSheet({.a = 1.6, .c = -1.6}, kOrigin, 0.9); };
const auto kParabolicCylinder = [] { return tolvane::test_support::heightSheet({.p = 0.2, .a = 0.8}, kOrigin, 1.0); };
// Four rulings of z = x y bound the square: many quadrics pass through its sides.
const auto kRulings = [] { return tolvane::test_support::heightSheet({.b = 0.5}, {0.1, 0.2}, 0.8); };
const auto kEllipticCylinder = [] {
  return tolvane::test_support::ellipticCylinderSheet(1.0, 0.3, {0.9, 0.0}, 0.3);
};
const auto kHyperbolicCylinder = [] {
  return tolvane::test_support::hyperbolicCylinderSheet(1.0, 0.6, {0.1, 0.0}, 0.5);
};
const auto kNearApex = [] { return tolvane::test_support::ellipticConeSheet(0.7, 1.3, {0.5, 0.35}, 0.25); };
const auto kWaist = [] { return tolvane::test_support::oneSheetHyperboloidSheet(1.0, 1.0, 0.8, {0.2, 0.0}, 0.4); };
const auto revolutionWith = [](double quartic) {
  return [=] { return tolvane::test_support::quarticRevolutionSheet(0.6, quartic, {0.3, 0.1}, 0.45); };
};
const auto kSmallTorus = [] { return tolvane::test_support::torusSheet(2.0, 0.7, {0.3, 0.6}, 0.08); };
// Three sides of the square, or four of the pentagon, lie on the plane z = 0.1 x and the last
// bows off it: their points fit many quadrics, the sheet (cubic or quartic) none.
const auto bowedOnPlane = [](const std::function<Outline()>& outline, const std::vector<int>& flat) {
  return [=] { return tolvane::test_support::bumpedSheet({.p = 0.1}, outline(), flat, 0.1, 1.0); };
};
const auto kLongWave = [] { return tolvane::test_support::longWaveSheet(0.3, 0.5, 0.4, {1.0, 0.5}, 0.8); };

const UncutCase kCases[] = {
    {"SaddleTriangle", sided(3), saddleWith(0.0, 0.0)},
    {"SaddleSquare", kSquare, saddleWith(0.0, 0.0)},
    {"SaddlePentagon", sided(5), saddleWith(0.0, 0.0)},
    {"Saddle11gon", sided(11), saddleWith(0.0, 0.0)},
    {"SaddleThinQuad", kThin, saddleWith(0.0, 0.0)},
    {"BowlHexagonTinyFar", sided(6), bowlWith(0.0, 0.0), 1e-4, true},
    {"BowlSquareHugeOtherWay", kSquare, bowlWith(0.0, 0.0), 1e5, false, true},
    {"CubicE7SaddleSquare", kSquare, saddleWith(1e-7, 0.0)},
    {"CubicE6BowlPentagon", sided(5), bowlWith(1e-6, 0.0)},
    {"QuarticE6SaddleHeptagon", sided(7), saddleWith(0.0, 1e-6)},
    {"QuarticE5BowlSquare", kSquare, bowlWith(0.0, 1e-5)},
    {"CubicE5SaddleTriangle", sided(3), saddleWith(1e-5, 0.0)},
    {"CubicE5BowlOctagon", sided(8), bowlWith(1e-5, 0.0)},
    {"QuarticE5SaddlePentagonOtherWay", sided(5), saddleWith(0.0, 1e-5), 1.0, false, true},
    {"RevolutionE5Nonagon", sided(9), revolutionWith(1e-5)},
    {"RevolutionE5Pentagon", sided(5), revolutionWith(1e-5)},
    {"SmallTorusHexagonHuge", sided(6), kSmallTorus, 1e5},
    {"SmallTorusSquare", kSquare, kSmallTorus},
    {"LongWaveSquare", kSquare, kLongWave},
    {"LongWaveOctagonTinyFar", sided(8), kLongWave, 1e-4, true},
    {"LongWavePentagon", sided(5), kLongWave},
    {"RulingsSquare", kSquare, kRulings},
    {"RulingsSquareOtherWay", kSquare, kRulings, 1.0, false, true},
    {"RulingsTriangle", sided(3), kRulings},
    {"SteepSaddleHexagon", sided(6), kSteepSaddle},
    {"ParabolicCylinderSquare", kSquare, kParabolicCylinder},
    {"ParabolicCylinderPentagon", sided(5), kParabolicCylinder},
    {"EllipticCylinderSquare", kSquare, kEllipticCylinder},
    {"EllipticCylinderPentagon", sided(5), kEllipticCylinder},
    {"HyperbolicCylinderSquare", kSquare, kHyperbolicCylinder},
    {"HyperbolicCylinderHexagon", sided(6), kHyperbolicCylinder},
    {"NearApexPentagon", sided(5), kNearApex},
    {"WaistOctagonFarOtherWay", sided(8), kWaist, 1.0, true, true},
    {"SaddleThinQuadTinyFar", kThin, saddleWith(0.0, 0.0), 1e-4, true},
    {"BowlThinQuadHugeOtherWay", kThin, bowlWith(0.0, 0.0), 1e5, false, true},
    {"Bowl10gonFar", sided(10), bowlWith(0.0, 0.0), 1.0, true},
    {"SteepSaddleTOtherWay", kT, kSteepSaddle, 1.0, false, true},
    {"WaistLHuge", kL, kWaist, 1e5},
    // Squares where the quadric bends inside them, their ribbons on it to 2e-7 rad: blended
    // across no sheet, the hyperboloid of revolution's stood 2.5e-3 of the size and 0.0132 rad
    // off, the steep saddle's 8.7e-3 and 0.136, the cone's 2.6e-3 and 0.0771, the waist's 9.4e-3
    // and 0.055.
    {"RevolutionE6Square", kSquare, revolutionWith(1e-6)},
    {"HyperboloidRevolutionSquare", kSquare, revolutionWith(0.0)},
    {"SteepSaddleSquare", kSquare, kSteepSaddle},
    {"NearApexSquare", kSquare, kNearApex},
    {"WaistSquare", kSquare, kWaist},
    // Sides three of a square's on the plane z = 0.1 x, the last bowed 0.1 off it by the product
    // of their lines, read off the one height of higher degree their points fit: 3.5e-5 and
    // 4.9e-4 rad (1.1e-3 along the sides), made as sound 6.7e-3 and 0.055 (0.049) with the
    // corners' blends.
    {"BowedOnPlaneSquare", kSquare, bowedOnPlane(kSquare, {0, 1, 2})},
    // A pentagon on the torus 0.08 across, its ribbons on the torus along the sides (once 0.0206 rad
    // off), and the L on the steep saddle cut at its reflex corner, no cell turned (8 once).
    {"SmallTorusPentagon", sided(5), kSmallTorus},
    {"SteepSaddleL", kL, kSteepSaddle},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt47UncutFaces, testing::ValuesIn(kCases),
                         tolvane_test::caseName<UncutCase>);

// Not yet, made as sound off the sheet (figures of the size and rad over the cells, and along
// the sides): sides four of a pentagon's on the plane z = 0.1 x, the last bowed 0.1 off it by the
// product of their lines: 0.0103 and 0.09 rad (0.085 along the sides), which no cubic its sides'
// points fit keeps to (read off its quartic it keeps to 3e-4 and 2e-3, but a quartic read where no
// cubic keeps to the corners took a star about a quartic flat point further off). This, and the
// refusal below, stood so before lone faces not cut read their ribbons off their sides' quadric.

const UncutCase kWrongSuccesses[] = {
    {"BowedOnPlanePentagon", sided(5), bowedOnPlane(sided(5), {0, 1, 2, 3})},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_WrongSuccesses, MultiPatchHunt47UncutFaces, testing::ValuesIn(kWrongSuccesses),
                         tolvane_test::caseName<UncutCase>);

// Not yet, refused though the sheet is smooth over the face: the L on the hyperbolic cylinder
// (x / 1)² − (y / 0.6)² = 1, its patch turning "0.0559 rad from the quadric its sides lie on, more
// than 0.01".
const UncutCase kWrongRefusals[] = {
    {"HyperbolicCylinderL", kL, kHyperbolicCylinder},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_WrongRefusals, MultiPatchHunt47UncutFaces, testing::ValuesIn(kWrongRefusals),
                         tolvane_test::caseName<UncutCase>);

}  // namespace
