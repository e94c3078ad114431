/*
 * Checks editing control points and rebuilding tessellations through the binding in three
 * settings: with the real kernel, with no library at all, and with a library that lacks the needed
 * functions. The successful edits follow one path: read the points, edit one, read again and
 * compare each row. Console messages are checked as strictly as return values, by capturing the
 * output and counting a text in it. The real-kernel tests rely on the fixture emptying the
 * kernel's storage first, which is why a list of handles can be compared with a single one.
 */
#include "binding_test_support.h"

namespace {

// Gives these tests a suite of their own; loading the kernel and clearing its storage come from
// the base.
class ControlPointEditing : public RealKernelTest {};

// Not symmetric in x and y, so a net with its two directions swapped would hold different heights.
double wavy_height(double x, double y) { return std::sin(3.0 * x) * std::cos(2.0 * y) + x * y; }

TEST_F(ControlPointEditing, ACurveEditMovesExactlyThatControlPointUnderTheSameHandle)
{
    std::vector<double> points;
    const int curve = wave_curve(points);
    // Both snapshots must be taken before the edit, as they supply the expected values for
    // everything that has to stay the same.
    const auto before = binding->get_curve_control_points(curve);
    const auto knots_before = binding->get_curve_knot_vector(curve);
    ASSERT_TRUE(before && knots_before);

    const std::string log = logged_by([&] { EXPECT_TRUE(binding->modify_curve_control_point(curve, 3, 1, -2.5, 0)); });
    const std::string edited = "Modified curve " + std::to_string(curve) + " control point 3 to (1.000, -2.500, 0.000)";
    EXPECT_EQ(occurrences(log, edited), 1);

    const auto after = binding->get_curve_control_points(curve);
    ASSERT_TRUE(after);
    ASSERT_EQ(after->control_point_count, before->control_point_count);
    // The comparison is exact, with no tolerance: the edited row must hold the given numbers and
    // the other rows must come back bit for bit.
    for (int i = 0; i < after->control_point_count; ++i) {
        const Eigen::Vector3d expected =
            i == 3 ? Eigen::Vector3d(1, -2.5, 0) : Eigen::Vector3d(before->control_points.row(i).transpose());
        EXPECT_EQ(Eigen::Vector3d(after->control_points.row(i).transpose()), expected) << "control point " << i;
    }
    EXPECT_EQ(binding->get_curve_knot_vector(curve)->knots, knots_before->knots);
    EXPECT_EQ(binding->get_curve_degree(curve), 3);
    // A single handle in the list shows that the edit changed the curve in place instead of adding
    // a second one.
    EXPECT_EQ(binding->get_all_curves(), std::vector<int>{curve});
    // The answer has three states: true, false for a refusal, and empty when there is nothing to
    // call. Comparing with a filled optional rejects the last two.
    EXPECT_EQ(binding->regenerate_curve_tessellation(curve), std::optional<bool>(true));
}

TEST_F(ControlPointEditing, ASurfaceEditMovesExactlyThatNetPointUnderTheSameHandle)
{
    // The net is 4 by 5, and the unequal counts expose a wrong row formula: point (2, 4) is row 2
    // * 5 + 4 = 14, whereas swapped directions would give 4 * 4 + 2 = 18.
    const int surface = grid_surface(5, wavy_height);
    const auto before = binding->get_surface_control_points(surface);
    ASSERT_TRUE(before);

    const std::string log =
        logged_by([&] { EXPECT_TRUE(binding->modify_surface_control_point(surface, 2, 4, 7, 8, 9.25)); });
    EXPECT_EQ(occurrences(log, "Modified surface " + std::to_string(surface) +
                                   " control point (2,4) to (7.000, 8.000, 9.250)"),
              1);

    const auto after = binding->get_surface_control_points(surface);
    ASSERT_TRUE(after);
    ASSERT_EQ(after->u_count, 4);
    ASSERT_EQ(after->v_count, 5);
    for (int row = 0; row < after->total_points; ++row) {
        const Eigen::Vector3d unchanged = before->control_points.row(row).transpose();
        const Eigen::Vector3d expected = row == 2 * 5 + 4 ? Eigen::Vector3d(7, 8, 9.25) : unchanged;
        EXPECT_EQ(Eigen::Vector3d(after->control_points.row(row).transpose()), expected) << "net point " << row;
    }
    // Evaluation sees the edit: a clamped surface passes through its corner control points.
    ASSERT_TRUE(binding->modify_surface_control_point(surface, 3, 4, -1, 2, 5));
    // Point (3, 4) is the last in both directions, so it belongs to the upper end of both
    // parameters. The ends are read from the surface, not assumed to be 1.
    const auto domain = binding->get_surface_parameter_domain(surface);
    ASSERT_TRUE(domain);
    const auto corner = binding->evaluate_surface_at_parameter(surface, domain->u_max, domain->v_max);
    ASSERT_TRUE(corner);
    EXPECT_LT((*corner - Eigen::Vector3d(-1, 2, 5)).norm(), 1e-12);
    // Parameters that are not numbers give no point, never the origin the kernel answers with.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // One pair spoils only u and the other only v, so each parameter has to be checked by itself.
    for (const auto& [u, v] : {std::pair{nan, 0.5}, std::pair{0.5, inf}}) {
        EXPECT_FALSE(binding->evaluate_surface_at_parameter(surface, u, v)) << u << ", " << v;
    }
    EXPECT_EQ(binding->get_all_surfaces(), std::vector<int>{surface});
    EXPECT_TRUE(binding->regenerate_surface_tessellation(surface));
    EXPECT_TRUE(binding->regenerate_surface_tessellation(surface, 5, 7));
}

TEST_F(ControlPointEditing, KernelRefusalsGiveFalseAndLeaveTheObjectUnchanged)
{
    std::vector<double> points;
    // Two objects accept edits and two do not: the line and the cylinder exist in the kernel but
    // refuse with -6, unlike a handle that was never created.
    const int curve = wave_curve(points);
    const int line = api().create_curve_line(0, 0, 0, 1, 1, 1);
    const int surface = grid_surface(4, wavy_height);
    const int cylinder = api().create_surface_cylinder(0, 0, 0, 1, 0, 0, 1, 2);

    struct Refusal {
        std::string name;
        // Must return false for the row to pass. The curve tessellation rows use value_or(true),
        // so an empty answer counts as a failure and is not mistaken for a refusal.
        std::function<bool()> edit;
        std::string logged;
    };
    // The code in the message depends on the kind of object: a missing curve gives -3, but a
    // missing surface gives -1, the same as an index outside the net. Valid indices end at 6 for
    // the curve and at 3 for the 4 by 4 net.
    const std::vector<Refusal> refusals{
        {"index past the last point", [&] { return binding->modify_curve_control_point(curve, 7, 0, 0, 0); },
         "Failed to modify curve control point: -1"},
        {"negative index", [&] { return binding->modify_curve_control_point(curve, -1, 0, 0, 0); },
         "Failed to modify curve control point: -1"},
        {"no curve", [&] { return binding->modify_curve_control_point(29999, 0, 0, 0, 0); },
         "Failed to modify curve control point: -3"},
        {"a line", [&] { return binding->modify_curve_control_point(line, 0, 0, 0, 0); },
         "Failed to modify curve control point: -6"},
        {"net point outside", [&] { return binding->modify_surface_control_point(surface, 4, 0, 0, 0, 0); },
         "Failed to modify surface control point: -1"},
        {"no surface", [&] { return binding->modify_surface_control_point(49999, 0, 0, 0, 0, 0); },
         "Failed to modify surface control point: -1"},
        {"a cylinder", [&] { return binding->modify_surface_control_point(cylinder, 0, 0, 0, 0, 0); },
         "Failed to modify surface control point: -6"},
        {"curve resolution 0", [&] { return binding->regenerate_curve_tessellation(curve, 0).value_or(true); },
         "Failed to regenerate curve tessellation: -1"},
        {"curve tessellation of no curve",
         [&] { return binding->regenerate_curve_tessellation(29999).value_or(true); },
         "Failed to regenerate curve tessellation: -3"},
        {"surface tessellation of no surface", [&] { return binding->regenerate_surface_tessellation(49999); },
         "Failed to regenerate surface tessellation: -1"},
    };
    const auto curve_before = binding->get_curve_control_points(curve);
    const auto net_before = binding->get_surface_control_points(surface);
    for (const auto& refusal : refusals) {
        // Starts as true, so an edit that never ran could not pass as refused.
        bool answer = true;
        const std::string log = logged_by([&] { answer = refusal.edit(); });
        EXPECT_FALSE(answer) << refusal.name;
        EXPECT_EQ(occurrences(log, refusal.logged), 1) << refusal.name << "\n" << log;
    }
    // Compared once after the whole loop, so a change made by any of the refused calls would show
    // up here.
    EXPECT_EQ(binding->get_curve_control_points(curve)->control_points, curve_before->control_points);
    EXPECT_EQ(binding->get_surface_control_points(surface)->control_points, net_before->control_points);
}

TEST(ControlPointEditingWithoutALibrary, EditsFailAndCurveRetessellationHasNoAnswer)
{
    // The path leads to no library; construction must still succeed and leave a usable object
    // whose calls fail quietly.
    SafeTolvane binding({"/nonexistent/libtolvane.so"});
    std::optional<bool> curve_tessellation = true;
    const std::string log = logged_by([&] {
        EXPECT_FALSE(binding.modify_curve_control_point(20000, 0, 1, 2, 3));
        EXPECT_FALSE(binding.modify_surface_control_point(40000, 0, 0, 1, 2, 3));
        curve_tessellation = binding.regenerate_curve_tessellation(20000);
        EXPECT_FALSE(binding.regenerate_surface_tessellation(40000));
    });
    // This tests whether the optional is empty, not the value inside: an optional holding false
    // would fail here. The variable started as true, so the emptiness must come from the call.
    EXPECT_FALSE(curve_tessellation);
    // One message comes from the curve edit and one from the surface edit.
    EXPECT_EQ(occurrences(log, "Native backend not available - control point modification in fallback mode"), 2);
    EXPECT_EQ(occurrences(log, "Native library not loaded - re-tessellation not available"), 1);
    // Kernel refusals end in this text followed by a code, so finding none shows that no kernel
    // answer was reported.
    EXPECT_EQ(occurrences(log, "tessellation:"), 0);
}

TEST_F(PartialKernel, EditingWithoutTheKernelFunctionsFailsAndSaysWhy)
{
    const int line = 20000; // no curve is made: the partial kernel's storage is shared by its tests
    std::optional<bool> curve_tessellation = true;
    // This local log hides the fixture's member of the same name, so the counts below leave out
    // what was printed while loading.
    const std::string log = logged_by([&] {
        EXPECT_FALSE(binding->modify_curve_control_point(line, 0, 1, 2, 3));
        EXPECT_FALSE(binding->modify_surface_control_point(40000, 0, 0, 1, 2, 3));
        EXPECT_FALSE(binding->regenerate_surface_tessellation(40000));
    });
    EXPECT_EQ(occurrences(log, "modify_curve_control_point not available in Native backend"), 1);
    // The brackets are empty because this library exports no function for modifying.
    EXPECT_EQ(occurrences(log, "🔍 Available modify functions: []"), 1);
    const std::string refused = "📝 Fallback: cannot modify curve " + std::to_string(line) +
                                " CP 0 to (1.000, 2.000, 3.000): the Native kernel lacks modify_curve_control_point";
    EXPECT_EQ(occurrences(log, refused), 1);
    EXPECT_EQ(occurrences(log, "modify_surface_control_point not available in Native backend"), 1);
    EXPECT_EQ(occurrences(log, "regenerate_surface_tessellation not available in Native backend"), 1);

    // The listing of curve functions is printed even with debug output off.
    testing::internal::CaptureStdout();
    // Captured directly, not through logged_by, which would switch debug output on; after the
    // earlier call it is off again.
    curve_tessellation = binding->regenerate_curve_tessellation(line);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(curve_tessellation);
    // The list is sorted and cut after ten names, with dots for the rest. Exporting another curve
    // function that sorts before the tenth name would change this text.
    EXPECT_EQ(occurrences(printed, "🔍 Available curve functions: ['create_curve_bezier_simple', "
                                   "'create_curve_bspline_simple', 'create_curve_circle', 'create_curve_ellipse', "
                                   "'create_curve_line', 'get_all_curves', 'get_curve_count', 'get_curve_degree', "
                                   "'get_curve_info', 'get_curve_intersections_c']..."),
              1)
        << printed;
}

} // namespace
