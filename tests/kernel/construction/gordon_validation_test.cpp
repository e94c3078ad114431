#include "construction/g2_curvature_constraint.h"
#include "construction/gordon_validation.h"
#include "curves/bspline_curve.h"
#include "curves/circle_curve.h"
#include "interface/bad_input_support.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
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
    // A ratio of two measured times: positive whatever the machine.
    EXPECT_GT(test_gordon_optimized_caching(basic, 400), 0.0) << tolvane_test::lastError();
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
        {"caching no samples", [&] { return static_cast<long long>(test_gordon_optimized_caching(basic, 0)); }, -1},
        {"caching plane", [&] { return static_cast<long long>(test_gordon_optimized_caching(plane, 100)); }, -1},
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

TEST_F(GordonSelfTests, TheCosEnhancedFormBuildsTheNetworkAndRefusesBadInput)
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
        {"record without position", [&] { return create_cos_enhanced_gordon_surface(2, 2, us, vs, nullptr, nullptr, &record, 1, 1, 0.5); }, -1},
        {"blend factor", [&] { return create_cos_enhanced_gordon_surface(2, 2, us, vs, nullptr, nullptr, nullptr, 0, 1, 1.01); }, -1},
        {"level", [&] { return create_cos_enhanced_gordon_surface(2, 2, us, vs, nullptr, nullptr, nullptr, 0, 3, 0.5); }, -1},
        {"unknown v curve", [&] { return create_cos_enhanced_gordon_surface(2, 2, us, unknown, nullptr, nullptr, nullptr, 0, 1, 0.5); }, -3},
    };
    tolvane_test::expectAllRejected(table);
    create_cos_enhanced_gordon_surface(2, 2, us, unknown, nullptr, nullptr, nullptr, 0, 1, 0.5);
    EXPECT_EQ(tolvane_test::lastError(), "Invalid V-curve handle: 99999");
}

// A neighbour along the edge x = 0 of the network z = x² / 4 over the unit square: the sheet
// (R(y) sin θ, y, R(y)(1 − cos θ)), θ ≤ 0, whose normal curvature across the edge is 1 / R(y)
// = 0.5 + 0.3 y (1 − y), equal to the network's 0.5 at the corners only. Its records, written
// out in closed form, ask the Gordon surface to bend like it across the edge.
class CosGordonRecords : public GordonSelfTests {
protected:
    static double kappa(double y) { return 0.5 + 0.3 * y * (1.0 - y); }
    static torvex::BoundaryConstraint record(double y, int level)
    {
        const double r = 1.0 / kappa(y);
        torvex::BoundaryConstraint c{};
        c.position[1] = y;
        c.g0_valid = 1;
        if (level >= 1) {
            c.tangent_u[0] = r; // ∂/∂θ at θ = 0
            c.tangent_v[1] = 1.0;
            c.normal[2] = 1.0;
            c.g1_valid = 1;
        }
        if (level >= 2) {
            c.second_u[2] = r;
            c.mixed_uv[0] = -0.3 * (1.0 - 2.0 * y) * r * r; // dR/dy
            c.g2_valid = 1;
        }
        return c;
    }
    int network()
    {
        us[0] = create_curve_bezier(std::vector<double>{0, 0, 0, 0.5, 0, 0, 1, 0, 0.25}.data(), 3);
        us[1] = create_curve_bezier(std::vector<double>{0, 1, 0, 0.5, 1, 0, 1, 1, 0.25}.data(), 3);
        vs[0] = create_curve_line(0, 0, 0, 0, 1, 0);
        vs[1] = create_curve_line(1, 0, 0.25, 1, 1, 0.25);
        return us[0] > 0 && us[1] > 0 && vs[0] > 0 && vs[1] > 0;
    }
    int build(const std::vector<torvex::BoundaryConstraint>& records, int level, double blend)
    {
        return create_cos_enhanced_gordon_surface_c(2, 2, us, vs, nullptr, nullptr,
                                                    const_cast<torvex::BoundaryConstraint*>(records.data()),
                                                    static_cast<int>(records.size()), level, blend);
    }
    // S_uu · n / |S_u|² at (0, v): the normal curvature across the edge.
    static double curvatureAcross(int surface, double v)
    {
        double du[3], dv[3], duu[3], dvv[3], duv[3];
        EXPECT_EQ(get_surface_first_derivatives(surface, 0.0, v, &du[0], &du[1], &du[2], &dv[0], &dv[1], &dv[2]), 0)
            << tolvane_test::lastError();
        EXPECT_EQ(get_surface_second_derivatives(surface, 0.0, v, &duu[0], &duu[1], &duu[2], &dvv[0], &dvv[1],
                                                 &dvv[2], &duv[0], &duv[1], &duv[2]),
                  0)
            << tolvane_test::lastError();
        const Eigen::Vector3d su(du[0], du[1], du[2]), sv(dv[0], dv[1], dv[2]);
        return Eigen::Vector3d(duu[0], duu[1], duu[2]).dot(su.cross(sv).normalized()) / su.squaredNorm();
    }
    int us[2] = {}, vs[2] = {};
};

