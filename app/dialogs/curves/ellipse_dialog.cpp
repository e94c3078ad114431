/*
 * Turns typed text for a centre, a normal, a major axis, two lengths and two angles into a kernel
 * ellipse. While the user types, change handlers read the normal and the axis leniently, enable or
 * block the axis buttons, replace an axis too close to the normal and refresh the status text. The
 * correction writes to the same fields the handlers listen to, so it re-enters them. The create
 * button takes a separate, strict path: get_parameters refuses unreadable text, then
 * create_ellipse checks lengths and directions, calls the kernel, registers the handle and closes
 * the dialog.
 */
#include "dialogs/curves/ellipse_dialog.h"

#include "binding/safe_tolvane.h"
#include "support/debug_config.h"
#include "dialogs/curves/point_text_parser.h"
#include "gui/text_tones.h"

#include <Eigen/Geometry>

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace debug_config;

namespace {

// Vectors shorter than this count as missing, because a zero vector has no direction to normalise.
constexpr double missing_length = 1e-6;
// Two directions count as parallel once the absolute cosine between them exceeds 0.9, an angle
// below about 25.8°. An axis 20° off the normal (cosine 0.94) is parallel by this rule; one 30°
// off (0.87) is not.
constexpr double parallel_cosine = 0.9;
const QString blocked_style = "QPushButton { color: #595959; background-color: #F0F0F0; }";
const QString open_style = "QPushButton { color: black; background-color: #E8F8F5; }";

Eigen::Vector3d as_vector(const EllipseDialog::Vector& v) { return {v[0], v[1], v[2]}; }

// The default number format drops trailing zeros, so a preset writes "1" where the form started
// with "1.0". That difference alone is a text change and triggers the handlers.
QString plain(double value) { return QString::number(value); }

// Typed angles, in degrees, that an arc of an ellipse can have: within two turns either way, and
// at most one turn apart. The kernel refuses more; its arcs turn at most once.
constexpr double largest_angle_degrees = 720.0;

// Gives the refusal text, or no value when the pair is accepted. Exactly one turn passes, as in
// -90 to 270, while 0 to 361 is refused.
std::optional<QString> angle_range_refusal(double start_degrees, double end_degrees)
{
    if (std::abs(start_degrees) > largest_angle_degrees || std::abs(end_degrees) > largest_angle_degrees) {
        return QString("Start and end angles must lie between -720° and 720°");
    }
    // Needed beside the first test: -200 to 200 keeps both limits yet spans 400°. Only the size of
    // the difference counts, so an end below the start, such as 90 to -90, is accepted.
    if (std::abs(end_degrees - start_degrees) > 360.0) {
        return QString("Start and end angles may span at most one full turn (360°)");
    }
    return std::nullopt;
}

// A row of labelled fields "X:", "Y:", "Z:" in a group.
QGroupBox* field_row(const QString& title, QLineEdit* x, QLineEdit* y, QLineEdit* z)
{
    // The group has no parent yet; it gets one when the caller adds it to the dialog's layout. The
    // fields become children of the group through its row layout.
    auto* group = new QGroupBox(title);
    auto* row = new QHBoxLayout(group);
    for (auto [label, field] : {std::pair{"X:", x}, std::pair{"Y:", y}, std::pair{"Z:", z}}) {
        row->addWidget(new QLabel(label));
        row->addWidget(field);
    }
    return group;
}

} // namespace

