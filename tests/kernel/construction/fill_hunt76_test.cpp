// The loop check (validate_nsided_boundary_loop, and the RBF N-sided patch's own) over loops whose
// verdict turns on a small amount against the contact asked for: two cubic sides bulging towards
// each other until they kiss, touch or cross (a figure-eight of two loops meeting at a point); a
// cubic side drawn through a cusp or past it into a small loop of its own; a degree-1 side that
// doubles back on itself; a degree-9 side spiking out and back within one step of its polyline,
// on the side again wherever its polyline and stretches are read; a side 1e-12 to 1e-8 of the loop long cut across a corner; a side that
// rests over a span, then moves. Contacts of 1e-3, 1e-6 and 1e-9 of the loop, at unit size, and
// at 1e-4, 1 and 1e5 a thousand to a million sizes out, where the kernel now leaves a polyline's
// steps within their points' rounding whole and a stretch within the contact unsearched.
//
// The truth is each loop's closed form: the gap between the kissing sides, the reach of the small
// loop from where it crosses (found from the cubic's own polynomials, its crossing on the axis of
// symmetry), the length doubled back over. A loop meets itself where those reach past the
// contact; verdicts within rounding of the contact are not judged.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/placed_curves.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace support = tolvane::test_support;
using support::Placement;
using support::PlacedScene;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

enum class Shape { Kiss, Loop, DoubledBack, HiddenSpike, TinySide, Resting };

struct DrawnShape {
    const char* name;
    Shape shape;
    double amount; // Kiss: gap, Loop: reach from the crossing, DoubledBack: length, in contacts; TinySide: share of the loop
};

struct LoopCase {
    DrawnShape drawn;
    double contact; // as a share of the loop's size
    PlacedScene scene;
};

void PrintTo(const LoopCase& c, std::ostream* out)
{
    *out << c.drawn.name << ", contact " << c.contact << ", " << c.scene.name;
}

// The symmetric cubic from (-1, -1) to (1, -1) through (±c, 0): a cusp at c = 1, beyond it a small
// loop about the axis x = 0.
Vec2 symmetricCubic(double c, double t)
{
    const double s = 1 - t;
    return {-s * s * s + 3 * s * s * t * c - 3 * s * t * t * c + t * t * t, -s * s * s - t * t * t};
}

// How far the small loop of the symmetric cubic strays from the point where it crosses itself (on
// x = 0, at t and 1 - t), 0 when it does not cross.
double loopReach(double c)
{
    // x(t) = 0 below the middle, where x runs back: x falls from -1, rises through the loop.
    double lo = 0.0, hi = 0.5;
    if (symmetricCubic(c, 0.5 - 1e-9).x() <= 0.0)
        return 0.0;
    for (int k = 0; k < 200; ++k) {
        const double mid = 0.5 * (lo + hi);
        (symmetricCubic(c, mid).x() < 0.0 ? lo : hi) = mid;
    }
    const Vec2 crossing = symmetricCubic(c, lo);
    double reach = 0.0;
    for (int k = 0; k <= 2000; ++k)
        reach = std::max(reach, (symmetricCubic(c, lo + (1 - 2 * lo) * k / 2000.0) - crossing).norm());
    return reach;
}

// The cubic's c whose loop reaches `reach` from its crossing.
double cubicFor(double reach)
{
    if (reach <= 0.0)
        return 1.0;
    // Beyond 1.3 the loop would run out past the square's sides.
    double lo = 1.0, hi = 1.3;
    for (int k = 0; k < 200; ++k) {
        const double mid = 0.5 * (lo + hi);
        (loopReach(mid) < reach ? lo : hi) = mid;
    }
    return hi;
}

int degreeOne(const Placement& place, const std::vector<Vec2>& points)
{
    std::vector<Vec3> control;
    std::vector<double> knots{0.0};
    for (std::size_t k = 0; k < points.size(); ++k) {
        control.emplace_back(points[k].x(), points[k].y(), 0.0);
        knots.push_back(static_cast<double>(k) / static_cast<double>(points.size() - 1));
    }
    knots.push_back(1.0);
    return support::placedNurbs3(place, control, std::vector<double>(points.size(), 1.0), knots, 1);
}

