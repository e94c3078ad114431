#include "dialogs/surface_curves/dialog_services.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "entities/entity_lifecycle_manager.h"

#include <QDialog>
#include <QPointer>

namespace surface_curve_dialogs {

MessageSink message_boxes_for(QDialog* parent)
{
    QPointer<QDialog> owner(parent);
    return [owner](QMessageBox::Icon icon, const QString& title, const QString& text) {
        QMessageBox box(icon, title, text, QMessageBox::Ok, owner.data());
        box.exec();
    };
}

QuestionSink questions_for(QDialog* parent)
{
    QPointer<QDialog> owner(parent);
    return [owner](const QString& title, const QString& text) {
        return QMessageBox::question(owner.data(), title, text, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    };
}

SafeTolvane& dialog_kernel(VellaroApplication* cad_app, std::unique_ptr<SafeTolvane>& own)
{
    if (cad_app != nullptr && cad_app->safe_kernel != nullptr) {
        return *cad_app->safe_kernel;
    }
    own = std::make_unique<SafeTolvane>();
    if (own->load_library()) {
        own->initialize_c_kernel();
    }
    return *own;
}

const std::map<int, VellaroSafeEntity>& model_entities(VellaroApplication* cad_app)
{
    static const std::map<int, VellaroSafeEntity> none;
    return cad_app != nullptr && cad_app->entity_lifecycle_manager != nullptr
               ? cad_app->entity_lifecycle_manager->entities
               : none;
}

int register_curves(VellaroApplication* cad_app, const std::vector<int>& curve_handles)
{
    if (cad_app == nullptr) {
        return 0;
    }
    int registered = 0;
    if (cad_app->entity_lifecycle_manager != nullptr) {
        for (const int handle : curve_handles) {
            registered += cad_app->entity_lifecycle_manager->on_entity_created(handle) ? 1 : 0;
        }
    }
    cad_app->update_viewport();
    cad_app->update_entity_browser();
    return registered;
}

void discard_curves(SafeTolvane& kernel, const std::vector<int>& curve_handles)
{
    for (const int handle : curve_handles) {
        kernel.delete_curve(handle);
    }
}

QString handle_list(const std::vector<int>& handles)
{
    QStringList parts;
    for (const int handle : handles) {
        parts << QString::number(handle);
    }
    return parts.join(", ");
}

} // namespace surface_curve_dialogs
