#include "entities/vtk_geometry_factory.h"

#include "binding/kernel_handles.h"
#include "binding/safe_tolvane.h"
#include "core/cad_entities.h"
#include "core/debug_config.h"
#include "entities/display_actor.h"
#include "entities/display_curve_samples.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataNormals.h>
#include <vtkPolyLine.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>
#include <vtkTubeFilter.h>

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
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool is_analytic_curve(const std::string& type)
{
    return type == EntityType::LINE || type == EntityType::CIRCLE || type == EntityType::ARC || type == "ellipse";
}

bool is_curve_type(const std::string& type)
{
    return is_analytic_curve(type) || type.ends_with("curve");
}

bool is_surface_type(const std::string& type)
{
    static const std::set<std::string> solids_and_patches = {EntityType::PLANE, EntityType::SPHERE,
                                                             EntityType::CYLINDER, "torus",
                                                             EntityType::PLATE_ENHANCED_COONS_PATCH};
    return type.ends_with("surface") || solids_and_patches.contains(type);
}

vtkSmartPointer<vtkPoints> vtk_points(const PointRows& rows)
{
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToDouble();
    points->SetNumberOfPoints(rows.rows());
    for (Eigen::Index row = 0; row < rows.rows(); ++row) {
        points->SetPoint(row, rows(row, 0), rows(row, 1), rows(row, 2));
    }
    return points;
}

bool has_normals(const SurfaceTessellation& mesh)
{
    return mesh.normals.rows() == mesh.vertices.rows() && mesh.normals.rowwise().norm().minCoeff() > 0.0;
}

bool winding_follows_normals(const SurfaceTessellation& mesh, const vtkIdType ids[3])
{
    const Eigen::Vector3d a = mesh.vertices.row(ids[0]);
    const Eigen::Vector3d b = mesh.vertices.row(ids[1]);
    const Eigen::Vector3d c = mesh.vertices.row(ids[2]);
    const Eigen::Vector3d vertex_normals =
        mesh.normals.row(ids[0]) + mesh.normals.row(ids[1]) + mesh.normals.row(ids[2]);
    return (b - a).cross(c - a).dot(vertex_normals) >= 0.0;
}

