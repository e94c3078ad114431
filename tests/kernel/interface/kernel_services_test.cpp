// Self tests, basis-function exports, curve diagnostics and offsets through the interface.

#include "bad_input_support.h"
#include "curve_test_support.h"

#include "foundation/debug_output.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <numeric>
#include <string>

using tolvane_test::curvePoint;
using tolvane_test::lastError;

namespace {

class KernelServices : public tolvane_test::RegistryTest {};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace

TEST_F(KernelServices, SelfTestsPassAndDropTheHostKernel)
{
    EXPECT_EQ(test_function(), 42);
    EXPECT_EQ(add_numbers(1.5, 2.25), 3.75);
    ASSERT_EQ(initialize_kernel(), 1);
    EXPECT_EQ(run_comprehensive_kernel_tests(), 1);
    // The self tests leave four curves in the registry and no surface, so these counts hold only
    // when nothing else was stored before them.
    EXPECT_EQ(get_curve_count(), 4);
    EXPECT_EQ(get_kernel_surface_count(), 0);
    const HostPoint3D grid[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}};
    EXPECT_EQ(create_nurbs_surface(grid, 2, 2, nullptr, 0, nullptr, 0, 1, 1), -1);
    // Success has no single value here: selector 7 gives 1, while selector 2 gives 42, the value
    // test_function returns.
    EXPECT_EQ(run_configurable_tests(7), 1);
    EXPECT_EQ(run_configurable_tests(2), 42);
    EXPECT_EQ(run_all_kernel_tests_extended(), 1);
    EXPECT_EQ(test_kernel_connection(), 42);
}

// Basis functions that sum to 1 everywhere have derivatives that sum to 0, so the sums can be
// checked without knowing a single function. The tolerance widens from 1e-14 to 1e-10 with the
// order of the derivative, since differentiating enlarges both the terms and their rounding
// errors.
TEST_F(KernelServices, TestBasisIsAPartitionOfUnity)
{
    void* evaluator = test_surface_matrix_get_evaluator();
    ASSERT_NE(evaluator, nullptr);
    EXPECT_EQ(test_basis_get_function_count(evaluator), 42);
    EXPECT_EQ(test_basis_get_function_count(nullptr), 0);
    double values[42];
    ASSERT_TRUE(test_basis_evaluate_functions(evaluator, 0.3, 0.6, values, 42));
    EXPECT_NEAR(std::accumulate(values, values + 42, 0.0), 1.0, 1e-14);
    ASSERT_TRUE(test_basis_evaluate_derivatives_u(evaluator, 0.3, 0.6, values, 42));
    EXPECT_NEAR(std::accumulate(values, values + 42, 0.0), 0.0, 1e-12);
    ASSERT_TRUE(test_basis_evaluate_second_derivatives_uv(evaluator, 0.3, 0.6, values, 42));
    EXPECT_NEAR(std::accumulate(values, values + 42, 0.0), 0.0, 1e-10);
    // A marker that shows whether a refused call wrote anything: room for 41 values is one short
    // of the 42 functions, so the call must return false and leave the buffer as it was.
    values[0] = -7;
    EXPECT_FALSE(test_basis_evaluate_functions(evaluator, 0.5, 0.5, values, 41));
    EXPECT_EQ(values[0], -7);
    // The evaluator travels as a void pointer, so the address of an unrelated int compiles too;
    // the call has to recognise it and return false.
    int notAnEvaluator = 0;
    EXPECT_FALSE(test_basis_evaluate_functions(&notAnEvaluator, 0.5, 0.5, values, 42));
}

