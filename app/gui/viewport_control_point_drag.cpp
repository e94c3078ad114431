#include "gui/viewport_control_point_drag.h"

#include <vtkActor.h>
#include <vtkAlgorithm.h>
#include <vtkAlgorithmOutput.h>
#include <vtkMapper.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>
#include <vtkTransform.h>

namespace {

vtkSphereSource* sphere_source(vtkActor* actor)
{
    vtkMapper* mapper = actor->GetMapper();
    if (mapper == nullptr || mapper->GetNumberOfInputConnections(0) == 0) {
        return nullptr;
    }
    return vtkSphereSource::SafeDownCast(mapper->GetInputConnection(0, 0)->GetProducer());
}

} // namespace

ViewportControlPointDrag::ViewportControlPointDrag(vtkRenderer* renderer, const ViewportControlPoints& control_points)
    : renderer_(renderer)
    , control_points_(control_points)
{
}

Eigen::Vector3d ViewportControlPointDrag::sphere_centre(vtkActor* actor)
{
    if (vtkSphereSource* source = sphere_source(actor)) {
        Eigen::Vector3d centre;
        source->GetCenter(centre.data());
        return centre;
    }
    const double* centre = actor->GetCenter();
    return {centre[0], centre[1], centre[2]};
}

void ViewportControlPointDrag::move_sphere(vtkActor* actor, const Eigen::Vector3d& position)
{
    if (vtkSphereSource* source = sphere_source(actor)) {
        source->SetCenter(position.data());
        return;
    }
    const Eigen::Vector3d shift = position - sphere_centre(actor);
    auto transform = vtkSmartPointer<vtkTransform>::New();
    if (actor->GetUserTransform() != nullptr) {
        transform->SetInput(actor->GetUserTransform());
    }
    transform->PostMultiply();
    transform->Translate(shift.data());
    actor->SetUserTransform(transform);
}

void ViewportControlPointDrag::arm(const Id& id, int x, int y)
{
    finish();
    const auto& actors = control_points_.actors();
    const auto add = [&](const Id& point) {
        if (const auto found = actors.find(point); found != actors.end()) {
            starts_.push_back({point, found->second, sphere_centre(found->second)});
        }
    };
    // The pressed point leads; the other selected points follow it by the same offset.
    add(id);
    for (const Id& other : control_points_.selected()) {
        if (other != id) {
            add(other);
        }
    }
    press_position_ = {x, y};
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
    // The pointer's offset carried over at the lead point's depth keeps it under the pointer, in the
    // plane through its start parallel to the view; the others move by the same world offset.
    const Eigen::Vector3d lead_display = display_of(starts_.front().position);
    const Eigen::Vector3d moved_display(lead_display.x() + offset.x(), lead_display.y() + offset.y(), lead_display.z());
    const Eigen::Vector3d shift = world_of(moved_display) - starts_.front().position;
    for (const Start& start : starts_) {
        const Eigen::Vector3d position = start.position + shift;
        move_sphere(start.actor, position);
        if (control_point_moved) {
            control_point_moved(start.id, position);
        }
    }
    return true;
}

bool ViewportControlPointDrag::finish()
{
    const bool ran = running_;
    Moves moved;
    for (const Start& start : starts_) {
        moved.emplace_back(start.id, sphere_centre(start.actor));
    }
    starts_.clear();
    running_ = false;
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
