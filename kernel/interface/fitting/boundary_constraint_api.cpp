// A surface held against the boundary of a neighbouring surface: the mask of movable control
// points, the application of G1/G2 boundary constraints, their validation and the three in one.

#include "construction/boundary_constraints.h"
#include "fitting/boundary_constraint_application.h"
#include "foundation/debug_output.h"
#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/tolvane.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

using orn::geometry::BSplineSurface;
using orn::geometry::Surface;
using orn_internal::fail;
using orn_internal::runGuarded;
namespace fit = orn::geometry::boundary_fit;

namespace {

// Up to `samples` records of the boundary (0 .. 4) of the surface, through the exported
// extraction (which sets its own error text); empty when it fails.
std::vector<torvex::BoundaryConstraint> extractRecords(int surface, int boundary, int samples, int level)
{
    // Keeps at least one slot even for a zero or negative `samples`: cast to size_t, a negative
    // number would ask for an enormous array. The extraction still gets the raw value, so it sees
    // -3 as -3.
    std::vector<torvex::BoundaryConstraint> records(static_cast<std::size_t>(std::max(samples, 1)));
    const int count = extract_surface_boundary_constraints(surface, boundary, samples, records.data(), samples, level);
    // Shrinks the buffer to the records delivered, and to nothing for a zero or negative count, so
    // callers need only test empty().
    records.resize(static_cast<std::size_t>(std::max(count, 0)));
    return records;
}

// The records of the neighbour's boundary (0 .. 3) that lies nearest the edit surface.
std::vector<torvex::BoundaryConstraint> nearestBoundaryRecords(const Surface& edit, int neighbour, int level)
{
    constexpr int kSamples = 200; // dense: a crease between sparse samples would go unseen
    std::vector<torvex::BoundaryConstraint> best;
    double bestGap = std::numeric_limits<double>::infinity();
    for (int boundary = 0; boundary < 4; ++boundary) {
        std::vector<torvex::BoundaryConstraint> records = extractRecords(neighbour, boundary, kSamples, level);
        // The gap of a boundary is the largest distance of its records from the edit surface, not
        // the smallest. A side boundary that merely starts at the shared corner may begin at
        // distance 0 but run to 5, and so loses to the shared one whose worst record is 0.001
        // away.
        double gap = 0.0;
        for (const auto& r : records) {
            const orn::foundation::Point3D p(r.position[0], r.position[1], r.position[2]);
            const auto [u, v] = edit.getClosestParameter(p);
            gap = std::max(gap, edit.evaluate(u, v).distanceTo(p));
        }
        // The test for empty records must stay: a boundary whose extraction failed still has gap
        // 0.0 and would beat the real ones. On a tie the lower boundary number is kept.
        if (!records.empty() && gap < bestGap) {
            bestGap = gap;
            best = std::move(records);
        }
    }
    return best;
}

// The records of the neighbour's boundary the given records lie on, `kDenseRecords` of them along
// the stretch the given ones span, with the given ones; the given ones alone when they lie on none
// of its boundaries. A constraint met only at a few records can leave the boundary creased between
// them: met at these it holds along the whole stretch.
std::vector<torvex::BoundaryConstraint> alongTheStretch(int neighbour, const std::vector<torvex::BoundaryConstraint>& given,
                                                        int level)
{
    constexpr int kDenseRecords = 200;
    for (int boundary = 0; boundary < 4; ++boundary) {
        const std::vector<torvex::BoundaryConstraint> dense = extractRecords(neighbour, boundary, kDenseRecords, level);
        // It takes two records to show which parameter runs along the boundary; a failed
        // extraction gives none and is passed over as well.
        if (dense.size() < 2)
            continue;
        // The parameter that stays fixed along this boundary, and its value.
        const int fixed = std::abs(dense.front().uv_parameter[0] - dense.back().uv_parameter[0]) <
                                  std::abs(dense.front().uv_parameter[1] - dense.back().uv_parameter[1])
                              ? 0
                              : 1;
        // For records running from (0, 0) to (0, 1) the first parameter changes by 0 and the
        // second by 1, so `fixed` is 0 and `along` is 1.
        const int along = 1 - fixed;
        const double value = dense.front().uv_parameter[fixed];
        // Tolerance for rounding in the parameters, growing with the length of the boundary: 2e-9
        // for a length of 1, 1.01e-7 for a length of 100.
        const double slack = 1e-9 * (1.0 + std::abs(dense.back().uv_parameter[along] - dense.front().uv_parameter[along]));
        // One record off the boundary rules it out. Only the uv parameters are compared, not the
        // positions. An empty `given` would pass this test and leave `low` and `high` nothing to
        // point at, so callers must hand over at least one record.
        const bool onIt = std::all_of(given.begin(), given.end(), [&](const torvex::BoundaryConstraint& r) {
            return std::abs(r.uv_parameter[fixed] - value) <= slack;
        });
        if (!onIt)
            continue;
        // The records may come in any order, so the ends of the stretch are searched for, not
        // taken from the first and last.
        const auto [low, high] = std::minmax_element(given.begin(), given.end(), [&](const auto& a, const auto& b) {
            return a.uv_parameter[along] < b.uv_parameter[along];
        });
        // The slack keeps dense records right at the ends from being lost to rounding. Given
        // records from 0.2 to 0.6 take in a dense one at 0.3 and leave out one at 0.7.
        const double from = low->uv_parameter[along] - slack;
        const double to = high->uv_parameter[along] + slack;
        std::vector<torvex::BoundaryConstraint> records = given;
        std::copy_if(dense.begin(), dense.end(), std::back_inserter(records), [&](const torvex::BoundaryConstraint& r) {
            return r.uv_parameter[along] >= from && r.uv_parameter[along] <= to;
        });
        // The first boundary that fits decides, so a lone record at a corner shared by two
        // boundaries goes with the lower number.
        return records;
    }
    return given;
}

// `measured` separates a check that could not run from one that ran and found nothing satisfied;
// while it is false, `satisfaction` holds no result.
struct Validation {
    fit::Satisfaction satisfaction;
    bool measured = false;
};

// Looks both handles up and measures the edit surface as it stands at this moment. It sets no
// error text of its own for an unmeasured result: the caller decides whether that is a failure.
Validation validateRecords(int edit, int neighbour, const std::vector<torvex::BoundaryConstraint>& records, int level)
{
    Validation result;
    const Surface* editSurface = orn_internal::findSurface(edit);
    const Surface* neighbourSurface = orn_internal::findSurface(neighbour);
    if (editSurface == nullptr || neighbourSurface == nullptr || records.empty())
        return result;
    result.satisfaction =
        fit::measureSatisfaction(*editSurface, neighbourSurface->getParameterDomain(), records, level);
    result.measured = true;
    const fit::Satisfaction& s = result.satisfaction;
    orn::foundation::debugLog() << "✅ VALIDATION RESULTS:\n   • Satisfied: " << s.satisfied << "/" << s.checked << " ("
                                << s.percentage() << "%)\n   • Max position error: " << s.maxPosition
                                << "\n   • Max tangent error: " << s.maxAngle
                                << "°\n   • Max curvature error: " << s.maxCurvature << std::endl;
    return result;
}

} // namespace

