// Möbius bands of three to eight quads, narrow and as wide as the band's own radius, turned two
// ways, at 1, 1e-4 far out and 1e5, drawn either way. Wide, the normal turns far along the rungs
// and most comparisons orienting the nodes are doubtful, so that whichever nodes the faces turn
// over, the half twist must still be found: each band is refused as having no two sides, naming
// the curve where the normal arrives turned over and the loops its sides joined crosswise trace.
// A band of n quads has one rim, so joined crosswise it traces n + 1 loops, its faces and that rim
// (Euler's χ = 1 of the band closed by a disc, the projective plane), and with its nodes facing one
// way, where the faces can only close round a torus or worse, fewer.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt53.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <regex>
#include <string>

namespace {

using tolvane_test::GridPlace;

constexpr std::uint64_t kSeed = 870000;

struct MobiusCase {
    const char* name;
    int columns;
    double half;
    GridPlace place;
    std::uint64_t tilt; // the seed of the turn placing it
    bool other_way;
};

void PrintTo(const MobiusCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchMobiusBands : public tolvane_test::RegistryTest, public testing::WithParamInterface<MobiusCase> {};

// The figure `label` leads in the reason, or −1 where it names none.
int countAfter(const std::string& reason, const std::string& label)
{
    std::smatch found;
    if (!std::regex_search(reason, found, std::regex(label + " ([0-9]+)")))
        return -1;
    return std::stoi(found[1]);
}

TEST_P(MultiPatchMobiusBands, IsRefusedAsHavingNoTwoSides)
{
    const MobiusCase& c = GetParam();
    const tolvane::test_support::HuntNetwork n = tolvane::test_support::mobiusBand(
        c.columns, c.half, tolvane_test::gridPlacement(c.place, c.tilt, {0.6, -0.3, 0.7}));
    SCOPED_TRACE(n.name);
    const tolvane_test::HuntMade m = tolvane_test::makeHuntSurface(n, kSeed, 8, {.other_way = c.other_way});
    tolvane_test::printHuntSurface(n, m, true);
    ASSERT_NE(m.made.code, 0) << "made " << m.measure.faces << " faces of the " << n.faces << " drawn";
    const std::string& reason = m.made.reason;
    EXPECT_NE(reason.find("the network has no two sides"), std::string::npos) << reason;
    const int curve = countAfter(reason, "arrives turned over at curve");
    EXPECT_GE(curve, 0) << reason;
    EXPECT_EQ(countAfter(reason, "it traces"), c.columns + 1) << reason;
    const int oriented = countAfter(reason, "with its nodes facing one way it traces");
    EXPECT_GE(oriented, 0) << reason;
    EXPECT_LT(oriented, c.columns + 1) << reason;
}

// Before the twist was sought whatever the doubtful nodes did, the three-quad bands 1.4 wide or
// more were refused for a face wrapping round more than a right angle or crossing itself (one
// face of ten curves, one curve twice), and the four quads 1.8 wide and five 1.6 wide as faces
// that cannot all be traced.
INSTANTIATE_TEST_SUITE_P(
    Bands, MultiPatchMobiusBands,
    testing::Values(
        MobiusCase{"three_quads_0_4_wide", 3, 0.2, GridPlace::Unit, 830000, false},
        MobiusCase{"three_quads_1_4_wide", 3, 0.7, GridPlace::Unit, 830000, false},
        MobiusCase{"three_quads_1_6_wide_tiny_far_other_way", 3, 0.8, GridPlace::TinyFar, 841000, true},
        MobiusCase{"three_quads_1_8_wide_huge", 3, 0.9, GridPlace::Huge, 830000, false},
        MobiusCase{"four_quads_1_2_wide_tiny_far", 4, 0.6, GridPlace::TinyFar, 830000, false},
        MobiusCase{"four_quads_1_8_wide", 4, 0.9, GridPlace::Unit, 841000, false},
        MobiusCase{"four_quads_1_8_wide_huge_other_way", 4, 0.9, GridPlace::Huge, 830000, true},
        MobiusCase{"five_quads_1_6_wide", 5, 0.8, GridPlace::Unit, 830000, false},
        MobiusCase{"five_quads_1_6_wide_tiny_far_other_way", 5, 0.8, GridPlace::TinyFar, 841000, true},
        MobiusCase{"five_quads_1_8_wide_huge_other_way", 5, 0.9, GridPlace::Huge, 830000, true},
        MobiusCase{"six_quads_1_8_wide_tiny_far", 6, 0.9, GridPlace::TinyFar, 830000, false},
        MobiusCase{"seven_quads_0_8_wide_huge_other_way", 7, 0.4, GridPlace::Huge, 841000, true},
        MobiusCase{"seven_quads_1_6_wide", 7, 0.8, GridPlace::Unit, 830000, false},
        MobiusCase{"eight_quads_1_8_wide_tiny_far_other_way", 8, 0.9, GridPlace::TinyFar, 841000, true},
        MobiusCase{"eight_quads_0_4_wide_huge", 8, 0.2, GridPlace::Huge, 830000, false}),
    tolvane_test::caseName<MobiusCase>);

} // namespace
