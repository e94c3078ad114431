// Bands of one row on sheets of revolution that are not tori, their rungs meridians split in line
// by nodes no curve crosses, the parallels at the rungs' true ends their only crossing curves:
// spheres and spheroids, a vase, a catenoid, a cone and a cylinder, split once (at 0.1 to 0.9) or
// into three and four, drawn either way at 1e-4, 1 and 1e5 and far out. Beside them, what the
// reading of the curvature across off the crossing circles' axis must not be fooled by: split
// nodes a hair off the meridian (inside and past its tolerance), parallels bowed off their
// circles, and a cylinder pinched about the split nodes, whose parallels at the rungs' ends are
// circles round one axis though the sheet is not one of revolution. Judged over every cell
// against the sheet's closed form within 1e-3 of the size and 1e-2 rad of its normal, the form
// across the seams within 5e-2 over the size, each patch whole; the pinched cylinder, whose
// curves leave its faces' insides free, by its faces made whole.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/split_in_line.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt42.h"
#include "support/hard_hunt49.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <numbers>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using ts::CarriedSurface;
using tolvane_test::GridPlace;

constexpr std::uint64_t kSeed = 1560001;
const Eigen::Vector3d kOut{-0.45, 0.6, 0.65};

// The vase ρ = 1 + 0.35 sin(1.3 z + 0.4) turned about z, over (angle, z).
CarriedSurface vase()
{
    const auto radius = [](double z) { return 1 + 0.35 * std::sin(1.3 * z + 0.4); };
    const auto slope = [](double z) { return 0.35 * 1.3 * std::cos(1.3 * z + 0.4); };
    return {"vase ρ = 1 + 0.35 sin(1.3 z + 0.4)",
            [=](const Eigen::Vector2d& q) {
                return Eigen::Vector3d(radius(q.y()) * std::cos(q.x()), radius(q.y()) * std::sin(q.x()), q.y());
            },
            [=](const Eigen::Vector3d& p) { return std::hypot(p.x(), p.y()) - radius(p.z()); },
            [=](const Eigen::Vector3d& p) {
                const double rho = std::hypot(p.x(), p.y());
                return Eigen::Vector3d(p.x() / rho, p.y() / rho, -slope(p.z()));
            }};
}

// The unit cylinder pinched between z = 0 and z = 1: ρ = 1 + pinch sin²(π z) cos 2θ, over (θ, z).
// Its parallels at z = 0 and 1 are unit circles round z, but between them its sections are not
// circles, and across its meridian at θ = 0 it bends by (1 + 5 ε) / (1 + ε)², ε = pinch sin²(π z),
// where a sheet of revolution through that meridian would bend by 1 / (1 + ε).
CarriedSurface pinchedCylinder(double pinch)
{
    const auto swell = [pinch](double z) { return pinch * std::pow(std::sin(std::numbers::pi * z), 2); };
    const auto swell_slope = [pinch](double z) { return pinch * std::numbers::pi * std::sin(2 * std::numbers::pi * z); };
    return {"cylinder pinched by " + std::to_string(pinch) + " sin²(π z) cos 2θ",
            [=](const Eigen::Vector2d& q) {
                const double rho = 1 + swell(q.y()) * std::cos(2 * q.x());
                return Eigen::Vector3d(rho * std::cos(q.x()), rho * std::sin(q.x()), q.y());
            },
            [=](const Eigen::Vector3d& p) {
                const double rho = std::hypot(p.x(), p.y());
                return rho - 1 - swell(p.z()) * (p.x() * p.x() - p.y() * p.y()) / (rho * rho);
            },
            [=](const Eigen::Vector3d& p) {
                const double x = p.x(), y = p.y(), rr = x * x + y * y, rho = std::sqrt(rr), e = swell(p.z());
                return Eigen::Vector3d(x / rho - e * 4 * x * y * y / (rr * rr), y / rho + e * 4 * y * x * x / (rr * rr),
                                       -swell_slope(p.z()) * (x * x - y * y) / rr);
            }};
}

