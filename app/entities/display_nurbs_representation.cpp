// The NURBS representation overlay of the display factory.
#include "entities/display_actor.h"
#include "entities/vtk_geometry_factory.h"

#include "support/debug_config.h"
#include "support/text_format.h"

#include <vtkProperty.h>

#include <set>
#include <stdexcept>
#include <string>

using debug_config::debug_error;
using debug_config::debug_print;
using debug_config::debug_success;
using debug_config::debug_warn;

namespace {

// Decides both the builder and, at the end, the stipple pattern in
// create_nurbs_representation_actor, so a type added here gets both.
bool is_primitive_curve(const std::string& type)
{
    return type == EntityType::LINE || type == EntityType::CIRCLE || type == EntityType::ARC || type == "ellipse";
}

bool is_spline_curve(const std::string& type)
{
    return type == EntityType::BSPLINE_CURVE || type == EntityType::BEZIER_CURVE || type == EntityType::NURBS_CURVE;
}

// The set is built on the first call and kept. A surface type not listed gets a warning and no
// overlay, and one added here goes to create_surface_actor, which must be able to build it.
bool has_surface_overlay(const std::string& type)
{
    static const std::set<std::string> types = {EntityType::PLANE,           EntityType::SPHERE,
                                                EntityType::CYLINDER,        EntityType::BSPLINE_SURFACE,
                                                EntityType::BEZIER_SURFACE, EntityType::NURBS_SURFACE};
    return types.contains(type);
}

} // namespace

// Picks a builder by entity type, then gives the actor it returns the common overlay look. The
// result is null both for a type no test accepts and when building throws, so a caller has to
// check it before use.
vtkSmartPointer<vtkActor> VTKGeometryFactory::create_nurbs_representation_actor(const VellaroSafeEntity& entity,
                                                                              double tolerance) const
{
    const std::string& type = entity.type;
    const std::string label = type + " " + std::to_string(entity.handle);
    debug_print("kernel", "🔄 VTK_FACTORY: Creating NURBS representation actor for " + label);
    debug_print("geometry", "   Using tolerance: " + text_format::format_real(tolerance));
    // Covers the builders as well as the styling, so a std::exception from sampling a curve or
    // building a surface is logged and ends in null rather than reaching the caller.
    try {
        vtkSmartPointer<vtkActor> actor;
        if (is_primitive_curve(type)) {
            actor = _create_nurbs_curve_actor(entity);
        } else if (is_spline_curve(type)) {
            actor = _create_enhanced_curve_actor(entity);
        } else if (has_surface_overlay(type)) {
            actor = _create_nurbs_surface_actor(entity);
        } else {
            debug_warn("curve", "NURBS representation not implemented for entity type: " + type);
            return nullptr;
        }
        vtkProperty* property = actor->GetProperty();
        // Set after the builder returns, so these values replace any colour, width and opacity it
        // chose; the specular and edge settings of _create_nurbs_surface_actor stay as they are.
        property->SetColor(1.0, 0.5, 0.0);
        property->SetLineWidth(2.0F);
        property->SetOpacity(0.8);
        if (is_primitive_curve(type)) {
            property->SetLineStipplePattern(0xF0F0);
        }
        debug_success("kernel", "NURBS representation actor created for " + label);
        return actor;
    } catch (const std::exception& error) {
        debug_error("curve", std::string("Error creating NURBS representation actor: ") + error.what());
        return nullptr;
    }
}

// A thin line through the kernel's samples: placed, tilted and bounded exactly as the main actor.
vtkSmartPointer<vtkActor> VTKGeometryFactory::_create_nurbs_curve_actor(const VellaroSafeEntity& entity) const
{
    debug_print("curve", "   Creating NURBS curve for " + entity.type);
    return display_actor(display_polyline(curve_samples(entity)));
}

// Reuses the ordinary curve actor; the caller's restyling is what sets the overlay apart.
vtkSmartPointer<vtkActor> VTKGeometryFactory::_create_enhanced_curve_actor(const VellaroSafeEntity& entity) const
{
    debug_print("curve", "   Creating enhanced NURBS visualization for " + entity.type);
    return create_curve_actor(entity);
}

vtkSmartPointer<vtkActor> VTKGeometryFactory::_create_nurbs_surface_actor(const VellaroSafeEntity& entity) const
{
    debug_print("surface", "   Creating NURBS surface for " + entity.type);
    auto actor = create_surface_actor(entity);
    vtkProperty* property = actor->GetProperty();
    property->SetSpecular(0.3);
    property->SetSpecularPower(20);
    property->SetEdgeVisibility(true);
    // The edge colour is separate from the surface colour, so the mesh lines stay distinct after
    // the caller recolours the faces.
    property->SetEdgeColor(0.8, 0.3, 0.0);
    return actor;
}
