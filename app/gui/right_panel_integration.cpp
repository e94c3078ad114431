/*
 * Hosts the right panel in a dock and relays between it and the application. A pick in the tree
 * arrives as a panel signal, is written to the console and leaves as this class's own signal; a
 * single pick also goes to the selection callback. In the other direction the manager, the kernel,
 * outside selections and refreshes are handed to the panel, which owns the tree and its selection
 * state.
 */
#include "gui/right_panel_integration.h"

#include "binding/binding_support.h"
#include "support/text_format.h"
#include "gui/dock_page_widgets.h"
#include "gui/professional_right_panel.h"

#include <QDockWidget>
#include <QMainWindow>

#include <iostream>

RightPanelIntegration::RightPanelIntegration(QMainWindow* window, SettingsManager* settings)
    : main_window(window)
    , settings_manager(settings)
    , right_panel(new ProfessionalRightPanel)
{
    connect(right_panel, &ProfessionalRightPanel::entity_selected, this,
            &RightPanelIntegration::on_panel_entity_selected);
    connect(right_panel, &ProfessionalRightPanel::entity_visibility_changed, this,
            &RightPanelIntegration::on_panel_visibility_changed);
    connect(right_panel, &ProfessionalRightPanel::entities_selected, this,
            &RightPanelIntegration::on_panel_entities_selected);
    setup_dock_widget();
}

void RightPanelIntegration::setup_dock_widget()
{
    dock_widget = new QDockWidget("Model Explorer", main_window);
    // QMainWindow::saveState and restoreState recognise a dock by its object name, so a changed
    // name would no longer match a layout saved under this one.
    dock_widget->setObjectName("professional_right_panel_dock");
    dock_widget->setAllowedAreas(Qt::RightDockWidgetArea | Qt::LeftDockWidgetArea);
    dock_widget->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
                             QDockWidget::DockWidgetClosable);
    dock_widget->setWidget(dock_pages::scrolling_content(right_panel));
    main_window->addDockWidget(Qt::RightDockWidgetArea, dock_widget);
    dock_widget->setMinimumWidth(280);
    dock_widget->setMaximumWidth(400);
}

void RightPanelIntegration::connect_selection_system(SelectionCallback callback)
{
    // Replaces any earlier callback. An empty one is allowed, as on_panel_entity_selected tests it
    // before the call.
    selection_callback = std::move(callback);
}

void RightPanelIntegration::connect_entity_manager(EntityLifecycleManager* manager)
{
    entity_manager = manager;
    right_panel->set_entity_manager(manager);
    std::cout << "✅ Professional right panel connected to entity manager" << std::endl;
}

void RightPanelIntegration::connect_safe_kernel(SafeTolvane* kernel)
{
    safe_kernel = kernel;
    right_panel->set_safe_kernel(kernel);
    std::cout << "✅ Professional right panel connected to SafeTolvane" << std::endl;
}

void RightPanelIntegration::on_panel_entity_selected(int handle)
{
    std::cout << "🎯 Entity " << handle << " selected from professional right panel" << std::endl;
    if (selection_callback) {
        // A pick from the tree is reported as a plain one, so ctrl_held is false whatever keys are
        // down.
        selection_callback(handle, false);
    }
    emit entity_selected_from_panel(handle);
}

void RightPanelIntegration::on_panel_visibility_changed(int handle, bool visible)
{
    std::cout << "👁️ Entity " << handle << " visibility changed to " << text_format::format_bool(visible)
              << " from professional right panel" << std::endl;
    emit entity_visibility_changed(handle, visible);
}

// Also runs for a single pick, right after on_panel_entity_selected, and with an empty list when
// the selection is cleared. The callback is not called here, so a cleared selection is announced
// by this signal alone.
void RightPanelIntegration::on_panel_entities_selected(const std::vector<int>& handles)
{
    std::cout << "🎯 Multi-selection " << binding_support::list_text(handles) << " from professional right panel"
              << std::endl;
    emit entities_selected_from_panel(handles);
}

void RightPanelIntegration::select_entity_from_external(int handle)
{
    right_panel->select_entity(handle);
}

void RightPanelIntegration::refresh_panel()
{
    right_panel->refresh();
}

void RightPanelIntegration::set_visible(bool visible)
{
    dock_widget->setVisible(visible);
}

bool RightPanelIntegration::is_visible() const
{
    // QWidget::isVisible also depends on the parents: a dock inside a main window that is not
    // shown yet reports false even after set_visible(true).
    return dock_widget->isVisible();
}

std::vector<int> RightPanelIntegration::get_selected_entity_handles() const
{
    return right_panel->get_selected_entity_handles();
}
