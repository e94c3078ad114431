/*
 * Offers the model's surfaces in a list and has the kernel build a transposed copy of the chosen
 * one. The new handle goes to the opener's callback, which decides whether the model takes it. The
 * dialog closes as accepted only after that step; each failure shows a message and leaves it open
 * for another try.
 */
#include "dialogs/continuity/swap_uv_dialog.h"

#include "binding/safe_tolvane.h"
#include "support/debug_config.h"
#include "dialogs/continuity/continuity_services.h"
#include "gui/text_tones.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

SwapUVDialog::SwapUVDialog(VellaroApplication* cad_app_, const QString& title, ResultCallback callback_)
    : cad_app(cad_app_), callback(std::move(callback_)),
      kernel(&surface_curve_dialogs::dialog_kernel(cad_app_, own_kernel_)),
      show_message(surface_curve_dialogs::message_boxes_for(this))
{
    // An opener may pass an empty title, which falls back to the same text as the default
    // argument.
    setWindowTitle(title.isEmpty() ? QString("Swap UV") : title);
    setMinimumSize(400, 350);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel("Swap UV Directions");
    heading->setAlignment(Qt::AlignCenter);
    heading->setStyleSheet("font: bold 14px;");
    layout->addWidget(heading);
    auto* subtitle = new QLabel("Exchange U and V parametrization directions");
    subtitle->setAlignment(Qt::AlignCenter);
    layout->addWidget(subtitle);

    auto* selection = new QGroupBox("Surface Selection");
    auto* selection_layout = new QVBoxLayout(selection);
    selection_layout->addWidget(new QLabel("Select Surface:"));
    surface_combo = new QComboBox;
    selection_layout->addWidget(surface_combo);
    layout->addWidget(selection);
    // Has to follow the creation of surface_combo, which it fills.
    populate_surface_list();

    auto* info = new QGroupBox("Operation Info");
    auto* info_layout = new QVBoxLayout(info);
    auto* info_label = new QLabel("• Swaps U ↔ V parametrization\n"
                                  "• Control point grid transposed (m×n → n×m)\n"
                                  "• Knot vectors exchanged\n"
                                  "• Degrees swapped (degU ↔ degV)\n"
                                  "• Creates new surface (original unchanged)");
    info_label->setStyleSheet("color: palette(window-text); font-size: 10px;");
    info_layout->addWidget(info_label);
    layout->addWidget(info);

    auto* note = new QLabel("Uses transpose_bspline_surface()");
    note->setAlignment(Qt::AlignCenter);
    note->setStyleSheet(text_tones::style(TextTone::hint) + " font-style: italic; font-size: 9px;");
    layout->addWidget(note);

    auto* buttons = new QHBoxLayout;
    auto* swap_button = new QPushButton("Swap UV");
    connect(swap_button, &QPushButton::clicked, this, &SwapUVDialog::swap_uv);
    auto* cancel_button = new QPushButton("Cancel");
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(swap_button);
    buttons->addWidget(cancel_button);
    layout->addLayout(buttons);
}

// Defined here because the header only forward-declares SafeTolvane, and destroying the unique_ptr
// member needs the complete type.
SwapUVDialog::~SwapUVDialog() = default;

void SwapUVDialog::populate_surface_list() { continuity_dialogs::fill_surface_lists(cad_app, {surface_combo}); }

// Runs in the order choose, transpose, hand over, accept. An early return leaves the chosen
// surface as it was and no new surface behind.
void SwapUVDialog::swap_uv()
{
    // The item's data carries the surface handle; it is invalid when the list is empty or the
    // current item has no data.
    const QVariant chosen = surface_combo->currentData();
    if (!chosen.isValid()) {
        show_message(QMessageBox::Warning, "No Surface", "Please select a surface to swap UV.");
        return;
    }
    const int handle = chosen.toInt();
    debug_config::debug_print("kernel", "🔄 Swapping UV for surface " + std::to_string(handle));
    const std::optional<int> swapped = kernel->transpose_bspline_surface(handle);
    if (!swapped) {
        // The reason is fetched from the kernel right after the failed call, before any other
        // kernel call is made here.
        show_message(QMessageBox::Critical, "Error",
                     "Failed to swap UV: " + continuity_dialogs::binding_failure(*kernel));
        return;
    }
    debug_config::debug_success("kernel", "UV swap successful: " + std::to_string(handle) + " → " +
                                              std::to_string(*swapped));
    // The callback is tested first because calling an empty std::function throws. Without one, the
    // new surface stays in the kernel and the dialog accepts. If surface 7 gives surface 12, the
    // callback gets handle 12 and original_handle 7, and returning false means it refused the
    // result.
    if (callback && !callback(Json{{"handle", *swapped}, {"type", "swapped_surface"}, {"original_handle", handle}})) {
        // The model could not take the new surface: it goes, so the kernel holds nothing unseen.
        kernel->delete_surface(*swapped);
        // Only the number is used from here on; the surface behind it is already deleted.
        show_message(QMessageBox::Critical, "Error",
                     QString("Failed to swap UV: surface %1 could not be added to the model").arg(*swapped));
        return;
    }
    accept();
}
