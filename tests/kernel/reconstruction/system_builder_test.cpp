// The reconstruction system judged as a matrix against dense truth: its rank and condition agree
// with the singular values of the data rows written out whole, a grid whose points reach only one
// span loses exactly the control points they cannot see, the MATLAB export reads back to every
// digit, and the weights and scalings do what they say.

#include "reconstruction/system_builder.h"

#include <gtest/gtest.h>

#include <Eigen/SVD>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using orn::foundation::Point3D;
using namespace orn::geometry::zevovid_ozidur4;

// points[k] and parameters[k] describe the same sample, so both vectors must keep the same length
// and order; the builder calls below take them as a pair.
struct Cloud {
    std::vector<Point3D> points;
    std::vector<std::pair<double, double>> parameters;
};

// Random parameters in [0, extent]² with points on a wavy height field.
Cloud cloud(unsigned seed, int count, double extent)
{
    // The seed alone decides the cloud, so a failure reported with its seed can be repeated.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> at(0.0, extent);
    Cloud c;
    for (int k = 0; k < count; ++k) {
        // Two statements fix the order of the draws; as arguments of one call, u and v could be
        // drawn in either order and the cloud would depend on the compiler.
        const double u = at(random);
        const double v = at(random);
        c.parameters.emplace_back(u, v);
        c.points.emplace_back(10.0 * u, 8.0 * v, std::sin(3.0 * u) * std::cos(2.0 * v));
    }
    return c;
}

// The weighted data rows written out whole.
Eigen::MatrixXd denseRows(const SystemMatrix& system)
{
    // Must start at zero: the loop below adds into it and touches only the row_width columns a row
    // reaches.
    Eigen::MatrixXd a = Eigen::MatrixXd::Zero(system.num_data_points, system.num_control_points);
    for (int r = 0; r < system.num_data_points; ++r) {
        // A least-squares weight w multiplies the squared residual, so the row itself takes its
        // root: weight 4 doubles the row. No weights at all means 1 for each row.
        const double w = system.weights.empty() ? 1.0 : std::sqrt(system.weights[std::size_t(r)]);
        // Row values lie flat, row_width to a row: with a width of 16, entry 5 of row 2 is at 2 *
        // 16 + 5 = 37. control_index gives the column it belongs to.
        for (int e = 0; e < system.row_width; ++e)
            a(r, system.control_index(std::size_t(r), e)) +=
                w * system.row_values[std::size_t(r) * std::size_t(system.row_width) + std::size_t(e)];
    }
    return a;
}

// The builder's analysis is compared with a dense SVD of the same weighted rows, first for a cloud
// that determines all 6 x 6 = 36 control points, then for one that cannot.
TEST(SystemBuilderAnalysis, RankAndConditionAgreeWithTheDenseRows)
{
    const SystemBuilder builder(SystemBuilderOptions(), 1e-12);
    for (const unsigned seed : {2U, 19U, 77U}) {
        // Points over the whole square: full rank, the condition of the dense rows.
        const ParametricGrid grid(3, 3, 6, 6);
        const Cloud spread = cloud(seed, 400, 1.0);
        const SystemMatrix full = builder.build_weighted_system(spread.points, spread.parameters, ConstraintSet(1e-10), grid);
        const Eigen::JacobiSVD<Eigen::MatrixXd> svd(denseRows(full));
        const Eigen::VectorXd sigma = svd.singularValues();
        const SystemAnalysis analysis = builder.analyze_system(full);
        EXPECT_EQ(analysis.estimated_rank, 36) << seed;
        EXPECT_FALSE(analysis.has_rank_deficiency);
        EXPECT_TRUE(analysis.is_well_conditioned);
        // Eigen returns singular values in decreasing order, so first over last is the condition
        // number. The comparison is relative, because the size of the ratio changes with the
        // cloud.
        const double truth = sigma(0) / sigma(sigma.size() - 1);
        EXPECT_NEAR(analysis.condition_number, truth, 1e-6 * truth) << seed;

        // Points in the first of three spans each way reach only the 4 x 4 control points over it.
        const Cloud corner = cloud(seed, 400, 0.3);
        // At degree 3 a span carries 4 basis functions each way, so 4 * 4 = 16 columns can be
        // nonzero. The other 20 stay zero however many points are added, which caps the rank at
        // 16.
        const SystemMatrix partial = builder.build_system(corner.points, corner.parameters, ConstraintSet(1e-10), grid);
        const SystemAnalysis short_rank = builder.analyze_system(partial);
        EXPECT_EQ(short_rank.estimated_rank, 16) << seed;
        EXPECT_EQ(builder.estimate_rank(partial), 16);
        EXPECT_TRUE(short_rank.has_rank_deficiency);
        EXPECT_FALSE(short_rank.is_well_conditioned);
        EXPECT_NE(short_rank.report.find("Estimated rank: 16/36"), std::string::npos) << short_rank.report;
        EXPECT_NE(builder.generate_system_report(partial).find("Control points: 36"), std::string::npos);
    }
    EXPECT_EQ(builder.analyze_system(SystemMatrix()).report, "Empty system matrix");
}

