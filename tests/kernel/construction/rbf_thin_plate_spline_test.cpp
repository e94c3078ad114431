#include "construction/rbf_thin_plate_spline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using orn::geometry::RBFThinPlateSpline;

double quadratic(double x, double y) { return 0.3 + 0.5 * x - 0.2 * y + 0.7 * x * x - 0.4 * x * y + 0.25 * y * y; }

// Scattered, unevenly placed sites in the unit square.
std::vector<std::pair<double, double>> sites()
{
    std::vector<std::pair<double, double>> s;
    for (int k = 0; k < 14; ++k) {
        s.emplace_back(std::fmod(0.618 * k + 0.1, 1.0), std::fmod(0.414 * k * k + 0.3, 1.0));
    }
    return s;
}

TEST(RbfThinPlateSpline, ReproducesAQuadraticHeightField)
{
    RBFThinPlateSpline f;
    for (const auto& [x, y] : sites()) {
        f.AddPositionConstraint(Point3D(x, y, 99.0), quadratic(x, y), 1.0);
    }
    ASSERT_TRUE(f.Fit());
    for (double x : {0.05, 0.33, 0.71}) {
        for (double y : {0.12, 0.5, 0.93}) {
            const auto e = f.EvaluateWithSecondDerivatives(x, y);
            EXPECT_NEAR(e[0], quadratic(x, y), 1e-8);
            EXPECT_NEAR(e[1], 0.5 + 1.4 * x - 0.4 * y, 1e-7);
            EXPECT_NEAR(e[2], -0.2 - 0.4 * x + 0.5 * y, 1e-7);
            EXPECT_NEAR(e[3], 1.4, 1e-6);
            EXPECT_NEAR(e[4], 0.5, 1e-6);
            EXPECT_NEAR(e[5], -0.4, 1e-6);
        }
    }
    double deviation = -1.0;
    const auto surface = f.ConvertToBSpline(8, &deviation);
    ASSERT_NE(surface, nullptr);
    EXPECT_LT(deviation, 1e-8);
}

// Radial functions alone cannot make a plane: the polynomial terms are what reproduce affine data
// between and beyond the sites; both fits still pass through the sites themselves.
TEST(RbfThinPlateSpline, PolynomialTermsReproduceAnAffineFieldExactly)
{
    const auto affine = [](double x, double y) { return 2.0 + 0.5 * x - 0.3 * y; };
    double worst[2] = {0.0, 0.0};
    for (const bool withPolynomial : {true, false}) {
        RBFThinPlateSpline f;
        for (const auto& [x, y] : sites()) {
            f.AddPositionConstraint(Point3D(x, y, 0.0), affine(x, y), 1.0);
        }
        ASSERT_TRUE(f.Fit(1e-12, withPolynomial));
        for (const auto& [x, y] : sites()) {
            EXPECT_NEAR(f.EvaluateAt(x, y), affine(x, y), 1e-8) << withPolynomial;
        }
        for (double x : {0.05, 0.33, 0.71, 1.05}) {
            for (double y : {0.12, 0.5, 0.93, -0.05}) {
                worst[withPolynomial ? 0 : 1] =
                    std::max(worst[withPolynomial ? 0 : 1], std::abs(f.EvaluateAt(x, y) - affine(x, y)));
            }
        }
    }
    EXPECT_LT(worst[0], 1e-9);
    EXPECT_GT(worst[1], 1e-3);
}

TEST(RbfThinPlateSpline, DerivativeConstraintsPullTheLeastSquaresFitTowardsThem)
{
    // Positions alone are interpolated; a heavily weighted tangent, normal or curvature row is then
    // nearly met at the cost of the positions (one least-squares system).
    const auto positions = [](RBFThinPlateSpline& f) {
        for (const auto& [x, y] : sites()) {
            f.AddPositionConstraint(Point3D(x, y, 0), std::sin(3 * x) * std::cos(2 * y), 1.0);
        }
    };
    RBFThinPlateSpline plain;
    positions(plain);
    ASSERT_TRUE(plain.Fit());
    double maxError = -1, rms = -1;
    plain.GetFittingQuality(maxError, rms);
    EXPECT_LT(maxError, 1e-8);
    const double h = 1e-5;
    const auto g = plain.EvaluateWithSecondDerivatives(0.37, 0.42);
    EXPECT_NEAR(g[1], (plain.EvaluateAt(0.37 + h, 0.42) - plain.EvaluateAt(0.37 - h, 0.42)) / (2 * h), 1e-6);
    EXPECT_NEAR(g[5], (plain.EvaluateWithSecondDerivatives(0.37, 0.42 + h)[1] -
                       plain.EvaluateWithSecondDerivatives(0.37, 0.42 - h)[1]) / (2 * h), 1e-5);

    RBFThinPlateSpline tangent;
    positions(tangent);
    tangent.AddTangentConstraint(Point3D(0.45, 0.55, 0), Vector3D(0.8, -0.3, 0), 1e3);
    RBFThinPlateSpline normal;
    positions(normal);
    normal.AddNormalConstraint(Point3D(0.2, 0.8, 0), Vector3D(-0.1, 0.2, 1.0), 1e3);
    RBFThinPlateSpline curvature;
    positions(curvature);
    curvature.AddCurvatureConstraint(Point3D(0.6, 0.25, 0), Vector3D(-1.0, 0.5, 0.2), 1e3);
    ASSERT_TRUE(tangent.Fit() && normal.Fit() && curvature.Fit());
    const auto before = [&](double x, double y) { return plain.EvaluateWithSecondDerivatives(x, y); };
    auto e = tangent.EvaluateWithSecondDerivatives(0.45, 0.55);
    EXPECT_LT(std::hypot(e[1] - 0.8, e[2] + 0.3), 0.01 * std::hypot(before(0.45, 0.55)[1] - 0.8, before(0.45, 0.55)[2] + 0.3));
    const Eigen::Vector3d n = Eigen::Vector3d(-0.1, 0.2, 1.0).normalized();
    e = normal.EvaluateWithSecondDerivatives(0.2, 0.8);
    const auto n0 = before(0.2, 0.8);
    EXPECT_LT(std::abs(-n.x() * e[1] - n.y() * e[2] - n.z()), 0.01 * std::abs(-n.x() * n0[1] - n.y() * n0[2] - n.z()));
    e = curvature.EvaluateWithSecondDerivatives(0.6, 0.25);
    const auto c0 = before(0.6, 0.25);
    EXPECT_LT(std::abs(e[3] + 1.0), 0.01 * std::abs(c0[3] + 1.0));
}

TEST(RbfThinPlateSpline, RefusesToFitOrEvaluateWithoutData)
{
    RBFThinPlateSpline f;
    EXPECT_THROW(f.EvaluateAt(0, 0), std::runtime_error);
    f.AddPositionConstraint(Point3D(0, 0, 0), 1.0, 1.0);
    f.AddPositionConstraint(Point3D(1, 0, 0), 1.0, 1.0);
    f.AddTangentConstraint(Point3D(0, 1, 0), Vector3D(1, 0, 0), 1.0);
    EXPECT_FALSE(f.ValidateConstraintSystem());
    EXPECT_FALSE(f.Fit());
    EXPECT_THROW(f.ConvertToBSpline(8), std::runtime_error);
}

} // namespace