TEST_F(KernelServices, FoundationBasisMatchesClosedForms)
{
    // Cubic Bernstein basis on a single span: N_1,3(t) = 3 t (1 - t)^2, derivative 3 (1 - t)(1 - 3t).
    const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
    // At 0.3 the closed forms give 3 * 0.3 * 0.49 = 0.441 for the value and 3 * 0.7 * 0.1 = 0.21
    // for the derivative.
    const double t = 0.3;
    EXPECT_NEAR(foundation_evaluate_basis_function(1, 3, t, knots, 8), 3 * t * (1 - t) * (1 - t), 1e-15);
    EXPECT_NEAR(foundation_evaluate_basis_derivative(1, 3, t, knots, 8, 1), 3 * (1 - t) * (1 - 3 * t), 1e-14);
    double all[4];
    // The end of the domain is the delicate parameter: it closes the last non-empty span, knots[3]
    // to knots[4], instead of opening a new one. There the last function is 1, and the result 3 is
    // that span's index; a refusal would be -1.
    EXPECT_EQ(foundation_evaluate_all_basis_functions(3, 1.0, knots, 8, all), 3);
    EXPECT_NEAR(all[3], 1.0, 1e-15);
    double start = -1, end = -1;
    const double domain[] = {0, 0, 1, 2, 2};
    EXPECT_EQ(foundation_get_domain_from_knots(domain, 5, &start, &end), 1);
    EXPECT_EQ(end, 2.0);
    // A single knot spans no domain. Failure is 0 here, not a negative code, and the reason goes
    // to the last error text.
    EXPECT_EQ(foundation_get_domain_from_knots(domain, 1, &start, &end), 0);
    EXPECT_EQ(lastError(), "foundation_get_domain_from_knots: Invalid parameters");
    // With a tolerance of zero even a parameter exactly on the first knot does not count as at the
    // boundary; the next check lies 1e-9 from the end, well inside its tolerance of 1e-6.
    EXPECT_EQ(foundation_is_at_domain_boundary(0.0, knots, 8, 0.0), 0);
    EXPECT_EQ(foundation_is_at_domain_boundary(1.0 - 1e-9, knots, 8, 1e-6), 1);
}

TEST_F(KernelServices, DiagnosticsReportOnBSplines)
{
    const double points[] = {0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0, 4, 0, 0};
    const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
    // Four of the five points are used here; the fifth is for the clamped curve made further down.
    // The knot count must satisfy m = n + p + 1, here 8 = 4 + 3 + 1, which is what the report's
    // nurbs_relation line states.
    const int cubic = create_curve_bspline(points, 4, knots, 8, 3);
    char report[4096];
    ASSERT_EQ(validate_bspline_curve(cubic, report, sizeof report), 0);
    const std::string text(report);
    EXPECT_NE(text.find("nurbs_relation: true (m=8, n=4, p=3)"), std::string::npos);
    EXPECT_NE(text.find("is_clamped: true"), std::string::npos);
    EXPECT_NE(text.find("knot_range: [0.000000, 1.000000]"), std::string::npos);
    const int line = create_curve_line(0, 0, 0, 1, 0, 0);
    // A line is stored as a kind of its own, so it is refused although it is a valid curve. The
    // refusal is written into the report buffer, replacing the earlier text.
    EXPECT_EQ(validate_bspline_curve(line, report, sizeof report), -1);
    EXPECT_EQ(std::string(report), "ERROR: Curve " + std::to_string(line) + " is not a B-spline");

    ASSERT_EQ(dump_curve_internal_data(cubic, report, sizeof report), 0);
    EXPECT_NE(std::string(report).find("control_points[4]:"), std::string::npos);

    double samples[80];
    // Three sample points need nine doubles, so a capacity of 8 is refused and 9 gives 3.
    EXPECT_EQ(test_bspline_evaluation(cubic, samples, 8), -1);
    EXPECT_EQ(test_bspline_evaluation(cubic, samples, 9), 3);
    // A comparison sample takes eight doubles: 30 hold three whole samples and 80 hold ten. Index
    // 8 * 9 + 7 = 79 is the last value of the tenth, zero because the curve is compared with
    // itself.
    EXPECT_EQ(compare_curve_evaluation(cubic, line, samples, 30), 3);
    EXPECT_EQ(compare_curve_evaluation(cubic, cubic, samples, 80), 10);
    EXPECT_EQ(samples[8 * 9 + 7], 0.0);

    // Five points at degree 3 need nine knots: four zeros, four ones and a single interior knot at
    // 0.5. A clamped cubic needs at least degree + 1 = 4 points, so the call with three below is
    // refused.
    const int made = debug_create_clamped_bspline(points, 5, 3, report, sizeof report);
    ASSERT_GT(made, 0);
    EXPECT_NE(std::string(report).find("generated_knots[9]: [0.000000, 0.000000, 0.000000, 0.000000, 0.500000"),
              std::string::npos);
    EXPECT_NE(std::string(report).find("clamping_test: PASS"), std::string::npos);
    EXPECT_EQ(debug_create_clamped_bspline(points, 3, 3, report, sizeof report), -1);
    EXPECT_STREQ(report, "ERROR: Invalid parameters - need at least 4 control points for degree 3");
}

