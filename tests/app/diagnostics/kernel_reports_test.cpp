// The backend report and the control-point report against the real kernel with a known model.
#include "binding/safe_tolvane.h"
#include "diagnostics/kernel_reports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using diagnostics::LogLine;

// Collects what a report writes, one element per call of the sink. An element can itself begin
// with a newline, as the headings of the entity sections do.
struct Report {
    std::vector<std::string> lines;
    // The sink captures this object by pointer, so the Report must stay in place for as long as
    // the sink is used.
    LogLine log()
    {
        return [this](const std::string& line) { lines.push_back(line); };
    }
    bool has(const std::string& line) const { return std::ranges::find(lines, line) != lines.end(); }
    // The lines that follow `heading` up to the next line starting with `stop`.
    std::vector<std::string> section(const std::string& heading, const std::string& stop) const
    {
        // The heading must match a whole element. Without a match the result is empty, so later
        // checks on the section fail instead of reading another entity's lines.
        auto first = std::ranges::find(lines, heading);
        std::vector<std::string> out;
        if (first == lines.end()) {
            return out;
        }
        // The prefix test looks at position 0 only. With a stop of "\n" the section ends at the
        // next element that begins with a newline, which is how the next entity's heading starts;
        // that element is left out.
        for (auto it = std::next(first); it != lines.end() && it->rfind(stop, 0) != 0; ++it) {
            out.push_back(*it);
        }
        return out;
    }
};

// A line, a clamped cubic of 11 control points, a 4 x 5 bicubic net, a loft of two lines and a plane.
class KernelReports : public ::testing::Test {
protected:
    // Clears both stores before building, so the counts and listings depend only on the entities
    // made here. Curves go first because the loft needs the handles of two of them.
    void SetUp() override
    {
        ASSERT_TRUE(kernel.is_kernel_ready());
        api().clear_all_curves();
        api().cleanup_all_surfaces();
        line = api().create_curve_line(0, 0, 0, 1, 2, 3);
        std::vector<double> points;
        for (int i = 0; i < 11; ++i) {
            // Point i is (i, i/2, 0 or 1 by parity), so each one is recognisable in the output:
            // point 9 is (9, 4.5, 1). Eleven points are one more than the report lists.
            points.insert(points.end(), {double(i), 0.5 * i, i % 2 == 0 ? 0.0 : 1.0});
        }
        spline = api().create_curve_bspline_clamped(points.data(), 11, 3);
        std::vector<double> net;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 5; ++j) {
                // Row by row with j running fastest, the order the report's [row,column] labels
                // are checked against. The height 0.1*i*j gives 0.8 at [2,4].
                net.insert(net.end(), {double(i), double(j), 0.1 * i * j});
            }
        }
        grid = api().create_surface_bspline_clamped(net.data(), 4, 5, 3, 3);
        const int low = api().create_curve_line(0, 0, 0, 1, 0, 0);
        const int high = api().create_curve_line(0, 1, 1, 1, 1, 1);
        loft = kernel.create_loft_surface({low, high}, LoftOptions{});
        plane = api().create_surface_plane(0, 0, 0, 2, 0, 0, 0, 1, 0);
        // A handle above zero is the sign of success; the checks stop the test before it uses an
        // entity that was not created.
        ASSERT_GT(line, 0);
        ASSERT_GT(spline, 0);
        ASSERT_GT(grid, 0);
        ASSERT_GT(loft, 0);
        ASSERT_GT(plane, 0);
    }
    const KernelApi& api() const { return kernel.library()->api(); }

    SafeTolvane kernel;
    int line = 0, spline = 0, grid = 0, loft = 0, plane = 0;
};

