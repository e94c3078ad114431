// Lone thin triangles bent within a sine sheet: bananas 1:30 to 1:300 whose sides bow the same way
// in the sheet's parameters from 0 to 16 times their width, at two headings. Each is made on the
// sheet, judged by its closed form over every cell, or refused naming a figure.

#include "interface/registry_fixture.h"
#include "multipatch/bent_slivers.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt28.h"
#include "support/hard_hunt38.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kSeed = 178000;

struct BentSliverCase {
    std::string name;
    double thin = 0.0;     // the apex's stand off its base, over the base
    double bent = 0.0;     // how far the base bows, over the apex's stand
    double heading = 0.0;  // of the base in the sheet's parameters
};

void PrintTo(const BentSliverCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchBentSliver : public tolvane_test::RegistryTest, public testing::WithParamInterface<BentSliverCase> {};

TEST_P(MultiPatchBentSliver, OnTheSineSheetOrRefusedNamingAFigure)
{
    const BentSliverCase& c = GetParam();
    const tolvane_test::SliverDrawing d =
        tolvane_test::loneBanana({0.1, 0.2}, 0.3, c.heading, c.thin, c.bent * c.thin);
    const tolvane::test_support::HuntNetwork network = tolvane::test_support::carriedFaces(
        tolvane::test_support::wavySheet(0.2, 2.0, 1.5), d.nodes, d.faces,
        tolvane_test::gridPlacement(tolvane_test::GridPlace::Unit, kSeed, Eigen::Vector3d(-0.3, 0.8, 0.5)), d.bows);
    SCOPED_TRACE(network.name.substr(0, 400));
    std::printf("%s: ", c.name.c_str());
    const tolvane_test::HuntMade m = tolvane_test::makeLaidFace(network, kSeed + 1, false);
    tolvane_test::expectOnTheSheetOrRefused(c.name.c_str(), network, m);
}

BentSliverCase bentSliver(int width, int bent, int heading)
{
    return {"Thin" + std::to_string(width) + "Bent" + std::to_string(bent) + "Heading" + std::to_string(heading),
            1.0 / width, static_cast<double>(bent), 0.4 + 1.6 * heading};
}

// Those of every thinness in `widths` and bend in `bends`, at both headings, that `not_yet` lists
// or, where `held`, those it does not.
std::vector<BentSliverCase> bentSlivers(const std::vector<int>& widths, const std::vector<int>& bends,
                                        const std::set<std::string>& not_yet, bool held)
{
    std::vector<BentSliverCase> cases;
    for (const int width : widths)
        for (const int bent : bends)
            for (const int heading : {0, 1})
                if (const BentSliverCase c = bentSliver(width, bent, heading); not_yet.contains(c.name) != held)
                    cases.push_back(c);
    return cases;
}

// Made on the sheet or refused naming a figure (the 1:300 mostly refused, their cut's patches
// meeting with normal curvatures 0.024 to 0.36 of the size apart); the unbowed 1:30 base at heading
// 1 and the 1:100 and 1:300 bent by 8 at heading 1 now with no cell turned (1, 6 and 9 once).
// Not yet, made off the sheet as sound (the sheet's bounds: 2e-2 rad inside, 1e-2 along the sides,
// no cell turned):
//   Thin30Bent8Heading0: normal 0.0588 rad off (0.0233 along the sides), 6 cells turned;
//   Thin30Bent8Heading1: normal 0.0849 rad off (0.0306 along the sides), 6 cells turned;
//   Thin30Bent16Heading1: normal 0.137 rad off (0.053 along the sides);
//   Thin100Bent8Heading0: normal 0.0503 rad off, 5 cells turned;
//   Thin100Bent16Heading0: normal 0.171 rad off (0.0136 along the sides);
//   Thin100Bent16Heading1: normal 0.18 rad off (0.0143 along the sides).
const std::set<std::string> kNotYet = {"Thin30Bent8Heading0",   "Thin30Bent8Heading1",   "Thin30Bent16Heading1",
                                       "Thin100Bent8Heading0",  "Thin100Bent16Heading0", "Thin100Bent16Heading1"};

INSTANTIATE_TEST_SUITE_P(Table, MultiPatchBentSliver,
                         testing::ValuesIn(bentSlivers({30, 100, 300}, {0, 3, 8, 16}, kNotYet, true)),
                         tolvane_test::caseName<BentSliverCase>);

INSTANTIATE_TEST_SUITE_P(DISABLED_NotYet, MultiPatchBentSliver,
                         testing::ValuesIn(bentSlivers({30, 100, 300}, {0, 3, 8, 16}, kNotYet, false)),
                         tolvane_test::caseName<BentSliverCase>);

}  // namespace
