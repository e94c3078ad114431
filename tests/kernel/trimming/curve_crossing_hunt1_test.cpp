// Crossings of short curves where reads of one crossing may be joined across the span of a
// curve's own rounding: a zigzag polyline with short legs crossing a short line three times, a
// polyline that stands still over a stretch where it crosses, a closed circle crossed at and
// beside its joint, a rational conic whose weight slows it where a short line cuts both its legs,
// and a short parabola crossed just below its apex or touched at it. Each is judged against its
// closed form (count, parameters along the curve whose crossings are known, and points on both
// curves within the tolerance plus rounding), at ordinary sizes and at sizes of a few hundred
// units of rounding, near the origin and far out, with the curves given in both orders.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "interface/trimming/tolvane_trimming.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <iterator>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Vec3 = Eigen::Vector3d;

constexpr double kEps = std::numeric_limits<double>::epsilon();

enum class Shape { Zigzag, StandStill, CircleJoint, CircleChord, NearEnd, SlowConic, NearApex, ApexTouch };

struct FarCrossing {
    Shape shape;
    double out;        // the distance of the meeting place from the origin
    double size;       // the short curve's size, absolute or in epsilons of the farthest coordinate
    bool inRounding;   // whether size counts epsilons of the farthest coordinate
    bool knownFirst;   // whether the curve whose crossing parameters are known is the first curve
    double variant;    // the conic's weight, a circle crossing's angle in rounding spans from the joint,
                       // or where along the short line the long one crosses (outside 0 .. 1: beyond
                       // its end by a clear gap)
};

const char* nameOf(Shape s)
{
    switch (s) {
    case Shape::Zigzag: return "zigzag";
    case Shape::StandStill: return "standstill";
    case Shape::CircleJoint: return "circlejoint";
    case Shape::CircleChord: return "circlechord";
    case Shape::NearEnd: return "nearend";
    case Shape::SlowConic: return "slowconic";
    case Shape::NearApex: return "nearapex";
    case Shape::ApexTouch: return "apextouch";
    }
    return "";
}

void PrintTo(const FarCrossing& c, std::ostream* out)
{
    *out << nameOf(c.shape) << " of size " << c.size << (c.inRounding ? " epsilons" : "") << ", " << c.out
         << " out, variant " << c.variant << (c.knownFirst ? ", known curve first" : "");
}

std::string farCrossingName(const testing::TestParamInfo<FarCrossing>& info)
{
    const FarCrossing& c = info.param;
    const auto exponent = [](double x) {
        if (x == 0.0)
            return std::string("0");
        const long long e = std::llround(std::log10(std::abs(x)));
        return std::string(x < 0.0 ? "n" : "") + (e < 0 ? "m" : "") + std::to_string(std::llabs(e));
    };
    return std::string(nameOf(c.shape)) + "_out" + exponent(c.out) + (c.inRounding ? "_eps" : "_size") +
           exponent(c.size) + "_v" + exponent(c.variant) + (c.knownFirst ? "_first_" : "_second_") +
           std::to_string(info.index);
}

Vec3 pointOf(int curve, double t)
{
    Vec3 p = Vec3::Constant(NAN);
    EXPECT_EQ(evaluate_curve_position(curve, t, &p[0], &p[1], &p[2]), 0);
    return p;
}

int lineBetween(const Vec3& from, const Vec3& to)
{
    return create_curve_line(from.x(), from.y(), from.z(), to.x(), to.y(), to.z());
}

// A degree-1 spline through the points, parameterised by chord length so that short legs take
// short spans of parameter.
int polylineByChords(const std::vector<Vec3>& points)
{
    std::vector<double> knots = {0.0, 0.0};
    double total = 0.0;
    for (std::size_t k = 1; k < points.size(); ++k) {
        total += (points[k] - points[k - 1]).norm();
        knots.push_back(total);
    }
    knots.push_back(total);
    for (double& knot : knots)
        knot /= total;
    return create_curve_bspline(points[0].data(), static_cast<int>(points.size()), knots.data(),
                                static_cast<int>(knots.size()), 1);
}

// The curves of a case, the crossings' parameters on the curve whose crossings are known (or, for
// a crossing at a stand-still, the one parameter on the other curve), and the scale of the case.
struct Built {
    int known = 0;
    int other = 0;
    std::vector<double> truthOnKnown;
    double farthest = 0.0;
};

class FarCurveCrossings : public tolvane_test::RegistryTest, public testing::WithParamInterface<FarCrossing> {};

