/*
 * Simplifies the chosen surface within a tolerance, with a preview that runs the same kernel
 * operation as applying does. Both paths read the widgets through one parameter record and get a
 * new surface handle from one helper. The preview measures that surface against the original,
 * discards it and shows the figures, while applying registers it with the model and emits a
 * signal. A single-shot timer gathers quick changes of the tolerances and reductions into one live
 * preview. A further group of disabled fields shows settings that the kernel's simplification does
 * not take.
 */
#include "dialogs/surface_edit/simplify_surface_dialog.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/debug_config.h"
#include "support/text_format.h"
#include "dialogs/surface_edit/surface_choice.h"
#include "gui/whole_value_spin_box.h"
#include "gui/text_tones.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace {

QSpinBox* make_percent_spin(QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    spin->setRange(0, 90);
    spin->setValue(50);
    spin->setSuffix(" %");
    return spin;
}

QSpinBox* make_degree_spin(QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    spin->setRange(1, 15);
    spin->setValue(3);
    return spin;
}

QDoubleSpinBox* make_decimal_spin(QWidget* parent, int decimals, double low, double high, double value)
{
    auto* spin = new WholeValueSpinBox(parent);
    // The decimals go first because the range is rounded to them: a lower limit of 0.0001 would
    // become 0 at the default two decimals.
    spin->setDecimals(decimals);
    spin->setRange(low, high);
    spin->setValue(value);
    return spin;
}

QCheckBox* make_check(QWidget* parent, bool checked)
{
    // The box has no text of its own, since its caption is the label of its form row.
    auto* check = new QCheckBox(parent);
    check->setChecked(checked);
    return check;
}

// The live preview waits this long after the last change of a tolerance or reduction.
constexpr int live_preview_delay_ms = 500;

} // namespace

SimplifySurfaceDialog::SimplifySurfaceDialog(VellaroApplication* application)
    : SurfaceEditDialog("Simplify Surface", "Select Surface to Simplify", application)
{
    setMinimumSize(500, 600);
    auto* parameters = new QGroupBox("Simplification Parameters", this);
    auto* form = new QFormLayout(parameters);
    method_combo = new QComboBox(parameters);
    // The second argument is the key that the code works with: it is compared when fields are
    // enabled and passed to the kernel. The visible text can change freely, the key cannot.
    method_combo->addItem("Tolerance Based", "tolerance");
    method_combo->addItem("Control Point Reduction", "control_points");
    method_combo->addItem("Degree Reduction", "degree");
    position_tolerance_spin = new WholeValueSpinBox(parameters);
    position_tolerance_spin->setDecimals(4);
    position_tolerance_spin->setRange(0.0001, 10.0);
    position_tolerance_spin->setSingleStep(0.01);
    position_tolerance_spin->setValue(0.01);
    angular_tolerance_spin = new WholeValueSpinBox(parameters);
    angular_tolerance_spin->setDecimals(2);
    angular_tolerance_spin->setRange(0.01, 45.0);
    angular_tolerance_spin->setValue(1.0);
    angular_tolerance_spin->setSuffix("°");
    u_reduction_spin = make_percent_spin(parameters);
    v_reduction_spin = make_percent_spin(parameters);
    target_u_degree_spin = make_degree_spin(parameters);
    target_v_degree_spin = make_degree_spin(parameters);
    keep_boundary_check = new QCheckBox("Keep boundary curves exactly", parameters);
    keep_boundary_check->setToolTip("Off: the boundary curves may move within the position tolerance (the corners "
                                    "stay)");
    replace_original_check = new QCheckBox("Replace original surface", parameters);
    form->addRow("Method:", method_combo);
    position_tolerance_spin->setToolTip("The largest deviation the simplified surface may have from the original");
    form->addRow("Position Tolerance:", position_tolerance_spin);
    form->addRow("Angular Tolerance:", angular_tolerance_spin);
    form->addRow("U Reduction:", u_reduction_spin);
    form->addRow("V Reduction:", v_reduction_spin);
    form->addRow("Target U Degree:", target_u_degree_spin);
    form->addRow("Target V Degree:", target_v_degree_spin);
    form->addRow(keep_boundary_check);
    form->addRow(replace_original_check);
    controls_layout()->addWidget(parameters);

    // These widgets must exist even though they are disabled, because the parameter record reads
    // several of them.
    add_unused_settings();

    auto* preview = new QGroupBox("Simplification Preview", this);
    auto* preview_form = new QFormLayout(preview);
    enable_preview = new QCheckBox("Enable Live Preview", preview);
    current_net_label = new QLabel("No surface selected", preview);
    preview_label = new QLabel("-", preview);
    preview_button = new QPushButton("Preview Simplification", preview);
    preview_form->addRow(enable_preview);
    preview_form->addRow("Current Net:", current_net_label);
    preview_form->addRow("Simplified Net:", preview_label);
    preview_form->addRow(preview_button);
    controls_layout()->addWidget(preview);
    finish_layout({"The simplified surface must stay within the position tolerance of the original",
                   "The kernel measures the deviation and refuses a result that exceeds it"},
                  "Simplify Surface");
    preview_timer_ = new QTimer(this);
    // Single-shot, so that each start leads to at most one preview; starting it again while it
    // runs begins the wait anew.
    preview_timer_->setSingleShot(true);
    preview_timer_->setInterval(live_preview_delay_ms);
    connect(preview_timer_, &QTimer::timeout, this, &SimplifySurfaceDialog::update_preview);
    connect(preview_button, &QPushButton::clicked, this, &SimplifySurfaceDialog::update_preview);
    connect(enable_preview, &QCheckBox::toggled, this, &SimplifySurfaceDialog::toggle_live_preview);
    connect(surface_choice, &SurfaceChoice::surface_chosen, this, &SimplifySurfaceDialog::update_surface_info);
    // These four fields drive the live preview. The method, the target degrees and the boundary
    // check are read by the next preview but do not start one.
    connect(position_tolerance_spin, &QDoubleSpinBox::valueChanged, this, &SimplifySurfaceDialog::on_parameter_change);
    connect(angular_tolerance_spin, &QDoubleSpinBox::valueChanged, this, &SimplifySurfaceDialog::on_parameter_change);
    connect(u_reduction_spin, &QSpinBox::valueChanged, this, &SimplifySurfaceDialog::on_parameter_change);
    connect(v_reduction_spin, &QSpinBox::valueChanged, this, &SimplifySurfaceDialog::on_parameter_change);
    connect(method_combo, &QComboBox::currentIndexChanged, this, &SimplifySurfaceDialog::update_parameter_availability);
    // The connection above reports only later changes, so the fields for the first method are set
    // here.
    update_parameter_availability();
}

