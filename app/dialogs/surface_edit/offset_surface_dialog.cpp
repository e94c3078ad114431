/*
 * Offers a distance, a side and a sampling resolution, and turns them into one or two new
 * surfaces. Applying maps the side to a list of signed distances and asks the kernel for a surface
 * for each one. The handles that come back are then registered with the model together. A failed
 * offset does not stop the other: reasons are collected along the way, and the dialog is accepted
 * as soon as at least one surface is registered.
 */
#include "dialogs/surface_edit/offset_surface_dialog.h"

#include "binding/safe_tolvane.h"
#include "support/debug_config.h"
#include "gui/whole_value_spin_box.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

OffsetSurfaceDialog::OffsetSurfaceDialog(VellaroApplication* application)
    : SurfaceEditDialog("Offset Surface", "Select Surface to Offset", application)
{
    setMinimumSize(500, 550);
    auto* grid = new QGridLayout;
    distance_spin = new WholeValueSpinBox(this);
    // The decimals come before the minimum because a double spin box rounds its limits to the
    // decimals in force.
    distance_spin->setDecimals(2);
    distance_spin->setMinimum(0.01);
    distance_spin->setValue(1.0);
    direction_combo = new QComboBox(this);
    direction_combo->addItems({"Positive", "Negative", "Both"});
    resolution_spin = new QSpinBox(this);
    resolution_spin->setRange(5, 100);
    resolution_spin->setValue(35);
    resolution_spin->setToolTip("Sampling resolution for offset computation (5-100)\n"
                                "Higher values = more accurate but slower");
    grid->addWidget(new QLabel("Offset Distance:", this), 0, 0);
    grid->addWidget(distance_spin, 0, 1);
    grid->addWidget(new QLabel("Normal Direction:", this), 1, 0);
    grid->addWidget(direction_combo, 1, 1);
    grid->addWidget(new QLabel("Resolution:", this), 2, 0);
    grid->addWidget(resolution_spin, 2, 1);
    controls_layout()->addLayout(grid);
    finish_layout({"Select a surface and specify offset distance and resolution",
                   "Positive/Negative direction based on surface normal",
                   "'Both' creates two offset surfaces (positive and negative)",
                   "Higher resolution = more accurate but slower computation"},
                  "Offset Surface");
}

int OffsetSurfaceDialog::create_offset_surface(int surface, double signed_distance, std::string& failure) const
{
    SafeTolvane* kernel = binding();
    if (kernel == nullptr) {
        failure = "no kernel is loaded";
        return 0;
    }
    // A failed exact offset falls through to the sampled one, so the caller gets an error only
    // when neither gives a handle above 0. The resolution has no part in the exact offset.
    if (kernel_offers("create_procedural_offset_surface")) {
        const int handle = kernel->create_procedural_offset_surface(surface, signed_distance);
        if (handle > 0) {
            return handle;
        }
        // The reason is read at once, before another kernel call can replace it. It stays the
        // reported one if the sampled offset is not offered, and is overwritten if that fails too.
        failure = kernel_error();
    }
    if (kernel_offers("create_offset_surface")) {
        const int handle = kernel->create_offset_surface(surface, signed_distance, resolution_spin->value());
        if (handle > 0) {
            return handle;
        }
        failure = kernel_error();
    }
    if (failure.empty()) {
        failure = "the kernel offers no offset surface";
    }
    return 0;
}

Json OffsetSurfaceDialog::get_parameters() const
{
    return {{"surface_handle", chosen_surface_value()},
            {"distance", distance_spin->value()},
            {"direction", direction_combo->currentText().toLower().toStdString()},
            {"resolution", resolution_spin->value()}};
}

void OffsetSurfaceDialog::apply()
{
    const auto surface = chosen_surface();
    if (!surface) {
        show_error("Invalid input: No surface selected");
        return;
    }
    const double distance = distance_spin->value();
    std::vector<double> distances;
    // The index follows the order of the combo's items: 0 positive, 1 negative, 2 both. With a
    // distance of 2.5, "Both" passes the two tests below and gives 2.5 and -2.5, while "Negative"
    // gives only -2.5.
    const int side = direction_combo->currentIndex();
    if (side != 1) {
        distances.push_back(distance);
    }
    if (side != 0) {
        distances.push_back(-distance);
    }
    std::vector<int> made;
    QStringList failures;
    for (const double signed_distance : distances) {
        std::string failure;
        const int handle = create_offset_surface(*surface, signed_distance, failure);
        if (handle > 0) {
            made.push_back(handle);
        } else {
            failures << QString("offset at %1 failed: %2").arg(signed_distance).arg(QString::fromStdString(failure));
        }
    }
    const std::vector<int> registered = register_results(made, "offset_surface");
    // Surfaces the kernel made can still be missing from the model, so the counts are compared:
    // two made and one registered adds this reason.
    if (registered.size() < made.size()) {
        failures << "the model refused a new offset surface";
    }
    if (registered.empty()) {
        debug_config::debug_error("surface", "No offset surfaces created");
        show_error("Failed to create any offset surfaces: " + failures.join("; "));
        return;
    }
    debug_config::debug_success("kernel", "Offset surfaces created: " + std::to_string(registered.size()));
    if (!failures.isEmpty()) {
        show_warning("Some offsets were not made: " + failures.join("; "));
    }
    accept();
}
