// Surface engine 3, its constraint records and the G1 builder, against surfaces whose shape is
// known: noisy samples, interpolation points, prescribed tangents, conflicting constraints.

#include "fitting/g1_constraint_builder.h"
#include "fitting/surface_basis_utilities.h"
#include "fitting/surface_constrained_fitting_engine.h"
#include "fitting/surface_constraint_set.h"
#include "foundation/debug_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>

#include <unistd.h>

namespace {

using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using namespace orn::geometry;

// The fitted shape is the graph z = height(x, y), at most 0.3 high over the unit square, so the
// expected z of a fitted point follows from that point's own x and y.
double height(double x, double y) { return 0.3 * std::sin(2.0 * x) * std::cos(1.5 * y); }

// side × side samples in the order the grid parameters expect (u fastest).
std::vector<Point3D> gridSamples(int side, double noise, unsigned seed = 7)
{
    // The fixed seed gives the same samples on each run, so the bounds below are checked against
    // one known draw.
    std::mt19937 random(seed);
    std::normal_distribution<double> jitter(0.0, noise);
    std::vector<Point3D> points;
    for (int i = 0; i < side * side; ++i) {
        // For side 12, sample 13 lies at x = 1/11, y = 1/11. The side must be at least 2, since
        // side - 1 is the divisor.
        const double x = static_cast<double>(i % side) / (side - 1);
        const double y = static_cast<double>(i / side) / (side - 1);
        // Only z is jittered, so x and y keep to the exact grid. With zero noise no number is
        // drawn.
        points.emplace_back(x, y, height(x, y) + (noise > 0.0 ? jitter(random) : 0.0));
    }
    return points;
}

// The samples as approximation records at their grid parameters.
SurfaceConstraintSet gridRecords(const std::vector<Point3D>& samples)
{
    SurfaceConstraintSet set;
    for (int i = 0; i < static_cast<int>(samples.size()); ++i) {
        // The engine's own mapping supplies u and v, from the index and the total count, so the
        // records agree with the parameters it gives to plain fit points.
        const auto [u, v] = surfaceEngine3GridParameter(i, static_cast<int>(samples.size()));
        set.add_approximation_point(samples[static_cast<std::size_t>(i)], u, v, 1.0);
    }
    return set;
}

TEST(SurfaceConstraintRecordsTest, G1ValidityAndCounts)
{
    G1Constraint c;
    c.u = 0.5;
    c.v = 0.5;
    EXPECT_FALSE(c.is_valid()); // zero tangents
    // Zero tangents make the record invalid yet give no message, so an empty message does not
    // prove a record valid.
    EXPECT_EQ(c.get_validation_message(), "");
    c.tangent_u = Vector3D(1, 0, 0);
    c.tangent_v = Vector3D(0, 1, 0);
    EXPECT_TRUE(c.is_valid());
    // The range check grants no rounding slack here: 1e-7 past the end is already refused.
    c.u = 1.0000001;
    EXPECT_EQ(c.get_validation_message(), "G1 constraint: u,v parameters must be in [0,1]");
    // NaN compares false with both bounds, so a test for u < 0 or u > 1 alone would let it
    // through.
    c.u = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(c.is_valid());
    c.u = 1.0;
    c.constrain_tangent_u = false;
    // Each constrained tangent counts three equations, for x, y and z, so the v tangent alone
    // leaves 3.
    EXPECT_EQ(c.get_constraint_count(), 3);
    c.constrain_tangent_v = false;
    EXPECT_EQ(c.get_validation_message(), "G1 constraint: at least one direction must be constrained");
    G2Constraint g2;
    g2.curvature_type = 3;
    EXPECT_EQ(g2.get_constraint_count(), 1);
    g2.curvature_type = 7;
    EXPECT_EQ(g2.get_constraint_count(), 2);
}

TEST(SurfaceConstraintSetTest, RefusesNonFiniteInputAndClampsRange)
{
    SurfaceConstraintSet set;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(set.add_interpolation_point(Point3D(0, 0, 0), nan, 0.3, 1.0));
    EXPECT_FALSE(set.add_approximation_point(Point3D(0, 0, 0), 0.2, nan, 1.0));
    EXPECT_FALSE(set.add_approximation_point(Point3D(nan, 0, 0), 0.2, 0.2, 1.0));
    // Finite parameters outside the range are accepted and moved to the nearest end, 1.2 to 1.0
    // and -1e-13 to 0.0, while NaN is refused because it has no nearest end.
    EXPECT_TRUE(set.add_approximation_point(Point3D(0, 0, 0), 1.2, -1e-13, 1.0));
    EXPECT_EQ(set.get_point_constraints().back().parameter, (std::array<double, 2>{1.0, 0.0}));
    // One zero tangent is enough to refuse the pair.
    EXPECT_FALSE(set.add_g1_tangent_constraint(Point3D(), Vector3D(1, 0, 0), Vector3D(), 0.5, 0.5, 1.0));
    // A normal alone is turned into two tangents. The normal has length 2 on purpose: the u
    // tangent must still come out with unit length, square to the normal and to the v tangent.
    EXPECT_TRUE(set.add_g1_normal_constraint(Point3D(), Vector3D(0, 0, 2), 0.5, 0.5, 1.0));
    const auto& g1 = set.get_g1_constraints().back();
    EXPECT_NEAR(g1.tangent_u.asVector().norm(), 1.0, 1e-14);
    EXPECT_NEAR(g1.tangent_u.asVector().dot(Eigen::Vector3d::UnitZ()), 0.0, 1e-14);
    EXPECT_NEAR(g1.tangent_v.asVector().dot(g1.tangent_u.asVector()), 0.0, 1e-14);
    set.clear_all_constraints();
    EXPECT_TRUE(set.has_constraints()); // G1 constraints stay
}

TEST(SurfaceBasisUtilitiesTest, KnotsAndDerivatives)
{
    // Six control points of degree 2 need 6 + 2 + 1 = 9 knots: three at each end and three evenly
    // spaced between them.
    EXPECT_EQ(create_clamped_knot_vector(6, 2), (std::vector<double>{0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1}));
    // Degree 3 needs at least four control points. Too few give an empty vector, which the caller
    // has to check for.
    EXPECT_TRUE(create_clamped_knot_vector(2, 3).empty());
    // Each inner knot is the mean of two neighbouring inner parameters, as the degree is 2: (0.25
    // + 0.5) / 2 = 0.375 and (0.5 + 0.75) / 2 = 0.625.
    EXPECT_EQ(create_averaging_knot_vector({0, 0.25, 0.5, 0.75, 1}, 2),
              (std::vector<double>{0, 0, 0, 0.375, 0.625, 1, 1, 1}));
    const std::vector<double> knots{0, 0, 0, 0, 0.4, 1, 1, 1, 1};
    // The step keeps both difference points inside the span from 0 to 0.4, so the stencil does not
    // straddle a knot.
    const double h = 1e-6;
    for (int i = 0; i < 5; ++i) {
        const double fd = (cox_deboor_basis_function(i, 3, 0.3 + h, knots) - cox_deboor_basis_function(i, 3, 0.3 - h, knots)) / (2 * h);
        EXPECT_NEAR(cox_deboor_basis_derivative(i, 3, 0.3, knots, 1), fd, 1e-7);
    }
    // Degree 0 functions are constant on their span, so the recursion has to end in a zero
    // derivative.
    EXPECT_EQ(cox_deboor_basis_derivative(0, 0, 0.3, knots, 1), 0.0);
}

TEST(G1ConstraintBuilderTest, RowsFollowTheBasisDerivatives)
{
    const std::vector<double> knots{0, 0, 0, 0, 1, 1, 1, 1};
    const BasisDerivativeEvaluator evaluator(knots, knots, 3, 3);
    const SurfaceEngine3Options options;
    G1ConstraintBuilder builder(options, evaluator);
    G1Constraint c;
    c.u = 0.3;
    c.v = 0.6;
    c.tangent_u = Vector3D(1, 2, 3);
    c.tangent_v = Vector3D(0, 1, 0);
    c.weight = 2.0;
    Eigen::MatrixXd C;
    Eigen::VectorXd rhs;
    const auto result = builder.build_g1_constraint_matrix({c}, C, rhs);
    ASSERT_TRUE(result.success) << result.error_message;
    // Two tangents with three coordinates each give 6 rows; the 4 × 4 net with three unknowns per
    // control point gives 48 columns.
    EXPECT_EQ(C.rows(), 6);
    EXPECT_EQ(C.cols(), 48);
    // Strictly inside a single bicubic span none of the 16 basis functions vanishes, so the
    // constraint touches the whole net.
    EXPECT_EQ(result.affected_control_points, 16u);
    const auto du = evaluator.evaluate_basis_derivatives_u(0.3, 0.6);
    // Row 1 is the y equation of the u tangent and column 3 * 5 + 1 = 16 is the y of control point
    // 5. The weight of 2 scales the row and the right side alike, which keeps the solution the
    // same.
    EXPECT_DOUBLE_EQ(C(1, 3 * 5 + 1), 2.0 * du[5]);
    // Row 2 is the z equation of the u tangent: weight 2 times 3.
    EXPECT_DOUBLE_EQ(rhs(2), 6.0);

    G1Constraint bad = c;
    bad.u = 1.2;
    // One bad record fails the whole build, and the message gives its index counted from zero.
    EXPECT_EQ(builder.build_g1_constraint_matrix({c, bad}, C, rhs).error_message, "Invalid constraint at index 1");
    EXPECT_EQ(builder.build_g1_constraint_matrix({}, C, rhs).error_message, "No constraint equations to build");

    G1Constraint crossing = c;
    // At the same parameters (-3, 1, 0) and (1, 2, 3) are not parallel, so the pair is reported as
    // one conflict.
    crossing.tangent_u = Vector3D(-3, 1, 0);
    EXPECT_EQ(builder.check_constraint_compatibility({c, crossing}, 1e-6).size(), 1u);
    // The exact opposite of the first tangent is accepted: the check compares the lines the
    // tangents lie on, not which way they point.
    crossing.tangent_u = Vector3D(-1, -2, -3);
    EXPECT_TRUE(builder.check_constraint_compatibility({c, crossing}, 1e-6).empty());

    const auto check = builder.validate_constraint_matrix(Eigen::Matrix3d::Identity(), 1e-12);
    EXPECT_TRUE(check.is_well_conditioned && check.has_full_rank && check.issues.empty());
    // Ten constraints of six rows each over 48 columns take 60 * 48 doubles for the matrix and 60
    // for the right side, 23520 bytes in all.
    EXPECT_EQ(builder.estimate_matrix_memory_usage(10), 60u * 48u * 8u + 60u * 8u);
}

TEST(SurfaceEngine3Test, NoisySamplesAreFittedToTheNoiseLevel)
{
    const double noise = 1e-3;
    SurfaceConstrainedFittingEngine engine;
    const auto result = engine.fit_points_only(gridSamples(24, noise));
    ASSERT_TRUE(result.success) << result.error_message;
    // The deviations are measured only when asked for; until then they say so.
    EXPECT_TRUE(std::isnan(result.rms_deviation));
    // Even the true shape would miss the samples by about the noise, 1e-3 rms, so the bound cannot
    // go much below that; the factor 1.5 leaves room for the fit's own error.
    EXPECT_LT(engine.measure_point_deviations().rms_deviation, 1.5 * noise);
    // Against the noise-free shape the fit is far closer than the noise.
    for (const double u : {0.1, 0.5, 0.85}) {
        for (const double v : {0.2, 0.7}) {
            // z is compared with the height at the point's own x and y, so a shift of the
            // parameters along the surface does not count as an error.
            const Point3D p = engine.evaluate_surface(u, v);
            EXPECT_NEAR(p.z(), height(p.x(), p.y()), 2e-3);
        }
    }
    EXPECT_GT(result.condition_number, 1.0);
}

// The nearest of a grid of steps of h over [u0, u0 + span] × [v0, v0 + span] held to [0, 1]².
std::pair<double, double> nearestOnGrid(const SurfaceConstrainedFittingEngine& engine, const Point3D& p, double u0,
                                        double v0, double span, int steps)
{
    // This start value is never the answer as long as distances are finite: the first lattice
    // point beats infinity and replaces it.
    std::pair<double, double> best{0.0, 0.0};
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int i = 0; i <= steps; ++i) {
        for (int j = 0; j <= steps; ++j) {
            // Steps beyond the domain fold back onto its edge, so a window round an edge point
            // samples the edge itself at exactly 0 or 1.
            const double u = std::clamp(u0 + span * i / steps, 0.0, 1.0);
            const double v = std::clamp(v0 + span * j / steps, 0.0, 1.0);
            const double d = engine.evaluate_surface(u, v).distanceTo(p);
            if (d < bestDistance) {
                bestDistance = d;
                best = {u, v};
            }
        }
    }
    return best;
}