CarriedSurface sphere() { return ts::spheroid(1.0); }
CarriedSurface prolate() { return ts::spheroid(1.7); }
CarriedSurface oblate() { return ts::spheroid(0.55); }
CarriedSurface catenoid() { return ts::catenoid(0.8); }
CarriedSurface cone() { return ts::cone(0.9); }
CarriedSurface cylinder() { return ts::unitCylinder(); }

// Meridians at `angles` (rising) from level `from` to level `to`, each split in line at the
// fractions `splits` of the way (its split nodes moved round by `aside` rad, alternately either
// way), the faces between neighbouring meridians; each parallel bowed by `bow` of its chord in
// the parameters.
struct MeridianCase {
    const char* name;
    std::function<CarriedSurface()> sheet;
    double from, to;
    std::vector<double> angles;
    std::vector<double> splits;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
    double aside = 0.0;
    double bow = 0.0;
};

void PrintTo(const MeridianCase& c, std::ostream* out) { *out << c.name; }

struct DrawnMeridians {
    ts::HuntNetwork network;
    std::function<double()> area;
};

DrawnMeridians drawnMeridians(const MeridianCase& c)
{
    const CarriedSurface sheet = c.sheet();
    const int along = static_cast<int>(c.splits.size()) + 2;
    const auto at = [along](std::size_t meridian, int k) { return static_cast<int>(meridian) * along + k; };
    std::vector<Eigen::Vector2d> nodes;
    for (const double angle : c.angles) {
        nodes.emplace_back(angle, c.from);
        for (std::size_t k = 0; k < c.splits.size(); ++k)
            nodes.emplace_back(angle + (k % 2 == 0 ? c.aside : -c.aside), c.from + c.splits[k] * (c.to - c.from));
        nodes.emplace_back(angle, c.to);
    }
    std::vector<std::vector<int>> faces;
    std::vector<ts::SideBow> bows;
    ts::GridFaces cover;
    for (std::size_t m = 0; m + 1 < c.angles.size(); ++m) {
        std::vector<int> face;
        for (int k = 0; k < along; ++k)
            face.push_back(at(m + 1, k));
        for (int k = along - 1; k >= 0; --k)
            face.push_back(at(m, k));
        faces.push_back(face);
        bows.push_back({at(m, 0), at(m + 1, 0), c.bow});
        bows.push_back({at(m, along - 1), at(m + 1, along - 1), c.bow});
        cover.cells.emplace_back(c.angles[m], c.from, c.angles[m + 1], c.to);
    }
    return {ts::carriedFaces(sheet, nodes, faces, tolvane_test::gridPlacement(c.place, kSeed, kOut), bows),
            [sheet, cover] { return ts::cellsArea(sheet, cover); }};
}

// Made, within 1e-3 of the size and 1e-2 rad of the sheet's normal over every cell (past the
// rounding far out), besides what expectTheirOwnFacesOnly asks.
void expectCloseToTheSheet(const ts::HuntNetwork& network, const tolvane_test::HuntMade& m)
{
    const double round = tolvane_test::rounding(network);
    EXPECT_LE(m.measure.off, (1e-3 + round) * m.measure.size) << "a patch leaves the sheet";
    EXPECT_LE(m.measure.normal_angle, 1e-2 + 1e3 * round) << "a patch's normal leaves the sheet's";
    EXPECT_LE(m.measure.seam_jump, 5e-2) << "the form jumps across a seam, times the size";
}

class MultiPatchHunt156 : public tolvane_test::RegistryTest, public testing::WithParamInterface<MeridianCase> {};

// Made close to the sheet, or refused for a face of more corners than a patch takes, where one
// has them.
TEST_P(MultiPatchHunt156, IsMadeCloseToTheSheetOrRefusedNamingItsSides)
{
    const MeridianCase& c = GetParam();
    const std::size_t corners = 2 * (c.splits.size() + 2);
    const DrawnMeridians drawn = drawnMeridians(c);
    SCOPED_TRACE(drawn.network.name.substr(0, 300));
    const tolvane_test::HuntMade m =
        tolvane_test::expectTheirOwnFacesOrRefused(drawn.network, kSeed + 1, c.other_way, drawn.area);
    if (m.made.code != 0) {
        EXPECT_GT(corners, 11u) << m.made.reason;
        EXPECT_NE(m.made.reason.find("has " + std::to_string(corners) + " sides; a patch takes 3 to 11"),
                  std::string::npos)
            << m.made.reason;
        return;
    }
    expectCloseToTheSheet(drawn.network, m);
    ts::HuntDrawing drawing;
    drawing.other_way = c.other_way;
    tolvane_test::expectWholeWhereMade(drawn.network, m, kSeed + 1, drawing);
}

