// Point-cloud reconstruction: clouds sampled from known surfaces, clean and noisy, are fitted to
// the noise level; constraints are met exactly; the constraint-set file round-trips and bad files
// are refused with their line; the flat interface refuses bad input and stores nothing.

#include "interface/registry_fixture.h"
#include "reconstruction/matrix_solver.h"
#include "reconstruction/parameterization_utils.h"
#include "reconstruction/parametric_grid.h"
#include "reconstruction/quality_assessor.h"
#include "reconstruction/surface_reconstructor.h"
#include "reconstruction_clouds.h"
#include "surfaces/bspline_surface.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <numbers>
#include <random>

namespace {

using orn::foundation::Point3D;
using namespace orn::geometry::zevovid_ozidur4;
using namespace reconstruction_clouds;

// One surface to sample together with the bound its clean fit must keep. The name is used in
// failure messages only.
struct ShapeCase {
    const char* name;
    Shape shape;
    double clean_bound; // how closely a 10 x 10 bicubic net follows the clean shape
};

class ReconstructionAccuracyTest : public ::testing::TestWithParam<ShapeCase> {};

// The clean run comes first and shows how much of the error is the net's own misfit. Its bound of
// 2e-3 is a fifth of the noise added afterwards, so the noisy residual can be read as noise.
TEST_P(ReconstructionAccuracyTest, CleanCloudsAreFollowedAndNoisyOnesFittedToTheNoiseLevel)
{
    const ShapeCase& c = GetParam();
    ReconstructionMetrics clean;
    // Forty samples per side give 1600 points for 100 control points, so the points outnumber the
    // unknowns by far. A failed fit returns null, and its reason is in the metrics.
    ASSERT_TRUE(reconstruct(cloud(c.shape, 40, 0.0), 10, clean)) << clean.error_message;
    EXPECT_LT(clean.rms_error, c.clean_bound) << c.name;
    EXPECT_EQ(clean.grid_size_u, 10);

    // With this sigma the noisy error has to lie between 0.005 and 0.02.
    const double sigma = 0.01;
    ReconstructionMetrics noisy;
    // The cloud is kept in a variable because the errors are measured again below and must refer
    // to the same points.
    const auto points = cloud(c.shape, 40, sigma);
    const auto surface = reconstruct(points, 10, noisy);
    ASSERT_TRUE(surface) << noisy.error_message;
    // The residual of isotropic noise against a fitted surface is about sigma (the normal part)
    // up to the sqrt(3) of three axes; it must not be far below (overfitting) or above (misfit).
    EXPECT_GT(noisy.rms_error, 0.5 * sigma) << c.name;
    EXPECT_LT(noisy.rms_error, 2.0 * sigma) << c.name;
    // The metrics are the errors measured on the stored net.
    ReconstructionConfig config;
    // The errors are taken at the parameters stored with the surface, not at freshly projected
    // ones. A fit that stored parameters other than those it was measured with would give another
    // maximum here.
    const auto errors =
        SurfaceReconstructor(config).compute_point_fitting_errors(*surface, points, surface->parameters);
    double largest = 0.0;
    for (const double e : errors)
        largest = std::max(largest, e);
    EXPECT_DOUBLE_EQ(largest, noisy.max_error);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ReconstructionAccuracyTest,
                         ::testing::Values(ShapeCase{"bicubic patch", bicubicPatch, 2e-3},
                                           ShapeCase{"quarter cylinder", quarterCylinder, 2e-3},
                                           ShapeCase{"saddle", saddle, 2e-3}));

// Noise keeps the points from agreeing with the constraints by chance, so meeting them to 1e-9
// shows that they are imposed exactly and not merely weighted against the data.
TEST(ReconstructionTest, APositionConstraintIsMetToSolverPrecision)
{
    const auto points = cloud(saddle, 30, 0.01);
    ConstraintSet constraints(1e-10);
    // Both constraints sit at (0.5, 0.5) and do not conflict: one fixes the surface point there,
    // the other its derivative along u.
    const Point3D target(0.1, -0.2, 0.7);
    ASSERT_TRUE(constraints.add_constraint(Constraint::position_constraint(target, 0.5, 0.5, 1.0)));
    ASSERT_TRUE(constraints.add_constraint(
        Constraint::tangent_constraint(target, 0.5, 0.5, orn::foundation::Vector3D(2, 0, 0), true, 1.0)));
    ReconstructionMetrics metrics;
    const auto surface = reconstruct(points, 7, metrics, constraints);
    ASSERT_TRUE(surface) << metrics.error_message;
    EXPECT_LT(surface->grid->evaluate_surface(surface->control_points, 0.5, 0.5).distanceTo(target), 1e-9);
    // The whole derivative vector is compared, length included. A surface that only had the right
    // tangent direction would fail.
    EXPECT_LT((surface->grid->evaluate_surface_derivative_u(surface->control_points, 0.5, 0.5).asVector() -
               Eigen::Vector3d(2, 0, 0))
                  .norm(),
              1e-9);
    // The metrics must tell the same story as the evaluation above, since callers of the
    // reconstructor see only these figures.
    EXPECT_LT(metrics.constraint_violation, 1e-9);
    EXPECT_GT(metrics.constraint_satisfaction, 0.99);
}

TEST(ReconstructionTest, RefusesTooFewAndDegeneratePoints)
{
    ReconstructionMetrics metrics;
    // Two samples per side give four points, fewer than the nine required, so the run ends in
    // input validation before any parameter is computed.
    EXPECT_FALSE(reconstruct(cloud(saddle, 2, 0.0), 4, metrics)); // 4 points
    EXPECT_EQ(metrics.error_message, "Input validation failed: Insufficient data points (minimum 9 required)");
    // Twenty collinear points pass the count but span no plane to lay parameters on. The message
    // shows that the refusal comes from the parameterization stage.
    std::vector<Point3D> line;
    for (int i = 0; i < 20; ++i)
        line.emplace_back(i, 2 * i, 0);
    EXPECT_FALSE(reconstruct(line, 4, metrics));
    EXPECT_EQ(metrics.error_message, "Parameterization failed: Degenerate point distribution");
}

// The knot counts follow from control points + degree + 1: 5 + 3 + 1 = 9 in u with one interior
// knot, and 3 + 2 + 1 = 6 in v with none.
TEST(ParametricGridTest, ClampedKnotsAndTrueSplineEvaluation)
{
    const ParametricGrid grid(3, 2, 5, 3);
    EXPECT_EQ(grid.getUKnots(), (std::vector<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1}));
    EXPECT_EQ(grid.getVKnots(), (std::vector<double>{0, 0, 0, 1, 1, 1}));
    // The corner (1, 1) is the delicate one: with half-open spans alone no span holds the last
    // knot and the sum there would be 0 instead of 1.
    EXPECT_TRUE(grid.check_partition_of_unity(1.0, 1.0, 1e-12));
    EXPECT_TRUE(grid.check_partition_of_unity(0.3, 0.7, 1e-12));
    // A net on the plane z = x + 2y with Greville abscissae reproduces the plane exactly.
    const double gu[] = {0, 1.0 / 6, 0.5, 5.0 / 6, 1};
    const double gv[] = {0, 0.5, 1};
    std::vector<Point3D> net;
    // The flat net has u outer and v inner, so the loops must stay in this order for control point
    // (i, j) to sit at index i * 3 + j.
    for (double a : gu) {
        for (double b : gv)
            net.emplace_back(a, b, a + 2 * b);
    }
    const Point3D p = grid.evaluate_surface(net, 0.3, 0.8);
    EXPECT_NEAR(p.x(), 0.3, 1e-12);
    EXPECT_NEAR(p.z(), 0.3 + 1.6, 1e-12);
    EXPECT_NEAR(grid.evaluate_surface_derivative_v(net, 0.3, 0.8).z(), 2.0, 1e-12);
    // The cross product is (-1, -2, 1), of length sqrt(6), and it is constant over the unit
    // square, so the area is that length.
    EXPECT_NEAR(grid.compute_surface_area(net), std::sqrt(6.0), 1e-10); // |(1,0,1) x (0,1,2)|
    // Degree 0 and a single control point break more than one rule; the degree error must be the
    // first in the list.
    const ParametricGrid invalid(0, 1, 1, 2);
    EXPECT_EQ(invalid.get_validation_errors().front(), "Degrees must be at least 1");
}

