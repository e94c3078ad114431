// Rings and bands round a hole on sheets of revolution whose rims run straight on through nodes
// no bridge leaves, so that a face's patch may have a corner of its square there, where the
// square's map collapses; and bands round a torus cut once, a face running along its cut both
// ways. Judged on the closed-form sheet, and for folds over every cell of every patch twice: by
// the measure's triangles and by the patch's own facing, differenced, at nine points inside each
// cell.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "multipatch/network_fixtures.h"
#include "multipatch/revolved_rings.h"
#include "support/hard_hunt_networks.h"

#include "interface/multipatch/multipatch_registry.h"
#include "multipatch/multi_patch_surface.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntNetwork;
using tolvane_test::cone;
using tolvane_test::paraboloid;
using tolvane_test::Ring;
using tolvane_test::sphere;
using tolvane_test::torus;

constexpr int kGrid = 10;
constexpr std::uint64_t kSeed = 1401;

// Of every patch's grid × grid cells, how many hold a point (of three by three inside each) where
// the patch's own facing, (∂p/∂u × ∂p/∂v) against the sheet's normal, is not that of most of the
// patch: the patch is read by central differences of its points alone.
int cellsFacingAgainstThePatch(const tolvane::g2_system::MultiPatchSurface& surface, const HuntNetwork& network)
{
    constexpr int kInside = 3;
    constexpr double kStep = 1e-6;
    int against = 0;
    for (int id = 0; id < surface.num_patches(); ++id) {
        const auto& patch = surface.patch(id);
        const auto at = [&](double u, double v) { return network.local(patch.evaluate(u, v)); };
        std::vector<int> facing; // +1, −1 or 0 (both) of each cell
        int up = 0, down = 0;
        for (int i = 0; i < kGrid; ++i)
            for (int j = 0; j < kGrid; ++j) {
                bool any_up = false, any_down = false;
                for (int a = 0; a < kInside; ++a)
                    for (int b = 0; b < kInside; ++b) {
                        const double u = (i + (a + 0.5) / kInside) / kGrid, v = (j + (b + 0.5) / kInside) / kGrid;
                        const Eigen::Vector3d du = at(u + kStep, v) - at(u - kStep, v);
                        const Eigen::Vector3d dv = at(u, v + kStep) - at(u, v - kStep);
                        const double f = du.cross(dv).dot(network.outward(at(u, v)));
                        any_up = any_up || f > 0.0;
                        any_down = any_down || !(f > 0.0);
                    }
                up += any_up && !any_down;
                down += any_down && !any_up;
                facing.push_back(any_up && any_down ? 0 : any_up ? 1 : -1);
            }
        const int most = up >= down ? 1 : -1;
        against += static_cast<int>(std::count_if(facing.begin(), facing.end(), [&](int f) { return f != most; }));
    }
    return against;
}

using Case = tolvane_test::RingCase;

class MultiPatchRingFolds : public tolvane_test::RegistryTest, public testing::WithParamInterface<Case> {};

// Made with its own faces over the area drawn, on the sheet within 3e-3 of the size and 0.08 rad
// and no cell turned over by either measure; or, where it may, refused naming the figure missed,
// never for want of a face traced.
TEST_P(MultiPatchRingFolds, IsMadeUnfoldedOnTheSheet)
{
    const Case& c = GetParam();
    const tolvane_test::Drawn d = tolvane_test::ring(c.ring, c.scale, c.far);
    SCOPED_TRACE(d.network.name);
    const tolvane_test::Made m = tolvane_test::tracedRing(c, d, kSeed, kGrid);
    if (m.code != 0)
        return; // judged above
    const auto surface = orn_internal::findMultiPatchSurface(m.surface);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(cellsFacingAgainstThePatch(*surface, d.network), 0) << "a patch turns over inside a cell";
    EXPECT_EQ(delete_g2_multi_patch_surface(m.surface), 0);
}

const HuntDrawing kOtherWay = {.other_way = true};
// Each face's square sets corners on its rims' nodes where they run straight on: there the chord
// across a rim arc 36° round the paraboloid's hole spanned 0.68 of its collapsed cell and was
// counted turned over, where the patch faces one way all over.
const Case kCases[] = {
    {"ParaboloidQuartersTwoBridges", {paraboloid(), 1.0, 0.5, 4, 2}},
    {"ParaboloidSixthsTwoBridgesTiny", {paraboloid(), 1.0, 0.5, 6, 2}, 1e-4},
    {"ParaboloidEighthsFourBridgesHuge", {paraboloid(), 0.9, 0.4, 8, 4}, 1e5},
    {"ParaboloidSixthsThreeBridgesFarOtherWay", {paraboloid(), 1.0, 0.5, 6, 3}, 1.0, true, kOtherWay},
    {"ConeSlope1QuartersTwoBridgesFar", {cone(1.0), 1.5, 0.5, 4, 2}, 1.0, true},
    {"ConeSlope064EighthsTwoBridgesOtherWay", {cone(0.644), 1.5, 0.5, 8, 2}, 1.0, false, kOtherWay},
    {"ConeSlope3SixthsThreeBridges", {cone(3.0), 1.5, 0.5, 6, 3}},
    {"TorusOuterBandEighthsFourBridgesTiny", {torus(), -0.5, 0.5, 8, 4}, 1e-4},
    // Half a band round the torus's outside turns its normals past a right angle from their mean,
    // and its patch refuses, naming how far its rims turn within the torus where laid straight
    // (0.617 rad in quarters, 0.409 in sixths).
    {"TorusOuterBandQuartersTwoBridges", {torus(), -0.4, 0.6, 4, 2}, 1.0, false, {}, true},
    {"TorusOuterBandSixthsTwoBridgesOtherWay", {torus(), -0.4, 0.6, 6, 2}, 1.0, false, kOtherWay, true},
    {"Ellipsoid113SixthsThreeBridges", {sphere(), 0.3, 0.9, 6, 3, {1, 1, 3}}},
    {"Ellipsoid123QuartersTwoBridgesHuge", {sphere(), 0.2, 0.8, 4, 2, {1, 2, 3}}, 1e5},
    {"Ellipsoid331SixthsThreeBridgesFar", {sphere(), 0.1, 0.45, 6, 3, {3, 3, 1}}, 1.0, true},
    // Cut once a band round the torus's outside is one face, running along its cut both ways,
    // whose normals wrap all round: traced as that face, its patch refuses, naming how far its
    // rims turn within the torus.
    {"TorusOuterBandThirdsOneBridgeHuge", {torus(), -0.4, 0.6, 3, 1}, 1e5, false, {}, true},
    {"TorusOuterBandQuartersOneBridgeFarOtherWay", {torus(), -0.5, 0.5, 4, 1}, 1.0, true, kOtherWay, true},
    // In fifths it has twelve sides, more than a patch takes.
    {"TorusOuterBandFifthsOneBridgeTiny", {torus(), -0.3, 0.7, 5, 1}, 1e-4, false, {}, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchRingFolds, testing::ValuesIn(kCases), tolvane_test::caseName<Case>);

} // namespace
