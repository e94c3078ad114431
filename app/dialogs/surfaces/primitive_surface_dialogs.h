#pragma once

#include "dialogs/surfaces/dialog_form.h"

#include <Eigen/Core>

#include <QDialog>

class QDoubleSpinBox;

namespace surface_dialogs {

// The edge vectors of a w × h plane patch with the given unit normal: U along the normal's
// projection of a reference axis, V = N × U, both scaled to their lengths.
std::pair<Eigen::Vector3d, Eigen::Vector3d> plane_edges(const Eigen::Vector3d& unit_normal, double width,
                                                        double height);

// A flat rectangular patch from a corner point, a normal and a width and height.
class CreatePlaneDialog : public QDialog {
    Q_OBJECT
public:
    explicit CreatePlaneDialog(VellaroApplication* cad_app = nullptr);
    void set_normal(double x, double y, double z);
    void create_plane();
    // "point", "normal" (as shown, not made unit), "width" and "height".
    Json get_parameters() const;

    VellaroApplication* cad_app;
    DialogKernel kernel;
    VectorFields point;
    VectorFields normal;
    QDoubleSpinBox* width;
    QDoubleSpinBox* height;
    FailureDisplay failure;
};

class CreateSphereDialog : public QDialog {
    Q_OBJECT
public:
    explicit CreateSphereDialog(VellaroApplication* cad_app = nullptr);
    void create_sphere();
    // "center" and "radius".
    Json get_parameters() const;

    VellaroApplication* cad_app;
    DialogKernel kernel;
    VectorFields center;
    QDoubleSpinBox* radius;
    FailureDisplay failure;
};

// An open cylinder: base centre, axis, radius and height.
class CreateCylinderDialog : public QDialog {
    Q_OBJECT
public:
    explicit CreateCylinderDialog(VellaroApplication* cad_app = nullptr);
    void create_cylinder();
    // "base", "axis" (as entered), "radius" and "height".
    Json get_parameters() const;

    VellaroApplication* cad_app;
    DialogKernel kernel;
    VectorFields base;
    VectorFields axis;
    QDoubleSpinBox* radius;
    QDoubleSpinBox* height;
    FailureDisplay failure;
};

// A torus as the full revolution of its profile circle about the axis.
class CreateTorusDialog : public QDialog {
    Q_OBJECT
public:
    explicit CreateTorusDialog(VellaroApplication* cad_app = nullptr);
    void create_torus();
    // "center", "axis" (as entered), "major_radius" and "minor_radius".
    Json get_parameters() const;

    VellaroApplication* cad_app;
    DialogKernel kernel;
    VectorFields center;
    VectorFields axis;
    QDoubleSpinBox* major_radius;
    QDoubleSpinBox* minor_radius;
    FailureDisplay failure;
};

} // namespace surface_dialogs