// Points around and beyond the fitted surface, many of whose feet lie on its edges and corners,
// against a brute-force search: a 101 × 101 lattice, then a fine one round its best point.
TEST(SurfaceEngine3Test, ProjectionFindsTheNearestPointEdgesAndCornersIncluded)
{
    SurfaceConstrainedFittingEngine engine;
    ASSERT_TRUE(engine.fit_points_only(gridSamples(12, 0.0)).success);
    std::mt19937 random(11);
    // The draw reaches 0.6 past each side of the unit square, which places many nearest points on
    // edges and corners.
    std::uniform_real_distribution<double> across(-0.6, 1.6);
    std::uniform_real_distribution<double> vertical(-0.6, 0.6);
    int onEdges = 0;
    int atCorners = 0;
    for (int k = 0; k < 300; ++k) {
        // Separate statements fix the order of the draws. As arguments of one call they could be
        // evaluated in any order, and the points would differ between compilers.
        const double z = vertical(random);
        const double y = across(random);
        const double x = across(random);
        const Point3D p(x, y, z);
        const auto coarse = nearestOnGrid(engine, p, 0.0, 0.0, 1.0, 100);
        // The window runs one coarse step of 0.01 to each side of the best lattice point, in steps
        // of 0.02 / 200 = 1e-4.
        const auto fine = nearestOnGrid(engine, p, coarse.first - 0.01, coarse.second - 0.01, 0.02, 200);
        const double bruteForce = engine.evaluate_surface(fine.first, fine.second).distanceTo(p);
        const auto [u, v] = engine.project_point_to_parameter_space(p);
        ASSERT_GE(u, 0.0);
        ASSERT_LE(u, 1.0);
        ASSERT_GE(v, 0.0);
        ASSERT_LE(v, 1.0);
        const double found = engine.evaluate_surface(u, v).distanceTo(p);
        // The projection may not be farther than the brute-force point except by rounding. It may
        // be nearer, as it is not tied to a lattice, but a gap of 1e-6 would mean that the lattice
        // had settled on another minimum.
        EXPECT_LE(found, bruteForce + 1e-12) << "point " << k;
        EXPECT_GT(found, bruteForce - 1e-6) << "point " << k;
        // The comparisons are exact, so a foot on the border is counted only if the projection
        // returns precisely 0 or 1 and not a value close to it.
        const int bounds = (u == 0.0 || u == 1.0) + (v == 0.0 || v == 1.0);
        onEdges += bounds == 1;
        atCorners += bounds == 2;
    }
    // These floors make sure that the draw really reached edges and corners; without them the test
    // could pass on inner points alone.
    EXPECT_GT(onEdges, 30);
    EXPECT_GT(atCorners, 10);
}

