// Grids over the blends a designer draws between sheets that touch tangentially along a curved
// line (G1 there, the curvature across jumping): a pipe elbow (a cylinder, a quarter torus, a
// cylinder, tangent along circles), a capsule (a hemisphere on its cylinder), a plane rolling over
// a torus' top into a cylinder (a rounded edge), a cylinder standing on a plane through a concave
// quarter-torus fillet (a saddle), a cone into its sphere, and two planes at 60° to 150° joined by
// a round fillet. Every sheet is a profile of lines and arcs joined tangentially, swept round an
// axis, along a ruling or as the axis of a tube; its closed form is the distance to that profile.
// Grids whose curves cross the joins (each broken there, so every span is drawn from one sheet)
// must be made, and within 1e-3 of the size and 1e-2 rad of the segmentwise sheet over every cell;
// grids whose faces end on a join may be refused naming the curvature's jump there, which must be
// the sheets' own jump across it. At 1e-4, 1 and 1e5 and far out, drawn either way.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/tangent_profiles.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt49.h"
#include "support/hard_hunt_networks.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using tolvane_test::GridPlace;
using ts::CarriedSurface;
using ts::HuntNetwork;
using tolvane_test::BlendSheet;
using tolvane_test::breakAtTheJoins;
using tolvane_test::capsule;
using tolvane_test::grid;
using tolvane_test::roundedEdge;
using tolvane_test::roundedEdgeOf;
using tolvane_test::TangentProfile;

constexpr double kPi = std::numbers::pi;

// An elbow of bend radius 1.5 and tube radius 0.5 turning by `turn`, between straight runs of 0.8.
BlendSheet elbow(double turn)
{
    return tube("pipe elbow", TangentProfile({0.0, 0.0}, 0.0).then(0.8, 0.0).then(1.5 * turn, 1 / 1.5).then(0.8, 0.0),
                0.5);
}

// The plane z = 0 from ρ = 2.2 in to ρ = 1.5, curving up through a concave quarter torus of tube
// radius 0.5 into the cylinder ρ = 1 standing on it.
BlendSheet filletedFoot()
{
    return swept("plane through a concave fillet into a standing cylinder",
                 TangentProfile({2.2, 0.0}, kPi).then(0.7, 0.0).then(0.25 * kPi, -1 / 0.5).then(0.8, 0.0));
}

// The sphere of radius 1 about the origin, from its bottom up to 30° below its equator, running on
// into its tangent cone there.
BlendSheet coneIntoSphere()
{
    return swept("sphere into its tangent cone",
                 TangentProfile({std::sin(0.05), -std::cos(0.05)}, 0.05).then(kPi / 3 - 0.05, 1.0).then(1.0, 0.0));
}

// The planes meeting at `angle` joined by a round fillet of radius 0.6 (the planes' lines turning
// by π − angle through it), each plane running 0.8 from it.
BlendSheet filletedPlanes(double angle)
{
    return extruded("two planes joined by a round fillet",
                    TangentProfile({0.0, 0.0}, 0.0).then(0.8, 0.0).then(0.6 * (kPi - angle), 1 / 0.6).then(0.8, 0.0));
}

// The normal curvature along the first parameter at (u, v), read by one-sided second differences
// from u onwards by `step` (negative: from u back).
double curvatureAcross(const CarriedSurface& s, double u, double v, double step)
{
    const Eigen::Vector3d p0 = s.point({u, v}), p1 = s.point({u + step, v}), p2 = s.point({u + 2 * step, v});
    const Eigen::Vector3d pv = s.point({u, v + 1e-6}) - s.point({u, v - 1e-6});
    const Eigen::Vector3d pu = (4 * p1 - 3 * p0 - p2) / (2 * step);
    const Eigen::Vector3d puu = (p0 - 2 * p1 + p2) / (step * step);
    return puu.dot(pu.cross(pv).normalized()) / pu.squaredNorm();
}

struct BlendCase {
    std::string name;
    std::function<BlendSheet()> sheet;
    ts::QuadGrid grid;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
    // Faces ending on a join, their sides along it: no one second form meets the curvatures of
    // both sheets at a node there, so a refusal naming the jump is as sound as a surface.
    bool ends_on_the_join = false;
};

