// Lone faces, cut at their reflex corners (L, T, U, staircases, stars, combs) or convex and
// uncut (3 to 11 sides), on sheets that are no quadric but whose sides fit one to 1e-5 to 1e-3
// of their size and may pin it: saddles and bowls with cubic or quartic terms 3e-4 to 3e-3,
// z = k sin x sin y and long waves of small amplitude, surfaces of revolution with a quartic
// profile, tori thin and fat, catenoids of several necks; at 1e-4 and 1e5, 1e3 sizes out, drawn
// the other way round. The closed form is the truth over every cell, along the sides and across
// the cut faces' seams: a face held to the quadric its sides pin, where the sheet bends otherwise,
// leaves the sheet inside or turns off it along the sides.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt26.h"
#include "support/hard_hunt35.h"
#include "support/hard_hunt36.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt45.h"
#include "support/hunt_patch_measure.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

namespace {

using tolvane::test_support::HuntNetwork;
using tolvane::test_support::LaidFaceCase;
using tolvane::test_support::ReflexOutline;

HuntNetwork laid(const LaidFaceCase& c) {
  const Eigen::Vector3d out(0.6, -0.3, 0.7);
  return tolvane::test_support::laidFace(c.outline(), c.sheet(),
                                         tolvane_test::turnedHuntPlacement(148000, out, c.scale, c.far));
}

tolvane_test::HuntMade made(const LaidFaceCase& c, const HuntNetwork& n) {
  return tolvane_test::makeLaidFace(n, 148001, c.other_way);
}

class MultiPatchHunt48CutFaces : public tolvane_test::RegistryTest, public testing::WithParamInterface<LaidFaceCase> {};
class MultiPatchHunt48MadeFaces : public tolvane_test::RegistryTest, public testing::WithParamInterface<LaidFaceCase> {};

// On the sheet as expectOnTheSheet judges, or refused naming a figure: a cut face whose pieces
// cannot follow a sheet that is no quadric may say why.
TEST_P(MultiPatchHunt48CutFaces, AreTheSheetOrRefused) {
  const LaidFaceCase& c = GetParam();
  const HuntNetwork n = laid(c);
  SCOPED_TRACE(n.name.substr(0, 240));
  const tolvane_test::HuntMade m = made(c, n);
  if (m.made.code != 0) {
    EXPECT_TRUE(tolvane::test_support::namesAFigure(m.made.reason)) << m.made.reason;
    return;
  }
  tolvane_test::expectOnTheSheet(c.name, n, m);
}

// A face over which the sheet is smooth and turns little, whose sides show how it bends, must be
// made on it.
TEST_P(MultiPatchHunt48MadeFaces, AreMadeOnTheSheet) {
  const LaidFaceCase& c = GetParam();
  const HuntNetwork n = laid(c);
  SCOPED_TRACE(n.name.substr(0, 240));
  const tolvane_test::HuntMade m = made(c, n);
  ASSERT_EQ(m.made.code, 0) << m.made.reason;
  tolvane_test::expectOnTheSheet(c.name, n, m);
}

const auto reflex = [](ReflexOutline shape) { return [=] { return tolvane::test_support::reflexOutline(shape); }; };
const auto kL = reflex(ReflexOutline::L), kT = reflex(ReflexOutline::T), kU = reflex(ReflexOutline::U);
const auto kStaircase = reflex(ReflexOutline::Staircase), kFourStar = reflex(ReflexOutline::FourStar),
           kStar = reflex(ReflexOutline::Star);
const auto kComb2 = [] { return tolvane::test_support::combOutline(2, 1.2); };
const auto sided = [](int sides) { return [=] { return tolvane::test_support::bentPolygon(sides, {}); }; };

const auto saddleWith = [](double cubic, double quartic) {
  return [=] {
    return tolvane::test_support::heightSheet(
        {.p = -0.2, .q = 0.4, .a = 0.3, .b = -0.25, .c = -0.4, .cubic = cubic, .quartic = quartic},
        {0.1, -0.1}, 1.0);
  };
};
const auto bowlWith = [](double cubic, double quartic) {
  return [=] {
    return tolvane::test_support::heightSheet({.p = 0.3, .a = 0.45, .b = 0.1, .c = 0.3, .cubic = cubic,
                                               .quartic = quartic},
                                              {0.2, 0.1}, 0.9);
  };
};
// Sheets curved as far as a face 0.6 across may turn on them without wrapping past a right angle,
// whose sides' points no other quadric fits nearly as well: the next quadric stands some 5e-2 off
// them, so a cubic term 1e-3 to 1e-2 leaves the quadric they fit pinned at residuals up to 1.6e-4
// (at 2e-2, 2.5e-4 off it, it is pinned no longer).
const auto deepBowlWith = [](double cubic) {
  return [=] { return tolvane::test_support::heightSheet({.a = 1.2, .c = 1.0, .cubic = cubic}, {0.0, 0.0}, 0.6); };
};
const auto steepBowlWith = [](double cubic) {
  return [=] {
    return tolvane::test_support::heightSheet({.a = 2.0, .b = 0.3, .c = 1.8, .cubic = cubic}, {0.0, 0.0}, 0.6);
  };
};
const auto steepSaddleWith = [](double cubic) {
  return [=] {
    return tolvane::test_support::heightSheet({.a = 1.2, .b = 0.3, .c = -1.0, .cubic = cubic}, {0.0, 0.0}, 0.6);
  };
};
const auto sine = [](double k, double across) {
  return [=] { return tolvane::test_support::sineSheet(k, {0.4, 0.3}, across); };
};
const auto longWave = [](double amplitude) {
  return [=] { return tolvane::test_support::longWaveSheet(amplitude, 0.9, 0.7, {0.6, 0.4}, 0.8); };
};
const auto revolutionWith = [](double quartic) {
  return [=] { return tolvane::test_support::quarticRevolutionSheet(-0.3, quartic, {0.2, 0.3}, 0.5); };
};
const auto torus = [](double big, double small, double across) {
  return [=] { return tolvane::test_support::torusSheet(big, small, {0.2, 0.5}, across); };
};
const auto catenoid = [](double neck, double across) {
  return [=] { return tolvane::test_support::catenoidSheet(neck, {0.3, 0.1}, across); };
};

// Each holds: made within the figures below (of the size off the sheet over the cells, rad off
// its normal there, along the sides in brackets). The residual is the
// farthest the sides' points stand off the quadric they fit, over their box's size; the ratio,
// that residual over the one off the next quadric (the fit pins the quadric at 5e-3 and less).
// - z = −0.2 x + 0.4 y + 0.3 x² − 0.5 x y − 0.4 y² plus a cubic term 3e-4: a T 4.1e-5 and 1.8e-3
//   (5.8e-4), a staircase 8.3e-5 and 2.4e-3 (6.4e-4), residuals 2.9e-5 and 2.7e-5 at ratios
//   2.7e-3 and 3.3e-3; 7e-4 an L 1.4e-4 and 2.3e-3 (1.5e-3) at a ratio of 4.5e-3; a quartic term
//   5e-4 an L 5.9e-5 and 1.6e-3 and a staircase 2.9e-5 and 2e-3;
// - z = 0.3 x + 0.45 x² + 0.2 x y + 0.3 y² plus a cubic 2.5e-4 an L 4.2e-4 and 8.4e-3 (ratio
//   5e-3), a quartic 2e-4 a star 1.5e-5 and 8.5e-4;
// - z = k sin x sin y, 0.6 across, k 0.01 to 0.2: an L, T and stars 2.1e-5 to 8.8e-5 and 2.8e-3
//   at most (the star at 0.01 1.2e-3 along the sides, 2.8e-4 before its sides' quadric was taken);
//   1 across, k 0.01, a T, a four-pointed star and a comb of two teeth, whose sides fit a quadric
//   to 2.1e-3 and more or pin none their ribbons face as, 1.8e-5 to 1.2e-4 and 1.8e-3; long
//   waves of amplitude 0.01 and 0.05 an L 5.3e-4 and 7.3e-3, a four-pointed star 3.7e-5 and 2.1e-3,
//   their sides pinning no quadric their ribbons face as;
// - x² + y² = 1 − 0.3 z² + k z⁴, k 3e-4 to 3e-3: an L, T and staircases 1.6e-5 to 4.6e-4 and
//   1.4e-2 at most (4.5e-3);
// - tori of radii 1 and 0.8, 1.2 and 1, 3 and 1: an L (also at 1e5 drawn the other way), a T and a
//   star 1.1e-4 to 6e-4 and 1.9e-2 at most (5.1e-3), their sides pinning none (ratios 0.56 to
//   0.83); the catenoid of neck 1, a staircase 4.2e-4 and 0.0102;
// - z = 1.2 x² + y² plus a cubic 6e-3, residuals 5.7e-5 to 1.6e-4 at ratios 2.5e-3 to 4.7e-3:
//   an L 1.3e-4 and 5.5e-3, a staircase (also 1e3 sizes out at 1e5) 8.3e-5 and 3.3e-3, a
//   four-pointed star 3.9e-5 and 2.8e-3; z = 2 x² + 0.6 x y + 1.8 y² plus 1e-2, a star (also at 1e5 drawn the other way) 1.6e-4 and 5.7e-3, a
//   four-pointed star 6.4e-5 and 5.4e-3; z = 1.2 x² + 0.6 x y − y² plus 1.5e-3 (a staircase also
//   4e-3), an L, T (also at 1e-4 far out drawn the other way), staircases, star and comb of two
//   teeth 1.5e-5 to 2.7e-4 and 6e-3 at most (1.3e-3). Each of these on the three steep sheets was
//   made before the faces were held to the quadric their sides pin 3.7e-3 to 0.0225 off and 0.08
//   to 0.76 rad, as sound.
// - Whose sides pin no quadric (ratios 5.1e-3 to 0.38), and which were made off the sheet as sound
//   with their ribbons blended between their corners (figures before, in brackets), now read off
//   the quadric their sides' points fit near each side: on the saddle plus a cubic 8e-4 and 1e-3
//   (also at 1e-4 far out drawn the other way) an L 1.2e-4 and 3.2e-3 (5.8e-3 and 0.985), 1e-3 a
//   four-pointed star 2.8e-5 and 1e-3 (4.7e-3 and 0.097), 3e-3 a star 2.5e-4 and 8.2e-3 (1.1e-3
//   and 0.032); on the bowl plus a cubic 3e-4 an L 2e-5 and 7.1e-4 (5.6e-3 and 0.061), 1e-3 a T
//   (also at 1e5 far out) 4.6e-5 and 3.3e-3 (3e-3 and 0.107), a U and a comb of two teeth 7.5e-5
//   and 2.9e-3 (4.2e-3 and 0.063), a quartic 3e-4 a star 6.3e-6 and 5.9e-4 (7.6e-4 and 0.022),
//   1e-3 a four-pointed star 2.9e-5 and 6.9e-4 (9.3e-4 and 0.021); the catenoid of neck 2 a T
//   6.3e-5 and 1.9e-3 (1.1e-3 and 0.028); z = 1.2 x² + y² plus 6e-3 a T 4.8e-5 and 4.3e-3 (0.0122
//   and 0.316); z = 2 x² + 0.6 x y + 1.8 y² plus 2e-2 a star 3.3e-4 and 0.0105 (0.0102 and 0.157).
// - Refused naming a figure of the kernel's own, once made off the sheet as sound (figures before,
//   in brackets): on the saddle plus a quartic 1e-3 a T, its pieces meeting with normals 1.14e-3
//   rad apart along their cut, past the seams' 1e-4 (3.7e-3 and 0.0992); on the torus of radii 1
//   and 0.1, 0.3 across, a T, its ribbons, blended between its corners, parting by 0.0153 rad where
//   0.01 is allowed (1.6e-3 and 0.084).
const LaidFaceCase kCutCases[] = {
    {"Cubic3E4SaddleT", kT, saddleWith(3e-4, 0.0)},
    {"Cubic3E4SaddleStaircase", kStaircase, saddleWith(3e-4, 0.0)},
    {"Cubic7E4SaddleL", kL, saddleWith(7e-4, 0.0)},
    {"Quartic5E4SaddleL", kL, saddleWith(0.0, 5e-4)},
    {"Quartic5E4SaddleStaircase", kStaircase, saddleWith(0.0, 5e-4)},
    {"Cubic25E5BowlL", kL, bowlWith(2.5e-4, 0.0)},
    {"Quartic2E4BowlStar", kStar, bowlWith(0.0, 2e-4)},
    {"SineE2L", kL, sine(0.01, 0.6)},
    {"SineE2Star", kStar, sine(0.01, 0.6)},
    {"Sine5E2T", kT, sine(0.05, 0.6)},
    {"WideSineE2T", kT, sine(0.01, 1.0)},
    {"WideSineE2FourStar", kFourStar, sine(0.01, 1.0)},
    {"WideSineE2Comb2", kComb2, sine(0.01, 1.0)},
    {"Sine2E1Star", kStar, sine(0.2, 0.6)},
    {"LongWave5E2L", kL, longWave(0.05)},
    {"LongWaveE2FourStar", kFourStar, longWave(0.01)},
    {"Revolution3E4L", kL, revolutionWith(3e-4)},
    {"RevolutionE3T", kT, revolutionWith(1e-3)},
    {"RevolutionE3Staircase", kStaircase, revolutionWith(1e-3)},
    {"Revolution3E3Staircase", kStaircase, revolutionWith(3e-3)},
    {"FatTorusL", kL, torus(1.0, 0.8, 0.3)},
    {"FatTorusLHugeOtherWay", kL, torus(1.0, 0.8, 0.3), 1e5, false, true},
    {"FatTorusT", kT, torus(1.2, 1.0, 0.2)},
    {"WideTorusStar", kStar, torus(3.0, 1.0, 0.4)},
    {"CatenoidStaircase", kStaircase, catenoid(1.0, 0.2)},
    {"DeepBowlL", kL, deepBowlWith(6e-3)},
    {"DeepBowlStaircase", kStaircase, deepBowlWith(6e-3)},
    {"DeepBowlStaircaseHugeFar", kStaircase, deepBowlWith(6e-3), 1e5, true},
    {"DeepBowlFourStar", kFourStar, deepBowlWith(6e-3)},
    {"SteepBowlStar", kStar, steepBowlWith(1e-2)},
    {"SteepBowlStarHugeOtherWay", kStar, steepBowlWith(1e-2), 1e5, false, true},
    {"SteepBowlFourStar", kFourStar, steepBowlWith(1e-2)},
    {"SteepSaddleL", kL, steepSaddleWith(1.5e-3)},
    {"SteepSaddleT", kT, steepSaddleWith(1.5e-3)},
    {"SteepSaddleTTinyFarOtherWay", kT, steepSaddleWith(1.5e-3), 1e-4, true, true},
    {"SteepSaddleStaircase", kStaircase, steepSaddleWith(1.5e-3)},
    {"Cubic4E3SteepSaddleStaircase", kStaircase, steepSaddleWith(4e-3)},
    {"SteepSaddleStar", kStar, steepSaddleWith(1.5e-3)},
    {"SteepSaddleComb2", kComb2, steepSaddleWith(1.5e-3)},
    {"Cubic8E4SaddleL", kL, saddleWith(8e-4, 0.0)},
    {"CubicE3SaddleL", kL, saddleWith(1e-3, 0.0)},
    {"CubicE3SaddleLTinyFarOtherWay", kL, saddleWith(1e-3, 0.0), 1e-4, true, true},
    {"CubicE3SaddleFourStar", kFourStar, saddleWith(1e-3, 0.0)},
    {"Cubic3E3SaddleStar", kStar, saddleWith(3e-3, 0.0)},
    {"Cubic3E4BowlL", kL, bowlWith(3e-4, 0.0)},
    {"CubicE3BowlT", kT, bowlWith(1e-3, 0.0)},
    {"CubicE3BowlTHugeFar", kT, bowlWith(1e-3, 0.0), 1e5, true},
    {"CubicE3BowlU", kU, bowlWith(1e-3, 0.0)},
    {"CubicE3BowlComb2", kComb2, bowlWith(1e-3, 0.0)},
    {"Quartic3E4BowlStar", kStar, bowlWith(0.0, 3e-4)},
    {"QuarticE3BowlFourStar", kFourStar, bowlWith(0.0, 1e-3)},
    {"CatenoidTwoT", kT, catenoid(2.0, 0.3)},
    {"DeepBowlT", kT, deepBowlWith(6e-3)},
    {"Cubic2E2SteepBowlStar", kStar, steepBowlWith(2e-2)},
    {"QuarticE3SaddleT", kT, saddleWith(0.0, 1e-3)},
    {"ThinTorusT", kT, torus(1.0, 0.1, 0.3)},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt48CutFaces, testing::ValuesIn(kCutCases),
                         tolvane_test::caseName<LaidFaceCase>);

// Not yet, made as sound off the sheet (figures as above), the same before the faces were held to
// the quadric their sides pin: their sides fit a quadric only to 1.1e-5 to 1.9e-3, where no quadric
// is pinned, and the quadrics their points fit near some side leave the corners' normals by more
// than 5e-3 rad (or turn off the side), so that their ribbons stay the ends' blends. On the saddle
// plus a quartic 3e-3 an L 6e-3 and 0.926 (0.092); on the catenoid of neck 0.5 an L 4.1e-3 and
// 0.069 (0.012).
const LaidFaceCase kWrongCutSuccesses[] = {
    {"Quartic3E3SaddleL", kL, saddleWith(0.0, 3e-3)},
    {"CatenoidHalfL", kL, catenoid(0.5, 0.3)},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_WrongSuccesses, MultiPatchHunt48CutFaces, testing::ValuesIn(kWrongCutSuccesses),
                         tolvane_test::caseName<LaidFaceCase>);

// Each holds, within the figures below (as above):
// - on the saddle plus a cubic 3e-4 a square 2.7e-5 and 2.9e-4, a hexagon 2.9e-4 and 6.1e-3, a
//   quartic 3e-4 an 11-gon 2.4e-4 and 4.4e-3, residuals 1.8e-5 to 2.3e-5 at ratios 8e-4 to 4.8e-3;
// - on z = k sin x sin y, k 0.01 a square 3.7e-4 and 2e-3 (2.5e-3 along the sides; 4.7e-5, 3.3e-4
//   and 2.7e-4 before its ribbons read the quadric its sides pin), 0.015 5.6e-4 and 3e-3 (3.7e-3;
//   7.1e-5, 4.9e-4 and 4e-4 before), 0.05 a heptagon 1.4e-5 and 2.9e-4; the
//   long wave of 0.05 a square 2.7e-4 and 2.4e-3;
// - on x² + y² = 1 − 0.3 z² + k z⁴, k 1e-3 a heptagon 2.5e-4 and 2.3e-3, 3e-3 a square 1.7e-4 and
//   9.2e-4; on the torus of radii 1 and 0.8 a square 1.4e-5 and 1.5e-4;
// - on z = 1.2 x² + y² plus 1e-3 a square 5.5e-5 and 4.9e-4; on z = 2 x² + 0.6 x y + 1.8 y² plus
//   3e-3 a pentagon 3.3e-4 and 1.1e-3, an octagon (also 1e3 sizes out at 1e5) 2.2e-4 and 2.5e-3;
//   on z = 1.2 x² + 0.6 x y − y² plus 1.5e-3 (a pentagon also 5e-3) 3 to 11 sides, the hexagon
//   also at 1e-4 far out drawn the other way, 2.8e-5 to 4.1e-4 and 0.0103 at most, residuals
//   3.6e-6 to 3.1e-5 at ratios 3.3e-4 to 3.1e-3. Each of these on the three steep sheets but the
//   last sheet's pentagon, octagon and 11-gon at 1.5e-3, whose sides fit within 1e-5, was made
//   0.0127 to 0.0763 off and 0.117 to 0.254 rad before their ribbons read the quadric their sides
//   pin.
// - Whose sides pin no quadric, made off the sheet as sound with their ribbons blended between
//   their corners (figures before, in brackets), now read off the quadric their sides' points fit
//   near each side: on the saddle plus a cubic 1e-3 a triangle 3.6e-4 and 3.6e-3 (0.0113 and
//   0.144), 3e-3 a square 1.6e-4 and 1.7e-3 (0.011 and 0.114) and a pentagon at 1e-4 far out
//   1.1e-4 and 1.6e-3 (7.7e-3 and 0.069), a quartic 1e-3 a pentagon 6.5e-4 and 9e-3 (7.7e-3 and
//   0.069), 3e-3 a 9-gon 5.3e-4 and 3.1e-3 (0.0113 and 0.089); on the bowl plus a cubic 3e-4 an
//   octagon 5.4e-4 and 3.3e-3 (5e-3 and 0.023), 1e-3 a square at 1e5 far out drawn the other way
//   1.1e-4 and 9e-4 (3.9e-3 and 0.045), a quartic 1e-3 an 11-gon 6.3e-4 and 4.2e-3 (7.6e-3 and
//   0.038); on z = 1.2 x² + y² plus 1e-3 a pentagon 1.4e-5 and 2.1e-4 (0.0126 and 0.101); on
//   z = 2 x² + 0.6 x y + 1.8 y² plus 5e-3 a pentagon 1.8e-4 and 9e-4 (0.0581 and 0.216).
// - A square on z = 2 x² + 0.6 x y + 1.8 y² plus 3e-3, once made off the sheet, holds now too:
//   5.6e-5 and 7.7e-4.
const LaidFaceCase kUncutCases[] = {
    {"Cubic3E4SaddleSquare", sided(4), saddleWith(3e-4, 0.0)},
    {"Cubic3E4SaddleHexagon", sided(6), saddleWith(3e-4, 0.0)},
    {"Quartic3E4Saddle11gon", sided(11), saddleWith(0.0, 3e-4)},
    {"SineE2Square", sided(4), sine(0.01, 0.6)},
    {"Sine15E3Square", sided(4), sine(0.015, 0.6)},
    {"Sine5E2Heptagon", sided(7), sine(0.05, 0.6)},
    {"LongWave5E2Square", sided(4), longWave(0.05)},
    {"RevolutionE3Heptagon", sided(7), revolutionWith(1e-3)},
    {"Revolution3E3Square", sided(4), revolutionWith(3e-3)},
    {"FatTorusSquare", sided(4), torus(1.0, 0.8, 0.3)},
    {"DeepBowlSquare", sided(4), deepBowlWith(1e-3)},
    {"SteepBowlPentagon", sided(5), steepBowlWith(3e-3)},
    {"SteepBowlOctagon", sided(8), steepBowlWith(3e-3)},
    {"SteepBowlOctagonHugeFar", sided(8), steepBowlWith(3e-3), 1e5, true},
    {"SteepSaddleTriangle", sided(3), steepSaddleWith(1.5e-3)},
    {"SteepSaddleSquare", sided(4), steepSaddleWith(1.5e-3)},
    {"SteepSaddlePentagon", sided(5), steepSaddleWith(1.5e-3)},
    {"Cubic5E3SteepSaddlePentagon", sided(5), steepSaddleWith(5e-3)},
    {"SteepSaddleHexagon", sided(6), steepSaddleWith(1.5e-3)},
    {"SteepSaddleHexagonTinyFarOtherWay", sided(6), steepSaddleWith(1.5e-3), 1e-4, true, true},
    {"SteepSaddleOctagon", sided(8), steepSaddleWith(1.5e-3)},
    {"SteepSaddle11gon", sided(11), steepSaddleWith(1.5e-3)},
    {"CubicE3SaddleTriangle", sided(3), saddleWith(1e-3, 0.0)},
    {"Cubic3E3SaddleSquare", sided(4), saddleWith(3e-3, 0.0)},
    {"Cubic3E3SaddlePentagonTinyFar", sided(5), saddleWith(3e-3, 0.0), 1e-4, true},
    {"QuarticE3SaddlePentagon", sided(5), saddleWith(0.0, 1e-3)},
    {"Quartic3E3Saddle9gon", sided(9), saddleWith(0.0, 3e-3)},
    {"Cubic3E4BowlOctagon", sided(8), bowlWith(3e-4, 0.0)},
    {"CubicE3BowlSquareHugeFarOtherWay", sided(4), bowlWith(1e-3, 0.0), 1e5, true, true},
    {"QuarticE3Bowl11gon", sided(11), bowlWith(0.0, 1e-3)},
    {"DeepBowlPentagon", sided(5), deepBowlWith(1e-3)},
    {"Cubic5E3SteepBowlPentagon", sided(5), steepBowlWith(5e-3)},
    {"SteepBowlSquare", sided(4), steepBowlWith(3e-3)},
    // Triangles on z = 1.2 x² + y² plus 1e-3 and on z = 2 x² + 0.6 x y + 1.8 y² plus 3e-3, no cell
    // turned (one each once).
    {"DeepBowlTriangle", sided(3), deepBowlWith(1e-3)},
    {"SteepBowlTriangle", sided(3), steepBowlWith(3e-3)},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt48MadeFaces, testing::ValuesIn(kUncutCases),
                         tolvane_test::caseName<LaidFaceCase>);

// Not yet, made as sound off the sheet (figures as above):
// - the same before their ribbons read a quadric, their sides fitting one only to 1.6e-5 to
//   4.4e-4 and pinning none (ratios 5.5e-3 to 0.22): on the bowl plus a cubic 3e-3 a hexagon
//   1.1e-3 and 0.0114
//   (2.4e-3; 3.9e-3 and 0.038 before its ribbons were read off the quadric its sides' points fit
//   near each side); on the torus of radii 1 and 0.1 a pentagon 1.6e-3 and 0.088 (0.07) and the
//   catenoid of neck 0.5 an octagon 0.0145 and 0.17 (0.011), where the quadrics near some side
//   leave the corners' normals by more than 5e-3 rad;
// - better than before but still off, their ribbons read off the quadric their sides pin
//   (residuals 2.4e-5 to 4.2e-5, ratios 6e-4 to 3.7e-3): on z = 2 x² + 0.6 x y + 1.8 y² plus 3e-3
//   an 11-gon 2.1e-3 and 0.046 (0.0929 and 0.262 before).
const LaidFaceCase kWrongUncutSuccesses[] = {
    {"Cubic3E3BowlHexagon", sided(6), bowlWith(3e-3, 0.0)},
    {"ThinTorusPentagon", sided(5), torus(1.0, 0.1, 0.3)},
    {"CatenoidHalfOctagon", sided(8), catenoid(0.5, 0.3)},
    {"SteepBowl11gon", sided(11), steepBowlWith(3e-3)},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_WrongSuccesses, MultiPatchHunt48MadeFaces,
                         testing::ValuesIn(kWrongUncutSuccesses), tolvane_test::caseName<LaidFaceCase>);

// Not yet, refused though made on the sheet before the faces were held to the quadric their sides
// pin: on z = k sin x sin y, 1 across, the sides of a star, a staircase and an L fit a quadric
// only to 4.7e-4 to 7.1e-4 of their size, yet no other within 200 times as far (ratios 2.5e-3 to
// 4.6e-3), and the faces, held to that quadric, are refused as turning their normal from it: k
// 0.01 a star 0.0463 rad (made 1.9e-5 off and 7.7e-4 rad before, 7.3e-4 along the sides), also at
// 1e-4 far out drawn the other way (0.0472), and a staircase 0.02 (8.2e-5 and 1.8e-3); k 0.012 a star
// 0.0556 (2.3e-5 and 9.2e-4); k 0.008 an L 0.0123 (1e-4 and 1.5e-3). The sheet leaves that
// quadric inside the face by about as far as the sides leave it, more than the 1e-2 rad a face
// may turn from the surface it is held to.
const LaidFaceCase kWrongRefusals[] = {
    {"WideSineE2Star", kStar, sine(0.01, 1.0)},
    {"WideSineE2StarTinyFarOtherWay", kStar, sine(0.01, 1.0), 1e-4, true, true},
    {"WideSineE2Staircase", kStaircase, sine(0.01, 1.0)},
    {"WideSine12E3Star", kStar, sine(0.012, 1.0)},
    {"WideSine8E3L", kL, sine(0.008, 1.0)},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_WrongRefusals, MultiPatchHunt48MadeFaces, testing::ValuesIn(kWrongRefusals),
                         tolvane_test::caseName<LaidFaceCase>);

}  // namespace
