// Grids whose sides along one family are circles that the sheet meets at one angle at both ends,
// the crossing curves at the two ends showing one section (each crossing a join where the
// curvature across jumps, so the section is no circle): on sheets of revolution crossed by their
// meridians, where the sections between are the ends' however far the parallels turn, and on
// tubes bent round an elbow, their circles the tube's cross-sections, where the crossing curves
// at ends mirrored about the bend's plane show one section but those between do not (on the
// torus the curvature along the axis is cos v / (R + r cos v) round the tube). Wide faces, a
// quarter turn or more per face; within 1e-3 of the size and 1e-2 rad of the closed form over
// every cell, at 1e-4, 1 and 1e5 and far out, drawn either way.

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

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using tolvane_test::BlendSheet;
using tolvane_test::capsule;
using tolvane_test::grid;
using tolvane_test::roundedEdge;
using tolvane_test::GridPlace;
using tolvane_test::TangentProfile;

constexpr double kPi = std::numbers::pi;

// A tube of radius 0.5 whose axis runs 0.8 straight, turns by `turn` at bend radius `bend` and
// runs 0.8 straight again.
BlendSheet elbow(double bend, double turn)
{
    return tube("pipe elbow",
                TangentProfile({0.0, 0.0}, 0.0).then(0.8, 0.0).then(bend * turn, 1 / bend).then(0.8, 0.0), 0.5);
}

// An S bend: the axis turns left by `turn` at bend radius 1.5 then right by as much at 2.5, the
// curvature along it jumping at the join of the two arcs as well as at the straight runs.
BlendSheet sBend(double turn)
{
    return tube("S bend",
                TangentProfile({0.0, 0.0}, 0.0)
                    .then(0.6, 0.0)
                    .then(1.5 * turn, 1 / 1.5)
                    .then(2.5 * turn, -1 / 2.5)
                    .then(0.6, 0.0),
                0.5);
}

// The sheet stretched along x by 1 + `stretch`: its parallels ellipses straying off circles by
// about that share, its truth the unstretched sheet's distance at the point drawn back, and its
// gradient through the stretch.
BlendSheet stretched(const BlendSheet& blend, double stretch)
{
    const Eigen::Vector3d s(1 + stretch, 1.0, 1.0);
    const ts::CarriedSurface& surface = blend.surface;
    return {{surface.name + " stretched",
             [surface, s](const Eigen::Vector2d& q) { return surface.point(q).cwiseProduct(s).eval(); },
             [surface, s](const Eigen::Vector3d& p) { return surface.implicit(p.cwiseQuotient(s)); },
             [surface, s](const Eigen::Vector3d& p) {
                 return surface.gradient(p.cwiseQuotient(s)).cwiseQuotient(s).eval();
             }},
            blend.joins};
}

struct CircledCase {
    std::string name;
    std::function<BlendSheet()> sheet;
    ts::QuadGrid grid;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
};

class MultiPatchHunt160Circled : public tolvane_test::RegistryTest, public testing::WithParamInterface<CircledCase> {};

// Every curve crosses the joins, broken there, so no node sits where the curvature jumps: the
// sheet's own faces are smooth enough to follow, and a refusal is no more sound than a surface off
// the sheet.
TEST_P(MultiPatchHunt160Circled, IsMadeOnTheSheet)
{
    const CircledCase& c = GetParam();
    const BlendSheet blend = c.sheet();
    const ts::GridFaces drawn = ts::gridFaces({c.grid});
    ts::HuntNetwork network = ts::carriedFaces(blend.surface, drawn.nodes, drawn.faces,
                                               tolvane_test::gridPlacement(c.place, 1600001, {-0.3, 0.8, 0.5}));
    tolvane_test::breakAtTheJoins(network, drawn, blend.joins);
    SCOPED_TRACE(network.name.substr(0, 300));
    const tolvane_test::HuntMade m = tolvane_test::expectTheirOwnFacesOrRefused(
        network, 1600002, c.other_way, [&] { return ts::cellsArea(blend.surface, drawn); });
    ASSERT_EQ(m.made.code, 0) << "refused a grid crossing the joins: " << m.made.reason;
    tolvane_test::expectOnTheSurface(network, m, 1e-3, 1e-2);
}

