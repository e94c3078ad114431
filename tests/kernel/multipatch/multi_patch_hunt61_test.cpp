// Lone faces whose sides find no local quadric, read off the one cubic or quartic height their
// sides' points fit over their mean plane: on sheets with cubic terms the height can stand for
// (monkey saddles of several strengths and turns, z = x³, z = x² y, a cubic plus a faint sine,
// gentle cubics near where a height is first read), and on sheets no cubic models over the face
// (a Gaussian bump's flank, an exponential, a torus far from any quadric, a wide helicoid), where
// a height fitted to the sides alone may keep to them and stand off inside. Faces of three to
// eleven sides, L, T, U, star and thin ones, at 1e-4 and 1e5, far out and drawn the other
// way. The sheet's closed form is the truth over every cell and along the sides.

#include "interface/registry_fixture.h"
#include "multipatch/held_surface.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt26.h"
#include "support/hard_hunt36.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt55.h"
#include "support/hunt_patch_measure.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <array>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HuntNetwork;
using tolvane::test_support::LaidFaceCase;
using tolvane::test_support::ParameterSheet;
using tolvane::test_support::ReflexOutline;
using Outline = std::vector<Eigen::Vector2d>;
using Height = std::function<double(double, double)>;
using Slope = std::function<Eigen::Vector2d(double, double)>;

HuntNetwork laid(const LaidFaceCase& c) {
  const Eigen::Vector3d out(-0.5, 0.3, 0.8);
  return tolvane::test_support::laidFace(c.outline(), c.sheet(),
                                         tolvane_test::turnedHuntPlacement(161000, out, c.scale, c.far));
}

tolvane_test::HuntMade made(const LaidFaceCase& c, const HuntNetwork& n) {
  return tolvane_test::makeLaidFace(n, 161001, c.other_way);
}

// The sheet z = f(x, y) over (x, y), its slope (fx, fy) given in closed form.
ParameterSheet heightOver(const std::string& name, const Height& f, const Slope& slope, const Eigen::Vector2d& centre,
                          double across) {
  return {{name, [=](const Eigen::Vector2d& q) { return Eigen::Vector3d(q.x(), q.y(), f(q.x(), q.y())); },
           [=](const Eigen::Vector3d& p) { return p.z() - f(p.x(), p.y()); },
           [=](const Eigen::Vector3d& p) {
             const Eigen::Vector2d s = slope(p.x(), p.y());
             return Eigen::Vector3d(-s.x(), -s.y(), 1.0);
           }},
          [](const Eigen::Vector3d& p) { return Eigen::Vector2d(p.x(), p.y()); },
          centre,
          across};
}

