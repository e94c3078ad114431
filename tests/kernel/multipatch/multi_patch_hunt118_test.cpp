// Straight sides whose ends' normals agree, and seams drawn twice. Grids whose rows run along
// straight lines of a sheet: lines where its normal keeps though the sheet is not developable
// about them (z = x y² (y − 0.4), z = x y², z = x cos 2y along y = 0, where the curvature across
// runs linearly, not as a cone's), a hyperbolic paraboloid's rulings (its normal turns along them),
// and the rulings of developables (circular, elliptic and oblique cones, frustums 1:150 to 1:250,
// a cylinder) where it runs as a cone's; grids whose crossing curves are the lines of true ruled
// surfaces (a hyperboloid band, a helicoid, Plücker's and the right conoid, generated grids of
// Plücker's). And two grids side by side along a slit whose two sides are one seam drawn twice,
// once as given and once at another speed or the other way, or 1e-9 of the sheet's unit apart, at 1e-4, 1 and 1e5 far out. Every curve lies
// on its sheet, which is a G1 surface through them all; each made surface is judged over every
// cell against the sheet's closed form, its faces and the area drawn, each refusal by its figure.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/redrawn_curves.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt49.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using ts::CarriedSurface;
using ts::HuntNetwork;
using tolvane_test::GridCase;
using tolvane_test::GridPlace;
using tolvane_test::generalCone;
using tolvane_test::hyperbolicParaboloid;
using tolvane_test::squaredFold;
using tolvane_test::spanned;

// z = x y² (y − 0.4): along y = 0 and y = 4/15 straight, its normal keeping, the curvature across
// −0.8 x and 0.8 x; its Gaussian curvature −(3y² − 0.8y)² is nowhere else zero.
CarriedSurface cubicFold()
{
    return tolvane_test::heightSurface(
        "z = x y² (y − 0.4)", [](double x, double y) { return x * y * y * (y - 0.4); },
        [](double x, double y) { return Eigen::Vector2d(y * y * (y - 0.4), x * (3 * y * y - 0.8 * y)); });
}

// z = x cos 2y: along y = 0 tilted by 45° along x, the normal keeping, the curvature across −4 x.
CarriedSurface tiltedFold()
{
    return tolvane_test::heightSurface(
        "z = x cos 2y", [](double x, double y) { return x * std::cos(2 * y); },
        [](double x, double y) { return Eigen::Vector2d(std::cos(2 * y), -2 * x * std::sin(2 * y)); });
}

class MultiPatchHunt118Lines : public tolvane_test::RegistryTest, public testing::WithParamInterface<GridCase> {};

// Made with its own faces over the area drawn, on the sheet within 3e-3 of the size and 0.08 rad
// of its normal over every cell, no cell turned over, its seams closed: the sheet itself is such a
// surface, so a refusal is a fault.
TEST_P(MultiPatchHunt118Lines, AreMadeOnTheSheet)
{
    const GridCase& c = GetParam();
    tolvane_test::expectGridsMadeWithTheirOwnFaces(c, tolvane_test::gridPlacement(c.place, 1180001, {0.3, -0.6, 0.7}),
                                                   1180002);
}

