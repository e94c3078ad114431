#include "dialogs/surface_edit/simplify_surface_dialog.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/debug_config.h"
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
    spin->setDecimals(decimals);
    spin->setRange(low, high);
    spin->setValue(value);
    return spin;
}

QCheckBox* make_check(QWidget* parent, bool checked)
{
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
    preview_timer_->setSingleShot(true);
    preview_timer_->setInterval(live_preview_delay_ms);
    connect(preview_timer_, &QTimer::timeout, this, &SimplifySurfaceDialog::update_preview);
    connect(preview_button, &QPushButton::clicked, this, &SimplifySurfaceDialog::update_preview);
    connect(enable_preview, &QCheckBox::toggled, this, &SimplifySurfaceDialog::toggle_live_preview);
    connect(surface_choice, &SurfaceChoice::surface_chosen, this, &SimplifySurfaceDialog::update_surface_info);
    connect(position_tolerance_spin, &QDoubleSpinBox::valueChanged, this, &SimplifySurfaceDialog::on_parameter_change);
    connect(angular_tolerance_spin, &QDoubleSpinBox::valueChanged, this, &SimplifySurfaceDialog::on_parameter_change);
    connect(u_reduction_spin, &QSpinBox::valueChanged, this, &SimplifySurfaceDialog::on_parameter_change);
    connect(v_reduction_spin, &QSpinBox::valueChanged, this, &SimplifySurfaceDialog::on_parameter_change);
    connect(method_combo, &QComboBox::currentIndexChanged, this, &SimplifySurfaceDialog::update_parameter_availability);
    update_parameter_availability();
}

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
        "Keep boundary curves exactly holds the edges; the preview is the kernel's own estimate.",
        group);
    unused_settings_note->setWordWrap(true);
    unused_settings_note->setStyleSheet(text_tones::style(TextTone::hint));
    form->addRow(unused_settings_note);
    controls_layout()->addWidget(group);
}

void SimplifySurfaceDialog::update_surface_info()
{
    const auto surface = chosen_surface();
    SafeTolvane* kernel = binding();
    if (!surface || kernel == nullptr) {
        current_net_label->setText("No surface selected");
        return;
    }
    const auto net = kernel->get_surface_control_points(*surface);
    if (!net) {
        current_net_label->setText("No control net (not a B-spline surface)");
        return;
    }
    const auto degrees = kernel->get_surface_degrees(*surface);
    const auto degree_text = [](const std::optional<int>& degree) {
        return degree ? QString::number(*degree) : QString("N/A");
    };
    current_net_label->setText(QString("%1 x %2 control points, degrees %3 x %4")
                                   .arg(net->u_count)
                                   .arg(net->v_count)
                                   .arg(degree_text(degrees ? degrees->u_degree : std::nullopt),
                                        degree_text(degrees ? degrees->v_degree : std::nullopt)));
}

void SimplifySurfaceDialog::toggle_live_preview(bool enabled)
{
    preview_enabled_ = enabled;
    if (enabled && chosen_surface()) {
        update_preview();
    }
}

void SimplifySurfaceDialog::on_parameter_change()
{
    if (preview_enabled_ && chosen_surface()) {
        preview_timer_->start();
    }
}

Json SimplifySurfaceDialog::get_simplification_parameters() const
{
    Json parameters = Json::object();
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
    u_reduction_spin->setEnabled(chosen == "control_points");
    v_reduction_spin->setEnabled(chosen == "control_points");
    target_u_degree_spin->setEnabled(chosen == "degree");
    target_v_degree_spin->setEnabled(chosen == "degree");
}

std::string SimplifySurfaceDialog::method() const
{
    return method_combo->currentData().toString().toStdString();
}

void SimplifySurfaceDialog::update_preview()
{
    const auto surface = chosen_surface();
    if (!surface || application_ == nullptr || application_->safe_kernel == nullptr) {
        preview_label->setText("Select a surface first");
        return;
    }
    SafeTolvane& binding = *application_->safe_kernel;
    const auto preview = binding.preview_surface_simplification(*surface, method(), position_tolerance_spin->value(),
                                                                u_reduction_spin->value(), v_reduction_spin->value());
    if (method() == "tolerance") {
        preview_label->setText("The fewest control points within the tolerances, found when simplifying");
        return;
    }
    preview_label->setText(preview ? QString("%1 x %2 (%3% fewer points)")
                                         .arg(preview->estimated_u_control_points)
                                         .arg(preview->estimated_v_control_points)
                                         .arg(preview->estimated_reduction_percent, 0, 'f', 1)
                                   : QString("Preview not available"));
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
    const Json p = get_simplification_parameters();
    const int simplified = application_->safe_kernel->simplify_surface(
        *surface, p["method"].get<std::string>(), p["position_tolerance"].get<double>(),
        p["angular_tolerance"].get<double>(), p["u_reduction_percent"].get<int>(), p["v_reduction_percent"].get<int>(),
        p["target_u_degree"].get<int>(), p["target_v_degree"].get<int>(), p["preserve_boundaries"].get<bool>());
    if (simplified <= 0) {
        show_error("Simplification failed: " + QString::fromStdString(kernel_error()));
        return;
    }
    if (!register_in_place_of(*surface, simplified, replace_original_check->isChecked(), "bspline_surface")) {
        show_error("Simplification failed: the model refused the simplified surface; the original is kept");
        return;
    }
    debug_config::debug_success("kernel", "Simplified surface " + std::to_string(*surface) + " into " +
                                              std::to_string(simplified));
    emit surface_simplified(simplified, p);
    show_success(QString("Surface %1 simplified successfully!\nNew surface created: %2").arg(*surface).arg(simplified));
    accept();
}
