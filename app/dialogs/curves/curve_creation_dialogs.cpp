/*
 * Collects the numbers for a line, a circle or an arc and turns them into kernel curves. The
 * constructors build the forms and connect the create buttons; a click runs the create step inside
 * run_create, which reads the boxes through get_parameters and passes the new handle to
 * finish_primitive. The circle and the arc go through create_with, which tests the normal before
 * anything is made. The arc adds one step between creation and registration, and that order must
 * be kept.
 */
#include "dialogs/curves/curve_creation_dialogs.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/debug_config.h"
#include "entities/entity_lifecycle_manager.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace debug_config;

namespace {

// A row "Presets:" followed by buttons that each run their action.
template <typename Presets>
QHBoxLayout* presets_row(QObject* context, const Presets& presets)
{
    // Connecting copies the action into the connection, so the callers' local preset arrays may go
    // out of scope once the row is built. The row has no parent yet; the caller must add it to a
    // layout, which gives the buttons their parent widget.
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Presets:"));
    for (const auto& [text, action] : presets) {
        auto* button = new QPushButton(text);
        QObject::connect(button, &QPushButton::clicked, context, action);
        row->addWidget(button);
    }
    return row;
}

} // namespace

// --- Line ------------------------------------------------------------------------------------------

CreateLineDialog::CreateLineDialog(VellaroApplication* cad_app)
    : CurveDialogBase(cad_app)
    , start_x(coordinate_box(0.0))
    , start_y(coordinate_box(0.0))
    , start_z(coordinate_box(0.0))
    , end_x(coordinate_box(1.0))
    , end_y(coordinate_box(0.0))
    , end_z(coordinate_box(0.0))
{
    setWindowTitle("Create 3D Line");
    setMinimumSize(400, 300);
    QVBoxLayout* layout = form_layout(this);
    layout->addWidget(title_label("Create 3D Line"));
    layout->addWidget(vector_group("Start Point", start_x, start_y, start_z));
    layout->addWidget(vector_group("End Point", end_x, end_y, end_z));
    layout->addWidget(note_label("Line defined by start and end points in 3D space"));
    create_button = add_button_row(layout, "Create Line", button_style("#28a745", "#218838"));
    connect(create_button, &QPushButton::clicked, this, &CreateLineDialog::create_line);
}

CreateLineDialog::Parameters CreateLineDialog::get_parameters() const
{
    return {vector_of(start_x, start_y, start_z), vector_of(end_x, end_y, end_z)};
}

void CreateLineDialog::create_line()
{
    run_create("line", [&] {
        const auto [start, end] = get_parameters();
        // A line is valid only with its ends apart; a shorter one could not be drawn, measured or
        // written to a file.
        if (const double length = (end - start).norm(); !(length > minimum_direction_length)) {
            // The condition is a negated "greater than", so a NaN length is refused too, and so is
            // one of exactly the minimum. Ends 0.00005 apart are reported as "5e-05 apart", with
            // the minimum shown as 0.0001.
            show_critical("Invalid Input", QString("The start and end points must be more than %1 apart; they are "
                                                   "%2 apart")
                                               .arg(minimum_direction_length)
                                               .arg(length, 0, 'g', 6));
            return;
        }
        debug_print("curve", "📐 Creating line from " + triple_text(start) + " to " + triple_text(end));
        // The handle needs no test here: for 0 or less, finish_primitive shows the kernel's reason
        // and leaves the form open.
        finish_primitive(kernel->create_curve_line(start, end), "Line");
    });
}

// --- Circle and arc ----------------------------------------------------------------------------

CircularCurveDialog::CircularCurveDialog(VellaroApplication* cad_app)
    : CurveDialogBase(cad_app)
    , center_x(coordinate_box(0.0))
    , center_y(coordinate_box(0.0))
    , center_z(coordinate_box(0.0))
    , radius(coordinate_box(1.0, 0.01))
    , normal_x(coordinate_box(0.0))
    , normal_y(coordinate_box(0.0))
    , normal_z(coordinate_box(1.0))
{
}

void CircularCurveDialog::set_normal(double x, double y, double z)
{
    normal_x->setValue(x);
    normal_y->setValue(y);
    normal_z->setValue(z);
}

void CircularCurveDialog::add_center_and_radius(QBoxLayout* layout)
{
    layout->addWidget(vector_group("Center Point", center_x, center_y, center_z));
    // The radius box has a minimum of 0.01, which is why the create steps do not test for a zero
    // or negative radius.
    auto* radius_group = new QGroupBox("Radius");
    (new QHBoxLayout(radius_group))->addWidget(radius);
    layout->addWidget(radius_group);
}

QHBoxLayout* CircularCurveDialog::normal_presets_row()
{
    // Each plane is given by the unit axis at right angles to it, so "XZ" sets (0, 1, 0). With a
    // length of 1, these normals pass the short-direction check.
    const std::pair<const char*, std::function<void()>> presets[] = {
        {"XY", [this] { set_normal(0, 0, 1); }},
        {"XZ", [this] { set_normal(0, 1, 0); }},
        {"YZ", [this] { set_normal(1, 0, 0); }},
    };
    return presets_row(this, presets);
}

void CircularCurveDialog::create_with(const std::string& noun, const std::function<int()>& make,
                                      const std::function<void(int handle)>& before_registering)
{
    // The curve is made through a callable so that a refused normal returns before the kernel
    // creates anything, and there is nothing to delete.
    if (refuse_short_direction(vector_of(normal_x, normal_y, normal_z), "The normal vector")) {
        return;
    }
    finish_primitive(make(), noun, before_registering);
}

