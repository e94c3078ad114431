// G2 multi-patch surfaces over faces whose strips are read far across them, on height sheets and
// quadrics where a strip's section steps onto the sheet along its frame's normal until that line
// nearly passes the sheet by, and is lifted onto it along the sheet's up beyond: faces of 7 to 12
// sides and an L in rings of quads on tilted and steep bowls, a saddle and a parabolic cylinder,
// off the sheet's middle, at 1e-4 far out and drawn the other way. Judged by the closed form over
// every cell of every patch, across every seam, inside the many-sided faces' own pieces, and by
// whether each piece's map from its square runs on without a jump.

#include "interface/multipatch/multipatch_registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "multipatch/many_sided_made.h"
#include "multipatch/multi_patch_surface.h"
#include "multipatch/network_fixtures.h"
#include "multipatch/patch_tears.h"
#include "multipatch/ringed_faces.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt34.h"
#include "support/hard_hunt38.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::QuarticSheet;
using tolvane_test::caseName;

constexpr int kGrid = 10;

std::function<CarriedSurface()> sheet(const QuarticSheet& s)
{
    return [s] { return tolvane::test_support::quarticSheet(s); };
}
const QuarticSheet kBowl{.p = 0.8, .q = -0.5, .a = 1.0, .b = 0.3, .c = 0.6};
const QuarticSheet kSteepBowl{.p = 1.5, .q = 1.2, .a = 2.0, .b = 0.2, .c = 1.5};
const QuarticSheet kSaddle{.p = 0.4, .q = 0.7, .a = 1.2, .b = 0.2, .c = -0.8};
const QuarticSheet kTrough{.p = 0.3, .a = 1.5};

using Outline = tolvane_test::RingFaceOutline;
const auto& round = tolvane_test::roundOutline;
const Outline& kL = tolvane_test::kRingL;

struct FaceCase {
    const char* name;
    std::function<CarriedSurface()> sheet;
    Eigen::Vector2d centre;  // where the outline's origin lies in the sheet's parameters
    Outline outline;
    double across = 1.0;     // the outline's size there
    double scale = 1.0;
    bool far = false;
    bool other_way = false;
};

void PrintTo(const FaceCase& c, std::ostream* out) { *out << c.name; }

// The face inside a ring of quads out to 1.4 times its corners' distance from the outline's
// origin, carried onto the sheet and judged by it.
HuntNetwork drawn(const FaceCase& c)
{
    const CarriedSurface truth = c.sheet();
    return tolvane_test::ringedFace(
        truth, truth, c.centre, c.across, c.outline(),
        tolvane_test::turnedHuntPlacement(630000, Eigen::Vector3d(-0.6, 0.35, 0.72), c.scale, c.far));
}

class MultiPatchHunt63Faces : public tolvane_test::RegistryTest, public testing::WithParamInterface<FaceCase> {};

// Made with every face drawn, on the sheet within 3e-3 of the size and 0.08 rad over every cell,
// the many-sided patches' normal curvatures within 1.5 over the size of the form's, no cell
// turned, its seams closed, or refused naming the figure it missed; and where made, no patch of
// the face's pieces jumping by more than 1e-9 of the unit between points 3e-14 of its square apart.
TEST_P(MultiPatchHunt63Faces, AreWholeOnTheSheetOrRefused)
{
    const FaceCase& c = GetParam();
    const HuntNetwork network = drawn(c);
    const CarriedSurface truth = c.sheet();
    const tolvane_test::ManySidedMade judged =
        tolvane_test::expectManySidedOnTheSurfaceOrRefused(network, truth, 630999, 5, kGrid, c.other_way, {});
    if (judged.made.made.code != 0)
        return;
    tolvane::test_support::HardInputRandom random(630999);
    const tolvane_test::Made m =
        tolvane_test::made(tolvane::test_support::drawHuntNetwork(network, random, {.other_way = c.other_way}));
    ASSERT_EQ(m.code, 0) << m.reason;
    const auto surface = orn_internal::findMultiPatchSurface(m.surface);
    ASSERT_TRUE(surface);
    const tolvane_test::Tear tear = tolvane_test::widestTear(*surface, network.scale);
    std::printf("%s: widest jump %.3g of the unit, in patch %d (%d sides) at (%.6f, %.6f)\n", network.name.c_str(),
                tear.jump, tear.patch, tear.patch < 0 ? 0 : surface->patch(tear.patch).num_sides(), tear.at.x(),
                tear.at.y());
    EXPECT_LE(tear.jump, 1e-9) << "a patch tears";
    EXPECT_EQ(delete_g2_multi_patch_surface(m.surface), 0);
}