// The widgets are created without a parent and are taken over by the dialog as the body places
// them in layouts. Their starting texts are set before any signal is connected, so no handler runs
// for them.
EllipseDialog::EllipseDialog(VellaroApplication* cad_app)
    : CurveDialogBase(cad_app)
    , center_x(new QLineEdit("0.0"))
    , center_y(new QLineEdit("0.0"))
    , center_z(new QLineEdit("0.0"))
    , normal_x(new QLineEdit("0.0"))
    , normal_y(new QLineEdit("0.0"))
    , normal_z(new QLineEdit("1.0"))
    , xy_plane_btn(new QPushButton("XY Plane"))
    , xz_plane_btn(new QPushButton("XZ Plane"))
    , yz_plane_btn(new QPushButton("YZ Plane"))
    , semi_major_axis(new QLineEdit("2.0"))
    , semi_minor_axis(new QLineEdit("1.0"))
    , major_axis_x(new QLineEdit("1.0"))
    , major_axis_y(new QLineEdit("0.0"))
    , major_axis_z(new QLineEdit("0.0"))
    , x_axis_btn(new QPushButton("X-axis"))
    , y_axis_btn(new QPushButton("Y-axis"))
    , z_axis_btn(new QPushButton("Z-axis"))
    , status_label(new QLabel(
          "ℹ️ Major axis will be automatically constrained to lie within the plane defined by normal vector"))
    , start_angle(new QLineEdit("0.0"))
    , end_angle(new QLineEdit("360.0"))
    , full_ellipse_radio(new QPushButton("Full Ellipse"))
    , elliptical_arc_radio(new QPushButton("Elliptical Arc"))
{
    setWindowTitle("Create Ellipse");
    setMinimumSize(420, 500);
    auto* layout = new QVBoxLayout(this);
    QLabel* title = title_label("Create Ellipse", "font: bold 16px;");
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    layout->addWidget(field_row("Center Point", center_x, center_y, center_z));
    QGroupBox* normal_group = field_row("🎯 Normal Vector (Ellipse Plane) - PRIMARY", normal_x, normal_y, normal_z);
    normal_group->setStyleSheet("QGroupBox { font-weight: bold; color: palette(window-text); }");
    layout->addWidget(normal_group);
    // Each keystroke in a normal field re-checks the axis buttons and the major axis, not just a
    // finished edit.
    for (QLineEdit* field : {normal_x, normal_y, normal_z}) {
        connect(field, &QLineEdit::textChanged, this, &EllipseDialog::on_normal_changed);
    }
    auto* plane_row = new QHBoxLayout;
    plane_row->addWidget(new QLabel("Plane Presets:"));
    const std::tuple<QPushButton*, double, double, double> planes[] = {
        {xy_plane_btn, 0, 0, 1}, {xz_plane_btn, 0, 1, 0}, {yz_plane_btn, 1, 0, 0}};
    for (const auto& [button, x, y, z] : planes) {
        plane_row->addWidget(button);
        // x, y and z are captured by value because the table they come from is local to the
        // constructor, while the click comes later.
        connect(button, &QPushButton::clicked, this, [this, x, y, z] { set_normal_and_update(x, y, z); });
    }
    layout->addLayout(plane_row);
    auto* dimensions = new QGroupBox("Ellipse Dimensions");
    auto* dimension_form = new QFormLayout(dimensions);
    dimension_form->addRow("Semi-major axis:", semi_major_axis);
    dimension_form->addRow("Semi-minor axis:", semi_minor_axis);
    layout->addWidget(dimensions);
    QGroupBox* axis_group = field_row("📐 Major Axis Direction (within plane)", major_axis_x, major_axis_y, major_axis_z);
    axis_group->setStyleSheet("QGroupBox { " + text_tones::style(TextTone::success) + " }");
    layout->addWidget(axis_group);
    for (QLineEdit* field : {major_axis_x, major_axis_y, major_axis_z}) {
        connect(field, &QLineEdit::textChanged, this, &EllipseDialog::on_major_axis_changed);
    }
    auto* axis_row = new QHBoxLayout;
    axis_row->addWidget(new QLabel("Available Directions:"));
    const std::tuple<QPushButton*, double, double, double> axes[] = {
        {x_axis_btn, 1, 0, 0}, {y_axis_btn, 0, 1, 0}, {z_axis_btn, 0, 0, 1}};
    for (const auto& [button, x, y, z] : axes) {
        axis_row->addWidget(button);
        // Axis buttons go through a check that can refuse the direction. The plane presets above
        // have no such check: the normal takes precedence and the axis adapts to it.
        connect(button, &QPushButton::clicked, this, [this, x, y, z] { set_major_axis_safe(x, y, z); });
    }
    layout->addLayout(axis_row);
    status_label->setStyleSheet("color: palette(window-text); font-size: 9px; font-style: italic;");
    status_label->setWordWrap(true);
    layout->addWidget(status_label);
    auto* angles = new QGroupBox("Angle Range (for Elliptical Arc)");
    auto* angle_form = new QFormLayout(angles);
    angle_form->addRow("Start angle (degrees):", start_angle);
    angle_form->addRow("End angle (degrees):", end_angle);
    layout->addWidget(angles);
    auto* type_group = new QGroupBox("Ellipse Type");
    auto* type_row = new QHBoxLayout(type_group);
    // Plain checkable buttons do not exclude each other, so the two click handlers keep exactly
    // one of them checked.
    for (QPushButton* button : {full_ellipse_radio, elliptical_arc_radio}) {
        button->setCheckable(true);
        type_row->addWidget(button);
    }
    full_ellipse_radio->setChecked(true);
    connect(full_ellipse_radio, &QPushButton::clicked, this, &EllipseDialog::on_full_ellipse_selected);
    connect(elliptical_arc_radio, &QPushButton::clicked, this, &EllipseDialog::on_elliptical_arc_selected);
    layout->addWidget(type_group);
    layout->addWidget(note_label("Ellipse with semi-major ≥ semi-minor axis lengths"));
    create_button = add_button_row(layout, "Create Ellipse");
    connect(create_button, &QPushButton::clicked, this, &EllipseDialog::create_ellipse);
    // Brings the form in step with its starting values, as no change signal has fired yet. The
    // normal (0, 0, 1) blocks the Z-axis button, and the status reports an angle of 90.0°.
    update_major_axis_constraints();
    update_status_message();
}

