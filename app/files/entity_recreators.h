#pragma once

#include "files/saved_entry.h"

#include "binding/kernel_results.h"

#include <Eigen/Core>

#include <map>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

// The per-type re-creators of reopened documents: each reads one saved entry and builds the same
// object in the kernel, or throws EntryError saying why it cannot. Nothing is invented: a value
// the object needs and the entry does not hold fails the entity (only knots and degrees missing
// from older files are generated clamped, with a warning).
//
// An entry that holds the kernel's own record of its object ("kernel_record", beside "type") is
// rebuilt from that record alone, whatever its type; when the kernel refuses the record, a type
// with a re-creator below is rebuilt from its values with a warning.
//
// Keys read, each looked up in the nested parameter map, then the properties, the geometry
// section and the entry itself (SavedEntry::find), unless said otherwise:
//   point            "coordinates" (geometry first)
//   line             "start"/"end" of the geometry, else "start_point"/"end_point"
//   circle           "center", "radius", "normal"; "start_axis" when saved
//   arc              "center", "radius", "normal", "start_angle", "end_angle" (radians); "start_axis"
//   ellipse          "center", "semi_major_axis", "semi_minor_axis", "major_axis_direction",
//                    "normal"; "start_axis" (else the major direction), "start_angle"/"end_angle"
//                    (else the whole ellipse)
//   free-form curves "control_points", "degree", "knots" or "knot_vector", "weights"
//   free-form nets   "control_points" (U index outer: point (i, j) is entry i * v_count + j),
//                    "u_count", "v_count", "u_degree", "v_degree", "u_knots"/"u_knot_vector",
//                    "v_knots"/"v_knot_vector", "weights" (same order as the points)
//   plane            "origin" (corner), "u_vector", "v_vector" (edges with their lengths)
//   sphere           "center", "radius"
//   cylinder         "center" (base), "axis", "radius", "height"
//   cone             "center" (base), "axis" (towards the tip), "base_radius", "top_radius" (0),
//                    "height"
//   torus            "center", "axis", "major_radius", "minor_radius"
//   extrude_surface  "profile_curve_handle", "direction", "distance"
//   revolve_surface  "profile_curve_handle", "axis_origin", "axis_direction", "angle_degrees",
//                    "start_angle_degrees" (0 when older files lack it)
//   loft_surface     "profile_curve_handles", "continuity_type" ("C0"/"C1"/"C2" or 0..2),
//                    "method_type" ("linear"/"smooth" or 0..2), "is_closed", "twist_angle",
//                    "scale_factor"
//   sweep_surface    "profile_curve_handle", "path_curve_handle", "twist_angle", "scale_factor"
//   coons_patch      "boundary_curve_handles" (four), "tolerance", "continuity_type",
//                    "subdivision_level"
// Handles of curves are translated through the import's handle map; a curve that was not
// rebuilt in this import fails the surface.

enum class KernelKind { point, curve, surface };

struct RecreatedObject {
    int handle = 0;
    KernelKind kind = KernelKind::curve;
};

class SafeTolvane;

// A saved point or direction as the binding takes it.
inline Eigen::Vector3d vector_of(const SavedPoint& p) { return {p[0], p[1], p[2]}; }

class RecreationContext {
public:
    RecreationContext(SafeTolvane& kernel, const std::map<int, int>& handle_map)
        : kernel(kernel), handle_map_(handle_map)
    {}

    // The new handle of the kernel creator `function`; an EntryError when the loaded library does
    // not offer it, or with the kernel's code and text when it refused.
    int created(const KernelCreation& creation, std::string_view function) const;
    // The same for a creator that answers only the kernel's handle or code (0 when it could not
    // call `function`).
    int created(int answer, std::string_view function) const;
    // The handle under which a curve of this import was rebuilt; an EntryError when it was not.
    int mapped_curve(int saved_handle, std::string_view role) const;

    void warn(std::string text) { warnings_.push_back(std::move(text)); }
    std::vector<std::string> take_warnings() { return std::exchange(warnings_, {}); }

    SafeTolvane& kernel;

private:
    const std::map<int, int>& handle_map_;
    std::vector<std::string> warnings_;
};

// Rebuilds the entry in the kernel; throws EntryError when it cannot.
RecreatedObject recreate_entity(const SavedEntry& entry, RecreationContext& context);

namespace recreators {

RecreatedObject point(const SavedEntry& entry, RecreationContext& context);
RecreatedObject line(const SavedEntry& entry, RecreationContext& context);
RecreatedObject circle(const SavedEntry& entry, RecreationContext& context);
RecreatedObject arc(const SavedEntry& entry, RecreationContext& context);
RecreatedObject ellipse(const SavedEntry& entry, RecreationContext& context);
RecreatedObject bezier_curve(const SavedEntry& entry, RecreationContext& context);
RecreatedObject bspline_curve(const SavedEntry& entry, RecreationContext& context);
RecreatedObject nurbs_curve(const SavedEntry& entry, RecreationContext& context);

RecreatedObject bezier_surface(const SavedEntry& entry, RecreationContext& context);
RecreatedObject bspline_surface(const SavedEntry& entry, RecreationContext& context);
RecreatedObject nurbs_surface(const SavedEntry& entry, RecreationContext& context);
RecreatedObject plane(const SavedEntry& entry, RecreationContext& context);
RecreatedObject sphere(const SavedEntry& entry, RecreationContext& context);
RecreatedObject cylinder(const SavedEntry& entry, RecreationContext& context);
RecreatedObject cone(const SavedEntry& entry, RecreationContext& context);
RecreatedObject torus(const SavedEntry& entry, RecreationContext& context);
RecreatedObject extrude_surface(const SavedEntry& entry, RecreationContext& context);
RecreatedObject revolve_surface(const SavedEntry& entry, RecreationContext& context);
RecreatedObject loft_surface(const SavedEntry& entry, RecreationContext& context);
RecreatedObject sweep_surface(const SavedEntry& entry, RecreationContext& context);
RecreatedObject coons_patch(const SavedEntry& entry, RecreationContext& context);

// Any other type whose entry holds its whole spline form (control polygon or net with degrees
// and knots, weights when rational): rebuilt through the B-spline or NURBS creator.
RecreatedObject whole_curve_form(const SavedEntry& entry, RecreationContext& context);
RecreatedObject whole_surface_form(const SavedEntry& entry, RecreationContext& context);

} // namespace recreators
