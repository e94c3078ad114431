#pragma once

#include "gui/message_boxes.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QDialog;
class QLabel;
class QLineEdit;
class SafeTolvane;
class VellaroApplication;
class VellaroSafeEntity;

// What the surface creation dialogs share: the way to the kernel, the way a failure is shown, and
// the hand-over of a new kernel object to the entity registry.
namespace surface_dialogs {

// Raised inside a dialog's creation step; its text is what the user is shown.
struct CreationError {
    QString text;
};

// The kernel, with a library loaded that exports `function`. Throws CreationError when no kernel
// library is loaded (with the reason) or when it lacks `function` (named).
SafeTolvane& kernel_offering(SafeTolvane* kernel, const char* function);

// The handle of a binding creator that answers the kernel's own result; a result of 0 or less
// throws CreationError with `what` failed, the kernel's code and its last error text.
int created_or_throw(const SafeTolvane& kernel, int result, const QString& what);

// Runs `create`, a binding creator that answers a handle or 0, on the loaded kernel. Throws
// CreationError when no kernel library is loaded, when it lacks `function` (named), or when the
// creator made nothing (`what` failed, with the kernel's last error text).
int made_or_throw(SafeTolvane* kernel, const char* function, const QString& what,
                  const std::function<int(SafeTolvane&)>& create);

// Hands a new kernel object to the registry (the registry reads its type from the kernel unless
// `entity_type` is given). When there is no registry or it refuses the object, the object is
// deleted from the kernel, so that nothing the user cannot see stays behind, and CreationError
// is thrown.
void register_or_discard(VellaroApplication* cad_app, SafeTolvane* kernel, int handle, bool is_surface,
                         const std::optional<std::string>& entity_type = std::nullopt);

// Makes a surface with `create`, a binding creator that answers the kernel's own result (see
// created_or_throw), on the application's kernel, which must export `function`, and registers it
// (see register_or_discard); CreationError on any failure, with the kernel's code and message.
void create_and_register(VellaroApplication* cad_app, const char* function, const QString& what,
                         const std::function<int(SafeTolvane&)>& create,
                         const std::optional<std::string>& entity_type = std::nullopt);
// The same with a binding creator that answers a handle or 0 (see made_or_throw).
void make_and_register(VellaroApplication* cad_app, const char* function, const QString& what,
                       const std::function<int(SafeTolvane&)>& create,
                       const std::optional<std::string>& entity_type = std::nullopt);
// A curve dialog's end after a surface was made: the view back to entity selection, then accept.
void finish_created(QDialog* dialog, VellaroApplication* cad_app);

// The reading of a free-text number field; throws CreationError "Invalid number format: ..."
// naming the field when it holds no finite number.
double number_in(const QLineEdit* field, const QString& field_name);

// A dialog's failure line: a red label inside the dialog, kept until the next attempt, and a box
// titled "Error" (replaceable, so that tests answer it without a nested event loop).
class FailureDisplay {
public:
    explicit FailureDisplay(QDialog* dialog);

    void show_failure(const QString& text);
    void clear();
    QLabel* label() const { return label_; }

    message_boxes::Notice show_error;

private:
    QLabel* label_;
};

// Runs a dialog's creation step: a CreationError or any other exception is shown through
// `display` and the dialog stays open; true when the step ran to its end.
bool run_creation(FailureDisplay& display, const std::function<void()>& step);

// One curve the dialogs offer: its kernel handle and the row text that names it.
struct CurveChoice {
    int handle = 0;
    QString label;
    std::string type;
};

// The registry's curves of every kind, in handle order; curves the kernel holds but the registry
// does not (profile circles, copies, previews) are not offered.
std::vector<CurveChoice> registry_curves(const std::map<int, VellaroSafeEntity>* entities);
// The row text of a registry entity: "<name> (<type>) [<handle>]".
QString entity_label(const VellaroSafeEntity& entity);

} // namespace surface_dialogs
