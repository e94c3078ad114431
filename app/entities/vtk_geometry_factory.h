#pragma once

#include "binding/kernel_results.h"

#include <vtkSmartPointer.h>

#include <array>

class SafeTolvane;
class VellaroSafeEntity;
class vtkActor;
struct EntityRenderProperties;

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

    // The entity's main actor, or null when it cannot be drawn; never throws.
    vtkSmartPointer<vtkActor> create_entity_actor(const VellaroSafeEntity& entity) const;

    // Any curve (lines, circles, arcs and ellipses included), as a tube through the kernel's samples.
    vtkSmartPointer<vtkActor> create_curve_actor(const VellaroSafeEntity& entity) const;
    // A tube through the given points; throws std::invalid_argument for fewer than two.
    static vtkSmartPointer<vtkActor> create_curve_from_points(const PointRows& points,
                                                              const EntityRenderProperties& render_props);
    // A shaded sphere at the point's coordinates; throws std::invalid_argument without coordinates.
    static vtkSmartPointer<vtkActor> create_point_actor(const VellaroSafeEntity& entity);
    // Any surface, from the kernel's triangle mesh.
    vtkSmartPointer<vtkActor> create_surface_actor(const VellaroSafeEntity& entity) const;
    // Throws std::invalid_argument for a mesh without triangles.
    static vtkSmartPointer<vtkActor> create_surface_from_mesh(const SurfaceTessellation& mesh,
                                                              const EntityRenderProperties& render_props);

    static void apply_material_properties(vtkActor* actor, const EntityRenderProperties& render_props);
    static std::array<double, 6> get_actor_bounds(vtkActor* actor);

    // Which builder an entity goes to.
    enum class DisplayKind { curve, surface, point, none };
    static DisplayKind display_kind(const VellaroSafeEntity& entity);

    SafeTolvane* kernel_interface;
    int default_resolution = 50;
    // Analytic curves turn fully round: they get more samples than free-form ones.
    int analytic_curve_resolution = 120;

private:
    SafeTolvane& kernel() const;
};
