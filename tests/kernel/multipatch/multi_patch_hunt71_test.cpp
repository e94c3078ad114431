// Lone faces of lines through which a pencil of quadrics passes, whose true sheet is a quadric of
// the pencil other than its hyperbolic paraboloid: triangles, quads and pentagons of the rulings of
// hyperboloids of one sheet of any axes, about the waist and out along the rulings, drawn at random
// (turned, at 1e-4 to 1e5, far out or not, drawn either way); quads and triangles of two rulings
// and curves across them on cones and cylinders; quads and a triangle on z = 0.7 x y whose sides
// are bowed off its rulings by 1e-8 to 1e-3; and lone quads of a hyperboloid's rulings given its
// own ribbons. Each is judged by the closed form over every cell and along its sides: on it, or
// refused naming the figure it misses, never made on another member of the pencil as sound; but
// where the curves alone leave the member open, on the member nearest the face.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/pencil_member.h"
#include "multipatch/sheet_ribbons.h"
#include "support/hard_hunt36.h"
#include "support/hard_hunt50.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::ParameterSheet;

using tolvane_test::kQuad;
using tolvane_test::kTriangle;
// Four rulings and a curve cutting a corner off across them.
const std::vector<Eigen::Vector2d> kPentagon = {{-1.0, -1.0}, {1.0, -1.0}, {1.0, 0.2}, {0.2, 1.0}, {-1.0, 1.0}};

struct DrawnFace {
    HuntNetwork network;
    HuntDrawing drawing;
};

DrawnFace drawnHyperboloidFace(std::uint64_t seed)
{
    HardInputRandom random(seed);
    const ParameterSheet sheet = tolvane_test::drawnRulingsHyperboloid(random);
    const double scale = random.logUniform(1e-4, 1e5);
    const bool far = random.chance(0.5);
    const double shape = random.uniform(0.0, 1.0);
    const std::vector<Eigen::Vector2d>& outline = shape < 0.4 ? kQuad : shape < 0.8 ? kTriangle : kPentagon;
    DrawnFace face;
    face.drawing.other_way = random.chance(0.5);
    face.network = tolvane::test_support::laidFace(
        outline, sheet, tolvane_test::turnedHuntPlacement(seed, {-0.5, 0.4, 0.8}, scale, far));
    return face;
}

class MultiPatchHunt71Hyperboloids : public tolvane_test::RegistryTest,
                                     public testing::WithParamInterface<std::uint64_t> {};

TEST_P(MultiPatchHunt71Hyperboloids, LoneFacesOfRulingsAreMadeOnTheHyperboloidOrRefused)
{
    const DrawnFace face = drawnHyperboloidFace(GetParam());
    SCOPED_TRACE("seed " + std::to_string(GetParam()) + (face.drawing.other_way ? " the other way: " : ": ") +
                 face.network.name.substr(0, 300));
    tolvane_test::expectOnTheNearestPencilMemberOrRefused(face.network, face.drawing, 710000 + GetParam());
}

// The first 40 draws. Pentagons, whose curve across fixes the hyperboloid, are made on it to
// 3.5e-12 of the size and 1.6e-5 rad (seed 32's refused as wrapping round more than a right
// angle). Quads, and triangles of two rulings and the hyperbola across them, are judged against
// their pencil's member nearest them: held to one (the member the ribbons pick, or else the
// pencil's hyperbolic paraboloid, of a triangle's two the one the ribbons keep nearest), each keeps
// within 1.1e-6 of the size and 2.7e-5 rad of it. Made off the hyperboloid before (of the size, rad,
// rad along the sides): quads held to the paraboloid at seeds 7, 3.6e-3, 0.116, 0.162; 10, 1.9e-3,
// 0.0359, 0.0429; 16, 1.7e-3, 0.0339, 0.0433; 17, 1.6e-3, 0.0268, 0.0323; 29, 6.2e-4, 0.0112,
// 0.0133. Triangles, blended across nothing where the pencil held two paraboloids, 2.3e-3 to
// 0.0146 of the size and 0.0832 to 0.442 rad off the hyperboloid (seed 5, 0.0117, 0.442, 0.232,
// and 0.361 rad off the nearest member; seed 23, 9.5e-3, 0.421, 0.402).
INSTANTIATE_TEST_SUITE_P(Drawn, MultiPatchHunt71Hyperboloids, testing::Range<std::uint64_t>(0, 40));

using LoneCase = tolvane::test_support::OutlinedFaceCase;

class MultiPatchHunt71LoneFaces : public tolvane_test::RegistryTest, public testing::WithParamInterface<LoneCase> {};