// All or nothing: one field that parse_number rejects makes the whole vector unreadable. No
// message is shown, since half-typed text is normal while the handlers run.
std::optional<EllipseDialog::Vector> EllipseDialog::read_vector(const QLineEdit* x, const QLineEdit* y,
                                                                const QLineEdit* z)
{
    Vector v{};
    int i = 0;
    for (const QLineEdit* field : {x, y, z}) {
        const auto value = point_text_parser::parse_number(field->text().toStdString());
        if (!value) {
            return std::nullopt;
        }
        v[i++] = *value;
    }
    return v;
}

void EllipseDialog::write_vector(QLineEdit* x, QLineEdit* y, QLineEdit* z, const QString& tx, const QString& ty,
                                 const QString& tz)
{
    // One field at a time: each write is seen by the change handlers as typing would be.
    x->setText(tx);
    // Handlers also run on the mixed state between writes. Changing the normal from (0, 0, 1) to
    // (1, 0, 0) passes through (1, 0, 1), so they must cope with vectors nobody asked for, zero
    // vectors included.
    y->setText(ty);
    z->setText(tz);
}

void EllipseDialog::set_major_axis(double x, double y, double z)
{
    write_vector(major_axis_x, major_axis_y, major_axis_z, plain(x), plain(y), plain(z));
}

void EllipseDialog::set_normal(double x, double y, double z)
{
    write_vector(normal_x, normal_y, normal_z, plain(x), plain(y), plain(z));
}

void EllipseDialog::set_normal_and_update(double x, double y, double z)
{
    set_normal(x, y, z);
    // setText emits nothing when the text is unchanged, so pressing a preset twice would refresh
    // nothing. The explicit calls make sure that a leftover warning in the status label is
    // replaced.
    update_major_axis_constraints();
    update_status_message();
}

void EllipseDialog::on_normal_changed()
{
    update_major_axis_constraints();
    update_status_message();
}

void EllipseDialog::on_major_axis_changed()
{
    // The correction comes first so that the status describes the axis as it stands afterwards.
    auto_correct_major_axis();
    update_status_message();
}

EllipseDialog::Vector EllipseDialog::get_current_normal() const
{
    // The fallback replaces the whole vector, not the bad field: with X unreadable and Y at 1, the
    // result is still (0, 0, 1). get_parameters does not use this fallback.
    return read_vector(normal_x, normal_y, normal_z).value_or(Vector{0, 0, 1});
}

EllipseDialog::Vector EllipseDialog::get_current_major_axis() const
{
    return read_vector(major_axis_x, major_axis_y, major_axis_z).value_or(Vector{1, 0, 0});
}

