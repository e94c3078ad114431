/*
 * Builds the forms for a plane, a sphere, a cylinder and a torus and creates the surface from the
 * values in their spin boxes. Each create method runs inside run_creation: it reads the fields,
 * makes any direction unit, calls the kernel through made_or_throw and gives the new handle to
 * register_or_discard. accept comes last, so a throw at an earlier step leaves the dialog open
 * with its values. Each dialog makes and registers through its one DialogKernel, so a handle is
 * used with the binding that produced it.
 */
#include "dialogs/surfaces/primitive_surface_dialogs.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/debug_config.h"
#include "gui/text_tones.h"

#include <Eigen/Geometry>

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace surface_dialogs {


// The normal must have length 1, or the projection below does not come out perpendicular to it.
// The width must not be zero, since V takes its direction from U.
std::pair<Eigen::Vector3d, Eigen::Vector3d> plane_edges(const Eigen::Vector3d& unit_normal, double width,
                                                        double height)
{
    // Z is the reference unless the normal is within about 26° of the Z axis, where little or
    // nothing of Z would be left after the projection; X is used there. Normal (0, 0, 1) thus
    // gives U along X and V along Y, while (1, 0, 0) gives U along Z and V along -Y.
    const Eigen::Vector3d reference = std::abs(unit_normal.z()) < 0.9 ? Eigen::Vector3d::UnitZ()
                                                                       : Eigen::Vector3d::UnitX();
    // Subtracting the part along the normal leaves the part of the reference that lies in the
    // plane.
    const Eigen::Vector3d u = (reference - reference.dot(unit_normal) * unit_normal).normalized() * width;
    // u already has length width, so the product is made unit again before it is scaled to height.
    const Eigen::Vector3d v = unit_normal.cross(u).normalized() * height;
    return {u, v};
}

// --- Plane -------------------------------------------------------------------------------------

CreatePlaneDialog::CreatePlaneDialog(VellaroApplication* app) : cad_app(app), kernel(app), failure(this)
{
    QVBoxLayout* layout = start_form(this, "Create 3D Plane", 400, 350);
    point = add_vector_fields(add_group<QGridLayout>(layout, "Point on Plane"), -1000.0, 1000.0, 3,
                              Eigen::Vector3d::Zero());
    QGridLayout* normal_grid = add_group<QGridLayout>(layout, "Normal Vector (Plane Orientation)");
    normal = add_vector_fields(normal_grid, -100.0, 100.0, 3, Eigen::Vector3d::UnitZ());
    auto* presets = new QHBoxLayout;
    presets->addWidget(new QLabel("Presets:"));
    // Each preset is named after the two axes its plane contains, and its direction is the third
    // axis.
    const std::pair<const char*, Eigen::Vector3d> preset_normals[] = {
        {"XY", Eigen::Vector3d::UnitZ()}, {"XZ", Eigen::Vector3d::UnitY()}, {"YZ", Eigen::Vector3d::UnitX()}};
    for (const auto& [name, direction] : preset_normals) {
        auto* button = new QPushButton(name);
        // The direction is copied into the lambda because preset_normals is gone by the time a
        // button is clicked. A preset only fills the normal's fields; nothing is created yet.
        connect(button, &QPushButton::clicked, this, [this, direction] { normal.set(direction); });
        presets->addWidget(button);
    }
    normal_grid->addLayout(presets, 3, 0, 1, 2);
    auto* size_group = new QGroupBox("Size");
    auto* size_row = new QHBoxLayout(size_group);
    // The lower limit of 0.001 keeps both sizes above zero, as plane_edges needs.
    width = make_spin(0.001, 10000.0, 3, 2.0);
    height = make_spin(0.001, 10000.0, 3, 2.0);
    size_row->addWidget(new QLabel("Width:"));
    size_row->addWidget(width);
    size_row->addWidget(new QLabel("Height:"));
    size_row->addWidget(height);
    layout->addWidget(size_group);
    auto* note = new QLabel("The point is the patch's corner; width and height run along its two edges.");
    note->setStyleSheet(text_tones::style(TextTone::hint));
    layout->addWidget(note);
    connect(add_create_buttons(this, layout, failure, "Create Plane"), &QPushButton::clicked, this,
            &CreatePlaneDialog::create_plane);
}

// The vector may have any length, since create_plane makes it unit.
void CreatePlaneDialog::set_normal(double x, double y, double z)
{
    normal.set({x, y, z});
}

// Gives the normal as entered: (0, 0, 5) is recorded like that, while create_plane passes (0, 0,
// 1) to the kernel.
Json CreatePlaneDialog::get_parameters() const
{
    return {{"point", point.triple()}, {"normal", normal.triple()}, {"width", width->value()}, {"height", height->value()}};
}

void CreatePlaneDialog::create_plane()
{
    run_creation(failure, [this] {
        const Eigen::Vector3d p = point.value();
        // Throws before anything is created if all three components are zero.
        const Eigen::Vector3d n = unit_direction(normal.value(), "normal");
        // The edges serve to find the middle; the kernel itself gets the normal and the two
        // lengths. With the initial values U is (2, 0, 0) and V is (0, 2, 0), so a corner at the
        // origin gives the middle (1, 1, 0).
        const auto [u, v] = plane_edges(n, width->value(), height->value());
        debug_config::debug_print("geometry", "🟩 Creating plane, U=", u.x(), ", ", u.y(), ", ", u.z());
        // The binding places the patch by its middle; the dialog's point is its corner.
        const Eigen::Vector3d middle = p + 0.5 * (u + v);
        const int handle = made_or_throw(kernel.get(), "create_surface_plane", "Plane creation", [&](SafeTolvane& k) {
            return k.create_plane(middle, n, width->value(), height->value());
        });
        register_or_discard(cad_app, kernel.get(), handle, true);
        accept();
    });
}

// --- Sphere ------------------------------------------------------------------------------------

CreateSphereDialog::CreateSphereDialog(VellaroApplication* app) : cad_app(app), kernel(app), failure(this)
{
    QVBoxLayout* layout = start_form(this, "Create Sphere", 400, 300);
    center = add_vector_fields(add_group<QGridLayout>(layout, "Center Point"), -1000.0, 1000.0, 3,
                              Eigen::Vector3d::Zero());
    QGridLayout* size = add_group<QGridLayout>(layout, "Dimensions");
    // The range keeps the radius positive, so create_sphere has no check of its own to make.
    radius = make_spin(0.001, 1000.0, 3, 1.0);
    size->addWidget(new QLabel("Radius:"), 0, 0);
    size->addWidget(radius, 0, 1);
    connect(add_create_buttons(this, layout, failure, "Create Sphere"), &QPushButton::clicked, this,
            &CreateSphereDialog::create_sphere);
}

Json CreateSphereDialog::get_parameters() const
{
    return {{"center", center.triple()}, {"radius", radius->value()}};
}

void CreateSphereDialog::create_sphere()
{
    run_creation(failure, [this] {
        const Eigen::Vector3d c = center.value();
        const int handle = made_or_throw(kernel.get(), "create_surface_sphere", "Sphere creation",
                                         [&](SafeTolvane& k) { return k.create_sphere(c, radius->value()); });
        register_or_discard(cad_app, kernel.get(), handle, true);
        accept();
    });
}

// --- Cylinder ----------------------------------------------------------------------------------

CreateCylinderDialog::CreateCylinderDialog(VellaroApplication* app) : cad_app(app), kernel(app), failure(this)
{
    QVBoxLayout* layout = start_form(this, "Create Cylinder", 450, 400);
    base = add_vector_fields(add_group<QGridLayout>(layout, "Base Center"), -1000.0, 1000.0, 3,
                              Eigen::Vector3d::Zero());
    axis = add_vector_fields(add_group<QGridLayout>(layout, "Axis Direction"), -1.0, 1.0, 3, Eigen::Vector3d::UnitZ());
    // Components run from -1 to 1, so the spin box's default step of 1 would jump from 0 straight
    // to a limit.
    for (QDoubleSpinBox* spin : {axis.x, axis.y, axis.z}) {
        spin->setSingleStep(0.1);
    }
    QGridLayout* size = add_group<QGridLayout>(layout, "Dimensions");
    radius = make_spin(0.001, 1000.0, 3, 1.0);
    height = make_spin(0.001, 1000.0, 3, 2.0);
    size->addWidget(new QLabel("Radius:"), 0, 0);
    size->addWidget(radius, 0, 1);
    size->addWidget(new QLabel("Height:"), 1, 0);
    size->addWidget(height, 1, 1);
    connect(add_create_buttons(this, layout, failure, "Create Cylinder"), &QPushButton::clicked, this,
            &CreateCylinderDialog::create_cylinder);
}

Json CreateCylinderDialog::get_parameters() const
{
    return {{"base", base.triple()}, {"axis", axis.triple()}, {"radius", radius->value()}, {"height", height->value()}};
}

// Height and radius are positive by their ranges, which leaves the axis as the one input to check
// here.
void CreateCylinderDialog::create_cylinder()
{
    run_creation(failure, [this] {
        const Eigen::Vector3d b = base.value();
        // Only the direction of the axis counts: (1, 1, 0) reaches the kernel as about (0.707,
        // 0.707, 0), and the cylinder's length comes from the height field alone.
        const Eigen::Vector3d a = unit_direction(axis.value(), "axis");
        const int handle = made_or_throw(kernel.get(), "create_surface_cylinder", "Cylinder creation",
                                         [&](SafeTolvane& k) {
                                             return k.create_cylinder(b, a, radius->value(), height->value());
                                         });
        register_or_discard(cad_app, kernel.get(), handle, true);
        accept();
    });
}

// --- Torus -------------------------------------------------------------------------------------

CreateTorusDialog::CreateTorusDialog(VellaroApplication* app) : cad_app(app), kernel(app), failure(this)
{
    QVBoxLayout* layout = start_form(this, "Create Torus", 450, 400);
    center = add_vector_fields(add_group<QGridLayout>(layout, "Center Point"), -1000.0, 1000.0, 3,
                              Eigen::Vector3d::Zero());
    axis = add_vector_fields(add_group<QGridLayout>(layout, "Axis Direction"), -1.0, 1.0, 3, Eigen::Vector3d::UnitZ());
    for (QDoubleSpinBox* spin : {axis.x, axis.y, axis.z}) {
        spin->setSingleStep(0.1);
    }
    QGridLayout* size = add_group<QGridLayout>(layout, "Dimensions");
    // The initial radii, 2 and 0.5, satisfy the check in create_torus and leave a hole of radius
    // 1.5.
    major_radius = make_spin(0.001, 1000.0, 3, 2.0);
    minor_radius = make_spin(0.001, 1000.0, 3, 0.5);
    size->addWidget(new QLabel("Major Radius:"), 0, 0);
    size->addWidget(major_radius, 0, 1);
    size->addWidget(new QLabel("Minor Radius:"), 1, 0);
    size->addWidget(minor_radius, 1, 1);
    connect(add_create_buttons(this, layout, failure, "Create Torus"), &QPushButton::clicked, this,
            &CreateTorusDialog::create_torus);
}

Json CreateTorusDialog::get_parameters() const
{
    return {{"center", center.triple()},
            {"axis", axis.triple()},
            {"major_radius", major_radius->value()},
            {"minor_radius", minor_radius->value()}};
}

// The axis is checked before the radii, so a zero axis is the failure reported when both are
// wrong.
void CreateTorusDialog::create_torus()
{
    run_creation(failure, [this] {
        const Eigen::Vector3d c = center.value();
        const Eigen::Vector3d a = unit_direction(axis.value(), "axis");
        const double major = major_radius->value();
        const double minor = minor_radius->value();
        // The two boxes share one range, so the form itself does not keep them in order. Equal
        // radii are refused as well: with 2 and 2 the tube would touch the axis and the hole would
        // close to a point.
        if (minor >= major) {
            // The tube would pass through the axis: the surface would cut itself.
            throw CreationError{"The minor radius must be smaller than the major radius"};
        }
        const int handle = made_or_throw(kernel.get(), "create_surface_torus", "Torus creation", [&](SafeTolvane& k) {
            return k.create_torus(c, a, major, minor);
        });
        register_or_discard(cad_app, kernel.get(), handle, true);
        accept();
    });
}

} // namespace surface_dialogs