// Each case at 1, at 1e-4 far out drawn the other way and at 1e5.
std::vector<CircledCase> placed(const std::vector<CircledCase>& cases)
{
    std::vector<CircledCase> all;
    for (const CircledCase& c : cases) {
        all.push_back(c);
        all.push_back({c.name + "TinyFarOtherWay", c.sheet, c.grid, GridPlace::TinyFar, true});
        all.push_back({c.name + "Huge", c.sheet, c.grid, GridPlace::Huge, false});
    }
    return all;
}

// Parallels a quarter turn or a third of a turn per face, the meridians crossing the joins, and
// faces whose parallels turn just past and just short of the tenth past which the sections were
// faded: with them faded the capsule's quarter and third turns stood 0.0204 and 0.0206 rad off and
// the rounded edge's quarter turns 0.0682 (now 3.0e-3 and 7.1e-3); just past a tenth 1.3e-3 (now
// 7.7e-5).
INSTANTIATE_TEST_SUITE_P(
    Revolved, MultiPatchHunt160Circled,
    testing::ValuesIn(placed({
        {"CapsuleQuarterTurns", capsule, grid(0.9, 0.0, 0.4, 0.5 * kPi, 4, 3)},
        {"CapsuleThirdTurns", capsule, grid(0.9, 0.3, 0.4, 2 * kPi / 3, 4, 2)},
        {"RoundedEdgeQuarterTurns", roundedEdge, grid(0.6, 0.0, 0.3, 0.5 * kPi, 4, 3)},
        {"CapsuleJustPastATenth", capsule, grid(0.9, 0.0, 0.4, 0.11, 4, 3)},
        {"CapsuleJustShortOfATenth", capsule, grid(0.9, 0.0, 0.4, 0.09, 4, 3)},
        {"RoundedEdgeJustPastATenth", roundedEdge, grid(0.6, 0.0, 0.3, 0.1 / 1.3, 4, 3)},
    })),
    tolvane_test::caseName<CircledCase>);

// The capsule at 4 × 3 faces 0.4 wide (0.0104 rad off while its sections were faded) stretched
// into ellipses inside the stray a circle may show and a little past it: 1.7e-3 rad off, where
// faded 0.0104.
INSTANTIATE_TEST_SUITE_P(
    NearCircles, MultiPatchHunt160Circled,
    testing::ValuesIn(placed({
        {"CapsuleStretched1em6", [] { return stretched(capsule(), 1e-6); }, grid(0.9, 0.0, 0.4, 0.4, 4, 3)},
        {"CapsuleStretched5em5", [] { return stretched(capsule(), 5e-5); }, grid(0.9, 0.0, 0.4, 0.4, 4, 3)},
        {"CapsuleStretched3em4", [] { return stretched(capsule(), 3e-4); }, grid(0.9, 0.0, 0.4, 0.4, 4, 3)},
        {"CapsuleStretched1em3", [] { return stretched(capsule(), 1e-3); }, grid(0.9, 0.0, 0.4, 0.4, 4, 3)},
    })),
    tolvane_test::caseName<CircledCase>);

// Stretched by 3e-3 the parallels are no circles, the sections fade again and the capsule stands
// 0.0105 rad off (3.9e-4 of the size), as it did before sections were held alike: a sheet this
// near the capsule should be made as near it as the capsule is.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_NearCirclesPastTheStray, MultiPatchHunt160Circled,
    testing::ValuesIn(placed({
        {"CapsuleStretched3em3", [] { return stretched(capsule(), 3e-3); }, grid(0.9, 0.0, 0.4, 0.4, 4, 3)},
    })),
    tolvane_test::caseName<CircledCase>);

// The tube's cross-sections as sides, a row of faces centred on the bend's outer equator (v = π),
// so the crossing curves at a side's ends are mirror images about the bend's plane: 5.2e-3 rad.
INSTANTIATE_TEST_SUITE_P(
    Tubes, MultiPatchHunt160Circled,
    testing::ValuesIn(placed({
        {"ElbowOuterQuarterTurn", [] { return elbow(1.5, kPi / 2); }, grid(0.5, 0.75 * kPi, 0.6, 0.5 * kPi, 5, 1)},
    })),
    tolvane_test::caseName<CircledCase>);

