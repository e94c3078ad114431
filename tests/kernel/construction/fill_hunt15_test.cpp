// The loop self-check and the sides-along check against loops whose truth a brute-force search of
// the curves finds. A side that turns back on itself at a knot (the cubic from (-1, 0) over
// (1 + d, 1) and (-1 - d, 1) to (1, 0), split at its middle into two spans of a C0 spline, plain or
// rational with symmetric weights) is a cusp for d = 0, a hairpin for d < 0 and crosses itself in
// a little loop for d > 0; lifted out of the plane as it runs, its arms pass each other at a gap
// the search measures. A side dipping towards the one across grazes it in the plane or passes it
// out of the plane at a known gap; loops on a saddle wind in 3D, as four lines or as polylines of
// many tiny spans. For the sides-along check: slivers whose short side folds back along the long
// one for a few tolerances, and wedges of 1e-3 to 1e-6 rad whose sides leave their corner back
// along each other. All at sizes 1e-4 to 1e5, turned and far out.

#include "construction/nsided_loop.h"
#include "construction/sides_along.h"
#include "curves/bspline_curve.h"
#include "curves/line_curve.h"
#include "curves/nurbs_curve.h"
#include "support/fill_measures.h"
#include "support/placed_curves.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

namespace {

using orn::foundation::Point3D;
using orn::geometry::BSplineCurve;
using orn::geometry::Curve;
using orn::geometry::LineCurve;
using orn::geometry::NurbsCurve;
using orn::geometry::SidePolyline;
using tolvane::test_support::Placement;
using tolvane::test_support::turnedPlacement;
using Vec = Eigen::Vector3d;
using Sides = std::vector<std::shared_ptr<Curve>>;

// The tolerance in the loop's own units, as the fills take it: a millionth of the loop's size.
constexpr double kTolerance = 1e-6;

struct Scene {
    const char* name;
    double scale;
    double far;
    std::uint64_t seed;
};

const Scene kScenes[] = {{"unit", 1.0, 0.0, 1501u},
                         {"1em4_far", 1e-4, 10.0, 1502u},
                         {"1e5_far", 1e5, 1e8, 1503u},
                         {"1em4_a_million_out", 1e-4, 100.0, 1505u},
                         {"1e3_turned", 1e3, 0.0, 1504u}};

Placement placementOf(const Scene& scene) { return turnedPlacement(scene.seed, scene.far * Vec(1.0, -2.0, 3.0), scene.scale); }

Point3D world(const Placement& place, const Vec& p) { return Point3D(place.origin + place.scale * (place.turn * p)); }

std::shared_ptr<Curve> line(const Placement& place, const Vec& a, const Vec& b)
{
    return std::make_shared<LineCurve>(world(place, a), world(place, b));
}

// The curve through the control points over the knots, rational unless every weight is one.
std::shared_ptr<Curve> spline(const Placement& place, const std::vector<Vec>& control, const std::vector<double>& weights,
                              const std::vector<double>& knots, int degree)
{
    std::vector<Point3D> points;
    for (const Vec& p : control)
        points.push_back(world(place, p));
    if (std::all_of(weights.begin(), weights.end(), [](double w) { return w == 1.0; }))
        return std::make_shared<BSplineCurve>(points, knots, degree);
    return std::make_shared<NurbsCurve>(points, weights, knots, degree);
}

// The rational cubic of four control points and weights split at its middle into the two spans
// of a C0 spline (a knot there three times), by de Casteljau's steps on the weighted points.
struct SplitCubic {
    std::vector<Vec> control;
    std::vector<double> weights;
};

SplitCubic splitAtTheMiddle(const std::array<Vec, 4>& p, const std::array<double, 4>& w)
{
    std::array<Eigen::Vector4d, 4> h;
    for (int k = 0; k < 4; ++k)
        h[k] << w[k] * p[k], w[k];
    const auto mid = [](const Eigen::Vector4d& a, const Eigen::Vector4d& b) { return Eigen::Vector4d(0.5 * (a + b)); };
    const Eigen::Vector4d a1 = mid(h[0], h[1]), b1 = mid(h[1], h[2]), c1 = mid(h[2], h[3]);
    const Eigen::Vector4d a2 = mid(a1, b1), b2 = mid(b1, c1);
    const Eigen::Vector4d tip = mid(a2, b2);
    SplitCubic split;
    for (const Eigen::Vector4d& q : {h[0], a1, a2, tip, b2, c1, h[3]}) {
        split.control.push_back(q.head<3>() / q.w());
        split.weights.push_back(q.w());
    }
    return split;
}

// The side turning back at its middle knot, its z rising by `lift` over its run (for weights of
// one, linearly in its parameter).
struct Turning {
    double d = 0.0;
    double weight = 1.0;
    double lift = 0.0;