std::optional<Eigen::Vector3d> point_coordinates(const VellaroSafeEntity& entity)
{
    if (entity.coordinates) {
        return entity.coordinates;
    }
    const Json* nested = &entity.properties;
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

VTKGeometryFactory::VTKGeometryFactory(SafeTolvane* kernel)
    : kernel_interface(kernel)
{
}

SafeTolvane& VTKGeometryFactory::kernel() const
{
    if (kernel_interface == nullptr) {
        throw std::runtime_error("no kernel binding to tessellate with");
    }
    return *kernel_interface;
}

VTKGeometryFactory::DisplayKind VTKGeometryFactory::display_kind(const VellaroSafeEntity& entity)
{
    const std::string type = lower_case(entity.type);
    if (type == "point") {
        return DisplayKind::point;
    }
    if (is_curve_type(type) || kernel_handles::is_curve(entity.handle)) {
        return DisplayKind::curve;
    }
    if (is_surface_type(type) || kernel_handles::is_surface(entity.handle)) {
        return DisplayKind::surface;
    }
    return DisplayKind::none;
}

vtkSmartPointer<vtkActor> VTKGeometryFactory::create_entity_actor(const VellaroSafeEntity& entity) const
{
    debug_print("kernel", "VTK_FACTORY: building " + entity.type + " " + std::to_string(entity.handle));
    try {
        switch (display_kind(entity)) {
        case DisplayKind::curve: return create_curve_actor(entity);
        case DisplayKind::surface: return create_surface_actor(entity);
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

vtkSmartPointer<vtkActor> VTKGeometryFactory::create_curve_actor(const VellaroSafeEntity& entity) const
{
    const int count = is_analytic_curve(lower_case(entity.type)) ? analytic_curve_resolution : default_resolution;
    const auto samples = display_curve_samples(kernel(), entity.handle, count);
    if (!samples) {
        throw std::runtime_error("the kernel gave no samples of curve " + std::to_string(entity.handle));
    }
    return create_curve_from_points(*samples, entity.render_properties);
}

vtkSmartPointer<vtkActor> VTKGeometryFactory::create_curve_from_points(const PointRows& points,
                                                                     const EntityRenderProperties& render_props)
{
    if (points.rows() < 2) {
        throw std::invalid_argument("a curve needs at least two points");
    }
    auto line = vtkSmartPointer<vtkPolyLine>::New();
    line->GetPointIds()->SetNumberOfIds(points.rows());
    for (Eigen::Index row = 0; row < points.rows(); ++row) {
        line->GetPointIds()->SetId(row, row);
    }
    auto cells = vtkSmartPointer<vtkCellArray>::New();
    cells->InsertNextCell(line);
    auto data = vtkSmartPointer<vtkPolyData>::New();
    data->SetPoints(vtk_points(points));
    data->SetLines(cells);

    auto tube = vtkSmartPointer<vtkTubeFilter>::New();
    tube->SetInputData(data);
    tube->SetRadius(render_props.line_width * 0.01);
    tube->SetNumberOfSides(12);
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
    sphere->SetRadius(entity.point_size.value_or(entity.render_properties.point_size) * 0.01);
    sphere->SetThetaResolution(16);
    sphere->SetPhiResolution(16);
    sphere->SetOutputPointsPrecision(vtkAlgorithm::DOUBLE_PRECISION);
    auto actor = display_actor(sphere->GetOutputPort());
    apply_material_properties(actor, entity.render_properties);
    return actor;
}

vtkSmartPointer<vtkActor> VTKGeometryFactory::create_surface_actor(const VellaroSafeEntity& entity) const
{
    const auto mesh = kernel().get_surface_tessellation(entity.handle, default_resolution);
    if (!mesh) {
        throw std::runtime_error("the kernel gave no mesh of surface " + std::to_string(entity.handle));
    }
    debug_print("surface", "SURFACE_ACTOR: " + std::to_string(mesh->vertices.rows()) + " vertices, " +
                               std::to_string(mesh->triangles.rows()) + " triangles");
    return create_surface_from_mesh(*mesh, entity.render_properties);
}

vtkSmartPointer<vtkActor> VTKGeometryFactory::create_surface_from_mesh(const SurfaceTessellation& mesh,
                                                                     const EntityRenderProperties& render_props)
{
    if (mesh.triangles.rows() == 0 || mesh.vertices.rows() < 3) {
        throw std::invalid_argument("a surface mesh needs triangles");
    }
    const bool with_normals = has_normals(mesh);
    auto triangles = vtkSmartPointer<vtkCellArray>::New();
    for (Eigen::Index row = 0; row < mesh.triangles.rows(); ++row) {
        vtkIdType ids[3] = {mesh.triangles(row, 0), mesh.triangles(row, 1), mesh.triangles(row, 2)};
        // VTK lights the side a triangle's winding faces: wind it the way its vertex normals point.
        if (with_normals && !winding_follows_normals(mesh, ids)) {
            std::swap(ids[1], ids[2]);
        }
        triangles->InsertNextCell(3, ids);
    }
    auto data = vtkSmartPointer<vtkPolyData>::New();
    data->SetPoints(vtk_points(mesh.vertices));
    data->SetPolys(triangles);

    vtkSmartPointer<vtkActor> actor;
    if (with_normals) {
        auto normals = vtkSmartPointer<vtkDoubleArray>::New();
        normals->SetNumberOfComponents(3);
        normals->SetNumberOfTuples(mesh.normals.rows());
        for (Eigen::Index row = 0; row < mesh.normals.rows(); ++row) {
            const Eigen::Vector3d unit = mesh.normals.row(row).normalized();
            normals->SetTuple(row, unit.data());
        }
        data->GetPointData()->SetNormals(normals);
        actor = display_actor(data);
    } else {
        // The tessellator gave no normals: compute smooth ones from the triangles.
        auto normals = vtkSmartPointer<vtkPolyDataNormals>::New();
        normals->SetInputData(data);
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
    property->SetEdgeVisibility(render_props.show_edges);
    property->SetLighting(render_props.lighting_enabled);
    if (render_props.show_wireframe) {
        property->SetRepresentationToWireframe();
    }
}

std::array<double, 6> VTKGeometryFactory::get_actor_bounds(vtkActor* actor)
{
    std::array<double, 6> bounds{};
    actor->GetBounds(bounds.data());
    return bounds;
}