const double kQuarter = std::numbers::pi / 2;
const std::vector<double> kThreeFaces{0.0, 0.5, 1.0, 1.5};
const std::vector<double> kTwoFaces{-0.4, 0.3, 1.0};

const MeridianCase kMade[] = {
    {"SphereHalf", sphere, -0.6, 0.7, kThreeFaces, {0.5}},
    {"SphereTenthHuge", sphere, -0.6, 0.7, kThreeFaces, {0.1}, GridPlace::Huge},
    {"SphereNinthsOtherWay", sphere, -0.6, 0.7, kThreeFaces, {0.9}, GridPlace::Unit, true},
    // 3.6e-5 of the size and 2.4e-3 rad off while the middle nodes took the ends' blended
    // curvature across.
    {"ProlateThirdsTiny", prolate, -0.7, 0.6, kThreeFaces, {1.0 / 3, 2.0 / 3}, GridPlace::Tiny},
    {"OblateQuartersFar", oblate, -0.5, 0.8, kTwoFaces, {0.25, 0.5, 0.75}, GridPlace::HugeFar},
    {"VaseHalf", vase, -0.8, 1.0, kThreeFaces, {0.5}},
    // 8.7e-4 and 0.0115 rad off while blended.
    {"VaseThirdsTinyFarOtherWay", vase, -0.8, 1.0, kThreeFaces, {0.3, 0.6}, GridPlace::TinyFar, true},
    // 4.9e-3 and 0.095 rad off while blended.
    {"CatenoidAcrossTheNeck", catenoid, -0.7, 0.9, kThreeFaces, {0.45}},
    {"ConeTenth", cone, 0.6, 1.6, kThreeFaces, {0.1}},
    {"ConeThirdsOtherWayHugeFar", cone, 0.6, 1.6, kThreeFaces, {0.3, 0.7}, GridPlace::HugeFar, true},
    {"CylinderTwoFifths", cylinder, -0.5, 0.5, kThreeFaces, {0.4}},
    {"CylinderQuartersTiny", cylinder, -0.5, 0.5, kThreeFaces, {0.25, 0.5, 0.75}, GridPlace::Tiny},
    {"CylinderQuarterTurns", cylinder, 0.0, 1.0, {-kQuarter, 0.0, kQuarter}, {0.5}},
    // Split nodes 1e-8 rad round, within the meridian's 1e-6 of the distance to the axis.
    {"SphereNodesInsideTheMeridian", sphere, -0.6, 0.7, kThreeFaces, {0.4}, GridPlace::Unit, false, 1e-8},
    {"VaseNodesInsideTheMeridian", vase, -0.8, 1.0, kThreeFaces, {0.55}, GridPlace::Unit, false, 1e-8},
    // Parallels bowed off their circles, whose osculating circles run round no one axis.
    {"SphereBowedParallels", sphere, -0.6, 0.7, kThreeFaces, {0.5}, GridPlace::Unit, false, 0.0, 0.03},
};
INSTANTIATE_TEST_SUITE_P(Made, MultiPatchHunt156, testing::ValuesIn(kMade), tolvane_test::caseName<MeridianCase>);

// Faces of 12 corners, past the 11 a patch takes: refused naming them, or made where the split
// meridians run on round one great circle each, as on the sphere.
const MeridianCase kManyCornered[] = {
    {"SphereFifths", sphere, -0.6, 0.7, kThreeFaces, {0.2, 0.4, 0.6, 0.8}},
    {"VaseFifthsTiny", vase, -0.8, 1.0, kThreeFaces, {0.15, 0.4, 0.6, 0.85}, GridPlace::Tiny},
    {"CatenoidFifthsHugeFarOtherWay", catenoid, -0.7, 0.9, kTwoFaces, {0.1, 0.3, 0.5, 0.9}, GridPlace::HugeFar,
     true},
};
INSTANTIATE_TEST_SUITE_P(ManyCornered, MultiPatchHunt156, testing::ValuesIn(kManyCornered),
                         tolvane_test::caseName<MeridianCase>);

