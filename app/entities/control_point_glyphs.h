#pragma once

#include "binding/kernel_results.h"
#include "support/cad_entities.h"

#include <Eigen/Core>

#include <vtkSmartPointer.h>
#include <vtkType.h>

#include <optional>

class vtkActor;
class vtkPolyData;

// All control points of one entity drawn by a single actor: one poly data whose point k (and
// vertex cell k) is control point k, each drawn as a shaded sphere of a fixed size on the screen.
// One actor per entity keeps showing and drawing large nets cheap; a point is found again by its
// index (the picked point id), moved by moving that point, and coloured through its entry in a
// per-point colour array.
namespace control_point_glyphs {

// The actor for the points (in order), every sphere `point_size` pixels across and of the given
// colour; null for no points.
vtkSmartPointer<vtkActor> create(const PointRows& points, double point_size, const Color& colour);

// The poly data holding the points of an actor made by `create`; null for any other actor.
vtkPolyData* points_of(vtkActor* actor);
// The drawn size of its points, in pixels; 0 for any other actor.
double size_of(vtkActor* actor);
// How many points the actor shows; 0 for any other actor.
vtkIdType count(vtkActor* actor);
// Point `index` as stored (the actor's own transform not applied); no value out of range.
std::optional<Eigen::Vector3d> position(vtkActor* actor, vtkIdType index);
// Moves point `index`; false (nothing changed) out of range.
bool move(vtkActor* actor, vtkIdType index, const Eigen::Vector3d& position);
// Gives point `index` its own colour; nothing out of range.
void paint(vtkActor* actor, vtkIdType index, const Color& colour);

} // namespace control_point_glyphs
