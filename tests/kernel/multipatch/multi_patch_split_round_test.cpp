// Faces of 12 to 18 corners, their sides split in line, on a sphere and a cylinder, judged against
// the quadric their sides fit (see split_past_eleven.h). Before they were cut for their count off
// the plane, each was refused: "Face 0 has 17 sides; a patch takes 3 to 11".

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "multipatch/split_past_eleven.h"

#include <gtest/gtest.h>

namespace {

using tolvane_test::SplitDraw;
using tolvane_test::SplitSheet;

class MultiPatchSplitRound : public tolvane_test::RegistryTest, public testing::WithParamInterface<SplitDraw> {};

TEST_P(MultiPatchSplitRound, AreMadeOnTheSheetOrRefusedNamingTheFigure)
{
    tolvane_test::expectSplitPastElevenJudged(GetParam());
}

const SplitDraw kDraws[] = {
    {"Sphere0", SplitSheet::Sphere, 133000},
    {"Cylinder0", SplitSheet::Cylinder, 133010},
    {"Cylinder2", SplitSheet::Cylinder, 133012},
};
INSTANTIATE_TEST_SUITE_P(Draws, MultiPatchSplitRound, testing::ValuesIn(kDraws), tolvane_test::caseName<SplitDraw>);

} // namespace
