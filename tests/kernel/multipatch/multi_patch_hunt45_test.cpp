// G2 multi-patch surfaces over lone faces cut at their reflex corners (L, T, U, staircases,
// four-pointed stars, combs of two and four teeth) whose sides' points may fit a quadric the
// face does not lie on: saddles with a faint quartic or cubic term (1e-7 to 1e-5), a surface of
// revolution whose squared radius has a faint quartic term, a catenoid's neck, a thin torus and a
// long wave; faces whose sides fit a family of quadrics or nearly (a tilted plane, a bowl 1e-4
// deep, a cap a hundredth as wide on the unit sphere); sides fitting a quadric in part (a saddle
// bumped off it along some sides); and quadrics the other hunts draw less: an elliptic cone near
// its apex and a tilted parabolic cylinder. At 1e-4, 1 and 1e5, some 1e3 sizes out, drawn both
// ways. The closed form is the truth over every cell, along the sides (where the patches take
// the tangent planes the curves' ribbons give) and across every seam between a face's pieces.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt26.h"
#include "support/hard_hunt35.h"
#include "support/hard_hunt36.h"
#include "support/hard_hunt45.h"
#include "support/hunt_patch_measure.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace {

using tolvane::test_support::HuntNetwork;
using tolvane::test_support::ParameterSheet;
using tolvane::test_support::QuarticSheet;
using tolvane::test_support::ReflexOutline;
using Outline = std::vector<Eigen::Vector2d>;

struct LoneCase : tolvane::test_support::LaidFaceCase {
  // Whether a refusal naming a figure holds: a face a patch can be made over must be made.
  bool refusable = true;
};

void PrintTo(const LoneCase& c, std::ostream* out) { *out << c.name; }

HuntNetwork loneFace(const LoneCase& c) {
  const Eigen::Vector3d out(-0.5, 0.2, 0.8);
  return tolvane::test_support::laidFace(c.outline(), c.sheet(),
                                         tolvane_test::turnedHuntPlacement(145000, out, c.scale, c.far));
}

class MultiPatchHunt45LoneFaces : public tolvane_test::RegistryTest, public testing::WithParamInterface<LoneCase> {};

// Made on the sheet (within 1e-3 of the size and 2e-2 rad of its normal over every cell, seams
// closed, as expectOnTheSurface judges), its normal along the sides within 1e-2 rad of the
// sheet's there (how far a ribbon may stand off the surface its face is held to), nothing past
// the rim by more than 1e-4 of the parameters; or, where the case allows, refused naming a
// figure. A face held to a
// quadric its sides fit but the sheet is not leaves the sheet inside or turns off it along the
// sides.
TEST_P(MultiPatchHunt45LoneFaces, AreTheSheetOrRefused) {
  const LoneCase& c = GetParam();
  const HuntNetwork n = loneFace(c);
  SCOPED_TRACE(n.name.substr(0, 240));
  const tolvane_test::HuntMade m = tolvane_test::makeLaidFace(n, 145001, c.other_way);
  if (m.made.code != 0) {
    EXPECT_TRUE(c.refusable) << m.made.reason;
    EXPECT_TRUE(tolvane::test_support::namesAFigure(m.made.reason)) << m.made.reason;
    return;
  }
  tolvane_test::expectOnTheSheet(c.name, n, m);
}

Outline outline(ReflexOutline shape) { return tolvane::test_support::reflexOutline(shape); }
const auto kL = [] { return outline(ReflexOutline::L); };
const auto kT = [] { return outline(ReflexOutline::T); };
const auto kU = [] { return outline(ReflexOutline::U); };
const auto kStaircase = [] { return outline(ReflexOutline::Staircase); };
const auto kFourStar = [] { return outline(ReflexOutline::FourStar); };
const auto kComb2 = [] { return tolvane::test_support::combOutline(2, 1.2); };
const auto kComb4 = [] { return tolvane::test_support::combOutline(4, 1.0); };

