#pragma once

#include <vtkActor.h>
#include <vtkAlgorithmOutput.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

// An actor drawing poly data (or a pipeline's output) through a plain poly-data mapper.
vtkSmartPointer<vtkActor> display_actor(vtkPolyData* data);
vtkSmartPointer<vtkActor> display_actor(vtkAlgorithmOutput* output);
