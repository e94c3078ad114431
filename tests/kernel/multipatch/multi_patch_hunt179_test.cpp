// Networks whose parts stand a few joint tolerances (1e-6 of the network's diameter) apart where
// the earlier hunts leave them: a grid's middle node reached by curve ends spread round it, two of
// them 0.3 to 10 tolerances off it the opposite ways (so up to twice that apart) or all four off it
// four ways, listed either way round; and nodes of valence 3 to 5 where two curves leave 5e-7 to
// 1e-2 rad apart in direction, one straight and one bowing away, so that the face between them
// closes on a cusp; and a coarse quad whose side passes 1 to 10 tolerances from the node of the
// two fine quads beside it (or 3 into it), a sliver triangle that wide between them. On a sphere,
// a saddle and a cylinder, at 1e-4, 1 and 1e5, near the origin and 1e3 and 1e6 sizes out, drawn
// either way. Judged by the sheet's closed form over every cell and across every seam where made;
// a refusal by the figure it names against the gap as it stands.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/network_joint_tolerance.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt49.h"
#include "support/moved_curve_end.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using ts::CarriedSurface;
using ts::HuntCurve;
using ts::HuntNetwork;
using ts::HuntPlacement;

constexpr std::uint64_t kSeed = 1790000;
constexpr int kGrid = 10;

// A sheet, and where on its parameters a grid of `step` cells (or a fan of `step.x()` spokes) is
// laid about `centre`.
struct Sheet {
    const char* name;
    std::function<CarriedSurface()> surface;
    Eigen::Vector2d centre;
    Eigen::Vector2d step;
};

const Sheet kSphere{"Sphere", [] { return ts::spheroid(1.0); }, {0.3, 0.2}, {0.35, 0.3}};
const Sheet kSaddle{"Saddle", [] { return ts::quarticSheet({.p = 0.2, .a = 0.7, .b = 0.3, .c = -0.5}); },
                    {0.0, 0.0}, {0.4, 0.4}};
const Sheet kCylinder{"Cylinder", ts::unitCylinder, {0.3, 0.1}, {0.4, 0.3}};
const std::vector<Sheet> kSheets{kSphere, kSaddle, kCylinder};

// The size a case is drawn at and how many sizes out from the origin.
struct Place {
    const char* name;
    double scale;
    double sizes_out;
};

// 1e5 is drawn no further than 1e3 sizes out: the model ends 1e9 from the origin.
const std::vector<Place> kPlaces{{"Unit", 1.0, 0.0},         {"Tiny", 1e-4, 0.0},     {"Huge", 1e5, 0.0},
                                 {"TinyFar", 1e-4, 1e3},     {"HugeFar", 1e5, 1e3},   {"UnitFarthest", 1.0, 1e6},
                                 {"TinyFarthest", 1e-4, 1e6}};

HuntPlacement placement(const Place& place)
{
    const Eigen::Vector3d out(0.4, -0.7, 0.6);
    HuntPlacement placed = tolvane_test::turnedHuntPlacement(kSeed, out, place.scale, false);
    placed.origin = out.normalized() * place.sizes_out * place.scale;
    return placed;
}

tolvane_test::HuntMade made(const HuntNetwork& network, const std::string& name, const ts::HuntDrawing& drawing)
{
    const tolvane_test::HuntMade m =
        tolvane_test::makeHuntSurface(network, kSeed + 1, kGrid, drawing, ts::SeamDifferences::Extrapolated);
    std::printf("%s: ", name.c_str());
    tolvane_test::printHuntSurface(network, m, true);
    return m;
}

// On the sheet as the other hunts judge a made network: within 3e-3 of the size and 0.08 rad
// (past what the place rounds), no cell turned over, its seams closed.
void expectMadeOnTheSheet(const HuntNetwork& network, const tolvane_test::HuntMade& m)
{
    tolvane_test::expectOnTheSurface(network, m, 3e-3, 0.08 + 1e3 * tolvane_test::rounding(network));
}

