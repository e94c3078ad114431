// The two forms in which commands open their dialogs, and the release of non-modal dialogs.
#include "core/application.h"

#include "support/debug_config.h"
#include "support/guarded.h"

#include <QDialog>

#include <algorithm>

namespace {

// Logs the failure line of a command and its further output.
void report_dialog_failure(VellaroApplication& application, const VellaroApplication::DialogTexts& texts,
                           const std::string& error)
{
    application.log_message(texts.failure_prefix + error);
    if (texts.after_failure) {
        texts.after_failure(error);
    }
}

} // namespace

void VellaroApplication::register_command(const std::string& handler_name, ActionDispatcher::Handler handler)
{
    dispatcher_.register_handler(handler_name, std::move(handler));
}

bool VellaroApplication::has_command(const std::string& handler_name) const
{
    return dispatcher_.has_handler(handler_name);
}

void VellaroApplication::run_named_command(const std::string& handler_name)
{
    dispatcher_.run_command(handler_name);
}

bool VellaroApplication::run_modal_dialog(const DialogFactory& make_dialog, const DialogTexts& texts)
{
    return guarded::run_guarded(
        [&] {
            if (!texts.opening.empty()) {
                log_message(texts.opening);
            }
            const std::unique_ptr<QDialog> dialog = make_dialog();
            if (dialog->exec() != 0) {
                log_message(texts.success);
            } else if (!texts.cancelled.empty()) {
                log_message(texts.cancelled);
            }
            return true;
        },
        [&](const std::string& error) { report_dialog_failure(*this, texts, error); }, false);
}

bool VellaroApplication::open_non_modal_dialog(const DialogFactory& make_dialog, const DialogTexts& texts)
{
    return guarded::run_guarded(
        [&] {
            if (!texts.opening.empty()) {
                log_message(texts.opening);
            }
            std::unique_ptr<QDialog> made = make_dialog();
            // Set after construction, so that a dialog that made itself modal still lets the user
            // pick in the view.
            made->setWindowModality(Qt::NonModal);
            made->show();
            // From here the list owns the dialog; `_cleanup_dialog` releases it when it finishes.
            QDialog* dialog = made.release();
            _active_dialogs.emplace_back(dialog);
            connect(dialog, &QDialog::finished, this, [this, dialog] { _cleanup_dialog(dialog); });
            log_message(texts.success);
            return true;
        },
        [&](const std::string& error) { report_dialog_failure(*this, texts, error); }, false);
}

void VellaroApplication::_cleanup_dialog(QDialog* dialog)
{
    const auto listed = std::find(_active_dialogs.begin(), _active_dialogs.end(), dialog);
    if (listed == _active_dialogs.end()) {
        return;
    }
    _active_dialogs.erase(listed);
    debug_config::debug_print("ui", std::string("🧹 Cleaned up dialog reference: ") + dialog->metaObject()->className());
    // Deferred, because the dialog may still be delivering its own `finished`.
    dialog->deleteLater();
}

void VellaroApplication::close_active_dialogs()
{
    // Closing emits `finished`, which already takes the dialog out of the list.
    const std::vector<QPointer<QDialog>> open_dialogs = _active_dialogs;
    for (const QPointer<QDialog>& dialog : open_dialogs) {
        if (dialog != nullptr) {
            dialog->close();
            _cleanup_dialog(dialog);
        }
    }
    _active_dialogs.clear();
}
