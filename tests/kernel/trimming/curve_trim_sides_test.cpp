// Which side of its boundaries each piece of a trimmed curve lies on, for pieces that dip only just
// across a boundary: a trim must tell them apart to its tolerance, not to a polygon's coarseness.

#include "curves/circle_curve.h"
#include "curves/line_curve.h"
#include "support/hard_input_random.h"
#include "trimming/curve_intersection_engine.h"
#include "trimming/curve_trim_engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <string>

namespace {

using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using orn::geometry::CircleCurve;
using orn::geometry::CurveIntersectionEngine;
using orn::geometry::CurveTrimEngine;
using orn::geometry::IntersectionMode;
using orn::geometry::IntersectionOptions;
using orn::geometry::LineCurve;
using orn::geometry::TrimMode;
using orn::geometry::TrimOptions;

TEST(CurveTrimSides, AChordDippingJustInsideACircleIsKeptInsideAndSplitsWhatLiesOutside)
{
    // The line at distance R − depth from the centre, square to the radius at an angle between
    // any regular sampling's vertices, cuts the circle where the chord's half-length is
    // √(R² − (R − depth)²); depths run from a few tolerances to well within a sampling's sag.
    tolvane::test_support::HardInputRandom random(7142);
    for (int trial = 0; trial < 8; ++trial) {
        const double radius = random.logUniform(1.0, 100.0);
        const double depth = random.logUniform(2e-5, 1e-5 * radius + 5e-5);
        const double cx = random.uniform(-1e4, 1e4), cy = random.uniform(-1e4, 1e4);
        const double angle = (random.integer(0, 255) + 0.5) * 2.0 * std::numbers::pi / 256.0;
        const double nx = std::cos(angle), ny = std::sin(angle), reach = 2.0 * radius;
        const double d = radius - depth;
        const LineCurve line(Point3D(cx + d * nx + reach * ny, cy + d * ny - reach * nx, 0),
                             Point3D(cx + d * nx - reach * ny, cy + d * ny + reach * nx, 0));
        const CircleCurve circle(Point3D(cx, cy, 0), radius, Vector3D(0, 0, 1), Vector3D(1, 0, 0), 0.0,
                                 2.0 * std::numbers::pi);
        const double half = std::sqrt(radius * radius - d * d) / (2.0 * reach);
        SCOPED_TRACE(::testing::Message() << "trial " << trial << " radius " << radius << " depth " << depth);

        TrimOptions inside;
        const auto kept = CurveTrimEngine::trim(line, {&circle}, inside);
        ASSERT_TRUE(kept.success) << kept.errorMessage;
        EXPECT_EQ(kept.intersectionCount, 2);
        ASSERT_EQ(kept.keptIntervals.size(), 1u);
        EXPECT_NEAR(kept.keptIntervals[0].start, 0.5 - half, 1e-9);
        EXPECT_NEAR(kept.keptIntervals[0].end, 0.5 + half, 1e-9);

        TrimOptions outside;
        outside.mode = TrimMode::KeepOutside;
        const auto split = CurveTrimEngine::trim(line, {&circle}, outside);
        EXPECT_FALSE(split.success);
        EXPECT_NE(split.errorMessage.find("keeps 2 separate pieces"), std::string::npos) << split.errorMessage;
    }
}

TEST(CurveTrimSides, RunsReportTheirOwnWallTimeAndTheCarriedFlagChangesNoTrim)
{
    // Each run's time lies within the time measured around it, refusals included.
    using Clock = std::chrono::steady_clock;
    const auto millisecondsSince = [](Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    const CircleCurve circle(Point3D(0, 0, 0), 2.0, Vector3D(0, 0, 1), Vector3D(1, 0, 0), 0.0,
                             2.0 * std::numbers::pi);
    const LineCurve line(Point3D(-3, 0.5, 0), Point3D(3, 0.5, 0));
    for (const double tolerance : {1e-6, -1.0}) {
        IntersectionOptions options;
        options.tolerance = tolerance;
        auto start = Clock::now();
        const auto meeting = CurveIntersectionEngine::computeIntersections(line, circle, IntersectionMode::Real, options);
        const double outside = millisecondsSince(start);
        EXPECT_EQ(meeting.success, tolerance > 0);
        EXPECT_GT(meeting.computationTimeMs, 0.0) << tolerance;
        EXPECT_LE(meeting.computationTimeMs, outside) << tolerance;
        EXPECT_EQ(meeting.reserved, 0);

        TrimOptions trimOptions;
        trimOptions.tolerance = tolerance;
        start = Clock::now();
        const auto trimmed = CurveTrimEngine::trim(line, {&circle}, trimOptions);
        const double around = millisecondsSince(start);
        EXPECT_EQ(trimmed.success, tolerance > 0);
        EXPECT_GT(trimmed.computationTimeMs, 0.0) << tolerance;
        EXPECT_LE(trimmed.computationTimeMs, around) << tolerance;

        trimOptions.reservedFlag = false;
        const auto unflagged = CurveTrimEngine::trim(line, {&circle}, trimOptions);
        EXPECT_EQ(unflagged.success, trimmed.success);
        EXPECT_EQ(unflagged.errorMessage, trimmed.errorMessage);
        ASSERT_EQ(unflagged.keptIntervals.size(), trimmed.keptIntervals.size());
        for (std::size_t i = 0; i < trimmed.keptIntervals.size(); ++i) {
            EXPECT_EQ(unflagged.keptIntervals[i].start, trimmed.keptIntervals[i].start);
            EXPECT_EQ(unflagged.keptIntervals[i].end, trimmed.keptIntervals[i].end);
        }
    }
    EXPECT_TRUE(TrimOptions{}.reservedFlag);
}

} // namespace
