/*
 * Asks the kernel for one or all four boundary curves of the chosen surface and adds them to the
 * model as a complete set. The combo's row is passed on as the kernel's boundary code, and it also
 * decides how many curves to expect. If the kernel makes too few or the model refuses one, what
 * was made is taken back and an error shown; the dialog is accepted only when the whole set is
 * registered.
 */
#include "dialogs/surface_edit/boundary_curves_dialog.h"

#include "binding/safe_tolvane.h"
#include "support/debug_config.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace {

// The kernel's boundary codes follow the combo's rows: 0 all four, then u-min, u-max, v-min, v-max.
constexpr int all_boundaries = 0;
constexpr int boundary_count = 4;

} // namespace

BoundaryCurvesDialog::BoundaryCurvesDialog(VellaroApplication* application)
    : SurfaceEditDialog("Extract Boundary Curves", "Select Surface", application)
{
    setMinimumSize(500, 550);
    auto* grid = new QGridLayout;
    boundary_combo = new QComboBox(this);
    boundary_combo->addItems({"All Boundaries", "U-min", "U-max", "V-min", "V-max"});
    grid->addWidget(new QLabel("Boundary to Extract:", this), 0, 0);
    grid->addWidget(boundary_combo, 0, 1);
    controls_layout()->addLayout(grid);
    finish_layout({"Select a surface and choose which boundaries to extract",
                   "'All Boundaries' extracts all four edges"},
                  "Extract Curves");
}

Json BoundaryCurvesDialog::get_parameters() const
{
    return {{"surface_handle", chosen_surface_value()}, {"boundary_type", boundary_combo->currentText().toStdString()}};
}

void BoundaryCurvesDialog::apply()
{
    const auto surface = chosen_surface();
    if (!surface) {
        show_error("Invalid input: No surface selected");
        return;
    }
    // Tested before the call, so a kernel without this function gives a message and nothing is
    // attempted.
    if (!kernel_offers("extract_boundary_curves")) {
        show_error("Failed to extract boundary curves: the kernel offers no boundary extraction");
        return;
    }
    const int code = boundary_combo->currentIndex();
    const std::vector<int> made = binding()->extract_boundary_curves(*surface, code, boundary_count);
    if (made.empty()) {
        debug_config::debug_error("curve", "Boundary curve extraction failed");
        show_error("Failed to extract boundary curves: " + QString::fromStdString(kernel_error()));
        return;
    }
    const int count = static_cast<int>(made.size());
    // Row 0 expects 4 curves and every other row 1: U-max, code 2, passes with a single curve,
    // while 3 curves for "All Boundaries" count as a failure.
    const int expected = code == all_boundaries ? boundary_count : 1;
    // A partial result is no boundary set the user asked for: nothing of it stays.
    if (count < expected) {
        delete_curves(made);
        show_error(QString("Failed to extract boundary curves: the kernel made %1 of %2 curves").arg(count).arg(expected));
        return;
    }
    const std::vector<int> registered = register_results(made, "");
    // Fewer handles back than curves handed in means at least one was refused, so those that did
    // get in are withdrawn.
    if (registered.size() < made.size()) {
        withdraw_registered(registered);
        show_error("Failed to extract boundary curves: the model refused a curve");
        return;
    }
    debug_config::debug_success("kernel", "Extracted " + std::to_string(count) + " boundary curves");
    accept();
}