// A held height z = h(x, y) over a turned plane, as the faces' sides fit it: its terms of
// 1, x, y, x², x y, y², x³, x² y, x y², y³, x⁴, x³ y, x² y², x y³, y⁴, where it is and how large.
struct HeightCase {
  const char* name;
  std::array<double, 15> terms;
  Eigen::Vector3d middle;
  double scale;
};
void PrintTo(const HeightCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt61HeldHeight : public testing::TestWithParam<HeightCase> {};

// Its normal, second form and steps onto it must be the graph's own, read off h's derivatives in
// closed form: a term of degree three or four missed or mis-weighted in any of them turns the
// ribbons read off it.
TEST_P(MultiPatchHunt61HeldHeight, IsTheGraphOfItsHeight) {
  using tolvane::g2_system::gregory_patch::HeldSurface;
  const HeightCase& c = GetParam();
  const Eigen::Matrix3d turn = (Eigen::AngleAxisd(0.7, Eigen::Vector3d(0.3, -0.5, 0.8).normalized()) *
                                Eigen::AngleAxisd(-1.1, Eigen::Vector3d::UnitX()))
                                   .toRotationMatrix();
  Eigen::Matrix<double, 2, 3> plane;
  plane << turn.col(0).transpose(), turn.col(1).transpose();
  const Eigen::Vector3d u = turn.col(0), v = turn.col(1), w = turn.col(2);
  const Eigen::Matrix<double, 15, 1> terms = Eigen::Map<const Eigen::Matrix<double, 15, 1>>(c.terms.data());
  const HeldSurface held = HeldSurface::height(c.middle, c.scale, plane, terms);
  const auto& h = c.terms;
  const auto height = [&h](double x, double y) {
    return h[0] + h[1] * x + h[2] * y + h[3] * x * x + h[4] * x * y + h[5] * y * y + h[6] * x * x * x +
           h[7] * x * x * y + h[8] * x * y * y + h[9] * y * y * y + h[10] * x * x * x * x + h[11] * x * x * x * y +
           h[12] * x * x * y * y + h[13] * x * y * y * y + h[14] * y * y * y * y;
  };
  // Central differences of a quartic: the slopes are off by e² / 6 of its third derivatives, the
  // bends by e² / 12 of its fourth, both far below the bounds.
  constexpr double e1 = 1e-5, e2 = 1e-4;
  for (const double x : {-0.4, -0.1, 0.25, 0.4})
    for (const double y : {-0.35, 0.0, 0.3}) {
      const double z = height(x, y);
      const double hx = (height(x + e1, y) - height(x - e1, y)) / (2 * e1);
      const double hy = (height(x, y + e1) - height(x, y - e1)) / (2 * e1);
      const double hxx = (height(x + e2, y) - 2 * z + height(x - e2, y)) / (e2 * e2);
      const double hyy = (height(x, y + e2) - 2 * z + height(x, y - e2)) / (e2 * e2);
      const double hxy = (height(x + e2, y + e2) - height(x + e2, y - e2) - height(x - e2, y + e2) +
                          height(x - e2, y - e2)) /
                         (4 * e2 * e2);
      SCOPED_TRACE(testing::Message() << "at (" << x << ", " << y << ")");
      const Eigen::Vector3d p = c.middle + c.scale * (x * u + y * v + z * w);
      const Eigen::Vector3d up = (w - hx * u - hy * v).normalized();
      const Eigen::Vector3d own = held.normal(p).normalized();
      EXPECT_LE(own.cross(up).norm(), 1e-9) << "its normal leaves the graph's";
      // Along the line of the plane's way (a, b), the graph's curve γ(s) has γ' = (a, b, h_s) and
      // γ'' = (0, 0, h_ss) in the plane's frame, over the scale: its normal curvature γ''·N / |γ'|².
      for (const double angle : {0.0, 1.0, 2.2}) {
        const double a = std::cos(angle), b = std::sin(angle);
        const Eigen::Vector3d along = a * u + b * v + (hx * a + hy * b) * w;
        const double bend =
            (hxx * a * a + 2 * hxy * a * b + hyy * b * b) * w.dot(own) / (c.scale * along.squaredNorm());
        EXPECT_NEAR(held.form(p, along.normalized(), along.normalized()), bend,
                    1e-6 * (1 + std::abs(bend) * c.scale) / c.scale)
            << "its second form leaves the graph's along " << angle;
      }
      // From beside the graph along a line leaning off its normal, the step lands back on p.
      const Eigen::Vector3d way = (Eigen::AngleAxisd(0.3, u) * up).normalized();
      const Eigen::Vector3d from = p - 0.02 * c.scale * way;
      EXPECT_LE((from + held.step_along(from, way) - p).norm(), 1e-10 * c.scale) << "its step misses the graph";
    }
}

const HeightCase kHeights[] = {
    {"MonkeySaddle", {0, 0, 0, 0, 0, 0, 0.3, 0, -0.9, 0, 0, 0, 0, 0, 0}, {0.1, -0.2, 0.3}, 1.0},
    {"CubeOfXTinyFar", {0, 0, 0, 0, 0, 0, 0.8, 0, 0, 0, 0, 0, 0, 0, 0}, {1e-1, -2e-1, 3e-1}, 1e-4},
    {"SquareTimesYHugeFar", {0.02, 0.1, -0.2, 0, 0, 0, 0, 0.6, 0, 0, 0, 0, 0, 0, 0}, {4e8, 1e8, -3e8}, 1e5},
    {"QuarticFlatPoint", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5, 0, -0.3, 0, 0.4}, {0, 0, 0}, 2.0},
    {"EveryTerm", {0.05, 0.3, -0.4, 0.5, -0.6, 0.2, 0.7, -0.3, 0.4, 0.9, -0.6, 0.5, 0.3, -0.8, 0.2}, {-1, 2, 0.5}, 0.7},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt61HeldHeight, testing::ValuesIn(kHeights),
                         tolvane_test::caseName<HeightCase>);