// Rows along x, the middle row on the line where the normal keeps, its ends bending 1:5 to 1:150.
const GridCase kKeptNormalNotDevelopable[] = {
    {"CubicFoldOneToFive", cubicFold, {spanned({0.2, -0.1}, {1.0, 0.1}, 1, 2)}},
    {"CubicFoldOneToFiveSplitOtherWay", cubicFold, {spanned({0.2, -0.1}, {1.0, 0.1}, 2, 2)}, GridPlace::Unit, true},
    {"CubicFoldUpperLineHugeFar", cubicFold, {spanned({0.2, 4.0 / 15 - 0.1}, {1.0, 4.0 / 15 + 0.1}, 1, 2)},
     GridPlace::HugeFar},
    {"SquaredFoldOneToEleven", squaredFold, {spanned({0.1, -0.2}, {1.1, 0.2}, 1, 2)}},
    {"TiltedFoldOneToTen", tiltedFold, {spanned({0.1, -0.15}, {1.0, 0.15}, 1, 2)}},
    {"TiltedFoldOneToTenOtherWayTinyFar", tiltedFold, {spanned({0.1, -0.15}, {1.0, 0.15}, 1, 2)}, GridPlace::TinyFar,
     true},
    // Their ends 1:150 apart, read as a cone's by their ratio alone, the grids of z = x y² stood
    // 3.65e-3 of the size and 0.0928 rad off, z = x cos 2y's 2.41e-3 and 0.111 rad; the lines
    // beside y = 0 run parallel to it and meet no apex.
    {"SquaredFoldOneToHundredFifty", squaredFold, {spanned({0.008, -0.2}, {1.2, 0.2}, 1, 2)}},
    {"SquaredFoldOneToHundredFiftyTiny", squaredFold, {spanned({0.008, -0.2}, {1.2, 0.2}, 1, 2)}, GridPlace::Tiny},
    {"TiltedFoldOneToHundredFifty", tiltedFold, {spanned({0.008, -0.15}, {1.2, 0.15}, 1, 2)}},
    {"SaddleRulings", hyperbolicParaboloid, {spanned({0.1, 0.2}, {1.1, 0.8}, 2, 2)}},
    {"SaddleRulingsHugeOtherWay", hyperbolicParaboloid, {spanned({0.1, 0.2}, {1.1, 0.8}, 2, 2)}, GridPlace::Huge,
     true},
};
INSTANTIATE_TEST_SUITE_P(KeptNormalNotDevelopable, MultiPatchHunt118Lines, testing::ValuesIn(kKeptNormalNotDevelopable),
                         tolvane_test::caseName<GridCase>);

// Rows round the cone, its rulings along v from `near` the apex out to 1.5.
const GridCase kDevelopable[] = {
    {"FrustumOneToFive", [] { return ts::cone(0.8); }, {spanned({0.0, 0.3}, {1.2, 1.5}, 3, 1)}},
    {"FrustumOneToHundredFifty", [] { return ts::cone(0.8); }, {spanned({0.0, 0.01}, {1.2, 1.5}, 3, 1)}},
    {"FrustumOneToHundredEightyOtherWay", [] { return ts::cone(0.8); }, {spanned({0.0, 1.5 / 180}, {1.2, 1.5}, 3, 1)},
     GridPlace::Unit, true},
    {"EllipticConeOneToTen", [] { return generalCone(1.0, 0.5, 0.0); }, {spanned({0.2, 0.15}, {1.4, 1.5}, 3, 1)}},
    {"ObliqueConeOneToTwentyOtherWay", [] { return generalCone(1.0, 1.0, 0.6); },
     {spanned({-0.6, 0.075}, {0.6, 1.5}, 3, 2)}, GridPlace::Unit, true},
    {"CylinderHugeFar", ts::unitCylinder, {spanned({0.0, 0.0}, {1.5, 1.2}, 3, 2)}, GridPlace::HugeFar},
};
INSTANTIATE_TEST_SUITE_P(Developable, MultiPatchHunt118Lines, testing::ValuesIn(kDevelopable),
                         tolvane_test::caseName<GridCase>);

// The crossing curves (along the second parameter) the surfaces' own lines.
const GridCase kRuled[] = {
    {"HyperboloidBand", ts::hyperboloid, {spanned({0.0, -0.6}, {1.5, 0.6}, 3, 2)}},
    {"HyperboloidBandTinyFarOtherWay", ts::hyperboloid, {spanned({0.0, -0.6}, {1.5, 0.6}, 3, 2)}, GridPlace::TinyFar,
     true},
    {"Helicoid", [] { return ts::helicoid(0.5); }, {spanned({0.0, 0.3}, {1.5, 1.2}, 3, 2)}},
    {"RightConoidHuge", [] { return ts::rightConoid(0.3); }, {spanned({-0.6, 0.3}, {0.6, 1.2}, 3, 2)},
     GridPlace::Huge},
};
INSTANTIATE_TEST_SUITE_P(Ruled, MultiPatchHunt118Lines, testing::ValuesIn(kRuled), tolvane_test::caseName<GridCase>);