TEST_F(CosGordonRecords, CurvatureRecordsBendTheEdgeLikeTheNeighbourAndTheBlendGoesPartWay)
{
    ASSERT_TRUE(network());
    std::vector<torvex::BoundaryConstraint> records;
    for (int k = 0; k <= 10; ++k) {
        records.push_back(record(k / 10.0, 2));
    }
    const int plain = build({}, 2, 1.0);
    const int full = build(records, 2, 1.0);
    const int half = build(records, 2, 0.5);
    ASSERT_GT(plain, 0) << tolvane_test::lastError();
    ASSERT_GT(full, 0) << tolvane_test::lastError();
    ASSERT_GT(half, 0) << tolvane_test::lastError();
    for (double v : {0.0, 0.2, 0.35, 0.5, 0.8, 1.0}) {
        SCOPED_TRACE(v);
        EXPECT_NEAR(curvatureAcross(plain, v), 0.5, 1e-6);
        // Between records the target is read linearly: within the chord error of 1 / R.
        EXPECT_NEAR(curvatureAcross(full, v), kappa(v), 1e-3);
        EXPECT_NEAR(curvatureAcross(half, v), 0.5 + 0.5 * (kappa(v) - 0.5), 1e-3);
        // The edge and its tangent plane stay.
        for (int s : {full, half}) {
            const HostPoint3D p = evaluate_surface_at_parameter(s, 0.0, v);
            EXPECT_NEAR(std::hypot(p.x, p.y - v, p.z), 0.0, 1e-9);
            EXPECT_NEAR(std::abs(get_surface_normal_at_parameter(s, 0.0, v).z), 1.0, 1e-9);
        }
    }
    // Position and tangent-plane records that the network already meets are taken and change nothing.
    for (int level : {0, 1}) {
        std::vector<torvex::BoundaryConstraint> lower;
        for (double y : {0.0, 0.4, 1.0}) {
            lower.push_back(record(y, level));
        }
        const int surface = build(lower, level, 1.0);
        ASSERT_GT(surface, 0) << tolvane_test::lastError();
        EXPECT_NEAR(evaluate_surface_at_parameter(surface, 0.3, 0.6).z, 0.25 * 0.09, 1e-12);
    }
}

