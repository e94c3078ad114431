/*
 * Carries a curve dialog from input to result: the add_ methods build the form, chosen_curve() and
 * chosen_pair() check the input, the run_ methods call the kernel with a way to cancel, and
 * add_result() registers the new curve or removes it again. Failures on the way go through
 * show_box(), which also keeps the text. The kernel pointer is set in the constructor and handed
 * to each choice, so it has to be in place before add_curve_choice() is called. Both ways of
 * ending the dialog pass through stop_picking().
 */
#include "dialogs/curve_editing/curve_edit_dialog.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/debug_config.h"
#include "dialogs/surface_curves/run_progress.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/text_tones.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const EntityTable& no_entities()
{
    // Static, so that the reference bound in add_curve_choice() stays valid after the return.
    static const EntityTable empty;
    return empty;
}

} // namespace

CurveEditDialog::CurveEditDialog(const QString& title, VellaroApplication* app, const EntityTable* entities)
    : cad_app(app)
    , show_information(message_boxes::information(this))
    , ask_question(message_boxes::questions_for(this, QMessageBox::No))
    , entities_(entities)
{
    setWindowTitle(title);
    // The application's kernel is borrowed and own_kernel_ stays null; otherwise the dialog owns
    // one. Either way kernel is set from here on.
    if (app != nullptr && app->safe_kernel != nullptr) {
        kernel = app->safe_kernel.get();
    } else {
        // Loads the library by itself; a kernel already running in this process is shared.
        own_kernel_ = std::make_unique<SafeTolvane>();
        kernel = own_kernel_.get();
    }
    form_ = new QVBoxLayout(this);
    form_->setSpacing(15);
    form_->setContentsMargins(15, 15, 15, 15);
}

// Stands here because deleting own_kernel_ needs the full SafeTolvane type. Members are destroyed
// before the child widgets, so the destructor of a CurveChoice must not use its kernel pointer.
CurveEditDialog::~CurveEditDialog() = default;

CurveChoice* CurveEditDialog::add_curve_choice(const QString& title, CurveChoice::Mode mode)
{
    const bool registry = cad_app != nullptr && cad_app->entity_lifecycle_manager != nullptr;
    // An explicit table wins over the application's model, and with neither the list is empty and
    // shows its placeholder.
    const EntityTable& listed = entities_ != nullptr ? *entities_
                                : registry           ? cad_app->entity_lifecycle_manager->entities
                                                     : no_entities();
    auto* choice = new CurveChoice(title, cad_app, kernel, listed, mode);
    // Remembered for stop_picking(); the pointers own nothing, as the choices belong to the dialog
    // through its layout.
    choices_.push_back(choice);
    form_->addWidget(choice);
    return choice;
}

void CurveEditDialog::add_heading(const QString& text)
{
    auto* heading = new QLabel(text);
    heading->setStyleSheet("font: bold 14px;");
    form_->addWidget(heading);
}

void CurveEditDialog::add_hint(const QString& text)
{
    auto* hint = new QLabel(text);
    hint->setWordWrap(true);
    hint->setStyleSheet(text_tones::style(TextTone::hint) + " font-size: 9px;");
    form_->addWidget(hint);
}

// Returns the run button unconnected, so the caller decides what it does. Cancel goes through
// reject() to done(), which ends picking.
QPushButton* CurveEditDialog::add_buttons(const QString& run_text)
{
    auto* row = new QHBoxLayout;
    auto* run = new QPushButton(run_text);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(run);
    row->addWidget(cancel);
    form_->addLayout(row);
    return run;
}

bool CurveEditDialog::kernel_offers(std::initializer_list<std::string_view> names) const
{
    if (kernel == nullptr || !kernel->is_loaded()) {
        return false;
    }
    // With an empty list of names the answer is true as soon as the library is loaded.
    return std::all_of(names.begin(), names.end(),
                       [this](std::string_view name) { return kernel->library()->has(name); });
}

std::string CurveEditDialog::kernel_reason(const std::string& fallback) const
{
    const std::string reason = kernel != nullptr ? kernel->last_kernel_error() : std::string();
    return reason.empty() ? fallback : reason;
}

// After a false return the handle is dead and must not be used again. Without an application there
// is no registry, so the curve is always discarded.
bool CurveEditDialog::register_new_curve(int handle, const std::optional<std::string>& entity_type)
{
    const bool registered = cad_app != nullptr && cad_app->entity_lifecycle_manager != nullptr &&
                            cad_app->entity_lifecycle_manager->on_entity_created(handle, entity_type);
    if (!registered) {
        discard_kernel_curve(handle);
    }
    return registered;
}

