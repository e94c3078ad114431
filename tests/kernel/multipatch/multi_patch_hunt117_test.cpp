// Networks over sheets made of two closed forms touching tangentially along a curve (G1, not G2,
// there): a plane run on into a cylinder, an S-bend of two arcs, a cylinder run on into a narrower
// one, a spherical bowl into its tangent cone; grids of 2 × 2 to 6 × 6 straddling the line or
// ending on it, at 1e-4, 1 and 1e5 and far out. Two grids sharing no node whose facing rims run 0.5
// to 100 of the network's joint tolerances apart, their nodes facing or staggered, on the plane,
// an S-bend or a sphere, and a grid with a fan whose rim node stands 3 tolerances off the grid's;
// a rim bowed over to touch the other at one point; a grid alone climbing the sphere to slopes of
// 2, and every sheet's normal checked against its own points. A curve ending on the middle of another;
// a lone face on the plane whose two sides leave a corner at 0°, 1° and 3°; a node where four
// curves pass through in two pairs at 179.5° to 180°. Every case is drawn plainly and the other way
// round (every curve reversed, renumbered, listed in another order): the same faces must come out,
// and each made surface is judged over every cell against its piecewise closed form and the area
// drawn.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/network_joint_tolerance.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt49.h"
#include "support/hard_hunt_networks.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using ts::CarriedSurface;
using ts::HuntCurve;
using ts::HuntNetwork;
using tolvane_test::GridPlace;

// The joint tolerance of the kernel: this share of the curves' bounding box's diagonal.
constexpr double kJointShare = 1e-6;

// A profile across y: 0 up to y0, then the circle of radius r (bending up where r > 0, down where
// r < 0) tangent to it there; a second circle before y0 where `before` is not 0.
struct TangentProfile {
    double y0 = 0.0;
    double after = 1.0;  // signed radius beyond y0
    double before = 0.0; // signed radius before y0 (0: flat)

    static double arc(double r, double d) { return r == 0.0 ? 0.0 : r - std::copysign(std::sqrt(r * r - d * d), r); }
    static double arcSlope(double r, double d)
    {
        return r == 0.0 ? 0.0 : (r > 0.0 ? 1.0 : -1.0) * d / std::sqrt(r * r - d * d);
    }
    double height(double y) const { return y > y0 ? arc(after, y - y0) : arc(before, y - y0); }
    double slope(double y) const { return y > y0 ? arcSlope(after, y - y0) : arcSlope(before, y - y0); }
};

CarriedSurface profileSheet(const char* name, TangentProfile p)
{
    return tolvane_test::heightSurface(
        name, [p](double, double y) { return p.height(y); },
        [p](double, double y) { return Eigen::Vector2d(0.0, p.slope(y)); });
}

// A sheet and which side of its line of tangency a point of it lies on (the sign of `side`; none
// where the sheet is one closed form).
// `jump` is how far the normal curvature across the line jumps there.
struct TangentSheet {
    CarriedSurface surface;
    std::function<double(const Eigen::Vector3d&)> side;
    double jump = 0.0;
};

TangentSheet acrossY(const char* name, TangentProfile p)
{
    const auto bend = [](double r) { return r == 0.0 ? 0.0 : 1.0 / r; };
    return {profileSheet(name, p), [y0 = p.y0](const Eigen::Vector3d& q) { return q.y() - y0; },
            std::abs(bend(p.after) - bend(p.before))};
}

TangentSheet planeIntoCylinder(double y0) { return acrossY("z = 0 into a unit cylinder", {y0, 1.0, 0.0}); }
TangentSheet sBend(double y0) { return acrossY("S-bend of radii 2 and 1", {y0, -1.0, 2.0}); }
TangentSheet cylinderIntoNarrower(double y0) { return acrossY("cylinder of radius 2 into 1", {y0, 1.0, 2.0}); }

// A spherical bowl of radius 1 over r < r0, run on by its tangent cone beyond.
TangentSheet bowlIntoCone(double r0)
{
    const auto height = [r0](double r) {
        const double at = 1.0 - std::sqrt(1.0 - std::min(r, r0) * std::min(r, r0));
        return r < r0 ? at : at + r0 / std::sqrt(1.0 - r0 * r0) * (r - r0);
    };
    const auto slope = [r0](double r) { return std::min(r, r0) / std::sqrt(1.0 - std::min(r, r0) * std::min(r, r0)); };
    return {tolvane_test::heightSurface(
                "spherical bowl into its tangent cone",
                [height](double x, double y) { return height(std::hypot(x, y)); },
                [slope](double x, double y) {
                    const double r = std::hypot(x, y);
                    return r < 1e-15 ? Eigen::Vector2d(0.0, 0.0) : Eigen::Vector2d(slope(r) * x / r, slope(r) * y / r);
                }),
            [r0](const Eigen::Vector3d& p) { return std::hypot(p.x(), p.y()) - r0; }, 1.0};
}