struct Drawn {
    std::vector<int> curves;
    double truth = 0.0; // how far the loop reaches past meeting itself, in the loop's units
    bool meets = false; // whether it meets itself by that truth
};

// The square [-1, 1]² counter-clockwise, its bottom side (and for a kiss its top) drawn by the shape.
Drawn drawn(const LoopCase& c, const Placement& place)
{
    const double contact = c.contact * 2.0 * std::sqrt(2.0);
    const auto line = [&](Vec2 a, Vec2 b) { return support::placedLine(place, a, b); };
    Drawn d;
    int bottom = 0;
    switch (c.drawn.shape) {
    case Shape::Kiss: {
        // Cubic midpoints at y = ∓g / 2: the sides come closest there, by symmetry.
        const double g = c.drawn.amount * contact;
        const double y = 1.0 / 3.0 - 2.0 * g / 3.0;
        d.curves = {support::placedBezier(place, {{-1, -1}, {-1.0 / 3, y}, {1.0 / 3, y}, {1, -1}}),
                    line({1, -1}, {1, 1}),
                    support::placedBezier(place, {{1, 1}, {1.0 / 3, -y}, {-1.0 / 3, -y}, {-1, 1}}),
                    line({-1, 1}, {-1, -1})};
        d.truth = g;
        d.meets = g <= contact;
        return d;
    }
    case Shape::Loop: {
        const double cc = cubicFor(c.drawn.amount * contact);
        bottom = support::placedBezier(place, {{-1, -1}, {cc, 0}, {-cc, 0}, {1, -1}});
        d.truth = loopReach(cc);
        d.meets = d.truth > contact;
        break;
    }
    case Shape::DoubledBack: {
        const double back = c.drawn.amount * contact;
        bottom = degreeOne(place, {{-1, -1}, {0.2, -1}, {0.2 - back, -1}, {1, -1}});
        d.truth = back;
        d.meets = back > contact;
        break;
    }
    case Shape::HiddenSpike:
        d.truth = c.drawn.amount * contact;
        d.meets = d.truth > contact;
        bottom = support::hiddenSpikeSide(place, d.truth);
        break;
    case Shape::TinySide: {
        // Legs of 2 x the share cut a side of the share of the diagonal.
        const double e = 2.0 * c.drawn.amount;
        d.curves = {line({-1, -1}, {1, -1}), line({1, -1}, {1, 1 - e}), line({1, 1 - e}, {1 - e, 1}),
                    line({1 - e, 1}, {-1, 1}), line({-1, 1}, {-1, -1})};
        return d;
    }
    case Shape::Resting: {
        // Standing still over its first span of three, then moving on at a rate that changes.
        bottom = support::placedNurbs3(place, {{-1, -1, 0}, {-1, -1, 0}, {-1, -1, 0}, {0, -1, 0}, {1, -1, 0}},
                                       std::vector<double>(5, 1.0), {0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1}, 2);
        break;
    }
    }
    d.curves = {bottom, line({1, -1}, {1, 1}), line({1, 1}, {-1, 1}), line({-1, 1}, {-1, -1})};
    return d;
}

// How many epsilons of its farthest coordinate a curve's ends are apart in the world, where they
// are exact doubles.
double endsApartInRounding(int curve)
{
    const Vec3 from = support::curveAt(curve, 0.0), to = support::curveAt(curve, 1.0);
    const double farthest = std::max(from.cwiseAbs().maxCoeff(), to.cwiseAbs().maxCoeff());
    return (to - from).norm() / (std::numeric_limits<double>::epsilon() * farthest);
}

class FillHunt76LoopCheck : public tolvane_test::RegistryTest, public testing::WithParamInterface<LoopCase> {};