TEST_P(MultiPatchHunt71LoneFaces, AreMadeOnTheirSheetOrRefused)
{
    const LoneCase& c = GetParam();
    const HuntNetwork n = tolvane::test_support::laidFace(
        c.outline, c.sheet(), tolvane_test::turnedHuntPlacement(710100, {0.7, 0.1, -0.6}, c.scale, c.far));
    SCOPED_TRACE(n.name.substr(0, 300));
    tolvane_test::expectOnTheNearestPencilMemberOrRefused(n, c.drawing, 710101);
}

using tolvane::test_support::ellipticConeSheet;
using tolvane::test_support::ellipticCylinderSheet;
using tolvane::test_support::hyperbolicCylinderSheet;
using tolvane::test_support::hyperboloidRulingsSheet;
const HuntDrawing kOtherWay = {.other_way = true};
const HuntDrawing kUnevenOtherWay = {.uneven_speed = true, .uneven_spans = true, .other_way = true};

auto hyperboloid(double a, double b, double c, Eigen::Vector2d centre, double across)
{
    return [=] { return hyperboloidRulingsSheet(a, b, c, centre, across); };
}

// z = 0.7 x y over the outline 1.5 times [−1, 1]², bumped off its rulings but along the outline's
// sides `on`, the rest bowed off their lines by `bump` at most: near a pencil, on no quadric.
auto bumped(const std::vector<Eigen::Vector2d>& outline, std::vector<int> on, double bump)
{
    return [=] { return tolvane::test_support::bumpedSheet({.b = 0.35}, outline, on, bump, 1.5); };
}

// Each holds: quads of two rulings and two curves across them on a cone, 0.2 to 0.8 wide, 6.1e-6
// of the size and 9.9e-5 rad at most, and a triangle at 1e5 far out, 1.0e-4 and 8.9e-3 rad; quads
// on elliptic and hyperbolic cylinders, some but 0.04 to 0.1 rad round, at 1e-4 far out and drawn the other way, 8.3e-11 and 2.1e-8 rad at most; a quad of rulings on
// the flat (x / 2)² + (y / 1.5)² − (z / 0.3)² = 1, refused as wrapping round more than a right angle;
// quads on z = 0.7 x y bowed off its rulings along one or two sides by 1e-8 to 1e-5, at 1e-4 far
// out, at 1e5 and drawn the other way, 1.3e-9 of the size and 6.7e-8 rad at most, by 1e-3 far out
// drawn unevenly the other way, 4.7e-5 and 5.4e-4 rad, and a triangle whose curve is bowed by 1e-5,
// 6.1e-10 (0.0382 and 0.63 rad off on main, blended across nothing).
const LoneCase kLoneCases[] = {
    {"HyperboloidFlatQuad", kQuad, hyperboloid(2.0, 1.5, 0.3, {0.1, -0.1}, 0.4)},
    {"ConeQuadNarrow", kQuad, [] { return ellipticConeSheet(1.0, 0.6, {0.4, 1.5}, 0.1); }},
    {"ConeQuad", kQuad, [] { return ellipticConeSheet(1.0, 0.6, {0.4, 1.5}, 0.4); }},
    {"ConeTriangleHugeFar", kTriangle, [] { return ellipticConeSheet(0.8, 0.8, {-1.0, 2.0}, 0.3); }, 1e5, true},
    {"CylinderQuadNarrow", kQuad, [] { return ellipticCylinderSheet(1.0, 0.5, {0.5, 0.0}, 0.05); }},
    {"CylinderQuadNarrowOtherWay", kQuad, [] { return ellipticCylinderSheet(2.0, 2.0, {0.0, 0.0}, 0.02); }, 1.0,
     false, kOtherWay},
    {"CylinderQuad", kQuad, [] { return ellipticCylinderSheet(1.0, 0.5, {0.5, 0.0}, 0.5); }},
    {"HyperbolicCylinderQuadNarrowTinyFar", kQuad,
     [] { return hyperbolicCylinderSheet(1.0, 0.7, {0.3, 0.0}, 0.05); }, 1e-4, true},
    {"BumpedE8TinyFar", kQuad, bumped(kQuad, {1, 2, 3}, 1e-8), 1e-4, true},
    {"BumpedE7OtherWay", kQuad, bumped(kQuad, {0, 2, 3}, 1e-7), 1.0, false, kOtherWay},
    {"BumpedE6TwoSides", kQuad, bumped(kQuad, {0, 1}, 1e-6)},
    {"BumpedE5Huge", kQuad, bumped(kQuad, {0, 1, 2}, 1e-5), 1e5},
    {"BumpedE3FarUnevenOtherWay", kQuad, bumped(kQuad, {1, 2, 3}, 1e-3), 1.0, true, kUnevenOtherWay},
    {"BumpedTriangleE5", kTriangle, bumped(kTriangle, {0, 2}, 1e-5)},
    // Judged against the pencil's member nearest them, as the drawn quads and triangles are. Made
    // off the hyperboloid before: a quad out along the rulings of (x / 1)² + (y / 0.6)² − (z / 1.2)² = 1
    // at 1e-4 far out, drawn unevenly the other way, 8.6e-4 of the size, 0.0164 rad, 0.0203 along the
    // sides; a quad of rulings about the waist of x² + y² − z² = 1, at 1 and at 1e5, 1.2e-3, 8.6e-3
    // rad, 0.0105 along the sides; a triangle of two rulings of a tall one drawn the other way,
    // 2.3e-3, 0.165, 0.148.
    {"HyperboloidOutQuadTinyFarUnevenOtherWay", kQuad, hyperboloid(1.0, 0.6, 1.2, {1.4, -0.6}, 0.25), 1e-4, true,
     kUnevenOtherWay},
    {"HyperboloidWaistQuad", kQuad, hyperboloid(1.0, 1.0, 1.0, {0.3, -0.3}, 0.3)},
    {"HyperboloidWaistQuadHuge", kQuad, hyperboloid(1.0, 1.0, 1.0, {0.3, -0.3}, 0.3), 1e5},
    {"HyperboloidTallTriangleOtherWay", kTriangle, hyperboloid(0.5, 0.5, 3.0, {0.8, -0.6}, 0.3), 1.0, false,
     kOtherWay},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt71LoneFaces, testing::ValuesIn(kLoneCases), tolvane_test::caseName<LoneCase>);

