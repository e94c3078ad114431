/*
 * Grows a chosen surface by a length typed for each of its four sides. The constructor builds the
 * controls, the preset buttons only fill the length boxes, and apply reads the boxes when the
 * apply button is pressed. The side order u-min, u-max, v-min, v-max ties labels, boxes, presets
 * and kernel arguments together by index, so a change of order has to be made in all of them at
 * once. The chosen surface itself stays in the model next to the extended one.
 */
#include "dialogs/surface_edit/surface_extension_dialog.h"

#include "binding/safe_tolvane.h"
#include "support/debug_config.h"
#include "gui/whole_value_spin_box.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr std::array<const char*, 4> side_labels = {"U-min (start):", "U-max (end):", "V-min (start):", "V-max (end):"};
// Wording for the failure message, indexed like the labels above it.
constexpr std::array<const char*, 4> side_names = {"u-min", "u-max", "v-min", "v-max"};

struct Preset {
    const char* text;
    std::array<double, 4> lengths;
};

// Lengths stand in side order, so "U+ 0.5" fills slot 1 (u-max) and sets the other sides to 0.
// "Clear" needs no code of its own, because a preset writes all four boxes.
constexpr std::array<Preset, 6> presets = {{
    {"U+ 0.5", {0.0, 0.5, 0.0, 0.0}},
    {"U- 0.5", {0.5, 0.0, 0.0, 0.0}},
    {"V+ 0.5", {0.0, 0.0, 0.0, 0.5}},
    {"V- 0.5", {0.0, 0.0, 0.5, 0.0}},
    {"All 0.3", {0.3, 0.3, 0.3, 0.3}},
    {"Clear", {0.0, 0.0, 0.0, 0.0}},
}};

} // namespace

SurfaceExtensionDialog::SurfaceExtensionDialog(VellaroApplication* application)
    : SurfaceEditDialog("Surface Extension", "Select Surface to Extend", application)
{
    setMinimumSize(500, 700);
    auto* lengths = new QGroupBox("Extension Parameters", this);
    auto* length_grid = new QGridLayout(lengths);
    for (std::size_t side = 0; side < length_spins.size(); ++side) {
        length_spins[side] = new WholeValueSpinBox(lengths);
        length_spins[side]->setDecimals(2);
        length_spins[side]->setMinimum(0.0);
        length_grid->addWidget(new QLabel(side_labels[side], lengths), static_cast<int>(side), 0);
        length_grid->addWidget(length_spins[side], static_cast<int>(side), 1);
    }
    controls_layout()->addWidget(lengths);

    auto* type = new QGroupBox("Extension Type", this);
    auto* type_grid = new QGridLayout(type);
    extension_combo = new QComboBox(type);
    extension_combo->addItems({"G1 (Linear)", "G2 (Natural)", "Reflection"});
    // The text has to match an item exactly; otherwise the combo would stay on its first entry,
    // the linear one.
    extension_combo->setCurrentText("G2 (Natural)");
    type_grid->addWidget(new QLabel("Continuity Type:", type), 0, 0);
    type_grid->addWidget(extension_combo, 0, 1);
    controls_layout()->addWidget(type);

    auto* quick = new QGroupBox("Quick Presets", this);
    auto* quick_grid = new QGridLayout(quick);
    for (std::size_t i = 0; i < presets.size(); ++i) {
        auto* button = new QPushButton(presets[i].text, quick);
        // Four buttons to a row: i = 4 ("All 0.3") lands in row 1, column 0.
        quick_grid->addWidget(button, static_cast<int>(i / 4), static_cast<int>(i % 4));
        const auto values = presets[i].lengths;
        connect(button, &QPushButton::clicked, this,
                [this, values] { apply_preset(values[0], values[1], values[2], values[3]); });
    }
    controls_layout()->addWidget(quick);
    finish_layout({"Enter positive values for extension lengths", "G2 Natural provides smooth curvature continuity",
                   "G1 Linear provides tangent continuity", "Reflection mirrors surface geometry"},
                  "Extend Surface");
}

