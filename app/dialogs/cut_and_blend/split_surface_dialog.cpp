/*
 * Splits one picked surface in two along a line of constant U or V. The value is checked here, the
 * kernel makes both pieces in one direct call, and the pieces are registered in the model,
 * remembered and logged before the dialog is accepted. Failures show a message and leave the
 * dialog open for another try. The same widgets feed get_parameters, which reports the form
 * without changing it.
 */
#include "dialogs/cut_and_blend/split_surface_dialog.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/text_format.h"
#include "dialogs/surface_curves/surface_pick_group.h"
#include "dialogs/cut_and_blend/cut_and_blend_services.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SplitSurfaceDialog::SplitSurfaceDialog(VellaroApplication* cad_app_)
    : cad_app(cad_app_), kernel(&surface_curve_dialogs::dialog_kernel(cad_app_, own_kernel_)),
      show_message(surface_curve_dialogs::message_boxes_for(this))
{
    setWindowTitle("Split Surface");
    setMinimumSize(500, 550);
    QVBoxLayout* layout = surface_curve_dialogs::form_layout(this, "Split Surface");
    surface_group =
        new SurfacePickGroup(surface_curve_dialogs::model_entities(cad_app), cad_app, this, " surfaces to split");
    layout->addWidget(surface_group);

    auto* parameters = new QGroupBox("Split Parameters");
    auto* grid = new QGridLayout(parameters);
    grid->addWidget(new QLabel("Parameter Direction:"), 0, 0);
    parameter_type_combo = new QComboBox;
    parameter_type_combo->addItems({"U", "V"});
    grid->addWidget(parameter_type_combo, 0, 1);
    grid->addWidget(new QLabel("Parameter Value (0 to 1):"), 1, 0);
    // The box admits 0 and 1 themselves; split_surface refuses them with an explanation.
    parameter_spin = surface_curve_dialogs::number_box(0.0, 1.0, 0.5, 3, 0.05);
    grid->addWidget(parameter_spin, 1, 1);
    layout->addWidget(parameters);

    auto* info = new QLabel("The surface is cut along the iso line at the value, which lies strictly between 0 "
                            "and 1 of its parameter range.\nBoth pieces keep the surface's shape exactly; the "
                            "surface itself stays in the model.");
    info->setWordWrap(true);
    info->setStyleSheet("color: palette(window-text); font: 9px;");
    layout->addWidget(info);
    // The row's create button is returned by the helper and connected on the spot, so no member is
    // needed to hold it.
    connect(surface_curve_dialogs::add_create_row(this, layout, "Split Surface"), &QPushButton::clicked, this,
            &SplitSurfaceDialog::split_surface);
}

// Kept out of the header because destroying the unique_ptr member needs the complete SafeTolvane
// type, which is included here.
SplitSurfaceDialog::~SplitSurfaceDialog() = default;

// A snapshot of the form without validation: the surface may be null and the value 0 or 1, both of
// which split_surface would refuse.
Json SplitSurfaceDialog::get_parameters() const
{
    const auto surface = surface_group->current_surface();
    return {{"surface_handle", surface ? Json(*surface) : Json()},
            {"parameter_type", parameter_type_combo->currentText().toStdString()},
            {"parameter_value", parameter_spin->value()},
            {"method", "direct_native_interface"}};
}

// Unlike the snip and trim dialogs, this calls the kernel directly on the calling thread, so there
// is no cancelled outcome to handle.
void SplitSurfaceDialog::split_surface()
{
    const auto error = [this](const QString& text) { show_message(QMessageBox::Critical, "Split Surface", text); };
    const auto surface = surface_group->current_surface();
    if (!surface) {
        error("Please select a surface to split");
        return;
    }
    const double value = parameter_spin->value();
    // With the box's three decimals, the accepted values run from 0.001 to 0.999.
    if (value <= 0.0 || value >= 1.0) {
        error("The split value must lie strictly between 0 and 1: at either end one piece would be empty");
        return;
    }
    // Anything but U counts as V, which suffices because the combo holds just these two entries.
    const bool along_u = parameter_type_combo->currentText() == "U";
    const SurfaceSplitResult result = kernel->split_surface_at(*surface, along_u, value);
    // The pieces are read only after success; on failure the result's own error text goes into the
    // message.
    if (!result.success) {
        error(QString("Surface %1 could not be split: %2").arg(*surface).arg(QString::fromStdString(result.error)));
        return;
    }
    const std::vector<int> pieces = {result.pieces.first, result.pieces.second};
    if (!cut_and_blend_dialogs::register_surfaces(cad_app, *kernel, pieces)) {
        error("The pieces of the split could not be added to the model; nothing was kept");
        return;
    }
    // Assigned after registration, so a failed split leaves the previous handles untouched.
    created_surfaces = pieces;
    if (cad_app != nullptr) {
        cad_app->log_message(QString("✅ Split surface %1 at %2=%3 into surfaces %4")
                                 .arg(*surface)
                                 .arg(along_u ? "U" : "V")
                                 .arg(QString::fromStdString(text_format::format_real(value)))
                                 .arg(surface_curve_dialogs::handle_list(created_surfaces))
                                 .toStdString());
    }
    accept();
}