class MultiPatchHunt157Blends : public tolvane_test::RegistryTest, public testing::WithParamInterface<BlendCase> {};

TEST_P(MultiPatchHunt157Blends, OnTheSegmentwiseSheetOrRefusedNamingTheJump)
{
    const BlendCase& c = GetParam();
    const BlendSheet blend = c.sheet();
    const ts::GridFaces drawn = ts::gridFaces({c.grid});
    HuntNetwork network = ts::carriedFaces(blend.surface, drawn.nodes, drawn.faces,
                                           tolvane_test::gridPlacement(c.place, 1570001, {0.4, -0.7, 0.6}));
    breakAtTheJoins(network, drawn, blend.joins);
    SCOPED_TRACE(network.name.substr(0, 300));
    const tolvane_test::HuntMade m = tolvane_test::expectTheirOwnFacesOrRefused(
        network, 1570002, c.other_way, [&] { return ts::cellsArea(blend.surface, drawn); });
    if (m.made.code == 0) {
        tolvane_test::expectOnTheSurface(network, m, 1e-3, 1e-2);
        return;
    }
    ASSERT_TRUE(c.ends_on_the_join) << "refused a grid crossing the joins, which the sheet passes: " << m.made.reason;
    std::smatch named;
    ASSERT_TRUE(std::regex_search(m.made.reason, named, std::regex(R"(jumps by ([-+.e0-9]+) times)")))
        << "refused for a reason other than the curvature's jump at the join: " << m.made.reason;
    // The jump across the join at any node on it, times the diagonal of the box round the curves
    // as placed, as the refusal reads the network's size.
    Eigen::Vector3d low = Eigen::Vector3d::Constant(1e300), high = -low;
    for (const ts::HuntCurve& curve : network.curves)
        for (int k = 0; k <= 200; ++k) {
            const Eigen::Vector3d p = network.world(curve.at(k / 200.0)) - network.origin;
            low = low.cwiseMin(p);
            high = high.cwiseMax(p);
        }
    const double size = (high - low).norm() / network.scale;
    const double figure = std::stod(named[1].str());
    double nearest = std::numeric_limits<double>::infinity();
    for (const Eigen::Vector2d& q : drawn.nodes)
        for (const double join : blend.joins)
            if (std::abs(q.x() - join) < 1e-12) {
                const double jump = std::abs(curvatureAcross(blend.surface, join, q.y(), 1e-4) -
                                             curvatureAcross(blend.surface, join, q.y(), -1e-4)) *
                                    size;
                if (std::abs(jump - figure) < std::abs(nearest - figure))
                    nearest = jump;
            }
    EXPECT_NEAR(figure, nearest, 0.02 * nearest) << m.made.reason;
}