// The 4 x 4 iso curves of a cubic sheet z = f(x, y) and records of the sheet's own position,
// derivatives and normal along its edge x = 0, at 11 to 101 stations: the records ask for the
// curvature the sheet has, which the crossing curves at y = 1/3 and 2/3 already give, and between
// records their straight interpolation strays from it by its own chord error. Near the origin and
// 1e4 away with the neighbour's parameters running the other way, the join is made, keeps every
// curve, and bends across the edge like the sheet (its closed form) within that chord error;
// records bent away from the sheet are refused.
class SheetRecords : public GordonSelfTests {
protected:
    static double f(double x, double y) { return 0.3 * x * x * x + 0.4 * x * x * y - 0.5 * x * y * y + 0.2 * y * y * y + 0.1 * x * y; }
    static Eigen::Vector3d fx(double x, double y) { return {1, 0, 0.9 * x * x + 0.8 * x * y - 0.5 * y * y + 0.1 * y}; }
    static Eigen::Vector3d fy(double x, double y) { return {0, 1, 0.4 * x * x - x * y + 0.6 * y * y + 0.1 * x}; }
    static double fxx(double x, double y) { return 1.8 * x + 0.8 * y; }
    static double fxy(double x, double y) { return 0.8 * x - y + 0.1; }
    static double fyy(double x, double y) { return -x + 1.2 * y; }
    // The sheet's normal curvature across x = 0 in the x direction.
    static double across(double y)
    {
        const Eigen::Vector3d su = fx(0, y), sv = fy(0, y);
        return fxx(0, y) * su.cross(sv).normalized().z() / su.squaredNorm();
    }
    // The cubic Bézier of z along a line of the sheet, placed at `shift`.
    int isoCurve(bool alongX, double at, const Eigen::Vector3d& shift)
    {
        // Bernstein coefficients of the cubic s -> f at four parameters: sampled and solved.
        Eigen::Matrix4d basis;
        Eigen::Vector4d z;
        for (int i = 0; i < 4; ++i) {
            const double s = i / 3.0;
            for (int j = 0; j < 4; ++j)
                basis(i, j) = std::tgamma(4) / (std::tgamma(j + 1) * std::tgamma(4 - j)) * std::pow(s, j) * std::pow(1 - s, 3 - j);
            z(i) = alongX ? f(s, at) : f(at, s);
        }
        const Eigen::Vector4d poles = basis.partialPivLu().solve(z);
        std::vector<double> points;
        for (int j = 0; j < 4; ++j) {
            const Eigen::Vector3d p = shift + (alongX ? Eigen::Vector3d(j / 3.0, at, poles(j)) : Eigen::Vector3d(at, j / 3.0, poles(j)));
            points.insert(points.end(), {p.x(), p.y(), p.z()});
        }
        return create_curve_bezier(points.data(), 4);
    }
    static torvex::BoundaryConstraint record(double y, const Eigen::Vector3d& shift, bool reversed)
    {
        torvex::BoundaryConstraint c{};
        const Eigen::Vector3d p = shift + Eigen::Vector3d(0, y, f(0, y));
        // A neighbour whose own u runs the other way: its first u derivative, its normal and its
        // mixed derivative turn round, its second u derivative does not.
        const double sign = reversed ? -1.0 : 1.0;
        const Eigen::Vector3d su = sign * fx(0, y), sv = fy(0, y);
        const Eigen::Vector3d n = su.cross(sv).normalized();
        for (int k = 0; k < 3; ++k) {
            c.position[k] = p[k];
            c.tangent_u[k] = su[k];
            c.tangent_v[k] = sv[k];
            c.normal[k] = n[k];
        }
        c.second_u[2] = fxx(0, y);
        c.second_v[2] = fyy(0, y);
        c.mixed_uv[2] = sign * fxy(0, y);
        c.g0_valid = c.g1_valid = c.g2_valid = 1;
        return c;
    }
};

