#pragma once

#include <vtkInteractorStyleTrackballCamera.h>

// The viewport's interactor style: trackball camera navigation, on which picking and
// control-point dragging hook their mouse and key handling.
class ControlPointInteractorStyle : public vtkInteractorStyleTrackballCamera {
public:
    static ControlPointInteractorStyle* New();
    vtkTypeMacro(ControlPointInteractorStyle, vtkInteractorStyleTrackballCamera)

protected:
    ControlPointInteractorStyle() = default;
};