// The sphere of radius 2 resting on z = 0 at the origin, its lower cap.
TangentSheet sphere()
{
    constexpr double kRadius = 2.0;
    return {tolvane_test::heightSurface(
                "sphere of radius 2", [](double x, double y) { return kRadius - std::sqrt(kRadius * kRadius - x * x - y * y); },
                // Its type named: left to be deduced, the quotient would be an expression reading
                // the Vector2d that dies as the lambda returns.
                [](double x, double y) -> Eigen::Vector2d {
                    return Eigen::Vector2d(x, y) / std::sqrt(kRadius * kRadius - x * x - y * y);
                }),
            {}};
}

TangentSheet plane()
{
    return {tolvane_test::heightSurface(
                "z = 0", [](double, double) { return 0.0; }, [](double, double) { return Eigen::Vector2d(0.0, 0.0); }),
            {}};
}

// Each curve broken where it crosses the line of tangency, so that every piece is drawn from one
// closed form: drawn whole, its polynomial would smear the jump in curvature along it and leave
// its ends' tangents and bends off the sheet's.
void breakAtTheLine(HuntNetwork& network, const TangentSheet& sheet)
{
    if (!sheet.side)
        return;
    constexpr int kSamples = 256;
    for (HuntCurve& curve : network.curves) {
        const auto side = [&](double t) { return sheet.side(curve.at(t)); };
        for (int k = 0; k < kSamples; ++k) {
            double lo = static_cast<double>(k) / kSamples, hi = static_cast<double>(k + 1) / kSamples;
            // Crossing the line right at a sample; a curve running along it is not broken.
            if (side(hi) == 0.0 && k + 1 < kSamples) {
                if (side(lo) * side(static_cast<double>(k + 2) / kSamples) < 0.0)
                    curve.breaks.push_back(hi);
                continue;
            }
            if (!(side(lo) * side(hi) < 0.0))
                continue;
            for (int halving = 0; halving < 60; ++halving)
                (side(lo) * side(0.5 * (lo + hi)) <= 0.0 ? hi : lo) = 0.5 * (lo + hi);
            const double t = 0.5 * (lo + hi);
            if (t > 1e-6 && t < 1.0 - 1e-6)
                curve.breaks.push_back(t);
        }
    }
}

// Faces drawn in a sheet's parameters and the sheet's area over them.
struct Layout {
    std::vector<Eigen::Vector2d> nodes;
    std::vector<std::vector<int>> faces;
    std::function<double(const CarriedSurface&)> area;
};

Layout grids(const std::vector<ts::QuadGrid>& drawn)
{
    const ts::GridFaces g = ts::gridFaces(drawn);
    return {g.nodes, g.faces, [g](const CarriedSurface& s) { return ts::cellsArea(s, g); }};
}

// The network's joint tolerance over the layout's nodes on the sheet (in the sheet's own units):
// their diameter, which the placed network's turn keeps, is at most its curves'.
double jointTolerance(const CarriedSurface& sheet, const std::vector<Eigen::Vector2d>& nodes)
{
    std::vector<Eigen::Vector3d> points;
    for (const Eigen::Vector2d& q : nodes)
        points.push_back(sheet.point(q));
    return kJointShare * tolvane_test::pointsDiameter(points);
}

// Made, its own faces and no other over the area drawn and on the sheet as
// expectTheirOwnFacesOnly says; or, where `may_refuse`, refused naming a figure. Drawn plainly and
// the other way round, both must come out alike: both made with the same faces, or both refused.
std::vector<tolvane_test::HuntMade> expectAlikeBothWays(const HuntNetwork& network, std::uint64_t seed,
                                                        const std::function<double()>& area, bool may_refuse)
{
    std::vector<tolvane_test::HuntMade> made;
    for (const bool other_way : {false, true}) {
        SCOPED_TRACE(other_way ? "drawn the other way" : "drawn plainly");
        made.push_back(tolvane_test::expectTheirOwnFacesOrRefused(network, seed, other_way, area));
        if (!may_refuse) {
            EXPECT_EQ(made.back().made.code, 0) << "refused a network a sound surface passes: " << made.back().made.reason;
        }
    }
    EXPECT_EQ(made[0].made.code == 0, made[1].made.code == 0)
        << "made one way, refused the other: " << made[0].made.reason << " | " << made[1].made.reason;
    if (made[0].made.code == 0 && made[1].made.code == 0) {
        EXPECT_EQ(made[0].measure.faces, made[1].measure.faces) << "other faces drawn the other way";
    }
    return made;
}

// ---------------------------------------------------------------------------------------------
// Sheets touching tangentially along a line or circle.

struct TangentCase {
    const char* name;
    std::function<TangentSheet()> sheet;
    ts::QuadGrid grid;
    GridPlace place = GridPlace::Unit;
    // Faces ending on the line of tangency: a node there sees curvatures from both sheets that no
    // one second form meets, so a refusal naming the miss is as sound as a surface.
    bool ends_on_the_line = false;
};

class Hunt117TangentSheets : public tolvane_test::RegistryTest, public testing::WithParamInterface<TangentCase> {};