TEST_F(SheetRecords, RecordsFromTheNeighboursOwnSheetJoinItAtG2)
{
    struct Case {
        int records;
        double away;
        bool reversed;
    };
    for (const Case c : {Case{11, 0, false}, Case{21, 0, false}, Case{61, 0, false}, Case{21, 1e4, true}, Case{101, 1e4, true}}) {
        SCOPED_TRACE(testing::Message() << c.records << " records, " << c.away << " away" << (c.reversed ? ", reversed" : ""));
        const Eigen::Vector3d shift = Eigen::Vector3d::Constant(c.away);
        int us[4], vs[4];
        for (int k = 0; k < 4; ++k) {
            us[k] = isoCurve(true, k / 3.0, shift);
            vs[k] = isoCurve(false, k / 3.0, shift);
        }
        std::vector<torvex::BoundaryConstraint> records;
        for (int k = 0; k < c.records; ++k)
            records.push_back(record(static_cast<double>(k) / (c.records - 1), shift, c.reversed));
        // Records bent more than the sheet disagree with the crossing curves far beyond their chord
        // error, and are refused.
        std::vector<torvex::BoundaryConstraint> bent = records;
        for (auto& r : bent)
            r.second_u[2] += 0.3;
        EXPECT_EQ(create_cos_enhanced_gordon_surface_c(4, 4, us, vs, nullptr, nullptr, bent.data(), c.records, 2, 1.0), -1);
        EXPECT_NE(tolvane_test::lastError().find("is not met"), std::string::npos) << tolvane_test::lastError();
        const int surface = create_cos_enhanced_gordon_surface_c(4, 4, us, vs, nullptr, nullptr, records.data(),
                                                                 c.records, 2, 1.0);
        ASSERT_GT(surface, 0) << tolvane_test::lastError();
        // The records' chord error: h² / 8 times the largest second derivative of the curvature.
        const double h = 1.0 / (c.records - 1);
        double bend = 0.0;
        for (int k = 1; k < 100; ++k)
            bend = std::max(bend, std::abs(across((k + 1) / 100.0) - 2 * across(k / 100.0) + across((k - 1) / 100.0)) * 1e4);
        const double chord = h * h / 8 * bend;
        for (int k = 0; k <= 40; ++k) {
            const double y = k / 40.0;
            double du[3], dv[3], duu[3], dvv[3], duv[3];
            ASSERT_EQ(get_surface_first_derivatives(surface, 0.0, y, &du[0], &du[1], &du[2], &dv[0], &dv[1], &dv[2]), 0);
            ASSERT_EQ(get_surface_second_derivatives(surface, 0.0, y, &duu[0], &duu[1], &duu[2], &dvv[0], &dvv[1],
                                                     &dvv[2], &duv[0], &duv[1], &duv[2]),
                      0);
            const Eigen::Vector3d su(du[0], du[1], du[2]), sv(dv[0], dv[1], dv[2]);
            const double reached = Eigen::Vector3d(duu[0], duu[1], duu[2]).dot(su.cross(sv).normalized()) / su.squaredNorm();
            EXPECT_NEAR(reached, across(y), 2 * chord + 1e-7) << "at y = " << y;
            for (double x : {0.0, 1.0 / 3, 2.0 / 3, 1.0}) {
                const HostPoint3D p = evaluate_surface_at_parameter(surface, x, y);
                EXPECT_NEAR((Eigen::Vector3d(p.x, p.y, p.z) - shift - Eigen::Vector3d(x, y, f(x, y))).norm(), 0.0,
                            1e-9 * (1 + c.away))
                    << "the curve at x = " << x;
            }
        }
    }
}

TEST_F(CosGordonRecords, RecordsTheNetworkCannotMeetAreRefused)
{
    ASSERT_TRUE(network());
    torvex::BoundaryConstraint off = record(0.5, 0);
    off.position[0] = 0.3; // inside the patch, on no boundary
    torvex::BoundaryConstraint tilted = record(0.5, 1);
    tilted.normal[0] = 0.1; // a tangent plane the straight edge's cross curves do not give
    torvex::BoundaryConstraint nan = record(0.5, 2);
    nan.second_u[1] = std::nan("");
    const std::vector<std::pair<torvex::BoundaryConstraint, const char*>> cases = {
        {off, "lies on no boundary of the network"},
        {tilted, "asks for a tangent plane"},
        {nan, "not finite"},
    };
    for (const auto& [bad, why] : cases) {
        SCOPED_TRACE(why);
        EXPECT_EQ(build({record(0.2, 2), bad}, 2, 1.0), -1);
        EXPECT_NE(tolvane_test::lastError().find(why), std::string::npos) << tolvane_test::lastError();
    }
}

} // namespace
