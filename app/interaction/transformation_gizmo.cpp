/*
 * Builds the drag handles once as tagged VTK actors of unit size, then shows, places, moves and
 * recolours them together. Placement sits in each actor's own position and scale, while a running
 * drag sits in its user transform, which VTK applies on top. This lets place start afresh and
 * follow replace the drag matrix without touching the placement. The axis lines come first in the
 * actor list, in table order, and highlight_axis depends on that.
 */
#include "interaction/transformation_gizmo.h"

#include "entities/actor_tags.h"
#include "interaction/transformation_drag_mapping.h"

#include <vtkActor.h>
#include <vtkDiskSource.h>
#include <vtkLineSource.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

#include <array>

namespace {

// One axis line's look: name labels the entry in the actor list, axis is the picking tag and the
// name highlight_axis compares with.
struct AxisLook {
    const char* name;
    const char* axis;
    std::array<double, 3> colour;
    std::array<double, 3> highlight;
    std::array<double, 3> direction;
};

constexpr std::array<AxisLook, 3> axis_looks{{
    {"x_axis", "x", {1.0, 0.0, 0.0}, {1.0, 0.5, 0.5}, {1.0, 0.0, 0.0}},
    {"y_axis", "y", {0.0, 1.0, 0.0}, {0.5, 1.0, 0.5}, {0.0, 1.0, 0.0}},
    {"z_axis", "z", {0.0, 0.0, 1.0}, {0.5, 0.5, 1.0}, {0.0, 0.0, 1.0}},
}};

// Wraps a source's output in an actor carrying the two tags, the gizmo flag and the axis name, by
// which picking can recognise a handle.
vtkSmartPointer<vtkActor> tagged_actor(vtkAlgorithm* source, const char* axis)
{
    auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    mapper->SetInputConnection(source->GetOutputPort());
    auto actor = vtkSmartPointer<vtkActor>::New();
    actor->SetMapper(mapper);
    actor_tags::set_flag(actor, actor_tags::IS_TRANSFORM_GIZMO, true);
    actor_tags::set_text(actor, actor_tags::GIZMO_AXIS, axis);
    return actor;
}

} // namespace

TransformationGizmo::TransformationGizmo(vtkRenderer* renderer)
    : renderer_(renderer)
{
    // These actors must be added before the sphere and the ring, since highlight_axis uses an
    // index into axis_looks as an index into actors.
    for (const AxisLook& look : axis_looks) {
        auto line = vtkSmartPointer<vtkLineSource>::New();
        line->SetPoint1(0.0, 0.0, 0.0);
        // The direction is a unit vector, so the scale set in place becomes the line's length.
        line->SetPoint2(look.direction[0], look.direction[1], look.direction[2]);
        auto actor = tagged_actor(line, look.axis);
        actor->GetProperty()->SetColor(look.colour[0], look.colour[1], look.colour[2]);
        actor->GetProperty()->SetLineWidth(4.0);
        actors.emplace_back(look.name, actor);
    }
    auto sphere = vtkSmartPointer<vtkSphereSource>::New();
    // The radius scales with the axes too: at length 50 the sphere's radius is 4.
    sphere->SetRadius(0.08);
    auto centre = tagged_actor(sphere, "free");
    centre->GetProperty()->SetColor(1.0, 1.0, 0.3);
    actors.emplace_back("center_sphere", centre);
    // A ring around the X axis (an annulus turned into the Y-Z plane): dragging it turns about X.
    auto disk = vtkSmartPointer<vtkDiskSource>::New();
    disk->SetInnerRadius(0.8);
    disk->SetOuterRadius(0.9);
    disk->SetRadialResolution(30);
    disk->SetCircumferentialResolution(60);
    auto turn = vtkSmartPointer<vtkTransform>::New();
    // The disk source lies in the X-Y plane facing Z; a quarter turn about Y makes it face X.
    turn->RotateY(90.0);
    auto into_place = vtkSmartPointer<vtkTransformPolyDataFilter>::New();
    // The turn is applied to the points themselves, leaving the actor's own placement and user
    // transform free for place and follow.
    into_place->SetInputConnection(disk->GetOutputPort());
    into_place->SetTransform(turn);
    auto ring = tagged_actor(into_place, "rotate_x");
    ring->GetProperty()->SetColor(1.0, 0.5, 0.5);
    ring->GetProperty()->SetOpacity(0.7);
    actors.emplace_back("x_rotation", ring);
}

TransformationGizmo::~TransformationGizmo()
{
    hide();
}

void TransformationGizmo::show()
{
    // A null renderer leaves visible false, so hide never reaches the pointer.
    if (visible || renderer_ == nullptr) {
        return;
    }
    for (const auto& [name, actor] : actors) {
        renderer_->AddActor(actor);
    }
    visible = true;
}

void TransformationGizmo::hide()
{
    if (!visible) {
        return;
    }
    for (const auto& [name, actor] : actors) {
        renderer_->RemoveActor(actor);
    }
    visible = false;
}

void TransformationGizmo::place(const Eigen::Vector3d& centre, double length)
{
    for (const auto& [name, actor] : actors) {
        // A matrix left from the last drag would otherwise still act on the new position and
        // scale.
        actor->SetUserTransform(nullptr);
        actor->SetPosition(centre.x(), centre.y(), centre.z());
        actor->SetScale(length);
    }
}

void TransformationGizmo::follow(const Eigen::Matrix4d& matrix)
{
    // All actors share one transform. It replaces the previous one, so the matrix must hold the
    // whole drag since its start.
    const auto transform = transformation_drag::to_vtk_transform(matrix);
    for (const auto& [name, actor] : actors) {
        actor->SetUserTransform(transform);
    }
}

void TransformationGizmo::highlight_axis(const std::string& axis)
{
    // Walks the table rather than the actors, so the sphere and the ring keep their colours.
    for (std::size_t index = 0; index < axis_looks.size(); ++index) {
        const AxisLook& look = axis_looks[index];
        const std::array<double, 3>& colour = axis == look.axis ? look.highlight : look.colour;
        actors[index].second->GetProperty()->SetColor(colour[0], colour[1], colour[2]);
    }
}