const FaceCase kCases[] = {
    {"BowlNineOffCentre", sheet(kBowl), {0.3, -0.2}, round(9, 0.5, 0.8)},
    {"SaddleTwelve", sheet(kSaddle), {0.0, 0.0}, round(12, 0.7, 0.7)},
    {"TroughTen", sheet(kTrough), {0.0, 0.0}, round(10, 0.7, 0.8)},
    {"TroughL", sheet(kTrough), {0.0, 0.0}, kL},
    {"BowlTenTinyFarOtherWay", sheet(kBowl), {0.0, 0.0}, round(10, 0.6, 0.8), 1.0, 1e-4, true, true},
    {"SteepBowlSeven", sheet(kSteepBowl), {0.0, 0.0}, round(7, 0.5, 0.6)},
};
// Whole to 3.2e-13 of the unit (figures over every cell, then inside the pieces of five sides or
// more): nine sides on the tilted bowl z = 0.8 x − 0.5 y + x² + 0.6 x y + 0.6 y² about (0.3, −0.2),
// 0.0103 rad (2.2e-6); twelve on the tilted saddle z = 0.4 x + 0.7 y + 1.2 x² + 0.4 x y − 0.8 y²,
// 8.4e-3 (1.2e-3); ten on the parabolic cylinder z = 0.3 x + 1.5 x², 0.0416 (3.1e-3); ten on the
// bowl at 1e-4, 1e3 sizes out, drawn the other way, 6.3e-3 (1.9e-7); seven 0.5 by 0.6 on the steep
// bowl z = 1.5 x + 1.2 y + 2 x² + 0.4 x y + 1.5 y², 9.9e-4 (2.5e-7). While a strip's section fell
// back onto its circle where its step along the frame's normal passed the sheet by, their pieces
// tore by 0.014, 1.9e-3, 0.0181, 3.6e-3 and 0.0356 of the unit. The ring of quads round the
// seven, whose ribbons keep to the bowl, stood 0.0872 rad off it while blended across no quadric.
// The L on the parabolic cylinder is refused, its patch wrapping round more than a right angle.
// Not run here, to keep the file
// short, whole to 4.5e-13 where made, torn before only where a jump is given in brackets: nine
// sides on the bowl 1.15 times as wide and ten 1.25 times, their strips read further across them,
// 0.0107 and 0.0102 rad (9.7e-3 and 6.6e-5); ten on the steep bowl z = 1.5 x + 1.2 y + 2 x²
// + 0.4 x y + 1.5 y², 2.1e-8; ten 1.2 by 1.4 on the flat bowl z = 0.2 x + 0.1 y + 0.15 x² + 0.04 x
// y + 0.1 y², 3.3e-4; six on the saddle, 2.1e-8; nine on the bowl with a cubic term of 0.4, 0.03;
// nine on z = 0.3 sin 2x cos 1.5y, 0.0157; ten on the saddle at 1e5 far out drawn the other way,
// 0.011. Refused, naming the figure: twelve sides on the bowl (0.167 rad) and a star of six tips
// on it (0.018).
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt63Faces, testing::ValuesIn(kCases), caseName<FaceCase>);

}  // namespace
