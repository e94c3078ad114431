// Grid diagnostics: the condition number of sampled basis rows against a closed form, the analysis
// report of valid and invalid grids, the debug-only export, and the one-dimensional parameter and
// knot helpers on known inputs.

#include "foundation/debug_output.h"
#include "reconstruction/parametric_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

using orn::foundation::Point3D;
using namespace orn::geometry::zevovid_ozidur4;

TEST(ParametricGridDiagnosticsTest, ConditionNumberOfTheSampledBasisRows)
{
    // Degree 1, two control points, samples 0, 1/2, 1: each direction's rows are
    // A = [[1, 0], [1/2, 1/2], [0, 1]] with singular values sqrt(3/2) and 1; the tensor product's
    // condition number is the product of the directions' ones.
    const ParametricGrid linear(1, 1, 2, 2);
    // Each direction has condition number sqrt(3/2) = 1.2247, and the product of the two is 1.5.
    EXPECT_NEAR(linear.estimate_condition_number({0.0, 0.5, 1.0}, {0.0, 0.5, 1.0}), 1.5, 1e-12);
    // With samples at the two ends only, each direction's rows are the identity, so the condition
    // number is exactly that of an identity matrix.
    EXPECT_NEAR(linear.estimate_condition_number({0.0, 1.0}, {0.0, 1.0}), 1.0, 1e-12);

    // Five cubic control points leave one interior knot, at 0.5. The twenty samples k / 19 cover
    // both spans, so each control point is seen by some row.
    const ParametricGrid cubic(3, 3, 5, 5);
    std::vector<double> spread;
    for (int k = 0; k < 20; ++k)
        spread.push_back(k / 19.0);
    const double wellSampled = cubic.estimate_condition_number(spread, spread);
    EXPECT_TRUE(std::isfinite(wellSampled));
    EXPECT_GT(wellSampled, 1.0);
    // Samples crowded into one span cannot separate the control points of the others.
    std::vector<double> crowded;
    // These samples end at 0.19, inside the first span. The fifth basis function is zero there,
    // its column vanishes, and the rank deficiency must be reported as infinity.
    for (int k = 0; k < 20; ++k)
        crowded.push_back(0.01 * k);
    EXPECT_EQ(cubic.estimate_condition_number(crowded, spread), std::numeric_limits<double>::infinity());
    // A finer grid over the same samples is worse conditioned.
    EXPECT_GT(ParametricGrid(3, 3, 8, 8).estimate_condition_number(spread, spread), wellSampled);
    // Without samples there are no rows at all, and the answer is infinity again rather than an
    // exception.
    EXPECT_EQ(cubic.estimate_condition_number({}, {}), std::numeric_limits<double>::infinity());
}

TEST(ParametricGridDiagnosticsTest, ReportAndDescription)
{
    const ParametricGrid grid(3, 2, 8, 6);
    EXPECT_EQ(grid.to_string(), "ParametricGrid(3x2 degree, 8x6 control points)");
    const std::string report = grid.generate_analysis_report();
    EXPECT_EQ(report.rfind("=== ParametricGrid Analysis Report ===\n\nConfiguration:\n", 0), 0u);
    EXPECT_NE(report.find("  Total control points: 48\n"), std::string::npos);
    // Six control points of degree 2 need 6 + 2 + 1 = 9 knots: three at each end and three evenly
    // spaced between them.
    EXPECT_NE(report.find("  V-knots (9): [0.000, 0.000, 0.000, 0.250, 0.500, 0.750, 1.000, 1.000, 1.000]\n"),
              std::string::npos);
    EXPECT_NE(report.find("Validation Status: PASSED\nPartition of Unity: PASSED\n"), std::string::npos);

    // Building an invalid grid does not throw; the errors are kept and can be asked for
    // afterwards.
    const ParametricGrid tooFew(3, 3, 3, 5); // three control points cannot carry degree 3
    const std::string failed = tooFew.generate_analysis_report();
    const auto errors = tooFew.get_validation_errors();
    // Calling front() on an empty vector is undefined, so the test has to stop here if no error
    // was recorded.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(failed.find("Validation Status: FAILED (" + std::to_string(errors.size()) + " errors)\n  - " +
                          errors.front()),
              std::string::npos);
    // The partition-of-unity line is left out for an invalid grid, whose basis cannot be evaluated
    // meaningfully.
    EXPECT_EQ(failed.find("Partition of Unity"), std::string::npos);
}

