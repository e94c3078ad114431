// The seams' ends of sound networks, where the build's own check reads the limits of the patches'
// normals at the corners: grids of quads and fans of triangles onto a node on a plane, a sphere, a
// saddle and a cylinder, at 1, 1e-4 far out and 1e5, turned, drawn either way, are made, and read
// from outside through the points at every seam's ends and along it their normals meet.

#include "interface/multipatch/multipatch_registry.h"
#include "interface/registry_fixture.h"
#include "multipatch/corner_seams.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt41.h"
#include "support/hard_hunt49.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HardInputRandom;
using tolvane_test::GridPlace;

struct SoundCorners {
    const char* name;
    std::function<CarriedSurface()> surface;
    tolvane_test::GridOrFan drawn;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
};

void PrintTo(const SoundCorners& c, std::ostream* out) { *out << c.name; }

class MultiPatchSoundSeamEnds : public tolvane_test::RegistryTest, public testing::WithParamInterface<SoundCorners> {};

TEST_P(MultiPatchSoundSeamEnds, AreMadeWithTheirCornersMeeting)
{
    const SoundCorners& c = GetParam();
    const auto placed = tolvane_test::gridPlacement(c.place, 970000, {0.5, -0.3, 0.8});
    const CarriedSurface surface = c.surface();
    const auto network =
        tolvane_test::carriedGridOrFan(surface, c.drawn, placed).network;
    SCOPED_TRACE(network.name.substr(0, 300));
    HardInputRandom random(970001);
    const tolvane_test::Made m =
        tolvane_test::made(tolvane::test_support::drawHuntNetwork(network, random, {.other_way = c.other_way}));
    ASSERT_EQ(m.code, 0) << m.reason;
    tolvane_test::expectSeamsMeetAtCorners(m.surface);
    EXPECT_EQ(delete_g2_multi_patch_surface(m.surface), 0);
}

CarriedSurface plane() { return tolvane::test_support::quarticSheet({}); }
CarriedSurface saddle() { return tolvane::test_support::quarticSheet({.a = 0.4, .c = -0.3}); }

const SoundCorners kSound[] = {
    {"PlaneGrid3x2", plane, {{0.1, 0.2}, {0.4, 0.3}, 3, 2}},
    {"PlaneFan5TinyFar", plane, {{0.1, 0.2}, {0.5, 0.0}, 0, 5, 0.2}, GridPlace::TinyFar},
    {"SphereGrid2x2", tolvane::test_support::stereographicSphere, {{0.1, -0.1}, {0.3, 0.3}, 2, 2}},
    {"SphereFan6HugeOtherWay", tolvane::test_support::stereographicSphere, {{0.2, 0.1}, {0.4, 0.0}, 0, 6, 0.2},
     GridPlace::Huge, true},
    {"SaddleGrid2x2Tiny", saddle, {{0.0, 0.1}, {0.4, 0.4}, 2, 2}, GridPlace::Tiny},
    {"SaddleFan4", saddle, {{0.1, 0.1}, {0.5, 0.0}, 0, 4, 0.2}},
    {"CylinderGrid2x2TinyFarOtherWay", tolvane::test_support::unitCylinder, {{0.0, 0.0}, {0.5, 0.4}, 2, 2},
     GridPlace::TinyFar, true},
    {"CylinderFan3Huge", tolvane::test_support::unitCylinder, {{0.0, 0.0}, {0.4, 0.0}, 0, 3, 0.2}, GridPlace::Huge},
};

INSTANTIATE_TEST_SUITE_P(Sound, MultiPatchSoundSeamEnds, testing::ValuesIn(kSound), tolvane_test::caseName<SoundCorners>);

} // namespace
