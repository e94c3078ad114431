// G2 multi-patch surfaces built from the ribbons a caller gives, where the caller gives the
// sheet's own: the normals and curvatures across of the closed form the network lies on, exact at
// every curve's ends, all a caller's ribbon holds. Judged by the closed form over every cell of
// every patch and across every seam.

#include "interface/multipatch/multipatch_registry.h"
#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "multipatch/sheet_ribbons.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt28.h"
#include "support/hard_hunt34.h"
#include "support/hard_hunt36.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt49.h"
#include "support/hard_input_random.h"

#include "multipatch/multi_patch_surface.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::HuntPlacement;

constexpr int kGrid = 10;

struct GivenCase {
    const char* name;
    std::function<CarriedSurface()> surface;
    std::function<HuntNetwork(const CarriedSurface&, const HuntPlacement&)> network;
    bool twists = false;  // the sheet's twists given at the ends too
};

void PrintTo(const GivenCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt52SheetRibbons : public tolvane_test::RegistryTest, public testing::WithParamInterface<GivenCase> {};

// Made from the sheet's own ribbons, on the sheet within 3e-3 of the size and 5e-3 rad of its
// normal over every cell, no cell turned, its seams closed: exact ribbons are the easiest input.
TEST_P(MultiPatchHunt52SheetRibbons, AreMadeOnTheSheet)
{
    const GivenCase& c = GetParam();
    const CarriedSurface truth = c.surface();
    const HuntNetwork network =
        c.network(truth, tolvane_test::turnedHuntPlacement(520000, Eigen::Vector3d(0.4, -0.5, 0.7), 1.0, false));
    tolvane::test_support::HardInputRandom random(520999);
    int handle = 0;
    ASSERT_EQ(tolvane::test_support::drawHuntNetwork(network, random, {}).create(&handle), 0);
    const auto own = orn_internal::findMultiPatchSurface(handle);
    ASSERT_TRUE(own);
    const auto given = tolvane_test::sheetRibbons(network, truth, *own, 0.0, c.twists);
    const auto surface =
        std::make_shared<const tolvane::g2_system::MultiPatchSurface>(own->network(), given.curves, given.ribbons);
    ASSERT_TRUE(surface->is_valid()) << surface->error_message();
    tolvane_test::HuntMade made;
    made.made.surface = orn_internal::storeMultiPatchSurface(surface);
    made.measure = tolvane::test_support::measureHuntSurface(network, made.made.surface, kGrid, true);
    tolvane_test::printHuntSurface(network, made, true);
    tolvane_test::expectOnTheSurface(network, made, 3e-3, 5e-3);
}

const auto kWaist = [] { return tolvane::test_support::oneSheetHyperboloidSheet(1.0, 1.0, 0.5, Eigen::Vector2d::Zero(), 1.0).surface; };
const auto kSaddle = [] { return tolvane::test_support::quarticSheet({.p = 0.4, .q = 0.7, .a = 1.2, .b = 0.2, .c = -0.8}); };
const auto kCylinder = [] { return tolvane::test_support::unitCylinder(); };
const auto kRulings = [] { return tolvane::test_support::quarticSheet({.b = 0.5}); };

// Made on the sheet (figures of the normal over every cell, then from the network's own
// estimates): 3 × 3 cells of 0.3 on the unit cylinder, 2.1e-8 rad (2.1e-8); on z = x y, 4.1e-6
// (4.1e-6), the twists given too, 4.1e-6; a lone square on the tilted saddle
// z = 0.4 x + 0.7 y + 1.2 x² + 0.4 x y − 0.8 y², 2.1e-8 (2.1e-8), the twists given too, 2.1e-8;
// six sides in a ring of quads on the waist of x² + y² − (z / 0.5)² = 1, 9.9e-4 and 2e-5 of the
// size (9.9e-4), the twists given too, the same. A caller's ribbon holds the normals and
// curvatures across at a curve's two ends only (and its twists there, in the ribbon's own fields;
// the flat interface takes no ribbons). Blended between them in a frame carried along the curve
// without turning about it, they left the sheet wherever its normal turns about the curve
// unevenly, though the network's own estimates, read off the quadric its points fit, kept to it:
// the ring 0.427 rad and 0.034 of the size off, its form jumping 0.156 times the size across a
// seam, 0.259 rad with the twists; the lone square 0.158 rad, 1.9e-3 with the twists; z = x y
// 9.1e-3, 5.7e-4 with the twists. Carried on the estimates as their differences from them, they
// are made on the sheet as the estimates are.
const GivenCase kCases[] = {
    {"CylinderGrid", kCylinder, [](const CarriedSurface& s, const HuntPlacement& p) { return tolvane_test::gridOnSheet(s, p, 3, 0.3); }},
    {"RulingsGrid", kRulings, [](const CarriedSurface& s, const HuntPlacement& p) { return tolvane_test::gridOnSheet(s, p, 3, 0.3); }},
    {"RulingsGridTwists", kRulings, [](const CarriedSurface& s, const HuntPlacement& p) { return tolvane_test::gridOnSheet(s, p, 3, 0.3); }, true},
    {"LoneSaddleSquareTwists", kSaddle, [](const CarriedSurface& s, const HuntPlacement& p) { return tolvane_test::loneOnSheet(s, p, 4, 0.5, 0.4); }, true},
    {"WaistRingSix", kWaist, [](const CarriedSurface& s, const HuntPlacement& p) { return tolvane_test::ringOnSheet(s, p, {0.0, 0.0}, 6, 0.8); }},
    {"WaistRingSixTwists", kWaist, [](const CarriedSurface& s, const HuntPlacement& p) { return tolvane_test::ringOnSheet(s, p, {0.0, 0.0}, 6, 0.8); }, true},
    {"LoneSaddleSquare", kSaddle, [](const CarriedSurface& s, const HuntPlacement& p) { return tolvane_test::loneOnSheet(s, p, 4, 0.5, 0.4); }},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt52SheetRibbons, testing::ValuesIn(kCases), tolvane_test::caseName<GivenCase>);

} // namespace