// Builds the fields with fixed values and disables them all. Some of the values still enter the
// parameter record, and so the signal sent after applying, but none of them is passed to the
// kernel.
void SimplifySurfaceDialog::add_unused_settings()
{
    auto* group = new QGroupBox("Knot, Algorithm and Quality Settings", this);
    auto* form = new QFormLayout(group);
    remove_redundant_knots = make_check(group, true);
    knot_tolerance = make_decimal_spin(group, 4, 0.0001, 1.0, 0.001);
    merge_adjacent_knots = make_check(group, false);
    max_iterations = new QSpinBox(group);
    max_iterations->setRange(1, 100);
    max_iterations->setValue(50);
    convergence_tolerance = make_decimal_spin(group, 4, 0.0001, 0.1, 0.001);
    max_deviation = make_decimal_spin(group, 4, 0.0001, 10.0, 0.1);
    max_deviation->setSuffix(" units");
    quality_threshold = new QSpinBox(group);
    quality_threshold->setRange(1, 100);
    quality_threshold->setValue(90);
    quality_threshold->setSuffix("%");
    maintain_continuity = new QComboBox(group);
    maintain_continuity->addItems({"G0 (Position)", "G1 (Tangent)", "G2 (Curvature)"});
    maintain_continuity->setCurrentIndex(1);
    preview_resolution = new QSpinBox(group);
    preview_resolution->setRange(5, 50);
    preview_resolution->setValue(20);
    check_self_intersection = make_check(group, true);
    validate_smoothness = make_check(group, true);
    check_aspect_ratio = make_check(group, true);
    // Pairing the labels with plain QWidget pointers lets one loop disable, explain and lay out
    // fields of different types. A field left out of this table would stay enabled and outside the
    // form.
    const std::pair<const char*, QWidget*> rows[] = {
        {"Remove Redundant Knots:", remove_redundant_knots},
        {"Knot Tolerance:", knot_tolerance},
        {"Merge Adjacent Knots:", merge_adjacent_knots},
        {"Max Iterations:", max_iterations},
        {"Convergence Tolerance:", convergence_tolerance},
        {"Max Allowed Deviation:", max_deviation},
        {"Quality Threshold:", quality_threshold},
        {"Maintain Continuity:", maintain_continuity},
        {"Preview Resolution:", preview_resolution},
        {"Check Self-Intersection:", check_self_intersection},
        {"Validate Smoothness:", validate_smoothness},
        {"Check Control Point Aspect Ratio:", check_aspect_ratio},
    };
    const QString reason = "Not used by the kernel's simplification";
    for (const auto& [label, field] : rows) {
        field->setEnabled(false);
        field->setToolTip(reason);
        form->addRow(label, field);
    }
    unused_settings_note = new QLabel(
        "The kernel does not use these settings: it makes the new knot vectors itself, in one pass; the position "
        "tolerance is the largest deviation it allows and the angular tolerance the largest turn of the normals; "
        "Keep boundary curves exactly holds the edges; the preview is the simplification itself, made on a copy.",
        group);
    unused_settings_note->setWordWrap(true);
    unused_settings_note->setStyleSheet(text_tones::style(TextTone::hint));
    form->addRow(unused_settings_note);
    controls_layout()->addWidget(group);
}

