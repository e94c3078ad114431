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

// The draws below take a statement each: the order of two in one expression is the compiler's to
// pick, and the cases are named by their seeds.

// Its rulings crossing 2.3 to 2.8 rad apart round the waist, where the sheet runs steep and far
// from it, a face short of the π at which they stop crossing.
ParameterSheet farFromTheWaist(HardInputRandom& random)
{
    const double a = random.logUniform(0.3, 3.0);
    const double b = random.logUniform(0.3, 3.0);
    const double c = random.logUniform(0.3, 3.0);
    const double mean = random.uniform(-std::numbers::pi, std::numbers::pi);
    const double sign = random.chance(0.5) ? -1.0 : 1.0;
    const double gap = sign * random.uniform(2.3, 2.8);
    return tolvane::test_support::hyperboloidRulingsSheet(a, b, c, {mean + 0.5 * gap, mean - 0.5 * gap},
                                                          random.uniform(0.08, 0.15));
}

// Over (angle, height), away from the cone's apex: two rulings and two conics bound the quad.
ParameterSheet ruledConic(HardInputRandom& random)
{
    const double a = random.logUniform(0.3, 3.0);
    const double b = random.logUniform(0.3, 3.0);
    const double across = random.uniform(0.2, 0.6);
    const double height = random.uniform(1.2, 3.0) * across;
    const Eigen::Vector2d centre(random.uniform(-std::numbers::pi, std::numbers::pi), height);
    switch (random.integer(0, 2)) {
    case 0: return tolvane::test_support::ellipticConeSheet(a, b, centre, across);
    case 1: return tolvane::test_support::ellipticCylinderSheet(a, b, centre, across);
    default: return tolvane::test_support::hyperbolicCylinderSheet(a, b, {random.uniform(-1.0, 1.0), centre.y()}, across);
    }
}

using DrawnFace = tolvane_test::PencilFace;

DrawnFace placed(std::uint64_t seed, const ParameterSheet& sheet, const std::vector<Eigen::Vector2d>& outline,
                 const HuntDrawing& drawing, double scale, bool far)
{
    return {tolvane::test_support::laidFace(outline, sheet,
                                            tolvane_test::turnedHuntPlacement(seed, {-0.3, 0.8, 0.5}, scale, far)),
            sheet.surface, drawing};
}

DrawnFace laid(HardInputRandom& random, std::uint64_t seed, const ParameterSheet& sheet,
               const std::vector<Eigen::Vector2d>& outline)
{
    HuntDrawing drawing;
    drawing.other_way = random.chance(0.5);
    drawing.uneven_speed = random.chance(0.5);
    drawing.uneven_spans = random.chance(0.5);
    const bool far = random.chance(0.5);
    const double scale = random.logUniform(1e-4, 1e5);
    return placed(seed, sheet, outline, drawing, scale, far);
}