// Not yet, made off the sheet as sound (the figures before the curvature across was read off the
// crossing circles' axis in brackets):
// - VaseSevenTenths: 1.35e-3 of the size and 0.0225 rad off (2.74e-3, 0.042), where split at a
//   half, at 0.55 or not at all it keeps within 3.7e-4 and 5.2e-3 rad.
// - VaseNodesPastTheMeridian: its split nodes 3e-6 rad round, just past the meridian's tolerance,
//   2.2e-3 and 0.036 rad off (the same), where 1e-8 round they keep within 2.9e-4 and 5e-3 rad:
//   past the tolerance the ends' blend is read, and it is not the sheet's.
// - CatenoidQuartersHuge: 1.13e-3 and 0.0245 rad off (8.8e-3, 0.116), the faces 0.7 rad wide.
// - CatenoidWhole: the same faces not split, 5.8e-3 and 0.187 rad off (the same), past even the
//   3e-3 and 0.08 rad expectTheirOwnFacesOnly allows; the split ones are nearer.
// - CatenoidBowedParallelsOtherWay: 5.8e-3 and 0.132 rad off (the same), 0.15 rad not split.
const MeridianCase kMadeOff[] = {
    {"VaseSevenTenths", vase, -0.8, 1.0, kThreeFaces, {0.7}},
    {"VaseNodesPastTheMeridian", vase, -0.8, 1.0, kThreeFaces, {0.55}, GridPlace::Unit, false, 3e-6},
    {"CatenoidQuartersHuge", catenoid, -0.7, 0.9, kTwoFaces, {0.2, 0.55, 0.8}, GridPlace::Huge},
    {"CatenoidWhole", catenoid, -0.7, 0.9, kTwoFaces, {}},
    {"CatenoidBowedParallelsOtherWay", catenoid, -0.7, 0.9, kThreeFaces, {0.35, 0.7}, GridPlace::Unit, true, 0.0,
     -0.03},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_MadeOff, MultiPatchHunt156, testing::ValuesIn(kMadeOff),
                         tolvane_test::caseName<MeridianCase>);

// Off a sheet of revolution the curves leave the faces' insides free (the pinched cylinder's
// sections between its meridians are not what its curves say), so the split faces are judged by
// their whole ones, as expectMadeAsWhole says: at the middle node of the meridian θ = 0 the
// crossing circles' axis reads a curvature across of 1 / (1 + ε) where the sheet bends by
// (1 + 5 ε) / (1 + ε)², and the split faces must come no further off the sheet for it.
class MultiPatchHunt156AsWhole : public MultiPatchHunt156 {};

TEST_P(MultiPatchHunt156AsWhole, IsMadeAsItsWholeFaces)
{
    const MeridianCase& c = GetParam();
    MeridianCase whole = c;
    whole.splits.clear();
    const DrawnMeridians split = drawnMeridians(c);
    SCOPED_TRACE(split.network.name.substr(0, 300));
    ts::HuntDrawing drawing;
    drawing.other_way = c.other_way;
    const tolvane_test::HuntMade made = tolvane_test::makeSplitFaces(split.network, kSeed + 2, 8, drawing);
    const tolvane_test::HuntMade made_whole =
        tolvane_test::makeSplitFaces(drawnMeridians(whole).network, kSeed + 2, 8, drawing);
    tolvane_test::expectMadeAsWhole(split.network, made, made_whole, kSeed + 2, drawing);
}