TEST_F(KernelReports, BackendReportListsWhatTheKernelStoresAndChangesNothing)
{
    // Counted before the report and compared after it, since inspecting the kernel must not create
    // or delete anything.
    const int curves = api().get_curves_count();
    const int surfaces = api().get_surfaces_count();
    Report report;
    diagnostics::write_backend_report(kernel, report.log());
    EXPECT_EQ(api().get_curves_count(), curves);
    EXPECT_EQ(api().get_surfaces_count(), surfaces);
    EXPECT_TRUE(report.has("   Curve count from backend: " + std::to_string(curves)));
    EXPECT_TRUE(report.has("✅ Found " + std::to_string(surfaces) + " surfaces in backend storage"));

    // The spline: its degree, its first ten control points as created, and one more.
    const auto spline_lines = report.section("\n🔵 CURVE " + std::to_string(spline) + ":", "\n");
    // Searches one entity's section instead of the whole report, because lines such as "Degree: 3"
    // could equally come from another entity.
    const auto has = [](const std::vector<std::string>& lines, const std::string& line) {
        return std::ranges::find(lines, line) != lines.end();
    };
    EXPECT_TRUE(has(spline_lines, "   Degree: 3"));
    EXPECT_TRUE(has(spline_lines, "   Control Points Count: 11"));
    EXPECT_TRUE(has(spline_lines, "     CP[0]: (0.000000, 0.000000, 0.000000)"));
    EXPECT_TRUE(has(spline_lines, "     CP[9]: (9.000000, 4.500000, 1.000000)"));
    // Ten of the eleven points are listed, CP[0] to CP[9], which leaves one for the summary line.
    EXPECT_TRUE(has(spline_lines, "     ... and 1 more control points"));
    // A B-spline has points + degree + 1 knots: 11 + 3 + 1 = 15.
    EXPECT_TRUE(has(spline_lines, "   🔍 Knot Vector (15 knots):"));
    // The line has no control points and no knots.
    const auto line_lines = report.section("\n🔵 CURVE " + std::to_string(line) + ":", "\n");
    EXPECT_TRUE(has(line_lines, "   Control points: Could not retrieve from SafeTolvane"));
    EXPECT_TRUE(has(line_lines, "   🔍 Knot Vector: Not available (not B-spline or error)"));

    // The 4 x 5 net: grid line, points labelled by row and column as created, 15 listed and 5 more.
    const auto grid_lines = report.section("\n🟠 SURFACE " + std::to_string(grid) + ":", "\n");
    EXPECT_TRUE(has(grid_lines, "   Control Points Grid: 4 × 5 = 20 points"));
    // The pair [0,4] and [1,0] pins the row length at five columns: a transposed grid would swap
    // the coordinates or give other labels.
    EXPECT_TRUE(has(grid_lines, "     CP[0,4]: (0.000000, 4.000000, 0.000000)"));
    EXPECT_TRUE(has(grid_lines, "     CP[1,0]: (1.000000, 0.000000, 0.000000)"));
    // Position 2*5 + 4 = 14 counting from zero, so this is the fifteenth and last point listed;
    // the other 5 of the 20 are only counted.
    EXPECT_TRUE(has(grid_lines, "     CP[2,4]: (2.000000, 4.000000, 0.800000)"));
    EXPECT_TRUE(has(grid_lines, "     ... and 5 more control points"));
    const auto grid_domain = kernel.get_surface_parameter_domain(grid);
    ASSERT_TRUE(grid_domain);
    char domain_line[200];
    // The expected text is formatted from the kernel's own domain with three decimals, so the test
    // checks the report's wording and values without fixing the range itself.
    std::snprintf(domain_line, sizeof domain_line, "   Parameter Domain: U[%.3f, %.3f] × V[%.3f, %.3f]",
                  grid_domain->u_min, grid_domain->u_max, grid_domain->v_min, grid_domain->v_max);
    EXPECT_TRUE(has(grid_lines, domain_line)) << domain_line;
    EXPECT_TRUE(has(grid_lines, "   🔍 Surface Degrees: U=3, V=3"));
    // Four points at degree 3 need 4 + 3 + 1 = 8 knots. Clamping repeats each end four times, so
    // no interior knot is left. The V direction has five points and hence 9 knots.
    EXPECT_TRUE(has(grid_lines, "   🔍 U Knot Vector (8 knots):"));
    EXPECT_TRUE(has(grid_lines, "     [0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0]"));
    EXPECT_TRUE(has(grid_lines, "   🔍 V Knot Vector (9 knots):"));
    // The plane has neither a control grid nor knots; its other blocks still run.
    const auto plane_lines = report.section("\n🟠 SURFACE " + std::to_string(plane) + ":", "\n");
    // Only the beginning is compared, because the result code that follows is not part of what
    // this test fixes.
    EXPECT_TRUE(std::ranges::any_of(plane_lines, [](const std::string& l) {
        return l.rfind("   Control points: Could not retrieve (result: ", 0) == 0;
    }));
    EXPECT_TRUE(std::ranges::any_of(plane_lines, [](const std::string& l) {
        return l.rfind("   🔍 U Knot Vector: Not available (result: ", 0) == 0;
    }));

    // The probe: names the kernel exports and does not, and the first surface at its domain's middle.
    std::string padded = "create_plane";
    // The report pads function names to 35 columns, so the 12 letters here are followed by 23
    // spaces. Without the padding the whole-line comparison would fail.
    padded.resize(35, ' ');
    EXPECT_TRUE(report.has("❌ " + padded + " - MISSING"));
    padded = "evaluate_surface_at_parameter";
    padded.resize(35, ' ');
    EXPECT_TRUE(report.has("✅ " + padded + " - AVAILABLE"));
    std::vector<int> order(static_cast<std::size_t>(surfaces));
    // The buffer holds exactly the number of surfaces counted earlier, and the returned count must
    // agree before the first handle is used.
    ASSERT_EQ(api().get_all_surfaces(order.data(), surfaces), surfaces);
    const auto first_domain = kernel.get_surface_parameter_domain(order.front());
    ASSERT_TRUE(first_domain);
    // The middle of each parameter range, for example 0.5 for a range from 0 to 1. Evaluating
    // there independently gives the position that the report's probe must print.
    const double u = 0.5 * (first_domain->u_min + first_domain->u_max);
    const double v = 0.5 * (first_domain->v_min + first_domain->v_max);
    const auto point = kernel.evaluate_surface_at_parameter(order.front(), u, v);
    ASSERT_TRUE(point);
    char expected[200];
    std::snprintf(expected, sizeof expected, "   ✅ Position: (%.6f, %.6f, %.6f)", point->x(), point->y(), point->z());
    EXPECT_TRUE(report.has(expected)) << expected;
    EXPECT_EQ(report.lines.back(), "🏁 Backend inspection complete");
}