TEST_P(Hunt117TangentSheets, MadeOnThePiecewiseSheetWithTheirOwnFaces)
{
    const TangentCase& c = GetParam();
    const TangentSheet tangent = c.sheet();
    const CarriedSurface& sheet = tangent.surface;
    const Layout drawn = grids({c.grid});
    HuntNetwork network =
        ts::carriedFaces(sheet, drawn.nodes, drawn.faces, tolvane_test::gridPlacement(c.place, 1170001, {0.3, 0.8, -0.5}));
    breakAtTheLine(network, tangent);
    SCOPED_TRACE(network.name.substr(0, 300));
    const std::vector<tolvane_test::HuntMade> made =
        expectAlikeBothWays(network, 1170002, [&] { return drawn.area(sheet); }, c.ends_on_the_line);
    // A jump named along curves running on through a node on the line must be the sheets' jump,
    // times the diagonal of the box round the curves as placed.
    Eigen::Vector3d low = Eigen::Vector3d::Constant(1e300), high = -low;
    for (const HuntCurve& curve : network.curves)
        for (int k = 0; k <= 200; ++k) {
            const Eigen::Vector3d p = network.world(curve.at(k / 200.0)) - network.origin;
            low = low.cwiseMin(p);
            high = high.cwiseMax(p);
        }
    const double truth = tangent.jump * (high - low).norm() / network.scale;
    for (const tolvane_test::HuntMade& m : made) {
        std::smatch named;
        if (m.made.code != 0 && std::regex_search(m.made.reason, named, std::regex(R"(jumps by ([-+.e0-9]+) times)"))) {
            EXPECT_NEAR(std::stod(named[1].str()), truth, 0.02 * truth) << m.made.reason;
        }
    }
}

ts::QuadGrid centred(double cx, double cy, double step, int columns, int rows)
{
    return tolvane_test::centredGrid({cx, cy}, {step, step}, columns, rows);
}

INSTANTIATE_TEST_SUITE_P(
    Hunt117, Hunt117TangentSheets,
    testing::Values(
        TangentCase{"PlaneCylinder2x2Straddling", [] { return planeIntoCylinder(0.15); }, centred(0, 0, 0.6, 2, 2)},
        TangentCase{"PlaneCylinder4x4EndingOnIt", [] { return planeIntoCylinder(0.0); }, centred(0, 0, 0.4, 4, 4),
                    GridPlace::Unit, true},
        TangentCase{"PlaneCylinder6x6StraddlingTiny", [] { return planeIntoCylinder(0.1); }, centred(0, 0, 0.25, 6, 6),
                    GridPlace::Tiny},
        TangentCase{"PlaneCylinder3x3StraddlingHuge", [] { return planeIntoCylinder(0.0); }, centred(0, 0, 0.5, 3, 3),
                    GridPlace::Huge},
        TangentCase{"PlaneCylinder3x3EndingOnItFar", [] { return planeIntoCylinder(0.25); }, centred(0, 0, 0.5, 3, 3),
                    GridPlace::TinyFar, true},
        TangentCase{"SBend4x4Straddling", [] { return sBend(0.2); }, centred(0, 0, 0.4, 4, 4)},
        TangentCase{"SBend2x2EndingOnItHuge", [] { return sBend(0.0); }, centred(0, 0, 0.7, 2, 2), GridPlace::Huge,
                    true},
        TangentCase{"SBend5x5StraddlingFar", [] { return sBend(0.0); }, centred(0, 0, 0.3, 5, 5), GridPlace::TinyFar},
        TangentCase{"BowlCone4x4Straddling", [] { return bowlIntoCone(0.5); }, centred(0, 0, 0.4, 4, 4)},
        TangentCase{"BowlCone3x3StraddlingHuge", [] { return bowlIntoCone(0.45); }, centred(0.1, 0, 0.45, 3, 3),
                    GridPlace::Huge},
        TangentCase{"WideIntoNarrowCylinder3x3Straddling", [] { return cylinderIntoNarrower(0.1); },
                    centred(0, 0, 0.5, 3, 3)},
        TangentCase{"WideIntoNarrowCylinder2x2EndingOnItTiny", [] { return cylinderIntoNarrower(0.0); },
                    centred(0, 0, 0.6, 2, 2), GridPlace::Tiny, true}),
    tolvane_test::caseName<TangentCase>);

// ---------------------------------------------------------------------------------------------
// Regions a few tolerances apart.

struct ApartCase {
    const char* name;
    std::function<TangentSheet()> sheet;
    double tolerances;     // between the facing rims, in joint tolerances
    double stagger = 0.0;  // the second grid's rows shifted by this share of a step
    bool with_fan = false; // a fan in place of the second grid, its rim node facing the grid's
    GridPlace place = GridPlace::Unit;
};

