#include "construction/g2_curvature_constraint.h"
#include "construction/gordon_validation.h"
#include "curves/bspline_curve.h"
#include "curves/circle_curve.h"
#include "interface/bad_input_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using orn::geometry::AdvancedGordonSurface;
using orn::geometry::BasicGordonSurface;
using orn::geometry::BasicGordonSurfaceValidator;
using orn::geometry::BoundaryType;
using orn::geometry::BSplineCurve;
using orn::geometry::Curve;
using orn::geometry::G2CurvatureConstraint;
using orn::geometry::Step4GordonValidator;
using Curves = std::vector<std::shared_ptr<Curve>>;

std::shared_ptr<Curve> quadratic(const Point3D& a, const Point3D& m, const Point3D& b)
{
    return std::make_shared<BSplineCurve>(std::vector<Point3D>{a, m, b}, std::vector<double>{0, 0, 0, 1, 1, 1}, 2);
}

// A curved 2 × 2 network whose curves meet at their ends: U curves at y = 0 and y = 2, V curves at
// x = 0 and x = 3.
struct CurvedNetwork {
    Curves u = {quadratic(Point3D(0, 0, 0), Point3D(1.5, -0.4, 0.8), Point3D(3, 0, 0.2)),
                quadratic(Point3D(0, 2, 0.5), Point3D(1.5, 2.3, -0.6), Point3D(3, 2, 1))};
    Curves v = {quadratic(Point3D(0, 0, 0), Point3D(-0.3, 1, 0.9), Point3D(0, 2, 0.5)),
                quadratic(Point3D(3, 0, 0.2), Point3D(3.4, 1, -0.5), Point3D(3, 2, 1))};
};

// A cylinder of radius 2 about the z axis: full circles at z = 0, 1, 2, and the lines through their
// points at unit parameters 0, 1/2 and 1.
struct CylinderNetwork {
    CylinderNetwork()
    {
        for (double z : {0.0, 1.0, 2.0})
            u.push_back(std::make_shared<orn::geometry::CircleCurve>(Point3D(0, 0, z), 2.0, Vector3D(0, 0, 1), 0.0,
                                                                    2.0 * std::numbers::pi));
        for (double s : {0.0, 0.5, 1.0}) {
            const Point3D a = u[0]->evaluate(s), b = u[2]->evaluate(s);
            v.push_back(std::make_shared<BSplineCurve>(std::vector<Point3D>{a, b}, std::vector<double>{0, 0, 1, 1}, 1));
        }
    }
    Curves u, v;
};

TEST(GordonValidation, ACurvedTwoByTwoNetworkIsItsCoonsPatch)
{
    const CurvedNetwork net;
    const BasicGordonSurface surface(net.u, net.v, 1e-6);
    const auto r = BasicGordonSurfaceValidator::runCompleteValidation(surface, 1e-9);
    EXPECT_LT(r.max_curve_passage_error, 1e-12);
    EXPECT_LT(r.max_analytical_error, 1e-12);
    EXPECT_TRUE(r.curve_passage_passed);
    EXPECT_TRUE(r.analytical_comparison_passed);
    EXPECT_TRUE(r.boundary_conditions_passed);
    EXPECT_TRUE(r.mathematical_consistency_passed);
    EXPECT_GT(r.average_evaluation_time, 0.0);
    // A tolerance of 0 fails the strict comparisons even for an exact surface.
    const auto strict = BasicGordonSurfaceValidator::runCompleteValidation(surface, 0.0);
    EXPECT_FALSE(strict.analytical_comparison_passed);
    EXPECT_NE(strict.error_message.find("Curve passage failed"), std::string::npos);
}

TEST(GordonValidation, ABoundaryRequestThatMovesTheCurvesIsCaught)
{
    const CurvedNetwork net;
    AdvancedGordonSurface surface(net.u, net.v, 1e-6);
    surface.addG1Constraint(BoundaryType::UMin, Vector3D(1, 0, 0), 1.0);
    const auto step2 = BasicGordonSurfaceValidator::runCompleteValidation(surface, 1e-6);
    EXPECT_FALSE(step2.curve_passage_passed);
    EXPECT_GT(step2.max_curve_passage_error, 1e-3);
    const auto step4 = Step4GordonValidator::runCompleteValidation(surface, 1e-6);
    EXPECT_FALSE(step4.allTestsPassed());
    EXPECT_NE(step4.error_message.find("Curve passage ("), std::string::npos);
}