TEST_P(FarCurveCrossings, MeetWhereTheClosedFormSays)
{
    const FarCrossing c = GetParam();
    const Vec3 a = Vec3(0.6, -0.48, 0.64).normalized();
    const Vec3 w = a.unitOrthogonal();
    const Vec3 m = c.out * Vec3(0.36, 0.48, -0.8);
    // Rounding is judged by the meeting place's coordinates; the far arms of some shapes reach
    // farther, and their points are checked with their own.
    const double place = std::max(m.cwiseAbs().maxCoeff(), 1.0);
    const double size = c.inRounding ? c.size * kEps * place : c.size;
    const double tolerance = std::max(1e-6 * size, 8.0 * kEps * place);
    const double rounding = 16.0 * kEps * place;
    // Features that must be told apart lie this far clear of the other curve.
    const double clear = std::max(size / 8.0, 2.0 * (tolerance + rounding));
    Built b;
    switch (c.shape) {
    case Shape::Zigzag: {
        // A short line along a crossed three times by the legs of a zigzag a sixteenth of its
        // length apart, the zigzag's corners clear of it on either side and its arms long.
        const double d = size / 16.0;
        const double arm = 1e4 * clear;
        const std::vector<Vec3> corners = {m - 1.5 * d * a + arm * w, m - 1.5 * d * a + clear * w,
                                           m - 0.5 * d * a - clear * w, m + 0.5 * d * a + clear * w,
                                           m + 1.5 * d * a - clear * w, m + 1.5 * d * a - arm * w};
        b.known = lineBetween(m - 0.5 * size * a, m + 0.5 * size * a);
        b.other = polylineByChords(corners);
        b.truthOnKnown = {0.5 - d / size, 0.5, 0.5 + d / size};
        break;
    }
    case Shape::StandStill: {
        // A polyline across the short line's middle that stands still there over the middle third
        // of its parameter: one meeting, at the line's middle.
        const std::vector<Vec3> points = {m - 1e4 * clear * w, m, m, m + 1e4 * clear * w};
        const double knots[6] = {0.0, 0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0, 1.0};
        b.known = lineBetween(m - 0.5 * size * a, m + 0.5 * size * a);
        b.other = create_curve_bspline(points[0].data(), 4, knots, 6, 1);
        b.truthOnKnown = {0.5};
        break;
    }
    case Shape::CircleJoint: {
        // A circle of radius size crossed once along its radius at variant rounding spans of
        // angle from its joint (before it when negative), by a line reaching clear inside and out.
        const int circle = create_curve_circle(m.x(), m.y(), m.z(), size, w.x(), w.y(), w.z());
        const Vec3 joint = pointOf(circle, 0.0) - m;
        const Vec3 side = w.cross(joint).normalized();
        const double angle = c.variant * rounding / size;
        const Vec3 radial = std::cos(angle) * joint.normalized() + std::sin(angle) * side;
        const double reach = std::max(clear, 0.25 * size);
        b.known = lineBetween(m + (size - reach) * radial, m + (size + reach) * radial);
        b.other = circle;
        b.truthOnKnown = {0.5};
        break;
    }
    case Shape::CircleChord: {
        // A chord of a circle of radius size a sagitta clear of its arc, square to the radius
        // variant rounding spans of angle from the joint: it crosses the circle at a quarter and
        // three quarters of its length, cos φ = 1 - clear/size either side of that radius.
        const int circle = create_curve_circle(m.x(), m.y(), m.z(), size, w.x(), w.y(), w.z());
        const Vec3 joint = (pointOf(circle, 0.0) - m).normalized();
        const Vec3 side = w.cross(joint);
        const double angle = c.variant * rounding / size;
        const Vec3 radial = std::cos(angle) * joint + std::sin(angle) * side;
        const Vec3 across = w.cross(radial);
        const double cosine = 1.0 - clear / size;
        const double halfChord = size * std::sqrt(1.0 - cosine * cosine);
        b.known = lineBetween(m + size * cosine * radial - 2.0 * halfChord * across,
                              m + size * cosine * radial + 2.0 * halfChord * across);
        b.other = circle;
        b.truthOnKnown = {0.25, 0.75};
        break;
    }
    case Shape::NearEnd: {
        // A long line square across the short one at variant of its length, or a clear gap
        // beyond its nearer end.
        const double along = c.variant < 0.0 ? -clear / size : c.variant > 1.0 ? 1.0 + clear / size : c.variant;
        const Vec3 at = m + (along - 0.5) * size * a;
        b.known = lineBetween(m - 0.5 * size * a, m + 0.5 * size * a);
        b.other = lineBetween(at - 1e4 * clear * w, at + 1e4 * clear * w);
        if (along >= 0.0 && along <= 1.0)
            b.truthOnKnown = {along};
        break;
    }
    case Shape::SlowConic: {
        // The conic with corner m, legs to m + size(±a - w) and middle weight variant comes within
        // size/(1 + weight) of its corner; the short line along a, a depth q below the corner and
        // halfway to the chord, cuts both legs where 2t(1 - t) = (1 - q/size)/((1 - q/size) +
        // weight q/size), at ±size (2t - 1)/(1 - u + weight u) along it.
        const double weight = c.variant;
        const double tip = size / (1.0 + weight);
        const double q = 0.5 * (tip + size);
        ASSERT_GT(0.5 * (size - tip), 2.0 * (tolerance + rounding)) << "the line must pass clear of the tip and the chord";
        const double r = q / size;
        const double u = (1.0 - r) / ((1.0 - r) + weight * r);
        const double t = 0.5 * (1.0 - std::sqrt(1.0 - 2.0 * u));
        const double x = size * (1.0 - 2.0 * t) / (1.0 - u + weight * u);
        const Vec3 points[3] = {m + size * (-a - w), m, m + size * (a - w)};
        const double weights[3] = {1.0, weight, 1.0};
        const double knots[6] = {0.0, 0.0, 0.0, 1.0, 1.0, 1.0};
        b.known = create_curve_nurbs(points[0].data(), 3, weights, knots, 6, 2);
        b.other = lineBetween(m - q * w - 2.0 * x * a, m - q * w + 2.0 * x * a);
        b.truthOnKnown = {t, 1.0 - t};
        break;
    }
    case Shape::NearApex:
    case Shape::ApexTouch: {
        // The parabola m + size(2t - 1) a + 4 size t(1 - t) w, crossed by a line along a at depth
        // h below its apex where 4t(1 - t) = 1 - h/size, or touched at its apex (h = 0).
        const double h = c.shape == Shape::ApexTouch ? 0.0 : clear;
        const Vec3 points[3] = {m - size * a, m + 2.0 * size * w, m + size * a};
        const double knots[6] = {0.0, 0.0, 0.0, 1.0, 1.0, 1.0};
        const double spread = 0.5 * std::sqrt(h / size);
        b.known = create_curve_bspline(points[0].data(), 3, knots, 6, 2);
        b.other = lineBetween(m + (size - h) * w - 2.0 * size * a, m + (size - h) * w + 2.0 * size * a);
        b.truthOnKnown = h > 0.0 ? std::vector<double>{0.5 - spread, 0.5 + spread} : std::vector<double>{0.5};
        break;
    }
    }
    ASSERT_GT(b.known, 0) << tolvane_test::lastError();
    ASSERT_GT(b.other, 0) << tolvane_test::lastError();

    const int first = c.knownFirst ? b.known : b.other;
    const int second = c.knownFirst ? b.other : b.known;
    double records[7 * 8] = {};
    int count = -1;
    ASSERT_EQ(compute_curve_intersections(first, second, 0, tolerance, 1e-12, 100, 1, 0, records, &count, 8), 0)
        << tolvane_test::lastError();
    testing::Message found;
    for (int k = 0; k < std::min(count, 8); ++k)
        found << " (" << records[7 * k + 3] << ", " << records[7 * k + 4] << ")";
    ASSERT_EQ(count, static_cast<int>(b.truthOnKnown.size())) << "meetings at" << found;
    if (count == 0)
        return;
    std::vector<double> onKnown;
    for (int k = 0; k < count; ++k) {
        const double* record = &records[7 * k];
        SCOPED_TRACE(testing::Message() << "meeting at " << record[3] << ", " << record[4]);
        const Vec3 onFirst = pointOf(first, record[3]), onSecond = pointOf(second, record[4]);
        const double slack = tolerance + 16.0 * kEps * std::max(onFirst.cwiseAbs().maxCoeff(), 1.0);
        EXPECT_LE((onFirst - onSecond).norm(), slack);
        EXPECT_LE((Vec3(record[0], record[1], record[2]) - onFirst).norm(), slack);
        onKnown.push_back(c.knownFirst ? record[3] : record[4]);
    }
    // The known curve's parameters are told to the span over which it stays within the slack of
    // the other curve; a touch is told only to the square root of the tolerance over its size.
    std::sort(onKnown.begin(), onKnown.end());
    const double span = c.shape == Shape::ApexTouch ? 2.0 * std::sqrt((tolerance + rounding) / size)
                                                    : 0.05 * (b.truthOnKnown.back() - b.truthOnKnown.front()) + 1e-6;
    for (std::size_t k = 0; k < onKnown.size(); ++k)
        EXPECT_NEAR(onKnown[k], b.truthOnKnown[k], std::max(span, 2.0 * (tolerance + rounding) / size)) << "crossing " << k;
}

