/*
 * Turns pointer travel in pixels into a 4x4 world matrix, using a camera frame captured once per
 * drag. The frame supplies the screen directions and the pixel size in world units; drag_matrix
 * then picks a move, rotate or scale builder by mode and axis name. Rotations and scales go
 * through about_centre, so the frame's centre stays fixed under them. The functions keep no state,
 * so dx and dy are total offsets from the press, not steps between events.
 */
#include "interaction/transformation_drag_mapping.h"

#include <vtkCamera.h>
#include <vtkMatrix4x4.h>
#include <vtkRenderer.h>
#include <vtkTransform.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace transformation_drag {

namespace {

// Below this screen length (pixels per world unit, relative) an axis is seen end-on.
constexpr double end_on_limit = 1e-6;

// Maps p to linear * p + (centre - linear * centre), which sends the centre to itself. Scaling by
// 2 about (1, 0, 0) gives a translation of -1 in x, so x = 1 stays at 1 and x = 3 goes to 5.
Matrix about_centre(const Eigen::Matrix3d& linear, const Eigen::Vector3d& centre)
{
    Matrix matrix = Matrix::Identity();
    matrix.topLeftCorner<3, 3>() = linear;
    matrix.topRightCorner<3, 1>() = centre - linear * centre;
    return matrix;
}

Matrix move_matrix(std::string_view axis, double dx, double dy, const DragFrame& frame)
{
    Eigen::Vector3d offset = Eigen::Vector3d::Zero();
    if (const auto direction = axis_direction(axis)) {
        // The axis's image on screen, in pixels per world unit; the pointer's travel along it
        // gives the distance along the axis.
        const Eigen::Vector2d screen(direction->dot(frame.screen_right), direction->dot(frame.screen_up));
        const double length_squared = screen.squaredNorm();
        // The limit is compared with the squared length, so an axis counts as end-on once its
        // projected length is 0.001 or less. Dividing by a smaller value would throw the selection
        // far away for a tiny pointer movement.
        if (length_squared > end_on_limit) {
            // Dividing by the squared length undoes the foreshortening. With screen = (0.5, 0), dx
            // = 10 and 0.01 world units per pixel, the distance is 5 / 0.25 * 0.01 = 0.2, which
            // seen at half length covers the 10 pixels travelled.
            offset = *direction * (Eigen::Vector2d(dx, dy).dot(screen) / length_squared) * frame.world_per_pixel;
        }
    } else {
        offset = (dx * frame.screen_right + dy * frame.screen_up) * frame.world_per_pixel;
    }
    Matrix matrix = Matrix::Identity();
    matrix.topRightCorner<3, 1>() = offset;
    return matrix;
}

Matrix rotate_matrix(std::string_view axis, double dx, const DragFrame& frame)
{
    // AngleAxisd needs a unit axis, hence the normalising. The negated line of sight points at the
    // viewer, so a positive angle turns counter-clockwise on screen.
    const Eigen::Vector3d direction = axis_direction(axis).value_or(-frame.view_direction.normalized());
    const double angle = dx * degrees_per_pixel * std::numbers::pi / 180.0;
    return about_centre(Eigen::AngleAxisd(angle, direction).toRotationMatrix(), frame.centre);
}

Matrix scale_matrix(std::string_view axis, double dx, const DragFrame& frame)
{
    // Travel of 50 pixels gives 1.5; travel of -200 would give -1 and is held at smallest_scale.
    const double factor = std::max(smallest_scale, 1.0 + dx * scale_per_pixel);
    Eigen::Matrix3d linear = Eigen::Matrix3d::Identity() * factor;
    if (const auto direction = axis_direction(axis)) {
        // Stretches only the component along the axis: factor 1.5 on "x" gives the diagonal (1.5,
        // 1, 1).
        linear = Eigen::Matrix3d::Identity() + (factor - 1.0) * (*direction) * direction->transpose();
    }
    return about_centre(linear, frame.centre);
}

} // namespace

std::optional<DragFrame> frame_from_renderer(vtkRenderer* renderer, const Eigen::Vector3d& centre)
{
    vtkCamera* camera = renderer != nullptr ? renderer->GetActiveCamera() : nullptr;
    if (camera == nullptr) {
        return std::nullopt;
    }
    DragFrame frame;
    frame.centre = centre;
    Eigen::Vector3d position;
    Eigen::Vector3d focal;
    Eigen::Vector3d up;
    camera->GetPosition(position.data());
    camera->GetFocalPoint(focal.data());
    camera->GetViewUp(up.data());
    const Eigen::Vector3d sight = focal - position;
    // With the camera on its focal point there is no line of sight to build the frame from.
    if (sight.norm() == 0.0) {
        return std::nullopt;
    }
    frame.view_direction = sight.normalized();
    frame.screen_right = frame.view_direction.cross(up).normalized();
    // The camera's view-up need not be perpendicular to the line of sight, so the screen's up
    // direction is rebuilt from the other two.
    frame.screen_up = frame.screen_right.cross(frame.view_direction).normalized();
    // World height of the view at the centre's depth over the viewport's height in pixels.
    const int* size = renderer->GetSize();
    // A viewport without height counts as one pixel, which avoids a division by zero.
    const double pixels = size != nullptr && size[1] > 0 ? size[1] : 1.0;
    double world_height = camera->GetParallelScale() * 2.0;
    if (camera->GetParallelProjection() == 0) {
        // The lower bound keeps the pixel size positive when the centre lies level with the camera
        // or behind it.
        const double depth = std::max(1e-9, (centre - position).dot(frame.view_direction));
        // Dividing by 360 instead of 180 halves the view angle. At 30 degrees and depth 10 the
        // height is 2 * 10 * tan(15°), about 5.36.
        world_height = 2.0 * depth * std::tan(camera->GetViewAngle() * std::numbers::pi / 360.0);
    }
    frame.world_per_pixel = world_height / pixels;
    return frame;
}

std::optional<Eigen::Vector3d> axis_direction(std::string_view axis)
{
    if (axis == "x") {
        return Eigen::Vector3d::UnitX();
    }
    if (axis == "y") {
        return Eigen::Vector3d::UnitY();
    }
    if (axis == "z") {
        return Eigen::Vector3d::UnitZ();
    }
    return std::nullopt;
}

Matrix drag_matrix(std::string_view mode, std::string_view axis, double dx, double dy, const DragFrame& frame)
{
    // The ring is a rotation handle in every mode: it turns about the axis it goes round.
    if (axis == ring_axis) {
        // Passes "x" because axis_direction does not know the ring's name, and rotate_matrix would
        // then turn about the line of sight.
        return rotate_matrix("x", dx, frame);
    }
    if (mode == "move") {
        return move_matrix(axis, dx, dy, frame);
    }
    if (mode == "rotate") {
        return rotate_matrix(axis, dx, frame);
    }
    if (mode == "scale") {
        return scale_matrix(axis, dx, frame);
    }
    return Matrix::Identity();
}

vtkSmartPointer<vtkTransform> to_vtk_transform(const Matrix& matrix)
{
    auto values = vtkSmartPointer<vtkMatrix4x4>::New();
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Copied by row and column because Eigen stores columns first by default and VTK rows
            // first; a raw memory copy would transpose the matrix.
            values->SetElement(row, column, matrix(row, column));
        }
    }
    auto transform = vtkSmartPointer<vtkTransform>::New();
    transform->SetMatrix(values);
    return transform;
}

} // namespace transformation_drag