namespace {

// Samples per direction at which the preview measures how far the simplified surface lies from
// the original.
constexpr int deviation_samples = 21;

// The net's size in each direction and its degrees; a degree the kernel does not name (a loft's)
// is what its knot vector gives for its net.
struct NetShape {
    int u_count = 0;
    int v_count = 0;
    std::optional<int> u_degree;
    std::optional<int> v_degree;
};

// Reads the size of the net and then the degrees, and gives no value for a surface without control
// points. A missing degree does not discard the rest: it is worked out from the knots where
// possible and otherwise left empty.
std::optional<NetShape> net_shape(SafeTolvane& kernel, int surface)
{
    const auto net = kernel.get_surface_control_points(surface);
    if (!net) {
        return std::nullopt;
    }
    NetShape shape{net->u_count, net->v_count, std::nullopt, std::nullopt};
    if (const auto degrees = kernel.get_surface_degrees(surface)) {
        shape.u_degree = degrees->u_degree;
        shape.v_degree = degrees->v_degree;
    }
    // A B-spline has count + degree + 1 knots, so the degree is knots - count - 1: 12 knots for 8
    // points give 3. The test for more knots than points keeps the result from going negative, and
    // without a usable knot vector the degree stays unknown.
    const auto from_knots = [&](bool u, int count) -> std::optional<int> {
        const auto knots = kernel.surface_knots(surface, u);
        return knots && static_cast<int>(knots->size()) > count ? std::optional(static_cast<int>(knots->size()) - count - 1)
                                                                 : std::nullopt;
    };
    // Each direction falls back on its own knots, so a degree the kernel did name is kept.
    if (!shape.u_degree) {
        shape.u_degree = from_knots(true, shape.u_count);
    }
    if (!shape.v_degree) {
        shape.v_degree = from_knots(false, shape.v_count);
    }
    return shape;
}

// "U x V control points, degrees p x q".
QString net_text(const NetShape& shape)
{
    const auto degree_text = [](const std::optional<int>& degree) {
        // An unknown degree still leaves a readable line, such as "8 x 6 control points, degrees 3
        // x unknown".
        return degree ? QString::number(*degree) : QString("unknown");
    };
    return QString("%1 x %2 control points, degrees %3 x %4")
        .arg(shape.u_count)
        .arg(shape.v_count)
        .arg(degree_text(shape.u_degree), degree_text(shape.v_degree));
}

// The largest distance between the two surfaces at the same places of their domains, over a
// grid of samples; no value when the kernel cannot evaluate one of them.
std::optional<double> largest_deviation(const SafeTolvane& kernel, int original, int simplified)
{
    // The two domains can differ after a simplification, so both are read and the samples are
    // placed by fraction and not by raw parameter.
    const auto a = kernel.surface_domain(original);
    const auto b = kernel.surface_domain(simplified);
    if (!a || !b) {
        return std::nullopt;
    }
    double largest = 0.0;
    for (int i = 0; i < deviation_samples; ++i) {
        // Dividing by one less than the number of samples makes the last fraction exactly 1, so
        // both edges of the domain are included. With 21 samples the step is 0.05 and the grid has
        // 441 places.
        const double s = double(i) / (deviation_samples - 1);
        for (int j = 0; j < deviation_samples; ++j) {
            const double t = double(j) / (deviation_samples - 1);
            // The same fraction is mapped into each domain: for s = 0.25, a U range of 0 to 4
            // gives 1 and a range of 0 to 1 gives 0.25.
            const auto p = kernel.surface_point(original, a->u_min + s * (a->u_max - a->u_min),
                                                a->v_min + t * (a->v_max - a->v_min));
            const auto q = kernel.surface_point(simplified, b->u_min + s * (b->u_max - b->u_min),
                                                b->v_min + t * (b->v_max - b->v_min));
            // One place that cannot be evaluated drops the whole measurement, since the maximum of
            // the remaining places could understate the deviation.
            if (!p || !q) {
                return std::nullopt;
            }
            // This is the distance between points at matching parameters, not the distance to the
            // nearest point, so a shift in the parametrisation counts as deviation too.
            largest = std::max(largest, (*p - *q).norm());
        }
    }
    return largest;
}

} // namespace