TEST_F(KernelReports, ControlPointReportCountsAndMarksEveryEntityWithoutChangingTheKernel)
{
    const int curves = api().get_curves_count();
    const int surfaces = api().get_surfaces_count();
    Report report;
    std::map<int, std::pair<long, std::string>> marked;
    // Records the row count and the kind under each handle. A second call for the same handle
    // would overwrite the first, so the map shows what was marked and not how often.
    diagnostics::write_control_point_report(kernel, report.log(), [&](int handle, const PointRows& points,
                                                                      const std::string& kind) {
        marked[handle] = {points.rows(), kind};
    });
    EXPECT_EQ(api().get_curves_count(), curves);
    EXPECT_EQ(api().get_surfaces_count(), surfaces);
    EXPECT_TRUE(report.has("   Degree: 3, Points: 11"));
    EXPECT_TRUE(report.has("   Grid: 4×5, Total: 20 points"));
    const auto line_lines = report.section("\n🔵 CURVE " + std::to_string(line) + " Control Points:", "\n");
    // Guards the front() call below, since a missing heading yields an empty section.
    ASSERT_FALSE(line_lines.empty());
    EXPECT_EQ(line_lines.front(), "   ⚠️ No control points available");
    const auto plane_lines = report.section("\n🟠 SURFACE " + std::to_string(plane) + " Control Points:", "\n");
    ASSERT_FALSE(plane_lines.empty());
    EXPECT_EQ(plane_lines.front(), "   ⚠️ No surface control points available");
    // If the spline was never marked, the lookup inserts a default pair of 0 and an empty kind,
    // and the comparison fails cleanly.
    EXPECT_EQ(marked[spline], (std::pair<long, std::string>{11, "curve"}));
    // A surface net arrives flattened to one row per point: 4 x 5 = 20.
    EXPECT_EQ(marked[grid], (std::pair<long, std::string>{20, "surface"}));
    // Asked with contains, which unlike the index operator does not insert the handle it looks
    // for. Entities without control points must not reach the marker callback.
    EXPECT_FALSE(marked.contains(line));
    EXPECT_FALSE(marked.contains(plane));
    EXPECT_EQ(report.lines.back(), "🏁 Control points test complete");
}

