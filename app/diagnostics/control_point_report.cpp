// Tools > Test Control Points: the control points of every curve and surface the kernel stores,
// counted in the log and handed to the view as markers.
#include "diagnostics/kernel_reports.h"
#include "diagnostics/report_support.h"

#include "binding/safe_tolvane.h"

namespace diagnostics {

using namespace report_support;

void write_control_point_report(SafeTolvane& kernel, const LogLine& log, const MarkerSink& markers)
{
    log("🔍 TEST CONTROL POINTS - Visualizing Backend Entity Control Points");
    log(std::string(60, '='));
    // The check comes before any handle is read, so an unloaded kernel yields the title, the ruler
    // and this one line, without the closing lines.
    if (!kernel.is_loaded()) {
        log("❌ Native Kernel not available");
        return;
    }
    // Hands one entity's points on only when there is at least one row and a sink was given.
    // Calling an empty std::function would throw, so the test on markers has to stay ahead of the
    // call. The log line follows the call, so it is not written when the sink throws.
    const auto mark = [&](int handle, const PointRows& points, const std::string& kind) {
        if (points.rows() > 0 && markers) {
            markers(handle, points, kind);
            log("   ✅ Control points displayed in viewport");
        }
    };
    report_region(log, "❌ Error during control points test: ", [&] {
        const std::vector<int> curves = stored_handles(kernel, StoredKind::curves, log, false);
        if (!curves.empty()) {
            log("📊 Testing control points for " + std::to_string(curves.size()) + " curves:");
        }
        for (const int handle : curves) {
            log("\n🔵 CURVE " + std::to_string(handle) + " Control Points:");
            block(log, "   ❌ Error getting curve control points: ", [&] {
                const auto record = kernel.get_curve_control_points(handle);
                // The record is tested before its rows are read. The return leaves only this
                // curve's lambda, and the loop goes on with the next handle.
                if (!record || record->control_points.rows() == 0) {
                    log("   ⚠️ No control points available");
                    return;
                }
                log("   Degree: " + std::to_string(record->degree) +
                    ", Points: " + std::to_string(record->control_points.rows()));
                mark(handle, record->control_points, "curve");
            });
        }
        const std::vector<int> surfaces = stored_handles(kernel, StoredKind::surfaces, log, false);
        if (!surfaces.empty()) {
            log("\n📊 Testing control points for " + std::to_string(surfaces.size()) + " surfaces:");
        }
        for (const int handle : surfaces) {
            log("\n🟠 SURFACE " + std::to_string(handle) + " Control Points:");
            block(log, "   ❌ Error getting surface control points: ", [&] {
                // Without this export a surface gets its heading line and nothing more.
                if (!kernel.library()->has("get_surface_control_points")) {
                    return;
                }
                const SurfaceGridRead grid = read_surface_grid(kernel, handle);
                // The code doubles as the point count: 20 goes on and is logged as "Total: 20
                // points", while 0 or a negative value ends here.
                if (grid.code <= 0) {
                    log("   ⚠️ No surface control points available");
                    return;
                }
                log("   Grid: " + std::to_string(grid.u_count) + "×" + std::to_string(grid.v_count) +
                    ", Total: " + std::to_string(grid.code) + " points");
                mark(handle, grid.points, "surface");
            });
        }
        // These lines stand inside the region, so an exception that leaves its lambda skips them.
        log("\n" + std::string(60, '='));
        log("🏁 Control points test complete");
    });
}

} // namespace diagnostics