class MultiPatchHunt61MadeFaces : public tolvane_test::RegistryTest, public testing::WithParamInterface<LaidFaceCase> {};
class MultiPatchHunt61HardFaces : public tolvane_test::RegistryTest, public testing::WithParamInterface<LaidFaceCase> {};

// A face on a sheet a cubic or quartic height stands for over it must be made on the sheet.
TEST_P(MultiPatchHunt61MadeFaces, AreMadeOnTheSheet) {
  const LaidFaceCase& c = GetParam();
  const HuntNetwork n = laid(c);
  SCOPED_TRACE(n.name.substr(0, 240));
  tolvane_test::expectMadeOnTheSheet(c.name, n, made(c, n));
}

// Where no height of degree four stands for the sheet over the face, the face is made on the sheet
// or refused naming a figure, never made off it as sound.
TEST_P(MultiPatchHunt61HardFaces, AreTheSheetOrRefused) {
  const LaidFaceCase& c = GetParam();
  const HuntNetwork n = laid(c);
  SCOPED_TRACE(n.name.substr(0, 240));
  tolvane_test::expectOnTheSheetOrRefused(c.name, n, made(c, n));
}

const auto outline = [](Outline corners) { return [=] { return corners; }; };
const auto reflex = [](ReflexOutline shape) { return [=] { return tolvane::test_support::reflexOutline(shape); }; };
const auto sided = [](int sides) { return [=] { return tolvane::test_support::bentPolygon(sides, {}); }; };
// The regular polygon turned by `angle` about its middle, so that the sheet's axes meet it elsewhere.
const auto turned = [](int sides, double angle) {
  return [=] {
    Outline corners = tolvane::test_support::bentPolygon(sides, {});
    for (Eigen::Vector2d& corner : corners)
      corner = Eigen::Rotation2Dd(angle) * corner;
    return corners;
  };
};
const auto kL = reflex(ReflexOutline::L), kT = reflex(ReflexOutline::T), kU = reflex(ReflexOutline::U),
           kStar = reflex(ReflexOutline::Star);
// 1:100, long along x.
const auto kThin = outline({{-1, -0.01}, {1, -0.01}, {1, 0.01}, {-1, 0.01}});
const auto kTriangle = outline({{-1, -0.8}, {1, -0.6}, {0.1, 0.9}});

