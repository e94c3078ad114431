/*
 * Turns a typed base centre, axis, two radii and a height into a kernel surface of revolution. The
 * constructor creates the input boxes, setup_ui lays them out, and the create button runs
 * create_cone, which reads them once through get_parameters. From there it checks the kernel and
 * the axis, computes the two profile ends, makes a temporary line, revolves it, deletes the line
 * and registers the surface. A failing step returns early, so accept is reached only once
 * registration has succeeded.
 */
#include "dialogs/curves/cone_dialog.h"

#include "binding/safe_tolvane.h"
#include "support/text_format.h"

#include <Eigen/Geometry>

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <iostream>

namespace {

std::string bracketed(const Eigen::Vector3d& v)
{
    return "[" + text_format::format_real(v.x()) + ", " + text_format::format_real(v.y()) + ", " +
           text_format::format_real(v.z()) + "]";
}

std::string fixed3(const Eigen::Vector3d& v)
{
    return "(" + text_format::format_fixed(v.x(), 3) + ", " + text_format::format_fixed(v.y(), 3) + ", " +
           text_format::format_fixed(v.z(), 3) + ")";
}

} // namespace

// The input boxes are created in the initialiser list because setup_ui, called last, places them
// in layouts and needs all of them to exist by then.
CreateConeDialog::CreateConeDialog(VellaroApplication* cad_app)
    : CurveDialogBase(cad_app)
    , center_x(coordinate_box(0.0))
    , center_y(coordinate_box(0.0))
    , center_z(coordinate_box(0.0))
    , axis_x(coordinate_box(0.0, -1.0, 1.0))
    , axis_y(coordinate_box(0.0, -1.0, 1.0))
    , axis_z(coordinate_box(1.0, -1.0, 1.0))
    , base_radius(coordinate_box(1.0, 0.0))
    , top_radius(coordinate_box(0.0, 0.0))
    , height(coordinate_box(2.0, 0.0))
{
    setWindowTitle("Create Cone");
    setMinimumSize(450, 400);
    // The three components need not form a unit vector, since create_cone normalises them: 0, 1, 1
    // gives the direction (0, 0.707, 0.707).
    for (QDoubleSpinBox* box : {axis_x, axis_y, axis_z}) {
        box->setSingleStep(0.1);
    }
    setup_ui();
}

void CreateConeDialog::setup_ui()
{
    QVBoxLayout* layout = form_layout(this);
    layout->addWidget(title_label("Create Cone"));
    layout->addWidget(vector_group("Base Center Point", center_x, center_y, center_z));
    layout->addWidget(vector_group("Axis Direction", axis_x, axis_y, axis_z));
    auto* dimensions = new QGroupBox("Dimensions");
    auto* grid = new QGridLayout(dimensions);
    int row = 0;
    for (auto [label, box] : {std::pair{"Base Radius:", base_radius}, std::pair{"Top Radius:", top_radius},
                              std::pair{"Height:", height}}) {
        grid->addWidget(new QLabel(label), row, 0);
        grid->addWidget(box, row, 1);
        ++row;
    }
    layout->addWidget(dimensions);
    layout->addWidget(note_label("Creates a cone by revolving a line profile around the specified axis"));
    create_button = add_button_row(layout, "Create Cone");
    connect(create_button, &QPushButton::clicked, this, &CreateConeDialog::create_cone);
}

CreateConeDialog::Parameters CreateConeDialog::get_parameters() const
{
    // The values must follow the field order of Parameters; the last three are all doubles, so
    // swapping them would still compile. The axis is returned as typed, neither checked nor
    // normalised.
    return {vector_of(center_x, center_y, center_z), vector_of(axis_x, axis_y, axis_z), base_radius->value(),
            top_radius->value(), height->value()};
}

std::pair<Eigen::Vector3d, Eigen::Vector3d> CreateConeDialog::profile_ends(const Parameters& parameters,
                                                                           const Eigen::Vector3d& unit_axis)
{
    // The reference must not be nearly parallel to the axis, or the cross product below would
    // shrink towards zero. With |x| under 0.9 the cross product with X is longer than 0.43;
    // otherwise the one with Y is at least 0.9 long.
    const Eigen::Vector3d reference =
        std::abs(unit_axis.x()) < 0.9 ? Eigen::Vector3d::UnitX() : Eigen::Vector3d::UnitY();
    // For the axis +Z this is +X turned a quarter about Z, so the default profile starts at -Y.
    const Eigen::Vector3d e = unit_axis.cross(reference).normalized();
    // With the default values e is (0, 1, 0), so the profile runs from (0, 1, 0) to (0, 0, 2), its
    // upper end on the axis. Equal radii make the line parallel to the axis, which gives a
    // cylinder.
    return {parameters.center + parameters.base_radius * e,
            parameters.center + parameters.height * unit_axis + parameters.top_radius * e};
}

void CreateConeDialog::create_cone()
{
    run_create("cone", [&] {
        const Parameters parameters = get_parameters();
        std::cout << "🔺 Creating cone at " << bracketed(parameters.center) << " with axis "
                  << bracketed(parameters.axis) << "\n   Base radius: " << text_format::format_real(parameters.base_radius)
                  << ", Top radius: " << text_format::format_real(parameters.top_radius)
                  << ", Height: " << text_format::format_real(parameters.height) << std::endl;
        if (kernel == nullptr || !kernel->library() || !kernel->library()->has("create_surface_revolve")) {
            std::cout << "❌ Kernel not available for cone creation" << std::endl;
            report_kernel_failure("Cone creation failed");
            return;
        }
        // Must come before the normalisation, because a vector of almost no length has no usable
        // direction.
        if (refuse_short_direction(parameters.axis, "The axis direction")) {
            return;
        }
        // profile_ends multiplies the height by this vector, so it has to have length one: an axis
        // typed as (0, 0, 0.5) would otherwise halve the height.
        const Eigen::Vector3d unit_axis = parameters.axis.normalized();
        const auto [start, end] = profile_ends(parameters, unit_axis);
        const int line = kernel->create_curve_line(start, end);
        std::cout << "🔧 Cone profile line: " << fixed3(start) << " → " << fixed3(end) << std::endl;
        if (line <= 0) {
            std::cout << "❌ Profile line creation failed with handle: " << line << std::endl;
            report_kernel_failure("Cone profile line creation failed");
            return;
        }
        std::cout << "✅ Created profile line with handle: " << line << std::endl;
        // The axis of revolution passes through the base centre, the same point from which
        // profile_ends measures both radii.
        const int surface = kernel->create_revolve_surface(line, parameters.center, unit_axis, 360.0);
        // The reason must be read before the profile goes: deleting it resets the last error.
        const std::string reason = surface > 0 ? std::string() : kernel_reason();
        // The surface keeps its own copy of the profile; the line would only be a stray object.
        kernel->delete_curve(line);
        if (surface <= 0) {
            std::cout << "❌ Cone creation failed with handle: " << surface << std::endl;
            // Shows the saved reason instead of calling report_kernel_failure as the earlier
            // branches do, since the line has already been deleted here.
            show_critical("Error", QString::fromStdString("Cone creation failed: " + reason));
            return;
        }
        std::cout << "✅ Cone created with handle: " << surface << std::endl;
        if (!register_created(surface, std::nullopt, nullptr, "Cone creation failed")) {
            return;
        }
        std::cout << "📝 Cone registered with entity lifecycle manager" << std::endl;
        accept();
    });
}