// Runs after each change of the normal. It first decides which axis buttons make sense, then moves
// the typed axis away from the normal if the two have become parallel.
void EllipseDialog::update_major_axis_constraints()
{
    const Eigen::Vector3d n = as_vector(get_current_normal());
    // With no usable normal the buttons keep their last state. This happens in passing, when a
    // preset changes (1, 0, 0) to (0, 0, 1) and X is cleared before Z is set.
    if (n.norm() < missing_length) {
        return;
    }
    const Eigen::Vector3d unit = n.normalized();
    int axis = 0;
    for (QPushButton* button : {x_axis_btn, y_axis_btn, z_axis_btn}) {
        // A component of the unit normal is its cosine with that axis, so no dot product is
        // needed. At most one button can be blocked, as two components above 0.9 would exceed unit
        // length; a normal along (1, 1, 1) has components of 0.58 and blocks none.
        const bool blocked = std::abs(unit[axis++]) > parallel_cosine;
        button->setEnabled(!blocked);
        button->setStyleSheet(blocked ? blocked_style : open_style);
    }
    const Eigen::Vector3d m = as_vector(get_current_major_axis());
    if (m.norm() > missing_length && std::abs(unit.dot(m.normalized())) > parallel_cosine) {
        auto_correct_major_axis();
    }
}

// Replaces the typed axis only when it is nearly parallel to the normal. A merely slanted axis,
// say 45° off, stays as typed and is reported by the status text instead.
void EllipseDialog::auto_correct_major_axis()
{
    const Eigen::Vector3d n = as_vector(get_current_normal());
    const Eigen::Vector3d m = as_vector(get_current_major_axis());
    if (n.norm() < missing_length || m.norm() < missing_length) {
        return;
    }
    const Eigen::Vector3d un = n.normalized();
    const Eigen::Vector3d um = m.normalized();
    // This early return also ends the re-entry: once the written axis is clear of the normal, the
    // handlers triggered by the writes change nothing more.
    if (std::abs(un.dot(um)) <= parallel_cosine) {
        return;
    }
    debug_print("geometry", "🔧 AUTO-CORRECTING: Major axis " + triple_text(um) + " is parallel to normal " +
                                triple_text(un));
    // For the normal (0, 0, 1) and a typed axis (0.3, 0, 1) the cosine is 0.96, and the result is
    // (1, 0, 0).
    const Eigen::Vector3d corrected = find_best_in_plane_vector(un, um);
    const auto one_decimal = [](double value) { return QString::number(value, 'f', 1); };
    // Every field that changes calls this method again through on_major_axis_changed. When (1, 0,
    // 0) is replaced by (0, 0, 1), X is cleared first; the nested call then sees a zero vector and
    // returns, and the remaining writes complete the axis.
    write_vector(major_axis_x, major_axis_y, major_axis_z, one_decimal(corrected.x()), one_decimal(corrected.y()),
                 one_decimal(corrected.z()));
    debug_print("geometry", "   Corrected to: " + triple_text(corrected));
}

// Returns a unit vector perpendicular to normal, as close to preferred_direction as the plane
// allows. The normal must have unit length, or the subtraction would not remove exactly the part
// along it.
Eigen::Vector3d EllipseDialog::find_best_in_plane_vector(const Eigen::Vector3d& normal,
                                                         const Eigen::Vector3d& preferred_direction)
{
    const Eigen::Vector3d projected = preferred_direction - preferred_direction.dot(normal) * normal;
    if (projected.norm() > missing_length) {
        return projected.normalized();
    }
    // Reached when the preferred direction lies on the normal and so leaves nothing to project.
    // Any in-plane direction will do, so the normal is crossed with a coordinate axis that is not
    // nearly parallel to it, which keeps the product well away from zero length. For (0, 0, 1) the
    // X axis gives (0, 1, 0); for (1, 0, 0) X is skipped and Y gives (0, 0, 1).
    Eigen::Vector3d candidate;
    if (std::abs(normal.x()) < parallel_cosine) {
        candidate = normal.cross(Eigen::Vector3d::UnitX());
    } else if (std::abs(normal.y()) < parallel_cosine) {
        candidate = normal.cross(Eigen::Vector3d::UnitY());
    } else {
        candidate = normal.cross(Eigen::Vector3d::UnitZ());
    }
    return candidate.normalized();
}