TEST(GordonValidation, DerivativesAgreeWithDifferencesOnLargerNetworks)
{
    const CylinderNetwork net;
    const BasicGordonSurface surface(net.u, net.v, 1e-6);
    EXPECT_LT(Step4GordonValidator::testEnhancedDerivativeAccuracy(surface, 200), 1e-8);
    EXPECT_TRUE(Step4GordonValidator::testComplexNetworks(surface));
    const auto r = Step4GordonValidator::runCompleteValidation(surface, 1e-9);
    EXPECT_TRUE(r.allTestsPassed()) << r.error_message;
    EXPECT_EQ(r.error_message, "All Step 4 tests passed successfully");
}

TEST(G2Curvature, ExactAndDifferencedCurvaturesOfACylinder)
{
    const CylinderNetwork net;
    const AdvancedGordonSurface cylinder(net.u, net.v, 1e-6);
    G2CurvatureConstraint c(BoundaryType::VMin, 0.0, 0.0);
    const auto exact = c.computeCurvatureInfo(cylinder, 0.3, 0.4);
    EXPECT_NEAR(std::abs(exact.mean_curvature), 0.25, 1e-9);
    EXPECT_NEAR(exact.gaussian_curvature, 0.0, 1e-9);
    EXPECT_NEAR(std::abs(exact.max_principal_curvature - exact.min_principal_curvature), 0.5, 1e-9);
    c.use_exact_curvature = false;
    const auto differenced = c.computeCurvatureInfo(cylinder, 0.3, 0.4);
    EXPECT_NEAR(differenced.mean_curvature, exact.mean_curvature, 1e-5);
    EXPECT_NEAR(differenced.gaussian_curvature, 0.0, 1e-5);
    // Violation against targets (0, 0) is |H| / 2 all along the boundary.
    c.use_exact_curvature = true;
    EXPECT_NEAR(c.testBoundaryContinuity(cylinder, 20), 0.125, 1e-9);
}

TEST(G2Curvature, AFlatNetworkHasNoCurvature)
{
    const Curves u = {quadratic(Point3D(0, 0, 0), Point3D(1, 0, 0), Point3D(2, 0, 0)),
                      quadratic(Point3D(0, 1, 0), Point3D(1, 1, 0), Point3D(2, 1, 0))};
    const Curves v = {quadratic(Point3D(0, 0, 0), Point3D(0, 0.5, 0), Point3D(0, 1, 0)),
                      quadratic(Point3D(2, 0, 0), Point3D(2, 0.5, 0), Point3D(2, 1, 0))};
    const AdvancedGordonSurface flat(u, v, 1e-6);
    EXPECT_NEAR(G2CurvatureConstraint(BoundaryType::UMax, 0.0, 0.0).testBoundaryContinuity(flat, 10), 0.0, 1e-12);
    EXPECT_NEAR(G2CurvatureConstraint(BoundaryType::UMax, 0.1, 0.0, 2.0).testBoundaryContinuity(flat, 10), 0.1, 1e-12);
    EXPECT_NEAR(orn::geometry::Step5ConstraintValidator::testG2ConstraintAccuracy(flat, 10), 0.05, 1e-12);
}

class GordonSelfTests : public tolvane_test::RegistryTest {
protected:
    int network(bool advanced)
    {
        const int u0 = create_curve_line(0, 0, 0, 2, 0, 0), u1 = create_curve_line(0, 1, 0, 2, 1, 1);
        const int v0 = create_curve_line(0, 0, 0, 0, 1, 0), v1 = create_curve_line(2, 0, 0, 2, 1, 1);
        int us[] = {u0, u1}, vs[] = {v0, v1};
        double params[] = {0, 1};
        return advanced ? create_advanced_gordon_surface(2, 2, us, vs, params, params)
                        : create_basic_gordon_surface(2, 2, us, vs, params, params);
    }
};

TEST_F(GordonSelfTests, TheExportedChecksMeasureTheSurface)
{
    const int basic = network(false);
    const int advanced = network(true);
    ASSERT_GT(basic, 0);
    char* report = nullptr;
    EXPECT_EQ(validate_gordon_step4_comprehensive(basic, 0, 1e-9, &report), 1);
    ASSERT_NE(report, nullptr);
    EXPECT_STREQ(report, "All Step 4 tests passed successfully");
    std::free(report);
    EXPECT_LT(test_gordon_enhanced_derivatives(basic, 50), 1e-8);
    EXPECT_GE(test_gordon_enhanced_derivatives(basic, 50), 0.0);
    // A hyperbolic paraboloid: H = 0 only on the diagonals, so the measured violation is positive.
    EXPECT_GT(test_g2_constraint_accuracy(advanced, 10, 1e-6), 0.0);
}

