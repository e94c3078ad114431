#include "gui/viewport_control_point_drag.h"

#include <vtkRenderer.h>

ViewportControlPointDrag::ViewportControlPointDrag(vtkRenderer* renderer, ViewportControlPoints& control_points)
    : renderer_(renderer)
    , control_points_(control_points)
{
}

void ViewportControlPointDrag::arm(const Id& id, int x, int y)
{
    finish();
    const auto lead = control_points_.position(id);
    if (!lead) {
        return;
    }
    const auto add = [&](const Id& point) {
        if (const auto position = control_points_.position(point)) {
            starts_.push_back({point, *position});
        }
    };
    // The pressed point leads; the other selected points follow it by the same offset.
    starts_.push_back({id, *lead});
    for (const Id& other : control_points_.selected()) {
        if (other != id) {
            add(other);
        }
    }
    press_position_ = {x, y};
    axis_.reset();
}

bool ViewportControlPointDrag::arm_along_axis(const Id& id, int x, int y, const Eigen::Vector3d& axis)
{
    arm(id, x, y);
    if (!armed() || axis.norm() == 0.0) {
        starts_.clear();
        return false;
    }
    axis_ = axis.normalized();
    running_ = true;
    return true;
}

bool ViewportControlPointDrag::move_to(int x, int y)
{
    if (!armed()) {
        return false;
    }
    const Eigen::Vector2d offset = Eigen::Vector2d(x, y) - press_position_;
    if (!running_ && offset.norm() <= drag_threshold) {
        return true;
    }
    running_ = true;
    const Eigen::Vector3d shift = shift_for(offset);
    Moves step;
    for (const Start& start : starts_) {
        const Eigen::Vector3d position = start.position + shift;
        control_points_.move(start.id, position);
        step.emplace_back(start.id, position);
        if (control_point_moved) {
            control_point_moved(start.id, position);
        }
    }
    if (drag_step) {
        drag_step(step);
    }
    return true;
}

Eigen::Vector3d ViewportControlPointDrag::shift_for(const Eigen::Vector2d& offset) const
{
    const Eigen::Vector3d& lead = starts_.front().position;
    const Eigen::Vector3d lead_display = display_of(lead);
    if (!axis_) {
        // The pointer's offset carried over at the lead point's depth keeps it under the pointer, in
        // the plane through its start parallel to the view; the others move by the same world offset.
        const Eigen::Vector3d moved_display(lead_display.x() + offset.x(), lead_display.y() + offset.y(),
                                            lead_display.z());
        return world_of(moved_display) - lead;
    }
    // One world unit along the axis shows as `along` on the screen (at the lead point); the pointer's
    // offset projected on that direction gives how many units to move.
    const Eigen::Vector2d along = (display_of(lead + *axis_) - lead_display).head<2>();
    const double pixels_squared = along.squaredNorm();
    // An axis pointing at the viewer has no screen direction to follow.
    if (pixels_squared < 1e-12) {
        return Eigen::Vector3d::Zero();
    }
    return *axis_ * (offset.dot(along) / pixels_squared);
}

bool ViewportControlPointDrag::finish()
{
    const bool ran = running_;
    Moves moved;
    for (const Start& start : starts_) {
        moved.emplace_back(start.id, control_points_.position(start.id).value_or(start.position));
    }
    starts_.clear();
    running_ = false;
    axis_.reset();
    if (ran && drag_ended) {
        drag_ended(moved);
    }
    return ran;
}

std::optional<ViewportControlPointDrag::Id> ViewportControlPointDrag::dragging_control_point() const
{
    if (!running_) {
        return std::nullopt;
    }
    return starts_.front().id;
}

Eigen::Vector3d ViewportControlPointDrag::display_of(const Eigen::Vector3d& world) const
{
    renderer_->SetWorldPoint(world.x(), world.y(), world.z(), 1.0);
    renderer_->WorldToDisplay();
    const double* display = renderer_->GetDisplayPoint();
    return {display[0], display[1], display[2]};
}

Eigen::Vector3d ViewportControlPointDrag::world_of(const Eigen::Vector3d& display) const
{
    renderer_->SetDisplayPoint(display.x(), display.y(), display.z());
    renderer_->DisplayToWorld();
    const double* world = renderer_->GetWorldPoint();
    return Eigen::Vector3d(world[0], world[1], world[2]) / world[3];
}