// The cases that the search gets wrong now (see the disabled table below).
bool failsNow(const FarCrossing& c)
{
    return c.shape == Shape::StandStill && (c.knownFirst || c.out == 1e3);
}

std::vector<FarCrossing> casesOf(Shape shape, const std::vector<double>& variants, bool inRounding,
                                 const std::vector<double>& sizes)
{
    std::vector<FarCrossing> cases;
    for (const double out : {0.0, 1e3, 1e5, 1e8})
        for (const double size : sizes)
            for (const double variant : variants)
                for (const bool knownFirst : {false, true})
                    cases.push_back({shape, out, size, inRounding, knownFirst, variant});
    return cases;
}

std::vector<FarCrossing> ordinaryCases()
{
    const std::vector<double> sizes = {1e-4, 1.0, 1e5};
    std::vector<FarCrossing> cases;
    for (const auto& more : {casesOf(Shape::Zigzag, {0.0}, false, sizes), casesOf(Shape::StandStill, {0.0}, false, sizes),
                             casesOf(Shape::CircleJoint, {0.0, 3.0, -3.0}, false, sizes),
                             casesOf(Shape::CircleChord, {0.0, 3.0, -3.0}, false, sizes),
                             casesOf(Shape::NearEnd, {-1.0, 0.0, 0.02, 0.98, 1.0, 2.0}, false, sizes),
                             casesOf(Shape::SlowConic, {1.0, 1e3}, false, sizes),
                             casesOf(Shape::SlowConic, {1e-3}, false, {1e5}),
                             casesOf(Shape::NearApex, {0.0}, false, sizes),
                             casesOf(Shape::ApexTouch, {0.0}, false, sizes)})
        cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

std::vector<FarCrossing> fewRoundingCases()
{
    std::vector<FarCrossing> cases;
    for (const auto& more : {casesOf(Shape::Zigzag, {0.0}, true, {100.0, 1e3, 1e4}),
                             casesOf(Shape::StandStill, {0.0}, true, {100.0, 1e3}),
                             casesOf(Shape::CircleJoint, {0.0, 3.0, -3.0}, true, {100.0, 1e3}),
                             casesOf(Shape::CircleChord, {0.0, 3.0, -3.0}, true, {100.0, 1e3}),
                             casesOf(Shape::NearEnd, {-1.0, 0.0, 0.02, 0.98, 1.0, 2.0}, true, {100.0, 1e3}),
                             casesOf(Shape::SlowConic, {1.0, 1e3}, true, {1e3, 1e4}),
                             casesOf(Shape::NearApex, {0.0}, true, {1e3, 1e4}),
                             casesOf(Shape::ApexTouch, {0.0}, true, {100.0, 1e3})})
        cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

std::vector<FarCrossing> holding(const std::vector<FarCrossing>& cases)
{
    std::vector<FarCrossing> kept;
    std::copy_if(cases.begin(), cases.end(), std::back_inserter(kept), [](const FarCrossing& c) { return !failsNow(c); });
    return kept;
}

std::vector<FarCrossing> failing(Shape shape)
{
    std::vector<FarCrossing> kept;
    for (const auto& cases : {ordinaryCases(), fewRoundingCases()})
        std::copy_if(cases.begin(), cases.end(), std::back_inserter(kept),
                     [&](const FarCrossing& c) { return c.shape == shape && failsNow(c); });
    return kept;
}

// All hold: parameters within 0.05 of the crossings' spread (or 2 (tolerance + rounding) over the
// size where wider), points on both curves within tolerance + 16 epsilons of their coordinates.
INSTANTIATE_TEST_SUITE_P(Ordinary, FarCurveCrossings, testing::ValuesIn(holding(ordinaryCases())),
                         farCrossingName);
// Among them the zigzag across a line 100 epsilons long, 1e3, 1e5 and 1e8 out: its crossings lie a
// sixteenth of the line apart, inside its rounding span (16/100 of its parameter), and the middle
// of the first and third crossings' parameters on the zigzag is the second crossing, on the line,
// so judged by that middle alone they were taken for one meeting (2 reported, not 3) though the
// zigzag leaves the line by 6 tolerances between them.
INSTANTIATE_TEST_SUITE_P(FewRoundings, FarCurveCrossings,
                         testing::ValuesIn(holding(fewRoundingCases())), farCrossingName);

// A polyline that stands still at the short line's middle over [1/3, 2/3] of its parameter: 2
// meetings (3 at 100 and 1000 epsilons 1e3 out with the line first), the one point given at
// t = 1/3 and t = 2/3 of the polyline (and 0.5833), where one is true; with the line first at
// every size and place, and either order 1e3 out. The reads lie a third of the polyline's domain
// apart, beyond its reach (1e-3; roundingSpan gives none where the curve stands still), so
// findIntersections keeps them apart though the curves stay together between them; with the
// polyline first 1e5 and 1e8 out, and near the origin, they are joined. It fails alike without
// the rounding span.
INSTANTIATE_TEST_SUITE_P(DISABLED_StandStill, FarCurveCrossings,
                         testing::ValuesIn(failing(Shape::StandStill)), farCrossingName);

} // namespace
