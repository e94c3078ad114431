/*
 * Shows the type and parameter bounds of the chosen surface and makes a copy of it reversed along
 * U or V. Choosing a surface fills the information labels and enables the apply button. Applying
 * checks that the kernel has the function for the chosen direction, makes the copy and passes a
 * record of it to the callback. The copy belongs to this dialog until the callback accepts it, and
 * is deleted if that does not happen.
 */
#include "dialogs/surface_edit/reverse_surface_dialog.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/debug_config.h"
#include "dialogs/surface_edit/surface_choice.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

ReverseSurfaceDialog::ReverseSurfaceDialog(VellaroApplication* application, ResultCallback callback)
    : SurfaceEditDialog("Reverse Surface", "Select Surface to Reverse", application)
    , callback_(std::move(callback))
{
    setMinimumSize(450, 400);
    auto* directions = new QGroupBox("Select Direction to Reverse", this);
    auto* direction_layout = new QVBoxLayout(directions);
    direction_u = new QRadioButton("Reverse U Direction", directions);
    direction_v = new QRadioButton("Reverse V Direction", directions);
    direction_u->setChecked(true);
    direction_layout->addWidget(direction_u);
    direction_layout->addWidget(direction_v);
    controls_layout()->addWidget(directions);

    auto* information = new QGroupBox("Surface Information", this);
    auto* form = new QFormLayout(information);
    surface_type_label = new QLabel("Not selected", information);
    surface_bounds_label = new QLabel("Not selected", information);
    form->addRow("Surface Type:", surface_type_label);
    form->addRow("Parameter Bounds:", surface_bounds_label);
    controls_layout()->addWidget(information);
    finish_layout({"U Direction: reverses the parametrisation along U", "V Direction: reverses it along V"},
                  "Reverse Surface");
    // Applying stays disabled until a surface is chosen, because the labels and the action both
    // depend on one.
    apply_button->setEnabled(false);
    connect(surface_choice, &SurfaceChoice::surface_chosen, this, [this](int handle) {
        update_surface_info(handle);
        apply_button->setEnabled(true);
    });
}

void ReverseSurfaceDialog::update_surface_info(int handle)
{
    const auto info = application_->safe_kernel->get_surface_info(handle);
    surface_type_label->setText(info ? QString::fromStdString(info->type) : QString("Unknown to the kernel"));
    SafeTolvane* kernel = binding();
    // The type and the bounds are asked for separately, so one can be shown when the other is
    // unknown. Without a kernel binding the ranges have no value and the label says that the
    // bounds are not available.
    const auto ranges = kernel == nullptr ? std::nullopt : kernel->get_surface_parameter_ranges(handle);
    if (ranges) {
        surface_bounds_label->setText(QString("U [%1, %2], V [%3, %4]")
                                          .arg(ranges->u_min)
                                          .arg(ranges->u_max)
                                          .arg(ranges->v_min)
                                          .arg(ranges->v_max));
    } else {
        surface_bounds_label->setText("Bounds not available");
    }
}

void ReverseSurfaceDialog::apply()
{
    const auto surface = chosen_surface();
    if (!surface) {
        show_error("Please select a surface to reverse.");
        return;
    }
    // Radio buttons with the same parent exclude each other, so U being unchecked means V.
    const bool along_u = direction_u->isChecked();
    const QString direction = along_u ? "U" : "V";
    // The name, such as reverse_surface_u, serves only for the availability check and its message;
    // the call itself is one function that takes the direction as a flag.
    const QString function = "reverse_surface_" + direction.toLower();
    if (!kernel_offers(function.toStdString())) {
        show_error(QString("%1 function not available in kernel.").arg(function));
        return;
    }
    const int handle = binding()->reverse_surface(*surface, along_u);
    if (handle <= 0) {
        show_error("Failed to reverse surface: " + QString::fromStdString(kernel_error()));
        return;
    }
    const Json record = {{"type", "reversed_surface"},
                         {"handle", handle},
                         {"original_handle", *surface},
                         {"direction", direction.toStdString()},
                         {"name", "Reversed Surface " + direction.toStdString()}};
    // An empty callback counts as a refusal, and testing it first matters because calling an empty
    // std::function throws. After a refusal no model entry refers to the new surface, so its
    // handle is deleted here to keep it from staying behind in the kernel.
    if (!callback_ || !callback_(record)) {
        delete_surfaces({handle});
        show_error("Failed to reverse surface: the reversed surface could not be added to the model");
        return;
    }
    debug_config::debug_success("kernel", "REVERSE_DIALOG: Successfully created reversed surface " +
                                              std::to_string(handle));
    accept();
}