    std::array<Vec, 4> control() const
    {
        return {Vec(-1, 0, 0), Vec(1 + d, 1, lift / 3), Vec(-1 - d, 1, 2 * lift / 3), Vec(1, 0, lift)};
    }
    std::array<double, 4> weights() const { return {1.0, weight, weight, 1.0}; }

    // The cubic in the loop's units, by its weighted Bernstein sums.
    Vec at(double t) const
    {
        const std::array<Vec, 4> p = control();
        const std::array<double, 4> w = weights();
        const std::array<double, 4> b = {std::pow(1 - t, 3), 3 * t * std::pow(1 - t, 2), 3 * t * t * (1 - t), std::pow(t, 3)};
        Vec sum = Vec::Zero();
        double weight_sum = 0.0;
        for (int k = 0; k < 4; ++k) {
            sum += b[k] * w[k] * p[k];
            weight_sum += b[k] * w[k];
        }
        return sum / weight_sum;
    }

    // Over knots from `lo` to `hi`, the middle one standing three times halfway.
    std::shared_ptr<Curve> curve(const Placement& place, double lo = 0.0, double hi = 1.0) const
    {
        const SplitCubic split = splitAtTheMiddle(control(), weights());
        const double middle = 0.5 * (lo + hi);
        return spline(place, split.control, split.weights, {lo, lo, lo, lo, middle, middle, middle, hi, hi, hi, hi}, 3);
    }
};

// Where the side's arms cross seen along z, by a brute-force search of x(t) = 0 before the tip
// (the side is mirrored in x as t runs to 1 - t), with how far the arms pass each other there
// (the least distance of the arms about it) and how far the little loop strays from it.
struct Crossing {
    double gap = 0.0;
    double loop = 0.0;
};

// The parameter before the tip where x(t) = 0, searched short of the tip's own rounding.
std::optional<double> crossingParameter(const Turning& side)
{
    constexpr int kSamples = 200000;
    constexpr double kShortOfTheTip = 0.5 - 1e-4;
    double before = side.at(0.0).x();
    for (int k = 1; k <= kSamples; ++k) {
        const double t = kShortOfTheTip * k / kSamples;
        const double x = side.at(t).x();
        if (before < 0.0 && x >= 0.0) {
            double low = kShortOfTheTip * (k - 1) / kSamples, high = t;
            for (int halving = 0; halving < 60; ++halving) {
                const double middle = 0.5 * (low + high);
                (side.at(middle).x() < 0.0 ? low : high) = middle;
            }
            return 0.5 * (low + high);
        }
        before = x;
    }
    return std::nullopt;
}

std::optional<Crossing> crossingOf(const Turning& side)
{
    const auto found = crossingParameter(side);
    if (!found)
        return std::nullopt;
    const double t = *found;
    Crossing crossing{std::numeric_limits<double>::infinity(), 0.0};
    constexpr int kWindow = 400;
    const double reach = 0.5 * (0.5 - t);
    for (int i = -kWindow; i <= kWindow; ++i)
        for (int j = -kWindow; j <= kWindow; ++j)
            crossing.gap = std::min(crossing.gap,
                                    (side.at(t + reach * i / kWindow) - side.at(1 - t + reach * j / kWindow)).norm());
    for (int i = 0; i <= 1000; ++i)
        crossing.loop = std::max(crossing.loop, (side.at(t + (1 - 2 * t) * i / 1000.0) - side.at(t)).norm());
    return crossing;
}

// The turning side closed into a loop by three lines below it.
Sides turningLoop(const Placement& place, const Turning& side, double lo = 0.0, double hi = 1.0)
{
    return {side.curve(place, lo, hi), line(place, Vec(1, 0, side.lift), Vec(1, -1, 0)), line(place, Vec(1, -1, 0), Vec(-1, -1, 0)),
            line(place, Vec(-1, -1, 0), Vec(-1, 0, 0))};
}

std::optional<orn::geometry::LoopContact> contactOf(const Sides& sides, const Placement& place)
{
    std::vector<SidePolyline> polylines;
    for (const auto& side : sides)
        polylines.push_back(orn::geometry::curvePolyline(*side, true));
    return orn::geometry::loopSelfContact(polylines, kTolerance * place.scale);
}

// The kink's d that makes the plain cubic's little loop `height` high: at t = 1/2 + s the cubic
// crosses itself at s1² = 3 d / (16 + 12 d), 3 s1² below its tip.
double dForLoop(double height)
{
    const double s2 = height / 3.0;
    return 16.0 * s2 / (3.0 - 12.0 * s2);
}

struct TurningCase {
    const char* name;
    Turning side;
    // The gap the arms pass at, in tolerances (the lift is scaled to it); zero keeps the side flat.
    double passing_gap = 0.0;
};

// Lifts the side so its arms stand `gap` tolerances apart where they cross seen along z: z runs
// from 0 to the lift and is mirrored with x, z(1 - t) = lift - z(t).
Turning lifted(Turning side, double gap)
{
    const auto t = crossingParameter(side);
    if (gap == 0.0 || !t)
        return side;
    Turning unit = side;
    unit.lift = 1.0;
    side.lift = gap * kTolerance / (1.0 - 2.0 * unit.at(*t).z());
    return side;
}

const TurningCase kTurnings[] = {
    {"cusp", {0.0, 1.0, 0.0}},
    {"rational_d0_heavy_loop_4e5_tol", {0.0, 4.0, 0.0}},
    {"rational_d0_light", {0.0, 0.5, 0.0}},
    {"hairpin", {-1e-4, 1.0, 0.0}},
    {"rational_hairpin", {-1e-3, 0.3, 0.0}},
    {"loop_3_tol", {dForLoop(3e-6), 1.0, 0.0}},
    {"loop_50_tol", {dForLoop(5e-5), 1.0, 0.0}},
    {"rational_loop_3e5_tol", {dForLoop(2e-5), 3.0, 0.0}},
    {"rational_light_hairpin", {dForLoop(1e-2), 0.4, 0.0}},
    {"lifted_loop_passing_1.5_tol", {dForLoop(1e-3), 1.0, 0.0}, 1.5},
    {"lifted_loop_passing_2.3_tol", {dForLoop(1e-4), 1.0, 0.0}, 4.0},
    {"lifted_rational_passing_20_tol", {dForLoop(1e-3), 2.5, 0.0}, 20.0},
    {"lifted_loop_crossing_0.1_tol", {dForLoop(1e-4), 1.0, 0.0}, 0.1},
    {"lifted_loop_crossing_0.5_tol", {dForLoop(5e-5), 1.0, 0.0}, 0.5},
    {"lifted_rational_crossing_0.9_tol", {dForLoop(1e-3), 2.5, 0.0}, 0.9},
    {"lifted_rational_crossing_0.3_tol", {dForLoop(2e-5), 3.0, 0.0}, 0.3},
};

// The truth from the brute-force search: a loop meets itself where its arms cross within the
// tolerance round a little loop straying beyond it; arms passing 1.2 tolerances apart or more, a
// cusp or a hairpin, do not. The side's knots run from `lo` to `hi`.
void expectTurningSidesMeetThemselvesAsTheirCurvesDo(double lo, double hi)
{
    for (const TurningCase& drawn : kTurnings) {
        const Turning side = lifted(drawn.side, drawn.passing_gap);
        const auto crossing = crossingOf(side);
        if (crossing) {
            ASSERT_TRUE(crossing->gap >= 1.2 * kTolerance || crossing->gap <= 0.9 * kTolerance)
                << drawn.name << " passes " << crossing->gap / kTolerance << " tol apart";
        }
        const bool meets = crossing && crossing->gap <= 0.9 * kTolerance && crossing->loop > 2 * kTolerance;
        for (const Scene& scene : kScenes) {
            SCOPED_TRACE(testing::Message() << drawn.name << " " << scene.name << " gap "
                                            << (crossing ? crossing->gap / kTolerance : -1.0) << " tol, loop "
                                            << (crossing ? crossing->loop / kTolerance : -1.0) << " tol");
            const Placement place = placementOf(scene);
            const auto contact = contactOf(turningLoop(place, side, lo, hi), place);
            EXPECT_EQ(contact.has_value(), meets) << (contact ? contact->describe() : "no contact");
        }
    }
}

TEST(FillHunt15, TurningSidesAtAKnotMeetThemselvesAsTheirCurvesDo) { expectTurningSidesMeetThemselvesAsTheirCurvesDo(0.0, 1.0); }

// Knots a thousandth long 1e4 out: the polyline's samples crowding the middle knot read the same
// parameter there, and a stretch between two of them, a point that no halving parts, took the
// search for a side crossing itself down every level of halving (some 2^24 stretches each).
// CTest stops this suite at a fixed time.
TEST(FillHunt15ShortKnotsFarOutInBoundedTime, TurningSidesAtAKnotMeetThemselvesAsTheirCurvesDo)
{
    expectTurningSidesMeetThemselvesAsTheirCurvesDo(1e4, 1e4 + 1e-3);
}

// The unit square whose top side dips to `gap` above the bottom at its middle as a rational
// quadratic of middle weight `weight`; `out` lifts the dip out of the plane instead, the top
// reaching 5 tolerances past the bottom seen along the normal and standing `gap` above it there.
struct Dip {
    const char* name;
    double gap;
    double weight;
    bool out;
};

Sides dippingSquare(const Placement& place, const Dip& dip)
{
    const double w = dip.weight;
    // The middle control point that puts the curve's middle, (0.5 + 0.5 w y1) / (0.5 + 0.5 w), at y.
    const auto middleFor = [w](double y) { return (y * (0.5 + 0.5 * w) - 0.5) / (0.5 * w); };
    const Vec middle = dip.out ? Vec(0.5, middleFor(-5 * kTolerance), (1 + w) * dip.gap / w) : Vec(0.5, middleFor(dip.gap), 0);
    return {line(place, Vec(0, 0, 0), Vec(1, 0, 0)), line(place, Vec(1, 0, 0), Vec(1, 1, 0)),
            spline(place, {Vec(1, 1, 0), middle, Vec(0, 1, 0)}, {1.0, w, 1.0}, {0, 0, 0, 1, 1, 1}, 2),
            line(place, Vec(0, 1, 0), Vec(0, 0, 0))};
}

// The least distance of the top side from the bottom, by brute force in the loop's own units.
double dipGap(const Dip& dip)
{
    const Placement unit;
    const Sides sides = dippingSquare(unit, dip);
    double least = std::numeric_limits<double>::infinity();
    for (int k = 0; k <= 400000; ++k) {
        const double t = double(k) / 400000;
        const Vec p = sides[2]->evaluate(t).asVector();
        const double x = std::clamp(p.x(), 0.0, 1.0);
        least = std::min(least, (p - Vec(x, 0, 0)).norm());
    }
    return least;
}

const Dip kDips[] = {{"grazing_1.5_tol", 1.5e-6, 1.0, false}, {"grazing_3_tol", 3e-6, 6.0, false},
                     {"grazing_10_tol", 1e-5, 0.2, false},    {"touching_0.5_tol", 0.5e-6, 1.0, false},
                     {"passing_1.5_tol", 1.5e-6, 1.0, true},  {"passing_20_tol", 2e-5, 3.0, true},
                     {"crossing_0.3_tol", 0.3e-6, 1.0, true}, {"crossing_0.8_tol", 0.8e-6, 0.5, true}};

TEST(FillHunt15, SidesDippingTowardsTheOneAcrossMeetItWithinTheTolerance)
{
    for (const Dip& dip : kDips) {
        const double gap = dipGap(dip);
        ASSERT_TRUE(gap >= 1.2 * kTolerance || gap <= 0.9 * kTolerance) << dip.name << " " << gap;
        for (const Scene& scene : kScenes) {
            SCOPED_TRACE(testing::Message() << dip.name << " " << scene.name << " gap " << gap / kTolerance << " tol");
            const Placement place = placementOf(scene);
            const auto contact = contactOf(dippingSquare(place, dip), place);
            EXPECT_EQ(contact.has_value(), gap <= 0.9 * kTolerance) << (contact ? contact->describe() : "no contact");
        }
    }
}

// A loop on the saddle z = k x y: the square's four lines, or the unit circle lifted onto it as
// four polylines of 400 spans each. Neither comes near itself.
Sides saddleLoop(const Placement& place, double k, bool circle)
{
    if (!circle) {
        const std::array<Vec, 4> c = {Vec(-1, -1, k), Vec(1, -1, -k), Vec(1, 1, k), Vec(-1, 1, -k)};
        return {line(place, c[0], c[1]), line(place, c[1], c[2]), line(place, c[2], c[3]), line(place, c[3], c[0])};
    }
    constexpr int kSpans = 400;
    Sides sides;
    for (int q = 0; q < 4; ++q) {
        std::vector<Vec> points;
        std::vector<double> knots{0.0, 0.0};
        for (int s = 0; s <= kSpans; ++s) {
            const double a = 0.5 * std::numbers::pi * (q + double(s) / kSpans);
            points.push_back(Vec(std::cos(a), std::sin(a), k * std::cos(a) * std::sin(a)));
            if (s > 0 && s < kSpans)
                knots.push_back(double(s) / kSpans);
        }
        knots.insert(knots.end(), 2, 1.0);
        sides.push_back(spline(place, points, std::vector<double>(points.size(), 1.0), knots, 1));
    }
    return sides;
}

TEST(FillHunt15, LoopsWindingOnASaddleAreValid)
{
    for (const double k : {0.5, 3.0, 20.0})
        for (const bool circle : {false, true})
            for (const Scene& scene : kScenes) {
                SCOPED_TRACE(testing::Message() << "k " << k << (circle ? " circle " : " square ") << scene.name);
                const Placement place = placementOf(scene);
                const auto contact = contactOf(saddleLoop(place, k, circle), place);
                EXPECT_FALSE(contact) << contact->describe();
            }
}

// The unit square with every side a cubic whose knot at 0.3 stands three times, the drawing of
// fill hunt 14, 1e-4 in size and `far` (in the world's units) out.
Sides repeatedKnotSquare(const Placement& place)
{
    const std::array<Vec, 4> corners = {Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 1, 0), Vec(0, 1, 0)};
    Sides sides;
    for (int k = 0; k < 4; ++k) {
        const Vec a = corners[k], b = corners[(k + 1) % 4];
        std::vector<Vec> control;
        for (const double s : {0.0, 0.1, 0.15, 0.4, 0.8, 0.95, 1.0})
            control.push_back(a + s * (b - a));
        sides.push_back(spline(place, control, std::vector<double>(7, 1.0), {0, 0, 0, 0, 0.3, 0.3, 0.3, 1, 1, 1, 1}, 3));
    }
    return sides;
}