void SimplifySurfaceDialog::update_surface_info()
{
    const auto surface = chosen_surface();
    SafeTolvane* kernel = binding();
    if (!surface || kernel == nullptr) {
        current_net_label->setText("No surface selected");
        return;
    }
    // A surface without control points is a normal case here and gets its own text.
    const auto shape = net_shape(*kernel, *surface);
    current_net_label->setText(shape ? net_text(*shape) : QString("No control net (not a B-spline surface)"));
}

void SimplifySurfaceDialog::toggle_live_preview(bool enabled)
{
    preview_enabled_ = enabled;
    // Switching the preview on shows a result at once, without the delay that applies to field
    // changes.
    if (enabled && chosen_surface()) {
        update_preview();
    }
}

void SimplifySurfaceDialog::on_parameter_change()
{
    if (preview_enabled_ && chosen_surface()) {
        // Starting a running timer restarts it: changes at 0, 200 and 400 ms lead to one preview
        // at about 900 ms. This matters because each preview is a full simplification.
        preview_timer_->start();
    }
}

Json SimplifySurfaceDialog::get_simplification_parameters() const
{
    Json parameters = Json::object();
    // Every value is recorded whatever the method, including those of disabled fields. The keys
    // are shared with the helper that calls the kernel, so renaming one here means renaming it
    // there.
    parameters["method"] = method();
    parameters["position_tolerance"] = position_tolerance_spin->value();
    parameters["angular_tolerance"] = angular_tolerance_spin->value();
    parameters["u_reduction_percent"] = u_reduction_spin->value();
    parameters["v_reduction_percent"] = v_reduction_spin->value();
    parameters["target_u_degree"] = target_u_degree_spin->value();
    parameters["target_v_degree"] = target_v_degree_spin->value();
    parameters["remove_redundant_knots"] = remove_redundant_knots->isChecked();
    parameters["knot_tolerance"] = knot_tolerance->value();
    parameters["max_deviation"] = max_deviation->value();
    // Stored as the position in the combo, so the preset G1 entry is recorded as 1.
    parameters["maintain_continuity"] = maintain_continuity->currentIndex();
    parameters["preserve_boundaries"] = keep_boundary_check->isChecked();
    parameters["max_iterations"] = max_iterations->value();
    parameters["convergence_tolerance"] = convergence_tolerance->value();
    return parameters;
}

// Each method reads its own fields: the percentages the control-point method, the target degrees
// the degree method; the tolerances hold for all three.
void SimplifySurfaceDialog::update_parameter_availability()
{
    const std::string chosen = method();
    // Disabling only guides the user: the values are kept and still go to the kernel together with
    // the method key.
    u_reduction_spin->setEnabled(chosen == "control_points");
    v_reduction_spin->setEnabled(chosen == "control_points");
    target_u_degree_spin->setEnabled(chosen == "degree");
    target_v_degree_spin->setEnabled(chosen == "degree");
}

std::string SimplifySurfaceDialog::method() const
{
    // Returns the data key of the current item, such as "control_points", and not its visible
    // text.
    return method_combo->currentData().toString().toStdString();
}

