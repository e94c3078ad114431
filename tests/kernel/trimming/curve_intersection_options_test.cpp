// What the intersection and trim options change, and what they do not: the search chosen for
// free-form pairs and its step cap, the mode of a trim's cuts and the merging of kept pieces.

#include "curves/bspline_curve.h"
#include "curves/ellipse_curve.h"
#include "curves/line_curve.h"
#include "curves/nurbs_curve.h"
#include "interface/bad_input_support.h"
#include "support/hard_input_random.h"
#include "trimming/curve_trim_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using orn::geometry::CurveIntersectionEngine;
using orn::geometry::EllipseCurve;
using orn::geometry::IntersectionOptions;
using orn::geometry::NurbsCurve;
using orn::geometry::IntersectionMode;
using orn::geometry::LineCurve;
using orn::geometry::ParameterInterval;
using orn::geometry::TrimMode;
using orn::geometry::TrimOptions;

struct Meetings {
    int code = 0;
    std::vector<std::array<double, 7>> records;
};

Meetings intersect(int first, int second, int maxIterations, int useSubdivision, int depth)
{
    std::vector<double> raw(7 * 16, 0.0);
    int count = 0;
    Meetings run;
    run.code = compute_curve_intersections(first, second, 0, 1e-6, 1e-8, maxIterations, useSubdivision, depth, raw.data(),
                                           &count, 16);
    for (int k = 0; k < std::min(count, 16); ++k) {
        std::array<double, 7> r;
        std::copy(raw.begin() + 7 * k, raw.begin() + 7 * k + 7, r.begin());
        run.records.push_back(r);
    }
    return run;
}

class CurveIntersectionOptions : public tolvane_test::RegistryTest {};

TEST_F(CurveIntersectionOptions, SeedingFindsWhatTheWholeSearchFindsOnlyWithStepsToTakeAndFailsWhenNothingIsNear)
{
    // Two equal ellipses at right angles about one centre meet where |p| = |q| = ab / √(a² + b²)
    // in the frame of the first one's axes.
    tolvane::test_support::HardInputRandom random(7140);
    for (int trial = 0; trial < 5; ++trial) {
        const double a = random.uniform(1.0, 4.0), b = a * random.uniform(0.3, 0.8);
        const double turn = random.uniform(0.0, std::numbers::pi);
        const double cx = random.uniform(-5, 5), cy = random.uniform(-5, 5);
        const double ux = std::cos(turn), uy = std::sin(turn);
        const int first = create_curve_ellipse(cx, cy, 0, a, b, ux, uy, 0, 0, 2 * std::numbers::pi);
        const int second = create_curve_ellipse(cx, cy, 0, a, b, -uy, ux, 0, 0, 2 * std::numbers::pi);
        ASSERT_GT(first, 0);
        ASSERT_GT(second, 0);
        const double k = a * b / std::hypot(a, b);
        std::vector<std::array<double, 2>> truth;
        for (const double p : {-k, k})
            for (const double q : {-k, k})
                truth.push_back({cx + p * ux - q * uy, cy + p * uy + q * ux});
        const auto matchesTruth = [&](const Meetings& run) {
            if (run.code != 0 || run.records.size() != truth.size())
                return false;
            return std::all_of(truth.begin(), truth.end(), [&](const auto& t) {
                return std::any_of(run.records.begin(), run.records.end(), [&](const auto& r) {
                    return std::hypot(r[0] - t[0], r[1] - t[1]) < 1e-6;
                });
            });
        };
        EXPECT_TRUE(matchesTruth(intersect(first, second, 100, 1, 10))) << "trial " << trial << " whole";
        EXPECT_TRUE(matchesTruth(intersect(first, second, 100, 0, 10))) << "trial " << trial << " seeded";
        // No step from the grid's seeds: no sample pair lies within the tolerance.
        const Meetings stepless = intersect(first, second, 0, 0, 10);
        EXPECT_EQ(stepless.code, 0);
        EXPECT_TRUE(stepless.records.empty()) << "trial " << trial;
    }

    const int near = create_curve_ellipse(0, 0, 0, 2, 1, 1, 0, 0, 0, 2 * std::numbers::pi);
    const int far = create_curve_ellipse(50, 0, 0, 2, 1, 1, 0, 0, 0, 2 * std::numbers::pi);
    const Meetings whole = intersect(near, far, 100, 1, 10);
    EXPECT_EQ(whole.code, 0);
    EXPECT_TRUE(whole.records.empty());
    EXPECT_EQ(intersect(near, far, 100, 0, 10).code, -4);
    EXPECT_NE(tolvane_test::lastError().find("No intersection algorithm available for curve combination"),
              std::string::npos)
        << tolvane_test::lastError();
}

