// Curve rebuilds to a tolerance over generated inputs, judged against the source itself: dense
// samples of smooth curves given as degree-1 curves reduce to a small net that holds the
// tolerance on every piece of the source, and a G1 tolerance holds at every knot of the result
// (a polyline's kinks included) or the call refuses and names the kink or the count it would need.

#include "curves/bspline_curve.h"
#include "interface/registry_fixture.h"
#include "support/hard_fitting.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using tolvane::test_support::DenseCurveSamples;
using tolvane::test_support::HardInputRandom;

Eigen::Vector3d positionOf(int curve, double t)
{
    Eigen::Vector3d p;
    EXPECT_EQ(evaluate_curve_position(curve, t, &p.x(), &p.y(), &p.z()), 0);
    return p;
}

std::vector<Eigen::Vector3d> controlPointsOf(int curve)
{
    std::vector<Eigen::Vector3d> points;
    if (const auto* spline = orn_internal::getCurveAs<orn::geometry::BSplineCurve>(curve))
        for (const auto& p : spline->getControlPoints())
            points.push_back(p.asVector());
    return points;
}

double angleBetween(const Eigen::Vector3d& a, const Eigen::Vector3d& b)
{
    return std::atan2(a.cross(b).norm(), a.dot(b));
}

// Largest distance between the rebuilt curve and the source polyline at the same parameter, at
// every vertex and at three places inside every piece.
double deviationFromPolyline(int rebuilt, const DenseCurveSamples& samples)
{
    double worst = 0.0;
    for (int i = 0; i + 1 < samples.count(); ++i) {
        const Eigen::Vector3d a(&samples.points[3 * static_cast<std::size_t>(i)]);
        const Eigen::Vector3d b(&samples.points[3 * static_cast<std::size_t>(i + 1)]);
        const double t0 = samples.knots[static_cast<std::size_t>(i + 1)];
        const double t1 = samples.knots[static_cast<std::size_t>(i + 2)];
        for (const double s : {0.0, 0.25, 0.5, 0.75})
            worst = std::max(worst, (positionOf(rebuilt, t0 + s * (t1 - t0)) - (a + s * (b - a))).norm());
    }
    return worst;
}

double largestTurn(const DenseCurveSamples& samples)
{
    double largest = 0.0;
    for (int i = 1; i + 1 < samples.count(); ++i) {
        const Eigen::Vector3d a(&samples.points[3 * static_cast<std::size_t>(i - 1)]);
        const Eigen::Vector3d b(&samples.points[3 * static_cast<std::size_t>(i)]);
        const Eigen::Vector3d c(&samples.points[3 * static_cast<std::size_t>(i + 1)]);
        largest = std::max(largest, angleBetween(b - a, c - b));
    }
    return largest;
}

class CurveRebuildPropertyTest : public tolvane_test::RegistryTest {};

TEST_F(CurveRebuildPropertyTest, DenseSamplesOfSmoothCurvesReduceToASmallNetWithinTheTolerance)
{
    HardInputRandom random(7901);
    for (int c = 0; c < 60; ++c) {
        const int n = random.integer(500, 3000);
        const DenseCurveSamples samples = tolvane::test_support::denseSmoothCurveSamples(random, n);
        const double tolerance = samples.size * random.logUniform(1e-5, 1e-3);
        const int degree = std::array{2, 3, 5}[static_cast<std::size_t>(random.integer(0, 2))];
        const int source = create_curve_bspline(samples.points.data(), n, samples.knots.data(),
                                                static_cast<int>(samples.knots.size()), 1);
        ASSERT_GT(source, 0) << tolvane_test::lastError();
        // A G1 tolerance the polyline's own turns at its vertices leave within reach.
        const double g1 = 2.0 * largestTurn(samples) + 1e-3;
        const int rebuilt = rebuild_existing_curve(source, tolerance, g1, degree, 0);
        SCOPED_TRACE(::testing::Message() << "case " << c << ": " << samples.family << ", " << n << " points, size "
                                          << samples.size << ", tolerance " << tolerance << ", G1 " << g1
                                          << ", degree " << degree);
        ASSERT_GT(rebuilt, 0) << tolvane_test::lastError();
        const auto net = controlPointsOf(rebuilt);
        EXPECT_LE(static_cast<int>(net.size()), n / 5);
        double recorded = -1.0;
        ASSERT_EQ(get_curve_rebuild_info(rebuilt, &recorded, nullptr, nullptr), 0);
        const double measured = deviationFromPolyline(rebuilt, samples);
        EXPECT_LE(measured, tolerance * 1.01);
        EXPECT_GE(recorded, 0.99 * measured);
        delete_curve(source);
        delete_curve(rebuilt);
    }
}

