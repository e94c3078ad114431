/*
 * Supports the cutting and blending dialogs after the kernel has built something: it registers the
 * results, measures how well they fit their source surfaces, words the outcome and reads the view
 * direction. The measurements sample surfaces on even parameter grids or along edges, so their
 * figures describe the samples and not the whole surface. One failed kernel evaluation voids a
 * whole measurement, which keeps partial figures from reaching the caller. measure_blend_contact
 * supplies the numbers that continuity_text judges against the caller's tolerances.
 */
#include "dialogs/cut_and_blend/cut_and_blend_services.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/enhanced_vtk_widget.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <vtkCamera.h>
#include <vtkRenderer.h>

namespace cut_and_blend_dialogs {

bool register_surfaces(VellaroApplication* cad_app, SafeTolvane& kernel, const std::vector<int>& handles,
                       const std::optional<std::string>& entity_type)
{
    EntityLifecycleManager* registry = cad_app != nullptr ? cad_app->entity_lifecycle_manager.get() : nullptr;
    std::vector<int> registered;
    for (const int handle : handles) {
        if (registry == nullptr || !registry->on_entity_created(handle, entity_type)) {
            // The first refusal ends the loop, so later handles are never offered to the registry.
            // An empty handle list skips the loop and counts as complete, even without an
            // application.
            break;
        }
        registered.push_back(handle);
    }
    const bool complete = registered.size() == handles.size();
    if (!complete) {
        for (const int handle : handles) {
            const bool listed = std::find(registered.begin(), registered.end(), handle) != registered.end();
            // Registered surfaces are removed through the registry, and the kernel is asked
            // directly only if that fails or the handle was never registered. With handles 7, 8, 9
            // and 8 refused, 7 goes through the registry while 8 and 9 go straight to the kernel.
            if (!(listed && registry->delete_entity(handle))) {
                kernel.delete_surface(handle);
            }
        }
    }
    // Runs after a rollback as well, so the view and browser also reflect the removals.
    if (cad_app != nullptr) {
        cad_app->update_viewport();
        cad_app->update_entity_browser();
    }
    return complete;
}

std::vector<Eigen::Vector3d> surface_samples(SafeTolvane& kernel, int surface, int count)
{
    std::vector<Eigen::Vector3d> samples;
    const auto domain = kernel.get_surface_parameter_ranges(surface);
    if (!domain) {
        return samples;
    }
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < count; ++j) {
            // Both ends of the range are sampled, which requires a count of at least 2 because
            // count - 1 divides. A count of 3 over 0 to 4 gives 0, 2 and 4.
            const double u = domain->u_min + (domain->u_max - domain->u_min) * i / (count - 1);
            const double v = domain->v_min + (domain->v_max - domain->v_min) * j / (count - 1);
            const auto point = kernel.evaluate_surface_at_parameter(surface, u, v);
            if (!point) {
                // Points gathered so far are dropped, so callers can take an empty result to mean
                // that the surface could not be sampled.
                return {};
            }
            samples.push_back(*point);
        }
    }
    return samples;
}

std::optional<Departure> departure_from(SafeTolvane& kernel, int piece, int source)
{
    constexpr int grid = 9;
    const std::vector<Eigen::Vector3d> source_points = surface_samples(kernel, source, grid);
    const std::vector<Eigen::Vector3d> piece_points = surface_samples(kernel, piece, grid);
    if (source_points.empty() || piece_points.empty()) {
        return std::nullopt;
    }
    // A default-constructed box is empty, so the first point sets both corners and the origin is
    // not drawn in.
    Eigen::AlignedBox3d box;
    for (const auto& point : source_points) {
        box.extend(point);
    }
    Departure departure{0.0, box.diagonal().norm()};
    for (const auto& point : piece_points) {
        // Measured from piece to source only: a piece covering a small part of the source still
        // scores 0 if it lies on it.
        const auto distance = kernel.distance_to_surface(source, point);
        if (!distance) {
            return std::nullopt;
        }
        departure.largest = std::max(departure.largest, *distance);
    }
    return departure;
}