TEST(SurfaceEngine3Test, InterpolationPointsAreMet)
{
    SurfaceConstrainedFittingEngine engine;
    const auto samples = gridSamples(12, 0.0);
    SurfaceConstraintSet set = gridRecords(samples);
    const std::vector<std::array<double, 4>> targets{{0.2, 0.3, 0.5, 0.31}, {0.75, 0.6, 0.1, -0.2}};
    for (const auto& t : targets) {
        // The first two numbers serve both as parameters and as x and y, the last one as z. The
        // heights lie well off the samples, 0.31 against about 0.105 at (0.2, 0.3), so a mere
        // least-squares compromise could not come within 1e-9.
        ASSERT_TRUE(set.add_interpolation_point(Point3D(t[0], t[1], t[3]), t[0], t[1], 1.0));
    }
    engine.set_fit_points(samples);
    engine.set_constraints(set);
    const auto result = engine.create_constrained_surface();
    ASSERT_TRUE(result.success) << result.error_message;
    for (const auto& t : targets) {
        EXPECT_LT(engine.evaluate_surface(t[0], t[1]).distanceTo(Point3D(t[0], t[1], t[3])), 1e-9);
    }
    // Entry 0 counts the two interpolation points and leaves out the 144 approximation records of
    // the same set.
    EXPECT_EQ(result.constraint_counts[0], 2);
}