TEST_F(GordonSelfTests, BadInputAndMissingSolversAreTold)
{
    const int basic = network(false);
    const int advanced = network(true);
    const int plane = create_surface_plane(0, 0, 0, 1, 0, 0, 0, 1, 0);
    char* report = nullptr;
    EXPECT_EQ(validate_gordon_step4_comprehensive(20000, 0, 1e-6, &report), 0);
    EXPECT_STREQ(report, "Invalid Gordon surface handle");
    std::free(report);
    EXPECT_EQ(validate_gordon_step4_comprehensive(plane, 0, 1e-6, &report), 0);
    EXPECT_STREQ(report, "Surface is not a Gordon surface");
    std::free(report);
    char step5[512];
    const std::vector<tolvane_test::BadInputCase> table = {
        {"optimize unknown", [&] { return optimize_gordon_constraints(49999, 1, nullptr, nullptr, nullptr); }, -1},
        {"optimize basic", [&] { return optimize_gordon_constraints(basic, 1, nullptr, nullptr, nullptr); }, -2},
        {"optimize no solver", [&] { return optimize_gordon_constraints(advanced, 49999, nullptr, nullptr, nullptr); }, -3},
        {"step5 no solver", [&] { return validate_gordon_step5_comprehensive(advanced, 49999, 1e-6, step5); }, -3},
        {"step5 plane", [&] { return validate_gordon_step5_comprehensive(plane, 7, 1e-6, step5); }, -2},
        {"caching", [&] { return static_cast<long long>(test_gordon_optimized_caching(basic, 100)); }, -1},
        {"derivatives plane", [&] { return static_cast<long long>(test_gordon_enhanced_derivatives(plane, 10)); }, -1},
        {"derivatives no samples", [&] { return static_cast<long long>(test_gordon_enhanced_derivatives(basic, 0)); }, -1},
        {"g2 basic", [&] { return static_cast<long long>(test_g2_constraint_accuracy(basic, 10, 1e-6)); }, -2},
        {"g2 unknown", [&] { return static_cast<long long>(test_g2_constraint_accuracy(49999, 10, 1e-6)); }, -1},
    };
    tolvane_test::expectAllRejected(table);
    EXPECT_STREQ(step5, "Surface is not an Advanced Gordon surface");
}

} // namespace

namespace {

TEST_F(GordonSelfTests, TheCosEnhancedFormBuildsTheNetworkAndRefusesRecords)
{
    int us[] = {create_curve_line(0, 0, 0, 2, 0, 0), create_curve_line(0, 1, 0, 2, 1, 1)};
    int vs[] = {create_curve_line(0, 0, 0, 0, 1, 0), create_curve_line(2, 0, 0, 2, 1, 1)};
    const int surface = create_cos_enhanced_gordon_surface(2, 2, us, vs, nullptr, nullptr, nullptr, 0, 1, 1.0);
    ASSERT_GT(surface, 0) << tolvane_test::lastError();
    const HostPoint3D p = evaluate_surface_at_parameter(surface, 0.5, 0.5);
    EXPECT_NEAR(p.z, 0.25, 1e-12); // the bilinear patch z = u v of the four lines
    torvex::BoundaryConstraint record{};
    int unknown[] = {vs[0], 99999};
    const std::vector<tolvane_test::BadInputCase> table = {
        {"one u curve", [&] { return create_cos_enhanced_gordon_surface(1, 2, us, vs, nullptr, nullptr, nullptr, 0, 1, 0.5); }, -1},
        {"records without array", [&] { return create_cos_enhanced_gordon_surface(2, 2, us, vs, nullptr, nullptr, nullptr, 1, 1, 0.5); }, -1},
        {"records given", [&] { return create_cos_enhanced_gordon_surface(2, 2, us, vs, nullptr, nullptr, &record, 1, 1, 0.5); }, -1},
        {"blend factor", [&] { return create_cos_enhanced_gordon_surface(2, 2, us, vs, nullptr, nullptr, nullptr, 0, 1, 1.01); }, -1},
        {"level", [&] { return create_cos_enhanced_gordon_surface(2, 2, us, vs, nullptr, nullptr, nullptr, 0, 3, 0.5); }, -1},
        {"unknown v curve", [&] { return create_cos_enhanced_gordon_surface(2, 2, us, unknown, nullptr, nullptr, nullptr, 0, 1, 0.5); }, -3},
    };
    tolvane_test::expectAllRejected(table);
    create_cos_enhanced_gordon_surface(2, 2, us, unknown, nullptr, nullptr, nullptr, 0, 1, 0.5);
    EXPECT_EQ(tolvane_test::lastError(), "Invalid V-curve handle: 99999");
}

} // namespace
