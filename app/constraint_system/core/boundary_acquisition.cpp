// Boundary acquisition: each side of a surface sampled on the surface itself.
#include "constraint_system/core/boundary_detector.h"

#include "binding/safe_tolvane.h"
#include "constraint_system/core/boundary_detector_log.h"
#include "analysis/surface_differential.h"
#include "support/guarded.h"

#include <algorithm>

namespace constraint_system {

namespace {

// Appends the normal and the cross-boundary normal curvature at one sample, or no value for both.
void add_local_geometry(const SurfaceDifferential& frame, int side, BoundaryRecord& record)
{
    // Both values depend on the frame having a normal and a direction across the side. If either
    // is missing, an empty entry is appended to both lists, so that entry i still belongs to
    // sample point i. Skipping the sample instead would shift all later entries.
    const auto normal = frame.normal();
    const auto across = across_side_direction(frame, side);
    if (!normal || !across) {
        record.sample_normals.emplace_back();
        record.sample_cross_curvatures.emplace_back();
        return;
    }
    record.sample_normals.push_back(Vector3D::from_vector(*normal));
    // The same direction is passed twice, which gives the curvature straight across the side
    // rather than a mixed term.
    record.sample_cross_curvatures.push_back(frame.second_form(*across, *across, *normal));
}

} // namespace

std::vector<BoundaryRecord> BoundaryDetector::_extract_surface_boundaries_by_handle(int surface_handle,
                                                                                    int num_samples) const
{
    // Rejects zero and negative handles before any kernel work; the caller gets an empty list and
    // a warning in the log.
    if (surface_handle <= 0) {
        detector_log.warning("Invalid surface handle for boundary extraction");
        return {};
    }
    return _extract_surface_boundaries(Json(surface_handle), num_samples);
}

std::vector<BoundaryRecord> BoundaryDetector::_extract_surface_boundaries(const Json& surface, int num_samples) const
{
    const int handle = surface_handle_of(surface);
    const std::string handle_text = std::to_string(handle);
    std::string failure;
    // An exception while sampling becomes an empty acquisition plus a text in `failure`, so
    // callers see it as "no boundaries" rather than as a throw.
    BoundaryAcquisition acquired = guarded::run_guarded<BoundaryAcquisition>(
        [&] { return _extract_real_boundaries(handle, num_samples); },
        [&](const std::string& error) { failure = "boundary sampling failed: " + error; }, {});
    if (!failure.empty()) {
        acquired.error = failure;
    }
    if (acquired.boundaries.empty()) {
        detector_log.warning("No boundaries for surface " + handle_text + ": " + acquired.error);
    } else {
        detector_log.info("Using real boundary extraction for surface " + handle_text);
    }
    // The explicit move is needed because a member of a local object is not moved automatically on
    // return.
    return std::move(acquired.boundaries);
}

BoundaryAcquisition BoundaryDetector::_extract_real_boundaries(int surface_handle, int num_samples) const
{
    const std::string handle_text = std::to_string(surface_handle);
    if (tolvane == nullptr) {
        return {{}, "no kernel binding to sample surface " + handle_text};
    }
    // Beyond this a side's samples only cost time: the scoring compares every pair of them.
    constexpr int most_samples = 10000;
    // Two is the least because the parameter step divides by `num_samples - 1`; a single sample
    // would divide zero by zero. At the upper limit, comparing two sides means 100 million pairs.
    if (num_samples < 2 || num_samples > most_samples) {
        return {{}, "a side takes 2 to " + std::to_string(most_samples) + " samples, " + std::to_string(num_samples) +
                        " asked"};
    }
    const auto domain = surface_domain(*tolvane, surface_handle);
    if (!domain) {
        return {{}, "surface " + handle_text + " is not in the kernel or has an empty parameter domain"};
    }
    BoundaryAcquisition acquired;
    // Sides are sampled independently and a failed one is left out, so a position in the result is
    // not a side number. If side 2 fails, the third record is side 3; use the side stored in the
    // record.
    for (int side = 0; side < 4; ++side) {
        const std::string side_name = _get_boundary_type_name(side);
        BoundaryRecord record{side, surface_handle, side_name, {}, {}, {}, {}};
        std::string failure;
        for (int i = 0; i < num_samples && failure.empty(); ++i) {
            // Both ends are included: 5 samples fall at 0, 0.25, 0.5, 0.75 and 1. The cast
            // prevents an integer division, which would give 0 for all but the last.
            const SurfaceUv uv = side_parameter(*domain, side, static_cast<double>(i) / (num_samples - 1));
            const DifferentialResult evaluated = evaluate_differential(*tolvane, surface_handle, uv);
            if (!evaluated.frame) {
                // One sample that cannot be evaluated discards the whole side, so a stored record
                // always has the full number of samples.
                failure = evaluated.error;
                break;
            }
            record.sample_points.push_back(Point3D::from_vector(evaluated.frame->point));
            record.sample_parameters.push_back(uv);
            add_local_geometry(*evaluated.frame, side, record);
        }
        // Catches sides whose samples all coincide, such as the pole of a sphere, which have no
        // direction along them.
        if (failure.empty() && _approximate_curve_length(record.sample_points) == 0.0) {
            failure = "the side collapses to a point";
        }
        if (!failure.empty()) {
            detector_log.warning("Failed to extract boundary " + side_name + ": " + failure);
            continue;
        }
        detector_log.debug("Extracted real boundary " + side_name + " with " +
                           std::to_string(record.sample_points.size()) + " points");
        // Moved only after the log line above has read the sample count, since the record is given
        // up here.
        acquired.boundaries.push_back(std::move(record));
    }
    // The error is set only when all four sides fail; a partial result carries no error, and its
    // missing sides appear only in the log.
    if (acquired.boundaries.empty()) {
        acquired.error = "no side of surface " + handle_text + " could be sampled";
    }
    detector_log.info("Extracted " + std::to_string(acquired.boundaries.size()) + " real boundaries from surface " +
                      handle_text);
    return acquired;
}

} // namespace constraint_system