// A quadratic NURBS circle of the given radius about `centre` in the x-y plane.
int storeCircle(double radius, const Eigen::Vector3d& centre)
{
    const double w = std::sqrt(0.5);
    const double unit[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
    std::vector<double> points;
    for (const auto& p : unit)
        points.insert(points.end(), {centre.x() + radius * p[0], centre.y() + radius * p[1], centre.z()});
    const double weights[] = {1, w, 1, w, 1, w, 1, w, 1};
    const double knots[] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    return create_curve_nurbs(points.data(), 9, weights, knots, 12, 2);
}

// Success means every kink of the result is within the G1 tolerance (a polyline turns at every
// vertex) and the tangent follows the circle's; a refusal names the kink or the count.
TEST_F(CurveRebuildPropertyTest, AG1ToleranceHoldsAtEveryKnotOrIsRefusedWithTheFigure)
{
    HardInputRandom random(7902);
    for (int c = 0; c < 40; ++c) {
        const double radius = random.logUniform(0.1, 100.0);
        const auto shift = random.farShift();
        const Eigen::Vector3d centre(shift[0], shift[1], shift[2]);
        const int degree = random.integer(1, 3);
        const double g1 = random.logUniform(degree == 1 ? 2e-3 : 1e-4, 0.2);
        const double g0 = radius * random.logUniform(1e-4, 1e-2);
        const int source = storeCircle(radius, centre);
        ASSERT_GT(source, 0) << tolvane_test::lastError();
        SCOPED_TRACE(::testing::Message() << "case " << c << ": radius " << radius << ", degree " << degree << ", G0 "
                                          << g0 << ", G1 " << g1);
        const int rebuilt = rebuild_existing_curve(source, g0, g1, degree, 0);
        if (rebuilt == -2) {
            EXPECT_NE(tolvane_test::lastError().find("kink"), std::string::npos) << tolvane_test::lastError();
            continue;
        }
        ASSERT_GT(rebuilt, 0) << tolvane_test::lastError();
        if (degree == 1) {
            const auto vertices = controlPointsOf(rebuilt);
            for (std::size_t i = 1; i + 1 < vertices.size(); ++i)
                EXPECT_LE(angleBetween(vertices[i] - vertices[i - 1], vertices[i + 1] - vertices[i]), g1 * 1.001)
                    << "vertex " << i << " of " << vertices.size();
        } else {
            for (int k = 1; k < 400; ++k) {
                const double t = k / 400.0;
                const Eigen::Vector3d p = positionOf(rebuilt, t);
                Eigen::Vector3d tangent;
                ASSERT_EQ(get_curve_tangent(rebuilt, t, &tangent.x(), &tangent.y(), &tangent.z()), 0);
                const Eigen::Vector3d radial = p - centre;
                const double off = std::asin(std::min(1.0, std::abs(tangent.normalized().dot(radial.normalized()))));
                EXPECT_LE(off, g1 * 1.05) << "t " << t;
            }
        }
        delete_curve(rebuilt);
    }
}

// The figures of the report: a radius-10 circle as a polyline at G1 1e-2 (it was accepted with
// kinks of 0.017 rad), and at G1 values a polyline could only meet with millions of vertices,
// refused before any fit.
TEST_F(CurveRebuildPropertyTest, ADegreeOneRebuildKinksWithinItsG1ToleranceOrRefusesAtOnce)
{
    const int source = storeCircle(10.0, Eigen::Vector3d::Zero());
    const int rebuilt = rebuild_existing_curve(source, 1e-2, 1e-2, 1, 0);
    ASSERT_GT(rebuilt, 0) << tolvane_test::lastError();
    const auto vertices = controlPointsOf(rebuilt);
    double largest = 0.0;
    for (std::size_t i = 1; i + 1 < vertices.size(); ++i)
        largest = std::max(largest, angleBetween(vertices[i] - vertices[i - 1], vertices[i + 1] - vertices[i]));
    EXPECT_LE(largest, 1e-2);

    const int before = get_curve_count();
    EXPECT_EQ(rebuild_existing_curve(source, 1e-2, 1e-6, 1, 0), -2);
    EXPECT_NE(tolvane_test::lastError().find("degree-1"), std::string::npos) << tolvane_test::lastError();
    EXPECT_EQ(get_curve_count(), before);
}

// Degree-5 sources that wave across their length (a random size, far from the origin some of the
// time, over odd domains): where a tolerance is met, every looser one is met too, and each
// result holds its own tolerance at the source's parameter.
TEST_F(CurveRebuildPropertyTest, ALooserToleranceIsMetWhereATighterOneIs)
{
    HardInputRandom random(7904);
    for (int c = 0; c < 16; ++c) {
        const int n = random.integer(20, 120);
        const double size = random.logUniform(0.1, 100.0);
        const auto shift = random.farShift();
        const auto [start, end] = random.domain();
        const double waves = random.uniform(1.0, 6.0);
        std::vector<double> points;
        for (int i = 0; i < n; ++i) {
            const double s = i / (n - 1.0);
            points.insert(points.end(), {shift[0] + size * s, shift[1] + 0.3 * size * std::sin(2 * std::numbers::pi * waves * s + c),
                                         shift[2] + 0.2 * size * std::cos(3.0 * s) * random.uniform(0.0, 1.0)});
        }
        std::vector<double> knots(6, start);
        for (int i = 1; i < n - 5; ++i)
            knots.push_back(start + (end - start) * i / (n - 5.0));
        knots.insert(knots.end(), 6, end);
        const int source = create_curve_bspline(points.data(), n, knots.data(), static_cast<int>(knots.size()), 5);
        ASSERT_GT(source, 0) << tolvane_test::lastError();
        for (const int degree : {3, 5}) {
            bool tighterMet = false;
            for (const double share : {1e-3, 1e-2, 1e-1}) {
                SCOPED_TRACE(::testing::Message() << "case " << c << ": " << n << " control points, size " << size
                                                  << ", degree " << degree << ", tolerance " << share << " of the size");
                const double tolerance = share * size;
                const int rebuilt = rebuild_existing_curve(source, tolerance, 0.1, degree, 0);
                if (tighterMet) {
                    ASSERT_GT(rebuilt, 0) << tolvane_test::lastError();
                }
                if (rebuilt <= 0)
                    continue;
                tighterMet = true;
                double worst = 0.0;
                for (int k = 0; k <= 40 * n; ++k) {
                    const double t = start + (end - start) * k / (40.0 * n);
                    worst = std::max(worst, (positionOf(rebuilt, t) - positionOf(source, t)).norm());
                }
                EXPECT_LE(worst, tolerance * (1.0 + 1e-9) + 1e-12 * size);
            }
        }
    }
}

} // namespace
