#include "entities/control_point_glyphs.h"

#include "entities/display_actor.h"

#include <vtkActor.h>
#include <vtkGlyph3DMapper.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>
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
    return data == nullptr ? nullptr
                           : vtkUnsignedCharArray::SafeDownCast(data->GetPointData()->GetArray(colour_array));
}

bool in_range(vtkActor* actor, vtkIdType index)
{
    return index >= 0 && index < count(actor);
}

} // namespace

vtkSmartPointer<vtkActor> create(const PointRows& points, double radius, const Color& colour)
{
    if (points.rows() == 0) {
        return nullptr;
    }
    auto colours = vtkSmartPointer<vtkUnsignedCharArray>::New();
    colours->SetName(colour_array);
    colours->SetNumberOfComponents(3);
    colours->SetNumberOfTuples(points.rows());
    auto data = vtkSmartPointer<vtkPolyData>::New();
    data->SetPoints(display_points(points));
    data->GetPointData()->SetScalars(colours);

    auto sphere = vtkSmartPointer<vtkSphereSource>::New();
    sphere->SetRadius(radius);
    sphere->SetThetaResolution(16);
    sphere->SetPhiResolution(12);
    // The spheres are instanced on the graphics card: the mapper keeps one sphere however many
    // points there are.
    auto mapper = vtkSmartPointer<vtkGlyph3DMapper>::New();
    mapper->SetInputData(data);
    mapper->SetSourceConnection(sphere->GetOutputPort());
    mapper->ScalingOff();
    mapper->OrientOff();
    mapper->SetColorModeToDirectScalars();
    mapper->ScalarVisibilityOn();

    auto actor = vtkSmartPointer<vtkActor>::New();
    actor->SetMapper(mapper);
    vtkProperty* property = actor->GetProperty();
    property->SetColor(colour[0], colour[1], colour[2]);
    property->SetSpecular(0.8);
    property->SetSpecularPower(20);
    for (vtkIdType k = 0; k < points.rows(); ++k) {
        paint(actor, k, colour);
    }
    return actor;
}

vtkPolyData* points_of(vtkActor* actor)
{
    auto* mapper = actor == nullptr ? nullptr : vtkGlyph3DMapper::SafeDownCast(actor->GetMapper());
    return mapper == nullptr ? nullptr : vtkPolyData::SafeDownCast(mapper->GetInputDataObject(0, 0));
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
