/*
 * Builds the frame around one EntityControlPointPanel and sits between it and the rest of the
 * program. Handles and the registry pointer go down to the panel through the setters, while the
 * panel's signals come back up and are re-emitted under the same names. Visibility is the
 * exception: it ends here as a direct call on the registry. set_entity_manager() has to come
 * before set_current_entity(), because the panel looks the handle up at once.
 */
#include "gui/control_point_manager_widget.h"

#include "entities/entity_lifecycle_manager.h"
#include "gui/control_point_panel.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <iostream>

ControlPointManagerWidget::ControlPointManagerWidget(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel("Control Point Manager", this);
    title->setStyleSheet("font-size: 14pt; font-weight: bold; color: palette(window-text); padding: 8px;");
    layout->addWidget(title);
    tab_widget = new QTabWidget(this);
    // Made without a parent; addTab() below hands it to the tab widget, which then owns it.
    entity_panel = new EntityControlPointPanel();
    connect(entity_panel, &EntityControlPointPanel::control_point_changed, this,
            &ControlPointManagerWidget::control_point_changed);
    connect(entity_panel, &EntityControlPointPanel::control_point_selected, this,
            &ControlPointManagerWidget::control_point_selected);
    connect(entity_panel, &EntityControlPointPanel::changes_applied, this, &ControlPointManagerWidget::changes_applied);
    connect(entity_panel, &EntityControlPointPanel::visibility_changed, this,
            &ControlPointManagerWidget::on_visibility_changed);
    tab_widget->addTab(entity_panel, "Current Entity");
    // A placeholder: no operation spans several entities yet, and the page says so.
    auto* global_page = new QWidget;
    auto* global_layout = new QVBoxLayout(global_page);
    global_layout->addWidget(new QLabel("Global control point operations will be implemented here"));
    global_layout->addStretch();
    tab_widget->addTab(global_page, "Global Operations");
    layout->addWidget(tab_widget);
}

void ControlPointManagerWidget::set_entity_manager(EntityLifecycleManager* manager)
{
    entity_manager = manager;
    entity_panel->set_entity_manager(manager);
}

void ControlPointManagerWidget::set_current_entity(int handle)
{
    // Kept exactly as given. The panel does its own lookup and empties itself when the registry
    // has no such entity.
    current_handle = handle;
    entity_panel->set_current_entity(handle);
}

void ControlPointManagerWidget::clear_all_control_points()
{
    entity_panel->clear_all_control_points();
    current_handle.reset();
    std::cout << "🧹 Control Point Manager: Cleared all control points and nets" << std::endl;
}

void ControlPointManagerWidget::on_visibility_changed(int handle, bool visible)
{
    if (entity_manager != nullptr) {
        entity_manager->update_control_points_visibility(handle, visible);
    }
}