// Grid A over [-1, 0] × [-0.5, 0.5] in 2 × 2 steps of 0.5, and to its right, g apart, either grid B
// of the same steps or a hexagonal fan of radius 0.5 whose rim node at angle π faces A's node (0, 0).
Layout apartLayout(const ApartCase& c, double g)
{
    const ts::QuadGrid a{{-1.0, -0.5}, {0.5, 0.5}, 2, 2, 0.0};
    if (!c.with_fan)
        return grids({a, {{g, -0.5 + c.stagger * 0.5}, {0.5, 0.5}, 2, 2, 0.0}});
    const Layout left = grids({a});
    const tolvane_test::Fan fan = tolvane_test::fanAbout({g + 0.5, 0.0}, 0.5, 6, std::numbers::pi);
    Layout both{left.nodes, left.faces, {}};
    const int offset = static_cast<int>(both.nodes.size());
    both.nodes.insert(both.nodes.end(), fan.nodes.begin(), fan.nodes.end());
    for (std::vector<int> face : fan.faces) {
        for (int& n : face)
            n += offset;
        both.faces.push_back(face);
    }
    both.area = [left, fan](const CarriedSurface& s) { return left.area(s) + tolvane_test::fanArea(s, fan); };
    return both;
}

class Hunt117RegionsApart : public tolvane_test::RegistryTest, public testing::WithParamInterface<ApartCase> {};

