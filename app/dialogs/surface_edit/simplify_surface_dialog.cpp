#include "dialogs/surface_edit/simplify_surface_dialog.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/debug_config.h"
#include "dialogs/surface_edit/surface_choice.h"
#include "gui/whole_value_spin_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>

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

    auto* preview = new QGroupBox("Live Preview", this);
    auto* preview_form = new QFormLayout(preview);
    current_net_label = new QLabel("No surface selected", preview);
    preview_label = new QLabel("-", preview);
    preview_form->addRow("Current Net:", current_net_label);
    preview_form->addRow("Simplified Net:", preview_label);
    controls_layout()->addWidget(preview);
    finish_layout({"The simplified surface must stay within the position tolerance of the original",
                   "The kernel measures the deviation and refuses a result that exceeds it"},
                  "Simplify Surface");
    connect(surface_choice, &SurfaceChoice::surface_chosen, this, [this] { update_preview(); });
    connect(u_reduction_spin, &QSpinBox::valueChanged, this, [this] { update_preview(); });
    connect(v_reduction_spin, &QSpinBox::valueChanged, this, [this] { update_preview(); });
    connect(method_combo, &QComboBox::currentIndexChanged, this, [this] {
        update_parameter_availability();
        update_preview();
    });
    update_parameter_availability();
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
        current_net_label->setText("No surface selected");
        preview_label->setText("-");
        return;
    }
    SafeTolvane& binding = *application_->safe_kernel;
    const auto net = binding.get_surface_control_points(*surface);
    current_net_label->setText(net ? QString("%1 x %2").arg(net->u_count).arg(net->v_count)
                                   : QString("No control net (not a B-spline surface)"));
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
    const int simplified = application_->safe_kernel->simplify_surface(
        *surface, method(), position_tolerance_spin->value(), angular_tolerance_spin->value(), u_reduction_spin->value(),
        v_reduction_spin->value(), target_u_degree_spin->value(), target_v_degree_spin->value(),
        keep_boundary_check->isChecked());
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
    accept();
}