TOLVANE_API int generate_constraint_mask(int surface_handle, int surface_type, int* mask, int capacity,
                                         double* weights)
{
    return runGuarded("Exception in mask generation", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        orn::foundation::debugLog() << "🎭 MASK: Generating constraint mask for surface type " << surface_type
                                    << std::endl;
        if (mask == nullptr || weights == nullptr || capacity <= 0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "The mask needs two arrays and a capacity of at least 1");
        const auto* net = orn_internal::getSurfaceAs<BSplineSurface>(surface_handle);
        // Null means either an unknown handle or a surface of another kind; the second lookup only
        // picks the matching message.
        if (net == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, orn_internal::findSurface(surface_handle) == nullptr
                                ? "Invalid surface handle"
                                : "The surface has no B-spline control net to mask");
        const auto entries =
            fit::constraintMask(surface_type, net->getUControlPointCount(), net->getVControlPointCount());
        if (!entries)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Unknown surface type " + std::to_string(surface_type));
        // Entries beyond the capacity are dropped without an error: the result is the number
        // written, not the number available.
        const int count = std::min(capacity, static_cast<int>(entries->size()));
        for (int k = 0; k < count; ++k) {
            const fit::MaskEntry& e = (*entries)[static_cast<std::size_t>(k)];
            // Flat index with v running fastest: with 5 control points in v, the entry i = 2, j =
            // 3 becomes 2 * 5 + 3 = 13.
            mask[k] = e.i * net->getVControlPointCount() + e.j;
            weights[k] = e.weight;
        }
        orn::foundation::debugLog() << "✅ MASK: Generated " << count << " adjustable points" << std::endl;
        return count;
    });
}

