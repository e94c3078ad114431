#pragma once

#include <Eigen/Dense>

#include <vtkSmartPointer.h>

#include <optional>
#include <string_view>

class vtkRenderer;
class vtkTransform;

// Maps a pointer offset in display pixels to the world matrix a drag applies to the selection.
// Everything the mapping needs is fixed when the drag starts, so an event never re-reads bounds
// that already carry the drag's own transform.
namespace transformation_drag {

using Matrix = Eigen::Matrix4d;

// The camera and the selection as they stood at the press.
struct DragFrame {
    Eigen::Vector3d centre = Eigen::Vector3d::Zero();
    // World directions of display +x and +y and of the line of sight (towards the scene).
    Eigen::Vector3d screen_right = Eigen::Vector3d::UnitX();
    Eigen::Vector3d screen_up = Eigen::Vector3d::UnitY();
    Eigen::Vector3d view_direction = -Eigen::Vector3d::UnitZ();
    // World length of one display pixel in the plane through the centre facing the camera.
    double world_per_pixel = 0.01;
};

// Degrees of turn per pixel of horizontal pointer travel, and the scale growth per pixel.
inline constexpr double degrees_per_pixel = 0.5;
inline constexpr double scale_per_pixel = 0.01;
// Scale factors stay above this, so a long drag to the left never collapses or mirrors the selection.
inline constexpr double smallest_scale = 0.01;

// The frame of the renderer's active camera at `centre`; no value without a renderer or camera.
std::optional<DragFrame> frame_from_renderer(vtkRenderer* renderer, const Eigen::Vector3d& centre);

// The unit world direction of a gizmo axis ("x", "y", "z"); no value for "free" or any other name.
std::optional<Eigen::Vector3d> axis_direction(std::string_view axis);

// The gizmo ring's axis name.
inline constexpr std::string_view ring_axis = "rotate_x";

// The drag's matrix for the mode ("move", "rotate", "scale"); identity for any other mode. The
// ring's axis turns about X through the centre in every mode, like rotate with "x".
// move: "free" moves in the view plane through the centre; an axis moves along that axis by the
//   pointer travel along the axis's screen direction (nothing when the axis points at the viewer).
// rotate: about the axis (the line of sight for "free") through the centre, by horizontal travel.
// scale: about the centre, uniformly for "free", along the axis only otherwise, by horizontal travel.
Matrix drag_matrix(std::string_view mode, std::string_view axis, double dx, double dy, const DragFrame& frame);

// The matrix as a VTK transform, for an actor's user transform.
vtkSmartPointer<vtkTransform> to_vtk_transform(const Matrix& matrix);

} // namespace transformation_drag