// The cases not yet judged sound, by name: kept apart in tables of their own.
const std::set<std::string> kNotYet{
    // Ends spread round a node.
    "SphereOpposite6TenthsTinyOtherWay", "SphereOpposite9TenthsHuge", "SphereRound7TenthsUnitOtherWay",
    "SaddleOpposite6TenthsTinyFar", "SaddleOpposite9TenthsHugeFarOtherWay", "SaddleRound7TenthsHuge",
    "CylinderOpposite6TenthsUnitFarthestOtherWay", "CylinderOpposite9TenthsTinyFarthest", "CylinderRound5TenthsTinyFar",
    "CylinderRound7TenthsHugeFarOtherWay",
    // Spokes leaving 5e-7 rad apart.
    "SphereThreeOnTheRimHalfMillionthsUnit", "SphereFourHalfMillionthsUnitFarthestOtherWay",
    "SphereFiveHalfMillionthsTinyFar", "SaddleThreeOnTheRimHalfMillionthsTinyOtherWay",
    "SaddleFourHalfMillionthsTinyFarthest", "SaddleFiveHalfMillionthsHugeFarOtherWay",
    "CylinderThreeOnTheRimHalfMillionthsHuge", "CylinderFourHalfMillionthsUnitOtherWay",
    "CylinderFiveHalfMillionthsUnitFarthest"};

template <typename Case>
std::vector<Case> keptAs(std::vector<Case> cases, bool not_yet)
{
    std::erase_if(cases, [&](const Case& c) { return kNotYet.contains(c.name) != not_yet; });
    return cases;
}

// Whether a refusal names a face that runs along one curve twice, which no drawn face does.
bool namesAFaceWalkedTwice(const std::string& reason)
{
    for (std::size_t at = reason.find("(curves "); at != std::string::npos; at = reason.find("(curves ", at + 1)) {
        std::istringstream curves(reason.substr(at + 8, reason.find(')', at) - at - 8));
        std::set<int> seen;
        for (int id = 0; curves >> id;)
            if (!seen.insert(id).second)
                return true;
    }
    return false;
}

// Drawn (the other way round where `other_way`) and made on the sheet, or refused naming a figure,
// never saying any of the `untrue` words, nor, where no two curves cross (`crossing` false), naming
// a face that runs along one curve twice.
void expectMadeOnTheSheetOrRefusedTruly(const HuntNetwork& network, const std::string& name, bool other_way,
                                        bool crossing, const std::vector<std::string>& untrue)
{
    SCOPED_TRACE(network.name.substr(0, 300));
    ts::HuntDrawing drawing;
    drawing.other_way = other_way;
    const tolvane_test::HuntMade m = made(network, name, drawing);
    if (m.made.code == 0) {
        expectMadeOnTheSheet(network, m);
        return;
    }
    EXPECT_TRUE(ts::namesAFigure(m.made.reason)) << m.made.reason;
    EXPECT_TRUE(crossing || !namesAFaceWalkedTwice(m.made.reason)) << m.made.reason;
    for (const std::string& words : untrue)
        EXPECT_EQ(m.made.reason.find(words), std::string::npos) << m.made.reason;
}

// --- ends spread round a node ------------------------------------------------------------------

// Opposite: the first two curves listed at the node end `share` tolerances off it the opposite
// ways, the other two on it. Round: all four off it, four ways square to each other in pairs.
enum class Spread { Opposite, Round };

struct SpreadCase {
    std::string name;
    Sheet sheet;
    Spread spread;
    double share;
    Place place;
    bool other_way;
};

void PrintTo(const SpreadCase& c, std::ostream* out) { *out << c.name; }

constexpr int kMiddle = 5; // node (1, 1) of the 2 × 2 grid, numbered from 1

