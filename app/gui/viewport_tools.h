#pragma once

#include <string>
#include <utility>

class vtkActor;

// The editing tools the view hands presses to, as the view sees them: the control-point editing
// and the transformation drags live above the view and plug in here, so the view needs nothing
// of theirs. Display positions are VTK's, from the bottom left.

// Control-point editing: it hears of selection clicks, takes presses on empty space in
// control-point mode (clearing, rectangles) and shows arrows at the selected points.
class ViewportControlPointTool {
public:
    virtual void on_click_selection_changed() = 0;
    virtual void on_empty_press(int x, int y, bool ctrl_held, bool shift_held) = 0;
    virtual bool rectangle_selection_active() const = 0;
    virtual void update_rectangle(int x, int y) = 0;
    virtual void end_rectangle() = 0;
    virtual void update_gizmos() = 0;
    virtual vtkActor* arrow_at(int x, int y) const = 0;

protected:
    ~ViewportControlPointTool() = default;
};

// Move, Rotate and Scale drags of the selected entities.
class ViewportTransformationTool {
public:
    // Whether Move, Rotate or Scale is chosen, a drag running or not.
    virtual bool has_transformation_mode() const = 0;
    virtual bool is_dragging() const = 0;
    virtual bool start_transformation(std::pair<int, int> click_pos, const std::string& axis) = 0;
    virtual bool on_mouse_move(int x, int y) = 0;
    virtual void end_transformation() = 0;

protected:
    ~ViewportTransformationTool() = default;
};