TEST(SurfaceEngine3Test, G1TangentsAreMet)
{
    SurfaceConstrainedFittingEngine engine;
    const auto samples = gridSamples(12, 0.0);
    SurfaceConstraintSet set = gridRecords(samples);
    const Vector3D tu(1.0, 0.0, 0.4);
    const Vector3D tv(0.0, 1.0, -0.3);
    ASSERT_TRUE(set.add_g1_tangent_constraint(Point3D(0.5, 0.5, 0.0), tu, tv, 0.5, 0.5, 1.0));
    // Here the u tangent is -tv and the v tangent is tu, a quarter turn against the sampled grid
    // with the same normal. The samples pull the other way, so only a constraint that is really
    // enforced can give this result.
    ASSERT_TRUE(set.add_g1_tangent_constraint(Point3D(0.2, 0.8, 0.0), tv * -1.0, tu, 0.2, 0.8, 1.0));
    engine.set_fit_points(samples);
    engine.set_constraints(set);
    const auto result = engine.create_constrained_surface();
    ASSERT_TRUE(result.success) << result.error_message;
    const auto [su, sv] = engine.evaluate_surface_derivatives(0.5, 0.5);
    // Whole vectors are compared, so the length of the tangent has to be met as well as its
    // direction.
    EXPECT_LT((su.asVector() - tu.asVector()).norm(), 1e-8);
    EXPECT_LT((sv.asVector() - tv.asVector()).norm(), 1e-8);
    const auto [su2, sv2] = engine.evaluate_surface_derivatives(0.2, 0.8);
    // The sum is taken because the prescribed u tangent here is -tv.
    EXPECT_LT((su2.asVector() + tv.asVector()).norm(), 1e-8);
    EXPECT_LT((sv2.asVector() - tu.asVector()).norm(), 1e-8);
    // Finite differences of the evaluated surface agree with the measured tangent.
    const double h = 1e-6;
    const Eigen::Vector3d fd =
        (engine.evaluate_surface(0.5 + h, 0.5).asVector() - engine.evaluate_surface(0.5 - h, 0.5).asVector()) / (2 * h);
    EXPECT_LT((fd - tu.asVector()).norm(), 1e-6);
}