const MeridianCase kPinched[] = {
    {"PinchedSlightlyQuartersHuge", [] { return pinchedCylinder(0.04); }, 0.0, 1.0, {-kQuarter, 0.0, kQuarter},
     {0.25, 0.5, 0.75}, GridPlace::Huge},
    {"PinchedSlightlyHalf", [] { return pinchedCylinder(0.04); }, 0.0, 1.0, {-kQuarter, 0.0, kQuarter}, {0.5}},
    {"PinchedTenth", [] { return pinchedCylinder(0.15); }, 0.0, 1.0, {-kQuarter, 0.0, kQuarter}, {0.1}},
    {"PinchedNinthsOtherWay", [] { return pinchedCylinder(0.15); }, 0.0, 1.0, {-kQuarter, 0.0, kQuarter}, {0.9},
     GridPlace::Unit, true},
    // A patch tore by 1.98e-3 of the unit while the axis read 0.87 across the middle node of θ = 0
    // where the sheet bends by 1.32: the side's ribbon, scaling its sections about an apex, turned
    // its strip's normal square to the section's far across the face, and flipped it there.
    {"PinchedHalf", [] { return pinchedCylinder(0.15); }, 0.0, 1.0, {-kQuarter, 0.0, kQuarter}, {0.5}},
    {"PinchedHalfHugeFar", [] { return pinchedCylinder(0.15); }, 0.0, 1.0, {-kQuarter, 0.0, kQuarter}, {0.5},
     GridPlace::HugeFar},
    // 0.0263 of the size off where the whole faces are 0.0245 while the axis was read.
    {"PinchedThirdsOtherWayTinyFar", [] { return pinchedCylinder(0.15); }, 0.0, 1.0, {-kQuarter, 0.0, kQuarter},
     {0.3, 0.7}, GridPlace::TinyFar, true},
};
INSTANTIATE_TEST_SUITE_P(Pinched, MultiPatchHunt156AsWhole, testing::ValuesIn(kPinched),
                         tolvane_test::caseName<MeridianCase>);

// Cylinders pinched by 0.05 to 0.3 about meridians split at `splits` generated heights in
// (`low`, `high`), at least 0.1 apart, placed and drawn either way at generated scales, named
// `prefix` and their draw; those of `off_draws` not yet made as their whole faces (see below)
// apart, or those only.
struct PinchDraws {
    std::uint64_t seed;
    const char* prefix;
    std::size_t count;
    std::size_t splits;
    double low, high;
    std::set<std::size_t> off_draws;
};

std::vector<double> splitHeights(ts::HardInputRandom& random, const PinchDraws& draws)
{
    for (;;) {
        std::vector<double> heights;
        for (std::size_t k = 0; k < draws.splits; ++k)
            heights.push_back(random.uniform(draws.low, draws.high));
        std::sort(heights.begin(), heights.end());
        bool apart = true;
        for (std::size_t k = 1; k < heights.size(); ++k)
            apart = apart && heights[k] - heights[k - 1] >= 0.1;
        if (apart)
            return heights;
    }
}

std::vector<MeridianCase> generatedPinches(const PinchDraws& draws, bool off)
{
    ts::HardInputRandom random(draws.seed);
    const GridPlace places[] = {GridPlace::Unit, GridPlace::Tiny, GridPlace::Huge, GridPlace::HugeFar};
    static std::deque<std::string> names;
    std::vector<MeridianCase> cases;
    for (std::size_t k = 0; k < draws.count; ++k) {
        const double pinch = random.uniform(0.05, 0.3);
        std::vector<double> heights = splitHeights(random, draws);
        const bool other_way = random.chance(0.5);
        if (draws.off_draws.count(k) != (off ? 1u : 0u))
            continue;
        names.push_back(draws.prefix + std::to_string(k));
        cases.push_back({names.back().c_str(), [pinch] { return pinchedCylinder(pinch); }, 0.0, 1.0,
                         {-kQuarter, 0.0, kQuarter}, std::move(heights), places[k % 4], other_way});
    }
    return cases;
}

const PinchDraws kSplitOnce{kSeed + 3, "Generated", 8, 1, 0.2, 0.8, {0, 6}};
INSTANTIATE_TEST_SUITE_P(PinchedGenerated, MultiPatchHunt156AsWhole, testing::ValuesIn(generatedPinches(kSplitOnce, false)),
                         tolvane_test::caseName<MeridianCase>);