// Refused, though the sheet passes through every curve; alike on main. Across the whole fold of
// z = x y² (y − 0.4), x in [−0.8, 0.8] and y in [−0.5, 0.5] as 4 × 2 quads at 1e5 far out: the
// patches of faces 3 and 6 are said to meet with normals 0.00266 rad apart along their shared
// curve (at 0.312 of it), over the seams' tolerance of 1e-4. The same grid as two 2 × 2 grids
// slit along x = 0 (the slit drawn twice) is made, 3.83e-3 of the size and 0.0816 rad off (bounds
// 3e-3 and 0.08), alike on main.
const GridCase kFoldRefused[] = {
    {"CubicFoldAcrossItsFoldHugeFar", cubicFold, {spanned({-0.8, -0.5}, {0.8, 0.5}, 4, 2)}, GridPlace::HugeFar},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_FoldRefused, MultiPatchHunt118Lines, testing::ValuesIn(kFoldRefused),
                         tolvane_test::caseName<GridCase>);

// Refused, though the cone passes through every curve: frustums of z = 0.8 ρ whose inner rim is
// 1/200 and 1/250 of the outer (3 quads over 1.2 rad), at the guard below which the curvature
// across the rulings is read as falling to none, and beyond it. The patch of face 0 is said to
// leave its boundary by 0.0203 (1:200) and 0.0174 (1:250, 1.74e3 at 1e5 far out, the same share)
// and to fold at 19 and 95 of 625 samples; the 1:200 case takes 5 s. On main alike (0.0131 and
// 0.0174), where 1:150 is refused too (folding at 76 of 625) and is now made (1.22e-5 of the
// size, 3.57e-3 rad off). The ends' ratio of 1:200 is 5e-3 to rounding, the guard itself.
const GridCase kThinFrustums[] = {
    {"FrustumOneToTwoHundredOtherWay", [] { return ts::cone(0.8); }, {spanned({0.0, 0.0075}, {1.2, 1.5}, 3, 1)},
     GridPlace::Unit, true},
    {"FrustumOneToTwoHundredFifty", [] { return ts::cone(0.8); }, {spanned({0.0, 0.006}, {1.2, 1.5}, 3, 1)}},
    {"FrustumOneToTwoHundredFiftyHugeFar", [] { return ts::cone(0.8); }, {spanned({0.0, 0.006}, {1.2, 1.5}, 3, 1)},
     GridPlace::HugeFar},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_ThinFrustums, MultiPatchHunt118Lines, testing::ValuesIn(kThinFrustums),
                         tolvane_test::caseName<GridCase>);

// Made off the sheet once: Plücker's conoid (r cos θ, r sin θ, 0.4 sin 2θ) over θ in
// [0.2, 1.2] and r in [0.3, 1.2] as 3 × 2 quads, its crossing curves its rulings, stands 3.86e-3
// of the size off (bound 3e-3) and 0.117 rad off its normal (bound 0.08), 0.0432 along the sides;
// the distance read from its cubic implicit form, the normal from its gradient. Against the
// closed form the rulings' ribbons keep to its normal, curvature across and twist to 1e-9; the
// rims' ribbons, their crossing lines turned evenly about an axis tilted by the rim's climb, stand
// up to 0.0433 rad off the normal (r = 0.3, θ from 0.867 to 0.533, a third along), their twists
// blended linearly where the sheet's runs −1.21, 1.01, 1.61, and their curvature across up to
// 0.0996 where the sheet has none. Those alone are not the 0.117: with the rims' normals turned
// by their ends' twists the sides keep to 0.0127 and the faces still stand 0.115 rad off. That
// lies inside the face r in [0.3, 0.75], θ in [0.867, 1.2], 5.6e-3 off at its middle, between
// rulings whose curvature across falls from −13.6 to −1.12 over the face's inner side: the strip
// of the ruling θ = 0.867, its sections the crossing rims' bends blended along it at equal arc
// length across, leaves the sheet by 9.7e-3 at 0.1 across halfway along it, by 3.1e-4 at its
// outer end and 2.8e-3 at its inner, where the sheet's sections stretch across with the distance
// from its axis; taken as circles of the curvature across instead, the faces stand 0.114 rad off.
// Now its sections across each ruling stretch along it as the lines beside it part (each end's
// bend read at the arc length that the blended normal's length, the lines' spread, takes there):
// the grid keeps within 1.12e-3 of the size and 0.0366 rad. The ends' sections blended point by
// point at the same neighbouring lines, as a ruled surface's are, would keep it within 1.08e-3 and
// 0.0315 rad, and every generated grid below within 0.042.
const GridCase kConoidStretched[] = {
    {"PlueckerConoid", [] { return ts::plueckerConoid(0.4); }, {spanned({0.2, 0.3}, {1.2, 1.2}, 3, 2)}},
};
INSTANTIATE_TEST_SUITE_P(ConoidStretched, MultiPatchHunt118Lines, testing::ValuesIn(kConoidStretched),
                         tolvane_test::caseName<GridCase>);

