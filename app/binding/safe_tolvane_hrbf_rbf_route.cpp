// The RBF road of HRBF surfaces: the kernel's point-normal RBF function takes the normal
// constraints and the fit points as one list of 7-number records and fits the surface.
#include "binding/binding_support.h"
#include "binding/safe_tolvane.h"

using namespace binding_support;
using namespace debug_config;

namespace {

// A fit point is a record with the zero normal and the weight 0.5; the kernel reads it that way.
constexpr double fit_point_weight = 0.5;

// Flattens both inputs into one buffer laid out as position x, y, z, normal x, y, z, weight. The
// constraints come first and the fit points after them, so record k starts at index 7 * k.
std::vector<double> point_normal_records(const PointList& fit_points,
                                         const std::vector<NormalConstraint>& constraints)
{
    std::vector<double> records;
    // Two constraints and three fit points reserve 7 * 5 = 35 numbers, exactly what the two loops
    // append, so the buffer grows without reallocating.
    records.reserve(7 * (fit_points.size() + constraints.size()));
    // A constraint keeps its own normal and weight, unlike a fit point, whose last four numbers
    // are fixed.
    for (const auto& c : constraints) {
        records.insert(records.end(), {c.position.x(), c.position.y(), c.position.z(), c.normal.x(), c.normal.y(),
                                       c.normal.z(), c.weight});
    }
    for (const auto& p : fit_points) {
        records.insert(records.end(), {p.x(), p.y(), p.z(), 0.0, 0.0, 0.0, fit_point_weight});
    }
    return records;
}

} // namespace

// Answers the surface handle, which is above zero, or 0 when the kernel lacks the function or
// refuses the records. Neither list is checked for being empty here; the kernel judges that.
int SafeTolvane::_create_hrbf_via_rbf_nsided(const PointList& fit_points,
                                              const std::vector<NormalConstraint>& g1_normal_constraints)
{
    debug_print("geometry", "📍 Using RBF N-sided HRBF infrastructure as fallback...");
    const KernelApi* api = api_with({"create_rbf_surface_with_point_normal_constraints"});
    if (api == nullptr) {
        debug_error("surface", "Fallback function 'create_rbf_surface_with_point_normal_constraints' not available");
        debug_warn("geometry", "\n⚠️  IMPLEMENTATION NEEDED:");
        debug_info("kernel", "   The kernel library offers neither HRBF surface function:");
        debug_info("surface", "   1. create_surface_from_hrbf_constraints() - Dedicated HRBF function");
        debug_info("surface", "   2. create_rbf_surface_with_point_normal_constraints() - Fallback adapter");
        debug_info("ui", "   Load a kernel build that exports one of them to create HRBF surfaces.");
        debug_info("kernel", "   Algorithm: HRBF interpolation → Spherical sampling → B-spline fitting");
        debug_info("curve", "   Input: G1 normal constraints (exact) and fit points (approximate)");
        debug_info("geometry", "   Output: a B-spline surface handle, or 0 on failure");
        return 0;
    }
    return query<int>(
        "geometry", "Exception in fallback HRBF creation: ",
        [&] {
            const std::vector<double> records = point_normal_records(fit_points, g1_normal_constraints);
            // The kernel is told the number of records, not of doubles: 35 numbers go over as a
            // count of 5. This sum must stay in step with what point_normal_records appends.
            const int record_count = int(fit_points.size() + g1_normal_constraints.size());
            debug_print("geometry", joined("   Total constraints: ", record_count));
            debug_print("geometry", joined("   - G1 normal (exact): ", g1_normal_constraints.size()));
            debug_print("geometry", joined("   - Fit points (approx): ", fit_points.size()));
            const int result = api->create_rbf_surface_with_point_normal_constraints(records.data(), record_count);
            // Zero and negative codes are both refusals. They are folded into the single answer 0,
            // and the original code survives in the error message alone.
            if (result <= 0) {
                debug_error("kernel",
                            joined("Fallback HRBF creation failed (returned ", result, ")", kernel_reason(*api)));
                return 0;
            }
            debug_success("kernel", joined("HRBF surface created via fallback method (Handle: ", result, ")"));
            return result;
        },
        0);
}