TEST_F(CurveIntersectionOptions, SearchDepthAndTheSeedingSwitchLeaveClosedFormPairsAlone)
{
    // A line across a circle is always searched whole; the depth is read by no search at all.
    const int line = create_curve_line(-2, 0.5, 0, 2, 0.5, 0);
    const int circle = create_curve_circle_enhanced(0, 0, 0, 1.0, 0, 0, 1, 1, 0, 0);
    const int ellipse = create_curve_ellipse(0, 0, 0, 1.5, 0.8, 1, 0, 0, 0, 2 * std::numbers::pi);
    for (const auto& [first, second] : std::vector<std::array<int, 2>>{{line, circle}, {circle, ellipse}}) {
        const Meetings reference = intersect(first, second, 100, 1, 10);
        ASSERT_EQ(reference.code, 0);
        ASSERT_FALSE(reference.records.empty());
        for (const int depth : {0, 3, 1000})
            EXPECT_EQ(intersect(first, second, 100, 1, depth).records, reference.records) << "depth " << depth;
    }
    EXPECT_EQ(intersect(line, circle, 0, 0, 10).records, intersect(line, circle, 100, 1, 10).records);
}

// A polynomial curve written as a NURBS one (so that no closed form or whole search is forced on
// it) over the chosen parameter interval.
NurbsCurve asNurbs(const std::vector<Point3D>& points, int degree, double from, double to)
{
    const auto spline = degree == 1 ? orn::geometry::BSplineCurve::createClamped(points, 1)
                                    : orn::geometry::BSplineCurve::interpolatePoints(points, degree);
    std::vector<double> knots = spline.getKnotVector();
    for (double& knot : knots)
        knot = from + (to - from) * knot;
    return NurbsCurve(spline.getControlPoints(), std::vector<double>(spline.getControlPoints().size(), 1.0), knots,
                      degree);
}

IntersectionOptions seeding()
{
    IntersectionOptions options;
    options.useSubdivision = false;
    return options;
}

TEST(CurveIntersectionSeeding, FindsEveryCrossingOfAWaveWithAStraightCurveFarOutAndOverAnyInterval)
{
    // The wave's crossings of the line y = cy, counted by sign changes over dense samples.
    tolvane::test_support::HardInputRandom random(7141);
    for (int trial = 0; trial < 6; ++trial) {
        const int crossings = random.integer(8, 40);
        const double cx = random.chance(0.5) ? random.uniform(-1e5, 1e5) : 0.0, cy = random.uniform(-1e4, 1e4);
        const double from = random.uniform(-50, 50), to = from + random.uniform(0.1, 20);
        std::vector<Point3D> points;
        for (int k = 0; k <= 8 * crossings; ++k) {
            const double x = 20.0 * k / (8 * crossings);
            points.emplace_back(cx + x, cy + std::sin(std::numbers::pi * crossings * x / 20.0 + 0.3), 0);
        }
        const NurbsCurve wave = asNurbs(points, 3, from, to);
        const NurbsCurve line = asNurbs({Point3D(cx - 2, cy, 0), Point3D(cx + 22, cy, 0)}, 1, -to, -from);
        const auto interval = wave.getParameterInterval();
        int truth = 0;
        for (int k = 1; k <= 20000; ++k)
            truth += (wave.evaluate(interval.start + interval.length() * (k - 1) / 20000).y() > cy) !=
                     (wave.evaluate(interval.start + interval.length() * k / 20000).y() > cy);
        SCOPED_TRACE(::testing::Message() << "trial " << trial << " crossings " << truth << " at " << cx);
        const auto result = CurveIntersectionEngine::computeIntersections(wave, line, IntersectionMode::Real, seeding());
        ASSERT_TRUE(result.success) << result.errorMessage;
        EXPECT_EQ(static_cast<int>(result.points.size()), truth);
        for (const auto& p : result.points) {
            EXPECT_LT(std::abs(wave.evaluate(p.parameter1).y() - cy), 1e-6);
            EXPECT_LT(wave.evaluate(p.parameter1).distanceTo(line.evaluate(p.parameter2)), 1e-6);
        }
    }
}

