#pragma once

#include <QString>

#include <optional>
#include <string>
#include <vector>

#include <Eigen/Core>

class SafeTolvane;
class VellaroApplication;

// What the split, snip and trim dialogs share beyond the surface-curve dialogs' services.
namespace cut_and_blend_dialogs {

// Hands the new surfaces of one operation to the registry (which reads each type from the
// kernel unless `entity_type` names it: the kernel does not name every kind it builds) and refreshes the view and the entity browser once; true when it took every one. All
// or nothing: when one is refused, or there is no application, every surface of the operation is
// deleted again, from the registry and the kernel, so no half result stays behind unseen.
bool register_surfaces(VellaroApplication* cad_app, SafeTolvane& kernel, const std::vector<int>& handles,
                       const std::optional<std::string>& entity_type = std::nullopt);

// Samples of a surface over its whole parameter domain, `count` by `count`.
std::vector<Eigen::Vector3d> surface_samples(SafeTolvane& kernel, int surface, int count);

// How far an approximate piece strays from the surface it was made from: the largest distance of
// its samples from that surface, and the surface's size (the diagonal of its samples' box), or
// no value when either surface does not evaluate.
struct Departure {
    double largest = 0.0;
    double source_size = 0.0;
};
std::optional<Departure> departure_from(SafeTolvane& kernel, int piece, int source);

// How a blend meets the two surfaces it joins, measured along its four edges: for each surface the
// edge that comes closest to lying on it (its largest distance from the surface) and, along that
// edge, the largest angle in degrees between the blend's normal and the surface's normal.
struct BlendContact {
    double gap[2] = {0.0, 0.0};
    double angle_degrees[2] = {0.0, 0.0};
};
std::optional<BlendContact> measure_blend_contact(SafeTolvane& kernel, int blend, int surface1, int surface2);

// The continuity the measured contact shows: "G1 (tangent)" when both surfaces are met within
// `gap_tolerance` at angles up to `tangent_degrees`, "G0 (position)" when they are met at a
// larger angle, otherwise "none", each with the figures.
QString continuity_text(const BlendContact& contact, double gap_tolerance, double tangent_degrees);

// The direction the 3-D view's camera looks along; no value without a view.
std::optional<Eigen::Vector3d> view_direction(VellaroApplication* cad_app);

} // namespace cut_and_blend_dialogs