const auto monkey = [](double k, const Eigen::Vector2d& centre, double across) {
  return [=] { return tolvane::test_support::monkeySaddleSheet(k, centre, across); };
};
const auto cubeOfX = [](double k, const Eigen::Vector2d& centre, double across) {
  return [=] {
    return heightOver(
        "z = " + std::to_string(k) + " x³", [k](double x, double) { return k * x * x * x; },
        [k](double x, double) { return Eigen::Vector2d(3 * k * x * x, 0.0); }, centre, across);
  };
};
const auto squareTimesY = [](double k, const Eigen::Vector2d& centre, double across) {
  return [=] {
    return heightOver(
        "z = " + std::to_string(k) + " x² y", [k](double x, double y) { return k * x * x * y; },
        [k](double x, double y) { return Eigen::Vector2d(2 * k * x * y, k * x * x); }, centre, across);
  };
};
// z = k (x³ − 3 x y²) + s sin 3y: a wave the cubic terms leave.
const auto monkeyAndSine = [](double k, double s, const Eigen::Vector2d& centre, double across) {
  return [=] {
    return heightOver(
        "z = " + std::to_string(k) + " (x³ − 3 x y²) + " + std::to_string(s) + " sin 3y",
        [k, s](double x, double y) { return k * (x * x * x - 3 * x * y * y) + s * std::sin(3 * y); },
        [k, s](double x, double y) {
          return Eigen::Vector2d(k * (3 * x * x - 3 * y * y), -6 * k * x * y + 3 * s * std::cos(3 * y));
        },
        centre, across);
  };
};
// z = k e^(−(x² + y²) / w²).
const auto gaussian = [](double k, double w, const Eigen::Vector2d& centre, double across) {
  return [=] {
    const auto f = [k, w](double x, double y) { return k * std::exp(-(x * x + y * y) / (w * w)); };
    return heightOver(
        "z = " + std::to_string(k) + " exp(−(x² + y²) / " + std::to_string(w * w) + ")", f,
        [f, w](double x, double y) {
          const double fall = -2 * f(x, y) / (w * w);
          return Eigen::Vector2d(fall * x, fall * y);
        },
        centre, across);
  };
};
// z = k e^(a x + y).
const auto exponential = [](double k, double a, const Eigen::Vector2d& centre, double across) {
  return [=] {
    const auto f = [k, a](double x, double y) { return k * std::exp(a * x + y); };
    return heightOver(
        "z = " + std::to_string(k) + " exp(" + std::to_string(a) + " x + y)", f,
        [f, a](double x, double y) { return Eigen::Vector2d(a * f(x, y), f(x, y)); }, centre, across);
  };
};
const auto torus = [](double big, double small, const Eigen::Vector2d& centre, double across) {
  return [=] { return tolvane::test_support::torusSheet(big, small, centre, across); };
};
const auto helicoid = [](double c, const Eigen::Vector2d& centre, double across) {
  return [=] { return tolvane::test_support::helicoidSheet(c, centre, across); };
};

const Eigen::Vector2d kNearFlat(0.05, -0.03);