// Three checks run on random clamped vectors: each derivative against a central difference of the
// order below it, the sums over all functions, and the local span scheme against the
// single-function calls.
TEST(ParametricGridTest, StaticBasisDerivativesAgreeWithDifferencesOverGeneratedKnots)
{
    // A fixed seed makes the random vectors the same in each run, so a failure can be repeated.
    std::mt19937 random(6113);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int trial = 0; trial < 40; ++trial) {
        // Degrees run from 1 to 5 and interior knots from 0 to 6. Trial 13, for example, has
        // degree 4 and 11 functions, hence 11 - 4 - 1 = 6 interior knots and 16 knots in all.
        const int degree = 1 + trial % 5;
        const int count = degree + 1 + trial % 7;
        // Clamped, with interior knots drawn at random (some of them repeated).
        std::vector<double> knots(static_cast<std::size_t>(degree + 1), 0.0);
        std::vector<double> interior;
        // About one draw in five repeats the previous one, and the sort below brings the equal
        // values together as a multiple knot. The test on k comes first because back() must not be
        // called on an empty vector.
        for (int k = 0; k < count - degree - 1; ++k)
            interior.push_back(k > 0 && unit(random) < 0.2 ? interior.back() : unit(random));
        std::sort(interior.begin(), interior.end());
        knots.insert(knots.end(), interior.begin(), interior.end());
        knots.insert(knots.end(), static_cast<std::size_t>(degree + 1), 1.0);
        for (int s = 0; s < 10; ++s) {
            // Parameters stay within 0.01 and 0.99, so a step of 1e-6 to either side never leaves
            // the knot range.
            const double t = 0.01 + 0.98 * unit(random);
            const double h = 1e-6;
            double sum = 0.0, slope = 0.0;
            for (int i = 0; i < count; ++i) {
                // Order 0 stands for the function value itself, which lets the loop below compare
                // order 1 with the values and order 2 with the first derivatives by one formula.
                const auto value = [&](int order, double at) {
                    return ParametricGrid::basis_derivative(i, degree, order, at, knots);
                };
                // Both sums are taken before the possible `continue` below. If they came after it,
                // a function skipped near a knot would be missing and the totals would be wrong.
                sum += ParametricGrid::basis_function(i, degree, t, knots);
                slope += value(1, t);
                // The margin of 2h is wider than the step of h used in the difference, so neither
                // end of the difference can lie on the far side of a knot.
                if (std::any_of(knots.begin(), knots.end(), [&](double k) { return std::abs(k - t) < 2 * h; }))
                    continue; // a difference across a knot sees the jump of a lower derivative
                for (int order = 1; order <= std::min(degree, 2); ++order)
                    EXPECT_NEAR(value(order, t), (value(order - 1, t + h) - value(order - 1, t - h)) / (2 * h),
                                1e-4 * std::max(1.0, std::abs(value(order, t))))
                        << "degree " << degree << " index " << i << " order " << order << " at " << t;
            }
            // The functions add up to the constant 1, so their first derivatives must add up to 0.
            // The looser tolerance for the slope allows for derivatives that grow large over short
            // spans.
            EXPECT_NEAR(sum, 1.0, 1e-12);
            EXPECT_NEAR(slope, 0.0, 1e-9);
        }
        // The local scheme gives the same values for the degree + 1 functions of the span holding t.
        const double t = 0.01 + 0.98 * unit(random);
        // The upper comparison is strict, so the span found has positive length even where
        // interior knots repeat. The scheme divides by knot differences and relies on that.
        const int span = ParametricGrid::find_span(degree, t, knots);
        EXPECT_LE(knots[span], t);
        EXPECT_LT(t, knots[span + 1]);
        std::vector<double> local;
        ParametricGrid::evaluate_basis_functions(degree, t, knots, span, local);
        std::vector<std::vector<double>> table;
        // One order more than the degree is asked for on purpose. The table has rows for orders 0
        // to degree + 1, and the last must be zero because the pieces are polynomials of that
        // degree.
        ParametricGrid::evaluate_basis_derivatives(degree, t, knots, span, degree + 1, table);
        ASSERT_EQ(table.size(), static_cast<std::size_t>(degree + 2));
        for (int r = 0; r <= degree; ++r) {
            // Entry r belongs to function span - degree + r. With degree 2 and span 3 the three
            // local values are those of functions 1, 2 and 3.
            EXPECT_NEAR(local[r], ParametricGrid::basis_function(span - degree + r, degree, t, knots), 1e-14);
            for (int k = 0; k <= degree; ++k)
                EXPECT_NEAR(table[k][r], ParametricGrid::basis_derivative(span - degree + r, degree, k, t, knots),
                            1e-9 * std::max(1.0, std::abs(table[k][r])));
            EXPECT_EQ(table[degree + 1][r], 0.0);
        }
        EXPECT_EQ(ParametricGrid::basis_derivative(0, degree, degree + 1, 0.5, knots), 0.0);
        // Valid indices run from 0 to count - 1. The index one past them must give 0 rather than
        // reach beyond the knots.
        EXPECT_EQ(ParametricGrid::basis_derivative(count, degree, 0, 0.5, knots), 0.0);
    }
}

// Seven knots of degree 2 carry four functions. The parameter 1.0 lies in no half-open span and is
// given to the last non-empty one, [0.5, 1]; 0.0 goes to the last of the three equal knots, index
// 2.
TEST(ParametricGridTest, SpansAtTheEndsOfAClampedVector)
{
    const std::vector<double> knots = {0, 0, 0, 0.5, 1, 1, 1};
    EXPECT_EQ(ParametricGrid::find_span(2, 1.0, knots), 3);
    EXPECT_EQ(ParametricGrid::find_span(2, 0.25, knots), 2);
    EXPECT_EQ(ParametricGrid::find_span(2, 0.0, knots), 2);
    std::vector<double> values;
    // At the right end the last function alone is 1, as the clamped end passes through its last
    // control point.
    ParametricGrid::evaluate_basis_functions(2, 1.0, knots, 3, values);
    EXPECT_EQ(values, (std::vector<double>{0, 0, 1}));
    // Spans and vectors the scheme cannot use give nothing rather than reading past the knots.
    EXPECT_EQ(ParametricGrid::find_span(3, 0.5, {0, 0, 1, 1}), -1);
    // The same vector still holds {0, 0, 1} from the call before, so three zeros show that the
    // output is reset and sized even when the span is refused.
    ParametricGrid::evaluate_basis_functions(2, 0.5, knots, 5, values);
    EXPECT_EQ(values, (std::vector<double>{0, 0, 0}));
    std::vector<std::vector<double>> table;
    // A span of -1 is what the search returns on failure. Passing it on must give zeros in the
    // full shape, two orders by three functions, so that callers can index the table without
    // checking.
    ParametricGrid::evaluate_basis_derivatives(2, 0.5, knots, -1, 1, table);
    EXPECT_EQ(table, (std::vector<std::vector<double>>{{0, 0, 0}, {0, 0, 0}}));
}

// A net may be given as rows or as one flat vector. The test compares both forms, the mixed
// derivative with a difference quotient, and the row of a single control point with the full basis
// row.
TEST(ParametricGridTest, RowsNetsMixedDerivativeAndSingleControlRows)
{
    const ParametricGrid grid(3, 2, 6, 4);
    std::mt19937 random(113);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<std::vector<Point3D>> rows(6);
    std::vector<Point3D> flat;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 4; ++j) {
            // The random draws are put in named variables because the order in which function
            // arguments are evaluated is not fixed in C++. Without that, compilers could build
            // different nets from the same seed.
            const double z = unit(random);
            const double dy = unit(random);
            const double dx = unit(random);
            rows[i].emplace_back(i + 0.3 * dx, j + 0.3 * dy, z);
            // The flat entry is copied from the row entry, so both nets hold identical coordinates
            // and the results can be asked to match exactly.
            flat.push_back(rows[i].back());
        }
    // The interior knots are 1/3 and 2/3 in u and 1/2 in v. The samples keep clear of them by far
    // more than the step 1e-5, so the difference stays within one polynomial piece.
    for (const auto& [u, v] : std::vector<std::pair<double, double>>{{0.1, 0.2}, {0.45, 0.77}, {0.9, 0.55}}) {
        EXPECT_EQ(grid.evaluate_surface(rows, u, v).distanceTo(grid.evaluate_surface(flat, u, v)), 0.0);
        const double h = 1e-5;
        // The u derivative is evaluated a step to either side in v, so the quotient approximates
        // the derivative taken once in each direction.
        const Eigen::Vector3d across = (grid.evaluate_surface_derivative_u(flat, u, v + h).asVector() -
                             grid.evaluate_surface_derivative_u(flat, u, v - h).asVector()) / (2 * h);
        EXPECT_LT((grid.evaluate_surface_derivative_uv(flat, u, v).asVector() - across).norm(), 1e-6);
        std::vector<double> whole, single;
        grid.fill_basis_row(u, v, whole);
        // The last two pairs lie outside the 6 x 4 net. Their rows must still have all 24 entries,
        // each of them zero. For a valid pair such as (2, 1) only entry 2 * 4 + 1 = 9 may differ
        // from zero.
        for (const auto& [i, j] : std::vector<std::pair<int, int>>{{0, 0}, {2, 1}, {5, 3}, {6, 0}, {0, -1}}) {
            grid.fill_control_point_basis_row(i, j, u, v, single);
            ASSERT_EQ(single.size(), whole.size());
            for (int k = 0; k < grid.total_control_points(); ++k)
                EXPECT_EQ(single[k], k == i * 4 + j && i < 6 && j >= 0 ? whole[k] : 0.0) << i << " " << j << " " << k;
        }
    }
    EXPECT_EQ(grid.compute_surface_area(rows), grid.compute_surface_area(flat));
    // Five rows for six control points in u must be refused, since flattening them would shift the
    // net or run short.
    rows.pop_back();
    EXPECT_THROW(grid.evaluate_surface(rows, 0.5, 0.5), std::invalid_argument);
}

TEST(ParametricGridTest, UniformKnotsAreUnclampedAndTheCacheChangesNoResult)
{
    ParametricGrid grid(2, 2, 4, 4);
    std::vector<double> before;
    grid.fill_basis_row(0.3, 0.6, before);
    // The cache is carried, not used: switching it off and clearing it leave every row as it was.
    grid.set_caching_enabled(false);
    EXPECT_FALSE(grid.is_caching_enabled());
    grid.clear_cache();
    std::vector<double> after;
    grid.fill_basis_row(0.3, 0.6, after);
    EXPECT_EQ(before, after);
    // The start value -1 makes sure that the zeros seen below were written by the call.
    int hits = -1, misses = -1;
    grid.get_cache_statistics(hits, misses);
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(misses, 0);

    // Seven knots spaced 1/6 apart replace the clamped ones in both directions. Without the
    // repeated end knots the vectors no longer count as valid, which the two expected errors
    // confirm.
    grid.generate_uniform_knots();
    const std::vector<double> uniform = {0, 1.0 / 6, 2.0 / 6, 3.0 / 6, 4.0 / 6, 5.0 / 6, 1};
    ASSERT_EQ(grid.getUKnots().size(), uniform.size());
    for (std::size_t k = 0; k < uniform.size(); ++k)
        EXPECT_NEAR(grid.getUKnots()[k], uniform[k], 1e-15);
    EXPECT_EQ(grid.get_validation_errors(),
              (std::vector<std::string>{"Invalid U-direction knot vector", "Invalid V-direction knot vector"}));
}

