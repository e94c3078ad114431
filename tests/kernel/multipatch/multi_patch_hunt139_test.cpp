// Sides running from a line where the sheet twists nowhere (or all but nowhere) into where it
// twists: z = x g(y) + x² / 2 whose columns start where g' is 0 or 10⁻¹⁴ to 10⁻⁶ of its value at
// their far ends, the far end twisting 0.9 to 3 times the mean over the column; columns whose
// both ends twist all but nowhere and which twist in between; grids and fans from the flat
// point of the monkey saddle z = x³ − 3 x y², of z = x y² and z = x² y, and from their lines of no
// twist. Every side is the sheet's own curve, so the sheet is a G1 surface through them all: each
// network must be made, and is judged over every cell against the sheet's closed form, its seams,
// its faces and the area drawn, at 1e-4, 1 and 1e5, far out and drawn the other way.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt49.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <cstdint>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>

namespace {

namespace ts = tolvane::test_support;
using tolvane_test::GridOrFan;
using tolvane_test::GridPlace;
using ts::CarriedSurface;

constexpr std::uint64_t kSeed = 1390001;
// How far up the columns run from the line y = 0 of the ramps.
constexpr double kColumn = 0.6;

// z = 0.3 x g(y / H) + x² / 2 over y in [0, H] (H = kColumn), g(t) = c1 t + a t² + b t³: along
// the column x = c the sheet twists by 0.3 g'(y / H) / H, and every row y = c turns about itself
// evenly at that rate, so each node reads the twist of its column there.
CarriedSurface columnTwistSheet(const std::string& name, double c1, double a, double b)
{
    constexpr double s = 0.3;
    const auto g = [=](double t) { return ((b * t + a) * t + c1) * t; };
    const auto dg = [=](double t) { return (3 * b * t + 2 * a) * t + c1; };
    CarriedSurface sheet = tolvane_test::heightSurface(
        "", [=](double x, double y) { return s * x * g(y / kColumn) + x * x / 2; },
        [=](double x, double y) { return Eigen::Vector2d(s * g(y / kColumn) + x, s * x * dg(y / kColumn) / kColumn); });
    sheet.name = "z = 0.3 x g(y / 0.6) + x² / 2, " + name;
    return sheet;
}

// g(0) = 0 and g(1) = 1, g'(1) = k g(1) and g'(0) = n g'(1): the column twists at y = 0 n k, at
// y = H k times its mean over the column.
std::function<CarriedSurface()> twistRamp(double near_share, double far_to_mean)
{
    return [near_share, far_to_mean] {
        const double c1 = near_share * far_to_mean;
        std::ostringstream name;
        name << "g'(0) / g'(1) = " << near_share << ", g'(1) / g(1) = " << far_to_mean;
        return columnTwistSheet(name.str(), c1, 3 - far_to_mean - 2 * c1, far_to_mean - 2 + c1);
    };
}

// g(t) = n t + 3t² − 2t³: along the columns the twist is about n times the mean at both ends and
// 1.5 times it half way up.
std::function<CarriedSurface()> midTwist(double end_share)
{
    return [end_share] {
        std::ostringstream name;
        name << "g(t) = " << end_share << " t + 3t² − 2t³";
        return columnTwistSheet(name.str(), end_share, 3.0, -2.0);
    };
}

// z = x² y: flat at the origin, twisting nowhere along x = 0, by 2x along the rows y = c.
CarriedSurface squaredAcross()
{
    return tolvane_test::heightSurface(
        "z = x² y", [](double x, double y) { return x * x * y; },
        [](double x, double y) { return Eigen::Vector2d(2 * x * y, x * x); });
}

// One row of `columns` columns over x in [-0.3, 0.3], each column whole from y = 0 up to kColumn.
const GridOrFan kRampColumns{{0.0, kColumn / 2}, {0.2, kColumn}, 3, 1};

struct TwistCase {
    const char* name;
    std::function<CarriedSurface()> surface;
    GridOrFan drawn;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
};

void PrintTo(const TwistCase& c, std::ostream* os) { *os << c.name; }

class MultiPatchHunt139 : public tolvane_test::RegistryTest, public testing::WithParamInterface<TwistCase> {};

TEST_P(MultiPatchHunt139, MadeWithTheirOwnFacesOnTheSheet)
{
    const TwistCase& c = GetParam();
    const tolvane_test::CarriedGridOrFan drawn = tolvane_test::carriedGridOrFan(
        c.surface(), c.drawn, tolvane_test::gridPlacement(c.place, kSeed, {0.5, 0.6, -0.6}));
    SCOPED_TRACE(drawn.network.name.substr(0, 300));
    tolvane_test::expectTheirOwnFacesOnly(drawn.network, kSeed + 1, c.other_way, drawn.area);
}

INSTANTIATE_TEST_SUITE_P(
    Hunt139NearEndNone, MultiPatchHunt139,
    testing::Values(
        // The columns' near ends twist nowhere or 1e-14 to 1e-10 of the far ends, which twist at
        // twice, 1.1, 1 and 0.9 times the mean over the column. Turned from no rate at the near
        // end they keep within 7.2e-3 to 5.3e-2 rad of the sheet's normal. 1e-10 of the far end
        // at 1e5 stood 0.087 rad off before an end's twist this share of the other's was taken
        // for none; far out at 1e5 the points' rounding takes it for none alike.
        TwistCase{"RampNoneFarTwiceTheMean", twistRamp(0.0, 2.0), kRampColumns},
        TwistCase{"RampShareE14FarAboveTheMean", twistRamp(1e-14, 1.1), kRampColumns},
        TwistCase{"RampShareE12FarAtTheMeanTinyFar", twistRamp(1e-12, 1.0), kRampColumns, GridPlace::TinyFar},
        TwistCase{"RampShareE10FarBelowTheMeanHugeFar", twistRamp(1e-10, 0.9), kRampColumns, GridPlace::HugeFar},
        TwistCase{"RampShareE10FarAboveTheMeanHugeOtherWay", twistRamp(1e-10, 1.1), kRampColumns, GridPlace::Huge,
                  true},
        TwistCase{"RampShareE12FarBelowTheMeanTiny", twistRamp(1e-12, 0.9), kRampColumns, GridPlace::Tiny},
        TwistCase{"RampNoneFarAtTheMeanOtherWay", twistRamp(0.0, 1.0), kRampColumns, GridPlace::Unit, true},
        // 3e-12 of a far end twisting 1.3 times the mean, past the rounding at 1: 0.0246 rad off
        // as with none (0.095 before the share).
        TwistCase{"RampShareE12x3FarWellAboveTheMean", twistRamp(3e-12, 1.3), kRampColumns},
        // The near ends twist a little, but truly: 1e-6 of the far ends, far out. Turned evenly,
        // 0.0765 rad off (2.1e-3 of the size), within the bounds.
        TwistCase{"RampShareE6FarBelowTheMeanHugeFarOtherWay", twistRamp(1e-6, 0.9), kRampColumns, GridPlace::HugeFar,
                  true}),
    tolvane_test::caseName<TwistCase>);

INSTANTIATE_TEST_SUITE_P(
    Hunt139BothEndsNone, MultiPatchHunt139,
    testing::Values(
        // Both ends of each column twist nowhere or 1e-10 to 1e-7 of the mean; half way up 1.5
        // times it.
        TwistCase{"MidTwistOnly", midTwist(0.0), kRampColumns},
        TwistCase{"MidTwistEndsShareE10HugeFar", midTwist(1e-10), kRampColumns, GridPlace::HugeFar},
        TwistCase{"MidTwistEndsShareE7TinyOtherWay", midTwist(1e-7), kRampColumns, GridPlace::Tiny, true}),
    tolvane_test::caseName<TwistCase>);

INSTANTIATE_TEST_SUITE_P(
    Hunt139FlatPoints, MultiPatchHunt139,
    testing::Values(
        // Fans whose every spoke runs from a flat point, each twisting linearly out along it (its
        // far end at twice the mean): the monkey saddle, z = x y² and z = x² y.
        TwistCase{"MonkeySaddleFanOfSixHugeFarOtherWay", tolvane_test::monkeySaddle,
                  {{0.0, 0.0}, {0.5, 0.0}, 0, 6, 0.1}, GridPlace::HugeFar, true},
        TwistCase{"SquaredFoldFanOfFourTinyFar", tolvane_test::squaredFold, {{0.0, 0.0}, {0.5, 0.0}, 0, 4, 0.4},
                  GridPlace::TinyFar},
        TwistCase{"SquaredAcrossFanOfFiveHuge", squaredAcross, {{0.0, 0.0}, {0.5, 0.0}, 0, 5, 0.2}, GridPlace::Huge}),
    tolvane_test::caseName<TwistCase>);

// Made as though sound but off the sheet beyond 3e-3 of the size or 0.08 rad, though over each
// face the bilinear Coons patch of its four sides is the sheet itself (each of these sheets has
// ∂⁴z / ∂x² ∂y² = 0), so that a sound surface lies at hand. Read again with the distance and the
// normal at a brute-force foot (Newton steps on the parametric sheet): the same figures to three
// places. Alike on main but where said.
// - A near end twisting a little, but truly, 1e-10 to 1e-7 of the far end (past the points'
//   rounding, which takes 1e-12 for none at 1): the columns, as though turned evenly, stand
//   0.0765, 0.0818, 0.0871 and 0.0885 rad off where the far end twists 0.9, 1, 1.1 and 2 times
//   the mean (4.5e-3 of the size at twice the mean), while from no rate the same sheets keep to
//   9.7e-3, 8.1e-3, 7.2e-3 and 5.3e-2 rad: taken for none an end of 1e-7 of the far end's
//   twist would start the cubic turn 1e-7 of the far end's twist off. RampShareE10FarTwiceTheMean
//   stands 0.0887 rad off (main 0.0885), though its near end is 1e-10 of a far end twisting at
//   twice the mean by the sheet's closed form, and so does 3e-12 of it (main alike): the share
//   reaches a far end at 1.1 and 1.3 times the mean (3e-12: 7.2e-3 and 0.0246 rad, as with
//   none; 1e-11 to 1e-10: 0.046 and 0.058 rad, main 0.087 and 0.098) but not at 1.6 or twice
//   it, where 3e-12 stands 0.113 (RampShareE12x3FarOneAndAHalfTheMean) and 0.0887 rad off and
//   none at all 0.0488 and 0.0534: as though the far end read off the rows' mean turns did
//   not turn faster than the column's mean, or the near end read more than its share.
// - RampNoneFarThriceTheMean, g = t³: the near end twists nowhere at all and the cubic turn
//   from no rate to three times the mean is the sheet's own (θ = Δ t³), yet the columns stand
//   0.218 rad off (5.9e-3 of the size), alike at 1e-12 and 1e-10 of the far end and on main.
// - MonkeySaddleFanOfFive, spokes 0.5 long from its flat point: 3.8e-3 of the size off, normal
//   0.051 rad.
// - Columns 0.5 long from the line y = 0 of the monkey saddle, 0.4 wide: 6.4e-3 of the size off,
//   normal 0.053 rad (6.7e-3 and 0.106 on main: the change mends the normal, not the distance);
//   of z = x y²: 4.4e-3, 0.076 rad. Rows 0.6 long from x = 0 of z = x² y: 4.3e-3, normal 0.169
//   rad. Long cells on these sheets stand off alike away from their lines of no twist (see the
//   monkey saddle's graded grids).
// The cause, measured: each node reads its twist as the mean of its curves' mean turns (the
// row's, exact where the row twists evenly, and the column's own mean), so no rule of the two end
// twists alone gives the column's turn between them. The quads beside a column do: turning its
// normal, between its ends' normals, as the bilinearly blended (Coons) patch of each quad's four
// sides turns it (in the sides' own parameters where they keep near their lengths, else by
// length) keeps the six ramps within 0.022 rad and 1.4e-3 of the size, and ramps drawn at random
// within 2.9e-2 rad. Not taken: where the ends' twists part from the even turn by little (a
// torus's band, a lone trapezium 1 : 100) the blended patches stray from the sheet, and even past a
// floor of 2e-2 rad a bowl running into its tangent cone and a flat cone's lone ruling were made
// past their bounds (the cone 0.084 rad off, 0.08 allowed), where they keep within them now. The columns and rows by
// the lines of no twist below keep their figures so: the sides along or across those lines are
// read as swept along straight crossing ways, which carry their normal instead.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_Hunt139, MultiPatchHunt139,
    testing::Values(
        TwistCase{"RampShareE8FarTwiceTheMeanTinyFar", twistRamp(1e-8, 2.0), kRampColumns, GridPlace::TinyFar},
        TwistCase{"RampShareE7FarAboveTheMeanHuge", twistRamp(1e-7, 1.1), kRampColumns, GridPlace::Huge},
        TwistCase{"RampShareE10FarAtTheMean", twistRamp(1e-10, 1.0), kRampColumns},
        TwistCase{"RampShareE10FarTwiceTheMean", twistRamp(1e-10, 2.0), kRampColumns},
        TwistCase{"RampShareE12x3FarOneAndAHalfTheMean", twistRamp(3e-12, 1.6), kRampColumns},
        TwistCase{"RampNoneFarThriceTheMean", twistRamp(0.0, 3.0), kRampColumns},
        TwistCase{"MonkeySaddleFanOfFive", tolvane_test::monkeySaddle, {{0.0, 0.0}, {0.5, 0.0}, 0, 5, 0.3}},
        TwistCase{"MonkeySaddleColumnsFromItsLineTiny", tolvane_test::monkeySaddle,
                  {{0.0, 0.25}, {0.4, 0.5}, 2, 1}, GridPlace::Tiny},
        TwistCase{"SquaredFoldColumnsFromItsLineOtherWay", tolvane_test::squaredFold,
                  {{0.6, 0.25}, {0.4, 0.5}, 2, 1}, GridPlace::Unit, true},
        TwistCase{"SquaredAcrossRowsFromItsLineHugeFar", squaredAcross, {{0.3, 0.0}, {0.6, 0.2}, 1, 3},
                  GridPlace::HugeFar}),
    tolvane_test::caseName<TwistCase>);

} // namespace
