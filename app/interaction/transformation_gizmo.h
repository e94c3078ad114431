#pragma once

#include <Eigen/Dense>

#include <vtkSmartPointer.h>

#include <string>
#include <utility>
#include <vector>

class vtkActor;
class vtkRenderer;

// The handles a drag starts from: three axis lines ("x_axis", "y_axis", "z_axis", picked as axis
// "x", "y", "z"), a centre sphere (axis "free") and a ring around the X axis ("x_rotation",
// axis "rotate_x", which always turns about X), tagged for the viewport's gizmo picking.
class TransformationGizmo {
public:
    explicit TransformationGizmo(vtkRenderer* renderer);
    ~TransformationGizmo();
    TransformationGizmo(const TransformationGizmo&) = delete;
    TransformationGizmo& operator=(const TransformationGizmo&) = delete;

    void show();
    void hide();
    // Places the gizmo at `centre` with axes `length` long; any drag transform is dropped.
    void place(const Eigen::Vector3d& centre, double length);
    // Moves the drawn gizmo with a drag's world matrix, on top of its placement.
    void follow(const Eigen::Matrix4d& matrix);
    // Brightens the picked axis; every other name shows the base colours.
    void highlight_axis(const std::string& axis);

    bool visible = false;
    // (name, actor) in drawing order.
    std::vector<std::pair<std::string, vtkSmartPointer<vtkActor>>> actors;

private:
    vtkRenderer* renderer_;
};
