#include "construction/rbf_thin_plate_spline.h"
#include "curves/line_curve.h"
#include "support/hard_fitting.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using orn::geometry::BoundaryInfo;
using orn::geometry::RBFConstraint;
using orn::geometry::RBFConstraintType;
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
            double dfdx = 0.0, dfdy = 0.0;
            EXPECT_NEAR(f.EvaluateWithDerivatives(x, y, dfdx, dfdy), quadratic(x, y), 1e-8);
            EXPECT_NEAR(dfdx, 0.5 + 1.4 * x - 0.4 * y, 1e-7);
            EXPECT_NEAR(dfdy, -0.2 - 0.4 * x + 0.5 * y, 1e-7);
        }
    }
    double deviation = -1.0;
    const auto surface = f.ConvertToBSpline(8, &deviation);
    ASSERT_NE(surface, nullptr);
    EXPECT_LT(deviation, 1e-8);
}

TEST(RbfThinPlateSpline, ReproducesAQuadraticFarFromTheOriginAtAnySizeWithRepeatedSites)
{
    // Sites spread over a square of side L at up to 1e6 from the origin, one of them given twice,
    // with heights from the quadratic in the square's own units (scaled by L): the fit is that
    // quadratic, its value and slopes, between the sites too.
    tolvane::test_support::HardInputRandom random(42091);
    for (int trial = 0; trial < 8; ++trial) {
        const double side = random.logUniform(1e-3, 1e3);
        const double shifts[] = {0.0, 1e3, 1e5, 1e6};
        const double cx = random.eitherSign(shifts[random.integer(0, 3)]), cy = shifts[random.integer(0, 3)];
        const auto height = [&](double x, double y) { return side * quadratic((x - cx) / side, (y - cy) / side); };
        RBFThinPlateSpline f;
        for (int k = 0; k < 20; ++k) {
            const double x = cx + side * random.uniform(0, 1), y = cy + side * random.uniform(0, 1);
            f.AddPositionConstraint(Point3D(x, y, 0), height(x, y), 1.0);
            if (k == 5)
                f.AddPositionConstraint(Point3D(x, y, 0), height(x, y), 1.0);
        }
        ASSERT_TRUE(f.Fit());
        SCOPED_TRACE(::testing::Message() << "trial " << trial << " side " << side << " at " << cx << ", " << cy);
        for (int k = 0; k < 10; ++k) {
            const double X = random.uniform(0, 1), Y = random.uniform(0, 1);
            double dfdx = 0.0, dfdy = 0.0;
            const double value = f.EvaluateWithDerivatives(cx + side * X, cy + side * Y, dfdx, dfdy);
            EXPECT_NEAR(value, height(cx + side * X, cy + side * Y), 1e-7 * side);
            EXPECT_NEAR(dfdx, 0.5 + 1.4 * X - 0.4 * Y, 1e-5);
            EXPECT_NEAR(dfdy, -0.2 - 0.4 * X + 0.5 * Y, 1e-5);
        }
    }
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

TEST(RbfThinPlateSpline, DegreeFormOfTheConversionIsTheBicubicOneAndQualityHasAThirdFigure)
{
    RBFThinPlateSpline f;
    for (const auto& [x, y] : sites())
        f.AddPositionConstraint(Point3D(x, y, 0.0), std::sin(3 * x) * std::cos(2 * y), 1.0);
    double maxError = 0, rms = 0, third = 0;
    f.GetFittingQuality(maxError, rms, third);
    EXPECT_EQ((std::vector<double>{maxError, rms, third}), (std::vector<double>{-1, -1, -1}));
    EXPECT_THROW(f.ConvertToBSpline(3, 3, 5, 5, 12), std::runtime_error);
    ASSERT_TRUE(f.Fit());
    f.GetFittingQuality(maxError, rms, third);
    double maxTwo = -1, rmsTwo = -1;
    f.GetFittingQuality(maxTwo, rmsTwo);
    EXPECT_EQ((std::vector<double>{maxError, rms, third}), (std::vector<double>{maxTwo, rmsTwo, -1}));

    const auto reference = f.ConvertToBSpline(12);
    for (const auto& [uCount, vCount] : std::vector<std::pair<int, int>>{{5, 5}, {0, 40}, {-3, 7}}) {
        const auto surface = f.ConvertToBSpline(3, 3, uCount, vCount, 12);
        ASSERT_TRUE(surface);
        for (const double s : {0.0, 0.27, 0.5, 0.93, 1.0})
            for (const double t : {0.0, 0.41, 1.0})
                EXPECT_EQ(surface->evaluate(s, t).distanceTo(reference->evaluate(s, t)), 0.0) << s << ", " << t;
    }
    for (const auto& [u, v] : std::vector<std::pair<int, int>>{{2, 3}, {3, 5}, {1, 1}})
        EXPECT_THROW(f.ConvertToBSpline(u, v, 5, 5, 12), std::invalid_argument) << u << " x " << v;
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

TEST(RbfThinPlateSpline, BasisDerivativesAgreeWithDifferencesOfTheBasis)
{
    tolvane::test_support::HardInputRandom random(4209);
    for (int k = 0; k < 200; ++k) {
        const double r = random.logUniform(1e-3, 1e3);
        const double h = 1e-5 * r;
        const auto phi = &RBFThinPlateSpline::ThinPlateSplineBasis;
        const auto dphi = &RBFThinPlateSpline::ThinPlateSplineBasisDerivative;
        const double first = (phi(r + h) - phi(r - h)) / (2.0 * h);
        const double second = (dphi(r + h) - dphi(r - h)) / (2.0 * h);
        EXPECT_NEAR(dphi(r), first, 1e-6 * std::max(1.0, std::abs(first))) << "r " << r;
        EXPECT_NEAR(RBFThinPlateSpline::ThinPlateSplineBasisSecondDerivative(r), second,
                    1e-6 * std::max(1.0, std::abs(second)))
            << "r " << r;
    }
    EXPECT_EQ(RBFThinPlateSpline::ThinPlateSplineBasisDerivative(1e-16), 0.0);
    EXPECT_EQ(RBFThinPlateSpline::ThinPlateSplineBasisSecondDerivative(1e-16), 0.0);
}

// Every way in to the same fit: constraints taken from a quadratic are met by the quadratic alone,
// so each form must give it back everywhere, whatever else the form carries.
TEST(RbfThinPlateSpline, FactoriesAndBoundaryFillFitTheConstraintsTheyAreGiven)
{
    const auto slope = [](double x, double y) { return Vector3D(0.5 + 1.4 * x - 0.4 * y, -0.2 - 0.4 * x + 0.5 * y, 0.0); };
    std::vector<Point3D> points;
    std::vector<Vector3D> tangents;
    for (const auto& [x, y] : sites()) {
        points.emplace_back(x, y, quadratic(x, y));
        tangents.push_back(slope(x, y));
    }
    const auto reproduces = [&](const RBFThinPlateSpline& f) {
        double worst = 0.0;
        for (double x = -0.2; x <= 1.2; x += 0.1)
            for (double y = -0.2; y <= 1.2; y += 0.1)
                worst = std::max(worst, std::abs(f.EvaluateAt(x, y) - quadratic(x, y)));
        return worst;
    };
    struct Counts {
        int positions, tangents, normals, curvatures;
        bool operator==(const Counts&) const = default;
    };
    const auto countsOf = [](const RBFThinPlateSpline& f) {
        Counts c{};
        f.GetConstraintCounts(c.positions, c.tangents, c.normals, c.curvatures);
        return c;
    };
    const int n = static_cast<int>(points.size());

    for (const int useTangents : {0, 1}) {
        const auto f = orn::geometry::CreateRBFFromPoints(points, {tangents.begin(), tangents.begin() + 5}, useTangents);
        EXPECT_FALSE(f->IsFitted());
        EXPECT_TRUE((countsOf(*f) == Counts{n, useTangents == 1 ? 5 : 0, 0, 0})) << useTangents;
        ASSERT_TRUE(f->Fit());
        EXPECT_LT(reproduces(*f), 1e-8) << useTangents;
    }

    // The boundary's constraints side by side, then the extra ones; what was there before goes.
    BoundaryInfo info(3);
    info.boundaryConstraints.resize(3);
    for (int k = 0; k < n; ++k)
        info.boundaryConstraints[k % 3].push_back({RBFConstraintType::Position, points[k], {}, 1.0});
    const std::vector<RBFConstraint> extra = {{RBFConstraintType::Tangent, points[0], tangents[0], 1.0},
                                              {RBFConstraintType::Curvature, points[1], Vector3D(1.4, 0.5, -0.4), 1.0}};
    RBFThinPlateSpline filled;
    filled.AddPositionConstraint(Point3D(0.5, 0.5, 0.0), 40.0, 1.0);
    ASSERT_TRUE(filled.FillNSidedBoundary(info, 7, extra));
    EXPECT_TRUE((countsOf(filled) == Counts{n, 1, 0, 1}));
    EXPECT_LT(reproduces(filled), 1e-8);

    // The N-sided factory fits its interior points; its curves ride along unsampled.
    const std::vector<std::shared_ptr<orn::geometry::Curve>> curves = {
        std::make_shared<orn::geometry::LineCurve>(Point3D(0, 0, 5), Point3D(1, 0, 5)),
        std::make_shared<orn::geometry::LineCurve>(Point3D(1, 0, 5), Point3D(0, 1, 5)),
        std::make_shared<orn::geometry::LineCurve>(Point3D(0, 1, 5), Point3D(0, 0, 5))};
    const auto patch = orn::geometry::CreateRBFForNSidedPatch(curves, 3, points);
    ASSERT_TRUE(patch->IsFitted());
    EXPECT_TRUE((countsOf(*patch) == Counts{n, 0, 0, 0}));
    EXPECT_LT(reproduces(*patch), 1e-8);
    EXPECT_FALSE(orn::geometry::CreateRBFForNSidedPatch(curves, 3, {points[0], points[1]})->IsFitted());
}

TEST(RbfThinPlateSpline, SetDomainBoundsChoosesTheRectangleConvertedUntilTheNextFit)
{
    RBFThinPlateSpline f;
    for (const auto& [x, y] : sites())
        f.AddPositionConstraint(Point3D(x, y, 0.0), quadratic(x, y), 1.0);
    ASSERT_TRUE(f.Fit());
    f.SetDomainBounds(-2.0, 3.0, 0.5, 4.0);
    EXPECT_TRUE(f.IsFitted());
    double bounds[4];
    f.GetDomainBounds(bounds[0], bounds[1], bounds[2], bounds[3]);
    EXPECT_EQ((std::vector<double>(bounds, bounds + 4)), (std::vector<double>{-2.0, 3.0, 0.5, 4.0}));
    double deviation = -1.0;
    const auto surface = f.ConvertToBSpline(8, &deviation);
    for (const auto& [s, t] : std::vector<std::pair<double, double>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0.3, 0.6}}) {
        const Point3D p = surface->evaluate(s, t);
        EXPECT_NEAR(p.x(), -2.0 + 5.0 * s, 1e-12);
        EXPECT_NEAR(p.y(), 0.5 + 3.5 * t, 1e-12);
        EXPECT_NEAR(p.z(), quadratic(p.x(), p.y()), 1e-7);
    }
    ASSERT_TRUE(f.Fit());
    f.GetDomainBounds(bounds[0], bounds[1], bounds[2], bounds[3]);
    EXPECT_LT(bounds[1], 3.0);
}