TEST_F(KernelServices, DerivativeLinesAreSavedOnlyWithDebugOutput)
{
    const double points[] = {0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0};
    const int handles[] = {create_curve_bspline_clamped(points, 4, 3), create_curve_bspline_clamped(points, 4, 2)};
    char path[TOLVANE_DEBUG_PATH_CAPACITY] = {};
    const int before = get_curve_count();
    // The handles and the scale are valid, so -6 comes from the switch alone, and the unchanged
    // count shows that no derivative lines were stored on the way.
    EXPECT_EQ(save_modified_curves_debug(handles, 2, path, 2.0), -6) << "debug output is off by default";
    EXPECT_EQ(get_curve_count(), before);

    const auto workDir = std::filesystem::temp_directory_path() / "tolvane_debug_save_test";
    std::filesystem::create_directories(workDir);
    const auto previous = std::filesystem::current_path();
    // The saved file's name is relative to the working directory, so the test moves into a
    // temporary directory for the call and later looks for workDir / path.
    std::filesystem::current_path(workDir);
    set_kernel_debug_output(1);
    const int result = save_modified_curves_debug(handles, 2, path, 2.0);
    // The switch and the working directory are restored before the result is asserted. A failing
    // ASSERT returns from the test at once, and later tests would otherwise run with debug output
    // on and in a directory that is not theirs.
    set_kernel_debug_output(0);
    std::filesystem::current_path(previous);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(get_curve_count(), before + 8);
    EXPECT_TRUE(std::filesystem::exists(workDir / path)) << path;
    std::filesystem::remove_all(workDir);
}

TEST_F(KernelServices, NormalOffsetOwnsACopyOfItsBase)
{
    const int circle = create_curve_circle(0, 0, 0, 2, 0, 0, 1);
    const int offset = create_curve_normal_offset(circle, -0.5);
    ASSERT_GT(offset, 0);
    EXPECT_EQ(get_curve_type(offset), 8);
    ASSERT_EQ(delete_curve(circle), 0);
    // The base is already deleted, so the offset has to evaluate from its own copy. A distance of
    // -0.5 goes inward on this circle: radius 2 becomes 1.5.
    EXPECT_NEAR(curvePoint(offset, 0.3).norm(), 1.5, 1e-9);
    EXPECT_EQ(create_curve_normal_offset(offset, 5e-5), -1);
    EXPECT_EQ(lastError(), "Offset distance too small");
    // Both ends coincide, so the line has no tangent and hence no normal to offset along. That has
    // its own code, -4, apart from the -1 for bad arguments.
    const int degenerate = create_curve_line(1, 1, 1, 1, 1, 1);
    EXPECT_EQ(create_curve_normal_offset(degenerate, 0.5), -4);
    // The direction (0, 0, 2) gives a shift of 1.0 and not 2.0: only its direction counts, and the
    // distance sets the length. The base is itself an offset, so offsets can be stacked.
    const int directional = create_curve_directional_offset(offset, 1.0, 0, 0, 2);
    ASSERT_GT(directional, 0);
    EXPECT_NEAR(curvePoint(directional, 0.3).z() - curvePoint(offset, 0.3).z(), 1.0, 1e-9);
}