bool CurveEditDialog::add_result(int handle, const QString& what, const std::optional<std::string>& entity_type)
{
    if (register_new_curve(handle, entity_type)) {
        return true;
    }
    show_failure(QStringLiteral("The %1 could not be added to the model; nothing was changed").arg(what));
    return false;
}

std::optional<int> CurveEditDialog::chosen_curve(const CurveChoice* choice)
{
    const auto curve = choice->selected_curve();
    if (!curve) {
        show_failure(QStringLiteral("Invalid input: No curve selected"));
    }
    return curve;
}

// The pair keeps the order of the two choices. Choosing curve 4 in both is refused, since the two
// lists are independent and do not exclude each other's curve.
std::optional<std::pair<int, int>> CurveEditDialog::chosen_pair(const CurveChoice* first, const CurveChoice* second)
{
    const auto a = first->selected_curve();
    const auto b = second->selected_curve();
    if (!a || !b) {
        show_failure(QStringLiteral("Invalid input: choose two curves"));
        return std::nullopt;
    }
    if (*a == *b) {
        show_failure(QStringLiteral("Invalid input: choose two different curves"));
        return std::nullopt;
    }
    return std::pair{*a, *b};
}

void CurveEditDialog::discard_kernel_curve(int handle)
{
    // Zero and negative handles are not passed to the kernel.
    if (handle > 0 && kernel != nullptr) {
        kernel->delete_curve(handle);
    }
}

bool CurveEditDialog::delete_model_curve(int handle)
{
    return cad_app != nullptr && cad_app->entity_lifecycle_manager != nullptr &&
           cad_app->entity_lifecycle_manager->delete_entity(handle);
}

std::function<void(int)> CurveEditDialog::curve_discarder() const
{
    // Copies the kernel pointer instead of capturing the dialog, so the function reads no dialog
    // member when it runs; the kernel must still exist then.
    SafeTolvane* binding = kernel;
    return [binding](int handle) {
        if (binding != nullptr) {
            binding->delete_curve(handle);
        }
    };
}

std::optional<int> CurveEditDialog::run_cancellable(const QString& label, std::function<int()> body)
{
    return run_off_gui_thread(this, label, std::move(body), curve_discarder());
}

std::optional<int> CurveEditDialog::run_with_progress(const QString& label,
                                                      std::function<int(tolvane_progress_callback, void*)> body)
{
    // The dialog may be destroyed while the run is waiting, so the warning is shown only if it is
    // still there. An empty result means cancelled; a failure of the kernel comes back as a value
    // for the caller to judge.
    const QPointer<CurveEditDialog> alive(this);
    const auto made = run_with_kernel_progress(this, label, std::move(body), curve_discarder());
    if (!made && !alive.isNull()) {
        show_warning(QStringLiteral("Cancelled: the kernel stopped and kept nothing"));
    }
    return made;
}

void CurveEditDialog::show_failure(const QString& text, const QString& title)
{
    show_box(true, title, text);
}

void CurveEditDialog::show_warning(const QString& text)
{
    show_box(false, QStringLiteral("Warning"), text);
}

void CurveEditDialog::show_box(bool critical, const QString& title, const QString& text)
{
    last_message_ = text;
    debug_config::debug_error("curve", text.toStdString());
    if (cad_app != nullptr) {
        cad_app->log_message((critical ? "❌ " : "⚠️ ") + text.toStdString());
    }
    // Window-modal and not blocking: the dialog stays as it was, with its choice and values.
    auto* box = new QMessageBox(critical ? QMessageBox::Critical : QMessageBox::Warning, title, text, QMessageBox::Ok,
                                this);
    // open() returns at once, so the box has to delete itself on closing; otherwise each message
    // would leave one behind until the dialog goes.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void CurveEditDialog::stop_picking()
{
    for (CurveChoice* choice : choices_) {
        choice->cancel_curve_picking();
    }
}

// accept() and reject() both arrive here, so the view leaves picking mode whichever button ends
// the dialog.
void CurveEditDialog::done(int result)
{
    stop_picking();
    QDialog::done(result);
}

void CurveEditDialog::closeEvent(QCloseEvent* event)
{
    // A visible dialog goes on from QDialog::closeEvent() to reject() and done(), which stops
    // picking again; the second call finds picking_ false and returns early. A hidden one does not
    // get that far, so the call is needed here.
    stop_picking();
    QDialog::closeEvent(event);
}
