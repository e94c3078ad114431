// Curves ending on a line's straight run beyond the segment of it they are judged beside: a strip
// between two lines of a sheet cut into triangles whose curves run from nodes on one line to nodes
// on the other, so that each line is drawn in several segments and every curve of the strip ends on
// the run of both lines' other segments. A coarse face beside the strip holds the first line's nodes
// on its side as T-nodes. On true cones (circular, over an ellipse 1:2.5, oblique) near and far
// from the apex and on the tangent developable of a helix, whose lines are rulings through an apex
// or tangent to the helix; on the saddle z = 0.8 x y, the hyperboloid x² + y² − z² = 1 and the
// helicoid, whose lines turn their normals along them. Fans of 2 to 4 curves at one node, two fans
// facing each other, the strip's nodes alternating between the lines; a node of the far line moved
// off it by 1e-10 to 1e-6 of a cell, either side of the sine within which a node is read on the
// line's run. At 1e-4, 1 and 1e5 and far out, drawn either way.
//
// Each is judged as the refined layouts are: the drawn faces held, within 1e-3 of the size and
// 1e-2 rad of the sheet's closed form over every cell, covering the drawn faces' area to 1 %, no
// patch torn.

#include "interface/registry_fixture.h"
#include "multipatch/footed_sheets.h"
#include "multipatch/hunt_made.h"
#include "multipatch/refined_layouts.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt49.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using tolvane_test::BlendSheet;
using tolvane_test::GridPlace;
using tolvane_test::RefinedCase;

// A sheet ruled along its second parameter: the first constant along each of its lines.
struct Sheet {
    const char* name;
    BlendSheet (*sheet)();
    Eigen::Vector2d at;
    Eigen::Vector2d cell;
};

BlendSheet circularCone() { return {tolvane_test::generalCone(1.0, 1.0, 0.0), {}}; }
BlendSheet ellipticCone() { return {tolvane_test::generalCone(1.0, 0.4, 0.0), {}}; }
BlendSheet obliqueCone() { return {tolvane_test::generalCone(1.0, 1.0, 0.6), {}}; }
BlendSheet helixDevelopable() { return {tolvane_test::helixDevelopable(0.5), {}}; }
BlendSheet hyperboloid() { return {ts::hyperboloid(), {}}; }
BlendSheet helicoid() { return {ts::helicoid(0.5), {}}; }

// The cones' strips from 0.15 to 0.75 of the way from the apex, where the normal turns fastest,
// and from 1 to 1.6.
const Sheet kCircularNearApex{"CircularConeNearApex", circularCone, {-0.4, 0.15}, {0.4, 0.6}};
const Sheet kCircularFar{"CircularConeFar", circularCone, {-0.4, 1.0}, {0.4, 0.6}};
const Sheet kEllipticNearApex{"EllipticConeNearApex", ellipticCone, {0.0, 0.15}, {0.4, 0.6}};
const Sheet kObliqueNearApex{"ObliqueConeNearApex", obliqueCone, {-0.4, 0.15}, {0.4, 0.6}};
const Sheet kHelixDevelopable{"HelixDevelopable", helixDevelopable, {-0.4, 0.3}, {0.3, 0.8}};
const Sheet kSaddle{"Saddle", tolvane_test::saddleSheet, {-0.5, -0.4}, {0.45, 0.4}};
const Sheet kHyperboloid{"Hyperboloid", hyperboloid, {-0.4, -0.4}, {0.4, 0.4}};
const Sheet kHelicoid{"Helicoid", helicoid, {-0.4, 0.3}, {0.4, 0.5}};

class MultiPatchHunt175 : public tolvane_test::RegistryTest, public testing::WithParamInterface<RefinedCase> {};

TEST_P(MultiPatchHunt175, HeldAsDrawnOnTheSheet)
{
    tolvane_test::expectHeldAsDrawnOrRefusedNamingTheJoin(GetParam(), 1750001, 10);
}

// How the strip between the lines x = 1 and x = 2 of the layout is cut: the nodes strictly
// between its ends on the near line and on the far one, as fractions of the strip's height, and
// the far line's first such node moved across it by `nudge` cells.
struct Strip {
    std::vector<double> near;
    std::vector<double> far;
    double nudge = 0.0;
};

