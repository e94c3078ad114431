/*
 * Measures how well a finished patch meets its boundaries by projecting points of each boundary
 * onto it through the kernel. measure_boundary_fit handles the plain curves first and the curves
 * on surfaces second; for each, fit_of takes points from interior_samples and keeps the worst gap
 * and, where a neighbour is given, the worst angle. One kernel query without an answer ends the
 * whole measurement with no value, so a returned list covers every boundary, in input order.
 */
#include "dialogs/rbf_nsided/boundary_continuity.h"

#include "binding/safe_tolvane.h"
#include "dialogs/rbf_nsided/rbf_patch_build.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int samples_per_boundary = 20;

std::optional<std::vector<Eigen::Vector3d>> interior_samples(const SafeTolvane& kernel, int curve)
{
    const auto range = kernel.curve_parameter_range(curve);
    if (!range) {
        return std::nullopt;
    }
    const auto [start, end] = *range;
    std::vector<Eigen::Vector3d> points;
    for (int i = 1; i <= samples_per_boundary; ++i) {
        // Dividing by one more than the sample count keeps both ends out: over a range of 0 to 1
        // the parameters run from 1/21 to 20/21.
        const auto p = kernel.curve_position(curve, start + (end - start) * i / (samples_per_boundary + 1));
        if (!p) {
            return std::nullopt;
        }
        points.push_back(*p);
    }
    return points;
}

// The gap to the patch and, with a neighbour, the angle between the normals (either sense).
std::optional<BoundaryFit> fit_of(const SafeTolvane& kernel, int patch, int curve, std::optional<int> neighbour,
                                  std::string name)
{
    const auto points = interior_samples(kernel, curve);
    if (!points) {
        return std::nullopt;
    }
    BoundaryFit fit{std::move(name), 0.0, std::nullopt};
    for (const Eigen::Vector3d& p : *points) {
        const auto on_patch = kernel.nearest_surface_point(patch, p);
        if (!on_patch) {
            return std::nullopt;
        }
        fit.max_gap = std::max(fit.max_gap, on_patch->distance);
        if (neighbour) {
            const auto on_neighbour = kernel.nearest_surface_point(*neighbour, p);
            if (!on_neighbour) {
                return std::nullopt;
            }
            // The absolute value folds opposite normals together, so a pair 170 degrees apart
            // counts as 10. The cap at 1 stops rounding from handing acos a value for which it
            // returns NaN.
            const double cosine = std::min(1.0, std::abs(on_patch->normal.normalized().dot(on_neighbour->normal.normalized())));
            const double degrees = std::acos(cosine) * 180.0 / std::numbers::pi;
            // The first angle turns the empty optional into a number. A boundary without a
            // neighbour keeps it empty, which is distinct from a measured angle of 0.
            fit.max_normal_angle_degrees = std::max(fit.max_normal_angle_degrees.value_or(0.0), degrees);
        }
    }
    return fit;
}

} // namespace

std::optional<std::vector<BoundaryFit>> measure_boundary_fit(SafeTolvane& kernel, int patch,
                                                             const std::vector<int>& curves,
                                                             const std::vector<CosBoundary>& cos_boundaries)
{
    if (!kernel.is_loaded()) {
        return std::nullopt;
    }
    std::vector<BoundaryFit> fits;
    for (const int curve : curves) {
        auto fit = fit_of(kernel, patch, curve, std::nullopt, "Curve " + std::to_string(curve));
        if (!fit) {
            return std::nullopt;
        }
        fits.push_back(std::move(*fit));
    }
    for (const CosBoundary& boundary : cos_boundaries) {
        auto fit = fit_of(kernel, patch, boundary.curve_handle, boundary.surface_handle, boundary.display_name);
        if (!fit) {
            return std::nullopt;
        }
        fits.push_back(std::move(*fit));
    }
    return fits;
}