TEST(KernelReportsWithoutKernel, EachReportWritesExactlyThreeLines)
{
    // The path names no library, yet construction has to succeed: the reports themselves are
    // expected to state that the kernel is not available.
    SafeTolvane kernel({"/nonexistent/libtolvane.so"});
    Report backend;
    diagnostics::write_backend_report(kernel, backend.log());
    // Comparing the whole vector also proves that nothing follows the error line, not even a
    // closing line.
    EXPECT_EQ(backend.lines, (std::vector<std::string>{"🔍 TEST BACKEND - Inspecting Global Storage",
                                                       std::string(60, '='), "❌ Native Kernel not available"}));
    Report points;
    bool marked = false;
    diagnostics::write_control_point_report(kernel, points.log(),
                                            [&](int, const PointRows&, const std::string&) { marked = true; });
    EXPECT_EQ(points.lines,
              (std::vector<std::string>{"🔍 TEST CONTROL POINTS - Visualizing Backend Entity Control Points",
                                        std::string(60, '='), "❌ Native Kernel not available"}));
    // The callback must stay unused, as there is no entity to mark.
    EXPECT_FALSE(marked);
}

// A library with curves but without the surface registry's functions: the surface section fails,
// and each report ends with its error line and the trace instead of its closing lines.
TEST(KernelReportsPartialKernel, AStepThatCannotRunEndsTheReportWithItsErrorAndTrace)
{
    SafeTolvane kernel({PARTIAL_KERNEL_PATH});
    // Checks that the library loaded, not that the kernel is ready, because this one deliberately
    // lacks some functions.
    ASSERT_TRUE(kernel.is_loaded());
    const int line = kernel.library()->api().create_curve_line(0, 0, 0, 1, 0, 0);
    ASSERT_GT(line, 0);
    // Both reports fail at the same missing function but word the error, the closing line and the
    // curve headings differently, hence the choices on this flag.
    for (const bool backend : {true, false}) {
        Report report;
        if (backend) {
            diagnostics::write_backend_report(kernel, report.log());
        } else {
            diagnostics::write_control_point_report(kernel, report.log(), {});
        }
        // Keeps the subtraction below from wrapping around, as size() is unsigned.
        ASSERT_GE(report.lines.size(), 2u);
        // A failed report ends with two lines, the error and then the trace, so the error is the
        // last but one.
        const std::string& error = report.lines[report.lines.size() - 2];
        EXPECT_EQ(error, std::string(backend ? "❌ Error during backend inspection: "
                                             : "❌ Error during control points test: ") +
                             "the kernel library does not export get_surfaces_count");
        EXPECT_TRUE(report.lines.back().starts_with("Traceback: ")) << report.lines.back();
        EXPECT_FALSE(report.has(backend ? "🏁 Backend inspection complete" : "🏁 Control points test complete"));
        // The curve section was written before the surfaces failed and must remain in the output:
        // a failure cuts the report short without discarding earlier lines.
        EXPECT_TRUE(report.has("\n🔵 CURVE " + std::to_string(line) + (backend ? ":" : " Control Points:")));
    }
}

TEST(KernelReportsEmptyKernel, GoStraightToTheirClosingLines)
{
    SafeTolvane kernel;
    ASSERT_TRUE(kernel.is_kernel_ready());
    // Removes whatever the library may already hold, since the texts below appear only when both
    // stores are empty.
    kernel.library()->api().clear_all_curves();
    kernel.library()->api().cleanup_all_surfaces();
    Report backend;
    diagnostics::write_backend_report(kernel, backend.log());
    EXPECT_TRUE(backend.has("   No curves found in g_curves storage"));
    EXPECT_TRUE(backend.has("   No surfaces found in g_surfaces storage"));
    // The probe needs a surface to evaluate, so with none stored its heading must not appear.
    EXPECT_FALSE(backend.has("🔧 TESTING Native SURFACE CLASS METHODS DIRECTLY"));
    Report points;
    diagnostics::write_control_point_report(kernel, points.log(), {});
    // Exactly four elements: title, rule, a second rule with a leading newline in the same
    // element, and the closing line. The empty marker callback is enough here because there is
    // nothing to mark.
    EXPECT_EQ(points.lines,
              (std::vector<std::string>{"🔍 TEST CONTROL POINTS - Visualizing Backend Entity Control Points",
                                        std::string(60, '='), "\n" + std::string(60, '='),
                                        "🏁 Control points test complete"}));
}

} // namespace