TEST(SystemBuilderAnalysis, TheMatlabExportReadsBackToEveryDigit)
{
    const SystemBuilder builder(SystemBuilderOptions(), 1e-12);
    const Cloud c = cloud(5, 60, 1.0);
    ConstraintSet constraints(1e-10);
    ASSERT_TRUE(constraints.add_constraint(Constraint::position_constraint(Point3D(1, 2, 3), 0.25, 0.75, 2.0)));
    const SystemMatrix system =
        builder.build_weighted_system(c.points, c.parameters, constraints, ParametricGrid(2, 2, 4, 5));
    const std::filesystem::path base = std::filesystem::path(::testing::TempDir()) / "system_export";
    // The path is given without an extension; the export adds ".m" itself.
    EXPECT_FALSE(builder.export_system(system, base.string(), "csv"));
    ASSERT_TRUE(builder.export_system(system, base.string(), "matlab"));
    std::ifstream file(base.string() + ".m");
    std::string line;
    std::vector<std::vector<double>> a;
    // Set only between "A = [" and its closing "];", so the lines of other blocks are never read
    // as rows of A.
    bool in_a = false;
    while (std::getline(file, line)) {
        if (line == "A = [") {
            in_a = true;
        } else if (line == "];") {
            in_a = false;
        } else if (in_a) {
            std::vector<double> row;
            std::istringstream values(line);
            std::string value;
            while (std::getline(values, value, ','))
                row.push_back(std::stod(value));
            a.push_back(row);
        }
    }
    // The exported A holds the rows before weighting. Clearing the weights on a copy makes
    // denseRows use 1 for each row.
    SystemMatrix unweighted = system;
    unweighted.weights.clear();
    const Eigen::MatrixXd dense = denseRows(unweighted);
    // One row per data point, 60 here: the position constraint must not show up as an extra row of
    // A.
    ASSERT_EQ(a.size(), std::size_t(dense.rows()));
    for (std::size_t r = 0; r < a.size(); ++r) {
        ASSERT_EQ(a[r].size(), std::size_t(dense.cols()));
        // Exact equality on purpose: it holds only if the text carries enough digits to restore
        // each double.
        for (std::size_t k = 0; k < a[r].size(); ++k)
            EXPECT_EQ(a[r][k], dense(Eigen::Index(r), Eigen::Index(k)));
    }
    std::filesystem::remove(base.string() + ".m");
}