TEST(RbfThinPlateSpline, StoredNumbersAndThePolynomialSwitchRuleTheStoredFit)
{
    // Data off any quadratic, so that the radial part and its regularisation matter.
    const auto bumpy = [](double x, double y) { return std::sin(4.0 * x) * std::cos(3.0 * y); };
    const auto siteError = [&](RBFThinPlateSpline& f) {
        double maxError = 0.0, rms = 0.0;
        f.GetFittingQuality(maxError, rms);
        return maxError;
    };
    RBFThinPlateSpline f;
    for (const auto& [x, y] : sites())
        f.AddPositionConstraint(Point3D(x, y, 0.0), bumpy(x, y), 1.0);
    f.SetNumericalParameters(1e-12, 1e300);
    ASSERT_TRUE(f.Fit());
    EXPECT_LT(siteError(f), 1e-8);
    // A cap that every system passes: each stored fit regularises ten times more than the one before,
    // so the sites are met ever more loosely; storing the numbers again leaves the fit as it is.
    f.SetNumericalParameters(1e-4, 1.0);
    EXPECT_TRUE(f.IsFitted());
    std::vector<double> errors;
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(f.Fit());
        errors.push_back(siteError(f));
    }
    EXPECT_GT(errors[0], 1e-6);
    EXPECT_GT(errors[1], 2.0 * errors[0]);
    EXPECT_GT(errors[2], 2.0 * errors[1]);

    // Switching the polynomial off undoes the fit, and the next stored fit no longer holds the
    // affine part the polynomial gave.
    const auto affine = [](double x, double y) { return 2.0 + 0.5 * x - 0.3 * y; };
    RBFThinPlateSpline plain;
    for (const auto& [x, y] : sites())
        plain.AddPositionConstraint(Point3D(x, y, 0.0), affine(x, y), 1.0);
    ASSERT_TRUE(plain.Fit());
    plain.SetUsePolynomialTerms(false);
    EXPECT_FALSE(plain.IsFitted());
    ASSERT_TRUE(plain.Fit());
    EXPECT_GT(std::abs(plain.EvaluateAt(1.05, -0.05) - affine(1.05, -0.05)), 1e-3);
}