INSTANTIATE_TEST_SUITE_P(
    Hunt157, MultiPatchHunt157Blends,
    testing::Values(
        // Curves crossing the joins.
        BlendCase{"ElbowAcross", [] { return elbow(kPi / 2); }, grid(0.5, -0.6, 0.6, 0.4, 5, 3)},
        BlendCase{"ElbowAcrossTinyOtherWay", [] { return elbow(kPi / 2); }, grid(0.5, -0.6, 0.6, 0.4, 5, 3),
                  GridPlace::Tiny, true},
        BlendCase{"ElbowAcrossHugeFar", [] { return elbow(kPi / 3); }, grid(0.6, 0.8, 0.5, 0.5, 4, 3),
                  GridPlace::HugeFar},
        BlendCase{"CapsuleAcrossFine", capsule, grid(0.9, 0.0, 0.2, 0.2, 8, 6)},
        BlendCase{"CapsuleAcrossFineHugeOtherWay", capsule, grid(0.9, 0.0, 0.2, 0.2, 8, 6), GridPlace::Huge, true},
        BlendCase{"FilletedFootAcross", filletedFoot, grid(0.45, 0.0, 0.3, 0.3, 4, 3)},
        BlendCase{"FilletedFootAcrossHugeFar", filletedFoot, grid(0.45, 0.0, 0.3, 0.3, 4, 3), GridPlace::HugeFar},
        BlendCase{"ConeIntoSphereAcross", coneIntoSphere, grid(0.6, 0.0, 0.3, 0.4, 4, 3)},
        BlendCase{"ConeIntoSphereAcrossTinyOtherWay", coneIntoSphere, grid(0.6, 0.0, 0.3, 0.4, 4, 3), GridPlace::Tiny,
                  true},
        BlendCase{"Planes90AcrossHugeOtherWay", [] { return filletedPlanes(kPi / 2); }, grid(0.5, 0.0, 0.4, 0.5, 4, 2),
                  GridPlace::Huge, true},
        // Faces ending on the joins.
        BlendCase{"ElbowEndingOnIt", [] { return elbow(kPi / 2); }, grid(0.0, -0.6, 0.4, 0.4, 4, 3), GridPlace::Unit,
                  false, true},
        BlendCase{"ElbowEndingOnItHugeFarOtherWay", [] { return elbow(kPi / 2); }, grid(0.0, -0.6, 0.4, 0.4, 4, 3),
                  GridPlace::HugeFar, true, true},
        BlendCase{"CapsuleEndingOnItTiny", capsule, grid(0.5 * kPi - 0.8, 0.0, 0.4, 0.4, 4, 3), GridPlace::Tiny, false,
                  true},
        BlendCase{"RoundedEdgeEndingOnIt", roundedEdge, grid(0.2, 0.0, 0.3, 0.3, 4, 3), GridPlace::Unit, true, true},
        BlendCase{"FilletedFootEndingOnItHuge", filletedFoot, grid(0.1, 0.0, 0.3, 0.3, 4, 3), GridPlace::Huge, false,
                  true},
        BlendCase{"ConeIntoSphereEndingOnItTinyFar", coneIntoSphere,
                  grid(kPi / 3 - 0.05 - 0.6, 0.0, 0.3, 0.4, 4, 3), GridPlace::TinyFar, true, true},
        BlendCase{"Planes120EndingOnIt", [] { return filletedPlanes(2 * kPi / 3); }, grid(0.0, 0.0, 0.4, 0.5, 4, 2),
                  GridPlace::Unit, false, true}),
    tolvane_test::caseName<BlendCase>);

// Made off the segmentwise sheet's normal past the 1e-2 rad bound while the sections the
// crossing curves show at a side's ends were faded to their circles wherever the surface turned
// along the side by more than 0.1 over their width, as it does along every parallel of a cylinder
// or sphere: the capsule at 4 × 3 faces 0.4 wide stood 0.0104 rad off (now 1.7e-3), and the plane
// over the torus' top 0.0181 rad at faces 0.3 wide and 0.0163 rad at 0.15 (now 3.1e-3 and 5.3e-3).
INSTANTIATE_TEST_SUITE_P(
    Hunt157JumpTakenFromTheSections, MultiPatchHunt157Blends,
    testing::Values(BlendCase{"CapsuleAcross", capsule, grid(0.9, 0.0, 0.4, 0.4, 4, 3)},
                    BlendCase{"CapsuleAcrossHugeOtherWay", capsule, grid(0.9, 0.0, 0.4, 0.4, 4, 3), GridPlace::Huge,
                              true},
                    BlendCase{"RoundedEdgeAcross", roundedEdge, grid(0.65, 0.0, 0.3, 0.3, 4, 3)},
                    BlendCase{"RoundedEdgeAcrossFine", roundedEdge, grid(0.575, 0.0, 0.15, 0.15, 8, 6)},
                    BlendCase{"RoundedEdgeAcrossFineTinyFarOtherWay", roundedEdge, grid(0.575, 0.0, 0.15, 0.15, 8, 6),
                              GridPlace::TinyFar, true}),
    tolvane_test::caseName<BlendCase>);