// Refuses a direction parallel to the normal rather than writing it and having the handlers
// correct it to something the user did not choose.
void EllipseDialog::set_major_axis_safe(double x, double y, double z)
{
    const Eigen::Vector3d n = as_vector(get_current_normal());
    const Eigen::Vector3d p(x, y, z);
    if (n.norm() > missing_length && p.norm() > missing_length &&
        std::abs(n.normalized().dot(p.normalized())) > parallel_cosine) {
        // Returning here keeps the warning visible; a refresh of the status would overwrite it at
        // once.
        update_status_message("⚠️ Cannot set major axis parallel to normal vector");
        return;
    }
    set_major_axis(x, y, z);
    update_status_message();
}

// A non-empty argument is shown as it is. Otherwise the text is worked out from the two vectors in
// the fields.
void EllipseDialog::update_status_message(const QString& custom_msg)
{
    if (!custom_msg.isEmpty()) {
        status_label->setText(custom_msg);
        return;
    }
    const Eigen::Vector3d n = as_vector(get_current_normal());
    const Eigen::Vector3d m = as_vector(get_current_major_axis());
    if (n.norm() < missing_length) {
        status_label->setText("⚠️ Please enter a valid normal vector");
        return;
    }
    if (m.norm() < missing_length) {
        status_label->setText("⚠️ Please enter a valid major axis direction");
        return;
    }
    // The absolute value makes opposite directions equal, so the reported angle lies between 0°
    // and 90°.
    const double d = std::abs(n.normalized().dot(m.normalized()));
    // Rounding can push the cosine of two unit vectors slightly above 1, where acos gives NaN; the
    // clamp prevents that. Normal (0, 0, 1) with axis (1, 0, 1) gives 0.707 and "45.0".
    const QString angle = QString::number(std::acos(std::clamp(d, 0.0, 1.0)) * 180.0 / std::numbers::pi, 'f', 1);
    if (d > parallel_cosine) {
        status_label->setText("❌ Major axis is parallel to normal - will be auto-corrected");
        status_label->setStyleSheet(text_tones::style(TextTone::error) + " font-weight: bold;");
    } else if (d < 0.1) {
        status_label->setText("✅ Major axis is perpendicular to normal (angle: " + angle + "°)");
        status_label->setStyleSheet(text_tones::style(TextTone::success) + " font-weight: bold;");
    } else {
        status_label->setText("⚠️ Major axis angle to normal: " + angle + "° (should be ~90°)");
        status_label->setStyleSheet(text_tones::style(TextTone::warning) + " font-weight: bold;");
    }
}

void EllipseDialog::on_full_ellipse_selected()
{
    // A click has already flipped the checkable button, so clicking the active type would switch
    // it off. Setting both states here undoes that.
    full_ellipse_radio->setChecked(true);
    elliptical_arc_radio->setChecked(false);
    // Any arc angles typed before are overwritten with the full turn; switching back to the arc
    // does not restore them.
    start_angle->setText("0.0");
    end_angle->setText("360.0");
}

void EllipseDialog::on_elliptical_arc_selected()
{
    full_ellipse_radio->setChecked(false);
    elliptical_arc_radio->setChecked(true);
}

// Reads every field before checking the angles and stops at the first one that is unreadable, so
// one message box appears per attempt. Signs and lengths are not checked here but in
// create_ellipse.
std::optional<EllipseDialog::Parameters> EllipseDialog::get_parameters()
{
    // The order is a contract with the indexes used below: 0-2 centre, 3-4 lengths, 5-7 major
    // axis, 8-10 normal, 11-12 angles. A field inserted in the middle shifts all the later ones.
    const std::pair<const char*, QLineEdit*> fields[] = {
        {"Center X", center_x},         {"Center Y", center_y},         {"Center Z", center_z},
        {"Semi-major axis", semi_major_axis}, {"Semi-minor axis", semi_minor_axis},
        {"Major axis X", major_axis_x}, {"Major axis Y", major_axis_y}, {"Major axis Z", major_axis_z},
        {"Normal X", normal_x},         {"Normal Y", normal_y},         {"Normal Z", normal_z},
        {"Start angle", start_angle},   {"End angle", end_angle},
    };
    double values[std::size(fields)];
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        const auto value = point_text_parser::parse_number(fields[i].second->text().toStdString());
        if (!value) {
            show_critical("Invalid Input", QString("%1: '%2' is not a finite number")
                                               .arg(fields[i].first, fields[i].second->text()));
            return std::nullopt;
        }
        values[i] = *value;
    }
    // Checked while the values are still degrees, the unit of the limits and of the message.
    if (const auto refusal = angle_range_refusal(values[11], values[12])) {
        show_critical("Invalid Input", *refusal);
        return std::nullopt;
    }
    const double to_radians = std::numbers::pi / 180.0;
    // Angles leave the form in radians: 90 becomes about 1.5708.
    return Parameters{{values[0], values[1], values[2]}, values[3], values[4],
                      {values[5], values[6], values[7]},  {values[8], values[9], values[10]},
                      values[11] * to_radians,            values[12] * to_radians,
                      full_ellipse_radio->isChecked()};
}

