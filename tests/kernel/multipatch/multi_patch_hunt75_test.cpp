// Faces of lines near the pencils of quadrics their curves lie on, drawn where the lone-face
// draws of rulings do not reach: hyperboloids of one sheet far from the waist, quads of two
// rulings and two conics on cones and cylinders (whose pencil holds the pair of the conics'
// planes), saddles whose sides are bumped off their lines by 1e-8 to 1e-3 of the face, grids of
// rulings among neighbours, and lone faces given ribbons turned off the sheet, which no member
// keeps; their curves drawn either way, at uneven speed or over uneven spans. Given the sheet's
// own ribbons, a face is made on the sheet; turned ones, made to them; estimated ones, made on the
// member nearest the face or refused naming the figure it misses.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "multipatch/pencil_member.h"
#include "multipatch/sheet_ribbons.h"
#include "support/hard_hunt36.h"
#include "support/hard_hunt50.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::ParameterSheet;

using tolvane_test::kQuad;
using tolvane_test::kTriangle;

// Its rulings crossing 2.3 to 2.8 rad apart round the waist, where the sheet runs steep and far
// from it, a face short of the π at which they stop crossing.
ParameterSheet farFromTheWaist(HardInputRandom& random)
{
    const double a = random.logUniform(0.3, 3.0);
    const double b = random.logUniform(0.3, 3.0);
    const double c = random.logUniform(0.3, 3.0);
    const double mean = random.uniform(-std::numbers::pi, std::numbers::pi);
    const double gap = (random.chance(0.5) ? -1.0 : 1.0) * random.uniform(2.3, 2.8);
    return tolvane::test_support::hyperboloidRulingsSheet(a, b, c, {mean + 0.5 * gap, mean - 0.5 * gap},
                                                          random.uniform(0.08, 0.15));
}

// Over (angle, height), away from the cone's apex: two rulings and two conics bound the quad.
ParameterSheet ruledConic(HardInputRandom& random)
{
    const double a = random.logUniform(0.3, 3.0);
    const double b = random.logUniform(0.3, 3.0);
    const double across = random.uniform(0.2, 0.6);
    const Eigen::Vector2d centre(random.uniform(-std::numbers::pi, std::numbers::pi), random.uniform(1.2, 3.0) * across);
    switch (random.integer(0, 2)) {
    case 0: return tolvane::test_support::ellipticConeSheet(a, b, centre, across);
    case 1: return tolvane::test_support::ellipticCylinderSheet(a, b, centre, across);
    default: return tolvane::test_support::hyperbolicCylinderSheet(a, b, {random.uniform(-1.0, 1.0), centre.y()}, across);
    }
}

struct DrawnFace {
    HuntNetwork network;
    tolvane::test_support::CarriedSurface sheet;
    HuntDrawing drawing;
};

DrawnFace laid(HardInputRandom& random, std::uint64_t seed, const ParameterSheet& sheet,
               const std::vector<Eigen::Vector2d>& outline)
{
    DrawnFace face;
    face.sheet = sheet.surface;
    face.drawing.other_way = random.chance(0.5);
    face.drawing.uneven_speed = random.chance(0.5);
    face.drawing.uneven_spans = random.chance(0.5);
    face.network = tolvane::test_support::laidFace(
        outline, sheet,
        tolvane_test::turnedHuntPlacement(seed, {-0.3, 0.8, 0.5}, random.logUniform(1e-4, 1e5), random.chance(0.5)));
    return face;
}

// A saddle z = k x y over a quad or triangle of its rulings, its sides but one or two bumped off
// their lines by 1e-8 to 1e-3 of the face.
DrawnFace nearlyOfLines(std::uint64_t seed)
{
    HardInputRandom random(seed);
    const bool quad = random.chance(0.5);
    const double k = (random.chance(0.5) ? -1.0 : 1.0) * random.logUniform(0.3, 2.0);
    const std::vector<int> straight = quad ? std::vector<int>{0, 2} : std::vector<int>{0};
    const ParameterSheet sheet = tolvane::test_support::bumpedSheet(
        {.b = 0.5 * k}, quad ? kQuad : kTriangle, straight, random.logUniform(1e-8, 1e-3), random.uniform(0.3, 1.0));
    return laid(random, seed, sheet, quad ? kQuad : kTriangle);
}

DrawnFace farFromTheWaistFace(std::uint64_t seed)
{
    HardInputRandom random(seed);
    const ParameterSheet sheet = farFromTheWaist(random);
    return laid(random, seed, sheet, random.chance(0.5) ? kQuad : kTriangle);
}

