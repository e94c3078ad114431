#pragma once

#include "binding/kernel_results.h"

#include <vtkActor.h>
#include <vtkAlgorithmOutput.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

// An actor drawing poly data (or a pipeline's output) through a plain poly-data mapper.
vtkSmartPointer<vtkActor> display_actor(vtkPolyData* data);
vtkSmartPointer<vtkActor> display_actor(vtkAlgorithmOutput* output);

// Double-precision VTK points of the rows, so that what is drawn is exactly what was given.
vtkSmartPointer<vtkPoints> display_points(const PointRows& rows);

// One open polyline through the rows, in order.
vtkSmartPointer<vtkPolyData> display_polyline(const PointRows& rows);
