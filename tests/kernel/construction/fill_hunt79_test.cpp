// Short sides of a square's corner standing at angles between edge-on and square to the ray from
// the centre, 10 to 1e4 epsilons of their farthest coordinate long or 1e-6 of the loop, alone, two
// in a row, or beside a reflex corner, at sizes 1e-4 to 1e5 and 1e3 to 1e7 sizes out, drawn either
// way round. The fans and the corner quads must cover the loop once (judged over every cell
// against the loop's plane, outline and facing) or refuse it as seeing a side edge-on only where
// that side truly stands off the ray by no more than the loop's rounding, with the width it names
// the side's own. Then the plate over a near triangle: made over a curved collapsing side and
// judged so, refused where the loop folds at its short side.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/placed_curves.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace support = tolvane::test_support;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

constexpr double kEps = std::numeric_limits<double>::epsilon();
// The loop's rounding, as the fan check reads it: 16 epsilons of its farthest coordinate.
constexpr double kLoopRoundingUnits = 16.0;

// How the corner (1, 1) of the unit square runs on: one short side, two in a row turning each
// their own way off the ray, or one beside a reflex corner that follows it.
enum class Corner { One, TwoInARow, BesideReflex };

const char* cornerName(Corner c)
{
    constexpr const char* names[] = {"one", "two", "reflex"};
    return names[static_cast<int>(c)];
}

struct ShortSide {
    Corner corner;
    support::PlacedScene scene;
    double apart;   // its length in epsilons of the farthest coordinate, or 0 for `share`
    double share;   // its length as a share of the loop
    double standoff; // how far its far end stands off the ray through its near end, in lengths
    bool reversed;
};

void PrintTo(const ShortSide& c, std::ostream* out)
{
    *out << cornerName(c.corner) << ", " << c.scene.name << ", " << (c.apart > 0 ? c.apart : c.share)
         << (c.apart > 0 ? " epsilons" : " of the loop") << ", standing off " << c.standoff
         << (c.reversed ? ", reversed" : "");
}

std::string shortSideName(const testing::TestParamInfo<ShortSide>& info)
{
    const ShortSide& c = info.param;
    const std::string length = c.apart > 0 ? std::to_string(static_cast<long long>(c.apart)) + "eps"
                                           : "share" + std::to_string(static_cast<long long>(-std::log10(c.share)));
    return support::identifier(std::string(cornerName(c.corner)) + "_" + c.scene.name + "_" + length + "_off" +
                               std::to_string(static_cast<long long>(std::lround(100 * c.standoff))) +
                               (c.reversed ? "_back" : "") + "_" + std::to_string(info.index));
}

struct DrawnCorner {
    support::Placement place;
    std::vector<Vec2> polygon;
    std::vector<int> curves;
    double length = 0.0;   // of the short side, in the loop's units
    double rounding = 0.0; // the loop's, in the loop's units
};

DrawnCorner drawnCorner(const ShortSide& c)
{
    DrawnCorner d;
    d.place = support::scenePlacement(c.scene, 79, Vec3(-0.36, 0.8, 0.48));
    const double farthest = (d.place.origin.cwiseAbs().array() + 2 * d.place.scale).maxCoeff();
    d.length = c.apart > 0 ? c.apart * kEps * farthest / d.place.scale : c.share;
    d.rounding = kLoopRoundingUnits * kEps * farthest / d.place.scale;
    // Inward along the ray from the centre (0.5, 0.5) through the corner, and across it.
    const Vec2 along = Vec2(-1, -1).normalized(), across = Vec2(-1, 1).normalized();
    const double sine = c.standoff, cosine = std::sqrt(1 - sine * sine);
    const Vec2 corner(1, 1);
    const Vec2 first = corner + d.length * (cosine * along + sine * across);
    d.polygon = {{0, 0}, {1, 0}, corner, first};
    if (c.corner == Corner::TwoInARow)
        d.polygon.push_back(first + d.length * (cosine * along - sine * across));
    if (c.corner == Corner::BesideReflex)
        d.polygon.push_back({0.5, 0.9});
    d.polygon.push_back({0, 1});
    // The other way round: mirrored across the diagonal and run back, so the loop still runs
    // counter-clockwise and the short side comes before the corner it leaves.
    if (c.reversed) {
        for (Vec2& p : d.polygon)
            p = Vec2(p.y(), p.x());
        std::reverse(d.polygon.begin(), d.polygon.end());
    }
    d.curves = support::polygonLines(d.polygon, d.place);
    return d;
}