TEST(SurfaceEngine3Test, ConflictingConstraintsAreReportedAsRankDeficient)
{
    SurfaceConstrainedFittingEngine engine;
    const auto samples = gridSamples(10, 0.0);
    SurfaceConstraintSet set = gridRecords(samples);
    // Both points sit at the same parameters, so their equations have equal left sides but ask for
    // z = 1 and z = 2. The rows are dependent and no surface can meet both.
    set.add_interpolation_point(Point3D(0, 0, 1), 0.4, 0.4, 1.0);
    set.add_interpolation_point(Point3D(0, 0, 2), 0.4, 0.4, 1.0);
    engine.set_fit_points(samples);
    engine.set_constraints(set);
    const auto result = engine.create_constrained_surface();
    EXPECT_FALSE(result.success);
    EXPECT_NE(result.error_message.find("rank deficient"), std::string::npos) << result.error_message;
    // A failed build leaves no surface behind, and evaluation then throws instead of returning a
    // point.
    EXPECT_FALSE(engine.has_valid_surface());
    EXPECT_THROW(engine.evaluate_surface(0.5, 0.5), std::logic_error);
}

TEST(SurfaceEngine3Test, SetUpRulesAndOptionChecks)
{
    SurfaceEngine3Options options;
    EXPECT_TRUE(options.validate());
    options.u_degree = 11;
    EXPECT_FALSE(options.validate());
    // The degree is put back first, so that the next refusal can come only from the tolerance.
    options.u_degree = 3;
    options.constraint_tolerance = 0.0;
    EXPECT_FALSE(options.validate());

    SurfaceConstrainedFittingEngine empty;
    EXPECT_EQ(empty.create_constrained_surface().error_message, "No input data provided");

    // A caller's knot vector fixes the count, also above the limit of requested counts.
    const auto knots = create_clamped_knot_vector(24, 3);
    const auto own = SurfaceConstrainedFittingEngine::fit_surface_points(gridSamples(40, 0.0), 3, 3, knots, knots);
    ASSERT_TRUE(own.success) << own.error_message;
    // The count follows from the knots: 28 knots less degree 3 less 1 is 24 in each direction.
    EXPECT_EQ(own.control_grid, (std::array<int, 2>{24, 24}));
    EXPECT_EQ(own.u_knots, knots);

    // Sixteen interpolation points on a 4 × 4 bicubic net: the constraints alone fix the net.
    const auto sixteen = gridSamples(4, 0.0);
    SurfaceConstrainedFittingEngine interpolating;
    const auto exact = interpolating.interpolate_points_only(sixteen);
    // Sixteen points give 48 equations for the 48 coordinates of the net, which leaves no freedom
    // for smoothing or approximation.
    ASSERT_TRUE(exact.success) << exact.error_message;
    for (int i = 0; i < 16; ++i) {
        const auto [u, v] = surfaceEngine3GridParameter(i, 16);
        EXPECT_LT(interpolating.evaluate_surface(u, v).distanceTo(sixteen[static_cast<std::size_t>(i)]), 1e-9);
    }
    // More interpolation points than control points cannot all be met: said, not approximated.
    EXPECT_NE(interpolating.interpolate_points_only(gridSamples(9, 0.0)).error_message.find("rank deficient"),
              std::string::npos);

    // A higher v degree still gets a valid automatic v count.
    SurfaceConstrainedFittingEngine engine;
    SurfaceEngine3Options skewed;
    skewed.u_degree = 1;
    skewed.v_degree = 5;
    engine.set_options(skewed);
    const auto result = engine.fit_points_only(gridSamples(6, 0.0));
    ASSERT_TRUE(result.success) << result.error_message;
    // Degree 5 needs at least six control points in v, while degree 1 in u would do with two, so a
    // count taken from the u degree would be too small.
    EXPECT_GE(result.control_grid[1], 6);
}

