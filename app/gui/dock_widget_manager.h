#pragma once

#include <QObject>

#include <map>
#include <string>

class EntityLifecycleManager;
class QDockWidget;
class QMainWindow;
class RightPanelIntegration;
class SafeTolvane;
class SettingsManager;

// Makes and arranges the main window's docks and passes the registry and the binding to the right panel.
class DockWidgetManager : public QObject {
    Q_OBJECT

public:
    DockWidgetManager(QMainWindow* window, SettingsManager* settings_manager);

    void create_dock_widgets();
    void create_console_dock();
    // Throws when the right panel is missing: the application cannot run without it.
    void set_entity_manager(EntityLifecycleManager* entity_manager);
    void set_safe_kernel(SafeTolvane* safe_kernel);

    RightPanelIntegration* right_panel_integration = nullptr;
    std::map<std::string, QDockWidget*> dock_widgets;

private:
    QMainWindow* window_;
    SettingsManager* settings_manager_;
};