// A saddle z = k x y over a quad or triangle of its rulings, its sides but one or two bumped off
// their lines by 1e-8 to 1e-3 of the face.
DrawnFace nearlyOfLines(std::uint64_t seed)
{
    HardInputRandom random(seed);
    const bool quad = random.chance(0.5);
    const double sign = random.chance(0.5) ? -1.0 : 1.0;
    const double k = sign * random.logUniform(0.3, 2.0);
    const std::vector<int> straight = quad ? std::vector<int>{0, 2} : std::vector<int>{0};
    const double across = random.uniform(0.3, 1.0);
    const double bump = random.logUniform(1e-8, 1e-3);
    const ParameterSheet sheet =
        tolvane::test_support::bumpedSheet({.b = 0.5 * k}, quad ? kQuad : kTriangle, straight, bump, across);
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

// Estimated ribbons (a negative tilt): on the nearest member or refused; given ones: to them.
void expectKeptToWhatIsGiven(const DrawnFace& face, std::uint64_t seed, double tilt)
{
    SCOPED_TRACE((face.drawing.other_way ? "the other way: " : "") + face.network.name.substr(0, 300));
    tolvane_test::expectFollowingGivenOrNearestMember(face, tilt >= 0.0, tilt, 750000 + seed);
}

TEST_P(MultiPatchHunt75, LoneFacesNearAPencilKeepToWhatIsGiven)
{
    const HuntCase& c = GetParam();
    expectKeptToWhatIsGiven(c.draw.face(c.seed), c.seed, c.tilt);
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
// the saddle, over 2.5 times the turn. Cone quads over heights 0.137 to 1.01 and 0.411 to 0.991
// (seeds 4, 5) given the cone's own ribbons, and seed 5's given them turned by 0.04, are not
// judged: their own estimates are refused 0.0146 and 0.0134 rad off the quadric their sides lie
// on. Given its own, seed 4's quad reads 4.95e-3 rad off the cone over 10 × 10 cells, under the
// 5e-3 allowed, but 9.0e-3 over 40 × 40: it stays here. Seed 4's given them turned by 0.04 is made
// now, its sides 0.040 rad and its patch 0.058 rad off the cone (alike over 40 × 40 cells; within
// 2.5 times the turn), and runs in the sweep.
const std::vector<HuntCase> kWrong = {
    {kFarFromTheWaist, 1, -1.0}, {kNearlyOfLines, 9, 0.04}, {kRuledConic, 4, 0.0}, {kRuledConic, 5, 0.0},
    {kRuledConic, 5, 0.04}};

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

INSTANTIATE_TEST_SUITE_P(NearlyOfLines, MultiPatchHunt75, testing::ValuesIn(cases(kNearlyOfLines, 8, kWrong)), caseName);
INSTANTIATE_TEST_SUITE_P(FarFromTheWaist, MultiPatchHunt75, testing::ValuesIn(cases(kFarFromTheWaist, 8, kWrong)),
                         caseName);
INSTANTIATE_TEST_SUITE_P(RuledConic, MultiPatchHunt75, testing::ValuesIn(cases(kRuledConic, 8, kWrong)),
                         caseName);
INSTANTIATE_TEST_SUITE_P(PickedMember, MultiPatchHunt75, testing::ValuesIn(kPickedMember), caseName);
INSTANTIATE_TEST_SUITE_P(DISABLED_Wrong, MultiPatchHunt75, testing::ValuesIn(kWrong), caseName);

// The cases above are named by their seeds, so a seed draws one face whatever the compiler: with
// two draws in one call's arguments, whose order the compiler picks, the clang builds drew the
// cone quads of seeds 0, 2 and 4 elsewhere on other cones than the GCC build did.
TEST(MultiPatchHunt75Draws, ASeedDrawsOneConeQuadOnEveryCompiler)
{
    struct Drawn {
        std::uint64_t seed;
        Eigen::Vector2d centre;
        double across;
        double scale;
    };
    const Drawn drawn[] = {{0, {0.2656843022, 0.4911136538}, 0.2158276103, 0.6431814185},
                           {2, {-1.552552067, 1.471551365}, 0.5135281862, 77.04859976},
                           {4, {0.301481303, 0.5743317819}, 0.4377002519, 118.3318166}};
    for (const Drawn& d : drawn) {
        HardInputRandom random(d.seed);
        const ParameterSheet sheet = ruledConic(random);
        EXPECT_LE((sheet.centre - d.centre).norm(), 1e-7) << d.seed;
        EXPECT_NEAR(sheet.across, d.across, 1e-7) << d.seed;
        EXPECT_NEAR(ruledConicFace(d.seed).network.scale, d.scale, 1e-6 * d.scale) << d.seed;
    }
}

// Cone quads given by their figures, which the clang builds once drew for seeds 2, 4 (estimated)
// and 0 (turned by 0.04), and every build makes alike.
struct ConeQuad {
    const char* name;
    double a;
    double b;
    Eigen::Vector2d centre;
    double across;
    HuntDrawing drawing;
    double scale;
    bool far;
    std::uint64_t seed;
    double tilt;
};

void PrintTo(const ConeQuad& q, std::ostream* out) { *out << q.name; }

class MultiPatchHunt75ConeQuads : public tolvane_test::RegistryTest, public testing::WithParamInterface<ConeQuad> {};

TEST_P(MultiPatchHunt75ConeQuads, ConeQuadsKeepToWhatIsGiven)
{
    const ConeQuad& q = GetParam();
    const ParameterSheet sheet = tolvane::test_support::ellipticConeSheet(q.a, q.b, q.centre, q.across);
    expectKeptToWhatIsGiven(placed(q.seed, sheet, kQuad, q.drawing, q.scale, q.far), q.seed, q.tilt);
}

// Across the cut of the cone's angle at ±π, whose points the sheet's angle once took 2π off and
// so measured 5.26 and 5.41 of the size past the rim; on the member, 8.9e-16 and 6.7e-16 past it.
const ConeQuad kConeQuadsAcrossTheCut[] = {
    {"EstimatedNearlyRound", 2.4028423674174655, 2.1249924643590776, {2.6723461543373599, 0.85000551127948287},
     0.51352818616085916, {.uneven_speed = true, .uneven_spans = true, .other_way = true}, 148.79413974656629, false,
     2, -1.0},
    {"EstimatedFlattened", 1.830920741751616, 0.85300386550869756, {-2.7500882163254246, 0.95697383798520608},
     0.43770025186847639, {.uneven_speed = true}, 944.54812820218751, false, 4, -1.0},
};

// Given ribbons turned by 0.04, the quad on a cone 6.8 times as wide one way as the other turns
// its patch 0.1427 rad, over 2.5 times the turn: alike at scale 1.43e4 1e3 sizes out, near, at
// scale 1 and drawn at even speed.
const ConeQuad kWrongConeQuads[] = {
    {"TurnedOnAFlatCone", 0.43342565891071944, 2.9462287581590036, {0.61257703217159154, 0.46966525695777522},
     0.21582761033794629, {.uneven_speed = true}, 14345.395573551772, true, 0, 0.04},
};
std::string coneQuadName(const testing::TestParamInfo<ConeQuad>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(AcrossTheCut, MultiPatchHunt75ConeQuads, testing::ValuesIn(kConeQuadsAcrossTheCut),
                         coneQuadName);
INSTANTIATE_TEST_SUITE_P(DISABLED_Wrong, MultiPatchHunt75ConeQuads, testing::ValuesIn(kWrongConeQuads), coneQuadName);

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
                         [](const testing::TestParamInfo<GridCase>& grid) { return std::string(grid.param.name); });

} // namespace