TEST(SurfaceEngine3Test, ParameterReportIsWrittenOnlyWithDebugOutput)
{
    namespace fs = std::filesystem;
    const fs::path previous = fs::current_path();
    // The report goes to a path relative to the working directory, so the test moves into a
    // scratch directory. The process id in its name keeps runs at the same time apart.
    const fs::path scratch = fs::temp_directory_path() / ("engine3_report_" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    fs::current_path(scratch);
    SurfaceConstrainedFittingEngine quiet;
    ASSERT_TRUE(quiet.fit_points_only(gridSamples(6, 0.0)).success);
    EXPECT_FALSE(fs::exists("docs/surface_engine3"));
    orn::foundation::setDebugOutputEnabled(true);
    SurfaceConstrainedFittingEngine traced;
    // The outcome is stored and checked only after the switch is off again, since the debug switch
    // outlives this engine and would affect later fits.
    const bool fitted = traced.fit_points_only(gridSamples(6, 0.0)).success;
    orn::foundation::setDebugOutputEnabled(false);
    EXPECT_TRUE(fitted);
    std::vector<fs::path> reports;
    // Iterating over a missing directory throws. With this check a missing report shows up as a
    // count of 0 instead.
    if (fs::exists("docs/surface_engine3")) {
        for (const auto& entry : fs::directory_iterator("docs/surface_engine3")) {
            reports.push_back(entry.path());
        }
    }
    // This has to be an ASSERT: front() below needs at least one entry.
    ASSERT_EQ(reports.size(), 1u);
    std::ifstream report(reports.front());
    std::string first;
    std::getline(report, first);
    EXPECT_EQ(first, "Surface Engine3 Parameterization Data");
    fs::current_path(previous);
    fs::remove_all(scratch);
}

} // namespace