// Each holds, made within the figures below (of the size off the sheet over the cells, rad off its
// normal there, along the sides in brackets; before its sides' ribbons were read off the one height
// their points fit, after the semicolon):
// - on the monkey saddle z = 0.3 (x³ − 3 x y²) about its flat point, 0.5 across, a square turned
//   0.4 rad 8.7e-5 and 8.4e-4 (1.4e-3; 0.113), a heptagon turned 0.9 rad 3.1e-6 and 9.9e-5
//   (1.5e-4; 0.0363), a pentagon 0.8 across 3.1e-4 and 1.6e-3 (1.6e-3; 0.207), a strip 1:100
//   along x 2e-6 and 1.5e-3 (8.8e-4; the same);
// - on z = 0.05 (x³ − 3 x y²) a U 3.8e-6 and 1.3e-4 (4e-5; 0.0466); on z = 0.01 and 0.003 times
//   it, near where a height is first read, squares blended between their corners 4.6e-4 and
//   3.8e-3 (3.8e-3), 1.4e-4 and 1.1e-3 (1.1e-3), the same before;
// - on z = 0.3 x³ a square 4.2e-11 and 2.6e-8 (2.6e-8; the same), a pentagon at 1e-4 far out
//   drawn the other way 5.8e-5 and 8.1e-4 (4.9e-4; 0.0436);
// - on z = 0.4 x² y a square 4.5e-6 and 7.6e-5 (1.5e-4; 0.0499), an L 1.4e-4 and 2.4e-3 (8.8e-4;
//   0.0995), a star at 1e5 far out 6.9e-7 and 7.1e-5 (6.9e-5; 0.0115), a hexagon turned 0.3 rad
//   at 1e5 drawn the other way 1e-5 and 1.4e-4 (1.9e-4; 0.0105);
// - on the monkey saddle plus 0.01 sin 3y a square 1.5e-4 and 1.2e-3 (2.6e-3; 0.113), plus
//   0.03 sin 3y 4.2e-4 and 3.4e-3 (7.2e-3; 0.112).
const LaidFaceCase kMadeCases[] = {
    {"MonkeySquareTurned", turned(4, 0.4), monkey(0.3, kNearFlat, 0.5)},
    {"MonkeyHeptagonTurned", turned(7, 0.9), monkey(0.3, kNearFlat, 0.5)},
    {"MonkeyPentagonWide", sided(5), monkey(0.3, kNearFlat, 0.8)},
    {"MonkeyThin", kThin, monkey(0.3, kNearFlat, 0.5)},
    {"MonkeyU", kU, monkey(0.05, kNearFlat, 0.5)},
    {"FaintMonkeySquare", sided(4), monkey(0.01, kNearFlat, 0.5)},
    {"FainterMonkeySquare", sided(4), monkey(0.003, kNearFlat, 0.5)},
    {"CubeOfXSquare", sided(4), cubeOfX(0.3, {0.02, 0.1}, 0.5)},
    {"CubeOfXPentagonTinyFarOtherWay", sided(5), cubeOfX(0.3, {0.02, 0.1}, 0.5), 1e-4, true, true},
    {"SquareTimesYSquare", sided(4), squareTimesY(0.4, {0.03, 0.02}, 0.5)},
    {"SquareTimesYStarHugeFar", kStar, squareTimesY(0.4, {0.03, 0.02}, 0.5), 1e5, true},
    {"SquareTimesYHexagonTurnedHugeOtherWay", turned(6, 0.3), squareTimesY(0.4, {0.03, 0.02}, 0.5), 1e5, false,
     true},
    {"MonkeyAndSineSquare", sided(4), monkeyAndSine(0.3, 0.01, kNearFlat, 0.5)},
    {"MonkeyAndStrongerSineSquare", sided(4), monkeyAndSine(0.3, 0.03, kNearFlat, 0.5)},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt61MadeFaces, testing::ValuesIn(kMadeCases),
                         tolvane_test::caseName<LaidFaceCase>);

// Not yet, made as sound off the sheet, no cell turned, by the same figures before the sides'
// ribbons were read off one height as now, so no height is read for them and they keep the
// ribbons blended between their corners (figures as above): on the monkey saddle
// z = 0.3 (x³ − 3 x y²) a triangle 5e-3 and 0.0824 (0.0672), whose three nearly straight sides
// leave a cubic open; a square off the flat point about (0.4, 0.3) 0.0137 and 0.104 (0.104); on
// z = x³ − 3 x y² a square 0.0457 and 0.38 (0.363); on z = 0.5 x³ 1.5 across, leaning 73° at
// the face's ends, a hexagon 0.0154 and 0.299 (0.121), 0.6 across a star 1.8e-3 and
// 0.105 (0.0467); on the monkey saddle plus 0.01 sin 3y an L 0.0186 and 0.217 (0.22).
const LaidFaceCase kWrongSuccesses[] = {
    {"MonkeyTriangle", kTriangle, monkey(0.3, kNearFlat, 0.5)},
    {"MonkeyOffCentreSquare", sided(4), monkey(0.3, {0.4, 0.3}, 0.5)},
    {"StrongMonkeySquare", sided(4), monkey(1.0, kNearFlat, 0.5)},
    {"CubeOfXFolding", sided(6), cubeOfX(0.5, {0.02, 0.1}, 1.5)},
    {"CubeOfXStar", kStar, cubeOfX(0.5, {0.02, 0.1}, 0.6)},
    {"MonkeyAndSineL", kL, monkeyAndSine(0.3, 0.01, kNearFlat, 0.5)},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_WrongSuccesses, MultiPatchHunt61MadeFaces, testing::ValuesIn(kWrongSuccesses),
                         tolvane_test::caseName<LaidFaceCase>);