DrawnFace ruledConicFace(std::uint64_t seed)
{
    HardInputRandom random(seed);
    const ParameterSheet sheet = ruledConic(random);
    return laid(random, seed, sheet, kQuad);
}

struct Draw {
    const char* name;
    DrawnFace (*face)(std::uint64_t);
};

void PrintTo(const Draw& d, std::ostream* out) { *out << d.name; }

struct HuntCase {
    Draw draw;
    std::uint64_t seed;
    double tilt; // negative: the ribbons estimated
};

void PrintTo(const HuntCase& c, std::ostream* out) { *out << c.draw.name << " " << c.seed << " " << c.tilt; }

std::string caseName(const testing::TestParamInfo<HuntCase>& info)
{
    const HuntCase& c = info.param;
    const std::string ribbons = c.tilt < 0.0 ? "Estimated" : c.tilt == 0.0 ? "Given" : "Turned";
    return std::string(c.draw.name) + ribbons + std::to_string(c.seed);
}

class MultiPatchHunt75 : public tolvane_test::RegistryTest, public testing::WithParamInterface<HuntCase> {};

TEST_P(MultiPatchHunt75, LoneFacesNearAPencilKeepToWhatIsGiven)
{
    const HuntCase& c = GetParam();
    const DrawnFace face = c.draw.face(c.seed);
    SCOPED_TRACE((face.drawing.other_way ? "the other way: " : "") + face.network.name.substr(0, 300));
    if (c.tilt < 0.0)
        tolvane_test::expectOnTheNearestPencilMemberOrRefused(face.network, face.drawing, 750000 + c.seed);
    else
        tolvane_test::expectFollowingTheCallersNormals(face.network, face.sheet, 750000 + c.seed, c.tilt,
                                                       face.drawing);
}

constexpr Draw kNearlyOfLines{"NearlyOfLines", nearlyOfLines};
constexpr Draw kFarFromTheWaist{"FarFromTheWaist", farFromTheWaistFace};
constexpr Draw kRuledConic{"RuledConic", ruledConicFace};

bool operator==(const HuntCase& a, const HuntCase& b) { return a.draw.face == b.draw.face && a.seed == b.seed && a.tilt == b.tilt; }

// Each ribbons' kind of the first `seeds` seeds but the wrong ones.
std::vector<HuntCase> cases(const Draw& draw, int seeds, const std::vector<HuntCase>& wrong)
{
    std::vector<HuntCase> all;
    for (std::uint64_t seed = 0; seed < static_cast<std::uint64_t>(seeds); ++seed)
        for (const double tilt : {-1.0, 0.0, 0.04})
            if (const HuntCase c{draw, seed, tilt}; std::find(wrong.begin(), wrong.end(), c) == wrong.end())
                all.push_back(c);
    return all;
}

// Alike on main: estimated, a quad at 6.4e-4 of rulings 2.76 rad apart round the waist of a
// hyperboloid of axes 0.408, 0.411, 0.848 is made as sound 0.164 rad off the pencil's nearest
// member (0.0205 along the sides, 2.4e-3 of the size off). Given a saddle's own ribbons turned by
// 0.04, a triangle of its rulings and a side bumped 1.5e-7 (seed 9) turns its patch 0.118 rad off
// the saddle, over 2.5 times the turn. Cone quads over heights 0.137 to 1.01 and 0.411 to 0.991 (seeds 4, 5) given ribbons are not
// judged: their own estimates are refused 0.0146 and 0.0134 rad off the quadric their sides lie on.
const std::vector<HuntCase> kWrong = {
    {kFarFromTheWaist, 1, -1.0}, {kNearlyOfLines, 9, 0.04}, {kRuledConic, 4, 0.0},
    {kRuledConic, 4, 0.04},      {kRuledConic, 5, 0.0},     {kRuledConic, 5, 0.04}};

// Past the sweep, alike on main before the pencil member was picked by the given curvatures:
// given the hyperboloid's own ribbons, triangles far from the waist (seeds 10, 24), whose nearly
// straight hyperbola lets the points fit a wider family nearly, were held to no member and made
// 0.0216 and 0.0346 rad off the sheet (0.0174 and 0.0266 along the sides); now 2.6e-7 and 1.3e-5.
// Given them turned by 0.04, a quad at 1.05e-4 (seed 13) was made 0.0492 off along the sides,
// held to a member 0.04 rad off the ribbons that the curvatures, read across the turned normals
// rather than the member's own, picked; and a triangle (seed 6, in the sweep) 0.0575, its ribbons
// read off the pencil's paraboloid once the hyperboloid was refused for the turn. Now each 0.04.
const std::vector<HuntCase> kPickedMember = {
    {kFarFromTheWaist, 10, 0.0}, {kFarFromTheWaist, 24, 0.0}, {kFarFromTheWaist, 13, 0.04}};

