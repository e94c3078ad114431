// Curve fitting through the flat interface: stored curves meet their points, bad input stores
// nothing and leaves a reason.

#include "curves/bspline_curve.h"
#include "fitting/constrained_bspline_engine.h"
#include "fitting/geometric_core.h"
#include "interface/bad_input_support.h"
#include "support/curve_property_support.h"
#include "support/hard_fitting.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

using tolvane_test::BadInputCase;
using tolvane_test::lastError;

class CurveFittingApiTest : public tolvane_test::RegistryTest {};

std::vector<double> wave(int n)
{
    std::vector<double> xyz;
    for (int i = 0; i < n; ++i) {
        xyz.insert(xyz.end(), {double(i), std::sin(0.4 * i), 0.1 * i});
    }
    return xyz;
}

orn::foundation::Point3D pointAt(const std::vector<double>& xyz, int i)
{
    return {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
}

TEST_F(CurveFittingApiTest, EveryVariantStoresAFiniteCurve)
{
    const auto xyz = wave(30);
    for (const auto fit : {fit_bspline_curve_simple, fit_bspline_curve_with_line_projection,
                           fit_bspline_curve_adaptive_parameterization, interpolate_bspline_curve}) {
        const int handle = fit(xyz.data(), 30, 3);
        ASSERT_GE(handle, 20000) << lastError();
        const auto* curve = orn_internal::getCurveAs<orn::geometry::BSplineCurve>(handle);
        ASSERT_NE(curve, nullptr);
        EXPECT_LT(curve->evaluate(0.0).distanceTo(pointAt(xyz, 0)), 0.05);
    }
}

// Above 100 points the count is n / 4 + p, at most 50: a wave of six periods, sampled by
// thousands of points up to 10^5, far from the origin and over odd extents, is followed by those
// 50 control points to a tenth of its amplitude between the samples too.
TEST_F(CurveFittingApiTest, AFitTakesAtMostFiftyControlPointsAndFollowsWhatTheyCan)
{
    tolvane::test_support::HardInputRandom random(7903);
    for (int c = 0; c < 6; ++c) {
        const int n = c == 0 ? 100000 : random.integer(3000, 8000);
        const double scale = random.logUniform(0.01, 100.0);
        const auto shift = random.farShift();
        const double amplitude = 0.05 * scale;
        const double frequency = 2.0 * std::numbers::pi * 6.0 / scale;
        const auto height = [&](double x) { return amplitude * std::sin(frequency * x); };
        const auto slope = [&](double x) { return amplitude * frequency * std::cos(frequency * x); };
        std::vector<double> xyz;
        for (int i = 0; i < n; ++i) {
            const double x = scale * i / (n - 1.0);
            xyz.insert(xyz.end(), {shift[0] + x, shift[1] + height(x), shift[2]});
        }
        SCOPED_TRACE(::testing::Message() << "case " << c << ": " << n << " points, scale " << scale << ", shift "
                                          << shift[0]);
        const int handle = fit_bspline_curve_simple(xyz.data(), n, 3);
        ASSERT_GE(handle, 20000) << lastError();
        const auto* curve = orn_internal::getCurveAs<orn::geometry::BSplineCurve>(handle);
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(curve->getControlPoints().size(), 50u);
        double worst = 0.0;
        for (int k = 0; k <= 20000; ++k) {
            // The height off the wave over the length of its normal: the distance, to first order.
            const auto p = curve->evaluate(k / 20000.0);
            const double x = p.x() - shift[0];
            worst = std::max(worst, std::abs(p.y() - shift[1] - height(x)) / std::hypot(1.0, slope(x)));
        }
        EXPECT_LT(worst, 0.1 * amplitude);
    }
}

TEST_F(CurveFittingApiTest, InterpolationPassesThroughEveryPoint)
{
    const auto xyz = wave(12);
    const int handle = interpolate_bspline_curve(xyz.data(), 12, 3);
    const auto* curve = orn_internal::getCurveAs<orn::geometry::BSplineCurve>(handle);
    ASSERT_NE(curve, nullptr);
    double total = 0.0;
    std::vector<double> t{0.0};
    for (int i = 1; i < 12; ++i) {
        total += pointAt(xyz, i).distanceTo(pointAt(xyz, i - 1));
        t.push_back(total);
    }
    for (int i = 0; i < 12; ++i) {
        EXPECT_LT(curve->evaluate(t[i] / total).distanceTo(pointAt(xyz, i)), 1e-9);
    }
}

TEST_F(CurveFittingApiTest, ConstrainedFitMeetsItsInterpolationPoints)
{
    const std::vector<double> through{0, 0, 0, 4, 2, 0, 8, 0, 0};
    std::vector<double> near;
    for (int i = 1; i < 8; ++i) {
        if (i != 4) {
            near.insert(near.end(), {double(i), 1.0 - std::abs(i - 4) * 0.4, 0.0});
        }
    }
    const int handle = fit_constrained_bspline_curve(through.data(), 3, near.data(), 6, 3);
    const auto* curve = orn_internal::getCurveAs<orn::geometry::BSplineCurve>(handle);
    ASSERT_NE(curve, nullptr) << lastError();
    // The parameters follow the points' order along the data (here the x order).
    std::vector<orn::foundation::Point3D> ordered;
    for (int i = 0; i < 9; ++i) {
        ordered.push_back(i == 0 ? pointAt(through, 0) : i == 4 ? pointAt(through, 1) : i == 8 ? pointAt(through, 2)
                                                                                            : pointAt(near, i < 4 ? i - 1 : i - 2));
    }
    const auto t = orn::geometry::ConstrainedBSplineEngine::compute_smart_parameters(ordered);
    for (const int i : {0, 4, 8}) {
        EXPECT_LT(curve->evaluate(t[static_cast<std::size_t>(i)]).distanceTo(ordered[static_cast<std::size_t>(i)]), 1e-9);
    }
}

// Points of a unit half circle, some to pass through and the rest to approximate, given as two
// lists: the curve runs along the half circle in the data's order, through its passing points.
TEST_F(CurveFittingApiTest, ConstrainedFitFollowsTheOrderAlongTheData)
{
    const auto onCircle = [](int i) {
        const double angle = std::numbers::pi * i / 20.0;
        return orn::foundation::Point3D(std::cos(angle), std::sin(angle), 0.0);
    };
    struct Case {
        const char* name;
        std::vector<int> through;
    };
    const std::vector<Case> cases{{"both ends", {0, 20}}, {"ends and middle", {0, 10, 20}}, {"inner points", {5, 15}}};
    for (const Case& c : cases) {
        std::vector<double> through;
        std::vector<double> near;
        for (int i = 0; i <= 20; ++i) {
            const auto p = onCircle(i);
            auto& list = std::find(c.through.begin(), c.through.end(), i) != c.through.end() ? through : near;
            list.insert(list.end(), {p.x(), p.y(), p.z()});
        }
        const int handle = fit_constrained_bspline_curve(through.data(), static_cast<int>(through.size() / 3),
                                                         near.data(), static_cast<int>(near.size() / 3), 3);
        const auto* curve = orn_internal::getCurveAs<orn::geometry::BSplineCurve>(handle);
        ASSERT_NE(curve, nullptr) << c.name << ": " << lastError();
        double length = 0.0;
        double offCircle = 0.0;
        orn::foundation::Point3D previous = curve->evaluate(0.0);
        for (int k = 0; k <= 4000; ++k) {
            const auto point = curve->evaluate(k / 4000.0);
            length += point.distanceTo(previous);
            offCircle = std::max(offCircle, std::abs(point.asVector().norm() - 1.0));
            previous = point;
        }
        EXPECT_NEAR(length, std::numbers::pi, 0.01) << c.name;
        EXPECT_LT(offCircle, 0.01) << c.name;
        for (const int i : c.through) {
            double nearest = 1.0;
            for (int k = 0; k <= 40000; ++k) {
                nearest = std::min(nearest, curve->evaluate(k / 40000.0).distanceTo(onCircle(i)));
            }
            EXPECT_LT(nearest, 1e-4) << c.name << ": passing point " << i;
        }
    }
}

// Every point of the data counts: moved across the data by 2 % of its size, away from the fit,
// any one of them, the first and the last too, pulls the fit after it, to lie closer to where it
// went by at least a twentieth of the move than the fit of the unmoved data (each point's
// leverage on a least-squares fit with half as many control points as points is of that order
// at the least). Over samples of smooth curves from the generator, by every fitting route; for
// the fit that also passes through the first, middle and last points, its approximated points.
TEST_F(CurveFittingApiTest, MovingAnyOnePointPullsTheFitTowardsIt)
{
    namespace ts = tolvane::test_support;
    // Whether the point is one the constrained fit passes through.
    const auto through = [](int n, int moved, bool passes) {
        return passes && (moved == 0 || moved == n / 2 || moved == n - 1);
    };
    // The fit of the route; for the constrained one, through the first, middle and last points.
    const auto fitOf = [&](int route, const std::vector<double>& xyz, int n) {
        if (route < 3) {
            const auto fit = std::array{fit_bspline_curve_simple, fit_bspline_curve_with_line_projection,
                                        fit_bspline_curve_adaptive_parameterization}[static_cast<std::size_t>(route)];
            return fit(xyz.data(), n, 3);
        }
        std::vector<double> passing;
        std::vector<double> near;
        for (int i = 0; i < n; ++i) {
            std::vector<double>& list = through(n, i, true) ? passing : near;
            list.insert(list.end(), xyz.begin() + 3 * i, xyz.begin() + 3 * i + 3);
        }
        return fit_constrained_bspline_curve(passing.data(), 3, near.data(), n - 3, 3);
    };
    const auto distanceTo = [](int curve, const ts::Vec3& q) {
        const std::pair<double, double> range = ts::kernelRange(curve);
        return ts::SampledCurve([&](double s) { return ts::kernelPoint(curve, range.first + (range.second - range.first) * s); },
                                800)
            .distance(q);
    };
    const char* routes[] = {"simple", "line projection", "adaptive parameters", "constrained"};
    constexpr double kMove = 0.02;
    ts::HardInputRandom random(7911);
    for (int draw = 0; draw < 8; ++draw) {
        const int n = random.integer(10, 24);
        const ts::DenseCurveSamples samples = ts::denseSmoothCurveSamples(random, n);
        for (int route = 0; route < 4; ++route) {
            SCOPED_TRACE(::testing::Message() << routes[route] << " fit of " << n << " points of a " << samples.family
                                              << " of size " << samples.size);
            const int fit = fitOf(route, samples.points, n);
            ASSERT_GT(fit, 0) << lastError();
            for (int moved = 0; moved < n; ++moved) {
                if (through(n, moved, route == 3))
                    continue; // passed through, not approximated
                // Across the data, off the chord of the point's neighbours: a move along the data
                // would only slide the point along the fit.
                const auto at = [&](int i) {
                    const int k = std::clamp(i, 0, n - 1);
                    return ts::Vec3{samples.points[3 * k], samples.points[3 * k + 1], samples.points[3 * k + 2]};
                };
                const ts::Vec3 chord = ts::unit(ts::sub(at(moved + 1), at(moved - 1)));
                const ts::Vec3 any = random.unitVector();
                const ts::Vec3 across = ts::unit(ts::sub(any, ts::scale(chord, ts::dot(any, chord))));
                // Away from the fit, which need not pass through the point: moved towards it, the
                // point could pass the fit, and the fit follow it only part of the way.
                const ts::Vec3 plus = ts::add(at(moved), ts::scale(across, kMove * samples.size));
                const ts::Vec3 minus = ts::sub(at(moved), ts::scale(across, kMove * samples.size));
                const ts::Vec3 to = distanceTo(fit, plus) > distanceTo(fit, minus) ? plus : minus;
                std::vector<double> xyz = samples.points;
                std::copy(to.begin(), to.end(), xyz.begin() + 3 * moved);
                const int again = fitOf(route, xyz, n);
                ASSERT_GT(again, 0) << lastError();
                EXPECT_GT(distanceTo(fit, to) - distanceTo(again, to), 0.05 * kMove * samples.size)
                    << "moving point " << moved << " does not pull the fit towards it";
                delete_curve(again);
            }
        }
    }
}

// Arcs that fold back over a line (more than a half turn) fitted by the projecting routes: the
// parameters keep the points' order, so the curve stays on the arc.
TEST_F(CurveFittingApiTest, ProjectingFitsStayOnArcsThatFoldBack)
{
    for (const double degrees : {200.0, 270.0, 330.0}) {
        std::vector<double> xyz;
        for (int i = 0; i < 40; ++i) {
            const double angle = degrees * std::numbers::pi / 180.0 * i / 39.0;
            xyz.insert(xyz.end(), {std::cos(angle), std::sin(angle), 0.0});
        }
        for (const auto& [name, fit] : {std::pair{"line projection", &fit_bspline_curve_with_line_projection},
                                        std::pair{"adaptive", &fit_bspline_curve_adaptive_parameterization}}) {
            const int handle = fit(xyz.data(), 40, 3);
            const auto* curve = orn_internal::getCurveAs<orn::geometry::BSplineCurve>(handle);
            ASSERT_NE(curve, nullptr) << name << ": " << lastError();
            const auto interval = curve->getParameterInterval();
            double offArc = 0.0;
            for (int k = 0; k <= 2000; ++k) {
                const auto point = curve->evaluate(interval.start + (interval.end - interval.start) * k / 2000.0);
                offArc = std::max(offArc, std::abs(point.asVector().norm() - 1.0));
            }
            EXPECT_LT(offArc, 1e-3) << name << ", " << degrees << " degrees";
        }
    }
}

TEST_F(CurveFittingApiTest, RepeatedPointsFallBackAndFail)
{
    // Ten points, three distinct: both filtered variants fall back to the simple fit, which refuses
    // the repeats.
    std::vector<double> xyz;
    for (int i = 0; i < 10; ++i) {
        const double x = i < 4 ? 0.0 : (i < 7 ? 1.0 : 2.0);
        xyz.insert(xyz.end(), {x, x * x, 0.0});
    }
    EXPECT_EQ(fit_bspline_curve_adaptive_parameterization(xyz.data(), 10, 2), -4);
    EXPECT_NE(lastError().find("Engine 1 failed to create curve"), std::string::npos);
    EXPECT_EQ(get_curve_count(), 0);
    EXPECT_EQ(int_to_param_method(3), 3);
    EXPECT_EQ(int_to_param_method(7), 5);
    EXPECT_EQ(int_to_param_method(-1), 5);
}

TEST_F(CurveFittingApiTest, BadInputIsRefused)
{
    const auto good = wave(6);
    auto nan = good;
    nan[4] = std::numeric_limits<double>::quiet_NaN();
    auto inf = good;
    inf[0] = std::numeric_limits<double>::infinity();
    const std::vector<double> same(18, 1.0);
    std::vector<BadInputCase> table;
    for (const auto& [name, fit] :
         std::vector<std::pair<std::string, int (*)(const double*, int, int)>>{
             {"simple", fit_bspline_curve_simple},
             {"line projection", fit_bspline_curve_with_line_projection},
             {"adaptive", fit_bspline_curve_adaptive_parameterization},
             {"interpolate", interpolate_bspline_curve}}) {
        table.push_back({name + ": null array", [=, fit = fit] { return fit(nullptr, 6, 3); }, -1});
        table.push_back({name + ": one point", [=, fit = fit] { return fit(good.data(), 1, 1); }, -1});
        table.push_back({name + ": degree 0", [=, fit = fit] { return fit(good.data(), 6, 0); }, -1});
        table.push_back({name + ": degree = count", [=, fit = fit] { return fit(good.data(), 6, 6); }, -1});
        table.push_back({name + ": NaN", [=, fit = fit] { return fit(nan.data(), 6, 3); }, -1});
        table.push_back({name + ": infinite", [=, fit = fit] { return fit(inf.data(), 6, 3); }, -1});
        table.push_back({name + ": zero chord", [=, fit = fit] { return fit(same.data(), 6, 3); }, -4});
    }
    table.push_back({"constrained: negative approximation count", [&] { return fit_constrained_bspline_curve(good.data(), 6, good.data(), -5, 3); }, -1});
    table.push_back({"constrained: negative interpolation count", [&] { return fit_constrained_bspline_curve(good.data(), -5, good.data(), 6, 3); }, -1});
    table.push_back({"constrained: one point", [&] { return fit_constrained_bspline_curve(good.data(), 1, nullptr, 0, 1); }, -1});
    table.push_back({"constrained: degree 6", [&] { return fit_constrained_bspline_curve(good.data(), 6, nullptr, 0, 6); }, -1});
    table.push_back({"constrained: degree >= total", [&] { return fit_constrained_bspline_curve(good.data(), 3, good.data(), 2, 5); }, -1});
    table.push_back({"constrained: NaN", [&] { return fit_constrained_bspline_curve(nan.data(), 6, nullptr, 0, 3); }, -1});
    table.push_back({"constrained: repeated", [&] { return fit_constrained_bspline_curve(same.data(), 6, nullptr, 0, 3); }, -4});
    tolvane_test::expectAllRejected(table);
}

} // namespace
