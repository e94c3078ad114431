// Control-point overlays of the display factory: spheres, control polygons and control nets.
#include "entities/actor_tags.h"
#include "entities/control_point_glyphs.h"
#include "entities/display_actor.h"
#include "entities/vtk_geometry_factory.h"

#include "support/debug_config.h"

#include <vtkCellArray.h>
#include <vtkLine.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>

using debug_config::debug_error;
using debug_config::debug_info;
using debug_config::debug_print;

namespace {

constexpr Color surface_sphere_colour{1.0, 0.7, 0.0};
constexpr Color other_sphere_colour{0.8, 0.8, 0.8};

// Matches substrings, not whole words, so a short token such as "line" also hits "bspline";
// callers have to order their tests with that in mind.
bool contains_any(const std::string& text, std::initializer_list<const char*> tokens)
{
    return std::any_of(tokens.begin(), tokens.end(), [&](const char* token) { return text.find(token) != std::string::npos; });
}

// A grid count of the record: the first key when it holds a non-zero value, else the second.
int grid_count(const Json& geometry_data, const char* key, const char* fallback_key)
{
    // Zero counts as not set: u_count 0 with u_control_count 4 gives 4. When both are null the
    // result is 0, which create_control_point_actors treats as an unknown grid.
    const Json value = json_get(geometry_data, key);
    if (!value.is_null() && value.get<int>() != 0) {
        return value.get<int>();
    }
    const Json fallback = json_get(geometry_data, fallback_key);
    return fallback.is_null() ? 0 : fallback.get<int>();
}

// Draws the cells of lines over a copy of all the points, so the ids in those cells are row
// numbers of points.
vtkSmartPointer<vtkActor> lines_actor(const PointRows& points, vtkCellArray* lines, const Color& color,
                                      double line_width, double opacity)
{
    auto data = vtkSmartPointer<vtkPolyData>::New();
    data->SetPoints(display_points(points));
    data->SetLines(lines);
    auto actor = display_actor(data);
    vtkProperty* property = actor->GetProperty();
    property->SetColor(color[0], color[1], color[2]);
    property->SetLineWidth(static_cast<float>(line_width));
    property->SetOpacity(opacity);
    return actor;
}

void add_segment(vtkCellArray* lines, vtkIdType from, vtkIdType to)
{
    auto line = vtkSmartPointer<vtkLine>::New();
    line->GetPointIds()->SetId(0, from);
    line->GetPointIds()->SetId(1, to);
    lines->InsertNextCell(line);
}

// Needs at least one point: with none the factory returns null and there would be no actor to tag.
// create_control_point_actors has already returned in that case.
void append_spheres(VTKGeometryFactory::ActorList& actors, const PointRows& points, int handle, const Color& color)
{
    auto spheres = VTKGeometryFactory::create_control_points_actor(points, VTKGeometryFactory::control_point_size, color);
    actor_tags::tag_control_points(spheres, handle);
    actors.push_back(spheres);
}

} // namespace

std::array<int, 2> VTKGeometryFactory::control_grid(const Json& geometry_data)
{
    return {grid_count(geometry_data, "u_count", "u_control_count"),
            grid_count(geometry_data, "v_count", "v_control_count")};
}

PointRows VTKGeometryFactory::control_point_rows(const Json& list)
{
    // A null list counts as empty, whereas any other value that is not an array throws, so damaged
    // data is not mistaken for an entity without points.
    if (list.is_null()) {
        return PointRows(0, 3);
    }
    if (!list.is_array()) {
        throw std::invalid_argument("control points are not a list");
    }
    PointRows rows(static_cast<Eigen::Index>(list.size()), 3);
    for (std::size_t k = 0; k < list.size(); ++k) {
        const Json& point = list[k];
        // The size is tested before begin() + 3 is formed, which a shorter array would not allow.
        // Values after the third are ignored: [1, 2, 3, 0.5] gives the row 1, 2, 3.
        if (!point.is_array() || point.size() < 3 ||
            !std::all_of(point.begin(), point.begin() + 3, [](const Json& c) { return c.is_number(); })) {
            throw std::invalid_argument("control point " + std::to_string(k) + " has no x, y and z");
        }
        for (int axis = 0; axis < 3; ++axis) {
            rows(static_cast<Eigen::Index>(k), axis) = point[static_cast<std::size_t>(axis)].get<double>();
        }
    }
    return rows;
}