// Where the torus meets the cylinder just short of a row of nodes, the nodes read the cylinder's
// curvature across off the ends and the faces behind them, their sections faded as above, bent
// through the torus' 2.5 within a sliver: 0.022 short (5 × 3 faces 0.3 wide) 3.9e-3 of the size
// and 0.097 rad off, alike at 1 and 1e-4 far out the other way, and 0.002 short (4 × 3 faces 0.26
// wide) 5.1e-3 and 0.112 rad, reported sound. Now 3e-5 and 4.4e-3 rad, and 2.2e-5 and 5.5e-3 rad.
INSTANTIATE_TEST_SUITE_P(
    Hunt157JoinJustShortOfTheNodes, MultiPatchHunt157Blends,
    testing::Values(BlendCase{"RoundedEdgeJoin0022Short", roundedEdge, grid(0.55, 0.0, 0.3, 0.3, 5, 3)},
                    BlendCase{"RoundedEdgeJoin0022ShortTinyFarOtherWay", roundedEdge, grid(0.55, 0.0, 0.3, 0.3, 5, 3),
                              GridPlace::TinyFar, true},
                    BlendCase{"RoundedEdgeJoin0002Short", roundedEdge, grid(0.65, 0.0, 0.26, 0.3, 4, 3)}),
    tolvane_test::caseName<BlendCase>);

// Sheets of revolution whose last join falls `short` before a row of nodes (after it where
// negative), on 4 × 3 faces 0.3 wide, placed and drawn in turn at 1, 1e-4 far out and 1e5 either
// way: with the sections along the parallels faded to their circles they stood 0.0225 to 0.146
// rad off, made as sound.
std::vector<BlendCase> joinsBesideTheNodes()
{
    struct Sheet {
        std::string name;
        std::function<BlendSheet()> make;
    };
    const std::vector<Sheet> sheets{{"RoundedEdge03", [] { return roundedEdgeOf(0.3); }},
                                    {"RoundedEdge04", [] { return roundedEdgeOf(0.4); }},
                                    {"RoundedEdge06", [] { return roundedEdgeOf(0.6); }},
                                    {"Capsule", capsule},
                                    {"FilletedFoot", filletedFoot}};
    const std::vector<std::pair<std::string, double>> shorts{
        {"0010Past", -0.01}, {"0002Short", 0.002}, {"0010Short", 0.01}, {"0040Short", 0.04}};
    const std::vector<std::pair<GridPlace, bool>> places{
        {GridPlace::Unit, false}, {GridPlace::TinyFar, true}, {GridPlace::Huge, false}, {GridPlace::Unit, true}};
    std::vector<BlendCase> cases;
    for (const Sheet& sheet : sheets)
        for (const auto& [name, by] : shorts) {
            const double join = sheet.make().joins.back();
            const auto [place, other_way] = places[cases.size() % places.size()];
            cases.push_back({sheet.name + "Join" + name, sheet.make, grid(join + by - 0.6, 0.0, 0.3, 0.3, 4, 3), place,
                             other_way});
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Hunt157JoinsBesideTheNodes, MultiPatchHunt157Blends, testing::ValuesIn(joinsBesideTheNodes()),
                         tolvane_test::caseName<BlendCase>);

// The fillets between planes across faces that straddle a join, their plane side's sections bent
// by the fillet beyond it: read over a count of panels that stepped where the section's reach
// passed a whole number of panel turns, the patch's points stepped by 2e-6 of the size across
// that line and its normal read across the step stood 1.06 rad (60°) and 0.349 rad (150°, 1e-4
// far out) off the sheet's.
INSTANTIATE_TEST_SUITE_P(
    Hunt157FilletedPlanesStep, MultiPatchHunt157Blends,
    testing::Values(BlendCase{"Planes60Across", [] { return filletedPlanes(kPi / 3); }, grid(0.55, 0.0, 0.5, 0.5, 4, 2)},
                    BlendCase{"Planes150AcrossTinyFar", [] { return filletedPlanes(5 * kPi / 6); },
                              grid(0.6, 0.0, 0.3, 0.4, 3, 2), GridPlace::TinyFar}),
    tolvane_test::caseName<BlendCase>);

} // namespace