CreateCircleDialog::CreateCircleDialog(VellaroApplication* cad_app)
    : CircularCurveDialog(cad_app)
{
    setWindowTitle("Create 3D Circle");
    setMinimumSize(400, 300);
    QVBoxLayout* layout = form_layout(this);
    layout->addWidget(title_label("Create 3D Circle"));
    add_center_and_radius(layout);
    auto* normal_group = new QGroupBox("Normal Vector (Plane Orientation)");
    auto* normal_row = new QHBoxLayout(normal_group);
    // These boxes sit side by side in one row, so the group is built by hand and not with
    // vector_group, which stacks them.
    for (auto [label, box] : {std::pair{"X:", normal_x}, std::pair{"Y:", normal_y}, std::pair{"Z:", normal_z}}) {
        normal_row->addWidget(new QLabel(label));
        normal_row->addWidget(box);
    }
    layout->addWidget(normal_group);
    layout->addLayout(normal_presets_row());
    layout->addWidget(note_label("Circle lies in the plane defined by the normal vector"));
    create_button = add_button_row(layout, "Create Circle");
    connect(create_button, &QPushButton::clicked, this, &CreateCircleDialog::create_circle);
}

CreateCircleDialog::Parameters CreateCircleDialog::get_parameters() const
{
    return {vector_of(center_x, center_y, center_z), radius->value(), vector_of(normal_x, normal_y, normal_z)};
}

void CreateCircleDialog::create_circle()
{
    run_create("circle", [&] {
        const auto [center, r, normal] = get_parameters();
        debug_print("curve", "🔵 Creating circle at " + triple_text(center) + " with radius " +
                                 text_format::format_real(r) + " and normal " + triple_text(normal));
        // The lambda refers to the local values by reference. That holds because create_with calls
        // it before returning and does not store it.
        create_with("Circle", [&] { return kernel->create_curve_circle(center, r, normal); });
    });
}

CreateArcDialog::CreateArcDialog(VellaroApplication* cad_app)
    : CircularCurveDialog(cad_app)
    , start_angle(coordinate_box(0.0, 0.0, 360.0, 1))
    , end_angle(coordinate_box(90.0, 0.0, 360.0, 1))
{
    setWindowTitle("Create 3D Arc");
    setMinimumSize(500, 650);
    QVBoxLayout* layout = form_layout(this);
    layout->addWidget(title_label("Create 3D Arc"));
    add_center_and_radius(layout);
    QGroupBox* normal_group = vector_group("Normal Vector (Plane Orientation)", normal_x, normal_y, normal_z);
    // vector_group installs a QGridLayout and fills rows 0 to 2 in two columns, so the presets
    // take row 3 across both. The cast is unchecked: giving vector_group another layout type would
    // make this line undefined behaviour.
    static_cast<QGridLayout*>(normal_group->layout())->addLayout(normal_presets_row(), 3, 0, 1, 2);
    layout->addWidget(normal_group);
    auto* angles_group = new QGroupBox("Arc Angles (degrees)");
    auto* angles = new QGridLayout(angles_group);
    angles->addWidget(new QLabel("Start Angle:"), 0, 0);
    angles->addWidget(start_angle, 0, 1);
    angles->addWidget(new QLabel("End Angle:"), 1, 0);
    angles->addWidget(end_angle, 1, 1);
    // Each preset sets both angles and so returns the start to 0: "Half" after a typed 45 to 90
    // gives 0 to 180, not 45 to 225.
    const std::pair<const char*, std::function<void()>> angle_presets[] = {
        {"Quarter (90°)", [this] { set_angles(0, 90); }},
        {"Half (180°)", [this] { set_angles(0, 180); }},
        {"3/4 (270°)", [this] { set_angles(0, 270); }},
    };
    angles->addLayout(presets_row(this, angle_presets), 2, 0, 1, 2);
    layout->addWidget(angles_group);
    layout->addWidget(note_label("Arc spans from start angle to end angle\n"
                                 "Angles measured counterclockwise from positive X-axis in the plane\n"
                                 "Normal vector defines the plane orientation"));
    create_button = add_button_row(layout, "Create Arc");
    connect(create_button, &QPushButton::clicked, this, &CreateArcDialog::create_arc);
}

CreateArcDialog::Parameters CreateArcDialog::get_parameters() const
{
    return {vector_of(center_x, center_y, center_z), radius->value(), vector_of(normal_x, normal_y, normal_z),
            start_angle->value(), end_angle->value()};
}

void CreateArcDialog::set_angles(double start, double end)
{
    start_angle->setValue(start);
    end_angle->setValue(end);
}

void CreateArcDialog::create_arc()
{
    run_create("arc", [&] {
        const auto [center, r, normal, start, end] = get_parameters();
        debug_print("curve", "🌙 Creating arc at " + triple_text(center) + " with radius " +
                                 text_format::format_real(r) + ", angles " + text_format::format_real(start) +
                                 "° to " + text_format::format_real(end) + "°");
        // The angles go to the kernel in degrees as typed, with no conversion or sorting on the
        // way.
        create_with("Arc", [&] { return kernel->create_arc(center, r, normal, start, end); },
                    [this](int handle) {
                        // The kernel keeps arcs as circles; only a handle marked first becomes an arc.
                        if (cad_app != nullptr && cad_app->entity_lifecycle_manager != nullptr) {
                            // finish_primitive calls this only for a handle above 0 and before
                            // register_created, to which it gives no entity type. The type is then
                            // read from the kernel, so the mark has to be in place by that time.
                            cad_app->entity_lifecycle_manager->mark_handle_as_arc(handle);
                        }
                    });
    });
}