// Along each axis of the points' plane, chord length keeps the coordinates, uniform steps evenly
// between the distinct ones, centripetal by the square roots of their gaps; automatic takes
// uniform for a regular grid. Columns at x = 0, 1, 4, 9 (gaps 1, 3, 5) and rows at y = 0, 3.
TEST(ReconstructionTest, ParameterisationsSpaceTheDistinctCoordinates)
{
    // The gaps 1, 3 and 5 are uneven, so the three spacings give clearly different values for the
    // inner columns.
    const double xs[] = {0.0, 1.0, 4.0, 9.0};
    std::vector<Point3D> points;
    for (const double x : xs) {
        for (const double y : {0.0, 3.0}) {
            points.emplace_back(x, y, 0.0);
        }
    }
    using Method = PointParameterization;
    struct Case {
        Method method;
        std::array<double, 4> u;
    };
    // The roots add up to 1 + 1.732 + 2.236 = 4.968, which puts the inner columns at 0.201 and
    // 0.550. Chord length puts them at 0.111 and 0.444, uniform steps at 0.333 and 0.667.
    const double root = 1.0 + std::sqrt(3.0) + std::sqrt(5.0);
    const Case cases[] = {
        {Method::CHORD_LENGTH, {0.0, 1.0 / 9.0, 4.0 / 9.0, 1.0}},
        {Method::UNIFORM, {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0}},
        {Method::CENTRIPETAL, {0.0, 1.0 / root, (1.0 + std::sqrt(3.0)) / root, 1.0}},
        {Method::AUTOMATIC, {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.method));
        const auto parameters = SurfaceReconstructor::parameterize(points, c.method);
        // The calls to front() and the scan over the pairs below need a full result, so the test
        // stops here if the sizes differ.
        ASSERT_EQ(parameters.size(), points.size());
        // The plane's axes may come out swapped or mirrored: the columns are the axis with four
        // distinct values (the rows' has two, 0 and 1).
        const auto distinct = [&](bool first) {
            // Points of one column may get parameters that differ in the last bits, so the sorted
            // values are merged with a tolerance of 1e-12 instead of by equality.
            std::vector<double> values;
            for (const auto& [u, v] : parameters) {
                values.push_back(first ? u : v);
            }
            std::sort(values.begin(), values.end());
            values.erase(std::unique(values.begin(), values.end(),
                                     [](double a, double b) { return std::abs(a - b) < 1e-12; }),
                         values.end());
            return values;
        };
        const bool columns_in_u = distinct(true).size() == 4;
        const std::vector<double> seen = distinct(columns_in_u);
        ASSERT_EQ(seen.size(), 4u);
        // The first point belongs to the column x = 0, whose parameter is 0, or 1 if the axis came
        // out mirrored. Any threshold between the two would tell them apart.
        const double first_column = columns_in_u ? parameters.front().first : parameters.front().second;
        const bool reversed = first_column > 0.5;
        for (int k = 0; k < 4; ++k) {
            // The values seen are sorted upwards, so on a mirrored axis entry k corresponds to
            // column 3 - k measured from the other end. For chord length, entry 1 is then 1 - 4/9
            // = 5/9.
            EXPECT_NEAR(seen[std::size_t(k)], reversed ? 1.0 - c.u[std::size_t(3 - k)] : c.u[std::size_t(k)], 1e-12);
        }
    }
}

TEST(MatrixSolverTest, ConditionNumberIsMeasured)
{
    // Two data rows on a 2 x 2 bilinear grid (too few to fix the net) lean on the smoothing
    // term: the condition estimate says so, while a full sample is well conditioned.
    const ParametricGrid grid(1, 1, 2, 2);
    SystemBuilder builder(SystemBuilderOptions(), 1e-12);
    MatrixSolver solver{SolverConfiguration()};
    // The points may all be equal because the basis rows depend on the parameters, not on the
    // positions. The lambda solves one system and hands back its condition estimate.
    const auto conditionOf = [&](const std::vector<std::pair<double, double>>& parameters) {
        std::vector<Point3D> points(parameters.size(), Point3D(1, 2, 3));
        SolutionMetrics metrics;
        solver.solve_surface_system(builder.build_system(points, parameters, ConstraintSet(1e-10), grid), metrics);
        EXPECT_TRUE(metrics.success) << metrics.message;
        return metrics.condition_number;
    };
    // At the four corners each bilinear function is 1 at its own corner and 0 at the others, so
    // the data rows fix all four control points directly. Two opposite corners fix only two of
    // them.
    EXPECT_LT(conditionOf({{0, 0}, {1, 0}, {0, 1}, {1, 1}}), 10.0);
    EXPECT_GT(conditionOf({{0, 0}, {1, 1}}), 1e6);
}

// All solvers get the same system, 144 points for 25 control points, so any difference in the nets
// comes from the method.
TEST(MatrixSolverTest, MethodsAgreeAndGmresSaysItIsMissing)
{
    const auto points = cloud(bicubicPatch, 12, 0.0);
    const auto parameters = SurfaceReconstructor::parameterize(points);
    const ParametricGrid grid(3, 3, 5, 5);
    const SystemMatrix system =
        SystemBuilder(SystemBuilderOptions(), 1e-12).build_system(points, parameters, ConstraintSet(1e-10), grid);
    std::vector<Point3D> reference;
    for (const SolverMethod method : {SolverMethod::DIRECT_LU, SolverMethod::DIRECT_QR, SolverMethod::DIRECT_SVD,
                                      SolverMethod::ITERATIVE_CG}) {
        SolverConfiguration config;
        config.method = method;
        MatrixSolver solver(config);
        SolutionMetrics metrics;
        const auto net = solver.solve_surface_system(system, metrics);
        // A method that did not succeed may leave no usable net, so the comparison below must not
        // be reached in that case.
        ASSERT_TRUE(metrics.success) << matrix_utils::method_to_string(method);
        // The method reported must be the one asked for. Otherwise a silent fallback to another
        // solver would make the methods seem to agree.
        EXPECT_EQ(metrics.method_used, method);
        // The first method in the list supplies the reference and is compared with itself; the
        // ones after it are held against its net.
        if (reference.empty())
            reference = net;
        for (std::size_t i = 0; i < net.size(); ++i)
            EXPECT_LT(net[i].distanceTo(reference[i]), 1e-6) << matrix_utils::method_to_string(method);
    }
    SolverConfiguration gmres;
    gmres.method = SolverMethod::ITERATIVE_GMRES;
    SolutionMetrics metrics;
    MatrixSolver(gmres).solve_surface_system(system, metrics);
    // Asking for this method does not fail the solve. The metrics name the method that was really
    // used, so a caller who needs to know must read that field and not the configuration.
    EXPECT_EQ(metrics.method_used, SolverMethod::DIRECT_SVD); // the fallback did the work
    EXPECT_TRUE(metrics.success);
}

// TearDown runs even after a failed ASSERT, so the file is removed however the test ends.
class ConstraintFileTest : public ::testing::Test {
protected:
    void TearDown() override { std::remove(path.c_str()); }
    // Opening the stream replaces any earlier content, and the temporary is destroyed at the end
    // of the statement. The text is therefore flushed and the file closed before an import reads
    // it.
    void write(const std::string& text) { std::ofstream(path) << text; }
    // One file per test: the tests may run side by side.
    std::string path = ::testing::TempDir() + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                       "_constraints.txt";
};

TEST_F(ConstraintFileTest, RoundTripsAtFullPrecision)
{
    ConstraintSet set(1e-10);
    // The values 1/3 and 1/7 have no finite decimal form. They come back equal only if enough
    // digits are written, and seventeen significant ones are needed for a double in general.
    set.add_constraint(Constraint::position_constraint(Point3D(1.0 / 3, 2e-7, -5), 0.125, 1.0 / 7, 2.5));
    set.add_constraint(
        Constraint::tangent_constraint(Point3D(0, 1, 0), 0.9, 0.1, orn::foundation::Vector3D(0.1, 0, 3), false, 1));
    // The second constraint is switched off before the export, so the active flag has to travel
    // through the file too.
    set.set_constraint_active(1, false);
    ASSERT_TRUE(set.export_to_file(path));
    ConstraintSet back(1e-10);
    ASSERT_TRUE(back.import_from_file(path).ok);
    // The checks below index two constraints, so a short import has to stop the test here.
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back.all()[0].position.x(), 1.0 / 3);
    EXPECT_EQ(back.all()[0].v, 1.0 / 7);
    // The `false` passed to the tangent constraint selects the v direction, and it must be stored
    // as the v type.
    EXPECT_EQ(back.all()[1].type, ConstraintType::G1_TANGENT_V);
    EXPECT_FALSE(back.all()[1].active);
}

TEST_F(ConstraintFileTest, BadFilesAreRefusedWithTheirLineAndLeaveTheSetAlone)
{
    ConstraintSet set(1e-10);
    set.add_constraint(Constraint::position_constraint(Point3D(1, 2, 3), 0.5, 0.5, 1));
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"# header\n0 0.5 0.5 1 2 3 1 2 3 1\n", "line 2"},                // truncated: ten fields
        {"0 0.5 0.5 1 2 3 1 2 3 1 1\n0 0.5 abc 1 2 3 1 2 3 1 1\n", "line 2"}, // non-numeric
        {"\n\n9 0.5 0.5 1 2 3 1 2 3 1 1\n", "unknown constraint type 9"},
        {"0 0.5 0.5 1 2 3 1 2 3 1 1 extra\n", "line 1"},
    };
    for (const auto& c : cases) {
        write(c.text);
        const ConstraintFileResult result = set.import_from_file(path);
        EXPECT_FALSE(result.ok) << c.text;
        EXPECT_NE(result.error.find(c.expected), std::string::npos) << result.error;
        // The second case starts with a good record before the bad one. The size stays at 1, which
        // shows that an import takes over nothing from a file it refuses.
        EXPECT_EQ(set.size(), 1u);
    }
    // All three records are well formed, but the second has the parameter 1.5 and the third a 0 in
    // its tenth field. Such records are dropped with their line numbers and do not fail the
    // import.
    write("0 0.5 0.5 1 2 3 1 2 3 1 1\n0 1.5 0.5 1 2 3 1 2 3 1 1\n0 0.2 0.5 1 2 3 1 2 3 0 1\n");
    const ConstraintFileResult result = set.import_from_file(path);
    ASSERT_TRUE(result.ok);
    // The set held one constraint before and one record was accepted. A size of 1 means that the
    // import replaces the content; appending would give 2.
    EXPECT_EQ(set.size(), 1u);
    EXPECT_EQ(result.dropped_lines, (std::vector<int>{2, 3}));
}

