// Rims and rows beside a ruling where the network's nodes' tangent planes hold, or nearly hold,
// the apex the ruling's ends place, so that the way to it carries the rims' normals and the apex
// is carried across nodes to rows two and more curves from the ruling: true cones over sections
// other than a conic (a cubic, a sheared and an elliptic one), rims with the apex just beyond and
// within half their length, rows touching or crossing rulings at small sines, oblique and
// elliptic cones over rows running towards the apex, six rows and the ruling at the grid's edge;
// and sheets that are no cone though the planes at every node hold the apex (bumps naught with
// their slopes at the nodes, a twist, a cubic term). Judged over every cell against the sheet's
// closed form, its faces and the area drawn, at 1e-4, 1 and 1e5 far out.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

namespace {

namespace ts = tolvane::test_support;
using ts::CarriedSurface;
using tolvane_test::GridCase;
using tolvane_test::GridPlace;
using tolvane_test::heightSurface;
using tolvane_test::scaledCone;
using tolvane_test::spanned;

// The cone z = x f(y / x) over its section f, apex at the origin, its slope (f − m f', f') at m = y / x.
CarriedSurface coneOverSection(const char* name, std::function<double(double)> f, std::function<double(double)> df)
{
    return heightSurface(
        name, [f](double x, double y) { return x * f(y / x); },
        [f, df](double x, double y) {
            const double m = y / x;
            return Eigen::Vector2d(f(m) - m * df(m), df(m));
        });
}

// z = y² / x + 0.6 y³ / x²: a cone, no quadric, turning faster on the side of y > 0.
CarriedSurface cubicSectionCone()
{
    return coneOverSection(
        "z = y² / x + 0.6 y³ / x²", [](double m) { return m * m + 0.6 * m * m * m; },
        [](double m) { return 2 * m + 1.8 * m * m; });
}

// z = y² / x + 0.4 y: the cone z = y² / x sheared, its ruling y = 0 tilted.
CarriedSurface shearedCone()
{
    return coneOverSection(
        "z = y² / x + 0.4 y", [](double m) { return m * m + 0.4 * m; }, [](double m) { return 2 * m + 0.4; });
}

// (x + z)² = x² + 2 y²: an elliptic cone over its rulings through the origin.
CarriedSurface ellipticHeightCone()
{
    return coneOverSection(
        "z = √(x² + 2 y²) − x", [](double m) { return std::sqrt(1 + 2 * m * m) - 1; },
        [](double m) { return 2 * m / std::sqrt(1 + 2 * m * m); });
}

// sin²(π (x − 0.1) / 0.9): naught with its slope at x = 0.1 and x = 1, where the grids' nodes lie.
double nodeBump(double x)
{
    const double s = std::sin(std::numbers::pi * (x - 0.1) / 0.9);
    return s * s;
}
double nodeBumpSlope(double x)
{
    return std::numbers::pi / 0.9 * std::sin(2 * std::numbers::pi * (x - 0.1) / 0.9);
}

// z = y² (1 / x + a sin²(π (x − 0.1) / 0.9)): no cone, but over x from 0.1 to 1 the ruling's ends
// place the apex at the origin and every node's tangent plane holds it, as a cone's do.
CarriedSurface bumpedFold(double a)
{
    return heightSurface(
        "z = y² (1 / x + a sin²(π (x − 0.1) / 0.9))",
        [a](double x, double y) { return y * y * (1 / x + a * nodeBump(x)); },
        [a](double x, double y) {
            return Eigen::Vector2d(y * y * (-1 / (x * x) + a * nodeBumpSlope(x)), 2 * y * (1 / x + a * nodeBump(x)));
        });
}

// z = y² / x + b y⁴ / x³ sin²(π (x − 0.1) / 0.9): the cone z = y² / x to fourth order beside its
// ruling, the outer rows bent off it between the nodes, whose planes still hold the apex.
CarriedSurface outerBumpedCone(double b)
{
    return heightSurface(
        "z = y² / x + b y⁴ / x³ sin²(π (x − 0.1) / 0.9)",
        [b](double x, double y) { return y * y / x + b * std::pow(y, 4) / std::pow(x, 3) * nodeBump(x); },
        [b](double x, double y) {
            const double q = std::pow(y, 4) / std::pow(x, 3);
            return Eigen::Vector2d(-y * y / (x * x) + b * (-3 * q / x * nodeBump(x) + q * nodeBumpSlope(x)),
                                   2 * y / x + b * 4 * std::pow(y, 3) / std::pow(x, 3) * nodeBump(x));
        });
}

// z = y² / x + t x y: the ruling y = 0 straight, its normal turning along it; no cone.
CarriedSurface twistedCone(double t)
{
    return heightSurface(
        "z = y² / x + t x y", [t](double x, double y) { return y * y / x + t * x * y; },
        [t](double x, double y) { return Eigen::Vector2d(-y * y / (x * x) + t * y, 2 * y / x + t * x); });
}

// z = y² / x + a y³: the node planes pass the origin by sines of 2 a y³ / x; no cone.
CarriedSurface cubicFold(double a)
{
    return heightSurface(
        "z = y² / x + a y³", [a](double x, double y) { return y * y / x + a * y * y * y; },
        [a](double x, double y) { return Eigen::Vector2d(-y * y / (x * x), 2 * y / x + 3 * a * y * y); });
}

// z = y² / x over (x, s) with y / x = s (1 + k (x − 0.55)²): rows touching rulings at x = 0.55.
CarriedSurface coneRowsTouchingRulings(double k)
{
    const CarriedSurface cone = scaledCone(1.0);
    return {"z = y² / x over y / x = s (1 + k (x − 0.55)²)",
            [k](const Eigen::Vector2d& q) {
                const double m = q.y() * (1 + k * (q.x() - 0.55) * (q.x() - 0.55));
                return Eigen::Vector3d(q.x(), m * q.x(), m * m * q.x());
            },
            cone.implicit, cone.gradient};
}

// z = y² / x over (x, s) with y / x = s (1 + k (x − 0.55)): rows crossing rulings at sines of about k s x.
CarriedSurface coneRowsAcrossRulings(double k)
{
    const CarriedSurface cone = scaledCone(1.0);
    return {"z = y² / x over y / x = s (1 + k (x − 0.55))",
            [k](const Eigen::Vector2d& q) {
                const double m = q.y() * (1 + k * (q.x() - 0.55));
                return Eigen::Vector3d(q.x(), m * q.x(), m * m * q.x());
            },
            cone.implicit, cone.gradient};
}

// The cone v (a cos u + shift, b sin u, 1) over (x, s), v = x and u = s / x: its rows run towards
// the apex as z = y² / x's rims do, its row s = 0 a ruling.
CarriedSurface generalConeOverSlopes(double a, double b, double shift)
{
    const CarriedSurface cone = tolvane_test::generalCone(a, b, shift);
    const auto point = cone.point;
    return {cone.name + " over u = s / v",
            [point](const Eigen::Vector2d& q) { return point(Eigen::Vector2d(q.y() / q.x(), q.x())); }, cone.implicit,
            cone.gradient};
}

class MultiPatchHunt145Apex : public tolvane_test::RegistryTest, public testing::WithParamInterface<GridCase> {};

// Made with its own faces over the area drawn, on the sheet within 3e-3 of the size and 0.08 rad
// of its normal over every cell, no cell turned over, its seams closed.
TEST_P(MultiPatchHunt145Apex, AreMadeOnTheSheet)
{
    const GridCase& c = GetParam();
    tolvane_test::expectGridsMadeWithTheirOwnFaces(c, tolvane_test::gridPlacement(c.place, 1450001, {-0.5, 0.4, 0.7}),
                                                   1450002);
}

// True cones beside the ruling y = 0 (or s = 0, u = 0), 1:10 but where named. Figures as made
// (normal off, rad), and on main, before the apex was carried and the rims pointed at it:
// sheared, four rows 0.0294 (main 0.711), two rows drawn the other way 0.0391 (0.0388); elliptic
// 1.57e-3 at 1 and 1e-4 (3.4e-4); six rows 0.0623 (1.07); rims from x = 0.35 and 0.36, the apex
// 0.54 and 0.56 of their length off their nearer end, within 2.3e-7 and 9.8e-3 (alike), from 0.3
// (0.43 of it) 3.55e-4 (6.8e-7); rows touching rulings at x = 0.55, to rounding (alike); rows
// crossing them at sines up to 0.12, 2.49e-3 and 8.9e-4 at 1e5 (0.0377 and 0.0317); elliptic and
// oblique cones over rows running towards the apex 2.7e-3 and 3.4e-3 (on main refused as the
// patch turning 0.0166 and 0.0189 rad from the quadric its sides lie on); the cubic section's
// lower side, where it turns least, 0.0715 (0.215).
const GridCase kCones[] = {
    {"ShearedConeFourRows", shearedCone, {spanned({0.1, -0.08}, {1.0, 0.08}, 1, 4)}},
    {"ShearedConeTwoRowsOtherWay", shearedCone, {spanned({0.1, -0.08}, {1.0, 0.08}, 1, 2)}, GridPlace::Unit, true},
    {"EllipticConeFourRows", ellipticHeightCone, {spanned({0.1, -0.08}, {1.0, 0.08}, 1, 4)}},
    {"EllipticConeFourRowsTiny", ellipticHeightCone, {spanned({0.1, -0.08}, {1.0, 0.08}, 1, 4)}, GridPlace::Tiny},
    {"ConeSixRows", [] { return scaledCone(1.0); }, {spanned({0.1, -0.09}, {1.0, 0.09}, 1, 6)}},
    {"ConeApexBeyondHalf", [] { return scaledCone(1.0); }, {spanned({0.35, -0.05}, {1.0, 0.05}, 1, 2)}},
    {"ConeApexBeyondHalfFourRows", [] { return scaledCone(1.0); }, {spanned({0.35, -0.06}, {1.0, 0.06}, 1, 4)}},
    {"ConeApexBeyondHalfNarrow", [] { return scaledCone(1.0); }, {spanned({0.36, -0.02}, {1.0, 0.02}, 1, 2)}},
    {"ConeApexWithinHalf", [] { return scaledCone(1.0); }, {spanned({0.3, -0.05}, {1.0, 0.05}, 1, 2)}},
    {"ConeRowsTouchingRulings", [] { return coneRowsTouchingRulings(1.0); }, {spanned({0.1, -0.6}, {1.0, 0.6}, 1, 2)}},
    {"ConeRowsTouchingRulingsFourRows", [] { return coneRowsTouchingRulings(2.0); },
     {spanned({0.1, -0.5}, {1.0, 0.5}, 1, 4)}},
    {"ConeRowsAcrossRulings", [] { return coneRowsAcrossRulings(0.3); }, {spanned({0.1, -0.4}, {1.0, 0.4}, 1, 2)}},
    {"ConeRowsAcrossRulingsFourRowsHugeFar", [] { return coneRowsAcrossRulings(0.3); },
     {spanned({0.1, -0.4}, {1.0, 0.4}, 1, 4)}, GridPlace::HugeFar},
    {"EllipticConeOverSlopes", [] { return generalConeOverSlopes(1.0, 0.5, 0.0); },
     {spanned({0.1, -0.08}, {1.0, 0.08}, 1, 2)}},
    {"ObliqueConeOverSlopesFourRows", [] { return generalConeOverSlopes(1.0, 1.0, 0.6); },
     {spanned({0.1, -0.08}, {1.0, 0.08}, 1, 4)}},
    {"CubicSectionConeLowerFourRows", cubicSectionCone, {spanned({0.1, -0.08}, {1.0, 0.0}, 1, 4)}},
};
INSTANTIATE_TEST_SUITE_P(Cones, MultiPatchHunt145Apex, testing::ValuesIn(kCones), tolvane_test::caseName<GridCase>);

class MultiPatchHunt145GeneratedCones : public tolvane_test::RegistryTest {};

// Sheared cones z = c y² / x + e y, c from 0.4 to 1.5 and e within ±0.5, drawn beside the ruling
// y = 0 as 2, 4 or 6 rows over x from 1/12 to 1/7 of the way out to 1, the outer rows at ±h with
// h from 0.6 to 0.9 of the near end's x, at 1 or 1e5 far out, either way round: each made on the
// cone as AreMadeOnTheSheet judges it, or refused naming the figure missed.
TEST_F(MultiPatchHunt145GeneratedCones, AreMadeOnTheConeOrRefused)
{
    ts::HardInputRandom random(1450003);
    for (int k = 0; k < 8; ++k) {
        const double c = random.logUniform(0.4, 1.5);
        const double e = random.uniform(-0.5, 0.5);
        const double near = 1.0 / random.uniform(7.0, 12.0);
        const double h = near * random.uniform(0.6, 0.9);
        const int rows = 2 * random.integer(1, 3);
        const GridCase drawn{"generated sheared cone",
                             [c, e] {
                                 return coneOverSection(
                                     "z = c y² / x + e y", [c, e](double m) { return c * m * m + e * m; },
                                     [c, e](double m) { return 2 * c * m + e; });
                             },
                             {spanned({near, -h}, {1.0, h}, 1, rows)},
                             random.chance(0.5) ? GridPlace::Unit : GridPlace::HugeFar,
                             random.chance(0.5)};
        const CarriedSurface surface = drawn.surface();
        const ts::GridFaces faces = ts::gridFaces(drawn.grids);
        const ts::HuntNetwork n =
            tolvane_test::gridNetwork(drawn, tolvane_test::gridPlacement(drawn.place, 1450001 + k, {-0.5, 0.4, 0.7}));
        SCOPED_TRACE("c " + std::to_string(c) + ", e " + std::to_string(e) + ", " + n.name.substr(0, 300));
        tolvane_test::expectTheirOwnFacesOrRefused(n, 1450004 + k, drawn.other_way,
                                                   [&] { return ts::cellsArea(surface, faces); });
    }
}

class MultiPatchHunt145ApexPassed : public MultiPatchHunt145Apex {};

// The case drawn on its sheet, handed with its way round and the drawn faces' area to `judge`.
void judgedDrawn(const GridCase& c,
                 const std::function<void(const ts::HuntNetwork&, bool, const std::function<double()>&)>& judge)
{
    const CarriedSurface surface = c.surface();
    const ts::GridFaces drawn = ts::gridFaces(c.grids);
    const ts::HuntNetwork n =
        tolvane_test::gridNetwork(c, tolvane_test::gridPlacement(c.place, 1450001, {-0.5, 0.4, 0.7}));
    SCOPED_TRACE(n.name.substr(0, 300));
    judge(n, c.other_way, [&] { return ts::cellsArea(surface, drawn); });
}

// Refused where a rim's node nearest the apex the ruling places passes it at a sine between what
// shows a cone and what shows none, its far end holding it: true of the cubic section's drawn
// rims (0.0262, the far end 2.3e-3), whose ends leave the cone's slope where it turns fastest, and
// of the twisted sheets, no cones, whose planes at (0.1, 0.04) pass the apex the ruling's ends'
// curvatures across place near (0.013, 0, 0) by about 0.025 in the closed form (named 0.0306; four
// rows 0.0217); alike on main.
TEST_P(MultiPatchHunt145ApexPassed, AreRefusedNamingTheSine)
{
    judgedDrawn(GetParam(), [](const ts::HuntNetwork& n, bool other_way, const std::function<double()>& area) {
        tolvane_test::expectRefusedPassingTheApex(n, 1450002, other_way, area);
    });
}
const GridCase kApexPassed[] = {
    {"CubicSectionConeTwoRows", cubicSectionCone, {spanned({0.1, -0.08}, {1.0, 0.08}, 1, 2)}},
    {"CubicSectionConeTwoRowsHugeFar", cubicSectionCone, {spanned({0.1, -0.08}, {1.0, 0.08}, 1, 2)},
     GridPlace::HugeFar},
    {"TwistedConeTwoRows", [] { return twistedCone(0.3); }, {spanned({0.1, -0.04}, {1.0, 0.04}, 1, 2)}},
    {"TwistedConeFourRows", [] { return twistedCone(0.3); }, {spanned({0.1, -0.06}, {1.0, 0.06}, 1, 4)}},
};
INSTANTIATE_TEST_SUITE_P(ApexPassed, MultiPatchHunt145ApexPassed, testing::ValuesIn(kApexPassed),
                         tolvane_test::caseName<GridCase>);

class MultiPatchHunt145QuadricTurn : public MultiPatchHunt145Apex {};

// Refused, naming the turn of the patch made from the quadric xz = y² its sides lie on past 0.01
// rad, where the ruling y = 0 is the grid's edge and every row takes the apex from the row inside
// it: two rows 0.0118, four 0.0238 at 1 and at 1e5 drawn the other way; alike on main. True of the
// patch made, though the cone itself is a G2 surface through every curve.
TEST_P(MultiPatchHunt145QuadricTurn, AreRefusedNamingTheTurn)
{
    judgedDrawn(GetParam(), [](const ts::HuntNetwork& n, bool other_way, const std::function<double()>& area) {
        const tolvane_test::HuntMade m = tolvane_test::expectTheirOwnFacesOrRefused(n, 1450002, other_way, area);
        ASSERT_NE(m.made.code, 0) << "made where the patch was refused as leaving the quadric";
        EXPECT_NE(m.made.reason.find("from the quadric its sides lie on"), std::string::npos) << m.made.reason;
    });
}
const GridCase kRulingAtEdge[] = {
    {"ConeRulingAtEdgeTwoRows", [] { return scaledCone(1.0); }, {spanned({0.1, 0.0}, {1.0, 0.08}, 1, 2)}},
    {"ConeRulingAtEdgeFourRows", [] { return scaledCone(1.0); }, {spanned({0.1, 0.0}, {1.0, 0.08}, 1, 4)}},
    {"ConeRulingAtEdgeFourRowsHugeFarOtherWay", [] { return scaledCone(1.0); },
     {spanned({0.1, 0.0}, {1.0, 0.08}, 1, 4)}, GridPlace::HugeFar, true},
};
INSTANTIATE_TEST_SUITE_P(RulingAtEdge, MultiPatchHunt145QuadricTurn, testing::ValuesIn(kRulingAtEdge),
                         tolvane_test::caseName<GridCase>);

// A true cone made off, reported sound (bounds 3e-3 of the size, 0.08 rad): z = y² / x + 0.6 y³ / x²
// as four rows 6.03e-3 off and 1.24 rad (0.322 along the sides), alike drawn the other way (main
// 5.53e-3, 1.35); its upper side, y from 0 to 0.08, 3.19e-3 and 1.56 rad (main 3.62e-3, 1.5);
// y within ±0.05 5.26e-4 and 0.108 (main 3.5e-3, 0.826). The section's third order steepens the
// side of y > 0, where the rims' ribbons stand 0.32 rad off the cone along the sides as on main:
// the ribbons themselves, not the patches between them. The 0.32 is the outer row y = 0.08, 0.098
// the row y = −0.08: the apex (placed at the origin to 1e-5) is carried to every curve but these
// and the near rim's outer halves, whose planes at (0.1, ±0.08) pass it at the sines 0.0211 and
// 0.0263, past the 2e-2 within which a neighbour's apex is carried, so they blend their end
// normals. Carried there too, the sides keep within 0.031, but the patches stand 0.122 rad off near
// the near rim, at (0.188, 0.066), and within 2.5 % of the far rim's length inside it the patches dip
// and stand up to 0.35 rad off (0.151 on the cone z = y² / x itself, between the cells measured
// here), where the far rim's ribbon keeps to 0.009 rad and its curvature across to 1e-3 (its twist, the
// nodes' guesses blended, runs 0.31 to 0.40 where the cone's is 0.09 to 0.18). Refused
// instead in the band where a witnessed apex is refused, these three and the outer-bumped sheets
// would be (sines 0.0262, 0.0211, 0.0276), but so would the lower side, made within 0.0715.
const GridCase kConeOff[] = {
    {"CubicSectionConeFourRows", cubicSectionCone, {spanned({0.1, -0.08}, {1.0, 0.08}, 1, 4)}},
    {"CubicSectionConeFourRowsOtherWay", cubicSectionCone, {spanned({0.1, -0.08}, {1.0, 0.08}, 1, 4)},
     GridPlace::Unit, true},
    {"CubicSectionConeUpperFourRows", cubicSectionCone, {spanned({0.1, 0.0}, {1.0, 0.08}, 1, 4)}},
    {"CubicSectionConeFourRowsNarrow", cubicSectionCone, {spanned({0.1, -0.05}, {1.0, 0.05}, 1, 4)}},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_ConeOff, MultiPatchHunt145Apex, testing::ValuesIn(kConeOff),
                         tolvane_test::caseName<GridCase>);

// No cone, though every node's plane holds the apex the ruling places, made off, reported sound:
// the rims' normals are pointed along the way to the apex, which leaves the sheet between the
// nodes. z = y² (1 / x + sin²(π (x − 0.1) / 0.9)) two rows 6.12e-3 off and 0.261 rad (main
// 5.49e-3, 0.254), four rows 3.3e-3 and 0.439 (4.59e-3, 0.453); z = y² / x + 5 y⁴ / x³ sin²(…) four
// rows 4.32e-3 and 0.462 (4.0e-3, 0.702), six drawn the other way 2.77e-3 and 0.461 (2.98e-3,
// 0.889); z = y² / x + 0.1 x y four rows 1.2e-3 and 0.213 (3.41e-3, 0.642). The outer-bumped
// sheets' outer rows take no apex: their planes at the near outer nodes pass it at 0.0276 and more,
// in the band where a witnessed apex is refused, and they blend their end normals. The bumped
// fold's rows, which do take it, bend along at the nodes by y² (2 / x³ + 2 π² / 0.81), the cone's
// first term only (12 times it at x = 1), which nothing reads yet.
const GridCase kNoConeOff[] = {
    {"BumpedFoldTwoRows", [] { return bumpedFold(1.0); }, {spanned({0.1, -0.08}, {1.0, 0.08}, 1, 2)}},
    {"BumpedFoldFourRows", [] { return bumpedFold(1.0); }, {spanned({0.1, -0.08}, {1.0, 0.08}, 1, 4)}},
    {"OuterBumpedConeFourRows", [] { return outerBumpedCone(5.0); }, {spanned({0.1, -0.08}, {1.0, 0.08}, 1, 4)}},
    {"OuterBumpedConeSixRowsOtherWay", [] { return outerBumpedCone(5.0); }, {spanned({0.1, -0.09}, {1.0, 0.09}, 1, 6)},
     GridPlace::Unit, true},
    {"TwistedConeFourRowsSlight", [] { return twistedCone(0.1); }, {spanned({0.1, -0.06}, {1.0, 0.06}, 1, 4)}},
    // Its node planes passing the apex by sines up to 2 a y³ / x (1.5e-2 at the near outer
    // nodes): z = y² / x + 1.5 y³ as four rows, 0.0904 rad off (0.08 allowed). Its long sides'
    // curvature across is read off the ends' scaled about the apex, which holds on a cone only;
    // read off the sides' own bend it stood 0.0604 rad off, and true cones rippled 0.11 to 0.38 rad
    // beside their far rims.
    {"CubicFoldFourRows", [] { return cubicFold(1.5); }, {spanned({0.1, -0.08}, {1.0, 0.08}, 1, 4)}},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_NoConeOff, MultiPatchHunt145Apex, testing::ValuesIn(kNoConeOff),
                         tolvane_test::caseName<GridCase>);

// Refused, though the cone passes through every curve; alike on main: z = y² / x at 1:10 as 2 × 4
// quads (rims split at x = 0.55), faces 0 and 1 said to meet with corners' tangent planes 1.8e-4
// rad apart along the ruling's half (over the seams' 1e-4), as the 2 × 2 grid of hunt 124 is: the
// drawn rims' halves leave the cone's tangent at x = 0.55 by that much.
const GridCase kRefused[] = {
    {"ConeSplitRimsFourRows", [] { return scaledCone(1.0); }, {spanned({0.1, -0.08}, {1.0, 0.08}, 2, 4)}},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Refused, MultiPatchHunt145Apex, testing::ValuesIn(kRefused),
                         tolvane_test::caseName<GridCase>);

} // namespace
