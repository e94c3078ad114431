#pragma once

#include "binding/kernel_results.h"
#include "support/cad_entities.h"
#include "support/json.h"

#include <vtkSmartPointer.h>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

class SafeTolvane;
class vtkActor;

// Entity type names the factory dispatches on; kinds without a member go by their strings alone.
struct EntityType {
    static constexpr const char* LINE = "line";
    static constexpr const char* CIRCLE = "circle";
    static constexpr const char* ARC = "arc";
    static constexpr const char* BEZIER_CURVE = "bezier_curve";
    static constexpr const char* BSPLINE_CURVE = "bspline_curve";
    static constexpr const char* NURBS_CURVE = "nurbs_curve";
    static constexpr const char* PLANE = "plane";
    static constexpr const char* SPHERE = "sphere";
    static constexpr const char* CYLINDER = "cylinder";
    static constexpr const char* BEZIER_SURFACE = "bezier_surface";
    static constexpr const char* BSPLINE_SURFACE = "bspline_surface";
    static constexpr const char* NURBS_SURFACE = "nurbs_surface";
    static constexpr const char* NET_SURFACE = "net_surface";
    static constexpr const char* LOFT_SURFACE = "loft_surface";
    static constexpr const char* RULED_SURFACE = "ruled_surface";
    static constexpr const char* SWEEP_SURFACE = "sweep_surface";
    static constexpr const char* GORDON_SURFACE = "gordon_surface";
    static constexpr const char* PLATE_ENHANCED_COONS_PATCH = "plate_enhanced_coons_patch";
};

// Turns entity records into VTK actors. Curves and surfaces come from the kernel's tessellation,
// so what is drawn is always the model itself; an entity the kernel cannot tessellate gets no
// actor (a null pointer) and the reason is logged. The factory keeps nothing it builds.
class VTKGeometryFactory {
public:
    explicit VTKGeometryFactory(SafeTolvane* kernel_interface = nullptr);

    // The entity's main actor, or null when it cannot be drawn; never throws. A surface is drawn
    // from `surface_mesh` when one is given, so that a caller that has the mesh already does not
    // have it made twice.
    vtkSmartPointer<vtkActor> create_entity_actor(const VellaroSafeEntity& entity,
                                                  const SurfaceTessellation* surface_mesh = nullptr) const;

    // Any curve (lines, circles, arcs and ellipses included), as a tube through the kernel's samples.
    vtkSmartPointer<vtkActor> create_curve_actor(const VellaroSafeEntity& entity) const;
    // A tube through the given points; throws std::invalid_argument for fewer than two.
    static vtkSmartPointer<vtkActor> create_curve_from_points(const PointRows& points,
                                                              const EntityRenderProperties& render_props);
    // A shaded sphere at the point's coordinates; throws std::invalid_argument without coordinates.
    static vtkSmartPointer<vtkActor> create_point_actor(const VellaroSafeEntity& entity);
    // Any surface, from the kernel's triangle mesh.
    vtkSmartPointer<vtkActor> create_surface_actor(const VellaroSafeEntity& entity) const;
    // The kernel's mesh of the surface at the view's resolution (for a trimmed face, as fine as
    // display_resolution finds it needs, at most that); throws std::runtime_error when the kernel
    // gives none.
    SurfaceTessellation surface_mesh(const VellaroSafeEntity& entity) const;
    // Throws std::invalid_argument for a mesh without triangles.
    static vtkSmartPointer<vtkActor> create_surface_from_mesh(const SurfaceTessellation& mesh,
                                                              const EntityRenderProperties& render_props);

    // --- Control-point overlays ----------------------------------------------------------------
    using ActorList = std::vector<vtkSmartPointer<vtkActor>>;
    static constexpr Color control_point_colour{1.0, 0.8, 0.0};

    // Control points are drawn this many pixels across, at any zoom.
    static constexpr double control_point_size = 12.0;

    // The entity's control polygon (curves) or control net (surfaces, when the record gives its
    // grid), then one actor of spheres on all control points in the record's order (tagged with
    // the handle), so that a sphere's point id is the point's index in the record. Empty when
    // control points are switched off or the record holds none. Throws std::invalid_argument for
    // a malformed point.
    static ActorList create_control_point_actors(const VellaroSafeEntity& entity);
    // All points as one untagged actor of shaded spheres (see control_point_glyphs); null for no points.
    static vtkSmartPointer<vtkActor> create_control_points_actor(const PointRows& points,
                                                                 double point_size = control_point_size,
                                                                 const Color& color = control_point_colour);
    // Open polyline through the points, dashed; null for fewer than two points.
    static vtkSmartPointer<vtkActor> create_control_polygon_actor(const PointRows& points,
                                                                  const Color& color = {0.8, 0.4, 0.0},
                                                                  double line_width = 3.0);
    // Net of a grid stored U index outer (point (i, j) at row i * v_count + j); null unless the
    // points fill the grid exactly.
    static vtkSmartPointer<vtkActor> create_surface_control_net_actor(const PointRows& points, int u_count,
                                                                      int v_count,
                                                                      const Color& color = {0.0, 0.6, 0.8},
                                                                      double line_width = 2.0);
    // The record's control grid (u_count, v_count) from "u_count"/"v_count", else
    // "u_control_count"/"v_control_count"; 0 for a count it does not give.
    static std::array<int, 2> control_grid(const Json& geometry_data);
    // x, y, z of each entry of a list of points (further numbers, such as a weight, are ignored);
    // throws std::invalid_argument for anything else.
    static PointRows control_point_rows(const Json& list);

    // --- NURBS representation ------------------------------------------------------------------
    // An orange overlay of the entity drawn from the kernel's tessellation; null (and a log line)
    // for a type without one or when it cannot be drawn. Never throws. The tolerance is only logged.
    vtkSmartPointer<vtkActor> create_nurbs_representation_actor(const VellaroSafeEntity& entity,
                                                                double tolerance) const;

    static void apply_material_properties(vtkActor* actor, const EntityRenderProperties& render_props);
    static std::array<double, 6> get_actor_bounds(vtkActor* actor);

    // Named looks an actor can be given; each factory has its own copy to change.
    struct MaterialPreset {
        Color color;
        double metallic = 0.0;
        double roughness = 0.5;
        std::optional<double> opacity;
    };
    // Applies the named preset; an unknown name changes nothing. Opacity changes only with a preset that has one.
    void apply_material_preset(vtkActor* actor, const std::string& preset_name) const;
    // Grey dotted outline of the box (x min, x max, y min, y max, z min, z max).
    static vtkSmartPointer<vtkActor> create_bounding_box_actor(const std::array<double, 6>& bounds);

    // Which builder an entity goes to.
    enum class DisplayKind { curve, surface, point, none };
    DisplayKind display_kind(const VellaroSafeEntity& entity) const;

    SafeTolvane* kernel_interface;
    static constexpr int initial_resolution = 50;
    int default_resolution = initial_resolution;
    // Analytic curves turn fully round: they get more samples than free-form ones.
    int analytic_curve_resolution = 120;
    std::map<std::string, MaterialPreset> material_presets;

private:
    SafeTolvane& kernel() const;
    PointRows curve_samples(const VellaroSafeEntity& entity) const;
    vtkSmartPointer<vtkActor> _create_nurbs_curve_actor(const VellaroSafeEntity& entity) const;
    vtkSmartPointer<vtkActor> _create_enhanced_curve_actor(const VellaroSafeEntity& entity) const;
    vtkSmartPointer<vtkActor> _create_nurbs_surface_actor(const VellaroSafeEntity& entity) const;
};
