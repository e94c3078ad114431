#include "entities/entity_actor_builder.h"

#include "entities/display_actor.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>

#include <algorithm>
#include <numeric>

namespace entity_actors {

namespace {

bool is_point(const Json& value)
{
    return value.is_array() && value.size() == 3 &&
           std::all_of(value.begin(), value.end(), [](const Json& c) { return c.is_number(); });
}

// The points of a list of [x, y, z]; null when any entry is not a point.
vtkSmartPointer<vtkPoints> to_points(const Json& list)
{
    if (!list.is_array()) {
        return nullptr;
    }
    // Double precision, so that a drawn control point is exactly the stored one.
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToDouble();
    for (const Json& p : list) {
        if (!is_point(p)) {
            return nullptr;
        }
        points->InsertNextPoint(p[0].get<double>(), p[1].get<double>(), p[2].get<double>());
    }
    return points;
}

vtkSmartPointer<vtkActor> lines_actor(vtkPoints* points, vtkCellArray* lines)
{
    auto data = vtkSmartPointer<vtkPolyData>::New();
    data->SetPoints(points);
    data->SetLines(lines);
    return display_actor(data);
}

void add_line(vtkCellArray* lines, const std::vector<vtkIdType>& ids)
{
    lines->InsertNextCell(static_cast<vtkIdType>(ids.size()), ids.data());
}

} // namespace

vtkSmartPointer<vtkActor> polyline_actor(const Json& list)
{
    auto points = to_points(list);
    if (points == nullptr || points->GetNumberOfPoints() < 2) {
        return nullptr;
    }
    std::vector<vtkIdType> ids(static_cast<std::size_t>(points->GetNumberOfPoints()));
    std::iota(ids.begin(), ids.end(), vtkIdType{0});
    auto lines = vtkSmartPointer<vtkCellArray>::New();
    add_line(lines, ids);
    return lines_actor(points, lines);
}

vtkSmartPointer<vtkActor> net_actor(const Json& control_points, int u_count, int v_count)
{
    auto points = to_points(control_points);
    if (points == nullptr || u_count < 1 || v_count < 1 || points->GetNumberOfPoints() != vtkIdType{u_count} * v_count) {
        return nullptr;
    }
    auto lines = vtkSmartPointer<vtkCellArray>::New();
    for (int i = 0; i < u_count; ++i) {
        std::vector<vtkIdType> row;
        for (int j = 0; j < v_count; ++j) {
            row.push_back(vtkIdType{i} * v_count + j);
        }
        add_line(lines, row);
    }
    for (int j = 0; j < v_count; ++j) {
        std::vector<vtkIdType> column;
        for (int i = 0; i < u_count; ++i) {
            column.push_back(vtkIdType{i} * v_count + j);
        }
        add_line(lines, column);
    }
    return lines_actor(points, lines);
}

ActorList control_point_spheres(const Json& control_points, double radius)
{
    ActorList spheres;
    if (!control_points.is_array()) {
        return spheres;
    }
    for (const Json& p : control_points) {
        if (!is_point(p)) {
            return {};
        }
        auto source = vtkSmartPointer<vtkSphereSource>::New();
        source->SetCenter(p[0].get<double>(), p[1].get<double>(), p[2].get<double>());
        source->SetRadius(radius);
        source->Update();
        auto actor = display_actor(source->GetOutput());
        actor->GetProperty()->SetColor(1.0, 0.65, 0.0);
        spheres.push_back(actor);
    }
    return spheres;
}

} // namespace entity_actors