std::optional<BlendContact> measure_blend_contact(SafeTolvane& kernel, int blend, int surface1, int surface2)
{
    constexpr int samples = 11;
    const auto domain = kernel.get_surface_parameter_ranges(blend);
    if (!domain) {
        return std::nullopt;
    }
    BlendContact contact;
    const int surfaces[2] = {surface1, surface2};
    for (int k = 0; k < 2; ++k) {
        // Starting at infinity lets the first edge with a finite gap become the best so far.
        contact.gap[k] = std::numeric_limits<double>::infinity();
        for (int edge = 0; edge < 4; ++edge) {
            double gap = 0.0;
            double angle = 0.0;
            for (int i = 0; i < samples; ++i) {
                const double s = static_cast<double>(i) / (samples - 1);
                // Edges 0 and 1 hold u at its minimum and maximum while s runs along v; edges 2
                // and 3 hold v and run along u. On edge 2, sample 5 of 0 to 10 has s = 0.5, the
                // middle of the u range.
                const double u = edge < 2 ? (edge == 0 ? domain->u_min : domain->u_max)
                                          : domain->u_min + s * (domain->u_max - domain->u_min);
                const double v = edge < 2 ? domain->v_min + s * (domain->v_max - domain->v_min)
                                          : (edge == 2 ? domain->v_min : domain->v_max);
                const SurfacePointDerivatives frame = kernel.evaluate_surface_derivatives_at_uv(blend, u, v);
                if (!frame.success) {
                    return std::nullopt;
                }
                const auto foot = kernel.nearest_surface_point(surfaces[k], frame.position);
                if (!foot) {
                    return std::nullopt;
                }
                gap = std::max(gap, foot->distance);
                const Eigen::Vector3d normal = frame.du_tangent.cross(frame.dv_tangent);
                // Where either normal has no length there is no angle to take, so the sample
                // counts towards the gap alone.
                if (normal.norm() > 0.0 && foot->normal.norm() > 0.0) {
                    // The absolute value ignores which way the normals point, so opposite normals
                    // give 0 degrees and the angle never exceeds 90. The cap at 1.0 guards acos
                    // against a cosine rounded slightly above 1, which would give NaN.
                    const double cosine = std::abs(normal.normalized().dot(foot->normal.normalized()));
                    angle = std::max(angle, std::acos(std::min(1.0, cosine)) * 180.0 / std::numbers::pi);
                }
            }
            // Gap and angle are replaced together, so the angle always belongs to the chosen edge.
            // On a tie the earlier edge stays.
            if (gap < contact.gap[k]) {
                contact.gap[k] = gap;
                contact.angle_degrees[k] = angle;
            }
        }
    }
    return contact;
}

QString continuity_text(const BlendContact& contact, double gap_tolerance, double tangent_degrees)
{
    const QString figures = QString("gaps %1 and %2, normals within %3° and %4°")
                                .arg(contact.gap[0], 0, 'g', 3)
                                .arg(contact.gap[1], 0, 'g', 3)
                                .arg(contact.angle_degrees[0], 0, 'g', 3)
                                .arg(contact.angle_degrees[1], 0, 'g', 3);
    // Position is judged first, since an angle means little where the surfaces do not meet. Values
    // equal to a limit pass. With a tangent limit of 1 degree, angles of 0.5 and 3 give G0,
    // because both sides must be within it.
    if (contact.gap[0] > gap_tolerance || contact.gap[1] > gap_tolerance) {
        return "none: the blend does not meet both surfaces along its edges (" + figures + ")";
    }
    const bool tangent = contact.angle_degrees[0] <= tangent_degrees && contact.angle_degrees[1] <= tangent_degrees;
    return (tangent ? "G1 (tangent): " : "G0 (position): ") + figures;
}

std::optional<Eigen::Vector3d> view_direction(VellaroApplication* cad_app)
{
    if (cad_app == nullptr || cad_app->vtk_widget == nullptr || cad_app->vtk_widget->renderer() == nullptr) {
        return std::nullopt;
    }
    vtkCamera* camera = cad_app->vtk_widget->renderer()->GetActiveCamera();
    if (camera == nullptr) {
        return std::nullopt;
    }
    // The pointer refers to storage held by the camera, so the three values are copied into a
    // vector before returning.
    const double* direction = camera->GetDirectionOfProjection();
    return Eigen::Vector3d(direction[0], direction[1], direction[2]).normalized();
}

} // namespace cut_and_blend_dialogs