// The 2 × 2 grid on the sheet, its middle node's ends spread as the case says; `gap` set to how far
// each moved end stands off the node, in the world's units.
HuntNetwork spreadGrid(const SpreadCase& c, double& gap)
{
    const ts::GridFaces faces = ts::gridFaces({tolvane_test::centredGrid(c.sheet.centre, c.sheet.step, 2, 2)});
    HuntNetwork network =
        ts::carriedFaces(c.sheet.surface(), faces.nodes, faces.faces, placement(c.place), {}, faces.period);
    gap = c.share * tolvane_test::networkJointTolerance(network);
    const Eigen::Vector3d way = Eigen::Vector3d(0.3, 0.5, 0.8).normalized() * gap / network.scale;
    const Eigen::Vector3d square = way.cross(Eigen::Vector3d::UnitX()).normalized() * gap / network.scale;
    const std::vector<Eigen::Vector3d> ways =
        c.spread == Spread::Opposite ? std::vector<Eigen::Vector3d>{way, -way}
                                     : std::vector<Eigen::Vector3d>{way, -way, square, -square};
    std::size_t moved = 0;
    for (HuntCurve& curve : network.curves)
        if ((curve.start == kMiddle || curve.end == kMiddle) && moved < ways.size())
            ts::moveCurveEnd(curve, kMiddle, ways[moved++]);
    network.name += ", the middle node's ends spread " + std::to_string(c.share) + " tolerances round it";
    return network;
}

class MultiPatchHunt179Spread : public tolvane_test::RegistryTest, public testing::WithParamInterface<SpreadCase> {};

// Below a tolerance the node itself lies within the tolerance of every end, so the grid is made
// on the sheet, whichever end is listed first, and as the exact grid is: no further off the
// sheet than it by 1e-5 of the size, nor its normal by 1e-3 rad, where the ends move by 1e-6.
// Past one, no point does (two ends stand twice the share apart), so it is refused naming a gap
// past the tolerance and no wider than the ends stand, and a tolerance within a tenth of 1e-6 of
// the network's diameter.
TEST_P(MultiPatchHunt179Spread, MadeWhereOnePointMeetsEveryEndElseRefusedByTheGap)
{
    const SpreadCase& c = GetParam();
    double gap = 0.0;
    const HuntNetwork network = spreadGrid(c, gap);
    const double tolerance = tolvane_test::networkJointTolerance(network);
    SCOPED_TRACE(network.name.substr(0, 300));
    for (const bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "listed backwards" : "listed as drawn");
        ts::HuntDrawing drawing;
        drawing.other_way = c.other_way;
        drawing.listed_backwards = backwards;
        const tolvane_test::HuntMade m = made(network, c.name, drawing);
        if (c.share < 1.0) {
            SpreadCase exact_case = c;
            exact_case.share = 0.0;
            double none = 0.0;
            const tolvane_test::HuntMade exact = made(spreadGrid(exact_case, none), c.name + " exact", drawing);
            ASSERT_EQ(exact.made.code, 0) << exact.made.reason;
            expectMadeOnTheSheet(network, m);
            EXPECT_LE(m.measure.off, exact.measure.off + 1e-5 * m.measure.size) << "moved off the sheet";
            EXPECT_LE(m.measure.normal_angle, exact.measure.normal_angle + 1e-3) << "its normal turned";
            continue;
        }
        ASSERT_NE(m.made.code, 0) << "ends " << 2 * gap << " apart made as one node";
        const double named = ts::figureAfter(m.made.reason, " by ");
        const double named_tolerance = ts::figureAfter(m.made.reason, "tolerance of ");
        std::printf("each end %.4g off, named %.4g; tolerance %.4g, named %.4g\n", gap, named, tolerance,
                    named_tolerance);
        EXPECT_GT(named, named_tolerance) << m.made.reason;
        EXPECT_LE(named, 2.02 * gap) << m.made.reason;
        EXPECT_NEAR(named_tolerance, tolerance, 0.1 * tolerance) << m.made.reason;
    }
}

std::vector<SpreadCase> spreadCases()
{
    const std::vector<std::pair<Spread, double>> spreads{
        {Spread::Opposite, 0.3}, {Spread::Opposite, 0.6}, {Spread::Opposite, 0.9}, {Spread::Opposite, 1.1},
        {Spread::Opposite, 3.0}, {Spread::Opposite, 10.0}, {Spread::Round, 0.45}, {Spread::Round, 0.7},
        {Spread::Round, 1.1}};
    std::vector<SpreadCase> cases;
    std::size_t dealt = 0;
    for (const Sheet& sheet : kSheets)
        for (const auto& [spread, share] : spreads) {
            const Place& place = kPlaces[dealt % kPlaces.size()];
            const bool other_way = dealt % 2 == 1;
            ++dealt;
            const std::string tenths = std::to_string(static_cast<int>(std::lround(10 * share)));
            cases.push_back({std::string(sheet.name) + (spread == Spread::Opposite ? "Opposite" : "Round") + tenths +
                                 "Tenths" + place.name + (other_way ? "OtherWay" : ""),
                             sheet, spread, share, place, other_way});
        }
    return cases;
}