// Up to a million of its sizes out (the origin 100 (1, -2, 3) away) the square is valid. That far
// a straight side's departure from its chords is the rounding of the points it is read from,
// which halving never brings below a thousandth of the contact: read so, the check took 0.85 s at
// 50 out and ran past 90 s at 70 and 100 out. CTest stops this suite at a fixed time.
class FillHunt15FarSquaresInBoundedTime : public testing::TestWithParam<double> {};

TEST_P(FillHunt15FarSquaresInBoundedTime, TheSquareOfRepeatedKnotsIsValid)
{
    const Placement place = turnedPlacement(1400u, GetParam() * Vec(1.0, -2.0, 3.0), 1e-4);
    const auto contact = contactOf(repeatedKnotSquare(place), place);
    EXPECT_FALSE(contact) << contact->describe();
}

INSTANTIATE_TEST_SUITE_P(Out, FillHunt15FarSquaresInBoundedTime, testing::Values(0.0, 1.0, 10.0, 30.0, 50.0, 70.0, 100.0));

std::optional<orn::geometry::SidesAlong> alongOf(const Sides& sides, const Placement& place)
{
    std::vector<const Curve*> raw;
    for (const auto& side : sides)
        raw.push_back(side.get());
    return orn::geometry::sidesRunningAlong(raw, kTolerance * place.scale);
}