int SimplifySurfaceDialog::simplified_copy(int surface) const
{
    // The lookups below are made on a const object, which cannot add a missing key, so each key
    // used here must be set in the parameter record. The returned handle is a new surface that the
    // caller has to discard or register; 0 or below means failure.
    const Json p = get_simplification_parameters();
    return application_->safe_kernel->simplify_surface(
        surface, p["method"].get<std::string>(), p["position_tolerance"].get<double>(),
        p["angular_tolerance"].get<double>(), p["u_reduction_percent"].get<int>(), p["v_reduction_percent"].get<int>(),
        p["target_u_degree"].get<int>(), p["target_v_degree"].get<int>(), p["preserve_boundaries"].get<bool>());
}

// The preview is the simplification itself, made on a copy that is measured and dropped: its net,
// its degrees and how far it strays from the original.
void SimplifySurfaceDialog::update_preview()
{
    const auto surface = chosen_surface();
    if (!surface || application_ == nullptr || application_->safe_kernel == nullptr) {
        preview_label->setText("Select a surface first");
        return;
    }
    if (!kernel_offers("simplify_surface")) {
        preview_label->setText("Preview not available: the kernel offers no surface simplification");
        return;
    }
    SafeTolvane& kernel = *application_->safe_kernel;
    const int simplified = simplified_copy(*surface);
    // Applying uses the same call and settings, so the kernel's refusal is shown here as a
    // forecast. There is no copy to discard on this path.
    if (simplified <= 0) {
        preview_label->setText("Would fail: " + QString::fromStdString(kernel_error()));
        return;
    }
    // All measurements need the copy to be alive, so they come before it is discarded. The
    // original is read again here, so the comparison does not depend on the label filled earlier.
    const auto before = net_shape(kernel, *surface);
    const auto after = net_shape(kernel, simplified);
    const auto deviation = largest_deviation(kernel, *surface, simplified);
    QString text = after ? net_text(*after) : QString("A surface without a control net");
    if (before && after) {
        // Compares whole nets: going from 12 x 10 to 6 x 5 points is 120 - 30 = 90 fewer. The
        // figure is left out when either surface has no net, and would be negative if the net had
        // grown.
        const int fewer = before->u_count * before->v_count - after->u_count * after->v_count;
        text += QString(" (%1 fewer)").arg(fewer);
    }
    // The place marker %2 occurs twice and one argument fills both, which gives "21 x 21 samples".
    text += deviation ? QString(", deviates at most %1 at %2 x %2 samples")
                            .arg(QString::fromStdString(text_format::format_real(*deviation)))
                            .arg(deviation_samples)
                      : QString(", deviation not measured");
    // The text is complete by now and no longer needs the handle. The earlier returns all happen
    // before a valid copy exists, so this one call is enough to leave none behind.
    kernel.discard_surface(simplified);
    preview_label->setText(text);
}

void SimplifySurfaceDialog::apply()
{
    const auto surface = chosen_surface();
    if (!surface) {
        show_error("Invalid input: No surface selected");
        return;
    }
    if (!kernel_offers("simplify_surface")) {
        show_error("Simplification failed: the kernel offers no surface simplification; nothing was changed");
        return;
    }
    // The surface is made afresh from the current fields, because the preview has discarded its
    // own copy. Applying therefore works without a preview before it.
    const int simplified = simplified_copy(*surface);
    if (simplified <= 0) {
        show_error("Simplification failed: " + QString::fromStdString(kernel_error()));
        return;
    }
    // The replace choice is passed along with both handles, so the registration decides about the
    // original and this method does not delete it.
    if (!register_in_place_of(*surface, simplified, replace_original_check->isChecked(), "bspline_surface")) {
        show_error("Simplification failed: the model refused the simplified surface; the original is kept");
        return;
    }
    debug_config::debug_success("kernel", "Simplified surface " + std::to_string(*surface) + " into " +
                                              std::to_string(simplified));
    // Sent only after the model has taken the surface, so receivers get a registered handle, and
    // before the dialog is accepted. The parameters describe the fields as they are at this
    // moment, including the unused ones that the record holds.
    emit surface_simplified(simplified, get_simplification_parameters());
    show_success(QString("Surface %1 simplified successfully!\nNew surface created: %2").arg(*surface).arg(simplified));
    accept();
}