// Made within 4.8e-7 of the size and 9.3e-6 rad (as the exact grid within 1e-5 and 1e-3 rad)
// below half a tolerance, whichever end comes first; refused past one, naming the ends as far
// apart as they stand and the tolerance, at every size and place.
INSTANTIATE_TEST_SUITE_P(Hunt179Spread, MultiPatchHunt179Spread, testing::ValuesIn(keptAs(spreadCases(), false)),
                         tolvane_test::caseName<SpreadCase>);

// Not yet. Ends 0.6, 0.7 and 0.9 tolerances off the node, which lies within that of every end,
// are refused whenever the first end listed is one of two standing apart by more than a
// tolerance: "node 5 is given two positions, apart by 0.157, more than the network's tolerance of
// 0.0872" on the sphere 1e5 across (1.8 tolerances; listed backwards the same grid is made, 8.8e-7
// of the size off), 1.05e-10 against 8.72e-11 at 1e-4 (1.2), 1.22e-6 against 8.72e-7 with four
// ends off 0.7 (1.4), alike on the saddle (1.37e-10 against 1.14e-10, 0.206 against 0.114, 0.16
// against 0.114) and the cylinder (1.18e-6 against 9.83e-7 1e6 sizes out, 1.77e-10 against
// 9.83e-11, 0.138 against 0.0983). The interface reads each end against the first given for its
// node (kernel/interface/multipatch/multipatch_api.cpp, networkFromArrays) rather than against
// the point it then stands the node at (nodePosition), so the verdict turns on the listing. And
// on the cylinder with its four ends 0.45 tolerances off, 1e-4 across 1e3 sizes out, either
// listing is made 1.64e-4 of the size off the cylinder and its normal 0.0115 rad off (4.7e-6
// along the sides), reported sound, where the exact grid is 1.35e-13 and 2.1e-8 rad off: the
// curves all moved by under 5e-7 of the size, the patches inside leave the sheet (the same
// 1.64e-4 and 0.0115 rad with two ends 0.9 off, 1e5 across, listed backwards, where the node
// stays at the two exact ends), which reads as the cylinder no longer held by the patches of
// moved curves (kernel/multipatch/network_topology.cpp, the quadric the sides are held to).
INSTANTIATE_TEST_SUITE_P(DISABLED_Hunt179SpreadOff, MultiPatchHunt179Spread,
                         testing::ValuesIn(keptAs(spreadCases(), true)), tolvane_test::caseName<SpreadCase>);

// --- two curves leaving a node nearly along each other -----------------------------------------

// Spokes from the sheet's centre out to `step.x()` of its parameters at `spokes` (rad, ascending),
// a triangle between each two in turn (and between the last and the first where `closed`, the
// centre then inside the fan). The second spoke bows toward the first, so that it leaves the
// centre `apart` rad from it in the parameters and the face between them closes there on a cusp.
struct CuspCase {
    std::string name;
    Sheet sheet;
    std::vector<double> spokes;
    bool closed;
    double apart;
    Place place;
    bool other_way;
};

void PrintTo(const CuspCase& c, std::ostream* out) { *out << c.name; }

HuntNetwork cuspFan(const CuspCase& c)
{
    std::vector<Eigen::Vector2d> nodes{c.sheet.centre};
    for (const double angle : c.spokes)
        nodes.push_back(c.sheet.centre + c.sheet.step.x() * Eigen::Vector2d(std::cos(angle), std::sin(angle)));
    const int spokes = static_cast<int>(c.spokes.size());
    std::vector<std::vector<int>> faces;
    for (int k = 1; k < spokes; ++k)
        faces.push_back({0, k, k + 1});
    if (c.closed)
        faces.push_back({0, spokes, 1});
    // A bow of b sin πt of the chord turns the side's start off its chord by atan(π b).
    const double bow = -std::tan(c.spokes[1] - c.spokes[0] - c.apart) / std::numbers::pi;
    HuntNetwork network = ts::carriedFaces(c.sheet.surface(), nodes, faces, placement(c.place), {{0, 2, bow}});
    std::ostringstream name;
    name << ", two spokes leaving " << c.apart << " rad apart";
    network.name += name.str();
    return network;
}