TEST_F(KernelServices, ServicesRejectBadInput)
{
    const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
    const double decreasing[] = {0, 0, 1, 0.5, 1, 1};
    const int line = create_curve_line(0, 0, 0, 1, 0, 0);
    char buffer[64];
    double out[64];
    const int handles[] = {line};
    // The refused value depends on the function: 0 for single basis functions, domains and
    // boundary tests, -1 for bad arguments, and -3 for an unknown handle in the diagnostics,
    // though the normal offset answers that with -1. Basis values are multiplied by 1000 before
    // the cast to an integer, since a wrongly accepted 0.125 would otherwise be cut to 0 and pass
    // as a refusal; scaled, it shows as 125. The save rows expect -1 with debug output off, so
    // arguments are checked before the switch that gives -6.
    tolvane_test::expectAllRejected({
        {"basis index out of range", [&] { return static_cast<long long>(foundation_evaluate_basis_function(9, 3, 0.5, knots, 8) * 1000); }, 0},
        {"basis negative degree", [&] { return static_cast<long long>(foundation_evaluate_basis_function(0, -1, 0.5, knots, 8) * 1000); }, 0},
        {"basis null knots", [] { return static_cast<long long>(foundation_evaluate_basis_derivative(0, 3, 0.5, nullptr, 8, 1) * 1000); }, 0},
        {"basis decreasing knots", [&] { return static_cast<long long>(foundation_evaluate_basis_function(0, 1, 0.5, decreasing, 6) * 1000); }, 0},
        {"derivative negative order", [&] { return static_cast<long long>(foundation_evaluate_basis_derivative(0, 3, 0.5, knots, 8, -1) * 1000); }, 0},
        {"all basis null out", [&] { return foundation_evaluate_all_basis_functions(3, 0.5, knots, 8, nullptr); }, -1},
        {"all basis NaN", [&] { return foundation_evaluate_all_basis_functions(3, kNaN, knots, 8, out); }, -1},
        {"all basis degree too high", [&] { return foundation_evaluate_all_basis_functions(9, 0.5, knots, 8, out); }, -1},
        {"all basis without a span", [&] { const double flat[] = {0, 0, 0, 0, 0}; return foundation_evaluate_all_basis_functions(2, -1e300, flat, 5, out); }, -1},
        {"all basis far before the domain", [&] { return foundation_evaluate_all_basis_functions(3, -1e300, knots, 8, out); }, -1},
        {"all basis just past the domain", [&] { return foundation_evaluate_all_basis_functions(3, 1.0 + 1e-12, knots, 8, out); }, -1},
        {"basis without a span", [&] { const double flat[] = {1, 1, 1, 1}; return static_cast<long long>(foundation_evaluate_basis_function(0, 1, 1.0, flat, 4) * 1000); }, 0},
        {"domain to infinity", [&] { const double open[] = {0.5, kInf}; double a = 0, b = 0; return foundation_get_domain_from_knots(open, 2, &a, &b); }, 0},
        {"domain of NaN", [&] { const double nan[] = {kNaN, 1.0}; double a = 0, b = 0; return foundation_get_domain_from_knots(nan, 2, &a, &b); }, 0},
        {"domain of one value", [&] { const double point[] = {2.0, 2.0, 2.0}; double a = 0, b = 0; return foundation_get_domain_from_knots(point, 3, &a, &b); }, 0},
        {"domain of decreasing knots", [&] { double a = 0, b = 0; return foundation_get_domain_from_knots(decreasing, 6, &a, &b); }, 0},
        {"boundary null", [] { return foundation_is_at_domain_boundary(0.5, nullptr, 4, 0.1); }, 0},
        {"validate unknown", [&] { return validate_bspline_curve(29999, buffer, 64); }, -3},
        {"dump null buffer", [&] { return dump_curve_internal_data(line, nullptr, 64); }, -1},
        {"dump negative size", [&] { return dump_curve_internal_data(line, buffer, -1); }, -1},
        {"evaluation of a line", [&] { return test_bspline_evaluation(line, out, 9); }, -1},
        {"compare unknown", [&] { return compare_curve_evaluation(line, 29999, out, 64); }, -3},
        {"compare small", [&] { return compare_curve_evaluation(line, line, out, 29); }, -1},
        {"debug bspline null", [&] { return debug_create_clamped_bspline(nullptr, 5, 3, buffer, 64); }, -1},
        {"debug bspline huge degree", [&] { double p[6] = {}; return debug_create_clamped_bspline(p, 2, 1 << 30, buffer, 64); }, -1},
        {"save null handles", [] { return save_modified_curves_debug(nullptr, 2, nullptr, 1.0); }, -1},
        {"save NaN scale", [&] { return save_modified_curves_debug(handles, 1, nullptr, kNaN); }, -1},
        {"normal offset unknown", [] { return create_curve_normal_offset(29999, 1.0); }, -1},
        {"normal offset NaN", [&] { return create_curve_normal_offset(line, kNaN); }, -1},
        {"directional offset zero direction", [&] { return create_curve_directional_offset(line, 1.0, 0, 0, 0); }, -1},
        {"directional offset NaN direction", [&] { return create_curve_directional_offset(line, 1.0, kNaN, 0, 0); }, -1},
    });
}

