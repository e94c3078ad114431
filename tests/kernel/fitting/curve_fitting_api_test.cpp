// Curve fitting through the flat interface: stored curves meet their points, bad input stores
// nothing and leaves a reason.

#include "curves/bspline_curve.h"
#include "fitting/geometric_core.h"
#include "interface/bad_input_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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
    // Listed interpolation points first, the data is not x-monotonic: chord length over the list.
    std::vector<orn::foundation::Point3D> listed;
    for (int i = 0; i < 3; ++i) {
        listed.push_back(pointAt(through, i));
    }
    for (int i = 0; i < 6; ++i) {
        listed.push_back(pointAt(near, i));
    }
    const auto t = orn::geometry::GeometricCore::parameterize_points(listed, orn::geometry::CHORD_LENGTH);
    for (int i = 0; i < 3; ++i) {
        EXPECT_LT(curve->evaluate(t[i]).distanceTo(pointAt(through, i)), 1e-9);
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
        table.push_back({name + ": null array", [=] { return fit(nullptr, 6, 3); }, -1});
        table.push_back({name + ": one point", [=] { return fit(good.data(), 1, 1); }, -1});
        table.push_back({name + ": degree 0", [=] { return fit(good.data(), 6, 0); }, -1});
        table.push_back({name + ": degree = count", [=] { return fit(good.data(), 6, 6); }, -1});
        table.push_back({name + ": NaN", [=] { return fit(nan.data(), 6, 3); }, -1});
        table.push_back({name + ": infinite", [=] { return fit(inf.data(), 6, 3); }, -1});
        table.push_back({name + ": zero chord", [=] { return fit(same.data(), 6, 3); }, -4});
    }
    table.push_back({"constrained: one point", [&] { return fit_constrained_bspline_curve(good.data(), 1, nullptr, 0, 1); }, -1});
    table.push_back({"constrained: degree 6", [&] { return fit_constrained_bspline_curve(good.data(), 6, nullptr, 0, 6); }, -1});
    table.push_back({"constrained: degree >= total", [&] { return fit_constrained_bspline_curve(good.data(), 3, good.data(), 2, 5); }, -1});
    table.push_back({"constrained: NaN", [&] { return fit_constrained_bspline_curve(nan.data(), 6, nullptr, 0, 3); }, -1});
    table.push_back({"constrained: repeated", [&] { return fit_constrained_bspline_curve(same.data(), 6, nullptr, 0, 3); }, -4});
    tolvane_test::expectAllRejected(table);
}

} // namespace