TOLVANE_API int apply_surface_g1g2_constraints(int edit_surface, int constraint_surface,
                                               torvex::BoundaryConstraint* constraints, int count, int level,
                                               int surface_type)
{
    return runGuarded("Exception in constraint application", 0, [&] {
        orn::foundation::debugLog() << "🎯 CONSTRAINT SYSTEM: Applying " << (level == 1 ? "G1" : "G2")
                                    << " constraints\n   • Edit surface: " << edit_surface
                                    << "\n   • Constraint surface: " << constraint_surface
                                    << "\n   • Number of constraints: " << count << "\n   • Surface type: "
                                    << surface_type << std::endl;
        Surface* edit = orn_internal::findSurface(edit_surface);
        if (edit == nullptr)
            return fail(0, "Invalid edit surface handle");
        const Surface* neighbour = orn_internal::findSurface(constraint_surface);
        if (neighbour == nullptr)
            return fail(0, "Invalid constraint surface handle");
        if (constraints == nullptr || count <= 0)
            return fail(0, "Invalid constraints array");
        if (level != 1 && level != 2)
            return fail(0, "Invalid constraint level (must be 1 or 2)");
        // The cast gives the stored surface itself, not a copy, so the control points change in
        // place and the edit handle shows the new shape.
        auto* net = dynamic_cast<BSplineSurface*>(edit);
        if (net == nullptr)
            return fail(0, "Cannot modify non-B-spline surface control points");
        const auto mask = fit::constraintMask(surface_type, net->getUControlPointCount(), net->getVControlPointCount());
        // An empty mask is refused here just like an unknown type, since no control point would be
        // free to move.
        if (!mask || mask->empty())
            return fail(0, "No adjustable control points found for surface type " + std::to_string(surface_type));
        // The records are copied into a list of their own, so the caller's array keeps its
        // contents and length.
        const std::vector<torvex::BoundaryConstraint> records =
            alongTheStretch(constraint_surface, {constraints, constraints + count}, level);
        const fit::Application applied =
            fit::applyBoundaryConstraints(*net, neighbour->getParameterDomain(), records, level, *mask);
        if (!applied.success)
            return fail(0, applied.message);
        // Nothing moved is a success too: the records already held within tolerance, and the
        // function returns 1 either way.
        orn::foundation::debugLog() << (applied.moved ? "✅ CONSTRAINT SYSTEM: Successfully applied constraints"
                                                      : "⚠️ No constraints were applied (all within tolerance)")
                                    << std::endl;
        return 1;
    });
}

// The caller names no boundary: the neighbour's nearest one is picked. The four outputs are
// written only on success and keep their old values on a failure.
TOLVANE_API int validate_constraint_satisfaction(int edit_surface, int constraint_surface, int level,
                                                 double* max_position_error, double* max_tangent_error,
                                                 double* max_curvature_error, double* satisfaction_percentage)
{
    return runGuarded("Exception in validation", 0, [&] {
        orn::foundation::debugLog() << "🔍 VALIDATION: Checking constraint satisfaction" << std::endl;
        if (max_position_error == nullptr || max_tangent_error == nullptr || max_curvature_error == nullptr ||
            satisfaction_percentage == nullptr)
            return fail(0, "Validation needs four output pointers");
        if (level < 0 || level > 2)
            return fail(0, "Continuity level must be 0 (G0), 1 (G1), or 2 (G2)");
        const Surface* edit = orn_internal::findSurface(edit_surface);
        if (edit == nullptr || orn_internal::findSurface(constraint_surface) == nullptr)
            return fail(0, "Invalid surface handle");
        const Validation v =
            validateRecords(edit_surface, constraint_surface, nearestBoundaryRecords(*edit, constraint_surface, level),
                            level);
        // Both handles were found above, so this means that no boundary gave usable records.
        if (!v.measured)
            return fail(0, "Could not extract constraints for validation");
        *max_position_error = v.satisfaction.maxPosition;
        *max_tangent_error = v.satisfaction.maxAngle;
        *max_curvature_error = v.satisfaction.maxCurvature;
        *satisfaction_percentage = v.satisfaction.percentage();
        return 1;
    });
}

// Extracts, applies and validates in that order; the validation comes last because it measures the
// surface after the change. Its outcome goes to the log only: the function returns 1 even when few
// records are satisfied, and the surface keeps its new shape.
TOLVANE_API int apply_complete_surface_constraints(int edit_surface, int constraint_surface, int boundary, int level,
                                                   int surface_type, int samples)
{
    return runGuarded("Exception in complete workflow", 0, [&] {
        orn::foundation::debugLog() << "🌟 COMPLETE WORKFLOW: Starting full constraint application" << std::endl;
        if (samples < 2)
            return fail(0, "Minimum 2 samples required for boundary constraint extraction");
        // Checked before the extraction, because a buffer of `samples` records is allocated there.
        if (samples > orn::geometry::kMostBoundarySamples)
            return fail(0, "At most 1000000 samples are taken along a boundary");
        std::vector<torvex::BoundaryConstraint> records = extractRecords(constraint_surface, boundary, samples, level);
        if (records.empty())
            return 0; // the extraction said why
        orn::foundation::debugLog() << "✅ STEP 1: Extracted " << records.size() << " constraints" << std::endl;
        // Goes through the exported function with all its checks, so a level other than 1 or 2 is
        // stopped here at the latest.
        if (apply_surface_g1g2_constraints(edit_surface, constraint_surface, records.data(),
                                           static_cast<int>(records.size()), level, surface_type) != 1)
            return 0; // the application said why
        orn::foundation::debugLog() << "✅ STEP 2: Applied constraints successfully" << std::endl;
        const Validation v = validateRecords(edit_surface, constraint_surface, records, level);
        orn::foundation::debugLog() << "✅ STEP 3: Validation completed - " << v.satisfaction.percentage()
                                    << "% constraints satisfied" << std::endl;
        return 1;
    });
}