TEST(ConstraintSetTest, ValidationAndConflicts)
{
    ConstraintSet set(1e-10);
    // The bound on u is strict: even 1e-7 above 1 is refused, with no rounding allowance.
    EXPECT_FALSE(set.add_constraint(Constraint::position_constraint(Point3D(), 1.0000001, 0, 1)));
    EXPECT_FALSE(set.add_constraint(Constraint::position_constraint(Point3D(), 0.5, 0.5, 0)));
    // A default tangent vector has no length and so gives no direction to hold.
    EXPECT_FALSE(set.add_constraint(
        Constraint::tangent_constraint(Point3D(), 0.5, 0.5, orn::foundation::Vector3D(), true, 1)));
    // The refused constraints took no index, so this one is number 0, the tangent 1 and the second
    // position 2. The conflict message below uses these numbers.
    EXPECT_TRUE(set.add_constraint(Constraint::position_constraint(Point3D(), 0.5, 0.5, 1)));
    EXPECT_TRUE(set.add_constraint(
        Constraint::tangent_constraint(Point3D(), 0.5, 0.5, orn::foundation::Vector3D(1, 0, 0), true, 1)));
    EXPECT_TRUE(set.validate_constraints());
    // Adding succeeds although a position already exists at the same parameters. Contradictions
    // are found by validation and not by add_constraint, so a set has to be validated before it is
    // used.
    EXPECT_TRUE(set.add_constraint(Constraint::position_constraint(Point3D(1, 1, 1), 0.5, 0.5, 1)));
    const auto errors = set.get_validation_errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Constraints 0 and 2 conflict at same parameter location (0.5, 0.5)");
    EXPECT_TRUE(set.has_parameter_conflicts());
    // Three constraints against 2 would leave a negative number; the estimate stops at 0.
    EXPECT_EQ(constraint_utils::estimate_degrees_of_freedom(2, set), 0);
}

class ReconstructionApiTest : public tolvane_test::RegistryTest {};

// The flat interface takes coordinates as x, y, z in one array. The count passed beside it is the
// number of points, a third of the array's size.
std::vector<double> flat(const std::vector<Point3D>& points)
{
    std::vector<double> values;
    for (const auto& p : points)
        values.insert(values.end(), {p.x(), p.y(), p.z()});
    return values;
}

TEST_F(ReconstructionApiTest, ReconstructsIntoTheSurfaceRegistryAndKeepsItsMeasures)
{
    // A refused configuration returns -1, while valid handles start at 1000. Testing against 1000
    // covers both the failure and the handle range.
    const int id = create_zevovid_ozidur4_reconstructor(1, 0, 8, 8, 1e-3, 0.1);
    ASSERT_GE(id, 1000);
    auto points = flat(cloud(quarterCylinder, 30, 0.0));
    int surface = 0;
    double score = 0;
    // The error starts at 1, far above the bound, so an output left unwritten would fail the
    // check.
    double error = 1;
    // The count 900 is the 30 x 30 points; the array holds 2700 numbers.
    ASSERT_EQ(zevovid_ozidur4_reconstruct(id, points.data(), 900, nullptr, nullptr, 0, &surface, &score, &error), 1)
        << tolvane_test::lastError();
    EXPECT_GT(surface, 0);
    EXPECT_LT(error, 1e-3);
    // The score is 1 / (1 + (error / tolerance)^2). An error equal to the tolerance gives 0.5, so
    // an error below 1e-3 must score above one half.
    EXPECT_DOUBLE_EQ(score, 1.0 / (1.0 + (error / 1e-3) * (error / 1e-3)));
    EXPECT_GT(score, 0.5);
    // The outputs start at values a real measurement cannot have, so that each one checked is
    // known to have been written.
    double seconds = -1;
    double memory = -1;
    int gu = 0;
    int gv = 0;
    int outliers = -1;
    ASSERT_EQ(zevovid_ozidur4_get_metrics(id, &seconds, &memory, &gu, &gv, &outliers), 1);
    EXPECT_EQ(gu, 8); // the grid asked for
    EXPECT_EQ(gv, 8);
    EXPECT_GT(memory, 0.0);
    EXPECT_EQ(outliers, 0);
    // The stored surface passes through the cloud as the metrics say.
    const HostPoint3D p = evaluate_surface_at_parameter(surface, 0.5, 0.5);
    EXPECT_NEAR(std::hypot(p.x, p.y), 2.0, 1e-3);

    // Far beyond a tolerance the score falls towards 0.
    const int strict = create_zevovid_ozidur4_reconstructor(1, 0, 4, 4, 1e-7, 0.1);
    ASSERT_GE(strict, 1000);
    ASSERT_EQ(zevovid_ozidur4_reconstruct(strict, points.data(), 900, nullptr, nullptr, 0, &surface, &score, &error), 1)
        << tolvane_test::lastError();
    // An error of ten tolerances gives 1 / (1 + 100) = 0.0099, so this condition is what makes the
    // bound of 0.01 below hold.
    ASSERT_GT(error, 10 * 1e-7);
    EXPECT_LT(score, 0.01);
    EXPECT_DOUBLE_EQ(score, 1.0 / (1.0 + (error / 1e-7) * (error / 1e-7)));
    delete_zevovid_ozidur4_reconstructor(strict);
}

// Each strategy runs its own route from the grid asked for, and what it used is reported: an asked
// 30 x 30 grid is neither cut by the adaptive strategy nor by a constraint, hierarchical fitting
// ends at or below it, and the robust strategy reports that it left outliers out.
TEST_F(ReconstructionApiTest, StrategiesKeepTheAskedGridAndReportWhatTheyUsed)
{
    // Seventy samples per side give 4900 points, enough for the 900 control points of a 30 x 30
    // net.
    auto clean = cloud(saddle, 70, 0.0);
    auto spoiled = clean;
    // Every hundredth point from index 11 on is raised by 5, which makes 49 outliers among 4900
    // points, one percent.
    for (std::size_t k = 11; k < spoiled.size(); k += 100)
        spoiled[k] = Point3D(spoiled[k].x(), spoiled[k].y(), spoiled[k].z() + 5.0);
    const auto cleanValues = flat(clean);
    const auto spoiledValues = flat(spoiled);
    // The two flags choose what the run gets besides its strategy: a position constraint, and the
    // spoiled cloud in place of the clean one.
    struct Case {
        const char* name;
        int strategy;
        bool constrained;
        bool withOutliers;
    };
    const std::vector<Case> cases{{"adaptive", 1, false, false},
                                  {"constrained", 0, true, false},
                                  {"hierarchical", 2, false, false},
                                  {"robust", 4, false, true}};
    for (const Case& c : cases) {
        const int id = create_zevovid_ozidur4_reconstructor(1, c.strategy, 30, 30, 1e-3, 0.1);
        ASSERT_GE(id, 1000) << c.name;
        // Each case creates a set, and it stays empty where no constraint is wanted. The
        // constrained call accepts an empty set, so all four strategies can go through the same
        // entry point.
        const int set = zevovid_ozidur4_create_constraint_set(1e-10);
        if (c.constrained) {
            // The position is taken from the sampled shape itself, so the constraint agrees with
            // the points and should not force a finer net.
            const Point3D on = saddle(0.5, 0.5);
            ASSERT_EQ(zevovid_ozidur4_add_position_constraint(set, on.x(), on.y(), on.z(), 0.5, 0.5, 1.0), 1);
        }
        auto values = c.withOutliers ? spoiledValues : cleanValues;
        int surface = 0;
        double score = 0;
        double error = 0;
        double violation = 0;
        ASSERT_EQ(zevovid_ozidur4_reconstruct_constrained(id, values.data(), static_cast<int>(values.size() / 3), set,
                                                          &surface, &score, &error, &violation),
                  1)
            << c.name << ": " << tolvane_test::lastError();
        double seconds = 0;
        double memory = 0;
        int gu = 0;
        int gv = 0;
        int outliers = -1;
        ASSERT_EQ(zevovid_ozidur4_get_metrics(id, &seconds, &memory, &gu, &gv, &outliers), 1);
        EXPECT_EQ(get_surface_u_degree(surface), 3) << c.name;
        // Hierarchical fitting may stop as soon as a coarser net will do, so it has an upper limit
        // and a small lower one. The others must have at least the net asked for.
        if (c.strategy == 2) {
            EXPECT_LE(gu, 30) << c.name;
            EXPECT_GE(gu, 3) << c.name;
        } else {
            EXPECT_GE(gu, 30) << c.name;
            EXPECT_GE(gv, 30) << c.name;
        }
        // Only a lower bound is checked, because how many points are left out depends on the
        // residuals of the fit.
        if (c.withOutliers) {
            EXPECT_GT(outliers, 0) << c.name;
        }
        delete_zevovid_ozidur4_reconstructor(id);
    }
}