TEST(SystemBuilderAnalysis, WeightsAndScalingsDoWhatTheySay)
{
    SystemBuilderOptions options;
    const SystemBuilder builder(options, 1e-12);
    ConstraintSet constraints(1e-10);
    ASSERT_TRUE(constraints.add_constraint(Constraint::position_constraint(Point3D(0, 0, 0), 0.5, 0.5, 3.0)));
    const std::vector<std::pair<double, double>> parameters = {{0.5, 0.5}, {0.55, 0.5}, {0.9, 0.9}, {0.5, 0.62}};
    // The parameters lie 0, 0.05, about 0.57 and 0.12 from the constraint at (0.5, 0.5). The
    // weight is 0 on the constraint, one half at 0.05 and full from 0.12 on.
    const auto distance = builder.compute_distance_weights(parameters, constraints);
    ASSERT_EQ(distance.size(), parameters.size());
    EXPECT_EQ(distance[0], 0.0);
    EXPECT_NEAR(distance[1], 0.5, 1e-12);
    EXPECT_EQ(distance[2], 1.0);
    EXPECT_EQ(distance[3], 1.0);
    // With no constraint to be near, each point keeps full weight.
    for (const double w : builder.compute_distance_weights(parameters, ConstraintSet(1e-10)))
        EXPECT_EQ(w, 1.0);
    const auto density = builder.compute_density_weights(parameters);
    const auto automatic = builder.compute_automatic_weights(parameters, constraints);
    for (std::size_t k = 0; k < parameters.size(); ++k) {
        EXPECT_GT(density[k], 0.0);
        EXPECT_LE(density[k], 1.0);
        // The geometric mean of both weights, with a floor. The first point sits on the
        // constraint, so its product is 0 and the floor alone decides its weight.
        EXPECT_EQ(automatic[k], std::max(std::sqrt(density[k] * distance[k]), options.min_weight));
    }

    const Cloud c = cloud(9, 50, 1.0);
    SystemMatrix system = builder.build_system(c.points, c.parameters, constraints, ParametricGrid(3, 3, 4, 4));
    EXPECT_EQ(system.regularization, options.regularization_weight);
    // Copied first, because scale_constraints changes the system in place.
    const std::vector<double> row = system.constraint_matrix[0];
    // A negative factor shows that the sign is carried through, not just the size.
    builder.scale_constraints(system, -2.5);
    for (std::size_t k = 0; k < row.size(); ++k)
        EXPECT_EQ(system.constraint_matrix[0][k], -2.5 * row[k]);
    EXPECT_THROW(builder.scale_constraints(system, 0.0), std::invalid_argument);
    EXPECT_THROW(builder.scale_constraints(system, std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
    // The norm of (3, 4) is 5, giving (0.6, 0.8). A zero row reports norm 1 and stays as it is, so
    // nothing is divided by zero.
    std::vector<std::vector<double>> rows = {{3.0, 4.0}, {0.0, 0.0}};
    const auto norms = builder.normalize_rows(rows);
    EXPECT_EQ(norms, (std::vector<double>{5.0, 1.0}));
    EXPECT_EQ(rows[0], (std::vector<double>{0.6, 0.8}));
    EXPECT_EQ(rows[1], (std::vector<double>{0.0, 0.0}));
}

// A refined system of points that cannot fix the net gets a stronger smoothing weight, and one
// that can is left as built.
TEST(SystemBuilderAnalysis, RefinementStrengthensTheSmoothingOnlyWhereTheSystemNeedsIt)
{
    const SystemBuilder builder(SystemBuilderOptions(), 1e-12);
    const ParametricGrid grid(3, 3, 6, 6);
    const Cloud corner = cloud(4, 200, 0.3);
    const SystemMatrix refined = builder.build_refined_system(corner.points, corner.parameters, ConstraintSet(1e-10), grid, 3);
    // The expected factor for a last argument of 3 is 8. Scaling by a power of two is exact in
    // binary floating point, so plain equality can be used.
    EXPECT_EQ(refined.regularization, 8.0 * SystemBuilderOptions().regularization_weight);
    const Cloud spread = cloud(4, 400, 1.0);
    // The same argument 3, but these points reach the whole net, so the smoothing weight must stay
    // at its default.
    const SystemMatrix kept = builder.build_refined_system(spread.points, spread.parameters, ConstraintSet(1e-10), grid, 3);
    EXPECT_EQ(kept.regularization, SystemBuilderOptions().regularization_weight);
}

} // namespace