void SurfaceExtensionDialog::apply_preset(double u_min, double u_max, double v_min, double v_max)
{
    const std::array<double, 4> values = {u_min, u_max, v_min, v_max};
    for (std::size_t side = 0; side < values.size(); ++side) {
        length_spins[side]->setValue(values[side]);
    }
}

int SurfaceExtensionDialog::extension_type() const
{
    // The kernel's codes: 0 natural, 1 linear, 2 reflection; the combo lists linear first.
    constexpr std::array<int, 3> codes = {1, 0, 2};
    // The table is indexed by combo position, so it must be kept in step with the items added in
    // the constructor: "G2 (Natural)" is index 1 and gives code 0.
    return codes[static_cast<std::size_t>(extension_combo->currentIndex())];
}

Json SurfaceExtensionDialog::get_parameters() const
{
    const auto surface = chosen_surface();
    // An array even though at most one surface can be chosen; it is empty when none is.
    return {{"selected_surfaces", surface ? Json::array({*surface}) : Json::array()},
            {"u_min_extend", length_spins[0]->value()},
            {"u_max_extend", length_spins[1]->value()},
            {"v_min_extend", length_spins[2]->value()},
            {"v_max_extend", length_spins[3]->value()},
            {"extension_type", extension_type()}};
}

void SurfaceExtensionDialog::apply()
{
    const auto surface = chosen_surface();
    if (!surface) {
        show_error("Invalid input: No surface selected");
        return;
    }
    std::array<double, 4> lengths{};
    bool any = false;
    for (std::size_t side = 0; side < lengths.size(); ++side) {
        lengths[side] = length_spins[side]->value();
        any = any || lengths[side] > 0.0;
    }
    if (!any) {
        show_error("Invalid input: At least one extension length must be greater than zero");
        return;
    }
    // Has to come before the loop, which dereferences binding() without a check, and binding()
    // gives none while no library is bound.
    if (!kernel_offers("extend_surface")) {
        show_error("Failed to extend surfaces: the kernel offers no surface extension");
        return;
    }
    // The kernel extends one side per call, so the sides are extended one after another, each on
    // the previous result; only the last result stays.
    int current = *surface;
    for (std::size_t side = 0; side < lengths.size(); ++side) {
        if (lengths[side] <= 0.0) {
            continue;
        }
        // One nonzero length per call: 0.5 for u-max and v-max gives (0, 0.5, 0, 0) on the chosen
        // surface, then (0, 0, 0, 0.5) on that result.
        std::array<double, 4> one_side{};
        one_side[side] = lengths[side];
        const int extended =
            binding()->extend_surface(current, one_side[0], one_side[1], one_side[2], one_side[3], extension_type());
        // The error text is fetched before the deletion below, since that is another kernel call
        // and could replace it.
        const std::string reason = extended > 0 ? std::string() : kernel_error();
        // An intermediate result is dropped whether or not the step from it succeeded, so a
        // failure on a later side leaves nothing behind. The test keeps the user's own surface
        // from being deleted on the first step.
        if (current != *surface) {
            delete_surfaces({current});
        }
        if (extended <= 0) {
            debug_config::debug_error("surface", "Surface extension failed");
            show_error(QString("Failed to extend surface on the %1 side: %2")
                           .arg(side_names[side], QString::fromStdString(reason)));
            return;
        }
        current = extended;
    }
    // A refused surface has already been deleted from the kernel by register_results, so no
    // cleanup is needed here.
    if (register_results({current}, "").empty()) {
        show_error("Failed to extend surfaces: the model refused the extended surface");
        return;
    }
    debug_config::debug_success("kernel", "Extended surface " + std::to_string(*surface) + " into " +
                                              std::to_string(current));
    accept();
}