const Eigen::Vector2d kOrigin = Eigen::Vector2d::Zero();
const auto saddleWith = [](double cubic, double quartic) {
  return [=] {
    return tolvane::test_support::heightSheet(
        {.p = 0.3, .q = 0.5, .a = 0.35, .b = 0.3, .c = -0.45, .cubic = cubic, .quartic = quartic}, kOrigin, 1.0);
  };
};
const auto revolutionWith = [](double quartic) {
  return [=] { return tolvane::test_support::quarticRevolutionSheet(0.6, quartic, {0.3, 0.1}, 0.45); };
};
const auto kCatenoid = [] { return tolvane::test_support::catenoidSheet(1.0, {0.0, 0.0}, 0.3); };
const auto kThinTorus = [] { return tolvane::test_support::torusSheet(1.0, 0.1, {0.3, 0.4}, 0.3); };
const auto kLongWave = [] { return tolvane::test_support::longWaveSheet(0.3, 0.5, 0.4, {1.0, 0.5}, 0.8); };
const auto kTiltedPlane = [] { return tolvane::test_support::heightSheet({.p = 0.7, .q = -0.4}, kOrigin, 1.0); };
const auto kFlatBowl = [] {
  return tolvane::test_support::heightSheet({.p = 0.2, .a = 1e-4, .c = 0.6e-4}, {0.3, 0.2}, 0.6);
};
const auto kSmallCap = [] { return tolvane::test_support::ellipsoidSheet(1.0, 1.0, 1.0, {0.4, 0.5}, 0.01); };
const auto kNearApex = [] { return tolvane::test_support::ellipticConeSheet(0.7, 1.3, {0.5, 0.35}, 0.25); };
const auto kTrough = [] { return tolvane::test_support::heightSheet({.p = 0.5, .q = -0.3, .a = 0.45}, kOrigin, 1.0); };
// z = x y, whose lines of constant x or y are straight: a face with sides along them has only
// straight sides.
const auto kRulings = [] { return tolvane::test_support::heightSheet({.b = 0.5}, {0.1, 0.2}, 0.8); };
const auto kTorusPatch = [] { return tolvane::test_support::torusSheet(2.0, 0.7, {0.3, 0.6}, 0.08); };
const auto kStar = [] { return outline(ReflexOutline::Star); };
const QuarticSheet kPlainSaddle{.p = 0.3, .q = 0.5, .a = 0.35, .b = 0.3, .c = -0.45};
// The L's three sides from its first corner stay on the saddle, the rest are bumped off it.
const auto bumpedL = [](double bump) {
  return [=] { return tolvane::test_support::bumpedSheet(kPlainSaddle, kL(), {0, 1, 2}, bump, 1.0); };
};