TEST_F(ReconstructionApiTest, ConstrainedReconstructionMeetsItsConstraint)
{
    const int id = create_zevovid_ozidur4_reconstructor(1, 3, 4, 4, 1e-3, 0.1);
    const int set = zevovid_ozidur4_create_constraint_set(1e-10);
    // Constraint sets have handles from 10000 on, apart from those of the reconstructors, which
    // start at 1000.
    ASSERT_GE(set, 10000);
    ASSERT_EQ(zevovid_ozidur4_add_position_constraint(set, 0.0, 0.0, 0.25, 0.5, 0.5, 1.0), 1);
    auto points = flat(cloud(saddle, 20, 0.0));
    int surface = 0;
    double score = 0;
    double error = 0;
    // The violation starts at 1, so the check against 1e-9 passes only if the call wrote it.
    double violation = 1;
    ASSERT_EQ(zevovid_ozidur4_reconstruct_constrained(id, points.data(), 400, set, &surface, &score, &error, &violation),
              1)
        << tolvane_test::lastError();
    EXPECT_LT(violation, 1e-9);
    EXPECT_NEAR(evaluate_surface_at_parameter(surface, 0.5, 0.5).z, 0.25, 1e-9);

    // A second position at the same parameters is accepted by the call and turns the set into a
    // contradictory one.
    ASSERT_EQ(zevovid_ozidur4_add_position_constraint(set, 1, 1, 1, 0.5, 0.5, 1.0), 1); // conflicts
    int valid = -1;
    int errors = -1;
    int conflicts = -1;
    ASSERT_EQ(zevovid_ozidur4_validate_constraints(set, &valid, &errors, &conflicts), 1);
    EXPECT_EQ(valid, 0);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(conflicts, 1);
    // The count is taken after the successful run and just before the refused one, so the
    // comparison afterwards shows that the refusal stored no surface.
    const int surfaces = get_surfaces_count();
    EXPECT_EQ(
        zevovid_ozidur4_reconstruct_constrained(id, points.data(), 400, set, &surface, &score, &error, &violation), 0);
    EXPECT_NE(tolvane_test::lastError().find("conflict"), std::string::npos);
    EXPECT_EQ(get_surfaces_count(), surfaces);

    // More positions at distinct parameters than the net has control points: no net meets them
    // all, and the compromise is refused rather than stored.
    const int crowded = zevovid_ozidur4_create_constraint_set(1e-10);
    // The 441 positions lie on a 21 x 21 raster from 0.05 to 0.95. As 21 is odd, the parity of k
    // alternates along both directions, and the heights 1 and -1 form a chequerboard, which a
    // coarse net cannot follow.
    for (int k = 0; k < 21 * 21; ++k) {
        const double u = 0.05 + 0.9 * (k % 21) / 20.0;
        const double v = 0.05 + 0.9 * (k / 21) / 20.0;
        ASSERT_EQ(zevovid_ozidur4_add_position_constraint(crowded, 4 * u, 3 * v, (k % 2 == 0) ? 1.0 : -1.0, u, v, 1.0), 1);
    }
    // No two of these positions share their parameters, so the set passes validation. The refusal
    // therefore comes later, after the solve, and carries a different message from the conflict
    // above.
    const int plain = create_zevovid_ozidur4_reconstructor(1, 0, 4, 4, 1e-3, 0.1);
    EXPECT_EQ(zevovid_ozidur4_reconstruct_constrained(plain, points.data(), 400, crowded, &surface, &score, &error,
                                                      &violation),
              0);
    EXPECT_NE(tolvane_test::lastError().find("contradict"), std::string::npos) << tolvane_test::lastError();
    EXPECT_EQ(get_surfaces_count(), surfaces);
}

// The constrained dialog's own example: a car-hood panel 2.0 by 1.5 of 7 x 5 points (a bilinear
// slope and a crown) and the two tangent-plane constraints of its feature line, a position and
// both derivatives each, of other lengths and heights than the points give them.
std::vector<Point3D> hoodPanel()
{
    // The points are stored with i outer. At the centre, i = 3 and j = 2, the height is 0.15 *
    // 0.25 + 0.05 = 0.0875.
    std::vector<Point3D> panel;
    for (int i = 0; i <= 6; ++i) {
        for (int j = 0; j <= 4; ++j) {
            const double u = i / 6.0;
            const double v = j / 4.0;
            panel.emplace_back(2.0 * u, 1.5 * v,
                               0.15 * (1.0 - u) * (1.0 - v) +
                                   0.05 * std::sin(std::numbers::pi * u) * std::sin(std::numbers::pi * v));
        }
    }
    return panel;
}

// One record stands for three constraints at the same parameters: the position, the derivative
// along u and the derivative along v, which share one weight.
struct HoodTangents {
    Point3D position;
    double u, v;
    Eigen::Vector3d along_u, along_v;
    double weight;
};

// At the centre the panel has height 0.0875 and the first record asks for 0.18. The panel's own
// derivatives are about 2.0 in x and 1.5 in y, and both records ask for 1.0, so the constraints
// really do pull against the points.
const HoodTangents kHoodFeatureLine[] = {
    {Point3D(1.0, 0.75, 0.18), 0.5, 0.5, {1.0, 0.0, 0.03}, {0.0, 1.0, 0.03}, 1.0},
    {Point3D(0.8, 0.4, 0.15), 0.4, 0.3, {1.0, 0.0, 0.05}, {0.0, 1.0, 0.02}, 0.8},
};

Eigen::AlignedBox3d boxOf(const std::vector<Point3D>& points)
{
    // The default box is empty, and the first point extended into it makes it that single point.
    // No start value is needed.
    Eigen::AlignedBox3d box;
    for (const Point3D& p : points)
        box.extend(p.asVector());
    return box;
}

// The hood example solved on the 8 x 8 bicubic net the dialog asks for. The net has more poles than the points fix and the constraints pull against the
// points; the fit must hold the constraints exactly (positions evaluated, derivatives by central
// differences) and keep every control point, which bounds each cell, within the points' box
// grown by its diagonal.
TEST(ConstrainedSolveTest, AHoodPanelOnANetWithPolesToSpareKeepsToItsPointsAndHoldsItsConstraints)
{
    // The shape is solved through the builder and the solver directly, so the net can be judged
    // before any check the reconstructor would add.
    const std::vector<Point3D> panel = hoodPanel();
    const Eigen::AlignedBox3d box = boxOf(panel);
    ConstraintSet constraints(1e-10);
    for (const HoodTangents& c : kHoodFeatureLine) {
        ASSERT_TRUE(constraints.add_constraint(Constraint::position_constraint(c.position, c.u, c.v, c.weight)));
        ASSERT_TRUE(constraints.add_constraint(
            Constraint::tangent_constraint(c.position, c.u, c.v, orn::foundation::Vector3D(c.along_u), true, c.weight)));
        ASSERT_TRUE(constraints.add_constraint(
            Constraint::tangent_constraint(c.position, c.u, c.v, orn::foundation::Vector3D(c.along_v), false, c.weight)));
    }
    // The points where the reconstructor puts them, uniformly along the axes of their own plane
    // and outline, which need not be the axes the constraints were written in.
    SurfaceReconstructor reconstructor{ReconstructionConfig()};
    // The same uniform parameters must be used for building the system as the reconstructor would
    // use. Taking i / 6 and j / 4 by hand could differ by swapped or mirrored axes.
    const std::vector<std::pair<double, double>> parameters =
        reconstructor.parameterize(panel, PointParameterization::UNIFORM);
    // The 35 points and 6 constraints give 41 conditions per coordinate for 64 control points. The
    // rest is left to the smoothing term, which must not let free control points swing away.
    const ParametricGrid grid(3, 3, 8, 8);
    const SystemMatrix system = SystemBuilder(SystemBuilderOptions(), 1e-12).build_system(panel, parameters, constraints, grid);
    MatrixSolver solver{SolverConfiguration()};
    SolutionMetrics metrics;
    const std::vector<Point3D> net = solver.solve_surface_system(system, metrics);
    ASSERT_TRUE(metrics.success) << metrics.message;
    ASSERT_EQ(net.size(), 64u);
    // The exterior distance is 0 for a control point inside the box, so `beyond` is the largest
    // excursion outside it.
    double beyond = 0.0;
    for (const Point3D& q : net)
        beyond = std::max(beyond, box.exteriorDistance(q.asVector()));
    // The diagonal is about sqrt(4 + 2.25) = 2.5. By the convex hull property, a bound on the
    // control points bounds the whole surface too.
    EXPECT_LE(beyond, box.diagonal().norm());
    const auto at = [&](double u, double v) { return grid.evaluate_surface(net, u, v).asVector(); };
    // The second record's u = 0.4 falls on an interior knot of the evenly spaced cubic grid. The
    // difference is still valid there, since a cubic has two continuous derivatives at a simple
    // knot.
    constexpr double h = 1e-5;
    for (const HoodTangents& c : kHoodFeatureLine) {
        SCOPED_TRACE(::testing::Message() << "constraint at " << c.u << ", " << c.v);
        EXPECT_LT((at(c.u, c.v) - c.position.asVector()).norm(), 1e-9);
        // The tolerance is looser than for the position because the difference divides rounding
        // errors by 2e-5 and has a truncation error of its own.
        EXPECT_LT(((at(c.u + h, c.v) - at(c.u - h, c.v)) / (2 * h) - c.along_u).norm(), 1e-6);
        EXPECT_LT(((at(c.u, c.v + h) - at(c.u, c.v - h)) / (2 * h) - c.along_v).norm(), 1e-6);
    }
}

