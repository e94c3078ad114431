/*
 * Offers each left press and pointer move to the viewport's handlers first and passes it to VTK's
 * trackball camera only when they decline. Presses and releases of either kind go through
 * end_camera_motion, except the right release, which does nothing.
 */
#include "gui/control_point_interactor_style.h"

#include <vtkObjectFactory.h>
#include <vtkRenderWindowInteractor.h>

vtkStandardNewMacro(ControlPointInteractorStyle);

void ControlPointInteractorStyle::OnLeftButtonDown()
{
    // A press that arrives while a motion is still running (its release was lost) ends that motion.
    end_camera_motion();
    vtkRenderWindowInteractor* interactor = GetInteractor();
    const int* position = interactor->GetEventPosition();
    if (left_press_handler &&
        left_press_handler(position[0], position[1], interactor->GetControlKey() != 0, interactor->GetShiftKey() != 0)) {
        return;
    }
    vtkInteractorStyleTrackballCamera::OnLeftButtonDown();
}

void ControlPointInteractorStyle::OnLeftButtonUp()
{
    // Runs for every release, whether or not the press was taken, so the handler must cope with a
    // release that ends no drag.
    if (left_release_handler) {
        left_release_handler();
    }
    end_camera_motion();
}

void ControlPointInteractorStyle::OnMouseMove()
{
    const int* position = GetInteractor()->GetEventPosition();
    if (mouse_move_handler && mouse_move_handler(position[0], position[1])) {
        return;
    }
    vtkInteractorStyleTrackballCamera::OnMouseMove();
}

void ControlPointInteractorStyle::OnRightButtonDown()
{
    end_camera_motion();
    if (right_press_handler) {
        right_press_handler();
    }
}

// Left empty on purpose of the override: the base class would otherwise handle the end of a dolly
// that the right press never starts.
void ControlPointInteractorStyle::OnRightButtonUp()
{
}

void ControlPointInteractorStyle::end_camera_motion()
{
    switch (GetState()) {
    case VTKIS_ROTATE: EndRotate(); break;
    case VTKIS_PAN: EndPan(); break;
    case VTKIS_SPIN: EndSpin(); break;
    case VTKIS_DOLLY: EndDolly(); break;
    default: break;
    }
    // ReleaseFocus works through the interactor, which is null while the style is not attached to
    // one.
    if (GetInteractor() != nullptr) {
        ReleaseFocus();
    }
}