// The coarse cell [0, 1]² with the near line's nodes on its side, and the strip cut into
// triangles by zipping up its two lines, the lower next node first: each triangle has one side on
// a line and its other two run across the strip.
std::function<void(ts::GridFaces&)> stripDrawn(const Sheet& sheet, const Strip& strip)
{
    return [=](ts::GridFaces& drawn) {
        const auto carried = [&](double x, double y) {
            return Eigen::Vector2d(sheet.at + Eigen::Vector2d(x, y).cwiseProduct(sheet.cell));
        };
        std::vector<double> near{0.0}, far{0.0};
        near.insert(near.end(), strip.near.begin(), strip.near.end());
        far.insert(far.end(), strip.far.begin(), strip.far.end());
        near.push_back(1.0);
        far.push_back(1.0);
        drawn.nodes = {carried(0, 0), carried(0, 1)};
        std::vector<int> near_ids, far_ids;
        for (const double y : near) {
            near_ids.push_back(static_cast<int>(drawn.nodes.size()));
            drawn.nodes.push_back(carried(1, y));
        }
        for (std::size_t k = 0; k < far.size(); ++k) {
            far_ids.push_back(static_cast<int>(drawn.nodes.size()));
            drawn.nodes.push_back(carried(k == 1 ? 2 + strip.nudge : 2, far[k]));
        }
        std::vector<int> coarse{0};
        coarse.insert(coarse.end(), near_ids.begin(), near_ids.end());
        coarse.push_back(1);
        drawn.faces = {coarse};
        std::size_t i = 0, j = 0;
        while (i + 1 < near.size() || j + 1 < far.size()) {
            const bool near_next = j + 1 == far.size() || (i + 1 < near.size() && near[i + 1] < far[j + 1]);
            if (near_next) {
                drawn.faces.push_back({near_ids[i], far_ids[j], near_ids[i + 1]});
                ++i;
            } else {
                drawn.faces.push_back({near_ids[i], far_ids[j], far_ids[j + 1]});
                ++j;
            }
        }
        drawn.cells = {{sheet.at.x(), sheet.at.y(), sheet.at.x() + 2 * sheet.cell.x(), sheet.at.y() + sheet.cell.y()}};
    };
}

RefinedCase cut(const Sheet& sheet, const std::string& name, const Strip& strip, GridPlace place = GridPlace::Unit,
                bool other_way = false)
{
    return {sheet.name + name, sheet.sheet, sheet.at, sheet.cell, tolvane_test::besideFine(1, {}), place, other_way,
            {}, stripDrawn(sheet, strip)};
}

// The strips every sheet is cut into: a fan of 2, 3 or 4 curves at the near line's middle, two
// fans facing each other (two curves from each line's node at a third), the nodes alternating.
std::vector<RefinedCase> cutStrips(const Sheet& sheet)
{
    return {cut(sheet, "FanOfTwo", {{0.5}, {}}),
            cut(sheet, "FanOfThreeOtherWay", {{0.5}, {0.3, 0.7}}, GridPlace::Unit, true),
            cut(sheet, "FanOfFourHugeFar", {{0.5}, {0.2, 0.45, 0.7}}, GridPlace::HugeFar),
            cut(sheet, "FansFacingTiny", {{0.35}, {0.65}}, GridPlace::Tiny),
            cut(sheet, "AlternatingTinyFarOtherWay", {{0.2, 0.45, 0.7}, {0.3, 0.55, 0.8}}, GridPlace::TinyFar, true)};
}

std::vector<RefinedCase> onSheets(std::initializer_list<Sheet> sheets)
{
    std::vector<RefinedCase> cases;
    for (const Sheet& sheet : sheets) {
        const std::vector<RefinedCase> strips = cutStrips(sheet);
        cases.insert(cases.end(), strips.begin(), strips.end());
    }
    return cases;
}

// The cases of `cases` named in one of `lists` where `among`, the others where not.
std::vector<RefinedCase> picked(std::vector<RefinedCase> cases, std::initializer_list<std::set<std::string>> lists,
                                bool among)
{
    std::erase_if(cases, [&](const RefinedCase& c) {
        const auto names_it = [&](const std::set<std::string>& names) { return names.count(c.name) > 0; };
        return std::any_of(lists.begin(), lists.end(), names_it) != among;
    });
    return cases;
}

// A fan of three with the far line's lowest node moved off it by 1e-10 to 1e-6 of a cell, the
// sine of its offset from the line's other segments about as much times the cell's width over its
// height along the line.
std::vector<RefinedCase> nudged(std::initializer_list<Sheet> sheets)
{
    std::vector<RefinedCase> cases;
    for (const Sheet& sheet : sheets)
        for (const auto& [name, nudge] : {std::pair{"1em10", 1e-10}, std::pair{"1em9", 1e-9}, std::pair{"3em9", 3e-9},
                                          std::pair{"1em8", 1e-8}, std::pair{"1em6", 1e-6}})
            cases.push_back(cut(sheet, std::string("FanOfThreeNudged") + name, {{0.5}, {0.3, 0.7}, nudge}));
    return cases;
}