// Generated grids of Plücker's conoids z = c sin 2θ over (θ, r), three columns of rulings by two
// rows of circles from near the axis outwards, where the sections across the rulings stretch by
// 2.5 to 5 times along them, drawn either way and at 1, 1e-4 or 1e5: made on the sheet as
// AreMadeOnTheSheet says.
class MultiPatchHunt118GeneratedConoids : public tolvane_test::RegistryTest, public testing::WithParamInterface<int> {};

TEST_P(MultiPatchHunt118GeneratedConoids, AreMadeOnTheSheet)
{
    ts::HardInputRandom random(1180100 + static_cast<std::uint64_t>(GetParam()));
    // One draw a statement, so that every compiler draws them in one order.
    const double c = random.uniform(0.3, 0.5);
    const double first_angle = random.uniform(0.1, 0.3);
    const double last_angle = first_angle + random.uniform(0.85, 1.05);
    const double inner = random.uniform(0.25, 0.4);
    const double outer = random.uniform(1.0, 1.3);
    const GridPlace place = std::array{GridPlace::Unit, GridPlace::Tiny, GridPlace::Huge}[random.integer(0, 2)];
    const bool other_way = random.chance(0.5);
    const GridCase grid{"Pluecker", [c] { return ts::plueckerConoid(c); },
                        {spanned({first_angle, inner}, {last_angle, outer}, 3, 2)}, place, other_way};
    SCOPED_TRACE("c " + std::to_string(c) + ", θ " + std::to_string(first_angle) + " to " + std::to_string(last_angle) +
                 ", r " + std::to_string(inner) + " to " + std::to_string(outer));
    tolvane_test::expectGridsMadeWithTheirOwnFaces(grid, tolvane_test::gridPlacement(place, 1180101, {0.3, -0.6, 0.7}),
                                                   1180102);
}

// Seeds 4 and 7 stood 5.51e-3 and 4.17e-3 of the size and 0.194 and 0.138 rad off, reported sound,
// while the sections across the rulings were blended at equal arc length where they stretch; now
// 1.58e-3 and 0.0568 rad, and 1.16e-3 and 0.0394.
INSTANTIATE_TEST_SUITE_P(Hunt118, MultiPatchHunt118GeneratedConoids, testing::Range(0, 8));

// ---------------------------------------------------------------------------------------------
// A seam drawn twice: two 2 × 2 grids side by side, the right one `gap` of the size to the right
// of the left's right rim, the right grid's left rim redrawn as `redraw` says.

enum class Redraw { AsGiven, AtSpeed, Reversed };

struct SlitCase {
    const char* name;
    std::function<CarriedSurface()> surface;
    double gap;
    Redraw redraw = Redraw::AsGiven;
    GridPlace place = GridPlace::Unit;
};