// The width a refusal names for a fan seen edge-on, or a negative one where it names none.
double namedEdgeOnWidth(const std::string& reason)
{
    static const std::regex edgeOn("is seen edge-on from the centre: it stands ([0-9.eE+-]+) wide");
    std::smatch found;
    return std::regex_search(reason, found, edgeOn) ? std::stod(found[1].str()) : -1.0;
}

class FillHunt79ShortSide : public tolvane_test::RegistryTest, public testing::WithParamInterface<ShortSide> {};

// Made, the fill covers the loop once; refused as seeing a side edge-on, that side stands off the
// ray by its rounding at most (the only width at which its fan truly spans nothing), and the width
// named is the short side's own standing off, to a twentieth of its length (the kernel's centre is
// not quite the square's) and the rounding.
void expectCoveredOrTrulyEdgeOn(const ShortSide& c, bool quads)
{
    const DrawnCorner d = drawnCorner(c);
    SCOPED_TRACE(testing::Message() << (quads ? "corner quads" : "fans") << ", the side " << d.length
                                    << " long, standing off " << c.standoff * d.length << ", rounding "
                                    << d.rounding);
    const auto made = support::filled(d.curves, d.place, support::outsideOf(d.polygon), quads, 24);
    if (made.code == 0) {
        support::expectFlatRegionFilledOnce(made.measure, std::abs(support::shoelace(d.polygon)), d.place);
        return;
    }
    // Every loop here truly turns back at the far end of its short side (or, mirrored, the near).
    if (made.reason.find("turns back at its reflex corner") != std::string::npos)
        return;
    const double named = namedEdgeOnWidth(made.reason);
    ASSERT_GE(named, 0.0) << "refused otherwise than as edge-on or at the reflex corner: " << made.reason;
    const double standing = c.standoff * d.length;
    EXPECT_LE(standing, 2.0 * d.rounding) << "refused as edge-on a side standing off by more than rounding: "
                                          << made.reason;
    EXPECT_NEAR(named / d.place.scale, standing, 0.05 * d.length + 2.0 * d.rounding) << made.reason;
}

TEST_P(FillHunt79ShortSide, CornerQuadsCoverOrSeeItTrulyEdgeOn) { expectCoveredOrTrulyEdgeOn(GetParam(), true); }

class FillHunt79FanOfShortSide : public FillHunt79ShortSide {};

TEST_P(FillHunt79FanOfShortSide, FansCoverOrSeeItTrulyEdgeOn) { expectCoveredOrTrulyEdgeOn(GetParam(), false); }

constexpr support::PlacedScene kScenes[] = {
    {"unit", 1.0, 0.0},         {"1e-4 at 1e3", 1e-4, 1e7}, {"1 at 1e3", 1.0, 1e3},
    {"1e-4 at 1", 1e-4, 1e4},   {"1e5 at 1e8", 1e5, 1e3},   {"10 at 1e7", 10.0, 1e6},
    {"1e5 at the origin", 1e5, 0.0}};

std::vector<ShortSide> shortSides(std::initializer_list<Corner> corners, std::initializer_list<support::PlacedScene> scenes,
                                  std::initializer_list<double> aparts, std::initializer_list<double> standoffs)
{
    std::vector<ShortSide> cases;
    for (const Corner corner : corners)
        for (const support::PlacedScene& scene : scenes)
            for (const double apart : aparts)
                for (const double standoff : standoffs)
                    for (const bool reversed : {false, true})
                        cases.push_back({corner, scene, apart, 0.0, standoff, reversed});
    return cases;
}

const std::initializer_list<double> kStandoffs{0.1, 0.2, 0.24, 0.26, 0.3, 0.45, 0.6};
constexpr std::initializer_list<support::PlacedScene> kFarOut{kScenes[1], kScenes[2], kScenes[3], kScenes[4], kScenes[5]};
constexpr std::initializer_list<support::PlacedScene> kFarOutButSmallest{kScenes[2], kScenes[3], kScenes[4], kScenes[5]};
constexpr std::initializer_list<Corner> kAlone{Corner::One, Corner::BesideReflex};
constexpr std::initializer_list<Corner> kEveryCorner{Corner::One, Corner::TwoInARow, Corner::BesideReflex};