void EllipseDialog::create_ellipse()
{
    // A curve the kernel made before a later error is not left behind unregistered.
    int made = 0;
    // made lives outside the lambda so that its value can still be read once run_create has
    // returned. It is non-zero only between a successful kernel call and the start of
    // registration.
    run_create("ellipse", [&] {
        auto parameters = get_parameters();
        if (!parameters) {
            return;
        }
        Parameters& p = *parameters;
        if (p.semi_major_axis <= 0.0 || p.semi_minor_axis <= 0.0) {
            debug_error("geometry", "Error: Semi-major and semi-minor axes must be positive");
            show_critical("Invalid Input", "Semi-major and semi-minor axes must be positive");
            return;
        }
        if (p.semi_minor_axis > p.semi_major_axis) {
            // The longer length lies along the typed major-axis direction.
            debug_warn("geometry", "Warning: Semi-minor axis > semi-major axis, swapping values");
            // Only the local copy is swapped: typed lengths 1 and 2 are used as 2 and 1, while the
            // form still shows what was typed. Equal lengths pass unchanged.
            std::swap(p.semi_major_axis, p.semi_minor_axis);
        }
        // The second test runs only if the first one passes, so at most one direction is reported
        // at a time.
        if (refuse_short_direction(p.normal, "The normal vector") ||
            refuse_short_direction(p.major_axis_direction, "The major axis direction")) {
            return;
        }
        debug_print("curve", "🔴 Creating ellipse at " + triple_text(p.center));
        debug_print("geometry", "   Semi-major: " + text_format::format_real(p.semi_major_axis) +
                                    ", Semi-minor: " + text_format::format_real(p.semi_minor_axis));
        debug_print("geometry", "   Major axis direction: " + triple_text(p.major_axis_direction));
        debug_print("geometry", "   Normal vector: " + triple_text(p.normal));
        const int handle =
            kernel->create_curve_ellipse_enhanced(p.center, p.semi_major_axis, p.semi_minor_axis,
                                                  p.major_axis_direction, p.normal, p.major_axis_direction,
                                                  p.start_angle, p.end_angle);
        // A handle of zero or less means that the kernel made nothing, so there is nothing to
        // discard on this path.
        if (handle <= 0) {
            debug_error("kernel", "Ellipse creation failed with handle: " + std::to_string(handle));
            report_kernel_failure("Ellipse creation failed");
            return;
        }
        made = handle;
        debug_success("kernel", "Ellipse created successfully with handle: " + std::to_string(handle));
        const auto list = [](const Eigen::Vector3d& v) { return Json::array({v.x(), v.y(), v.z()}); };
        // Records what the kernel was given rather than the typed text: lengths after a swap and
        // angles in radians.
        const Json original_data = {{"center", list(p.center)},
                                    {"semi_major_axis", p.semi_major_axis},
                                    {"semi_minor_axis", p.semi_minor_axis},
                                    {"major_axis_direction", list(p.major_axis_direction)},
                                    {"normal", list(p.normal)},
                                    {"start_angle", p.start_angle},
                                    {"end_angle", p.end_angle}};
        // Cleared before the handle is passed on, not after, so that the final discard cannot
        // touch an object that registration has already been given.
        made = 0;
        if (!register_created(handle, "ellipse", original_data, "Ellipse creation failed")) {
            return;
        }
        debug_print("ui", "📝 Ellipse registered with entity lifecycle manager including dialog normal: " +
                              triple_text(p.normal));
        // Reached only after registration succeeded; the earlier returns leave the dialog open
        // with the typed values.
        accept();
    });
    discard_kernel_object(made);
}