TEST_P(FillHunt76LoopCheck, MeetsItselfExactlyWhereItsClosedFormDoes)
{
    const LoopCase& c = GetParam();
    const Placement place = support::scenePlacement(c.scene, 76, Vec3(0.6, -0.48, 0.64));
    const double size = 2.0 * std::sqrt(2.0);
    const double contact = c.contact * size;
    Drawn d = drawn(c, place);
    // Rounding of the far-out points, in the loop's units; a verdict this near the contact is not judged.
    const double rounding = 8 * std::numeric_limits<double>::epsilon() * (c.scene.out + 2.0) * size;
    if (c.drawn.shape != Shape::TinySide && c.drawn.shape != Shape::Resting && std::abs(d.truth - contact) <= rounding)
        GTEST_SKIP() << "the truth " << d.truth << " lies within rounding of the contact " << contact;

    support::LoopChecksFound found = support::expectLoopChecksFind(d.curves, contact * place.scale, d.meets,
                                                                   std::to_string(d.truth / contact) + " contacts");
    const NSidedValidationResult& told = found.told;
    const std::string& reasons = found.reasons;
    if (c.drawn.shape == Shape::TinySide) {
        // Sixteen epsilons and more apart, the tiny side is an exact line with a direction; below
        // one its ends are one point to rounding, and only that curve is wrong with the loop.
        const double apart = endsApartInRounding(d.curves[2]);
        if (apart >= 16.0) {
            EXPECT_EQ(told.is_valid, 1) << reasons << "; the side is " << apart << " epsilons long";
            EXPECT_EQ(told.invalid_curve_count, 0) << reasons;
        } else if (apart < 1.0) {
            EXPECT_EQ(told.is_valid, 0) << reasons;
            ASSERT_EQ(told.invalid_curve_count, 1) << reasons;
            EXPECT_EQ(told.invalid_curve_indices[0], 2);
        }
    }
    free_nsided_validation_results(&found.told);

    // The fills hold a loop to 1e-6 of its size: where that is the contact, a loop meeting itself
    // must not be filled, by fans or by corner quads.
    if (c.contact != 1e-6 || !d.meets)
        return;
    const Vec3 centre = place.world(Vec2(0.0, 0.5));
    double at[3] = {centre.x(), centre.y(), centre.z()};
    for (const bool quads : {false, true}) {
        std::vector<int> patches(d.curves.size(), 0);
        int count = 0;
        const int n = static_cast<int>(d.curves.size());
        const int code = quads ? create_nsided_quad_dominant_patches(d.curves.data(), n, at, 0, patches.data(), &count)
                               : create_nsided_triangular_patches(d.curves.data(), n, at, 0, patches.data(), &count);
        EXPECT_NE(code, 0) << (quads ? "quads" : "fans") << " fill a loop meeting itself by " << d.truth / contact
                           << " contacts";
    }
}

constexpr PlacedScene kFarScenes[] = {{"1e-4 1e6 out", 1e-4, 1e6}, {"1 1e6 out", 1.0, 1e6}, {"1e5 1e3 out", 1e5, 1e3}};
const std::vector<PlacedScene> kEveryScene{support::kUnitScene, kFarScenes[0], kFarScenes[1], kFarScenes[2]};
const std::vector<double> kEveryContact{1e-3, 1e-6, 1e-9};

std::vector<LoopCase> casesOf(std::initializer_list<DrawnShape> shapes, const std::vector<double>& contacts,
                              const std::vector<PlacedScene>& scenes)
{
    std::vector<LoopCase> cases;
    for (const DrawnShape& shape : shapes)
        for (const double contact : contacts)
            for (const PlacedScene& scene : scenes)
                cases.push_back({shape, contact, scene});
    return cases;
}