// Clouds of 200 and 700 points of the wave, quadric and plane sheets, scattered or on a grid, at
// sizes 1e-4, 1, 1e5 and 1e-20, at the origin or a thousand sizes out: the fit meets every point to
// rounding, and between them its height error over a 61 × 61 lattice of the points' box, relative
// to the size, is the same at every size, with the stored numbers. Regularised in model units of
// φ, a cloud of size 1e-4 missed its points by 1e-4 of its size and one of size 1e5 stood 1.6
// times further off its sheet. While φ counted every offset below 1e-15 as its centre's, a cloud
// of 1e-20 missed its points by 3.9e-2 of its size.
TEST(RbfThinPlateSpline, DenseCloudsAreFittedAlikeAtEverySizeAndPlace)
{
    for (const auto& [seed, n] : {std::pair{6701u, 200}, std::pair{6702u, 700}}) {
        double atUnit = -1.0;
        for (const double size : {1.0, 1e-4, 1e5, 1e-20})
            for (const double out : {0.0, 1e3}) {
                const tolvane::test_support::HrbfSheet sheet =
                    tolvane::test_support::hrbfSheet(seed, n, size, {out * size, -out * size, 0.5 * out * size});
                SCOPED_TRACE(testing::Message() << sheet.family << ", " << n << " points, size " << size << ", out " << out);
                RBFThinPlateSpline f;
                for (int k = 0; k < sheet.count(); ++k) {
                    const double* p = sheet.points.data() + 3 * k;
                    f.AddPositionConstraint(Point3D(p[0], p[1], 0.0), p[2], 1.0);
                }
                ASSERT_TRUE(f.Fit());
                const double rounding = 1e-12 * (size + 2 * out * size);
                double onPoints = 0.0, between = 0.0;
                for (int k = 0; k < sheet.count(); ++k) {
                    const double* p = sheet.points.data() + 3 * k;
                    onPoints = std::max(onPoints, std::abs(f.EvaluateAt(p[0], p[1]) - p[2]));
                }
                for (int i = 0; i <= 60; ++i)
                    for (int j = 0; j <= 60; ++j) {
                        const double x = sheet.box[0] + (sheet.box[1] - sheet.box[0]) * i / 60.0;
                        const double y = sheet.box[2] + (sheet.box[3] - sheet.box[2]) * j / 60.0;
                        between = std::max(between, std::abs(f.EvaluateAt(x, y) - sheet.height(x, y)));
                    }
                EXPECT_LE(onPoints, 1e-9 * size + rounding);
                const double relative = between / size;
                if (atUnit < 0.0)
                    atUnit = relative;
                EXPECT_NEAR(relative, atUnit, 0.01 * atUnit + 1e-9 + rounding / size);
            }
    }
}

} // namespace