// The constrained dialog's hood example through the flat interface, as the dialog sends it: high
// quality, the constrained strategy, an 8 x 8 bicubic net asked for, and each tangent record as a
// position and its two derivatives. Whatever the parameterisation, the surface stored has the net
// asked for, holds every constraint (positions evaluated, derivatives by central differences) and
// keeps to the points' reach: every control point, and so every cell its hull bounds, lies within
// the points' box grown by its diagonal.
TEST_F(ReconstructionApiTest, TheHoodPanelExampleKeepsItsNetItsConstraintsAndItsPointsReach)
{
    std::vector<double> panel = flat(hoodPanel());
    const Eigen::AlignedBox3d box = boxOf(hoodPanel());
    // One set serves all four runs below and is deleted after them. A reconstruction reads the set
    // and leaves it usable for the next.
    const int set = zevovid_ozidur4_create_constraint_set(1e-10);
    ASSERT_GE(set, 10000);
    for (const HoodTangents& c : kHoodFeatureLine) {
        const Eigen::Vector3d p = c.position.asVector();
        ASSERT_EQ(zevovid_ozidur4_add_position_constraint(set, p.x(), p.y(), p.z(), c.u, c.v, c.weight), 1);
        // The number paired with each vector is the direction flag of the call: 1 for the
        // derivative along u, 0 for the one along v.
        for (const auto& [d, along_u] : {std::pair{c.along_u, 1}, std::pair{c.along_v, 0}})
            ASSERT_EQ(zevovid_ozidur4_add_tangent_constraint(set, p.x(), p.y(), p.z(), c.u, c.v, d.x(), d.y(), d.z(),
                                                             along_u, c.weight),
                      1);
    }
    const double reach = box.diagonal().norm();
    // These are the four accepted parameterization codes; 4 is refused in the bad-input test
    // below.
    for (const int parameterization : {0, 1, 2, 3}) {
        SCOPED_TRACE(::testing::Message() << "parameterization " << parameterization);
        const int id = create_zevovid_ozidur4_reconstructor(2, 3, 8, 8, 1e-6, 0.1);
        ASSERT_GE(id, 1000);
        // The form belongs to the reconstructor and has to be set before the run. The two threes
        // are the degrees in u and v.
        ASSERT_EQ(zevovid_ozidur4_set_surface_form(id, 3, 3, parameterization), 1) << tolvane_test::lastError();
        int surface = 0;
        double score = 0;
        double error = 0;
        double violation = 1;
        ASSERT_EQ(zevovid_ozidur4_reconstruct_constrained(id, panel.data(), 35, set, &surface, &score, &error,
                                                          &violation),
                  1)
            << tolvane_test::lastError();
        EXPECT_LT(violation, 1e-9);
        // The buffer holds x, y and z of 64 control points, 192 numbers. The call is given the
        // capacity in points and returns the number of points written.
        std::vector<double> net(3 * 64);
        int nu = 0;
        int nv = 0;
        ASSERT_EQ(get_surface_control_points(surface, net.data(), 64, &nu, &nv), 64);
        EXPECT_EQ(nu, 8);
        EXPECT_EQ(nv, 8);
        double beyond = 0.0;
        // Control point k occupies entries 3k to 3k + 2 of the buffer.
        for (int k = 0; k < 64; ++k)
            beyond = std::max(beyond, box.exteriorDistance(Eigen::Vector3d(net[3 * k], net[3 * k + 1], net[3 * k + 2])));
        EXPECT_LE(beyond, reach);
        // The stored surface is evaluated through the registry, so these checks cover the stored
        // result and not an intermediate net.
        const auto at = [&](double u, double v) {
            const HostPoint3D p = evaluate_surface_at_parameter(surface, u, v);
            return Eigen::Vector3d(p.x, p.y, p.z);
        };
        constexpr double h = 1e-5;
        for (const HoodTangents& c : kHoodFeatureLine) {
            SCOPED_TRACE(::testing::Message() << "constraint at " << c.u << ", " << c.v);
            // The position tolerance is scaled by the size of the panel, here about 2.5e-9.
            EXPECT_LT((at(c.u, c.v) - c.position.asVector()).norm(), 1e-9 * reach);
            EXPECT_LT(((at(c.u + h, c.v) - at(c.u - h, c.v)) / (2 * h) - c.along_u).norm(), 1e-6);
            EXPECT_LT(((at(c.u, c.v + h) - at(c.u, c.v - h)) / (2 * h) - c.along_v).norm(), 1e-6);
        }
        delete_zevovid_ozidur4_reconstructor(id);
    }
    zevovid_ozidur4_delete_constraint_set(set);
}

// A constraint that no surface near its points can hold: the fit must pass 50 above a panel of
// height 0.2, so whatever bending it takes it leaves the points' reach, and it is refused with
// how far, storing nothing, as an unconstrained fit would be.
TEST_F(ReconstructionApiTest, AConstrainedFitBeyondItsPointsReachIsRefusedNamingHowFar)
{
    std::vector<double> panel;
    for (int i = 0; i <= 6; ++i) {
        // The height rises from 0 along two edges to 0.2 * 24 / 24 = 0.2 at the far corner, so the
        // panel is almost flat against the 50 asked for.
        for (int j = 0; j <= 4; ++j)
            panel.insert(panel.end(), {2.0 * i / 6.0, 1.5 * j / 4.0, 0.2 * (i * j) / 24.0});
    }
    const int set = zevovid_ozidur4_create_constraint_set(1e-10);
    // The parameters are the middle of the panel and x and y match it. Only the height pulls the
    // surface away.
    ASSERT_EQ(zevovid_ozidur4_add_position_constraint(set, 1.0, 0.75, 50.0, 0.5, 0.5, 1.0), 1);
    const int id = create_zevovid_ozidur4_reconstructor(2, 3, 8, 8, 1e-6, 0.1);
    const int surfaces = get_surfaces_count();
    int surface = 0;
    double score = 0;
    double error = 0;
    double violation = 0;
    EXPECT_EQ(zevovid_ozidur4_reconstruct_constrained(id, panel.data(), 35, set, &surface, &score, &error, &violation),
              0);
    // The message is copied at once, since later calls through the interface may replace the last
    // error.
    const std::string reason = tolvane_test::lastError();
    EXPECT_NE(reason.find("leaves the data's reach"), std::string::npos) << reason;
    // The figure named is measured over the cells that hold points, beyond the box's diagonal;
    // the fit refused is the bent one closest to the points, not a free swing far past the
    // constraint's own 49.8 above the box.
    const auto at = reason.find("comes up to ");
    ASSERT_NE(at, std::string::npos) << reason;
    // The search text is 12 characters long, so the number starts right behind it; stod stops at
    // the first character that is not part of it.
    const double figure = std::stod(reason.substr(at + 12));
    // The lower bound is the box's diagonal, sqrt(4 + 2.25 + 0.04) = 2.51: a figure below it would
    // not have been a reason to refuse. The upper bound is 99.6.
    EXPECT_GT(figure, std::hypot(2.0, 1.5, 0.2)) << reason;
    EXPECT_LT(figure, 2 * 49.8) << reason;
    EXPECT_EQ(get_surfaces_count(), surfaces);
    delete_zevovid_ozidur4_reconstructor(id);
    zevovid_ozidur4_delete_constraint_set(set);
}

TEST_F(ReconstructionApiTest, BadInputIsRefusedWithAReasonAndStoresNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const int id = create_zevovid_ozidur4_reconstructor(1, 0, 4, 4, 1e-3, 0.1);
    const int set = zevovid_ozidur4_create_constraint_set(1e-10);
    // Sixteen valid points are more than the minimum of nine, so each case below fails for the one
    // fault it is named after.
    auto points = flat(cloud(saddle, 4, 0.0));
    auto bad = points;
    // Entry 5 is the z coordinate of the second point, which checks that the scan covers all
    // coordinates and goes beyond the first point.
    bad[5] = nan;
    int surface = 0;
    double a = 0;
    double b = 0;
    double c = 0;
    const int surfaces = get_surfaces_count();
    // Each call is wrapped in a function so that the loop can clear the last error before making
    // it. The expected value is -1 for a refused creation and 0 for the other calls.
    struct Case {
        const char* name;
        int expected;
        std::function<int()> call;
    };
    const Case cases[] = {
        {"quality 4", -1, [] { return create_zevovid_ozidur4_reconstructor(4, 0, 4, 4, 1e-3, 0.1); }},
        {"strategy 5", -1, [] { return create_zevovid_ozidur4_reconstructor(1, 5, 4, 4, 1e-3, 0.1); }},
        {"zero tolerance", -1, [] { return create_zevovid_ozidur4_reconstructor(1, 0, 4, 4, 0.0, 0.1); }},
        {"NaN tolerance", 0, [&] { return zevovid_ozidur4_update_config(id, 1, 0, nan, 0.1); }},
        {"degree 10", 0, [&] { return zevovid_ozidur4_set_surface_form(id, 10, 3, 1); }},
        {"negative degree", 0, [&] { return zevovid_ozidur4_set_surface_form(id, 3, -1, 1); }},
        {"parameterization 4", 0, [&] { return zevovid_ozidur4_set_surface_form(id, 3, 3, 4); }},
        {"form of unknown reconstructor", 0, [] { return zevovid_ozidur4_set_surface_form(999, 3, 3, 1); }},
        {"unknown reconstructor", 0,
         [&] { return zevovid_ozidur4_reconstruct(999, points.data(), 16, nullptr, nullptr, 0, &surface, &a, &b); }},
        {"8 points", 0,
         [&] { return zevovid_ozidur4_reconstruct(id, points.data(), 8, nullptr, nullptr, 0, &surface, &a, &b); }},
        {"null points", 0,
         [&] { return zevovid_ozidur4_reconstruct(id, nullptr, 16, nullptr, nullptr, 0, &surface, &a, &b); }},
        {"NaN point", 0,
         [&] { return zevovid_ozidur4_reconstruct(id, bad.data(), 16, nullptr, nullptr, 0, &surface, &a, &b); }},
        {"unknown set", 0,
         [&] { return zevovid_ozidur4_reconstruct_constrained(id, points.data(), 16, 77, &surface, &a, &b, &c); }},
        {"u outside", 0, [&] { return zevovid_ozidur4_add_position_constraint(set, 0, 0, 0, 1.2, 0.5, 1); }},
        {"weight 0", 0, [&] { return zevovid_ozidur4_add_position_constraint(set, 0, 0, 0, 0.5, 0.5, 0); }},
        {"zero tangent", 0,
         [&] { return zevovid_ozidur4_add_tangent_constraint(set, 0, 0, 0, 0.5, 0.5, 0, 0, 0, 1, 1); }},
        {"unknown set delete", 0, [] { return zevovid_ozidur4_delete_constraint_set(5); }},
        {"unknown reconstructor delete", 0, [] { return delete_zevovid_ozidur4_reconstructor(5); }},
        {"import missing file", 0,
         [&] { return zevovid_ozidur4_import_constraint_set(set, "/nonexistent/dir/file.txt", nullptr); }},
    };
    for (const Case& test : cases) {
        // Without this reset, the message of the previous case would still be there and a refusal
        // that gives no reason would go unnoticed.
        orn_internal::setLastError("");
        EXPECT_EQ(test.call(), test.expected) << test.name;
        EXPECT_FALSE(tolvane_test::lastError().empty()) << test.name;
    }
    // One comparison after the loop covers all refused reconstructions, as none of the cases may
    // add a surface.
    EXPECT_EQ(get_surfaces_count(), surfaces);
    // The start values are the opposite of what is expected, so an output that was not written
    // shows up.
    int valid = 0;
    int errors = 1;
    int conflicts = 1;
    ASSERT_EQ(zevovid_ozidur4_validate_constraints(set, &valid, &errors, &conflicts), 1);
    EXPECT_EQ(valid, 1); // the refused constraints left the set empty
    EXPECT_EQ(errors, 0);
}

} // namespace