// Two surfaces with their own faces, never one face across the gap; or, where the gap is within
// the joint tolerance, refused naming the gap truly.
TEST_P(Hunt117RegionsApart, StayTwoSurfacesOrAreRefusedNamingTheGap)
{
    const ApartCase& c = GetParam();
    const TangentSheet tangent = c.sheet();
    const CarriedSurface& sheet = tangent.surface;
    // The tolerance barely moves with g: read it over the layout drawn with none, then draw at g.
    const ts::HuntPlacement placed = tolvane_test::gridPlacement(c.place, 1170011, {-0.6, 0.2, 0.7});
    const double tolerance = jointTolerance(sheet, apartLayout(c, 0.0).nodes);
    const double g = c.tolerances * tolerance;
    const Layout drawn = apartLayout(c, g);
    HuntNetwork network = ts::carriedFaces(sheet, drawn.nodes, drawn.faces, placed);
    breakAtTheLine(network, tangent);
    SCOPED_TRACE(network.name.substr(0, 300));
    const std::vector<tolvane_test::HuntMade> made =
        expectAlikeBothWays(network, 1170012, [&] { return drawn.area(sheet); }, c.tolerances < 1.0);
    if (c.tolerances < 1.0) {
        for (const tolvane_test::HuntMade& m : made) {
            ASSERT_NE(m.made.code, 0) << "curves " << c.tolerances << " tolerances apart made as though apart";
            // The gap named (curves passing within the tolerance) must be the gap drawn.
            std::smatch named;
            const std::regex pass(R"(pass(?:es)? ([-+.e0-9]+), within the network's tolerance of ([-+.e0-9]+))");
            ASSERT_TRUE(std::regex_search(m.made.reason, named, pass)) << m.made.reason;
            const double gap = g * network.scale;
            EXPECT_NEAR(std::stod(named[1].str()), gap, 0.02 * gap + 1e-3 * tolerance * network.scale)
                << m.made.reason;
            // And the place named must lie between the rims where they face each other, to the
            // six figures it is printed to.
            const std::regex at(R"((?:near|at) \(([-+.e0-9]+), ([-+.e0-9]+), ([-+.e0-9]+)\))");
            ASSERT_TRUE(std::regex_search(m.made.reason, named, at)) << m.made.reason;
            const Eigen::Vector3d place(std::stod(named[1].str()), std::stod(named[2].str()), std::stod(named[3].str()));
            const Eigen::Vector3d near = network.local(place);
            const double slack = g + 1e-5 * place.norm() / network.scale;
            EXPECT_NEAR(near.x(), 0.5 * g, slack) << m.made.reason;
            EXPECT_GE(near.y(), std::max(-0.5, -0.5 + 0.5 * c.stagger) - slack) << m.made.reason;
            EXPECT_LE(near.y(), std::min(0.5, 0.5 + 0.5 * c.stagger) + slack) << m.made.reason;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hunt117, Hunt117RegionsApart,
    testing::Values(ApartCase{"TwoTolerancesFacing", plane, 2.0},
                    ApartCase{"FiveTolerancesFacing", plane, 5.0},
                    ApartCase{"TwentyTolerancesFacing", plane, 20.0},
                    ApartCase{"HundredTolerancesFacing", plane, 100.0},
                    ApartCase{"TwoTolerancesStaggered", plane, 2.0, 0.5},
                    ApartCase{"TwentyTolerancesStaggeredAThird", plane, 20.0, 1.0 / 3},
                    ApartCase{"FiveTolerancesFacingTinyFar", plane, 5.0, 0.0, false, GridPlace::TinyFar},
                    ApartCase{"FiveTolerancesOnTheSBendHuge", [] { return sBend(0.1); }, 5.0, 0.5, false,
                              GridPlace::Huge},
                    ApartCase{"FanRimThreeTolerancesOff", plane, 3.0, 0.0, true},
                    ApartCase{"FanRimThreeTolerancesOffOnTheCylinder", [] { return planeIntoCylinder(-0.2); }, 3.0, 0.0,
                              true, GridPlace::Huge},
                    // Rims half a tolerance apart, their nodes facing, were made as two surfaces
                    // with a slit the kernel cannot tell from a seam: read as one seam drawn twice.
                    ApartCase{"HalfAToleranceFacing", plane, 0.5},
                    // Side by side over three quarters of each rim only, every node beside a curve.
                    ApartCase{"HalfAToleranceStaggeredHalfAStep", plane, 0.5, 0.5},
                    ApartCase{"HalfAToleranceFacingOnTheSphere", sphere, 0.5},
                    ApartCase{"HalfAToleranceFacingHugeFar", plane, 0.5, 0.0, false, GridPlace::HugeFar}),
    tolvane_test::caseName<ApartCase>);

// Grid B a whole grid higher (a stagger of two steps), so that the grids meet only where A's corner
// (0, 0.5) faces B's (g, 0.5): within the tolerance those are two nodes the kernel cannot tell
// apart and cannot tell one, refused naming the gap between the corners; beyond it two surfaces.
INSTANTIATE_TEST_SUITE_P(
    Hunt117CornerToCorner, Hunt117RegionsApart,
    testing::Values(ApartCase{"TenthOfAToleranceOnThePlane", plane, 0.1, 2.0},
                    ApartCase{"HalfAToleranceOnThePlane", plane, 0.5, 2.0},
                    ApartCase{"NineTenthsOfAToleranceOnThePlane", plane, 0.9, 2.0},
                    ApartCase{"HalfAToleranceOnTheSphere", sphere, 0.5, 2.0},
                    ApartCase{"NineTenthsOfAToleranceOnTheSphere", sphere, 0.9, 2.0},
                    ApartCase{"HalfAToleranceHugeFar", plane, 0.5, 2.0, false, GridPlace::HugeFar},
                    ApartCase{"TenthOfAToleranceTiny", plane, 0.1, 2.0, false, GridPlace::Tiny},
                    ApartCase{"TwoTolerancesOnThePlane", plane, 2.0, 2.0}),
    tolvane_test::caseName<ApartCase>);

// Grid B a whole grid higher on the sphere, two tolerances right of A, reaches up its side to
// slopes of 2.
INSTANTIATE_TEST_SUITE_P(Hunt117CornerToCornerClimbing, Hunt117RegionsApart,
                         testing::Values(ApartCase{"TwoTolerancesOnTheSphere", sphere, 2.0, 2.0},
                                         ApartCase{"TwoTolerancesOnTheSphereTiny", sphere, 2.0, 2.0, false,
                                                   GridPlace::Tiny}),
                         tolvane_test::caseName<ApartCase>);

struct ClimbCase {
    const char* name;
    ts::QuadGrid grid;
    GridPlace place = GridPlace::Unit;
};

class Hunt117Climbing : public tolvane_test::RegistryTest, public testing::WithParamInterface<ClimbCase> {};

// A grid alone on the sphere, from gentle slopes up to slopes of 2 at its far corner: made on it
// with its own faces.
TEST_P(Hunt117Climbing, MadeOnTheSphereWithItsOwnFaces)
{
    const ClimbCase& c = GetParam();
    const CarriedSurface sheet = sphere().surface;
    const Layout drawn = grids({c.grid});
    const HuntNetwork network =
        ts::carriedFaces(sheet, drawn.nodes, drawn.faces, tolvane_test::gridPlacement(c.place, 1170061, {-0.6, 0.2, 0.7}));
    SCOPED_TRACE(network.name.substr(0, 300));
    expectAlikeBothWays(network, 1170062, [&] { return drawn.area(sheet); }, false);
}

INSTANTIATE_TEST_SUITE_P(
    Hunt117, Hunt117Climbing,
    testing::Values(ClimbCase{"SlopeOneAtItsCorner", {{0.0, 0.0}, {0.5, 0.5}, 2, 2, 0.0}},
                    ClimbCase{"SlopeTwoAtItsCorner", {{0.0, 0.5}, {0.5, 0.5}, 2, 2, 0.0}},
                    ClimbCase{"SlopeTwoAtItsCornerTiny", {{0.0, 0.5}, {0.5, 0.5}, 2, 2, 0.0}, GridPlace::Tiny},
                    ClimbCase{"StraddlingItsAxisUpToSlopeOneAndAHalf", {{-0.5, 0.5}, {0.5, 0.5}, 2, 2, 0.0}}),
    tolvane_test::caseName<ClimbCase>);

// Each sheet's truth against its own parametric form: every point it draws on its implicit zero
// and its normal square to the tangents its parameters' differences give. A normal off its own
// sheet would judge every patch made on it by a wrong surface.
class Hunt117SheetTruth : public testing::TestWithParam<std::pair<const char*, std::function<TangentSheet()>>> {};

TEST_P(Hunt117SheetTruth, NormalAndImplicitAgreeWithThePoints)
{
    const CarriedSurface sheet = GetParam().second().surface;
    constexpr double kStep = 1e-6;
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 6; ++j) {
            const Eigen::Vector2d q(-1.0 + 0.25 * i, -0.5 + 0.25 * j);
            const Eigen::Vector3d p = sheet.point(q);
            const Eigen::Vector3d n = sheet.gradient(p).normalized();
            const Eigen::Vector3d along_x = sheet.point(q + Eigen::Vector2d(kStep, 0)) - sheet.point(q - Eigen::Vector2d(kStep, 0));
            const Eigen::Vector3d along_y = sheet.point(q + Eigen::Vector2d(0, kStep)) - sheet.point(q - Eigen::Vector2d(0, kStep));
            EXPECT_NEAR(sheet.implicit(p), 0.0, 1e-12) << "at (" << q.transpose() << ")";
            EXPECT_NEAR(n.dot(along_x.normalized()), 0.0, 1e-6) << "at (" << q.transpose() << ")";
            EXPECT_NEAR(n.dot(along_y.normalized()), 0.0, 1e-6) << "at (" << q.transpose() << ")";
        }
}

INSTANTIATE_TEST_SUITE_P(
    Hunt117, Hunt117SheetTruth,
    testing::Values(std::make_pair("Plane", std::function<TangentSheet()>(plane)),
                    std::make_pair("Sphere", std::function<TangentSheet()>(sphere)),
                    std::make_pair("PlaneIntoCylinder", std::function<TangentSheet()>([] { return planeIntoCylinder(0.15); })),
                    std::make_pair("SBend", std::function<TangentSheet()>([] { return sBend(0.2); })),
                    std::make_pair("WideIntoNarrowCylinder", std::function<TangentSheet()>([] { return cylinderIntoNarrower(0.1); })),
                    std::make_pair("BowlIntoCone", std::function<TangentSheet()>([] { return bowlIntoCone(0.5); }))),
    [](const auto& info) { return std::string(info.param.first); });

class Hunt117RimTouching : public tolvane_test::RegistryTest {};

// Grid B five tolerances right of grid A, the lower side of its rim bowed over to touch A's rim
// at (0, -0.25) alone, tangentially, in the middle of a curve of each: refused naming both curves,
// a place between the rims along the bowed side and the gap there, g (1 − sin π t) at its share t.
TEST_F(Hunt117RimTouching, AtOneInnerPointIsRefusedNamingIt)
{
    const CarriedSurface sheet = plane().surface;
    const ApartCase c{"FiveTolerancesFacing", plane, 5.0};
    const ts::HuntPlacement placed = tolvane_test::gridPlacement(GridPlace::Unit, 1170051, {0.4, -0.3, 0.8});
    const double tolerance = jointTolerance(sheet, apartLayout(c, 0.0).nodes);
    const double g = c.tolerances * tolerance;
    const Layout drawn = apartLayout(c, g);
    HuntNetwork network = ts::carriedFaces(sheet, drawn.nodes, drawn.faces, placed);
    // B's nodes follow A's nine: (g, -0.5) is the tenth, (g, 0) the thirteenth.
    const auto bowed = [](const HuntCurve& k) { return std::min(k.start, k.end) == 10 && std::max(k.start, k.end) == 13; };
    ASSERT_EQ(std::erase_if(network.curves, bowed), 1u);
    network.curves.push_back(ts::carriedCurve(
        sheet, [g](double t) { return Eigen::Vector2d(g * (1.0 - std::sin(std::numbers::pi * t)), -0.5 + 0.5 * t); },
        0.0, 11, 10, 13));
    SCOPED_TRACE(network.name.substr(0, 300));
    const std::vector<tolvane_test::HuntMade> made =
        expectAlikeBothWays(network, 1170052, [&] { return drawn.area(sheet); }, true);
    for (const tolvane_test::HuntMade& m : made) {
        ASSERT_NE(m.made.code, 0) << "rims touching at a point made as though apart";
        std::smatch named;
        const std::regex contact(R"(curves \d+ and \d+ touch near \(([-+.e0-9]+), ([-+.e0-9]+), ([-+.e0-9]+)\).* )"
                                 R"(pass ([-+.e0-9]+), within the network's tolerance of ([-+.e0-9]+))");
        ASSERT_TRUE(std::regex_search(m.made.reason, named, contact)) << m.made.reason;
        const Eigen::Vector3d near = network.local(
            Eigen::Vector3d(std::stod(named[1].str()), std::stod(named[2].str()), std::stod(named[3].str())));
        ASSERT_GT(near.y(), -0.5) << m.made.reason;
        ASSERT_LT(near.y(), 0.0) << m.made.reason;
        EXPECT_NEAR(near.x(), 0.0, g) << m.made.reason;
        const double gap = g * (1.0 - std::sin(std::numbers::pi * (2.0 * near.y() + 1.0)));
        EXPECT_NEAR(std::stod(named[4].str()) / network.scale, gap, 0.02 * gap + 1e-3 * tolerance) << m.made.reason;
    }
}

// ---------------------------------------------------------------------------------------------
// T-nodes, tangent corners and pairs passing straight through.

// Swaps the curves of `network` between nodes a and b, and b and c (numbered from 1), for one
// carried straight from a to c through b's place: b is left the end of a curve on the middle of
// another.
void throughT(HuntNetwork& network, const CarriedSurface& sheet, const Layout& drawn, int a, int b, int c)
{
    const auto joins = [](const HuntCurve& k, int p, int q) {
        return (k.start == p && k.end == q) || (k.start == q && k.end == p);
    };
    const std::size_t before = network.curves.size();
    std::erase_if(network.curves, [&](const HuntCurve& k) { return joins(k, a, b) || joins(k, b, c); });
    ASSERT_EQ(network.curves.size() + 2, before);
    const Eigen::Vector2d from = drawn.nodes[static_cast<std::size_t>(a - 1)];
    const Eigen::Vector2d to = drawn.nodes[static_cast<std::size_t>(c - 1)];
    network.curves.push_back(ts::carriedCurve(sheet, [=](double t) { return Eigen::Vector2d(from + t * (to - from)); },
                                              0.0, 11, a, c));
}

struct TCase {
    const char* name;
    std::function<TangentSheet()> sheet;
    double at = 0.5; // where along the top side the stem meets it
    GridPlace place = GridPlace::Unit;
};

class Hunt117TNodes : public tolvane_test::RegistryTest, public testing::WithParamInterface<TCase> {};

// Two faces side by side whose middle side ends on the top side, which runs on whole: either the
// top side is split there and both faces made, or refused naming the node or the curve it ends on.
TEST_P(Hunt117TNodes, SplitAtTheStemOrRefusedNamingIt)
{
    const TCase& c = GetParam();
    const TangentSheet tangent = c.sheet();
    const CarriedSurface& sheet = tangent.surface;
    const double x = -0.6 + 1.2 * c.at;
    Layout drawn{{{-0.6, -0.5}, {x, -0.5}, {0.6, -0.5}, {0.6, 0.5}, {x, 0.5}, {-0.6, 0.5}},
                 {{0, 1, 4, 5}, {1, 2, 3, 4}},
                 {}};
    const ts::GridFaces cells{drawn.nodes, drawn.faces, {{-0.6, -0.5, 0.6, 0.5}}, 0.0};
    HuntNetwork network =
        ts::carriedFaces(sheet, drawn.nodes, drawn.faces, tolvane_test::gridPlacement(c.place, 1170021, {0.5, 0.5, 0.7}));
    throughT(network, sheet, drawn, 4, 5, 6);
    breakAtTheLine(network, tangent);
    SCOPED_TRACE(network.name.substr(0, 300));
    const std::vector<tolvane_test::HuntMade> made =
        expectAlikeBothWays(network, 1170022, [&] { return ts::cellsArea(sheet, cells); }, true);
    for (const tolvane_test::HuntMade& m : made) {
        if (m.made.code != 0) {
            EXPECT_TRUE(std::regex_search(m.made.reason, std::regex(R"(node \d+|curve \d+)"))) << m.made.reason;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Hunt117, Hunt117TNodes,
                         testing::Values(TCase{"MiddleOnThePlane", plane},
                                         TCase{"MiddleOnThePlaneHuge", plane, 0.5, GridPlace::Huge},
                                         TCase{"ThirdOnTheCylinder", [] { return planeIntoCylinder(-0.1); }, 1.0 / 3},
                                         TCase{"QuarterOnTheSBendFar", [] { return sBend(0.0); }, 0.25,
                                               GridPlace::TinyFar}),
                         tolvane_test::caseName<TCase>);

struct CornerCase {
    const char* name;
    std::function<TangentSheet()> sheet;
    double degrees; // the corner between the two sides leaving node A
    GridPlace place = GridPlace::Unit;
};

// The face A (0, 0), B (1, 0), C (1, 0.5) whose side from A to C leaves A at `degrees` to AB,
// y = tan θ x + (0.5 − tan θ) x², bending back towards C.
struct Horn {
    double slope;
    double y(double x) const { return slope * x + (0.5 - slope) * x * x; }
};

// The sheet's area over the horn, Gauss–Legendre of 8 points each way over 16 strips of x.
double hornArea(const CarriedSurface& sheet, const Horn& horn)
{
    constexpr int kStrips = 16;
    double area = 0.0;
    for (int k = 0; k < kStrips; ++k)
        for (std::size_t i = 0; i < ts::kGaussLegendre8Nodes.size(); ++i) {
            const double x = (k + 0.5 + 0.5 * ts::kGaussLegendre8Nodes[i]) / kStrips;
            const double top = horn.y(x);
            for (std::size_t j = 0; j < ts::kGaussLegendre8Nodes.size(); ++j) {
                const double y = 0.5 * top * (1.0 + ts::kGaussLegendre8Nodes[j]);
                area += ts::kGaussLegendre8Weights[i] / (2.0 * kStrips) * ts::kGaussLegendre8Weights[j] * top / 2 *
                        ts::areaElement(sheet, {x, y});
            }
        }
    return area;
}

class Hunt117TangentCorners : public tolvane_test::RegistryTest, public testing::WithParamInterface<CornerCase> {};

// Made over the horn, or refused naming a figure. A lone face on a curved sheet is not fixed by its
// sides alone, so the horn is drawn on the plane, which its sides do fix.
TEST_P(Hunt117TangentCorners, MadeOnThePlaneOrRefused)
{
    const CornerCase& c = GetParam();
    const TangentSheet tangent = c.sheet();
    const CarriedSurface& sheet = tangent.surface;
    const Horn horn{std::tan(c.degrees * std::numbers::pi / 180)};
    HuntNetwork network = ts::carriedFaces(sheet, {{0.0, 0.0}, {1.0, 0.0}, {1.0, 0.5}}, {{0, 1, 2}},
                                           tolvane_test::gridPlacement(c.place, 1170031, {0.1, -0.9, 0.4}));
    std::erase_if(network.curves, [](const HuntCurve& k) { return k.start == 3 && k.end == 1; });
    ASSERT_EQ(network.curves.size(), 2u);
    network.curves.push_back(ts::carriedCurve(
        sheet, [horn](double t) { return Eigen::Vector2d(1.0 - t, horn.y(1.0 - t)); }, 0.0, 11, 3, 1));
    breakAtTheLine(network, tangent);
    SCOPED_TRACE(network.name.substr(0, 300));
    expectAlikeBothWays(network, 1170032, [&] { return hornArea(sheet, horn); }, true);
}

INSTANTIATE_TEST_SUITE_P(Hunt117, Hunt117TangentCorners,
                         testing::Values(CornerCase{"CuspOnThePlane", plane, 0.0},
                                         CornerCase{"OneDegreeOnThePlane", plane, 1.0},
                                         CornerCase{"ThreeDegreesOnThePlane", plane, 3.0},
                                         CornerCase{"OneDegreeOnThePlaneHuge", plane, 1.0, GridPlace::Huge},
                                         CornerCase{"CuspOnThePlaneFar", plane, 0.0, GridPlace::TinyFar}),
                         tolvane_test::caseName<CornerCase>);

struct ThroughCase {
    const char* name;
    std::function<TangentSheet()> sheet;
    double degrees; // how far each pair through the middle node falls short of 180°
    GridPlace place = GridPlace::Unit;
};

class Hunt117PairsThrough : public tolvane_test::RegistryTest, public testing::WithParamInterface<ThroughCase> {};

// A 2 × 2 grid whose middle node is moved along the diagonal so that both pairs of curves through
// it bend by the same small angle there: made on the sheet with its four faces.
TEST_P(Hunt117PairsThrough, MadeOnTheSheetWithTheirOwnFaces)
{
    const ThroughCase& c = GetParam();
    const TangentSheet tangent = c.sheet();
    const CarriedSurface& sheet = tangent.surface;
    ts::GridFaces g = ts::gridFaces({centred(0, 0, 0.6, 2, 2)});
    // Node 4 is the middle; moved by e each way, each pair bends by 2 atan(e / 0.6) in the parameters.
    const double e = 0.6 * std::tan(c.degrees * std::numbers::pi / 360);
    g.nodes[4] += Eigen::Vector2d(e, e);
    HuntNetwork network =
        ts::carriedFaces(sheet, g.nodes, g.faces, tolvane_test::gridPlacement(c.place, 1170041, {0.7, 0.1, -0.7}));
    breakAtTheLine(network, tangent);
    SCOPED_TRACE(network.name.substr(0, 300));
    // The cells of the moved grid: four quads, each split along no line; their area by a fan of
    // triangles round the middle node.
    tolvane_test::Fan quads{{g.nodes[4]}, {}};
    for (int k : {0, 1, 2, 5, 8, 7, 6, 3})
        quads.nodes.push_back(g.nodes[static_cast<std::size_t>(k)]);
    for (int k = 0; k < 8; ++k)
        quads.faces.push_back({0, 1 + k, 1 + (k + 1) % 8});
    expectAlikeBothWays(network, 1170042, [&] { return tolvane_test::fanArea(sheet, quads); }, false);
}

INSTANTIATE_TEST_SUITE_P(Hunt117, Hunt117PairsThrough,
                         testing::Values(ThroughCase{"StraightOnTheSBend", [] { return sBend(0.1); }, 0.0},
                                         ThroughCase{"TenthOfADegreeOnTheCylinder",
                                                     [] { return planeIntoCylinder(0.15); }, 0.1},
                                         ThroughCase{"HalfADegreeOnTheSBendHuge", [] { return sBend(0.2); }, 0.5,
                                                     GridPlace::Huge},
                                         ThroughCase{"HalfADegreeOnTheBowlFar", [] { return bowlIntoCone(0.4); }, 0.5,
                                                     GridPlace::TinyFar}),
                         tolvane_test::caseName<ThroughCase>);

} // namespace
