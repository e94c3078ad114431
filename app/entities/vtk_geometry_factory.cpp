/*
 * Draws CAD entity records as VTK actors. An entity's type name, or failing that the kind of its
 * kernel handle, selects a curve, surface or point builder. The curve and surface builders first
 * fetch samples or a mesh from the kernel, then pass them to static functions that need no kernel;
 * points are drawn from the record alone. These builders report failure by throwing, and
 * create_entity_actor turns that into a log line and a null pointer, so code calling a builder
 * directly must handle the exceptions itself. The entity's render properties go onto the actor
 * last, once its geometry is in place.
 */
#include "entities/vtk_geometry_factory.h"

#include "binding/kernel_handles.h"
#include "binding/safe_tolvane.h"
#include "support/cad_entities.h"
#include "support/debug_config.h"
#include "entities/display_actor.h"
#include "entities/display_curve_samples.h"
#include "entities/display_resolution.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkOutlineSource.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataNormals.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>
#include <vtkTubeFilter.h>
#include <vtkTypeInt32Array.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>
#include <utility>

using debug_config::debug_error;
using debug_config::debug_print;

namespace {

std::string lower_case(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool is_analytic_curve(const std::string& type)
{
    // Compares exactly, so callers pass the type in lower case; the same holds for the two checks
    // below.
    return type == EntityType::LINE || type == EntityType::CIRCLE || type == EntityType::ARC || type == "ellipse";
}

bool is_curve_type(const std::string& type)
{
    // The suffix covers names such as "nurbs_curve" and "bspline_curve", so a new type named in
    // that pattern needs no entry here.
    return is_analytic_curve(type) || type.ends_with("curve");
}

bool is_surface_type(const std::string& type)
{
    // Holds the surface types whose names lack the "surface" suffix; "plate_enhanced_coons_patch",
    // for one, would otherwise fall through to the kernel handle lookup. The set is static, so it
    // is built on the first call and then reused.
    static const std::set<std::string> solids_and_patches = {EntityType::PLANE, EntityType::SPHERE,
                                                             EntityType::CYLINDER, "torus",
                                                             EntityType::PLATE_ENHANCED_COONS_PATCH};
    return type.ends_with("surface") || solids_and_patches.contains(type);
}

bool has_normals(const SurfaceTessellation& mesh)
{
    // One zero-length normal rejects the whole set, since it has no direction to light by.
    // minCoeff needs at least one row, so the mesh must not be empty; create_surface_from_mesh
    // checks that before calling. The row counts are compared first because VTK pairs normals with
    // points by index.
    return mesh.normals.rows() == mesh.vertices.rows() && mesh.normals.rowwise().norm().minCoeff() > 0.0;
}

vtkSmartPointer<vtkCellArray> triangle_cells(const IndexRows& triangles)
{
    const auto count = static_cast<vtkIdType>(triangles.rows());
    auto offsets = vtkSmartPointer<vtkTypeInt32Array>::New();
    // There is one offset more than there are cells, as the last marks the end of the
    // connectivity. Two triangles give offsets 0, 3, 6 over six indices, and cell 1 spans entries
    // 3 to 5.
    offsets->SetNumberOfValues(count + 1);
    for (vtkIdType k = 0; k <= count; ++k) {
        offsets->SetValue(k, static_cast<vtkTypeInt32>(3 * k));
    }
    auto connectivity = vtkSmartPointer<vtkTypeInt32Array>::New();
    connectivity->SetNumberOfValues(3 * count);
    // Copies the indices as one flat run, which relies on the matrix storing the three indices of
    // a triangle side by side.
    std::copy_n(triangles.data(), triangles.size(), connectivity->GetPointer(0));
    auto cells = vtkSmartPointer<vtkCellArray>::New();
    cells->SetData(offsets, connectivity);
    return cells;
}

// The record's own coordinates field wins over the JSON. An entry that is missing, is not an array
// or does not have exactly three elements yields nullopt, which create_point_actor turns into an
// exception.
std::optional<Eigen::Vector3d> point_coordinates(const VellaroSafeEntity& entity)
{
    if (entity.coordinates) {
        return entity.coordinates;
    }
    const Json* nested = &entity.properties;
    // Coordinates may sit one level down, as in {"properties": {"coordinates": [1, 2, 3]}}. When
    // that inner object exists, it alone is searched and coordinates beside it are ignored.
    if (nested->is_object() && nested->contains("properties")) {
        nested = &(*nested)["properties"];
    }
    if (nested->is_object() && nested->contains("coordinates")) {
        const Json& xyz = (*nested)["coordinates"];
        if (xyz.is_array() && xyz.size() == 3) {
            return Eigen::Vector3d(xyz[0].get<double>(), xyz[1].get<double>(), xyz[2].get<double>());
        }
    }
    return std::nullopt;
}

} // namespace

// The kernel pointer is kept but not owned, so the kernel must outlive the factory; null is
// accepted. Each preset lists colour, metallic, roughness and opacity, where nullopt leaves the
// actor's opacity as it is.
VTKGeometryFactory::VTKGeometryFactory(SafeTolvane* kernel)
    : kernel_interface(kernel)
    , material_presets{
          {"metal", {{0.7, 0.8, 0.9}, 0.8, 0.2, std::nullopt}},
          {"plastic", {{0.8, 0.2, 0.2}, 0.0, 0.7, std::nullopt}},
          {"glass", {{0.9, 0.9, 1.0}, 0.0, 0.0, 0.3}},
          {"rubber", {{0.2, 0.2, 0.2}, 0.0, 0.9, std::nullopt}},
          {"ceramic", {{0.95, 0.95, 0.9}, 0.1, 0.1, std::nullopt}},
      }
{
}

SafeTolvane& VTKGeometryFactory::kernel() const
{
    // Checked on use and not at construction, so a factory without a kernel can still draw points
    // and ready-made meshes.
    if (kernel_interface == nullptr) {
        throw std::runtime_error("no kernel binding to tessellate with");
    }
    return *kernel_interface;
}

VTKGeometryFactory::DisplayKind VTKGeometryFactory::display_kind(const VellaroSafeEntity& entity) const
{
    // Lowered once for all the checks below: "NURBS_Curve" becomes "nurbs_curve" and matches by
    // its suffix.
    const std::string type = lower_case(entity.type);
    if (type == "point") {
        return DisplayKind::point;
    }
    if (is_curve_type(type)) {
        return DisplayKind::curve;
    }
    if (is_surface_type(type)) {
        return DisplayKind::surface;
    }
    // A type the table does not name: what the kernel holds under the handle decides.
    const auto kind =
        kernel_interface != nullptr ? kernel_interface->handle_kind(entity.handle) : kernel_handles::HandleKind::none;
    switch (kind) {
    case kernel_handles::HandleKind::curve: return DisplayKind::curve;
    case kernel_handles::HandleKind::surface: return DisplayKind::surface;
    // Also reached without a kernel, where the kind is none; this function therefore reads the
    // pointer directly and does not go through kernel(), which would throw.
    default: return DisplayKind::none;
    }
}

vtkSmartPointer<vtkActor> VTKGeometryFactory::create_entity_actor(const VellaroSafeEntity& entity,
                                                                 const SurfaceTessellation* surface_mesh) const
{
    debug_print("kernel", "VTK_FACTORY: building " + entity.type + " " + std::to_string(entity.handle));
    try {
        // display_kind is called inside the try block, so an exception from the kernel lookup is
        // logged like a failed build.
        switch (display_kind(entity)) {
        case DisplayKind::curve: return create_curve_actor(entity);
        case DisplayKind::surface:
            // A ready mesh skips the kernel altogether. It is used for surfaces alone; for a curve
            // or a point the argument has no effect.
            return surface_mesh != nullptr ? create_surface_from_mesh(*surface_mesh, entity.render_properties)
                                           : create_surface_actor(entity);
        case DisplayKind::point: return create_point_actor(entity);
        case DisplayKind::none: break;
        }
        debug_error("geometry", "VTK_FACTORY: no display for entity type " + entity.type);
    } catch (const std::exception& error) {
        debug_error("geometry", "VTK_FACTORY: cannot draw " + entity.type + " " + std::to_string(entity.handle) +
                                    ": " + error.what());
    }
    return nullptr;
}

PointRows VTKGeometryFactory::curve_samples(const VellaroSafeEntity& entity) const
{
    // With the initial settings a circle gets 120 samples and a "nurbs_curve" 50. A curve
    // recognised only by its kernel handle also gets the default count.
    const int count = is_analytic_curve(lower_case(entity.type)) ? analytic_curve_resolution : default_resolution;
    auto samples = display_curve_samples(kernel(), entity.handle, count);
    if (!samples) {
        throw std::runtime_error("the kernel gave no samples of curve " + std::to_string(entity.handle));
    }
    // Moves the rows out of the optional; returning *samples by itself would copy them.
    return std::move(*samples);
}

vtkSmartPointer<vtkActor> VTKGeometryFactory::create_curve_actor(const VellaroSafeEntity& entity) const
{
    return create_curve_from_points(curve_samples(entity), entity.render_properties);
}

vtkSmartPointer<vtkActor> VTKGeometryFactory::create_curve_from_points(const PointRows& points,
                                                                     const EntityRenderProperties& render_props)
{
    if (points.rows() < 2) {
        throw std::invalid_argument("a curve needs at least two points");
    }
    auto tube = vtkSmartPointer<vtkTubeFilter>::New();
    tube->SetInputData(display_polyline(points));
    // The width becomes a radius in model units, so a line_width of 3 gives 0.03 and the tube
    // grows on screen when zooming in.
    tube->SetRadius(render_props.line_width * 0.01);
    tube->SetNumberOfSides(12);
    // Keeps the tube's points in double precision, so that a thin tube far from the origin is not
    // distorted by rounding to float.
    tube->SetOutputPointsPrecision(vtkAlgorithm::DOUBLE_PRECISION);
    auto actor = display_actor(tube->GetOutputPort());
    apply_material_properties(actor, render_props);
    return actor;
}

vtkSmartPointer<vtkActor> VTKGeometryFactory::create_point_actor(const VellaroSafeEntity& entity)
{
    const auto centre = point_coordinates(entity);
    if (!centre) {
        throw std::invalid_argument("point " + std::to_string(entity.handle) + " has no coordinates");
    }
    auto sphere = vtkSmartPointer<vtkSphereSource>::New();
    sphere->SetCenter(centre->data());
    // A size on the entity itself overrides the one in its render properties. The factor matches
    // the tubes' scale: a size of 8 gives a radius of 0.08 in model units.
    sphere->SetRadius(entity.point_size.value_or(entity.render_properties.point_size) * 0.01);
    sphere->SetThetaResolution(16);
    sphere->SetPhiResolution(16);
    sphere->SetOutputPointsPrecision(vtkAlgorithm::DOUBLE_PRECISION);
    auto actor = display_actor(sphere->GetOutputPort());
    apply_material_properties(actor, entity.render_properties);
    return actor;
}

SurfaceTessellation VTKGeometryFactory::surface_mesh(const VellaroSafeEntity& entity) const
{
    // The resolution depends on the entity as well as on the setting, so the kernel is asked about
    // the handle before it makes the mesh.
    const int resolution = display_resolution::for_surface(kernel(), entity.handle, entity.type, default_resolution);
    auto mesh = kernel().get_surface_tessellation(entity.handle, resolution);
    if (!mesh) {
        throw std::runtime_error("the kernel gave no mesh of surface " + std::to_string(entity.handle));
    }
    debug_print("surface", "SURFACE_ACTOR: " + std::to_string(mesh->vertices.rows()) + " vertices, " +
                               std::to_string(mesh->triangles.rows()) + " triangles");
    return std::move(*mesh);
}

vtkSmartPointer<vtkActor> VTKGeometryFactory::create_surface_actor(const VellaroSafeEntity& entity) const
{
    return create_surface_from_mesh(surface_mesh(entity), entity.render_properties);
}

vtkSmartPointer<vtkActor> VTKGeometryFactory::create_surface_from_mesh(const SurfaceTessellation& mesh,
                                                                     const EntityRenderProperties& render_props)
{
    // Must come before has_normals, which cannot handle a mesh without vertices.
    if (mesh.triangles.rows() == 0 || mesh.vertices.rows() < 3) {
        throw std::invalid_argument("a surface mesh needs triangles");
    }
    const bool with_normals = has_normals(mesh);
    auto data = vtkSmartPointer<vtkPolyData>::New();
    data->SetPoints(display_points(mesh.vertices));
    // The kernel winds every triangle to face along its normals, as VTK's lighting expects. Its
    // indices are 32-bit, and so are the cells': a large model's connectivity takes half the room.
    data->SetPolys(triangle_cells(mesh.triangles));

    vtkSmartPointer<vtkActor> actor;
    if (with_normals) {
        auto normals = vtkSmartPointer<vtkDoubleArray>::New();
        normals->SetNumberOfComponents(3);
        normals->SetNumberOfTuples(mesh.normals.rows());
        // Writes unit normals straight into the VTK array's memory. The component and tuple counts
        // have to be set first, since they allocate the buffer that GetPointer exposes.
        Eigen::Map<PointRows>(normals->GetPointer(0), mesh.normals.rows(), 3) = mesh.normals.rowwise().normalized();
        data->GetPointData()->SetNormals(normals);
        actor = display_actor(data);
    } else {
        // The tessellator gave no normals: compute smooth ones from the triangles.
        auto normals = vtkSmartPointer<vtkPolyDataNormals>::New();
        normals->SetInputData(data);
        // Splitting would duplicate points along sharp edges to give each side its own normal;
        // without it the points stay shared and shading runs smoothly across edges.
        normals->SplittingOff();
        actor = display_actor(normals->GetOutputPort());
    }
    apply_material_properties(actor, render_props);
    return actor;
}

void VTKGeometryFactory::apply_material_properties(vtkActor* actor, const EntityRenderProperties& render_props)
{
    vtkProperty* property = actor->GetProperty();
    property->SetColor(render_props.color[0], render_props.color[1], render_props.color[2]);
    property->SetOpacity(render_props.opacity);
    property->SetMetallic(render_props.metallic);
    property->SetRoughness(render_props.roughness);
    property->SetLineWidth(static_cast<float>(render_props.line_width));
    property->SetPointSize(static_cast<float>(render_props.point_size));
    property->SetLighting(render_props.lighting_enabled);
    if (render_props.lighting_enabled) {
        property->SetInterpolationToPhong();
    }
    // Edges are only ever switched on here: a display mode may have switched them on for all actors.
    if (render_props.show_edges) {
        property->EdgeVisibilityOn();
        property->SetEdgeColor(0.2, 0.2, 0.2);
    }
    if (render_props.show_wireframe) {
        property->SetRepresentationToWireframe();
    } else {
        // Set explicitly, so that applying properties again to an actor shown as wireframe brings
        // its surface back.
        property->SetRepresentationToSurface();
    }
}

void VTKGeometryFactory::apply_material_preset(vtkActor* actor, const std::string& preset_name) const
{
    const auto found = material_presets.find(preset_name);
    if (found == material_presets.end()) {
        return;
    }
    const MaterialPreset& preset = found->second;
    vtkProperty* property = actor->GetProperty();
    property->SetColor(preset.color[0], preset.color[1], preset.color[2]);
    property->SetMetallic(preset.metallic);
    property->SetRoughness(preset.roughness);
    // An actor given "glass" and then "metal" keeps the opacity of 0.3, because "metal" has none
    // of its own.
    if (preset.opacity) {
        property->SetOpacity(*preset.opacity);
    }
}

vtkSmartPointer<vtkActor> VTKGeometryFactory::create_bounding_box_actor(const std::array<double, 6>& bounds)
{
    auto outline = vtkSmartPointer<vtkOutlineSource>::New();
    // VTK copies the six numbers, so the caller's array need not outlive the call.
    outline->SetBounds(bounds.data());
    auto actor = display_actor(outline->GetOutputPort());
    vtkProperty* property = actor->GetProperty();
    property->SetColor(0.5, 0.5, 0.5);
    property->SetLineWidth(1.0F);
    property->SetLineStipplePattern(0xAAAA);
    return actor;
}

std::array<double, 6> VTKGeometryFactory::get_actor_bounds(vtkActor* actor)
{
    std::array<double, 6> bounds{};
    // This overload copies the bounds into the given array, so the result stays valid after the
    // actor changes or is deleted. They are world coordinates, with the actor's own transform
    // applied.
    actor->GetBounds(bounds.data());
    return bounds;
}
