/*
 * Four dialogs that make a surface from curves already in the registry: sweep, extrude, revolve
 * and pipe. Each constructor builds the form, connects its curve choices to one shared
 * CurvePicking object and ties the create button to create_surface. That method runs inside
 * run_creation: it reads and checks the input, converts angles from degrees to radians, calls the
 * kernel through create_and_register or make_and_register, and closes the dialog with
 * finish_created. Whatever throws on the way skips the closing step, so the dialog stays open with
 * its input for another try.
 */
#include "dialogs/surfaces/swept_surface_dialogs.h"

#include "dialogs/parameter_record.h"
#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "dialogs/unavailable_control.h"
#include "support/debug_config.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <numbers>

namespace surface_dialogs {

namespace {

// The field holds free text without a validator; a bad entry is found only when create_surface
// reads it through number_in.
QLineEdit* add_number_field(QFormLayout* form, const QString& label, const QString& initial)
{
    auto* field = new QLineEdit(initial);
    form->addRow(label, field);
    return field;
}

// The parameter is a reference to an array of exactly three pointers, so an array of another
// length does not compile. Each axis is read under its own name: "abc" in the second field of
// "Direction" is reported as "Direction Y". Reading stops at the first bad field.
Eigen::Vector3d vector_in(QLineEdit* const (&fields)[3], const QString& what)
{
    const char* axes[] = {"X", "Y", "Z"};
    Eigen::Vector3d value;
    for (int k = 0; k < 3; ++k) {
        value[k] = number_in(fields[k], what + " " + axes[k]);
    }
    return value;
}

// The range is symmetric about 0, and the value stays in degrees; the conversion to radians
// belongs to create_surface.
QDoubleSpinBox* angle_spin(double limit, const QString& tip)
{
    QDoubleSpinBox* spin = make_spin(-limit, limit, 2, 0.0);
    spin->setSuffix("°");
    spin->setToolTip(tip);
    return spin;
}

} // namespace

// --- Sweep -------------------------------------------------------------------------------------

SweepSurfaceDialog::SweepSurfaceDialog(VellaroApplication* app, const QString& title)
    : cad_app(app), picking(new CurvePicking(this, app)), failure(this)
{
    QVBoxLayout* layout = start_form(this, title, 500, 650);
    // Both curve choices use the same picking object, so the single status label added below them
    // serves either one.
    profile_combo = add_curve_choice(layout, "Profile Curve", *picking, app, "Pick Profile Curve",
                                     "Click on a PROFILE curve in the viewport to select it...", "pick_profile_button");
    path_combo = add_curve_choice(layout, "Path Curve", *picking, app, "Pick Path Curve",
                                  "Click on a PATH curve in the viewport to select it...", "pick_path_button");
    layout->addWidget(picking->picking_status_label());
    QFormLayout* parameters = add_group<QFormLayout>(layout, "Sweep Parameters");
    // A limit of 3600 degrees allows ten full turns in either direction.
    twist_angle = angle_spin(3600.0, "Rotation along path");
    // The lower bound of 0.01 keeps the scale above zero, so the end profile cannot shrink to a
    // point or be mirrored.
    scale_factor = make_spin(0.01, 10.0, 2, 1.0);
    scale_factor->setToolTip("End profile scale (1.0 = no scaling)");
    banking_angle = angle_spin(180.0, "Profile tilt relative to path");
    parameters->addRow("Twist Angle (degrees):", twist_angle);
    parameters->addRow("Scale Factor:", scale_factor);
    parameters->addRow("Banking Angle (degrees):", banking_angle);
    auto* orientation = new QGroupBox("Orientation Options");
    auto* orientation_box = new QVBoxLayout(orientation);
    maintain_orientation = new QRadioButton("Maintain profile orientation");
    align_to_path = new QRadioButton("Align profile normal to path");
    maintain_orientation->setChecked(true);
    // The group keeps the two orientation buttons exclusive, so exactly one of
    // `maintain_orientation` and `align_to_path` is true when the settings are read.
    auto* group = new QButtonGroup(this);
    group->addButton(maintain_orientation, 0);
    group->addButton(align_to_path, 1);
    orientation_box->addWidget(maintain_orientation);
    orientation_box->addWidget(align_to_path);
    layout->addWidget(orientation);
    QFormLayout* quality = add_group<QFormLayout>(layout, "Surface Creation Method");
    use_high_quality = new QCheckBox("High quality mode");
    use_high_quality->setToolTip("Builds the sweep through sections placed along the path");
    path_resolution = new QSpinBox;
    path_resolution->setRange(3, 200);
    path_resolution->setValue(50);
    path_resolution->setToolTip("Sections along the path in high quality mode");
    // Matches the unchecked box at the start. The signal connected below fires only when the box
    // changes, so without this line the field would begin enabled.
    path_resolution->setEnabled(false);
    connect(use_high_quality, &QCheckBox::toggled, path_resolution, &QSpinBox::setEnabled);
    quality->addRow(use_high_quality);
    QFormLayout* resolutions = add_group<QFormLayout>(layout, "Quality Settings");
    resolutions->addRow("Path Resolution:", path_resolution);
    // The value goes into get_parameters but not into the kernel call.
    profile_resolution = new QSpinBox;
    profile_resolution->setRange(3, 100);
    profile_resolution->setValue(20);
    resolutions->addRow("Profile Resolution:",
                        unavailable_control::with_reason(
                            profile_resolution, "Not used: the sweep carries the profile curve itself, not points of it"));
    connect(add_create_buttons(this, layout, failure, "Create Sweep Surface"), &QPushButton::clicked, this,
            &SweepSurfaceDialog::create_surface);
}

// Reports the form as it stands, without the checks of create_surface. Angles stay in degrees
// here: a twist of 90 is recorded as 90, while the kernel gets about 1.571. The two orientation
// buttons are written as 1 and 0, so one of the pair is 1 and the other 0.
Json SweepSurfaceDialog::get_parameters() const
{
    return {{"profile_handle", parameter_record::value_or_null(chosen_handle(profile_combo))},
            {"path_handle", parameter_record::value_or_null(chosen_handle(path_combo))},
            {"twist_angle", twist_angle->value()},
            {"scale_factor", scale_factor->value()},
            {"banking_angle", banking_angle->value()},
            {"maintain_orientation", maintain_orientation->isChecked() ? 1 : 0},
            {"align_to_path", align_to_path->isChecked() ? 1 : 0},
            {"path_resolution", path_resolution->value()},
            {"profile_resolution", profile_resolution->value()}};
}

void SweepSurfaceDialog::create_surface()
{
    run_creation(failure, [this] {
        const int profile = required_curve(profile_combo, "a profile curve");
        const int path = required_curve(path_combo, "a path curve");
        // The comparison is by handle, so choosing entity 12 in both lists is refused before the
        // kernel is called.
        if (profile == path) {
            throw CreationError{"Invalid input: Profile and path curves must be different."};
        }
        // The kernel settings take radians, so both angles are converted here; the scale is a
        // plain ratio and passes unchanged.
        const SweepSettings settings{.twist_angle = twist_angle->value() * radians_per_degree,
                                     .scale_factor = scale_factor->value(),
                                     .banking_angle = banking_angle->value() * radians_per_degree,
                                     .maintain_orientation = maintain_orientation->isChecked(),
                                     .align_to_path = align_to_path->isChecked()};
        // Read once, so that the export that is checked and the creator that is called cannot
        // disagree. With the box ticked, a kernel without create_sweep_surface_loft is refused
        // even if it has create_sweep_surface. Only the loft variant takes the path resolution.
        const bool through_loft = use_high_quality->isChecked();
        create_and_register(cad_app, through_loft ? "create_sweep_surface_loft" : "create_sweep_surface",
                            "Sweep surface creation", [&](SafeTolvane& kernel) {
                                return through_loft ? kernel.create_sweep_surface_loft(profile, path, settings,
                                                                                       path_resolution->value())
                                                    : kernel.create_sweep_surface(profile, path, settings);
                            });
        // Must stay the last step: it accepts the dialog, which may happen only after the surface
        // is made and registered.
        finish_created(this, cad_app);
    });
}

// --- Extrude -----------------------------------------------------------------------------------

ExtrudeSurfaceDialog::ExtrudeSurfaceDialog(VellaroApplication* app, const QString& title)
    : cad_app(app), picking(new CurvePicking(this, app)), failure(this)
{
    QVBoxLayout* layout = start_form(this, title, 420, 420);
    curve_combo = add_curve_choice(layout, "Profile Curve", *picking, app, "Pick from Viewport",
                                   "Click on a curve in the viewport to select it...", "pick_curve_button");
    layout->addWidget(picking->picking_status_label());
    // The default direction is (0, 0, 1) with a distance of 1, so choosing a curve is enough for a
    // first extrusion along Z.
    QFormLayout* direction = add_group<QFormLayout>(layout, "Extrusion Direction");
    dir_x_var = add_number_field(direction, "X:", "0.0");
    dir_y_var = add_number_field(direction, "Y:", "0.0");
    dir_z_var = add_number_field(direction, "Z:", "1.0");
    distance_var = add_number_field(add_group<QFormLayout>(layout, "Extrusion Distance"), "Distance:", "1.0");
    connect(add_create_buttons(this, layout, failure, "Create Extrude Surface"), &QPushButton::clicked, this,
            &ExtrudeSurfaceDialog::create_surface);
}

void ExtrudeSurfaceDialog::create_surface()
{
    run_creation(failure, [this] {
        const int curve = required_curve(curve_combo, "a profile curve");
        // The three separate members are gathered into an array because vector_in accepts only an
        // array of three fields.
        QLineEdit* const fields[3] = {dir_x_var, dir_y_var, dir_z_var};
        const Eigen::Vector3d direction = unit_direction(vector_in(fields, "Direction"), "direction");
        const double distance = number_in(distance_var, "Distance");
        // Only zero is refused; a negative distance such as -2 goes on to the kernel with the
        // direction unchanged.
        if (distance == 0.0) {
            throw CreationError{"Invalid input: the distance must not be 0"};
        }
        // This creator answers a handle or 0, hence make_and_register, whose message carries no
        // kernel code. The quoted function is the library export that is tested for, and its name
        // differs from the binding method called in the lambda. The entity type is given
        // explicitly, so the registry does not read it from the kernel.
        make_and_register(
            cad_app, "create_surface_extrude", "Extrude surface creation",
            [&](SafeTolvane& kernel) { return kernel.create_extrude_surface(curve, direction, distance); },
            "extrude_surface");
        finish_created(this, cad_app);
    });
}

// --- Revolve -----------------------------------------------------------------------------------

RevolveSurfaceDialog::RevolveSurfaceDialog(VellaroApplication* app, const QString& title)
    : cad_app(app), picking(new CurvePicking(this, app)), failure(this)
{
    QVBoxLayout* layout = start_form(this, title, 420, 520);
    curve_combo = add_curve_choice(layout, "Profile Curve", *picking, app, "Pick from Viewport",
                                   "Click on a curve in the viewport to select it...", "pick_curve_button");
    layout->addWidget(picking->picking_status_label());
    QFormLayout* point = add_group<QFormLayout>(layout, "Axis Point");
    QFormLayout* direction = add_group<QFormLayout>(layout, "Axis Direction");
    const char* axes[] = {"X:", "Y:", "Z:"};
    // One pass fills the point and direction groups together. Only the Z direction starts at 1.0,
    // so the default axis is the Z axis through the origin.
    for (int k = 0; k < 3; ++k) {
        axis_point[k] = add_number_field(point, axes[k], "0.0");
        axis_direction[k] = add_number_field(direction, axes[k], k == 2 ? "1.0" : "0.0");
    }
    QFormLayout* angles = add_group<QFormLayout>(layout, "Angles (degrees)");
    start_angle_var = add_number_field(angles, "Start Angle:", "0.0");
    end_angle_var = add_number_field(angles, "End Angle:", "360.0");
    full_revolution_var = new QCheckBox("Full Revolution (360°)");
    // Checked before the signal is connected, so toggle_full_revolution does not run here; the two
    // angle fields already start at 0 and 360.
    full_revolution_var->setChecked(true);
    angles->addRow(full_revolution_var);
    connect(full_revolution_var, &QCheckBox::toggled, this, &RevolveSurfaceDialog::toggle_full_revolution);
    connect(add_create_buttons(this, layout, failure, "Create Revolve Surface"), &QPushButton::clicked, this,
            &RevolveSurfaceDialog::create_surface);
}

// The box works by rewriting the two angle fields, which are what create_surface reads. Unchecking
// it leaves the texts alone, so the user goes on from 0 and 360.
void RevolveSurfaceDialog::toggle_full_revolution()
{
    if (full_revolution_var->isChecked()) {
        start_angle_var->setText("0.0");
        end_angle_var->setText("360.0");
    }
}

void RevolveSurfaceDialog::create_surface()
{
    run_creation(failure, [this] {
        const int curve = required_curve(curve_combo, "a profile curve");
        // The fields are read in the order point, direction, start, end; with several bad entries
        // the user is told of the first one only.
        const Eigen::Vector3d origin = vector_in(axis_point, "Axis point");
        const Eigen::Vector3d axis = unit_direction(vector_in(axis_direction, "Axis direction"), "axis direction");
        // The angles are typed in degrees and passed in radians: the defaults 0 and 360 become 0
        // and about 6.283. No order or span is imposed on them here.
        const double start = number_in(start_angle_var, "Start angle") * radians_per_degree;
        const double end = number_in(end_angle_var, "End angle") * radians_per_degree;
        // No entity type is given, unlike for the extrusion, so the registry reads it from the
        // kernel.
        create_and_register(cad_app, "create_surface_revolve", "Revolve surface creation", [&](SafeTolvane& kernel) {
            return kernel.create_surface_revolve(curve, origin, axis, start, end);
        });
        finish_created(this, cad_app);
    });
}

// --- Pipe --------------------------------------------------------------------------------------

PipeSurfaceDialog::PipeSurfaceDialog(VellaroApplication* app, const QString& title)
    : cad_app(app), picking(new CurvePicking(this, app)), failure(this)
{
    QVBoxLayout* layout = start_form(this, title, 480, 620);
    path_combo = add_curve_choice(layout, "Path Curve", *picking, app, "Pick Path from Viewport",
                                  "Click on a PATH curve in the viewport to select it...", "pick_path_button");
    auto* section = new QGroupBox("Cross Section");
    auto* section_box = new QVBoxLayout(section);
    // The two buttons share `section` as their parent, and Qt makes radio buttons under one parent
    // exclusive, so no button group is needed.
    circular_radio = new QRadioButton("Circle of radius");
    profile_radio = new QRadioButton("Profile curve");
    circular_radio->setChecked(true);
    section_box->addWidget(circular_radio);
    section_box->addWidget(profile_radio);
    layout->addWidget(section);
    profile_combo = add_curve_choice(layout, "Profile Curve", *picking, app, "Pick Profile from Viewport",
                                     "Click on a PROFILE curve in the viewport to select it...", "pick_profile_button");
    layout->addWidget(picking->picking_status_label());
    QFormLayout* parameters = add_group<QFormLayout>(layout, "Pipe Parameters");
    radius_var = add_number_field(parameters, "Radius:", "0.5");
    scale_var = add_number_field(parameters, "Profile Scale:", "1.0");
    twist_var = add_number_field(parameters, "Twist Angle (degrees):", "0.0");
    keep_normal = new QCheckBox("Keep profile normal to path");
    parameters->addRow(keep_normal);
    // Enables the inputs of the chosen section and greys out the others: the radius for a circle,
    // the scale and the profile list for a curve.
    const auto show_mode = [this](bool circular) {
        radius_var->setEnabled(circular);
        scale_var->setEnabled(!circular);
        profile_combo->setEnabled(!circular);
    };
    // Listening to one button is enough, because choosing the other unchecks this one and sends
    // `false`.
    connect(circular_radio, &QRadioButton::toggled, this, show_mode);
    // The circle button was checked before the connection was made, so the starting state has to
    // be applied by hand.
    show_mode(true);
    connect(add_create_buttons(this, layout, failure, "Create Pipe Surface"), &QPushButton::clicked, this,
            &PipeSurfaceDialog::create_surface);
}

void PipeSurfaceDialog::create_surface()
{
    run_creation(failure, [this] {
        const int path = required_curve(path_combo, "a path curve");
        const double twist = number_in(twist_var, "Twist angle") * radians_per_degree;
        const bool keep = keep_normal->isChecked();
        // Only the inputs of the chosen section are read. A leftover "abc" in the radius field
        // does not stop a pipe made from a profile curve, and a missing profile does not stop a
        // circular one.
        if (circular_radio->isChecked()) {
            const double radius = number_in(radius_var, "Radius");
            // Written as a negated comparison, so 0, negative values and anything that does not
            // compare as greater than 0 are refused alike.
            if (!(radius > 0.0)) {
                throw CreationError{"Invalid input: the radius must be positive"};
            }
            // Each section kind has its own kernel export, so a library with only one of them
            // still serves that kind.
            create_and_register(cad_app, "create_surface_pipe_radius", "Pipe surface creation",
                                [&](SafeTolvane& kernel) {
                                    return kernel.create_surface_pipe_radius(path, radius, twist, keep);
                                });
        } else {
            const int profile = required_curve(profile_combo, "a profile curve");
            // The same rule as in the sweep; it has no place in the circular branch, where the
            // path is the only curve.
            if (profile == path) {
                throw CreationError{"Invalid input: Profile and path curves must be different."};
            }
            // The scale must be above zero but has no upper bound of its own here, only the size
            // limit in number_in: 0.5 passes, while 0 and -1 are refused.
            const double scale = number_in(scale_var, "Profile scale");
            if (!(scale > 0.0)) {
                throw CreationError{"Invalid input: the profile scale must be positive"};
            }
            create_and_register(cad_app, "create_surface_pipe", "Pipe surface creation", [&](SafeTolvane& kernel) {
                return kernel.create_surface_pipe(profile, path, scale, twist, keep);
            });
        }
        // Both branches meet here, reached only when the chosen one made and registered its
        // surface.
        finish_created(this, cad_app);
    });
}

} // namespace surface_dialogs