// Not yet (the figures while the curvature across was read off the crossing circles' axis in
// brackets):
// - PinchedNarrowHalf, PinchedNarrowThirdsOtherWay: 0.285 and 0.266 rad off where the whole faces
//   are 0.224 (0.291 and 0.275), and 0.0323 of the size off where the whole faces are 0.0304
//   (0.0313 and 0.0305): not the axis's reading, which no longer holds there, but the outer
//   meridians, whose normals lean out of their planes.
const MeridianCase kPinchedOff[] = {
    {"PinchedNarrowHalf", [] { return pinchedCylinder(0.15); }, 0.0, 1.0, {-0.6, 0.0, 0.6}, {0.5}},
    {"PinchedNarrowThirdsOtherWay", [] { return pinchedCylinder(0.15); }, 0.0, 1.0, {-0.6, 0.0, 0.6},
     {1.0 / 3, 2.0 / 3}, GridPlace::Unit, true},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_PinchedOff, MultiPatchHunt156AsWhole, testing::ValuesIn(kPinchedOff),
                         tolvane_test::caseName<MeridianCase>);

// Not yet, the generated cases split well off the middle, their split nodes' curvature across
// blended from the ends as where no axis holds (the same while the axis was read):
// - Generated0 (pinched by 0.097, split at 0.67): 0.21 rad off where the whole faces are 0.167,
//   and 0.0162 of the size off where they are 0.0150.
// - Generated6 (pinched by 0.145, split at 0.76, 1e5 across): 0.0248 of the size off where the
//   whole faces are 0.0236, past the 1e-3 of the size more allowed.
INSTANTIATE_TEST_SUITE_P(DISABLED_PinchedGeneratedOff, MultiPatchHunt156AsWhole,
                         testing::ValuesIn(generatedPinches(kSplitOnce, true)), tolvane_test::caseName<MeridianCase>);

// Cylinders pinched by 0.05 to 0.3 about meridians split twice at generated unequal heights.
const PinchDraws kSplitTwice{kSeed + 4, "TwiceGenerated", 12, 2, 0.1, 0.9, {2, 6, 7, 8}};
INSTANTIATE_TEST_SUITE_P(PinchedTwiceGenerated, MultiPatchHunt156AsWhole,
                         testing::ValuesIn(generatedPinches(kSplitTwice, false)), tolvane_test::caseName<MeridianCase>);

// Not yet. On TwiceGenerated2 the first stretch, 0.149 of the meridian, bows as seen along the face
// but not within the sheet, so the domain keeps its split node as a corner, and the corners'
// reach along, fading out over the stretch, falls by 4.2 per unit of depth into the face: the
// stretch's strip lines cross a quarter of the way across, the face folds in a band a
// two-hundredth of the domain wide, is cut, and the cut's patches stand far off. Kept uncut, its
// faces drawn at 1 stand 0.355 rad and 0.0232 of the size off (0.375 and 0.0336 whole). Fanning
// every side's strip lines by that fall (see reach_at) made all four as near as whole, and
// Generated6 too, but folded or moved off seven networks made now (bands and quarters round a
// torus, bands on a cylinder and a hyperboloid, a face round a steep cone with a split ruling);
// fanned only at nodes where the sides run on in line, the cone's face still folded.
// - TwiceGenerated2 (pinched by 0.198, split at 0.149 and 0.398, 1e5 across): 1.54 rad off where
//   the whole faces are 0.380, 0.107 of the size where they are 0.0878, the form jumping 0.506
//   across the seams and the cut's normal 0.231 rad off.
// - TwiceGenerated6 (pinched by 0.270, split at 0.299 and 0.884, 1e5 across): refused, the
//   patches of a face parting in curvature by 0.0259 of the size along a cut, past the seams' 0.02.
// - TwiceGenerated7 (pinched by 0.194, split at 0.616 and 0.818, 1e5 far out): 0.387 rad off where
//   the whole faces are 0.371.
// - TwiceGenerated8 (pinched by 0.131, split at 0.144 and 0.818): 0.255 rad off where the whole
//   faces are 0.239.
INSTANTIATE_TEST_SUITE_P(DISABLED_PinchedTwiceGeneratedOff, MultiPatchHunt156AsWhole,
                         testing::ValuesIn(generatedPinches(kSplitTwice, true)), tolvane_test::caseName<MeridianCase>);

} // namespace
