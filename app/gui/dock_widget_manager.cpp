#include "gui/dock_widget_manager.h"

#include "gui/right_panel_integration.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QPlainTextEdit>

#include <iostream>
#include <stdexcept>

DockWidgetManager::DockWidgetManager(QMainWindow* window, SettingsManager* settings_manager)
    : QObject(window)
    , window_(window)
    , settings_manager_(settings_manager)
{
    create_dock_widgets();
}

void DockWidgetManager::create_dock_widgets()
{
    right_panel_integration = new RightPanelIntegration(window_, settings_manager_);
    right_panel_integration->setParent(this);
    dock_widgets["professional_panel"] = right_panel_integration->get_dock_widget();
    create_console_dock();
}

void DockWidgetManager::create_console_dock()
{
    auto* dock = new QDockWidget("Console", window_);
    dock->setObjectName("console_dock");
    auto* log = new QPlainTextEdit(dock);
    log->setReadOnly(true);
    dock->setWidget(log);
    window_->addDockWidget(Qt::BottomDockWidgetArea, dock);
    dock->hide();
    dock_widgets["console"] = dock;
}

void DockWidgetManager::set_entity_manager(EntityLifecycleManager* entity_manager)
{
    if (right_panel_integration == nullptr) {
        std::cout << "❌ Professional right panel not available\n"
                  << "❌ Cannot connect the entity manager without the right panel" << std::endl;
        throw std::runtime_error("Professional right panel is required but not available");
    }
    right_panel_integration->connect_entity_manager(entity_manager);
    std::cout << "✅ Professional right panel connected to entity manager" << std::endl;
}

void DockWidgetManager::set_safe_kernel(SafeTolvane* safe_kernel)
{
    if (right_panel_integration != nullptr) {
        right_panel_integration->connect_safe_kernel(safe_kernel);
        std::cout << "✅ Professional right panel connected to SafeTolvane" << std::endl;
    }
}
