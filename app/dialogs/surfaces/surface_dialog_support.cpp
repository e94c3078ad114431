/*
 * Carries a surface creation from a dialog's input to a registered entity, with one route for
 * failures. The create-and-register functions first check that the kernel exports the needed
 * function, then run the caller's creator, turn a result of 0 or less into a CreationError, and
 * pass a good handle to the registry. Failures travel as exceptions up to run_creation, which
 * shows them through the dialog's FailureDisplay. The remaining helpers read number fields and
 * list the registry's curves for the dialogs to offer.
 */
#include "dialogs/surfaces/surface_dialog_support.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/debug_config.h"
#include "support/entity_types.h"
#include "support/model_size.h"
#include "entities/entity_lifecycle_manager.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include <cmath>
#include <exception>

namespace surface_dialogs {

SafeTolvane& kernel_offering(SafeTolvane* kernel, const char* function)
{
    // The null test must come first, as the second operand dereferences the pointer. A null kernel
    // has no reason to give, so its message ends after "No kernel library is loaded".
    if (kernel == nullptr || !kernel->is_loaded()) {
        const auto reason = kernel == nullptr ? std::nullopt : kernel->kernel_unavailable_reason();
        throw CreationError{"No kernel library is loaded" +
                            (reason ? QString(": ") + QString::fromStdString(*reason) : QString())};
    }
    if (!kernel->library()->has(function)) {
        throw CreationError{QString("The loaded kernel has no %1").arg(function)};
    }
    return *kernel;
}

// With `what` "Sweep surface creation", a result of -3 and no kernel text, the user reads "Sweep
// surface creation failed (kernel code -3)"; a kernel text would follow after a colon.
int created_or_throw(const SafeTolvane& kernel, int result, const QString& what)
{
    if (result > 0) {
        return result;
    }
    const std::string reason = kernel.last_kernel_error();
    debug_config::debug_error("kernel", what.toStdString() + " failed with code ", result);
    throw CreationError{QString("%1 failed (kernel code %2)%3")
                            .arg(what)
                            .arg(result)
                            .arg(reason.empty() ? QString() : ": " + QString::fromStdString(reason))};
}

int made_or_throw(SafeTolvane* kernel, const char* function, const QString& what,
                  const std::function<int(SafeTolvane&)>& create)
{
    // kernel_offering throws on a null pointer, which is why `kernel` can be dereferenced below
    // without a further test.
    const int handle = create(kernel_offering(kernel, function));
    if (handle > 0) {
        return handle;
    }
    const std::string reason = kernel->last_kernel_error();
    throw CreationError{QString("%1 failed%2").arg(what, reason.empty() ? QString() : ": " + QString::fromStdString(reason))};
}

void register_or_discard(VellaroApplication* cad_app, SafeTolvane* kernel, int handle, bool is_surface,
                         const std::optional<std::string>& entity_type)
{
    EntityLifecycleManager* registry = cad_app == nullptr ? nullptr : cad_app->entity_lifecycle_manager.get();
    // Has to be read before on_entity_created runs: afterwards a record left by this call could
    // not be told from one that was there earlier, and the clean-up below might delete somebody
    // else's object.
    const bool known_before = registry != nullptr && registry->entities.contains(handle);
    bool registered = false;
    try {
        registered = registry != nullptr && registry->on_entity_created(handle, entity_type);
    } catch (const std::exception& error) {
        // An exception from the registry is logged and then handled like a refusal, so the
        // clean-up below still runs.
        debug_config::debug_error("geometry", "Registration of ", handle, " failed: ", error.what());
    }
    if (registered) {
        debug_config::debug_print("geometry", "📝 Registered ", handle, " with entity lifecycle manager");
        return;
    }
    // A record half made before the refusal goes with its kernel object; an object the registry
    // already held is not this call's to remove.
    if (registry != nullptr && !known_before && registry->entities.contains(handle)) {
        registry->delete_entity(handle);
    } else if (kernel != nullptr && !known_before) {
        // With no record in the registry the object is deleted straight from the kernel, and
        // `is_surface` picks the matching delete call.
        is_surface ? kernel->delete_surface(handle) : kernel->delete_curve(handle);
    }
    throw CreationError{registry == nullptr
                            ? QString("There is no entity registry to take the new object; it was discarded")
                            : QString("The entity registry did not take the new object %1; it was discarded")
                                  .arg(handle)};
}

void create_and_register(VellaroApplication* cad_app, const char* function, const QString& what,
                         const std::function<int(SafeTolvane&)>& create,
                         const std::optional<std::string>& entity_type)
{
    // A null application becomes a null kernel, which kernel_offering reports as a CreationError.
    SafeTolvane* kernel = cad_app == nullptr ? nullptr : cad_app->safe_kernel.get();
    // The export check stands before the creator runs, so a kernel lacking the function is
    // reported by name and the creator is not called.
    SafeTolvane& offering = kernel_offering(kernel, function);
    register_or_discard(cad_app, kernel, created_or_throw(offering, create(offering), what), true, entity_type);
}

void make_and_register(VellaroApplication* cad_app, const char* function, const QString& what,
                       const std::function<int(SafeTolvane&)>& create, const std::optional<std::string>& entity_type)
{
    SafeTolvane* kernel = cad_app == nullptr ? nullptr : cad_app->safe_kernel.get();
    register_or_discard(cad_app, kernel, made_or_throw(kernel, function, what, create), true, entity_type);
}

void finish_created(QDialog* dialog, VellaroApplication* cad_app)
{
    if (cad_app != nullptr) {
        cad_app->reset_viewport_to_entity_mode();
    }
    dialog->accept();
}

// Surrounding blanks are dropped, and the text is read in the C locale whatever the user's
// settings: " 2.5 " gives 2.5, while "2,5" is refused.
double number_in(const QLineEdit* field, const QString& field_name)
{
    bool ok = false;
    const double value = field->text().trimmed().toDouble(&ok);
    // Text such as "inf" or "nan" converts successfully, so the finite test is needed beside `ok`.
    if (!ok || !std::isfinite(value)) {
        throw CreationError{
            QString("Invalid number format: %1 is not a number (\"%2\")").arg(field_name, field->text())};
    }
    // The size limit applies to the number as typed, before a caller converts its unit; an angle
    // is compared in degrees.
    if (!model_size::within(value)) {
        throw CreationError{QString::fromStdString(
            "Invalid input: " + model_size::beyond_text(field_name.toStdString() + " " + field->text().trimmed().toStdString()))};
    }
    return value;
}

FailureDisplay::FailureDisplay(QDialog* dialog)
    : show_error([dialog](const QString& title, const QString& text) { QMessageBox::critical(dialog, title, text); }),
      label_(new QLabel(dialog))
{
    label_->setObjectName("failure_label");
    label_->setWordWrap(true);
    label_->setStyleSheet("color: palette(window-text);");
    label_->hide();
}

void FailureDisplay::show_failure(const QString& text)
{
    debug_config::debug_error("surface", text.toStdString());
    // The label is filled before the box is raised, because the default box blocks until it is
    // answered. With an empty `show_error` the label alone carries the message.
    label_->setText(text);
    label_->show();
    if (show_error) {
        show_error("Error", text);
    }
}

void FailureDisplay::clear()
{
    label_->clear();
    label_->hide();
}

bool run_creation(FailureDisplay& display, const std::function<void()>& step)
{
    // Clearing first keeps the message of an earlier attempt from standing beside the result of
    // this one.
    display.clear();
    try {
        step();
        // CreationError does not derive from std::exception, so it needs its own handler; its text
        // is shown as it is, while other exceptions get an "Error: " prefix.
        return true;
    } catch (const CreationError& error) {
        display.show_failure(error.text);
    } catch (const std::exception& error) {
        display.show_failure(QString("Error: ") + error.what());
    }
    return false;
}

QString entity_label(const VellaroSafeEntity& entity)
{
    return QString("%1 (%2) [%3]")
        .arg(QString::fromStdString(entity.name), QString::fromStdString(entity.type))
        .arg(entity.handle);
}

std::vector<CurveChoice> registry_curves(const std::map<int, VellaroSafeEntity>* entities)
{
    std::vector<CurveChoice> curves;
    // A null map counts as an empty registry, so the caller gets an empty list and no error.
    if (entities == nullptr) {
        return curves;
    }
    // The map iterates by ascending key, which gives the handle order. If 3 and 9 are curves and 5
    // is not, the result holds 3 and then 9.
    for (const auto& [handle, entity] : *entities) {
        if (entity_types::is_curve(entity.type)) {
            curves.push_back({handle, entity_label(entity), entity.type});
        }
    }
    return curves;
}

} // namespace surface_dialogs
