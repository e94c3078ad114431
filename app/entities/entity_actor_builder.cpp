/*
 * Converts a JSON point list to rows through VTKGeometryFactory, then has the factory draw them as
 * a control polygon or a surface net.
 */
#include "entities/entity_actor_builder.h"

#include "entities/vtk_geometry_factory.h"

#include <vtkActor.h>

#include <optional>
#include <stdexcept>

namespace entity_actors {

namespace {

// Only std::invalid_argument is turned into an empty result, which both builders answer with a
// null actor; other exceptions reach the caller.
std::optional<PointRows> rows_of(const Json& list)
{
    try {
        return VTKGeometryFactory::control_point_rows(list);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

} // namespace

vtkSmartPointer<vtkActor> polyline_actor(const Json& points)
{
    const auto rows = rows_of(points);
    return rows ? VTKGeometryFactory::create_control_polygon_actor(*rows) : nullptr;
}

vtkSmartPointer<vtkActor> net_actor(const Json& control_points, int u_count, int v_count)
{
    const auto rows = rows_of(control_points);
    return rows ? VTKGeometryFactory::create_surface_control_net_actor(*rows, u_count, v_count) : nullptr;
}

} // namespace entity_actors