// Measured: every corner quad fill made covers its loop once; the rest are refused at the reflex
// corner the short side leaves, which every one of these loops has.
INSTANTIATE_TEST_SUITE_P(FarOut, FillHunt79ShortSide,
                         testing::ValuesIn(shortSides(kAlone, kFarOut, {40, 100, 1e3}, kStandoffs)), shortSideName);
INSTANTIATE_TEST_SUITE_P(LongFarOut, FillHunt79ShortSide,
                         testing::ValuesIn(shortSides(kAlone, kFarOutButSmallest, {1e4}, kStandoffs)), shortSideName);
// A side 10 epsilons long: "The four curves give no corner quad: Boundary curve 0 is missing or
// invalid" for every side alone and half of those beside a reflex corner (35 of 70, standing off
// 0.2 and more), every scene: the quads at its ends each take half of it, 5 epsilons, no valid
// line (LineCurve::isValid asks for 8), as fill_hunt77 found for a cut of 12. A side 1e4 epsilons
// long at size 1e-4 1e3 out, standing off 0.1 to 0.3 (14 of 28): "The frame spans no area: sides 0
// and 3 run along one another over [0, 1] of side 0", where the side stands off the ray by 1e3 to
// 3e3 epsilons, 30 to 90 times the loop's rounding (cornerQuadPatches, nsided_patches.cpp, the
// quad's own frame check reading its sides at the tolerance, not the rounding).
INSTANTIATE_TEST_SUITE_P(DISABLED_TenEpsilonsFarOut, FillHunt79ShortSide,
                         testing::ValuesIn(shortSides(kAlone, kFarOut, {10}, kStandoffs)), shortSideName);
INSTANTIATE_TEST_SUITE_P(DISABLED_LongAtTheSmallest, FillHunt79ShortSide,
                         testing::ValuesIn(shortSides(kAlone, {kScenes[1]}, {1e4}, kStandoffs)), shortSideName);
// Two short sides in a row, 40 and 100 epsilons each: every case refused, "The four curves give no
// corner quad: The frame spans no area: sides 1 and 3 run along one another" (at 10 epsilons as
// curve 0 missing or invalid, the halves 5 epsilons long); at 1e3 and 1e4 epsilons every case drawn
// the first way round so, and 5 of 35 mirrored at 1e4. The quad about the corner between the two
// takes both halves, each standing off the ray by 0.1 to 0.6 of their length, 4 to 6e3 times the
// loop's rounding, yet is read as spanning nothing (cornerQuadPatches' frame check).
INSTANTIATE_TEST_SUITE_P(DISABLED_TwoInARowFarOut, FillHunt79ShortSide,
                         testing::ValuesIn(shortSides({Corner::TwoInARow}, kFarOut, {10, 40, 100, 1e3, 1e4}, kStandoffs)),
                         shortSideName);

// Measured: every fan fill made of sides 1e3 and 1e4 epsilons long covers its loop once, facing
// its way, within 1e-6 of its plane and 1e-5 of its outline; the rest are refused at the reflex
// corner.
INSTANTIATE_TEST_SUITE_P(FarOut, FillHunt79FanOfShortSide,
                         testing::ValuesIn(shortSides(kEveryCorner, kFarOut, {1e3, 1e4}, kStandoffs)), shortSideName);
// Sides 10 to 100 epsilons long, every scene far out: about half refused (33 to 50 of each 70) as
// "Triangular patch creation failed: A patch could not be stored", the store reading "The surface
// has no area", where the side stands off the ray by more than a quarter of its length (the fan
// check passes it) but its fan is a sliver 3 to 60 epsilons wide: hasNoArea
// (kernel/surfaces/area_presence.cpp) takes 64 epsilons of the farthest coordinate, as
// fill_hunt77 found for the cut square's fans. No fan refused as edge-on named a width other than
// the side's own.
INSTANTIATE_TEST_SUITE_P(DISABLED_ShortFarOut, FillHunt79FanOfShortSide,
                         testing::ValuesIn(shortSides(kEveryCorner, kFarOut, {10, 40, 100}, kStandoffs)), shortSideName);