// Each holds. Made, of the size and rad off the sheet (along the sides in brackets), on the saddle
// z = 0.3 x + 0.5 y + 0.35 x² + 0.6 x y − 0.45 y² with faint terms, whose sides fit a quadric and
// whose ribbons read it: a quartic term 1e-7 an L 2.2e-4 and 6.8e-3 (1.9e-7), 1e-6 a T 2.4e-4 and
// 8.6e-3 (1.5e-6, the same at 1e-4 far out drawn the other way), 1e-5 an L alike (2e-5) and a
// star 1.6e-5 and 1e-3 (1.5e-5), 1e-4 a T 2.4e-4 and 8.7e-3 (1.5e-4); a cubic term 1e-6 a
// staircase 1.2e-4 and 6.4e-3, 1e-5 and 1e-4 an L 2.2e-4 and 6.8e-3 (1.4e-4 at most); bumped off
// it along three of an L's sides by 1e-6 and 1e-3 (also at 1e5 far out), 2.3e-4 and 7.1e-3
// (1.8e-4); plain, a staircase at 1e5 far out 1.2e-4 and 6.4e-3, a four-pointed star drawn the
// other way 2.2e-4 and 8.6e-3. On x² + y² = 1 + 0.6 z² + k z⁴, k 0, 1e-6 and 1e-5, an L 6e-4 and
// 7.6e-3 (5.7e-3), T 2.5e-4 and 5.7e-3 (4.3e-3); k 1e-3 a U refused naming 0.024 rad off the
// quadric. On the catenoid's neck an L 2.8e-4 and 5.7e-3 (7.7e-4), a T 5.5e-5 and 1.7e-3; on
// z = 0.3 sin(0.5 x) cos(0.4 y) an L 5.8e-4 and 8e-3 (7.3e-3), a four-pointed star 5.4e-5 and
// 1.3e-3; on the torus of radii 2 and 0.7 a T 0.08 across 7.2e-5 and 2.8e-3. On a tilted plane an
// L and a U (at 1e-4 far out drawn the other way) to 8.2e-14; on a bowl 1e-4 deep an L and a T
// 5.7e-8 and 1.2e-6; a cap 0.01 across the unit sphere at 1e5 5.2e-6 and 1.2e-4. On z = x y, sides
// all straight: an L 2.1e-4 and 6.3e-3, a T 8.8e-5 and 4e-3, a U 4e-5 and 1.3e-3, a staircase
// drawn the other way 2.4e-6 and 1.5e-4 (along the sides 2.1e-8 at most). Near the elliptic
// cone's apex an L 2.9e-4 and 7.6e-3 (3.3e-3), a U refused naming 0.0121 rad off the quadric; on
// the tilted parabolic cylinder a U and a comb of two teeth refused naming 0.0167 and 0.0216.
// Sides that fit a quadric only to 2e-5 to 8.4e-5 of their size but pin it (no second quadric
// fits them within 200 times as far) read it too, and the faces are held to it: a cubic term 3e-4
// an L 1.1e-4 and 3.5e-3 (4.3e-4), 1e-3 a star 2.5e-5 and 1.3e-3 (8.5e-4); bumped 1e-2 along
// three of an L's sides 2.9e-4 and 6.6e-3 (1.8e-3).
// Nothing more than 7.8e-14 beyond the rim, seams closed to 7.8e-14 of the size. Before the
// ribbons read the quadric the faces on the saddle with faint terms or bumped were made as sound
// off it, each L 0.0192 of the size and 0.270 rad (0.131 along the sides), each T 6.8e-3 and 0.250
// (0.126), each staircase 9.4e-3 and 0.163, each star 1.1e-3 and 0.0418, the four-pointed star
// 2.9e-3 and 0.0661; those on z = x y 1.9e-3 to 7.6e-3 and 0.048 to 0.291 (0.037 to 0.055). On
// the saddle, plain and with a quartic term 1e-5 or a cubic term 1e-5, a U 2.2e-4 and 5.9e-3
// (2e-5; alike at 1e-4 far out drawn the other way), a comb of two teeth 2.3e-4 and 6.1e-3, of
// four 7.7e-5 and 4.3e-3 (alike at 1e5 far out), which must be made: before the orientation of
// the nodes' normals kept the faces the loops trace, the far side of each, taken from a corner
// whose normal is nearly across its neighbour's, was turned over, no loop read as a face and they
// were refused as faces the node normals cannot trace.
// Refused naming a figure of the kernel's own, once made off the sheet as sound: on the saddle
// plus a quartic term 3e-4 a T, its pieces meeting with normals 5.56e-4 rad apart along their cut,
// past the seams' 1e-4 (made 3.4e-5 of the size and 1.7e-3 rad off once, its sides pinning a
// quadric the curves leave by up to 2e-4 rad); on the torus of radii 1 and 0.1 an L 0.3 across its
// tube, its ribbons, blended between its corners, parting by 0.0127 rad where 0.01 is allowed
// (made 1.2e-3 and 0.0553 rad off once, its sides pinning no quadric).
const LoneCase kCases[] = {
    {"QuarticE7SaddleL", kL, saddleWith(0.0, 1e-7)},
    {"QuarticE6SaddleT", kT, saddleWith(0.0, 1e-6)},
    {"CubicE6SaddleStaircase", kStaircase, saddleWith(1e-6, 0.0)},
    {"CubicE5SaddleL", kL, saddleWith(1e-5, 0.0)},
    {"RevolutionE6L", kL, revolutionWith(1e-6)},
    {"RevolutionE5T", kT, revolutionWith(1e-5)},
    {"RevolutionE3U", kU, revolutionWith(1e-3)},
    {"HyperboloidRevolutionT", kT, revolutionWith(0.0)},
    {"CatenoidNeckL", kL, kCatenoid},
    {"CatenoidNeckT", kT, kCatenoid},
    {"LongWaveL", kL, kLongWave},
    {"LongWaveFourStar", kFourStar, kLongWave},
    {"TiltedPlaneL", kL, kTiltedPlane},
    {"TiltedPlaneUTinyFarOtherWay", kU, kTiltedPlane, 1e-4, true, true},
    {"FlatBowlL", kL, kFlatBowl},
    {"FlatBowlT", kT, kFlatBowl},
    {"SmallCapLHuge", kL, kSmallCap, 1e5},
    {"BumpedE6SaddleL", kL, bumpedL(1e-6)},
    {"BumpedE3SaddleL", kL, bumpedL(1e-3)},
    {"BumpedE3SaddleLHugeFar", kL, bumpedL(1e-3), 1e5, true},
    {"QuarticE5SaddleStar", kStar, saddleWith(0.0, 1e-5)},
    {"QuarticE5SaddleL", kL, saddleWith(0.0, 1e-5)},
    {"QuarticE4SaddleT", kT, saddleWith(0.0, 1e-4)},
    {"CubicE4SaddleL", kL, saddleWith(1e-4, 0.0)},
    {"QuarticE6SaddleTTinyFarOtherWay", kT, saddleWith(0.0, 1e-6), 1e-4, true, true},
    {"TorusPatchT", kT, kTorusPatch},
    {"RulingsL", kL, kRulings},
    {"RulingsT", kT, kRulings},
    {"RulingsU", kU, kRulings},
    {"RulingsStaircaseOtherWay", kStaircase, kRulings, 1.0, false, true},
    {"NearApexL", kL, kNearApex},
    {"NearApexU", kU, kNearApex},
    {"TroughU", kU, kTrough},
    {"TroughComb2", kComb2, kTrough},
    {"SaddleStaircaseHugeFar", kStaircase, saddleWith(0.0, 0.0), 1e5, true},
    {"SaddleFourStarOtherWay", kFourStar, saddleWith(0.0, 0.0), 1.0, false, true},
    {"SaddleU", kU, saddleWith(0.0, 0.0), 1.0, false, false, false},
    {"SaddleUTinyFarOtherWay", kU, saddleWith(0.0, 0.0), 1e-4, true, true, false},
    {"QuarticE5SaddleU", kU, saddleWith(0.0, 1e-5), 1.0, false, false, false},
    {"SaddleComb4", kComb4, saddleWith(0.0, 0.0), 1.0, false, false, false},
    {"SaddleComb4HugeFar", kComb4, saddleWith(0.0, 0.0), 1e5, true, false, false},
    {"SaddleComb2", kComb2, saddleWith(0.0, 0.0), 1.0, false, false, false},
    {"CubicE5SaddleU", kU, saddleWith(1e-5, 0.0), 1.0, false, false, false},
    {"Cubic3E4SaddleL", kL, saddleWith(3e-4, 0.0)},
    {"CubicE3SaddleStar", kStar, saddleWith(1e-3, 0.0)},
    {"BumpedE2SaddleL", kL, bumpedL(1e-2)},
    {"Quartic3E4SaddleT", kT, saddleWith(0.0, 3e-4)},
    {"ThinTorusL", kL, kThinTorus},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt45LoneFaces, testing::ValuesIn(kCases),
                         tolvane_test::caseName<LoneCase>);

}  // namespace
