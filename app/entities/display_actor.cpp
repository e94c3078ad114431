/*
 * Turns rows of coordinates and poly data into things VTK can draw. display_polyline builds its
 * points through display_points, and its result can go to the first display_actor overload to
 * become an actor. The other overload connects to a pipeline output instead, so the mapper follows
 * later changes upstream.
 */
#include "entities/display_actor.h"

#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyLine.h>

#include <algorithm>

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
    // Rows of x, y, z lie in memory as VTK keeps its tuples: one copy of the block fills them.
    auto coordinates = vtkSmartPointer<vtkDoubleArray>::New();
    // The component count comes before the tuple count, as the storage is sized from both: 4 rows
    // need 12 doubles, the same number the copy writes.
    coordinates->SetNumberOfComponents(3);
    coordinates->SetNumberOfTuples(rows.rows());
    std::copy_n(rows.data(), rows.size(), coordinates->GetPointer(0));
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetData(coordinates);
    return points;
}

vtkSmartPointer<vtkPolyData> display_polyline(const PointRows& rows)
{
    auto line = vtkSmartPointer<vtkPolyLine>::New();
    // Ids match row numbers, so three rows give one cell through points 0, 1 and 2.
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