// Reads the points, sorts the entity into surface, curve or other by its type name, and returns
// the actors with the net or polygon first and the spheres last. The list is empty when control
// points are switched off or the record has none. A malformed point list throws out of here to the
// caller.
VTKGeometryFactory::ActorList VTKGeometryFactory::create_control_point_actors(const VellaroSafeEntity& entity)
{
    debug_print("geometry", "🔍 DEBUG: create_control_point_actors called for entity " + entity.name +
                                " (type: " + entity.type + ")");
    // Tested before the points are read, so a malformed list does not throw while the overlay is
    // off.
    if (!entity.render_properties.show_control_points) {
        debug_error("geometry", "DEBUG: Control points disabled for " + entity.name + ", returning empty list");
        return {};
    }
    const PointRows points = control_point_rows(json_get(entity.geometry_data, "control_points"));
    const auto n = static_cast<int>(points.rows());
    // A record without control points gets no overlay: none is made up for it.
    if (n == 0) {
        if (entity.type == EntityType::GORDON_SURFACE) {
            debug_info("surface", "DEBUG: Gordon surface doesn't need control point visualization");
        } else {
            debug_error("geometry", "DEBUG: No control points available for entity type " + entity.type);
        }
        return {};
    }
    std::string kind = entity.type;
    // The unsigned char parameter keeps std::tolower defined for bytes above 127.
    std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool is_surface = contains_any(kind, {"surface", "plane"});
    const bool is_curve = contains_any(kind, {"curve", "line", "arc", "circle", "bezier", "bspline", "nurbs"});

    ActorList actors;
    // Surfaces must be tested first: a name with both "bspline" and "surface" also satisfies
    // is_curve, and would otherwise get a polygon running through the whole grid.
    if (is_surface) {
        const auto [u_count, v_count] = control_grid(entity.geometry_data);
        // Without its grid the net's shape is unknown: the spheres alone are shown.
        if (u_count > 0 && v_count > 0 && u_count * v_count == n) {
            if (auto net = create_surface_control_net_actor(points, u_count, v_count, {0.0, 0.6, 0.8}, 2.0)) {
                // The net has the handle but not the control-point flag, so control_points_owner
                // gives no value for it and answers for the sphere actor alone.
                actor_tags::set_number(net, actor_tags::ENTITY_HANDLE, entity.handle);
                actor_tags::set_flag(net, actor_tags::IS_CONTROL_NET, true);
                actors.push_back(net);
            }
        } else {
            debug_error("geometry", "DEBUG: Cannot create control net - grid mismatch: " + std::to_string(u_count) +
                                        "×" + std::to_string(v_count) + "=" + std::to_string(u_count * v_count) +
                                        " vs " + std::to_string(n) + " points");
        }
        append_spheres(actors, points, entity.handle, surface_sphere_colour);
    } else if (is_curve) {
        // A single point gives no polygon, and then only its sphere is shown.
        if (auto polygon = create_control_polygon_actor(points, {0.8, 0.4, 0.0}, 2.0)) {
            actor_tags::set_number(polygon, actor_tags::ENTITY_HANDLE, entity.handle);
            actor_tags::set_flag(polygon, actor_tags::IS_CONTROL_POLYGON, true);
            actors.push_back(polygon);
        }
        append_spheres(actors, points, entity.handle, control_point_colour);
    } else {
        append_spheres(actors, points, entity.handle, other_sphere_colour);
    }
    debug_print("geometry", "🔍 DEBUG: Returning " + std::to_string(actors.size()) + " actors for entity " +
                                entity.name);
    return actors;
}

vtkSmartPointer<vtkActor> VTKGeometryFactory::create_control_points_actor(const PointRows& points, double point_size,
                                                                       const Color& color)
{
    return control_point_glyphs::create(points, point_size, color);
}

vtkSmartPointer<vtkActor> VTKGeometryFactory::create_control_polygon_actor(const PointRows& points, const Color& color,
                                                                        double line_width)
{
    if (points.rows() < 2) {
        debug_error("geometry", "VTK POLYGON: Invalid input - need at least 2 points");
        return nullptr;
    }
    auto lines = vtkSmartPointer<vtkCellArray>::New();
    // Stops one short of the last point and leaves the polygon open: 4 points give 0-1, 1-2 and
    // 2-3.
    for (vtkIdType k = 0; k + 1 < points.rows(); ++k) {
        add_segment(lines, k, k + 1);
    }
    auto actor = lines_actor(points, lines, color, line_width, 0.9);
    actor->GetProperty()->SetLineStipplePattern(0xF0F0);
    actor->GetProperty()->SetLineStippleRepeatFactor(1);
    return actor;
}

vtkSmartPointer<vtkActor> VTKGeometryFactory::create_surface_control_net_actor(const PointRows& points, int u_count,
                                                                            int v_count, const Color& color,
                                                                            double line_width)
{
    // A non-positive count makes this 0, so counts of -2 and -3 cannot pass for 6 points through
    // their product.
    const long expected = u_count > 0 && v_count > 0 ? long{u_count} * v_count : 0;
    if (points.rows() == 0 || points.rows() != expected) {
        debug_error("geometry", "VTK NET: Invalid grid - expected " + std::to_string(expected) + " points, got " +
                                    std::to_string(points.rows()));
        return nullptr;
    }
    // v runs fastest in the point list: with 3 by 4 points, i = 2 and j = 1 is point 2 * 4 + 1 =
    // 9. Points stored the other way round would pass the count check and yet be joined wrongly.
    const auto at = [v_count](vtkIdType i, vtkIdType j) { return i * v_count + j; };
    auto lines = vtkSmartPointer<vtkCellArray>::New();
    // Lines along v come first; a 3 by 4 grid gets 3 * 3 = 9 here and 4 * 2 = 8 in the next loop.
    // A count of 1 in one direction leaves that direction without lines.
    for (vtkIdType i = 0; i < u_count; ++i) {
        for (vtkIdType j = 0; j + 1 < v_count; ++j) {
            add_segment(lines, at(i, j), at(i, j + 1));
        }
    }
    for (vtkIdType j = 0; j < v_count; ++j) {
        for (vtkIdType i = 0; i + 1 < u_count; ++i) {
            add_segment(lines, at(i, j), at(i + 1, j));
        }
    }
    auto actor = lines_actor(points, lines, color, line_width, 0.8);
    actor->GetProperty()->SetLineStipplePattern(0xFFFF);
    return actor;
}