void PrintTo(const SlitCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt118Slit : public tolvane_test::RegistryTest, public testing::WithParamInterface<SlitCase> {};

// Drawn twice to the rounding, the seam is one: made with its own faces over both grids, on the
// sheet as expectTheirOwnFacesOnly says. Drawn twice apart (by far less than the tolerance), made
// so too, or refused naming the gap drawn, to 2 % of it and a thousandth of the tolerance.
TEST_P(MultiPatchHunt118Slit, IsOneSeamOrRefusedNamingTheGap)
{
    const SlitCase& c = GetParam();
    const CarriedSurface sheet = c.surface();
    const ts::QuadGrid left = spanned({-0.8, -0.5}, {0.0, 0.5}, 2, 2);
    const ts::QuadGrid right = spanned({c.gap, -0.5}, {c.gap + 0.8, 0.5}, 2, 2);
    const ts::GridFaces drawn = ts::gridFaces({left, right});
    const ts::HuntPlacement placed = tolvane_test::gridPlacement(c.place, 1180011, {-0.6, 0.2, 0.7});
    HuntNetwork network = ts::carriedFaces(sheet, drawn.nodes, drawn.faces, placed);
    const std::size_t left_nodes = static_cast<std::size_t>((left.columns + 1) * (left.rows + 1));
    const auto on_right_rim_of_the_slit = [&](int node) {
        const std::size_t k = static_cast<std::size_t>(node - 1);
        return k >= left_nodes && drawn.nodes[k].x() == c.gap;
    };
    int redrawn = 0;
    for (ts::HuntCurve& curve : network.curves) {
        if (!on_right_rim_of_the_slit(curve.start) || !on_right_rim_of_the_slit(curve.end))
            continue;
        ++redrawn;
        if (c.redraw == Redraw::AtSpeed)
            curve = tolvane_test::atSpeed(curve, 6.0);
        else if (c.redraw == Redraw::Reversed)
            curve = ts::reversed(curve);
    }
    ASSERT_EQ(redrawn, 2);
    SCOPED_TRACE(network.name.substr(0, 300));
    const tolvane_test::HuntMade m =
        tolvane_test::expectTheirOwnFacesOrRefused(network, 1180012, false, [&] { return ts::cellsArea(sheet, drawn); });
    if (c.gap == 0.0) {
        EXPECT_EQ(m.made.code, 0) << "a seam drawn twice to the rounding refused: " << m.made.reason;
        return;
    }
    if (m.made.code == 0)
        return;
    std::smatch named;
    const std::regex pass(R"(pass(?:es)? ([-+.e0-9]+), within the network's tolerance of ([-+.e0-9]+))");
    ASSERT_TRUE(std::regex_search(m.made.reason, named, pass)) << m.made.reason;
    const double gap = c.gap * network.scale;
    EXPECT_NEAR(std::stod(named[1].str()), gap, 0.02 * gap + 1e-3 * std::stod(named[2].str())) << m.made.reason;
}

CarriedSurface plane()
{
    return tolvane_test::heightSurface(
        "z = 0", [](double, double) { return 0.0; }, [](double, double) { return Eigen::Vector2d::Zero().eval(); });
}

const SlitCase kSlits[] = {
    {"PlaneAsGiven", plane, 0.0},
    {"PlaneAtSpeed", plane, 0.0, Redraw::AtSpeed},
    {"PlaneReversedHugeFar", plane, 0.0, Redraw::Reversed, GridPlace::HugeFar},
    {"SaddleRulingAtSpeedTiny", hyperbolicParaboloid, 0.0, Redraw::AtSpeed, GridPlace::Tiny},
    {"SaddleRulingAtSpeedTinyFar", hyperbolicParaboloid, 0.0, Redraw::AtSpeed, GridPlace::TinyFar},
    {"PlaneBillionthApart", plane, 1e-9},
    {"CubicFoldBillionthApartAtSpeedHuge", cubicFold, 1e-9, Redraw::AtSpeed, GridPlace::Huge},
    {"SaddleRulingBillionthApartTinyFar", hyperbolicParaboloid, 1e-9, Redraw::Reversed, GridPlace::TinyFar},
};
INSTANTIATE_TEST_SUITE_P(Slits, MultiPatchHunt118Slit, testing::ValuesIn(kSlits), tolvane_test::caseName<SlitCase>);

// Made off the sheet, alike on main and alike slit or drawn 1e-9 apart at 1e5 (made on main,
// refused now naming the gap of 1e-4 truly, so that case is above): two 2 × 2 grids of z =
// x y² (y − 0.4) side by side along x = 0, at 1e5 far out, the right grid's left rim reversed,
// stand 3.83e-3 of the size (bound 3e-3) and 0.0816 rad (bound 0.08) off the sheet, 0.0653 along
// the sides. The same quads as one grid are refused (see DISABLED_FoldRefused).
const SlitCase kSlitOff[] = {
    {"CubicFoldReversedHugeFar", cubicFold, 0.0, Redraw::Reversed, GridPlace::HugeFar},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_SlitOff, MultiPatchHunt118Slit, testing::ValuesIn(kSlitOff),
                         tolvane_test::caseName<SlitCase>);

} // namespace