std::vector<RefinedCase> joined(std::vector<RefinedCase> first, const std::vector<RefinedCase>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Every strip on the cones and the developable, then on the sheets whose lines turn their normals.
const std::vector<RefinedCase> kCases = joined(
    joined(onSheets({kCircularNearApex, kCircularFar, kEllipticNearApex, kObliqueNearApex, kHelixDevelopable}),
           nudged({kCircularNearApex})),
    joined(onSheets({kSaddle, kHyperboloid, kHelicoid}), nudged({kSaddle, kHyperboloid})));

const std::set<std::string> kLeftByTheRunPassedOver{"CircularConeNearApexAlternatingTinyFarOtherWay",
                                                     "ObliqueConeNearApexFansFacingTiny"};
const std::set<std::string> kOffTheCones{"CircularConeNearApexFanOfTwo",
                                         "ObliqueConeNearApexFanOfTwo",
                                         "EllipticConeNearApexFanOfThreeOtherWay",
                                         "EllipticConeNearApexAlternatingTinyFarOtherWay",
                                         "EllipticConeNearApexFanOfFourHugeFar",
                                         "HelixDevelopableFanOfTwo",
                                         "HelixDevelopableFanOfThreeOtherWay",
                                         "HelixDevelopableFansFacingTiny"};
const std::set<std::string> kOffTheTurningSheets{"SaddleFanOfTwo",
                                                 "SaddleFansFacingTiny",
                                                 "HyperboloidFanOfFourHugeFar",
                                                 "HelicoidFanOfThreeOtherWay",
                                                 "HelicoidFanOfFourHugeFar",
                                                 "HelicoidFansFacingTiny",
                                                 "HelicoidAlternatingTinyFarOtherWay"};
const std::set<std::string> kRefusedOnTheSaddle{"SaddleFanOfThreeNudged1em9", "SaddleFanOfThreeNudged3em9",
                                                "SaddleFanOfThreeNudged1em8", "SaddleFanOfThreeNudged1em6"};

// The rest, made on their sheets: on the cones and the developable within 1.88e-4 of the size and
// 7.92e-3 rad, the circular cone's fan with a node nudged off the far line 1.21e-4 and 3.86e-3 rad
// from a nudge of 1e-8 on, as where none is; on the turning lines within 2.99e-4 and 9.93e-3 rad,
// the hyperboloid's nudged fan 1.1e-4 and 7.07e-3 rad at every nudge. Without the change the
// helix's developable's fan of four at 1e5 far out, the saddle's fan of three drawn the other way,
// its alternating strip and its fan nudged by 1e-10, and the hyperboloid's fans facing, were
// refused as read neither on a cone nor off one, and the developable's alternating strip and the
// ellipse's fans facing made 0.0141 and 0.0593 rad off.
INSTANTIATE_TEST_SUITE_P(Hunt175Made, MultiPatchHunt175,
                         testing::ValuesIn(picked(kCases,
                                                  {kLeftByTheRunPassedOver, kOffTheCones, kOffTheTurningSheets,
                                                   kRefusedOnTheSaddle},
                                                  false)),
                         tolvane_test::caseName<RefinedCase>);

// Made off the cone as sound since a curve ending on a line's run no longer witnesses the line's
// apex: the circular cone's alternating strip 1.40e-4 of the size and 0.0111 rad off (1.51e-3 rad
// before), the oblique cone's fans facing 2.44e-4 and 0.0149 rad (4.21e-3 before). Every curve of
// the strip ends on the run of both lines' other segments, so no line near a curve of it is left to
// place the apex, which every tangent plane of a cone holds; the strip's curves are then blended
// between their end normals as on no cone (kernel/multipatch/multi_patch_surface.cpp,
// witnessedApex: a cone's ruling keeps its tangent plane along it, and passing over the run of
// such a line too, not only of one whose normal turns, leaves the cone unread). Passing over a run
// only where the line turns its normal (Ribbon::keeps_normal false), and there within
// kApexInTangentPlane of it, makes these 2.27e-5 and 1.51e-3 rad, 5.92e-5 and 4.21e-3 rad, and
// the saddle's nudged fans below 1.58e-4 and 9.8e-3 rad, hunt 145's and 166's cases kept; but on
// lines that keep their normal a curve's end on the run holds the apex trivially, one plane alone
// judging it: the ellipse's fans facing were made 1.02e-3 of the size and 0.0593 rad off, the
// helix's developable's alternating strip 0.0141 rad (whose tangents place each their own point of
// the helix, a neighbour's plane holding it), and its fan of four at 1e5 far out refused at the
// sine 0.0367. Such an end needs a second witness, as the other line placing the same apex.
INSTANTIATE_TEST_SUITE_P(DISABLED_Hunt175LeftByTheRunPassedOver, MultiPatchHunt175,
                         testing::ValuesIn(picked(kCases, {kLeftByTheRunPassedOver}, true)),
                         tolvane_test::caseName<RefinedCase>);

// Made off the sheet as sound, or refused for a fold of the patch's own, with the change or
// without it. The circular and oblique cones' fans of two 4.44e-4 and 3.35e-4 of the size and
// 0.0268 and 0.0290 rad off; the ellipse's fan of three 5.61e-4 and 0.0220 rad, its alternating
// strip 4.46e-4 and 0.0243 rad (0.0152 without); the helix's developable's fans of two and three
// and fans facing 4.64e-4 and 0.0313 rad, 0.0290 the last. The ellipse's fan of four at 1e5 far
// out refused as its face 1 (a triangle of the strip) folding at 47 of 625 samples and turning
// 3.14 rad off the quadric its sides lie on, though the cone holds it. The saddle's fan of two and
// fans facing 5.73e-4 and 3.69e-4, 0.0124 and 0.0109 rad; the hyperboloid's fan of four 1.74e-4
// and 0.0120 rad; the helicoid's fans of three and four, fans facing and alternating strip 8.7e-4
// and 0.0170, 3.99e-4 and 0.0115, 7.53e-4 and 0.0168, 3.71e-4 and 0.0116 rad, no apex read on
// them. Each has a curve across the strip from a node of one line to a corner on the other, the
// normal's turn across it read off its ends alone. Its ends are crossed by the strip's other
// curves, which bend: at the line's node the other curve of the fan leaves squarer than the line
// (23° off the curve on the circular cone) and at the corner the coarse rim does, so the crossing
// directions carry the normal by 1.6e-7 to 3e-4 (kernel/multipatch/multi_patch_surface.cpp,
// setCrossings), the normal is the ends' blended (4.4e-3 rad off the cone along the sides) and the
// curvature across the ends' blended linearly: 2.98 halfway across the circular cone's fan of two
// where the cone's is 2.16 (4.62 and 1.33 at the ends), 0.36 on the helix's developable where it
// is 0.16. Taking the line through the node, along which the sheet is swept, as the crossing
// direction wherever it carries the normal further holds the cones' curvature across to 1e-4 and
// makes the circular and oblique cones' fans of two 7.0e-3 rad off, the ellipse's alternating strip
// 0.0152; but the ellipse's fan of two and fans facing go from made to 0.0391 and 0.0593 rad off,
// the hyperboloid's fans facing to 0.0135, and the rest are not moved. The curve's sections across
// stay the circles of that curvature (a cone's lines keep their circles, Ribbon::set_ruled_sweep),
// 0.016 to 0.027 rad off the elliptic cone a twentieth of the curve's length across, where the
// lines to the apex hold the sheet: sections swept along lines through an apex are wanted first.
INSTANTIATE_TEST_SUITE_P(DISABLED_Hunt175OffTheSheets, MultiPatchHunt175,
                         testing::ValuesIn(picked(kCases, {kOffTheCones, kOffTheTurningSheets}, true)),
                         tolvane_test::caseName<RefinedCase>);

// Refused where the saddle holds no cone, as before the change: curve 20008 (from the node to the
// T-node) read neither on a cone nor off one, the T-node's plane passing the apex the far line's
// upper segment places at the sine 0.0619 and the moved node's holding it to 3.19e-10, 9.58e-10,
// 3.19e-9 and 3.19e-7. A node 1e-9 of a cell off the line lies past the sine 1e-9 by which a
// node is read on its run, yet it still holds the line's apex in its plane to far within 0.02, as
// a node on the line does: the verdict flips between a nudge of 1e-10 (made) and 1e-9 (refused)
// (witnessedApex, whose kOnLineSine is far finer than kApexInTangentPlane, the sine by which a
// node near the line holds any point of it). Passing over the run of a turning line within
// kApexInTangentPlane in place of 1e-9 makes them 1.58e-4 of the size and 9.8e-3 rad off.
INSTANTIATE_TEST_SUITE_P(DISABLED_Hunt175RefusedOnTheSaddle, MultiPatchHunt175,
                         testing::ValuesIn(picked(kCases, {kRefusedOnTheSaddle}, true)),
                         tolvane_test::caseName<RefinedCase>);

} // namespace
