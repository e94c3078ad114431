/*
 * Builds the frame the surface dialogs share and gives them guarded access to the kernel and the
 * entity registry. The constructor lays out the heading, the surface choice and an empty controls_
 * layout; finish_layout then adds the notes and buttons, with the apply button leading to the
 * subclass's apply(). New geometry passes through register_results, which deletes from the kernel
 * what the registry refuses. Kernel calls go through binding(), which gives null unless a kernel
 * is loaded.
 */
#include "dialogs/surface_edit/surface_edit_dialog.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/debug_config.h"
#include "dialogs/surface_curves/run_progress.h"
#include "dialogs/surface_edit/surface_choice.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/text_tones.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

SurfaceEditDialog::SurfaceEditDialog(const QString& title, const QString& choice_title, VellaroApplication* application)
    : application_(application)
{
    setWindowTitle(title);
    main_layout_ = new QVBoxLayout(this);
    main_layout_->setSpacing(15);
    main_layout_->setContentsMargins(15, 15, 15, 15);
    auto* heading = new QLabel(title, this);
    heading->setStyleSheet("font: bold 14px;");
    main_layout_->addWidget(heading);
    surface_choice = new SurfaceChoice(choice_title, application, this);
    main_layout_->addWidget(surface_choice);
    // Reserves the place between the surface choice and the notes, so widgets added to controls_
    // later still appear above the buttons.
    controls_ = new QVBoxLayout;
    main_layout_->addLayout(controls_);
}

void SurfaceEditDialog::finish_layout(const QStringList& information, const QString& apply_text)
{
    auto* info = new QLabel(information.join('\n'), this);
    info->setStyleSheet(text_tones::style(TextTone::hint) + " font: 9px;");
    main_layout_->addWidget(info);
    auto* buttons = new QHBoxLayout;
    apply_button = new QPushButton(apply_text, this);
    auto* cancel = new QPushButton("Cancel", this);
    buttons->addWidget(apply_button);
    buttons->addWidget(cancel);
    main_layout_->addLayout(buttons);
    connect(apply_button, &QPushButton::clicked, this, [this] { apply(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Accepting and rejecting both pass through here, so the viewport does not stay in picking mode
// for a dialog that has finished.
void SurfaceEditDialog::done(int result)
{
    surface_choice->cancel_surface_picking();
    QDialog::done(result);
}

void SurfaceEditDialog::closeEvent(QCloseEvent* event)
{
    // QDialog's handler may go on to reject() and so to done(), which cancels a second time; that
    // is harmless, as cancelling is repeatable.
    surface_choice->cancel_surface_picking();
    QDialog::closeEvent(event);
}

SafeTolvane* SurfaceEditDialog::binding() const
{
    if (application_ == nullptr || application_->safe_kernel == nullptr || !application_->safe_kernel->is_loaded()) {
        return nullptr;
    }
    return application_->safe_kernel.get();
}

bool SurfaceEditDialog::kernel_offers(std::string_view function) const
{
    const SafeTolvane* bound = binding();
    return bound != nullptr && bound->library()->has(function);
}

std::optional<int> SurfaceEditDialog::chosen_surface() const
{
    return surface_choice->selected_surface();
}

Json SurfaceEditDialog::chosen_surface_value() const
{
    const auto surface = chosen_surface();
    // With no surface chosen this is a JSON null, not a missing value or a zero handle.
    return surface ? Json(*surface) : Json();
}

std::string SurfaceEditDialog::kernel_error() const
{
    SafeTolvane* bound = binding();
    return bound == nullptr ? std::string() : bound->last_kernel_error();
}

void SurfaceEditDialog::show_error(const QString& text)
{
    // Stored before the message box opens, because the box blocks until the user closes it.
    last_message = text;
    QMessageBox::critical(this, "Error", text);
}

void SurfaceEditDialog::show_warning(const QString& text)
{
    last_message = text;
    QMessageBox::warning(this, "Warning", text);
}

void SurfaceEditDialog::show_success(const QString& text)
{
    last_message = text;
    QMessageBox::information(this, "Success", text);
}

// Returns the handles the registry took, in their given order, so the result can be shorter than
// the input. Without a registry every handle counts as refused. An empty entity_type uses the
// registry call that takes the handle alone.
std::vector<int> SurfaceEditDialog::register_results(const std::vector<int>& handles, const std::string& entity_type)
{
    EntityLifecycleManager* registry = application_ == nullptr ? nullptr : application_->entity_lifecycle_manager.get();
    std::vector<int> registered;
    for (const int handle : handles) {
        const bool taken = registry != nullptr &&
                           (entity_type.empty() ? registry->on_entity_created(handle)
                                                : registry->on_entity_created(handle, entity_type));
        if (taken) {
            registered.push_back(handle);
        } else {
            debug_config::debug_error("surface", "Entity registry refused handle " + std::to_string(handle));
            // The handle's range picks the matching delete call: 40012 is deleted as a surface,
            // while 39999 and 50000 go to delete_curves.
            const bool is_surface = handle >= 40000 && handle < 50000;
            if (is_surface) {
                delete_surfaces({handle});
            } else {
                delete_curves({handle});
            }
        }
    }
    return registered;
}

std::optional<int> SurfaceEditDialog::run_with_progress(const QString& label,
                                                        std::function<int(tolvane_progress_callback, void*)> body)
{
    // The dialog may be destroyed while the kernel works, so the warning below is shown only if
    // this pointer still holds. The clean-up lambda captures the kernel pointer instead of the
    // dialog for the same reason. An empty result is reported as a cancellation.
    const QPointer<SurfaceEditDialog> alive(this);
    SafeTolvane* kernel = binding();
    const auto made = run_with_kernel_progress(this, label, std::move(body), [kernel](int handle) {
        if (kernel != nullptr) {
            kernel->delete_surface(handle);
        }
    });
    if (!made && !alive.isNull()) {
        show_warning(QStringLiteral("Cancelled: the kernel stopped and kept nothing"));
    }
    return made;
}

void SurfaceEditDialog::delete_surfaces(const std::vector<int>& handles) const
{
    if (SafeTolvane* kernel = binding()) {
        for (const int handle : handles) {
            kernel->delete_surface(handle);
        }
    }
}

void SurfaceEditDialog::delete_curves(const std::vector<int>& handles) const
{
    if (SafeTolvane* kernel = binding()) {
        for (const int handle : handles) {
            kernel->delete_curve(handle);
        }
    }
}

// Removal goes through the registry, not straight to the kernel as in delete_surfaces, because
// these handles are already entities of the model.
void SurfaceEditDialog::withdraw_registered(const std::vector<int>& handles) const
{
    if (application_ == nullptr || application_->entity_lifecycle_manager == nullptr) {
        return;
    }
    for (const int handle : handles) {
        application_->entity_lifecycle_manager->delete_entity(handle);
    }
}

bool SurfaceEditDialog::register_in_place_of(int original, int made, bool replace, const std::string& entity_type)
{
    // The new surface is registered before the original is withdrawn, so a refusal leaves the
    // original in the model. On false, register_results has already passed the refused handle on
    // for deletion, and the caller must not use it again.
    if (register_results({made}, entity_type).empty()) {
        return false;
    }
    if (replace) {
        withdraw_registered({original});
    }
    return true;
}