TEST_F(KernelServices, CreatorsLoadersAndEditorsPrintOnlyWithDebugOutput)
{
    // One pass over creators, loaders and editors of every kind; with debug output off nothing of
    // it reaches standard output, with it on their progress lines do.
    const auto run = [] {
        const double points[] = {0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0};
        const int curve = create_curve_bspline_clamped(points, 4, 3);
        int elevated = 0;
        elevate_curve_degree(curve, 1, &elevated);
        // The results of this join and of the blend below are ignored: they are called for what
        // they may print, and the lambda's return value covers the other steps.
        join_curves_c0(curve, elevated, 1e-6);
        create_g2_blend_curve(curve, elevated, 1.0, 0.5, 1);
        create_point(1, 2, 3);
        const int plane = create_surface_plane(0, 0, 0, 1, 0, 0, 0, 1, 0);
        create_surface_torus(0, 0, 0, 0, 0, 1, 3, 1);
        create_sphere_nurbs_surface_default(2, 0, 0, 0);
        const double grid[] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 1};
        // The second pass loads under the same number, 40500, again and must still get a positive
        // handle.
        const int loaded = load_surface_from_control_points(40500, grid, 2, 2, 1, 1, nullptr, 0, nullptr, 0);
        int raised = 0;
        elevate_surface_u_degree(loaded, 1, &raised);
        create_iso_curve_u(plane, 0.5);
        int halves[2] = {};
        split_surface_at_u(loaded, 0.5, &halves[0], &halves[1]);
        // Silence proves something only if the work was done. Without this a pass whose creators
        // all failed early could look correctly quiet.
        return curve > 0 && elevated > 0 && plane > 0 && loaded > 0 && raised > 0;
    };
    testing::internal::CaptureStdout();
    const bool madeQuietly = run();
    // The capture ends before the first check, because GoogleTest prints failures to standard
    // output and they would otherwise land in the captured text.
    const std::string quiet = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(madeQuietly);
    EXPECT_EQ(quiet, "");

    // The setting outlives the call, so it is switched back to 0 right after the loud pass and
    // before the checks; later tests count on the quiet default.
    set_kernel_debug_output(1);
    testing::internal::CaptureStdout();
    const bool madeLoudly = run();
    const std::string loud = testing::internal::GetCapturedStdout();
    set_kernel_debug_output(0);
    EXPECT_TRUE(madeLoudly);
    // One progress line is looked for from each kind: a curve editor, a surface creator and the
    // loader. The whole captured text is printed if one is missing.
    EXPECT_NE(loud.find("Elevated curve created"), std::string::npos) << loud;
    EXPECT_NE(loud.find("CREATE_PLANE"), std::string::npos) << loud;
    EXPECT_NE(loud.find("REGISTRY LOADER"), std::string::npos) << loud;
}