std::vector<ShortSide> sharedSides(std::initializer_list<Corner> corners, std::initializer_list<support::PlacedScene> scenes)
{
    std::vector<ShortSide> cases;
    for (const Corner corner : corners)
        for (const support::PlacedScene& scene : scenes)
            for (const double standoff : kStandoffs)
                for (const bool reversed : {false, true})
                    cases.push_back({corner, scene, 0.0, 1e-6, standoff, reversed});
    return cases;
}

constexpr std::initializer_list<support::PlacedScene> kMillionthScenes{kScenes[0], kScenes[1], kScenes[2], kScenes[4],
                                                                      kScenes[6]};
INSTANTIATE_TEST_SUITE_P(MillionthOfTheLoop, FillHunt79ShortSide, testing::ValuesIn(sharedSides(kAlone, kMillionthScenes)),
                         shortSideName);
// Two sides a millionth of the loop in a row, drawn the first way round: all 35 refused, the unit
// square at the origin among them, as "The frame spans no area: sides 1 and 3 run along one
// another", where each stands off the ray by 1e-7 to 6e-7 of the loop, 1e8 times its rounding and
// more; drawn mirrored, all 35 are covered once (cornerQuadPatches' frame check, nsided_patches.cpp).
INSTANTIATE_TEST_SUITE_P(DISABLED_MillionthOfTheLoop, FillHunt79ShortSide,
                         testing::ValuesIn(sharedSides({Corner::TwoInARow}, kMillionthScenes)), shortSideName);
INSTANTIATE_TEST_SUITE_P(MillionthOfTheLoop, FillHunt79FanOfShortSide,
                         testing::ValuesIn(sharedSides(kEveryCorner, {kScenes[0], kScenes[2], kScenes[4], kScenes[6]})),
                         shortSideName);
// At size 1e-4 1e3 out, sides a millionth of the loop (1e-10, 450 epsilons) standing off 0.1: 4 of
// 42 refused as "A patch could not be stored", "The surface has no area" (hasNoArea, as above: the
// fan is 45 epsilons wide).
INSTANTIATE_TEST_SUITE_P(DISABLED_MillionthOfTheLoop, FillHunt79FanOfShortSide,
                         testing::ValuesIn(sharedSides(kEveryCorner, {kScenes[1]})), shortSideName);

// A near triangle (0, 0), (1, 0), (1, 1 - cut), (1 - cut, 1) whose fourth side is the cut: drawn
// straight, bulging toward the corner as a quadratic Bezier by an eighth of its length (convex), or drawn backwards, so that
// the third and fourth sides cross near the corner and the loop truly folds there.
enum class Cut { Straight, Curved, Backwards };

const char* cutName(Cut c) { return c == Cut::Straight ? "straight" : c == Cut::Curved ? "curved" : "backwards"; }

struct NearTriangle {
    Cut cut;
    support::PlacedScene scene;
    double apart; // the cut's length in epsilons of the farthest coordinate
};

void PrintTo(const NearTriangle& c, std::ostream* out)
{
    *out << cutName(c.cut) << ", " << c.scene.name << ", " << c.apart << " epsilons";
}

std::string nearTriangleName(const testing::TestParamInfo<NearTriangle>& info)
{
    return support::identifier(testing::PrintToString(info.param));
}

struct DrawnTriangle {
    support::Placement place;
    std::vector<int> sides;
    double cut = 0.0;
};

DrawnTriangle drawnTriangle(const NearTriangle& c)
{
    DrawnTriangle d;
    d.place = support::scenePlacement(c.scene, 791, Vec3(0.48, 0.6, -0.64));
    const double farthest = (d.place.origin.cwiseAbs().array() + 2 * d.place.scale).maxCoeff();
    d.cut = c.apart * kEps * farthest / d.place.scale / std::sqrt(2.0);
    const Vec2 a(0, 0), b(1, 0), p(1, 1 - d.cut), q(1 - d.cut, 1);
    const bool backwards = c.cut == Cut::Backwards;
    const Vec2 third = backwards ? q : p, fourth = backwards ? p : q;
    d.sides = {support::placedLine(d.place, a, b), support::placedLine(d.place, b, third)};
    if (c.cut == Cut::Curved)
        d.sides.push_back(support::placedBezier(d.place, {third, Vec2(1, 1) - Vec2(d.cut, d.cut) / 4, fourth}));
    else
        d.sides.push_back(support::placedLine(d.place, third, fourth));
    d.sides.push_back(support::placedLine(d.place, fourth, a));
    return d;
}