class MultiPatchHunt179Cusp : public tolvane_test::RegistryTest, public testing::WithParamInterface<CuspCase> {};

// The spokes bend apart at once (the bowed one across the parameters by some 1.2 over its length,
// the other not), so they are no curves along each other, and meet only at the centre: the fan is
// made on the sheet, or refused naming a figure, never as two curves that leave the centre bending
// alike or as a face whose boundary crosses itself.
TEST_P(MultiPatchHunt179Cusp, MadeOnTheSheetOrRefusedNamingTheCusp)
{
    const CuspCase& c = GetParam();
    expectMadeOnTheSheetOrRefusedTruly(cuspFan(c), c.name, c.other_way, false, {"along each other", "crosses itself"});
}

std::vector<CuspCase> cuspCases()
{
    struct Fan {
        const char* name;
        std::vector<double> spokes;
        bool closed;
    };
    const std::vector<Fan> fans{{"ThreeOnTheRim", {0.2, 0.8, 2.0}, false},
                                {"Four", {0.2, 0.8, 2.7, 4.6}, true},
                                {"Five", {0.2, 0.8, 2.1, 3.4, 4.8}, true}};
    const std::vector<std::pair<const char*, double>> aparts{
        {"Half", 5e-7}, {"Two", 2e-6}, {"Five", 5e-6}, {"Twenty", 2e-5}, {"TenThousand", 1e-2}};
    std::vector<CuspCase> cases;
    std::size_t dealt = 0;
    for (const Sheet& sheet : kSheets)
        for (const Fan& fan : fans)
            for (const auto& [words, apart] : aparts) {
                const Place& place = kPlaces[dealt % kPlaces.size()];
                const bool other_way = dealt % 2 == 1;
                ++dealt;
                cases.push_back({std::string(sheet.name) + fan.name + words + "Millionths" + place.name +
                                     (other_way ? "OtherWay" : ""),
                                 sheet, fan.spokes, fan.closed, apart, place, other_way});
            }
    return cases;
}

// Refused, each naming what it misses: from 2e-6 to 2e-5 rad the cusp's patch leaves its
// boundary by 3.2e-3 to 3.7e-3 of the size and folds at 78 to 97 of 625 samples (the tips under 1°
// the kernel's known faults name); at 1e-2 rad, cut, the patches' tangent planes 1.7e-4 to 2.2e-4
// rad or their normal curvatures 0.085 to 0.27 apart along the cut. None is made.
INSTANTIATE_TEST_SUITE_P(Hunt179Cusp, MultiPatchHunt179Cusp, testing::ValuesIn(keptAs(cuspCases(), false)),
                         tolvane_test::caseName<CuspCase>);

// Not yet: spokes leaving 5e-7 rad apart, below the 1e-6 within which the kernel reads them as one
// direction and orders them by their bends (kernel/multipatch/network_topology.cpp, orderAround),
// are refused untruly. On the sphere "the boundary of face 0 crosses itself: curves 20000 and
// 20002 cross near" the centre, where the two only meet; on the saddle "curves leave node 1 along
// each other, in one direction and bending alike", though one bends across by some 1.2 over its
// length and the other not (at 1e-4 and 1e5, far out); on the cylinder the faces are walked
// wrong, a loop of 9 or 10 curves running along some twice, then refused as crossing itself or as
// folding (leaving its boundary by 0.163 to 0.252 of the size).
INSTANTIATE_TEST_SUITE_P(DISABLED_Hunt179CuspOff, MultiPatchHunt179Cusp, testing::ValuesIn(keptAs(cuspCases(), true)),
                         tolvane_test::caseName<CuspCase>);

// --- a node a few tolerances off a side it does not end at -------------------------------------