namespace {

TEST(QualityAssessorTest, MetricsAreMeasuredOnTheSurfaceAndFollowItsChanges)
{
    const auto points = cloud(quarterCylinder, 30, 0.0);
    ReconstructionMetrics metrics;
    // The surface is held by a pointer that allows changes, because the test moves its control
    // points between the two assessments.
    auto surface = reconstruct(points, 7, metrics);
    ASSERT_TRUE(surface);
    // Curvatures of a cylinder of radius 2: 1/2 across, 0 along (the sign follows the normal).
    const auto [k1, k2] = QualityAssessor::principal_curvatures(*surface, 0.4, 0.6);
    // Comparing the larger and the smaller magnitude leaves open which of the two curvatures is
    // returned first and which sign they have.
    EXPECT_NEAR(std::max(std::abs(k1), std::abs(k2)), 0.5, 0.02);
    EXPECT_NEAR(std::min(std::abs(k1), std::abs(k2)), 0.0, 0.02);

    ConstraintSet constraints(1e-10);
    // The origin lies on the cylinder's axis. The surface is 2 away from that axis, so the
    // distance to the origin is 2 plus the share of the height, and the violation must exceed 2.
    constraints.add_constraint(Constraint::position_constraint(Point3D(0, 0, 0), 0.5, 0.5, 1.0));
    const QualityAssessor assessor{AssessmentConfig()};
    const QualityReport before = assessor.assess(*surface, points, surface->parameters, constraints);
    // The checks below address the assessments by index, so the test stops here if there are not
    // six. Index 2 is the constraint satisfaction.
    ASSERT_EQ(before.assessments.size(), 6u);
    // The constraint was not part of the fit: the surface misses it by its own distance from it.
    EXPECT_NEAR(QualityAssessor::constraint_violation(*surface, constraints.all()[0]),
                surface->grid->evaluate_surface(surface->control_points, 0.5, 0.5).distanceTo(Point3D(0, 0, 0)), 1e-12);
    EXPECT_GT(QualityAssessor::constraint_violation(*surface, constraints.all()[0]), 2.0);
    EXPECT_EQ(before.assessments[2].score, 0.0);
    EXPECT_FALSE(before.passes_quality_gates); // the missed constraint is critical
    ASSERT_FALSE(before.key_issues.empty());
    // The search from position 0 is a prefix test: the critical issue has to open the first entry
    // of the list.
    EXPECT_EQ(before.key_issues.front().rfind("Constraint Satisfaction is Critical", 0), 0u);
    EXPECT_NE(before.executive_summary.find("Quality Gates: FAIL"), std::string::npos);
    EXPECT_EQ(before.detailed_metrics.at("Constraint Satisfaction_score"), 0.0);

    // The control points get a ripple of at most 0.01 in z, while the parameters and the points
    // stay as they were. The same assessor then has to measure the changed net and not repeat its
    // earlier results.
    for (auto& p : surface->control_points)
        p = Point3D(p.x(), p.y(), p.z() + 0.01 * std::sin(7 * p.x() + 5 * p.y()));
    const QualityReport after = assessor.assess(*surface, points, surface->parameters, constraints);
    for (std::size_t m : {0u, 1u, 4u})
        EXPECT_NE(after.assessments[m].score, before.assessments[m].score)
            << quality_utils::metric_to_string(after.assessments[m].metric);
    // The net was fitted to these points, so rippling it can only be expected to make the first
    // score worse.
    EXPECT_LT(after.assessments[0].score, before.assessments[0].score);
    // A score a little under its threshold, 0.8 against 0.85, is still acceptable and not yet a
    // failure.
    EXPECT_EQ(QualityAssessor::score_to_severity(0.8, 0.85), AssessmentSeverity::ACCEPTABLE);
}

} // namespace

