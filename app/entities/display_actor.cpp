#include "entities/display_actor.h"

#include <vtkCellArray.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyLine.h>

namespace {
vtkSmartPointer<vtkActor> actor_with(vtkPolyDataMapper* mapper)
{
    auto actor = vtkSmartPointer<vtkActor>::New();
    actor->SetMapper(mapper);
    return actor;
}
} // namespace

vtkSmartPointer<vtkActor> display_actor(vtkPolyData* data)
{
    auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    mapper->SetInputData(data);
    return actor_with(mapper);
}

vtkSmartPointer<vtkActor> display_actor(vtkAlgorithmOutput* output)
{
    auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    mapper->SetInputConnection(output);
    return actor_with(mapper);
}

vtkSmartPointer<vtkPoints> display_points(const PointRows& rows)
{
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToDouble();
    points->SetNumberOfPoints(rows.rows());
    for (Eigen::Index row = 0; row < rows.rows(); ++row) {
        points->SetPoint(row, rows(row, 0), rows(row, 1), rows(row, 2));
    }
    return points;
}

vtkSmartPointer<vtkPolyData> display_polyline(const PointRows& rows)
{
    auto line = vtkSmartPointer<vtkPolyLine>::New();
    line->GetPointIds()->SetNumberOfIds(rows.rows());
    for (Eigen::Index row = 0; row < rows.rows(); ++row) {
        line->GetPointIds()->SetId(row, row);
    }
    auto cells = vtkSmartPointer<vtkCellArray>::New();
    cells->InsertNextCell(line);
    auto data = vtkSmartPointer<vtkPolyData>::New();
    data->SetPoints(display_points(rows));
    data->SetLines(cells);
    return data;
}
