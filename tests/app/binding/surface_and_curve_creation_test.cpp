/*
 * Tests the creators that pass the kernel's own negative code on to the caller, along with the
 * plate module's error text and the kernel's two sample curves. SetUp makes the lines of a unit
 * square, an upright line and a ring, and the tests combine them into surfaces. Accepted input
 * must give a positive handle and refused input one exact code. The plate module differs: its
 * failures answer 0 and the reason is read from last_plate_error. It has to be initialized before
 * use and is started again after the test that stops it.
 */
#include "binding_test_support.h"

#include <array>
#include <functional>
#include <numbers>

namespace {

class CodeKeepingCreation : public RealKernelTest {
protected:
    void SetUp() override
    {
        RealKernelTest::SetUp();
        bottom_ = binding->create_curve_line({0, 0, 0}, {1, 0, 0});
        top_ = binding->create_curve_line({0, 1, 0}, {1, 1, 0});
        left_ = binding->create_curve_line({0, 0, 0}, {0, 1, 0});
        right_ = binding->create_curve_line({1, 0, 0}, {1, 1, 0});
        upright_ = binding->create_curve_line({0, 0, 0}, {0, 0, 3});
        ring_ = binding->create_curve_circle({0, 0, 0}, 0.5, Eigen::Vector3d::UnitZ());
        // A fatal failure in SetUp keeps the test body from running, so the tests can take these
        // handles as good.
        for (const int curve : {bottom_, top_, left_, right_, upright_, ring_}) {
            ASSERT_GT(curve, 0);
        }
    }
    // Opposite edges come in pairs: bottom and top both run along x, left and right both along y.
    // Coons validation depends on these directions as well as on the order.
    std::array<int, 4> square() const { return {bottom_, top_, left_, right_}; }

