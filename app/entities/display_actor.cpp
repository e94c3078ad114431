#include "entities/display_actor.h"

#include <vtkPolyDataMapper.h>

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
