// Faces of 12 to 18 corners, their sides split in line, on a saddle, a torus and a cubic sheet
// (see split_past_eleven.h). On the saddle, before they were cut for their count off the plane,
// each was refused naming it: "Face 0 has 13 sides; a patch takes 3 to 11". Now two saddle draws
// are made within 1.6e-5 rad, and Saddle2 (a quad of 17 corners, 250 far out) is refused naming
// its piece's fold: it turns over at 18 of 625 samples, 3.14 rad off the saddle. On the torus and
// the cubic sheet, where the sides fit no quadric, the faces keep the count's refusal.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "multipatch/split_past_eleven.h"

#include <gtest/gtest.h>

namespace {

using tolvane_test::SplitDraw;
using tolvane_test::SplitSheet;

class MultiPatchSplitSaddled : public tolvane_test::RegistryTest, public testing::WithParamInterface<SplitDraw> {};

TEST_P(MultiPatchSplitSaddled, AreMadeOnTheSheetOrRefusedNamingTheFigure)
{
    tolvane_test::expectSplitPastElevenJudged(GetParam());
}

const SplitDraw kDraws[] = {
    {"Saddle0", SplitSheet::Saddle, 133020}, {"Saddle1", SplitSheet::Saddle, 133021},
    {"Saddle2", SplitSheet::Saddle, 133022},
    {"Torus0", SplitSheet::Torus, 133030},   {"Torus1", SplitSheet::Torus, 133031},
    {"Cubic0", SplitSheet::Cubic, 133040},   {"Cubic1", SplitSheet::Cubic, 133041},
};
INSTANTIATE_TEST_SUITE_P(Draws, MultiPatchSplitSaddled, testing::ValuesIn(kDraws), tolvane_test::caseName<SplitDraw>);

} // namespace