// Held in the GCC release build, but wrong in the clang build with the sanitizers: cone quads
// estimated at seeds 2 and 4 spill past their rim by up to 5.41 of the size, and given seed 0's
// own ribbons turned by 0.04 one turns its patches 0.143 rad, over 2.5 times the turn. The two
// builds round the cone's ruled-conic pencil otherwise; not yet traced, and not yet compared with
// main built so.
const std::vector<HuntCase> kWrongOnOneBuild = {
    {kRuledConic, 2, -1.0}, {kRuledConic, 4, -1.0}, {kRuledConic, 0, 0.04}};

std::vector<HuntCase> heldOnEveryBuild(const std::vector<HuntCase>& held)
{
    std::vector<HuntCase> kept;
    for (const HuntCase& c : held)
        if (std::find(kWrongOnOneBuild.begin(), kWrongOnOneBuild.end(), c) == kWrongOnOneBuild.end())
            kept.push_back(c);
    return kept;
}

INSTANTIATE_TEST_SUITE_P(NearlyOfLines, MultiPatchHunt75, testing::ValuesIn(cases(kNearlyOfLines, 8, kWrong)), caseName);
INSTANTIATE_TEST_SUITE_P(FarFromTheWaist, MultiPatchHunt75, testing::ValuesIn(cases(kFarFromTheWaist, 8, kWrong)),
                         caseName);
INSTANTIATE_TEST_SUITE_P(RuledConic, MultiPatchHunt75, testing::ValuesIn(heldOnEveryBuild(cases(kRuledConic, 8, kWrong))),
                         caseName);
INSTANTIATE_TEST_SUITE_P(PickedMember, MultiPatchHunt75, testing::ValuesIn(kPickedMember), caseName);
INSTANTIATE_TEST_SUITE_P(DISABLED_Wrong, MultiPatchHunt75, testing::ValuesIn(kWrong), caseName);
INSTANTIATE_TEST_SUITE_P(DISABLED_WrongOnOneBuild, MultiPatchHunt75, testing::ValuesIn(kWrongOnOneBuild), caseName);

// Grids of rulings among neighbours, whose curves fix the sheet: given its own ribbons, on it.
struct GridCase {
    const char* name;
    ParameterSheet (*sheet)();
    int cells;
    double step;
    double scale;
    bool far;
};

void PrintTo(const GridCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt75Grids : public tolvane_test::RegistryTest, public testing::WithParamInterface<GridCase> {};

TEST_P(MultiPatchHunt75Grids, GridsOfRulingsKeepToTheirSheet)
{
    const GridCase& c = GetParam();
    const ParameterSheet sheet = c.sheet();
    const HuntNetwork network = tolvane_test::gridOnSheet(
        sheet.surface, tolvane_test::turnedHuntPlacement(751000, {0.5, 0.5, -0.7}, c.scale, c.far), c.cells, c.step);
    SCOPED_TRACE(network.name.substr(0, 300));
    tolvane_test::expectFollowingTheCallersNormals(network, sheet.surface, 751000, 0.0);
}

ParameterSheet waist() { return tolvane::test_support::hyperboloidRulingsSheet(1.3, 0.7, 0.9, {0.0, 0.0}, 1.0); }
ParameterSheet skewSaddle()
{
    return tolvane::test_support::skewRulingsSheet(0.8, 0.6, 1.4, 0.3, -0.2, {0.0, 0.0}, 1.0);
}

const GridCase kGrids[] = {
    {"WaistTwoCells", waist, 2, 0.4, 1.0, false},
    {"WaistThreeCellsTiny", waist, 3, 0.3, 1e-4, false},
    {"WaistThreeCellsFarOut", waist, 3, 0.3, 1e3, true},
    {"SkewSaddleTwoCells", skewSaddle, 2, 0.5, 1e5, false},
    {"SkewSaddleThreeCellsFarOut", skewSaddle, 3, 0.4, 1e-2, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt75Grids, testing::ValuesIn(kGrids),
                         [](const testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

} // namespace