// Each holds, made within (figures as above, the same before the sides' ribbons were read off one
// height as now): on z = 0.2 e^(2x + y) a square 1.5e-4 and 1.2e-3 (1.6e-3); on the torus of radii
// 1 and 0.9 about its top a square 5.7e-4 and 5.6e-3 (2.1e-8), a U 2.1e-4 and 8.9e-3 (2e-3); on
// the torus of radii 1 and 0.4 a square over 1.7 rad of its tube 2.8e-6 and 9.1e-5 (1.5e-8); on
// the helicoid (r cos θ, r sin θ, 0.3 θ), r 0.2 to 1.8, a square 3e-4 and 5.5e-3 (2.6e-8).
const LaidFaceCase kHardCases[] = {
    {"ExponentialSquare", sided(4), exponential(0.2, 2.0, {0.1, 0.0}, 0.6)},
    {"FatTorusSquare", sided(4), torus(1.0, 0.9, {0.3, 1.2}, 0.6)},
    {"FatTorusU", kU, torus(1.0, 0.9, {0.3, 1.2}, 0.6)},
    {"TorusTubeFoldingSquare", sided(4), torus(1.0, 0.4, {0.0, 0.0}, 1.2)},
    {"WideHelicoidSquare", sided(4), helicoid(0.3, {0.2, 1.0}, 0.8)},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt61HardFaces, testing::ValuesIn(kHardCases),
                         tolvane_test::caseName<LaidFaceCase>);

// Refused naming the figure, made on the sheet on main: on z = 0.4 x² y an L, cut across from its
// reflex corner, its pieces' normals parting by 1.9e-4 rad at the cut's end on its side (read from
// outside at domain steps of 1e-4 to 1e-7 of the side alike).
const LaidFaceCase kCornersParting[] = {
    {"SquareTimesYL", kL, squareTimesY(0.4, {0.03, 0.02}, 0.5)},
};
INSTANTIATE_TEST_SUITE_P(CornersParting, MultiPatchHunt61HardFaces, testing::ValuesIn(kCornersParting),
                         tolvane_test::caseName<LaidFaceCase>);

// Not yet, made as sound off the sheet, no cell turned, the same before as now (figures as above):
// on the Gaussian bump z = 0.4 e^(−(x² + y²) / 0.36) a square on its flank about (0.5, 0.1)
// 0.019 and 0.127 (0.0967), a T there 8.1e-3 and 0.22 (0.129), a pentagon over its top 0.9
// across 0.0635 and 0.248 (0.211); on z = 0.2 e^(2x + y) a U drawn the other way 4.2e-3 and
// 0.0762 (0.0658); on the helicoid a triangle 0.0104 and 0.119 (0.146); on z = x³ 1.2 across,
// leaning 77° at the face's ends, a U 8.8e-3 and 0.16 (0.145).
const LaidFaceCase kWrongHardSuccesses[] = {
    {"GaussianFlankSquare", sided(4), gaussian(0.4, 0.6, {0.5, 0.1}, 0.5)},
    {"GaussianFlankT", kT, gaussian(0.4, 0.6, {0.5, 0.1}, 0.5)},
    {"GaussianOverTopPentagon", sided(5), gaussian(0.4, 0.6, {0.05, 0.02}, 0.9)},
    {"ExponentialUOtherWay", kU, exponential(0.2, 2.0, {0.1, 0.0}, 0.6), 1.0, false, true},
    {"WideHelicoidTriangle", kTriangle, helicoid(0.3, {0.2, 1.0}, 0.8)},
    {"CubeOfXFoldingU", kU, cubeOfX(1.0, {0.0, 0.0}, 1.2)},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_WrongSuccesses, MultiPatchHunt61HardFaces, testing::ValuesIn(kWrongHardSuccesses),
                         tolvane_test::caseName<LaidFaceCase>);

}  // namespace