TEST(ParametricGridDiagnosticsTest, ExportWritesOnlyWithDebugOutputOn)
{
    const std::string path = ::testing::TempDir() + "grid_export.txt";
    std::remove(path.c_str());
    // The small grid gives short knot lines: 4 + 2 + 1 = 7 knots in u with one interior knot, and
    // 2 + 1 + 1 = 4 in v with none.
    const ParametricGrid grid(2, 1, 4, 2);
    EXPECT_FALSE(grid.export_grid_data(path));
    EXPECT_FALSE(std::ifstream(path).good());
    orn::foundation::setDebugOutputEnabled(true);
    const bool written = grid.export_grid_data(path);
    // Switched off before the assertion, so that a failure here cannot leave debug output on for
    // later tests.
    orn::foundation::setDebugOutputEnabled(false);
    ASSERT_TRUE(written);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "# ZevovidOzidur4 ParametricGrid Export\ndegree_u 2\ndegree_v 1\ncontrol_points_u 4\n"
                          "control_points_v 2\nu_knots 0 0 0 0.5 1 1 1\nv_knots 0 0 1 1\n");
    std::remove(path.c_str());
}

TEST(ParametricGridUtilsTest, ParametersKnotsAndBasisSelfTest)
{
    using namespace parametric_grid_utils;
    const std::vector<Point3D> points{{0, 0, 0}, {1, 0, 0}, {3, 0, 0}};
    const auto chord = chord_length_parameterization(points);
    ASSERT_EQ(chord.size(), 3u);
    EXPECT_DOUBLE_EQ(chord[1], 1.0 / 3.0);
    EXPECT_EQ(chord[2], 1.0);
    const auto centripetal = centripetal_parameterization(points);
    EXPECT_DOUBLE_EQ(centripetal[1], 1.0 / (1.0 + std::sqrt(2.0)));
    // With zero total length the parameters stay at zero, and the last one is not forced to 1.
    EXPECT_EQ(chord_length_parameterization({{1, 1, 1}, {1, 1, 1}}), (std::vector<double>{0, 0}));
    // A single point gives an empty result here, whereas the uniform helper returns one zero for a
    // count of 1.
    EXPECT_TRUE(chord_length_parameterization({{1, 1, 1}}).empty());
    EXPECT_EQ(uniform_parameterization(5), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
    EXPECT_EQ(uniform_parameterization(1), std::vector<double>{0});
    EXPECT_TRUE(uniform_parameterization(0).empty());

    std::vector<double> tenths;
    for (int k = 0; k <= 10; ++k)
        tenths.push_back(k / 10.0);
    // Six control points of degree 3 need ten knots: four at each end and two inside, which here
    // fall on the parameters 0.3 and 0.6.
    EXPECT_EQ(optimize_knot_vector(tenths, 3, 6), (std::vector<double>{0, 0, 0, 0, 0.3, 0.6, 1, 1, 1, 1}));
    // Four cubic control points have no interior knots, so no parameters are needed. Five of
    // degree 2 have two, and the same empty input is refused below.
    EXPECT_EQ(optimize_knot_vector({}, 3, 4), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
    EXPECT_THROW(optimize_knot_vector({0.5, 0.1, 0.9}, 2, 5), std::invalid_argument);
    EXPECT_THROW(optimize_knot_vector({}, 2, 5), std::invalid_argument);

    EXPECT_TRUE(validate_basis_properties(ParametricGrid(3, 2, 7, 5), 1e-9));
    // Three control points cannot carry degree 3; the self-test answers false for such a grid
    // instead of throwing.
    EXPECT_FALSE(validate_basis_properties(ParametricGrid(3, 3, 3, 5), 1e-9));
}

} // namespace