namespace {

TEST(ParameterizationUtilsTest, DistortionTensorIsTheMetricOfTheLocalJacobian)
{
    std::vector<Point3D> points;
    std::vector<std::pair<double, double>> params;
    for (int i = 0; i <= 20; ++i) {
        for (int j = 0; j <= 20; ++j) {
            const double u = i / 20.0;
            const double v = j / 20.0;
            params.emplace_back(u, v);
            // The tensor is J^T J: the columns (2, 0, 0) and (1, 3, 0) give 4, 2 and 1 + 9 = 10,
            // with the mixed entry 2 stored twice. The map is linear, so a local estimate has no
            // truncation error.
            points.emplace_back(2 * u + v, 3 * v, 0.0); // J = [[2, 1], [0, 3], [0, 0]]
        }
    }
    const auto tensor = parameterization_utils::compute_distortion_tensor(points, params, 0.5, 0.5);
    EXPECT_NEAR(tensor[0], 4.0, 1e-12);
    EXPECT_NEAR(tensor[1], 2.0, 1e-12);
    EXPECT_NEAR(tensor[2], 2.0, 1e-12);
    EXPECT_NEAR(tensor[3], 10.0, 1e-12);
    // Two pairs stand against 441 points. The answer is a tensor of zeros, neither an exception
    // nor a read past the pairs.
    const std::vector<std::pair<double, double>> two{{0.5, 0.5}, {0.52, 0.5}};
    EXPECT_EQ(parameterization_utils::compute_distortion_tensor(points, two, 0.5, 0.5),
              (std::array<double, 4>{0, 0, 0, 0}));
}

// Uniform samples lie on the surface's own B-spline form, u outer; measured at their parameters
// they have no error, and moved by known offsets they have exactly those offsets as errors.
TEST(SurfaceReconstructorAnalysis, SamplesAndTheirMeasuresAgreeWithTheSurface)
{
    for (const unsigned seed : {5U, 17U, 91U}) {
        ReconstructionMetrics metrics;
        const auto result = reconstruct(cloud(bicubicPatch, 20, 0.0, seed), 6, metrics);
        ASSERT_NE(result, nullptr) << metrics.error_message;
        const SurfaceReconstructor reconstructor{ReconstructionConfig{}};
        constexpr int nu = 9;
        constexpr int nv = 7;
        const auto samples = reconstructor.sample_surface_uniform(*result, nu, nv);
        ASSERT_EQ(samples.size(), std::size_t(nu * nv));
        // The surface's own B-spline form gives an independent evaluation of the same net, against
        // which the samples are checked.
        const auto form = result->grid->surface_of(result->control_points);
        // The scale starts at 1, so the tolerance never falls below 1e-12 even for a surface with
        // small coordinates.
        double scale = 1.0;
        for (const auto& p : samples)
            scale = std::max(scale, p.asVector().cwiseAbs().maxCoeff());
        std::vector<std::pair<double, double>> parameters;
        for (int i = 0; i < nu; ++i) {
            for (int j = 0; j < nv; ++j) {
                // The parameters are built in the order of the samples, with u outer: sample (i,
                // j) has index i * 7 + j. Any other order would pair samples with the wrong
                // parameters in the analysis below.
                parameters.emplace_back(double(i) / (nu - 1), double(j) / (nv - 1));
                EXPECT_LT(samples[std::size_t(i * nv + j)].distanceTo(form.evaluate(parameters.back().first,
                                                                                    parameters.back().second)),
                          1e-12 * scale);
            }
        }
        const ReconstructionMetrics on = reconstructor.analyze_reconstruction_quality(*result, samples, parameters);
        ASSERT_TRUE(on.success) << on.error_message;
        EXPECT_LT(on.max_error, 1e-12 * scale);
        // Exact equality shows that the analysis reports the same energy as the separate call on
        // the same surface.
        EXPECT_EQ(on.surface_energy, reconstructor.compute_surface_energy(*result));

        std::mt19937 random(seed);
        std::uniform_real_distribution<double> offset(-0.3, 0.3);
        std::vector<Point3D> moved;
        double squares = 0.0;
        double largest = 0.0;
        for (const auto& p : samples) {
            // Each offset is drawn in its own statement, because the order of evaluation among
            // function arguments is not fixed and the same seed should give the same shift
            // everywhere.
            const double dz = offset(random);
            const double dy = offset(random);
            const double dx = offset(random);
            const Point3D shift(dx, dy, dz);
            moved.emplace_back(p.x() + shift.x(), p.y() + shift.y(), p.z() + shift.z());
            // The error is measured at the fixed parameter and not to the nearest surface point.
            // It is therefore the full length of the shift, at most 0.3 * sqrt(3) = 0.52, even
            // where the shift runs along the surface.
            const double length = shift.asVector().norm();
            squares += length * length;
            largest = std::max(largest, length);
        }
        const ReconstructionMetrics off = reconstructor.analyze_reconstruction_quality(*result, moved, parameters);
        ASSERT_TRUE(off.success);
        EXPECT_NEAR(off.rms_error, std::sqrt(squares / double(moved.size())), 1e-12 * scale);
        EXPECT_NEAR(off.max_error, largest, 1e-12 * scale);

        // One parameter fewer than points: the mismatch is reported as an unsuccessful result and
        // not thrown.
        parameters.pop_back();
        EXPECT_FALSE(reconstructor.analyze_reconstruction_quality(*result, moved, parameters).success);
        // One sample in a direction leaves no step, since the spacing divides by the count minus
        // one.
        EXPECT_THROW(reconstructor.sample_surface_uniform(*result, 1, 5), std::invalid_argument);
        // The product is 10^10 samples, more than a 32-bit int can hold, so the size has to be
        // refused before it is used for an allocation.
        EXPECT_THROW(reconstructor.sample_surface_uniform(*result, 100000, 100000), std::invalid_argument);
    }
    // A default surface has no grid. The analysis answers with success = false, while evaluating
    // such a surface throws, as the next test shows.
    const ReconstructedSurface empty;
    EXPECT_FALSE(SurfaceReconstructor{ReconstructionConfig{}}.analyze_reconstruction_quality(empty, {}, {}).success);
}

// The reconstructor's evaluation is the net's own B-spline form, and its first derivatives agree
// with central differences of it (the error of a difference step h scales with h² times the third
// derivative, bounded here by the net's size).
TEST(SurfaceReconstructorAnalysis, EvaluationAndDerivativesAgreeWithTheNet)
{
    for (const unsigned seed : {4U, 33U, 71U}) {
        ReconstructionMetrics metrics;
        // The noisy 16 x 16 cloud gives the 5 x 5 net some irregular shape, so the derivatives
        // vary over the surface.
        const auto result = reconstruct(cloud(saddle, 16, 0.01, seed), 5, metrics);
        ASSERT_NE(result, nullptr) << metrics.error_message;
        const SurfaceReconstructor reconstructor{ReconstructionConfig{}};
        const auto form = result->grid->surface_of(result->control_points);
        std::mt19937 random(seed);
        // Staying 0.05 away from the border keeps u + h and u - h inside the unit square, where
        // the form is defined.
        std::uniform_real_distribution<double> unit(0.05, 0.95);
        constexpr double h = 1e-4;
        for (int k = 0; k < 20; ++k) {
            const double u = unit(random);
            const double v = unit(random);
            EXPECT_LT(reconstructor.evaluate_surface(*result, u, v).distanceTo(form.evaluate(u, v)), 1e-12);
            orn::foundation::Vector3D du, dv;
            reconstructor.evaluate_surface_derivatives(*result, u, v, du, dv);
            const Eigen::Vector3d fu = (form.evaluate(u + h, v).asVector() - form.evaluate(u - h, v).asVector()) / (2 * h);
            const Eigen::Vector3d fv = (form.evaluate(u, v + h).asVector() - form.evaluate(u, v - h).asVector()) / (2 * h);
            // The bound grows with the length of the derivative, and the added 1 keeps it usable
            // where the derivative is close to zero.
            EXPECT_LT((du.asVector() - fu).norm(), 1e-5 * (1.0 + fu.norm())) << u << ", " << v;
            EXPECT_LT((dv.asVector() - fv).norm(), 1e-5 * (1.0 + fv.norm())) << u << ", " << v;
        }
    }
    const ReconstructedSurface empty;
    const SurfaceReconstructor reconstructor{ReconstructionConfig{}};
    orn::foundation::Vector3D du, dv;
    // An evaluation has no way of reporting failure in its result, so a surface without a grid has
    // to throw.
    EXPECT_THROW(reconstructor.evaluate_surface(empty, 0.5, 0.5), std::invalid_argument);
    EXPECT_THROW(reconstructor.evaluate_surface_derivatives(empty, 0.5, 0.5, du, dv), std::invalid_argument);
}

TEST(SurfaceReconstructorAnalysis, TheOutlierTestFlagsResidualsBeyondTheDeviations)
{
    // Each case gives the residuals, the threshold in standard deviations and the flag expected
    // for each residual.
    struct Case {
        const char* what;
        std::vector<double> residuals;
        double threshold;
        std::vector<bool> flags;
    };
    // In {1, 1, 1, 1, 1, 1, 1, 5.5} (mean 1.5625, population deviation sqrt(2.21484375)) 5.5 lies
    // sqrt(7) = 2.65 deviations from the mean, each 1 lies 1 / sqrt(7) = 0.38.
    const std::vector<double> oneFar{1, 1, 1, 1, 1, 1, 1, 5.5};
    // With equal residuals the deviation is 0 and so is each distance from the mean. Even a
    // threshold of 0 flags none, so the comparison is strict and nothing is divided by zero. The
    // threshold 0.3 lies under both 0.38 and 2.65 and flags all eight.
    for (const Case& c : {Case{"none", {}, 3.0, {}}, Case{"all equal", {2, 2, 2}, 0.0, {false, false, false}},
                          Case{"one far", oneFar, 2.5, {false, false, false, false, false, false, false, true}},
                          Case{"threshold above it", oneFar, 3.0, std::vector<bool>(8, false)},
                          Case{"threshold below the rest", oneFar, 0.3, std::vector<bool>(8, true)}}) {
        EXPECT_EQ(SurfaceReconstructor::apply_statistical_outlier_test(c.residuals, c.threshold), c.flags) << c.what;
    }
}

// Runs count by strategy, a repeated grid is taken from the cache (and fits as a new one would),
// a new configuration builds it again, and refused runs are told through the callback.
TEST(SurfaceReconstructorAnalysis, StatisticsCacheAndLogFollowTheRuns)
{
    ReconstructionConfig config;
    config.initial_grid_u = 5;
    config.initial_grid_v = 5;
    SurfaceReconstructor reconstructor(config);
    std::vector<std::string> logged;
    // The callback keeps a reference to the vector, so `logged` has to stay alive for as long as
    // the reconstructor may log.
    reconstructor.set_log_callback([&](const std::string& line) { logged.push_back(line); });
    const auto points = cloud(bicubicPatch, 15, 0.0, 3);
    ReconstructionMetrics first_metrics;
    const auto first = reconstructor.reconstruct_surface(points, ConstraintSet(1e-10), first_metrics);
    ASSERT_NE(first, nullptr) << first_metrics.error_message;
    // This is a copy on purpose: the figures after the first run are compared with those after the
    // second.
    const auto after_one = reconstructor.get_performance_statistics();
    EXPECT_EQ(after_one.total_reconstructions, 1U);
    EXPECT_EQ(after_one.grids_created, 1U);
    // After a single run the total time has to be exactly the time that run reported.
    EXPECT_EQ(after_one.total_time, first_metrics.total_time);
    ReconstructionMetrics second_metrics;
    const auto second = reconstructor.reconstruct_surface(points, ConstraintSet(1e-10), second_metrics);
    ASSERT_NE(second, nullptr);
    const auto& after_two = reconstructor.get_performance_statistics();
    EXPECT_EQ(after_two.total_reconstructions, 2U);
    EXPECT_EQ(after_two.grids_created, 1U);
    // Only an increase is checked, since the first run may already have taken its own grid from
    // the cache.
    EXPECT_GT(after_two.grid_cache_hits, after_one.grid_cache_hits);
    EXPECT_DOUBLE_EQ(after_two.average_time, after_two.total_time / 2.0);
    ASSERT_EQ(first->control_points.size(), second->control_points.size());
    // A cached grid must lead to the identical net. A distance of exactly 0 leaves no room for
    // state carried over from the first run.
    for (std::size_t k = 0; k < first->control_points.size(); ++k)
        EXPECT_EQ(first->control_points[k].distanceTo(second->control_points[k]), 0.0);
    ASSERT_EQ(after_two.strategy_usage.size(), 1U);
    EXPECT_EQ(after_two.strategy_usage[0], std::pair(ReconstructionStrategy::GLOBAL_APPROXIMATION, std::uint64_t(2)));

    ReconstructionConfig robust = config;
    robust.strategy = ReconstructionStrategy::ROBUST_ESTIMATION;
    // The new configuration asks for the same 5 x 5 grid, yet the count of grids built goes from 1
    // to 2. Setting a configuration therefore empties the cache, while the run statistics are
    // kept.
    reconstructor.set_configuration(robust);
    ReconstructionMetrics third_metrics;
    ASSERT_NE(reconstructor.reconstruct_surface(points, ConstraintSet(1e-10), third_metrics), nullptr);
    EXPECT_EQ(reconstructor.get_performance_statistics().grids_created, 2U);
    EXPECT_EQ(reconstructor.get_performance_statistics().strategy_usage.size(), 2U);
    // Three successful runs have logged nothing, so the line found below can only come from the
    // refused one.
    EXPECT_TRUE(logged.empty());

    ReconstructionMetrics refused;
    // Five points are fewer than nine, so the run ends in validation. It returns null and is not
    // counted, which leaves the total at 3.
    EXPECT_EQ(reconstructor.reconstruct_surface({points.begin(), points.begin() + 5}, ConstraintSet(1e-10), refused),
              nullptr);
    EXPECT_EQ(reconstructor.get_performance_statistics().total_reconstructions, 3U);
    ASSERT_EQ(logged.size(), 1U);
    // The logged line is the error message with the class name in front, so a log reader sees the
    // same reason as the caller.
    EXPECT_EQ(logged[0], "[SurfaceReconstructor] Input validation failed: Insufficient data points (minimum 9 required)");
}

} // namespace