// A coarse quad beside two fine ones over the sheet's centre, cells of its `step`, the fine
// quads' shared node `off` joint tolerances out of the coarse quad's side (into it where
// negative) instead of on it: the side passes that near a node it does not end at, and between it
// and the fine quads' two sides runs a sliver triangle that wide, a face of its own.
struct SliverCase {
    std::string name;
    Sheet sheet;
    double off;
    Place place;
    bool other_way;
};

void PrintTo(const SliverCase& c, std::ostream* out) { *out << c.name; }

HuntNetwork sliverBeside(const SliverCase& c)
{
    const auto at = [&](double x, double y) {
        return Eigen::Vector2d(c.sheet.centre + Eigen::Vector2d(x - 1.0, y - 0.5).cwiseProduct(c.sheet.step));
    };
    const auto drawn = [&](double off) {
        const std::vector<Eigen::Vector2d> nodes{at(0, 0), at(1, 0), at(2, 0),         at(0, 1),
                                                 at(1, 1), at(2, 1), at(1 + off, 0.5), at(2, 0.5)};
        return ts::carriedFaces(c.sheet.surface(), nodes, {{0, 1, 4, 3}, {1, 2, 7, 6}, {6, 7, 5, 4}, {1, 6, 4}},
                                placement(c.place));
    };
    // The node's push in the parameters that stands it `off` tolerances from the side on the sheet,
    // to first order: the tolerance over the sheet's stretch across the side there.
    const HuntNetwork exact = drawn(0.0);
    const CarriedSurface surface = c.sheet.surface();
    constexpr double kStep = 1e-6;
    const Eigen::Vector3d across =
        (surface.point(at(1 + kStep, 0.5)) - surface.point(at(1 - kStep, 0.5))) / (2 * kStep);
    const double push = c.off * tolvane_test::networkJointTolerance(exact) / (exact.scale * across.norm());
    HuntNetwork network = drawn(push);
    network.name += ", the fine quads' node " + std::to_string(c.off) + " tolerances off the coarse one's side";
    return network;
}

class MultiPatchHunt179Sliver : public tolvane_test::RegistryTest, public testing::WithParamInterface<SliverCase> {};

// The sliver is a face the sheet passes through like the rest: made on the sheet with all four
// faces, or refused naming a figure, never as a gap or a node given twice, since every curve ends
// on its own node.
TEST_P(MultiPatchHunt179Sliver, MadeOnTheSheetOrRefusedNamingTheSliver)
{
    const SliverCase& c = GetParam();
    // Pushed into the coarse quad, the fine quads' shared side crosses the coarse one.
    expectMadeOnTheSheetOrRefusedTruly(sliverBeside(c), c.name, c.other_way, c.off < 0,
                                       {"more than the network's tolerance"});
}

std::vector<SliverCase> sliverCases()
{
    const std::vector<std::pair<const char*, double>> offs{
        {"One", 1.0}, {"Three", 3.0}, {"Ten", 10.0}, {"InThree", -3.0}};
    std::vector<SliverCase> cases;
    std::size_t dealt = 0;
    for (const Sheet& sheet : kSheets)
        for (const auto& [words, off] : offs) {
            const Place& place = kPlaces[dealt % kPlaces.size()];
            const bool other_way = dealt % 2 == 1;
            ++dealt;
            cases.push_back({std::string(sheet.name) + words + "Tolerances" + place.name + (other_way ? "OtherWay" : ""),
                             sheet, off, place, other_way});
        }
    return cases;
}

// Refused, naming what each misses: one tolerance off, the coarse side and the node's curve
// touching within the tolerance (7.28e-7 against 7.28e-7 at unit size, the node drawn that far off
// to first order), or on the saddle 1e5 across folding as further off; 3 and 10 tolerances off,
// the sliver's patch leaving its boundary by 4.6e-3 to 6.1e-3 of the size and folding at 180 to
// 182 of 625 samples (the tips under 1° the kernel's known faults name); pushed 3 tolerances into
// the coarse quad, the fine quads' shared side crossing the coarse side, as it does.
INSTANTIATE_TEST_SUITE_P(Hunt179Sliver, MultiPatchHunt179Sliver, testing::ValuesIn(sliverCases()),
                         tolvane_test::caseName<SliverCase>);

} // namespace
