#pragma once

#include "gui/viewport_control_points.h"

#include <Eigen/Core>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class vtkRenderer;

// Dragging control points in the view. A press on a selected control point arms a drag; once
// the pointer has moved past the threshold every selected sphere follows the pointer in the plane
// through its start position parallel to the view, and the observers hear of every move, so the
// model can follow the spheres step by step. A drag along an axis (begun on an axis arrow) starts
// at once and moves the points along that world direction only.
class ViewportControlPointDrag {
public:
    using Id = ViewportControlPoints::Id;
    using MovedObserver = std::function<void(const Id& id, const Eigen::Vector3d& position)>;
    using Moves = std::vector<std::pair<Id, Eigen::Vector3d>>;
    using EndedObserver = std::function<void(const Moves& moved)>;
    using StepObserver = std::function<void(const Moves& step)>;

    ViewportControlPointDrag(vtkRenderer* renderer, ViewportControlPoints& control_points);

    // A press at display position (x, y) on control point `id`: arms a drag of the selected points.
    // A point the view does not show cannot lead a drag: nothing is armed.
    void arm(const Id& id, int x, int y);
    // A press at (x, y) on the arrow of `id` along the unit direction `axis`: the drag runs at once,
    // each move carrying the points by the pointer's offset projected on the arrow's screen
    // direction, converted to world length at the lead point. False when nothing was armed.
    bool arm_along_axis(const Id& id, int x, int y, const Eigen::Vector3d& axis);
    // A pointer move while the left button is down; true when it belongs to an armed or running drag
    // (the camera must then stay put).
    bool move_to(int x, int y);
    // Ends the press; a running drag keeps the positions it reached. True when a drag ran.
    bool finish();

    bool armed() const { return !starts_.empty(); }
    std::optional<Id> dragging_control_point() const;

    // Pixels the pointer must move from the press before a drag starts.
    double drag_threshold = 5.0;
    // Called for every moved point on every move of a running drag, dragged point first.
    MovedObserver control_point_moved;
    // Called once for every move of a running drag with every point it moved, dragged point first.
    StepObserver drag_step;
    // Called once when a running drag ends, with the points it moved and where they ended.
    EndedObserver drag_ended;

private:
    struct Start {
        Id id;
        Eigen::Vector3d position;
    };

    // The world offset of the lead point for a pointer offset from the press.
    Eigen::Vector3d shift_for(const Eigen::Vector2d& offset) const;
    Eigen::Vector3d display_of(const Eigen::Vector3d& world) const;
    Eigen::Vector3d world_of(const Eigen::Vector3d& display) const;

    vtkRenderer* renderer_;
    ViewportControlPoints& control_points_;
    std::vector<Start> starts_;
    Eigen::Vector2d press_position_ = Eigen::Vector2d::Zero();
    bool running_ = false;
    std::optional<Eigen::Vector3d> axis_;
};