    int bottom_ = 0, top_ = 0, left_ = 0, right_ = 0, upright_ = 0, ring_ = 0;
};

constexpr double pi = std::numbers::pi;

// Every creator answers a handle for good input and, for input the kernel refuses, the kernel's
// own code rather than the binding's 0.
TEST_F(CodeKeepingCreation, CreatorsAnswerTheHandleOrTheKernelsOwnCode)
{
    const int grid = grid_surface(4, [](double x, double y) { return x * y; });
    ASSERT_GT(grid, 0);
    const SweepSettings sweep{.twist_angle = 0.1, .scale_factor = 1.0};
    // A scale of 0 would shrink the profile to a point by the end of the path, and the kernel is
    // expected to refuse it.
    const SweepSettings flat_sweep{.scale_factor = 0.0};
    const PointList arch = {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}};
    // Four control points of degree 3 need 4 + 3 + 1 = 8 knots, and this vector has them; the
    // refused B-spline passes four.
    const std::vector<double> clamped = {0, 0, 0, 0, 1, 1, 1, 1};
    // The calls are stored as functions so that they run inside the loop, where SCOPED_TRACE adds
    // the case's name to a failure.
    struct Case {
        const char* name;
        std::function<int()> good;
        std::function<int()> refused;
        int code;
    };
    // Each refused call stays close to its good one, so that its code can be traced to one kind of
    // bad input, such as an unknown handle, a zero radius, an empty angle range or a weight of 0.
    // The codes aren't uniform: a loft of one curve gives -2 and an iso curve on an unknown
    // surface -8, where the others give -1.
    const std::vector<Case> cases = {
        {"ruled", [&] { return binding->create_ruled_surface(bottom_, top_, 0.0, true, false); },
         [&] { return binding->create_ruled_surface(bottom_, 999999, 0.0, true, false); }, -1},
        {"sweep", [&] { return binding->create_sweep_surface(ring_, upright_, sweep); },
         [&] { return binding->create_sweep_surface(ring_, upright_, flat_sweep); }, -1},
        {"sweep through a loft", [&] { return binding->create_sweep_surface_loft(ring_, upright_, sweep, 12); },
         [&] { return binding->create_sweep_surface_loft(0, upright_, sweep, 12); }, -1},
        {"revolve", [&] { return binding->create_surface_revolve(top_, {0, 0, 0}, {0, 0, 1}, 0.0, pi); },
         [&] { return binding->create_surface_revolve(top_, {0, 0, 0}, {0, 0, 1}, 1.0, 1.0); }, -1},
        {"circular pipe", [&] { return binding->create_surface_pipe_radius(upright_, 0.5, 0.0, true); },
         [&] { return binding->create_surface_pipe_radius(upright_, 0.0, 0.0, true); }, -1},
        {"profile pipe", [&] { return binding->create_surface_pipe(ring_, upright_, 1.0, 0.0, false); },
         [&] { return binding->create_surface_pipe(ring_, upright_, 0.0, 0.0, false); }, -1},
        {"loft", [&] { return binding->create_loft({bottom_, top_}, {.method_type = 0}); },
         [&] { return binding->create_loft({bottom_}, {.method_type = 0}); }, -2},
        {"iso u", [&] { return binding->create_iso_curve(grid, true, 0.5); },
         [&] { return binding->create_iso_curve(grid, true, 1.0001); }, -1},
        {"iso v", [&] { return binding->create_iso_curve(grid, false, 0.25); },
         [&] { return binding->create_iso_curve(999999, false, 0.25); }, -8},
        {"B-spline", [&] { return binding->create_curve_bspline(arch, clamped, 3); },
         [&] { return binding->create_curve_bspline(arch, {0, 0, 1, 1}, 3); }, -1},
        {"NURBS", [&] { return binding->create_curve_nurbs(arch, {1, 2, 2, 1}, clamped, 3); },
         [&] { return binding->create_curve_nurbs(arch, {1, 0, 2, 1}, clamped, 3); }, -1},
        {"constrained Coons patch",
         [&] { return binding->create_coons_patch_surface_with_constraints(square(), 1e-6, 0, 4, {}); },
         [&] {
             return binding->create_coons_patch_surface_with_constraints({bottom_, top_, left_, 999999}, 1e-6, 0, 4,
                                                                          {});
         },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_GT(c.good(), 0);
        EXPECT_EQ(c.refused(), c.code);
    }
}

// The control points reach the kernel in their order, x, y, z each, with the weights beside them.
TEST_F(CodeKeepingCreation, FreeFormCurvesStartAndEndAtTheirEndControlPoints)
{
    // The end points differ in x, y and z, so coordinates passed in the wrong order would move an
    // end.
    const PointList arch = {{0, 0, 0}, {1, 2, 0.5}, {3, 2, 1}, {4, -1, 2}};
    const std::vector<double> knots = {0, 0, 0, 0, 1, 1, 1, 1};
    // The knots are clamped, so both curves must start and end on the outer control points,
    // whatever the weights are.
    for (const int curve : {binding->create_curve_bspline(arch, knots, 3),
                            binding->create_curve_nurbs(arch, {1.0, 3.0, 0.5, 2.0}, knots, 3)}) {
        const auto range = binding->curve_parameter_range(curve);
        ASSERT_TRUE(range) << curve;
        EXPECT_LT((*binding->curve_position(curve, range->first) - arch.front()).norm(), 1e-9);
        EXPECT_LT((*binding->curve_position(curve, range->second) - arch.back()).norm(), 1e-9);
    }
    EXPECT_EQ(binding->create_curve_nurbs(arch, {1, 1, -1, 1}, knots, 3), -1);
    EXPECT_EQ(binding->last_kernel_error(), "NURBS weights must be positive");
}

TEST_F(CodeKeepingCreation, CoonsValidationAndThePlateModuleGiveTheKernelsTexts)
{
    const KernelCodeText valid = binding->validate_coons_patch_curves(square(), 1e-6);
    EXPECT_EQ(valid.code, 0);
    // This is top_ run backwards. It starts at (1, 1, 0), where right_ ends, instead of at the end
    // of left_, and validation must notice that although the four edges still enclose the square.
    const int reversed_top = binding->create_curve_line({1, 1, 0}, {0, 1, 0});
    const KernelCodeText head_to_tail = binding->validate_coons_patch_curves({bottom_, reversed_top, left_, right_},
                                                                             1e-6);
    EXPECT_EQ(head_to_tail.code, -8);
    EXPECT_FALSE(head_to_tail.text.empty());

    ASSERT_TRUE(binding->initialize_plate_module());
    EXPECT_EQ(binding->create_g2_coons_patch(bottom_, top_, left_, 999999), 0);
    EXPECT_EQ(binding->last_plate_error(), "Invalid boundary curve handle: 999999");

    // Stopping the module forgets its patches and its error text; the surfaces stay.
    const int patch = binding->create_g2_coons_patch(bottom_, right_, top_, left_);
    ASSERT_GT(patch, 0);
    ASSERT_TRUE(binding->analyze_surface_quality(patch).success);
    // Fills the error text again after the successful patch, so that the empty text below can be
    // put down to the cleanup.
    EXPECT_EQ(binding->create_g2_coons_patch(bottom_, top_, left_, 999999), 0);
    const std::string log = logged_by([&] { binding->cleanup_plate_module(); });
    EXPECT_NE(log.find("PLATE module cleanup completed"), std::string::npos) << log;
    EXPECT_EQ(binding->last_plate_error(), "");
    EXPECT_FALSE(binding->analyze_surface_quality(patch).success);
    EXPECT_TRUE(binding->evaluate_surface_at_parameter(patch, 0.5, 0.5));
    // Leaves the module running, as it was before the cleanup, since it isn't an object that
    // belongs to this test alone.
    ASSERT_TRUE(binding->initialize_plate_module());
}

// The kernel's two sample curves: a cubic Bezier arch and a clamped quadratic zigzag.
TEST_F(CodeKeepingCreation, SampleCurvesHoldTheKernelsFixedPoints)
{
    // The create functions capture nothing, which compiles only because binding has static
    // storage; a per-test member would need this.
    const struct {
        const char* name;
        std::function<int()> create;
        PointList points;
        int degree;
    } cases[] = {
        {"Bezier", [] { return binding->create_bezier_simple(); }, {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}}, 3},
        {"B-spline", [] { return binding->create_bspline_simple(); },
         {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}}, 2},
    };
    for (const auto& c : cases) {
        const int curve = c.create();
        ASSERT_GE(curve, 20000) << c.name;
        const auto control = binding->get_curve_control_points(curve);
        ASSERT_TRUE(control) << c.name;
        EXPECT_EQ(control->degree, c.degree) << c.name;
        ASSERT_EQ(control->control_points.rows(), static_cast<Eigen::Index>(c.points.size())) << c.name;
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            // The points are compared exactly, since reading a control point back involves no
            // evaluation that could round it.
            EXPECT_EQ(Eigen::Vector3d(control->control_points.row(static_cast<Eigen::Index>(i))), c.points[i])
                << c.name << " point " << i;
        }
        const auto range = binding->curve_parameter_range(curve);
        ASSERT_TRUE(range) << c.name;
        EXPECT_LT((*binding->curve_position(curve, range->second) - c.points.back()).norm(), 1e-12) << c.name;
    }
}

} // namespace