class FillHunt79Plate : public tolvane_test::RegistryTest, public testing::WithParamInterface<NearTriangle> {};

// The plate over a near triangle: refused where the loop folds at its cut, else flat, facing the
// loop's way over every cell, keeping to its outline and through every side.
TEST_P(FillHunt79Plate, KeepsItsSidesOrRefusesTheFold)
{
    const NearTriangle& c = GetParam();
    const DrawnTriangle d = drawnTriangle(c);
    SCOPED_TRACE(testing::Message() << "the cut is " << d.cut << " across");
    for (const int side : d.sides)
        ASSERT_GT(side, 0) << tolvane_test::lastError();
    const double tolerance = support::fillTolerance(d.sides);
    const int plate = support::plateOf(d.sides, tolerance, 0, false);
    const std::vector<Vec2> outline = support::drawnOutline(d.sides, d.place, 256);
    if (c.cut == Cut::Backwards) {
        if (plate > 0) {
            const auto m = support::measureFill(d.place, support::outsideOf(outline), {plate}, 24);
            ADD_FAILURE() << "the plate is made over a loop folding at its cut: facing " << m.least_facing << " to "
                          << m.most_facing;
        }
        return;
    }
    ASSERT_GT(plate, 0) << support::plateError();
    const auto* surface = storedSurface(plate);
    ASSERT_NE(surface, nullptr);
    EXPECT_LE(support::farthestOffTheSides(*surface, d.sides), 1e-3 * d.place.scale);
    const auto m = support::measureFill(d.place, support::outsideOf(outline), {plate}, 24);
    EXPECT_LE(m.off, 1e-6 + support::farRounding(d.place));
    EXPECT_LE(m.outside, 1e-5 + support::farRounding(d.place));
    EXPECT_GE(m.least_facing, 0.0);
    EXPECT_NEAR(m.area, std::abs(support::shoelace(outline)), 1e-3);
}

// The near triangle of size 1e-4 1e7 sizes out with a cut of 12 or 40 epsilons, which the plate
// still reads as folding next to its cut (see the table below).
bool foldReadFromRounding(const NearTriangle& c) { return c.scene.scale == 1e-4 && c.scene.out == 1e7 && c.apart < 1e3; }

std::vector<NearTriangle> nearTriangles(std::initializer_list<Cut> cuts, bool read_as_folding = false)
{
    std::vector<NearTriangle> cases;
    for (const Cut cut : cuts)
        for (const support::PlacedScene& scene : kScenes)
            for (const double apart : {12.0, 40.0, 1e3, 1e5})
                if (cut == Cut::Backwards || foldReadFromRounding({cut, scene, apart}) == read_as_folding)
                    cases.push_back({cut, scene, apart});
    return cases;
}

// Measured: every plate over a straight or curved cut, 12 to 1e5 epsilons, every scene, is made
// through its sides, flat, facing the loop's way over every cell and covering its outline.
INSTANTIATE_TEST_SUITE_P(AcrossSizes, FillHunt79Plate, testing::ValuesIn(nearTriangles({Cut::Straight, Cut::Curved})),
                         nearTriangleName);
// Not yet: of size 1e-4 1e7 sizes out, a cut of 12 or 40 epsilons, straight or curved, is refused
// as folding at its side, where the plate's du is rounding of its net (1.4e-11 on a cut 1.7e-12
// long) and du x dv points any way.
INSTANTIATE_TEST_SUITE_P(DISABLED_FoldReadFromRounding, FillHunt79Plate,
                         testing::ValuesIn(nearTriangles({Cut::Straight, Cut::Curved}, true)), nearTriangleName);
// The cut drawn backwards crosses the loop's third and fourth sides over a bow of the cut's own
// size: 18 of 28 plates are made, measured facing 0.99999999999999967 to 1.0000000000000002 over
// 24 by 24 cells: the turned bow lies inside one cell of the plate's fold check, which samples
// the patch and does not look for a bow finer than its samples.
INSTANTIATE_TEST_SUITE_P(DISABLED_Backwards, FillHunt79Plate, testing::ValuesIn(nearTriangles({Cut::Backwards})),
                         nearTriangleName);

}  // namespace