// Made off the tube past the bound where the faces are centred on the bend's inner equator (v = 0),
// alike at 1, 1e-4 far out the other way and 1e5, and alike with the sections faded as before
// they were held alike: a quarter turn per face 0.0203 rad (7.7e-4 of the size), a third 0.0262
// (8.2e-4), three rows 0.0203 (5.2e-4); at bend radius 0.8 a quarter turn per face 0.4 long
// 0.167 rad and 9.2e-3 of the size; the S bend 0.0362 rad and 1.7e-3 (0.0853 and 4.1e-3 faded).
// The ribbons are the tube's along every side: the lines along the axis bend across by 1/r with
// no twist, the circles on the torus as Meunier says (0.617 at the corners to 1.0 at v = 0), those
// on the straight runs not at all, their normals within 2.3e-5 rad. No ribbon carries the join
// inside the face: across a circle the section runs flat for 0.3 and then bends by
// cos v / (R − r cos v), or the other way round, but the crossing curves seen along the circle's
// tangent stray off it by 3.4e-3 where it lifts by 0.0267 (2.6e-4 by 0.0162 on the straight run),
// past the hundredth a view may stray while the circle bends along by 1/r, so their bend weighs
// nothing, held alike or faded, and each circle's strip is its circle. The patches miss the jump
// in proportion to it: 0.5 on the outer equator (5.2e-3 rad), 1.0 on the inner (one face across
// the first join 0.015, across the second 0.0203, wholly on the torus 3.5e-4), 3.33 round the
// tight bend (0.167). Taken whole, the mirrored corners' bend is still not the middle's, which
// bends by 1.0 where the corners bend by 0.617: those two faces stood 7.5e-3 and 0.0178 rad off,
// and 4.5e-3 and 0.0157 with each bend scaled as the circle's own curvature across runs, the
// straight run's circle, flat across, having nothing to scale it by.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_TubesOffTheSheet, MultiPatchHunt160Circled,
    testing::ValuesIn(placed({
        {"ElbowInnerQuarterTurn", [] { return elbow(1.5, kPi / 2); }, grid(0.5, -0.25 * kPi, 0.6, 0.5 * kPi, 5, 1)},
        {"ElbowThirdTurns", [] { return elbow(1.5, kPi / 2); }, grid(0.5, -kPi / 3, 0.6, 2 * kPi / 3, 5, 1)},
        {"ElbowThreeRows", [] { return elbow(1.5, kPi / 2); }, grid(0.5, -0.75 * kPi, 0.6, 0.5 * kPi, 5, 3)},
        {"ElbowTightQuarterTurn", [] { return elbow(0.8, kPi / 2); }, grid(0.5, -0.25 * kPi, 0.4, 0.5 * kPi, 5, 1)},
        {"SBendQuarterTurn", [] { return sBend(kPi / 3); }, grid(0.3, -0.25 * kPi, 0.6, 0.5 * kPi, 6, 1)},
    })),
    tolvane_test::caseName<CircledCase>);

// Refused as wrapping round more than a right angle from its mean normal, at all three places and
// before the sections were held alike: the faces span v in ±π/3 and turn by at most 0.5 rad along
// the axis, so every corner's normal stands within 61° of their mean (cos(π/3) cos 0.25 = 0.48);
// the side's turn within the surface it names, 0.433 rad, is true (sin 60° / 0.55 over 0.275).
// The face is cut between its corners, and the verdict is read on one side of the cut as the mean
// of its corners' normals: three of its four corners lie on one rim (the split at the join among
// them), and its fourth stands 100° from their mean. Read as the mean of its sides' normals by
// their length, the face is refused for its patches' curvatures parting by 0.0292 across the cut;
// but then a lone face of this bend wholly on the torus, u from 0.9, is made 1.51 rad off it, its
// cut's ribbon 1.1 rad off, where the corners' mean refuses it, and the bands round elliptic
// cylinders, cones and hyperboloids leave their bounds, their domains seen along the moved mean.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_TubeRefusedAsWrapping, MultiPatchHunt160Circled,
    testing::ValuesIn(placed({
        {"ElbowTightThirdTurns", [] { return elbow(0.8, kPi / 2); }, grid(0.5, -kPi / 3, 0.4, 2 * kPi / 3, 5, 1)},
    })),
    tolvane_test::caseName<CircledCase>);

} // namespace
