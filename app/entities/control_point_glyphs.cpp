#include "entities/control_point_glyphs.h"

#include "entities/display_actor.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkPolyDataMapper.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkUnsignedCharArray.h>

#include <algorithm>
#include <cmath>

namespace control_point_glyphs {

namespace {

constexpr const char* colour_array = "control_point_colours";

unsigned char channel(double value)
{
    return static_cast<unsigned char>(std::lround(255.0 * std::clamp(value, 0.0, 1.0)));
}

vtkUnsignedCharArray* colours_of(vtkActor* actor)
{
    vtkPolyData* data = points_of(actor);
    return data == nullptr ? nullptr : vtkUnsignedCharArray::SafeDownCast(data->GetPointData()->GetScalars());
}

bool in_range(vtkActor* actor, vtkIdType index)
{
    return index >= 0 && index < count(actor);
}

} // namespace

vtkSmartPointer<vtkActor> create(const PointRows& points, double point_size, const Color& colour)
{
    if (points.rows() == 0) {
        return nullptr;
    }
    auto colours = vtkSmartPointer<vtkUnsignedCharArray>::New();
    colours->SetName(colour_array);
    colours->SetNumberOfComponents(3);
    colours->SetNumberOfTuples(points.rows());
    // One vertex cell per point, cell k on point k, so that a picked cell names the point too.
    auto vertices = vtkSmartPointer<vtkCellArray>::New();
    for (vtkIdType k = 0; k < points.rows(); ++k) {
        vertices->InsertNextCell(1, &k);
    }
    auto data = vtkSmartPointer<vtkPolyData>::New();
    data->SetPoints(display_points(points));
    data->SetVerts(vertices);
    data->GetPointData()->SetScalars(colours);

    auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    mapper->SetInputData(data);
    mapper->SetColorModeToDirectScalars();
    mapper->ScalarVisibilityOn();
    auto actor = vtkSmartPointer<vtkActor>::New();
    actor->SetMapper(mapper);
    // Each point is drawn as a shaded sphere of a fixed size on the screen: one vertex per point
    // for the graphics card, however large the net, and every point stays visible at any zoom.
    vtkProperty* property = actor->GetProperty();
    property->SetRepresentationToPoints();
    property->SetRenderPointsAsSpheres(true);
    property->SetPointSize(static_cast<float>(point_size));
    property->SetColor(colour[0], colour[1], colour[2]);
    property->SetSpecular(0.3);
    property->SetSpecularPower(20);
    for (vtkIdType k = 0; k < points.rows(); ++k) {
        paint(actor, k, colour);
    }
    return actor;
}

vtkPolyData* points_of(vtkActor* actor)
{
    auto* mapper = actor == nullptr ? nullptr : vtkPolyDataMapper::SafeDownCast(actor->GetMapper());
    auto* data = mapper == nullptr ? nullptr : vtkPolyData::SafeDownCast(mapper->GetInputDataObject(0, 0));
    // Only an actor made here carries the colour array; a polygon or net has points of its own.
    return data != nullptr && data->GetPointData()->GetArray(colour_array) != nullptr ? data : nullptr;
}

double size_of(vtkActor* actor)
{
    return points_of(actor) != nullptr ? actor->GetProperty()->GetPointSize() : 0.0;
}

vtkIdType count(vtkActor* actor)
{
    vtkPolyData* data = points_of(actor);
    return data == nullptr ? 0 : data->GetNumberOfPoints();
}

std::optional<Eigen::Vector3d> position(vtkActor* actor, vtkIdType index)
{
    if (!in_range(actor, index)) {
        return std::nullopt;
    }
    Eigen::Vector3d point;
    points_of(actor)->GetPoint(index, point.data());
    return point;
}

bool move(vtkActor* actor, vtkIdType index, const Eigen::Vector3d& position)
{
    if (!in_range(actor, index)) {
        return false;
    }
    vtkPolyData* data = points_of(actor);
    data->GetPoints()->SetPoint(index, position.data());
    data->GetPoints()->Modified();
    data->Modified();
    return true;
}

void paint(vtkActor* actor, vtkIdType index, const Color& colour)
{
    vtkUnsignedCharArray* colours = colours_of(actor);
    if (colours == nullptr || !in_range(actor, index)) {
        return;
    }
    colours->SetTypedTuple(index, std::array{channel(colour[0]), channel(colour[1]), channel(colour[2])}.data());
    // The mapper redraws when its input changes; an array's own change does not reach it.
    colours->Modified();
    points_of(actor)->Modified();
}

} // namespace control_point_glyphs