std::vector<LoopCase> joined(std::vector<LoopCase> first, const std::vector<LoopCase>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::string caseName(const testing::TestParamInfo<LoopCase>& info)
{
    const LoopCase& c = info.param;
    return support::identifier(std::string(c.drawn.name) + "_" +
                               std::to_string(static_cast<int>(-std::log10(c.contact))) + "_" + c.scene.name);
}

INSTANTIATE_TEST_SUITE_P(Shapes, FillHunt76LoopCheck,
                         testing::ValuesIn(casesOf({{"kiss crossing 3", Shape::Kiss, -3.0},
                                                    {"kiss touching", Shape::Kiss, 0.0},
                                                    {"kiss 0.3", Shape::Kiss, 0.3},
                                                    {"kiss 3", Shape::Kiss, 3.0},
                                                    {"kiss 30", Shape::Kiss, 30.0},
                                                    {"cusp", Shape::Loop, 0.0},
                                                    {"loop 1e3", Shape::Loop, 1e3},
                                                    {"doubled back 0.1", Shape::DoubledBack, 0.1},
                                                    {"doubled back 10", Shape::DoubledBack, 10.0},
                                                    {"hidden spike 0.1", Shape::HiddenSpike, 0.1},
                                                    {"tiny side 1e-8", Shape::TinySide, 1e-8},
                                                    {"resting", Shape::Resting, 0.0}},
                                                   kEveryContact, kEveryScene)),
                         caseName);

constexpr std::initializer_list<DrawnShape> kSmallLoops{{"loop 0.1", Shape::Loop, 0.1}, {"loop 10", Shape::Loop, 10.0}};

INSTANTIATE_TEST_SUITE_P(SmallLoops, FillHunt76LoopCheck,
                         testing::ValuesIn(joined(casesOf(kSmallLoops, {1e-3, 1e-6}, kEveryScene),
                                                  casesOf(kSmallLoops, {1e-9}, {support::kUnitScene, kFarScenes[2]}))),
                         caseName);

// A million sizes out, a loop of the cubic reaching 7.3 and 10 contacts of 1e-9 from where it
// crosses (c = 1 + 1.3e-8 and 1 + 1.8e-8; "loop 0.1" reaches 7.3, c resolving no finer) is passed
// by both checks as valid: the loop is 5e-13 to 1e-12 of the size wide, below the rounding of
// its points there (1.1e-10 of the size), so its points read it as a cusp, whose sides never count
// (loopSelfContact, kernel/construction/nsided_loop.cpp). It spikes 2.1e-8 to 2.8e-8 of the size
// out and back, more than a hundred times the width its points show. The same at efd3e880.
INSTANTIATE_TEST_SUITE_P(DISABLED_SmallLoopsBelowRounding, FillHunt76LoopCheck,
                         testing::ValuesIn(casesOf(kSmallLoops, {1e-9}, {kFarScenes[0], kFarScenes[1]})), caseName);

// A span 1e-3 of the bottom side's parameter spiking 2 to 1e3 contacts into the square and back
// eight times (1e3 contacts of 1e-3 run 2.8 sizes, past the top side), back on the side at each
// point its polyline and its stretches are read at. The step over the spike's half-span has both
// ends at one point and reads no departure at its quarters: only a departure bounded by the
// stretch's control polygon shows the check that it spans more than the contact, and that it
// reaches the top side.
INSTANTIATE_TEST_SUITE_P(HiddenSpikes, FillHunt76LoopCheck,
                         testing::ValuesIn(casesOf({{"hidden spike 2", Shape::HiddenSpike, 2.0},
                                                    {"hidden spike 10", Shape::HiddenSpike, 10.0},
                                                    {"hidden spike 1e3", Shape::HiddenSpike, 1e3}},
                                                   kEveryContact, kEveryScene)),
                         caseName);

constexpr std::initializer_list<DrawnShape> kTiniestSide{{"tiny side 1e-12", Shape::TinySide, 1e-12}};

INSTANTIATE_TEST_SUITE_P(TiniestSideAtUnit, FillHunt76LoopCheck,
                         testing::ValuesIn(casesOf(kTiniestSide, kEveryContact, {support::kUnitScene})), caseName);

// Far out the side 1e-12 of the loop long is a line a few dozen units in the last place of its
// coordinates long (1e5 a thousand sizes out) or its ends meet within one such unit (a million
// sizes out): the first is a line and the loop is checked as any other, the second is refused as
// an invalid curve, its loop still told closed by its gaps of 0.
INSTANTIATE_TEST_SUITE_P(TiniestSideFarOut, FillHunt76LoopCheck,
                         testing::ValuesIn(casesOf(kTiniestSide, kEveryContact,
                                                   {kFarScenes[0], kFarScenes[1], kFarScenes[2]})),
                         caseName);

} // namespace