TEST(CurveIntersectionSeeding, ATouchOrAStretchTogetherIsOneMeeting)
{
    // An ellipse touched by a straight curve along its top, near and far from the origin: one
    // meeting, within the reach √(2 tol / κ) of the top where the gap stays under the tolerance
    // (κ = b / a² there). An ellipse and an arc of it lie together: one meeting, on the arc.
    tolvane::test_support::HardInputRandom random(7142);
    for (int trial = 0; trial < 6; ++trial) {
        const double a = random.uniform(1.0, 5.0), b = a * random.uniform(0.2, 0.9);
        const double c = trial < 3 ? random.uniform(-10, 10) : random.uniform(1e4, 1e5);
        const IntersectionOptions options = seeding();
        const EllipseCurve ellipse(Point3D(c, c, 0), a, b, Vector3D(1, 0, 0), 0, 2 * std::numbers::pi);
        const NurbsCurve touching = asNurbs({Point3D(c - 2 * a, c + b, 0), Point3D(c + 2 * a, c + b, 0)}, 1, 0, 1);
        SCOPED_TRACE(::testing::Message() << "trial " << trial << " a " << a << " b " << b << " at " << c);
        const auto touch = CurveIntersectionEngine::computeIntersections(ellipse, touching, IntersectionMode::Real, options);
        ASSERT_TRUE(touch.success) << touch.errorMessage;
        ASSERT_EQ(touch.points.size(), 1u);
        EXPECT_LT(touch.points[0].point.distanceTo(Point3D(c, c + b, 0)), 2.0 * std::sqrt(2.0 * options.tolerance * a * a / b));

        const double start = random.uniform(0.0, 3.0), end = start + random.uniform(0.5, 3.0);
        const EllipseCurve arc(Point3D(c, c, 0), a, b, Vector3D(1, 0, 0), start, end);
        const auto along = CurveIntersectionEngine::computeIntersections(ellipse, arc, IntersectionMode::Real, options);
        ASSERT_TRUE(along.success) << along.errorMessage;
        ASSERT_EQ(along.points.size(), 1u);
        EXPECT_GE(along.points[0].parameter2, start - 1e-9);
        EXPECT_LE(along.points[0].parameter2, end + 1e-9);
    }
}

TEST(CurveTrimOptions, TheCutsModeAndMergingChangeWhatIsCutAndReported)
{
    // A boundary segment stopping short of the curve: really it misses, projected its line cuts
    // the curve at its middle. Both halves lie outside, touching at the cut.
    const LineCurve curve(Point3D(0, 0, 0), Point3D(4, 0, 0));
    const LineCurve boundary(Point3D(2, 1, 0), Point3D(2, 3, 0));
    struct Case {
        IntersectionMode mode;
        bool merge;
        int cuts;
        std::vector<ParameterInterval> kept;
    };
    const std::vector<Case> cases = {
        {IntersectionMode::Real, true, 0, {{0.0, 1.0}}},
        {IntersectionMode::Real, false, 0, {{0.0, 1.0}}},
        {IntersectionMode::Projected, true, 1, {{0.0, 1.0}}},
        {IntersectionMode::Projected, false, 1, {{0.0, 0.5}, {0.5, 1.0}}},
    };
    for (const Case& c : cases) {
        TrimOptions options;
        options.mode = TrimMode::KeepOutside;
        options.intersectionMode = c.mode;
        options.mergeIntervals = c.merge;
        const auto result = orn::geometry::CurveTrimEngine::trim(curve, {&boundary}, options);
        SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(c.mode) << " merge " << c.merge);
        ASSERT_TRUE(result.success) << result.errorMessage;
        EXPECT_EQ(result.intersectionCount, c.cuts);
        ASSERT_EQ(result.keptIntervals.size(), c.kept.size());
        for (std::size_t k = 0; k < c.kept.size(); ++k) {
            EXPECT_NEAR(result.keptIntervals[k].start, c.kept[k].start, 1e-12);
            EXPECT_NEAR(result.keptIntervals[k].end, c.kept[k].end, 1e-12);
        }
        // The curve made is the whole line either way.
        ASSERT_NE(result.curve, nullptr);
        EXPECT_LT(result.curve->evaluate(result.curve->getParameterInterval().start).distanceTo(Point3D(0, 0, 0)), 1e-12);
        EXPECT_LT(result.curve->evaluate(result.curve->getParameterInterval().end).distanceTo(Point3D(4, 0, 0)), 1e-12);
    }
}

} // namespace
