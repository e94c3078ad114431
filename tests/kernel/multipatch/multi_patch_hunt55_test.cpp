// Lone faces whose sides pin no quadric, so that each side's ribbon is read off the quadric the
// sides' points fit near it, on sheets that are locally no quadric over the face: short waves one
// and two across it, a monkey saddle's flat point, an inflexion, a quartic flat point, a rounded
// crease inside the face, a helicoid off its axis, a catenoid; faces with sparse sides (a wide
// triangle, one long side against several short, a side 1:1000 of the rest), many sides and
// reflex outlines cut across; sides on a plane or saddle but one bowed off it; at 1e-4 and 1e5,
// far out and drawn the other way round. The sheet's closed form is the truth over every cell,
// along the sides and across the cut faces' seams.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt26.h"
#include "support/hard_hunt36.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt45.h"
#include "support/hard_hunt55.h"
#include "support/hunt_patch_measure.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

namespace {

using tolvane::test_support::HuntNetwork;
using tolvane::test_support::LaidFaceCase;
using tolvane::test_support::ReflexOutline;
using Outline = std::vector<Eigen::Vector2d>;

HuntNetwork laid(const LaidFaceCase& c) {
  const Eigen::Vector3d out(0.4, 0.7, -0.6);
  return tolvane::test_support::laidFace(c.outline(), c.sheet(),
                                         tolvane_test::turnedHuntPlacement(155000, out, c.scale, c.far));
}

tolvane_test::HuntMade made(const LaidFaceCase& c, const HuntNetwork& n) {
  return tolvane_test::makeLaidFace(n, 155001, c.other_way);
}

class MultiPatchHunt55MadeFaces : public tolvane_test::RegistryTest, public testing::WithParamInterface<LaidFaceCase> {};
class MultiPatchHunt55HardFaces : public tolvane_test::RegistryTest, public testing::WithParamInterface<LaidFaceCase> {};

// A face over which the sheet is smooth and turns little must be made on it, whatever quadric its
// sides' points fit near each side.
TEST_P(MultiPatchHunt55MadeFaces, AreMadeOnTheSheet) {
  const LaidFaceCase& c = GetParam();
  const HuntNetwork n = laid(c);
  SCOPED_TRACE(n.name.substr(0, 240));
  tolvane_test::expectMadeOnTheSheet(c.name, n, made(c, n));
}

// Over a crease, a flat point or waves as wide as the face, no quadric near a side need stand for
// the sheet: the face is made on it or refused naming a figure, never made off it as sound.
TEST_P(MultiPatchHunt55HardFaces, AreTheSheetOrRefused) {
  const LaidFaceCase& c = GetParam();
  const HuntNetwork n = laid(c);
  SCOPED_TRACE(n.name.substr(0, 240));
  tolvane_test::expectOnTheSheetOrRefused(c.name, n, made(c, n));
}

const auto outline = [](Outline corners) { return [=] { return corners; }; };
const auto reflex = [](ReflexOutline shape) { return [=] { return tolvane::test_support::reflexOutline(shape); }; };
const auto kL = reflex(ReflexOutline::L), kT = reflex(ReflexOutline::T), kStar = reflex(ReflexOutline::Star);
const auto sided = [](int sides) { return [=] { return tolvane::test_support::bentPolygon(sides, {}); }; };
const auto kWideTriangle = outline({{-1, -0.7}, {1, -0.7}, {0, 0.5}});
// One long side along the bottom against five short ones round the top.
const auto kLongAndShort =
    outline({{-1, -0.5}, {1, -0.5}, {0.7, 0.1}, {0.35, 0.35}, {0, 0.45}, {-0.35, 0.35}, {-0.7, 0.1}});
// The top side 1:1000 of the others.
const auto kNeedleTop = outline({{-1, -1}, {1, -1}, {0.001, 1}, {-0.001, 1}});

const auto sine = [](double k, double across) {
  return [=] { return tolvane::test_support::sineSheet(k, {0.4, 0.3}, across); };
};
const auto monkey = [](double k, double across) {
  return [=] { return tolvane::test_support::monkeySaddleSheet(k, {0.05, -0.03}, across); };
};
const auto height = [](tolvane::test_support::QuarticSheet s, double across) {
  return [=] { return tolvane::test_support::heightSheet(s, {0.02, 0.01}, across); };
};
const auto crease = [](double k, double e, double across) {
  return [=] { return tolvane::test_support::roundedCreaseSheet(k, e, {0.05, 0.1}, across); };
};
const auto helicoid = [](double c, double across) {
  return [=] { return tolvane::test_support::helicoidSheet(c, {0.2, 1.0}, across); };
};
const auto catenoid = [](double neck, double across) {
  return [=] { return tolvane::test_support::catenoidSheet(neck, {0.3, 0.1}, across); };
};
const auto saddleWith = [](double cubic) {
  return [=] {
    return tolvane::test_support::heightSheet({.p = -0.2, .q = 0.4, .a = 0.3, .b = -0.25, .c = -0.4, .cubic = cubic},
                                              {0.1, -0.1}, 1.0);
  };
};
// The square's sides but the last on `quadric`, the last bowed off it by `bump` of the face.
const auto bowed = [](tolvane::test_support::QuarticSheet quadric, double bump) {
  return [=] {
    return tolvane::test_support::bumpedSheet(quadric, tolvane::test_support::bentPolygon(4, {}), {0, 1, 2}, bump,
                                              0.5);
  };
};

// Each holds, made within the figures below (of the size off the sheet over the cells, rad off its
// normal there, along the sides in brackets):
// - the helicoid (r cos θ, r sin θ, 0.5 θ) off its axis, r 0.79 to 1.21, a square 7.3e-6 and
//   9.7e-5 (0);
// - the catenoid of neck 1, 0.3 across its neck, a square 3.9e-4 and 2.1e-3 (2.1e-8), an 11-gon
//   3.5e-4 and 2.4e-3 (4.1e-3; 6.6e-4 before the ribbons of lone faces whose sides pin no quadric
//   were read off the quadric their points fit near each side), a star 7.5e-5 and 2.8e-3 (2.2e-3);
// - on z = −0.2 x + 0.4 y + 0.3 x² − 0.5 x y − 0.4 y² plus a cubic term 1e-3, one long side
//   against five short 2.1e-4 and 2.5e-3 (2.6e-3); a wide triangle 1.4e-4 and 2.6e-3 (2e-3) and a
//   quad whose top side is 1:1000 of the rest 6.5e-4 and 6.7e-3 (8.8e-3), made as sound 9.6e-3
//   and 0.159 (0.134), 0.029 and 0.403 (0.158) before their ribbons were read so;
// - the wide triangle 0.3 across the catenoid's neck, also drawn the other way at 1e5 far out,
//   1.9e-4 and 2.8e-3 (3.4e-3), blended between its corners: the quadrics its sides' points fit
//   near each side meet its corners within 2.2e-3 rad but lean 0.0104 to 0.0113 rad about a side
//   at its middle, and took it 9.6e-4 and 0.0104 (0.0114) off, until a side's quadric was also
//   fitted nearer the side, which leaves a corner by 0.0415;
// - read off the one height of higher degree their sides' points fit where some side finds no
//   quadric near it, made as sound before off the sheet by the figures in brackets: on the monkey
//   saddle z = 0.3 (x³ − 3 x y²) about its flat point, 0.5 across, a square 1e-4 and 8.1e-4
//   (1.5e-3; 0.113), also at 1e-4 far out drawn the other way and at 1e5 far out, a pentagon
//   4.7e-5 and 2.5e-4 (2.5e-4; 0.095), an 11-gon 3.8e-6 and 7.9e-5 (1.6e-4; 0.0367); on
//   z = 0.05 (x³ − 3 x y²) a square 4.9e-7 and 3.8e-6 (7e-6; 0.0187), an L 5.6e-6 and 1e-4
//   (3.9e-5; 0.0372); across the inflexion of z = 0.3 (x³ + 0.7 x² y − 0.4 x y² + 0.9 y³) a square
//   1.1e-4 and 8.4e-4 (9.5e-4; 0.0428); a square whose sides but one lie on the plane z = 0, the
//   last bowed 0.02 off it, 1.3e-6 and 1.9e-5 (4.1e-5; 0.0313).
const LaidFaceCase kMadeCases[] = {
    {"HelicoidSquare", sided(4), helicoid(0.5, 0.3)},
    {"CatenoidSquare", sided(4), catenoid(1.0, 0.3)},
    {"Catenoid11gon", sided(11), catenoid(1.0, 0.3)},
    {"CatenoidStar", kStar, catenoid(1.0, 0.3)},
    {"SaddleLongAndShort", kLongAndShort, saddleWith(1e-3)},
    {"SaddleWideTriangle", kWideTriangle, saddleWith(1e-3)},
    {"SaddleNeedleTop", kNeedleTop, saddleWith(1e-3)},
    {"CatenoidTriangle", kWideTriangle, catenoid(1.0, 0.3)},
    {"CatenoidTriangleHugeFarOtherWay", kWideTriangle, catenoid(1.0, 0.3), 1e5, true, true},
    {"MonkeySquare", sided(4), monkey(0.3, 0.5)},
    {"MonkeySquareTinyFarOtherWay", sided(4), monkey(0.3, 0.5), 1e-4, true, true},
    {"MonkeySquareHugeFar", sided(4), monkey(0.3, 0.5), 1e5, true},
    {"MonkeyPentagon", sided(5), monkey(0.3, 0.5)},
    {"Monkey11gon", sided(11), monkey(0.3, 0.5)},
    {"GentleMonkeySquare", sided(4), monkey(0.05, 0.5)},
    {"GentleMonkeyL", kL, monkey(0.05, 0.5)},
    {"InflexionSquare", sided(4), height({.cubic = 0.3}, 0.6)},
    {"PlaneOneBowed", sided(4), bowed({}, 0.02)},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt55MadeFaces, testing::ValuesIn(kMadeCases),
                         tolvane_test::caseName<LaidFaceCase>);

// Not yet, made as sound off the sheet, no cell turned (figures as above):
// - on the monkey saddle z = 0.3 (x³ − 3 x y²) about its flat point, 0.5 across, an L 1e-3 and
//   0.0204 (6.8e-3), 0.0185 and 0.217 (0.219) before its ribbons were read off the height its
//   sides' points fit: its quartic, pinned to 0.018 of its largest singular value and 4.9e-3 rad
//   off at the corners, fits the points only to 9.9e-5 of the size, where on z = 0.05 (x³ − 3 x y²)
//   the L's fits them to 5.1e-7; 0.8 across a wide triangle 7.6e-3 and 0.13 (0.112), whose three
//   straight sides leave a cubic open (4.5e-4 of its largest singular value); across the inflexion of
//   z = 0.3 (x³ + 0.7 x² y − 0.4 x y² + 0.9 y³) a T 5.7e-3 and 0.297 (0.115), whose cubic and
//   quartic stand 0.0155 and 8.4e-3 rad off at its corners; about the flat point of
//   z = 0.5 (x⁴ − 0.6 x² y² + 0.8 y⁴) a square 0.0391 and 0.18 (0.0472), whose four sides leave a
//   quartic open and whose cubic stands 0.108 rad off at the corners, a star 2.1e-3 and 0.0316
//   (0.0344), its cubic more than 5e-3 rad off at the corners (read off its quartic, 1.3e-3 off
//   there, it stood 0.0566 off inside); the same before as now, on the helicoid a T 7.2e-4 and 0.0239 (0.0157), an
//   L 2.4e-3 and 0.0301 (0.0304), whose cubic stands 0.0257 rad off at a corner; a square whose
//   sides but one lie on the saddle z = 0.3 x² − 0.4 x y − 0.4 y², the last bowed 0.02 off it,
//   4.1e-3 and 0.0322 (0.0351).
const LaidFaceCase kWrongSuccesses[] = {
    {"MonkeyL", kL, monkey(0.3, 0.5)},
    {"MonkeyWideTriangle", kWideTriangle, monkey(0.3, 0.8)},
    {"InflexionT", kT, height({.cubic = 0.3}, 0.6)},
    {"FlatPointSquare", sided(4), height({.quartic = 0.5}, 0.6)},
    {"FlatPointStar", kStar, height({.quartic = 0.5}, 0.6)},
    {"HelicoidT", kT, helicoid(0.5, 0.3)},
    {"HelicoidL", kL, helicoid(0.5, 0.3)},
    {"SaddleOneBowed", sided(4), bowed({.a = 0.3, .b = -0.2, .c = -0.4}, 0.02)},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_WrongSuccesses, MultiPatchHunt55MadeFaces, testing::ValuesIn(kWrongSuccesses),
                         tolvane_test::caseName<LaidFaceCase>);

// Not yet, made as sound off the sheet, no cell turned, the same before as now (figures as
// above): on z = 0.03 sin x sin y, a wave across, a square 2e-3 and 0.0142 (0.022), an L 3.9e-3
// and 0.0355 (0.0396); on z = 0.02 sin x sin y, two waves across, a square 4e-3 and 0.0435
// (0.0169); over the crease of z = 0.3 √(x² + 0.1²), 0.5 across, a square 2.9e-4 and 0.0497
// (0.375), also at 1e5 drawn the other way, an L 0.042 and 0.827 (0.866).
const LaidFaceCase kWrongHardSuccesses[] = {
    {"OneWaveSquare", sided(4), sine(0.03, std::numbers::pi)},
    {"OneWaveL", kL, sine(0.03, std::numbers::pi)},
    {"TwoWavesSquare", sided(4), sine(0.02, 2 * std::numbers::pi)},
    {"CreaseSquare", sided(4), crease(0.3, 0.1, 0.5)},
    {"CreaseSquareHugeOtherWay", sided(4), crease(0.3, 0.1, 0.5), 1e5, false, true},
    {"CreaseL", kL, crease(0.3, 0.1, 0.5)},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_WrongSuccesses, MultiPatchHunt55HardFaces, testing::ValuesIn(kWrongHardSuccesses),
                         tolvane_test::caseName<LaidFaceCase>);

}  // namespace