// ---- The hyperboloid's own ribbons given along the lines

struct GivenCase {
    const char* name;
    double a, b, c;
    double step;  // the lone quad's size in the sheet's parameters, about the waist's (1, 0, 0)
    tolvane_test::GridPlace place = tolvane_test::GridPlace::Unit;
};

void PrintTo(const GivenCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt71GivenRibbons : public tolvane_test::RegistryTest,
                                     public testing::WithParamInterface<GivenCase> {};

// Given the sheet's own ribbons, whose curvatures across pick the hyperboloid out of the pencil,
// the quad is made on it within 3e-3 of the size and 5e-3 rad of its normal.
TEST_P(MultiPatchHunt71GivenRibbons, AreMadeOnTheHyperboloid)
{
    const GivenCase& c = GetParam();
    const tolvane::test_support::CarriedSurface truth =
        hyperboloidRulingsSheet(c.a, c.b, c.c, Eigen::Vector2d::Zero(), 1.0).surface;
    const HuntNetwork network = tolvane_test::gridOnSheet(
        truth, tolvane_test::gridPlacement(c.place, 710200, Eigen::Vector3d(0.3, -0.8, 0.5)), 1, c.step);
    tolvane_test::expectFollowingTheCallersNormals(network, truth, 710201, 0.0);
}

// Every member of the pencil shares the normals given at the lines' ends; the curvatures across
// given with them pick the hyperboloid. Read off the normals alone, each was held to the pencil's
// hyperbolic paraboloid and made off the hyperboloid as sound (of the size, rad, rad along the
// sides): a quad 0.8 across on the tall (x / 0.5)² + (y / 0.5)² − (z / 3)² = 1 at 1e-4, 1.5e-3,
// 0.0418, 0.0169; on (x / 1)² + (y / 0.7)² − (z / 0.8)² = 1 a quad 0.5 across, 9.2e-4, 5.8e-3,
// 7.3e-3; on (x / 2)² + (y / 0.5)² − (z / 1.5)² = 1 a quad 0.4 across at 1e-4 far out, 6.3e-4,
// 6.1e-3, 7.5e-3; on x² + y² − z² = 1 a quad 0.6 across at 1e5, 1.2e-3, 7.6e-3, 9.6e-3. Held to
// the member the curvatures pick, each keeps within 3e-13 of the size and 1.1e-6 rad.
const GivenCase kGivenCases[] = {
    {"TallQuadTiny", 0.5, 0.5, 3.0, 0.8, tolvane_test::GridPlace::Tiny},
    {"SquatQuad", 1.0, 0.7, 0.8, 0.5},
    {"LongQuadTinyFar", 2.0, 0.5, 1.5, 0.4, tolvane_test::GridPlace::TinyFar},
    {"RoundQuadHuge", 1.0, 1.0, 1.0, 0.6, tolvane_test::GridPlace::Huge},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt71GivenRibbons, testing::ValuesIn(kGivenCases),
                         tolvane_test::caseName<GivenCase>);

} // namespace
