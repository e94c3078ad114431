#pragma once

#include <vtkInteractorStyleTrackballCamera.h>

#include <functional>

// The viewport's interactor style: trackball camera navigation with the left button, on which the
// viewport hooks its picking and control-point drags. The right button switches the viewport's
// interaction mode in place of dollying, and any camera motion in progress ends first, so a mode
// never changes mid-drag.
class ControlPointInteractorStyle : public vtkInteractorStyleTrackballCamera {
public:
    // Called on a left press with the display position (VTK's, from the bottom left) and the
    // Ctrl and Shift states; true when the press was taken (the camera then stays put).
    using LeftPressHandler = std::function<bool(int x, int y, bool ctrl, bool shift)>;

    static ControlPointInteractorStyle* New();
    vtkTypeMacro(ControlPointInteractorStyle, vtkInteractorStyleTrackballCamera)

    void OnLeftButtonDown() override;
    void OnLeftButtonUp() override;
    void OnMouseMove() override;
    void OnRightButtonDown() override;
    void OnRightButtonUp() override;

    // Ends a rotation, pan, spin or dolly in progress; nothing when the camera is idle.
    void end_camera_motion();
    bool camera_in_motion() { return GetState() != VTKIS_NONE; }

    LeftPressHandler left_press_handler;
    std::function<void()> right_press_handler;
    // Called on every pointer move with the display position; true when the move was taken (by a
    // control-point drag), so that the camera ignores it.
    std::function<bool(int x, int y)> mouse_move_handler;
    std::function<void()> left_release_handler;

protected:
    ControlPointInteractorStyle() = default;
};