// A sliver 1 x `height` whose right side leaves its lower corner back along the bottom for `fold`
// before it rises: the two run along one another over its first (fold + tolerance) / (fold +
// height), the rise staying within the tolerance of the bottom over its first tolerance.
Sides foldedSliver(const Placement& place, double height, double fold)
{
    const Vec in(1 - fold, 0, 0), up(1 - fold, height, 0);
    return {line(place, Vec(0, 0, 0), Vec(1, 0, 0)),
            spline(place, {Vec(1, 0, 0), in, up}, {1, 1, 1}, {0, 0, fold / (fold + height), 1, 1}, 1),
            line(place, up, Vec(0, height, 0)), line(place, Vec(0, height, 0), Vec(0, 0, 0))};
}

TEST(FillHunt15, SliversWhoseSideFoldsBackAFewTolerancesRunAlong)
{
    for (const double height : {1e-4, 1e-5})
        for (const double folds : {5.0, 10.0})
            for (const Scene& scene : kScenes) {
                const double fold = folds * kTolerance;
                SCOPED_TRACE(testing::Message() << "1 x " << height << " folding " << folds << " tol " << scene.name);
                const Placement place = placementOf(scene);
                const auto along = alongOf(foldedSliver(place, height, fold), place);
                ASSERT_TRUE(along);
                EXPECT_EQ(along->side, 1) << along->describe();
                EXPECT_EQ(along->other, 0) << along->describe();
                EXPECT_NEAR(along->to, (fold + kTolerance) / (fold + height), 1.0 / 64) << along->describe();
            }
}

// The triangle with a corner of `angle` at the origin, its sides 1 long: they stand within the
// tolerance of one another only over the tolerance / angle beside the corner.
Sides wedge(const Placement& place, double angle)
{
    const Vec tip(0, 0, 0), a(1, 0, 0), b(std::cos(angle), std::sin(angle), 0);
    return {line(place, tip, a), line(place, a, b), line(place, b, tip)};
}

TEST(FillHunt15, WedgesRunAlongOnlyWhereTheirSidesStayWithinTheTolerance)
{
    for (const double angle : {1e-3, 1e-4, 1e-6})
        for (const Scene& scene : kScenes) {
            SCOPED_TRACE(testing::Message() << "wedge of " << angle << " rad " << scene.name);
            const Placement place = placementOf(scene);
            const auto along = alongOf(wedge(place, angle), place);
            EXPECT_EQ(along.has_value(), angle < 2e-6) << (along ? along->describe() : "none");
        }
}

} // namespace
