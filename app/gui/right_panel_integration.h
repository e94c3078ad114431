#pragma once

#include <QObject>

#include <functional>
#include <optional>
#include <vector>

class EntityLifecycleManager;
class ProfessionalRightPanel;
class QDockWidget;
class QMainWindow;
class SafeTolvane;
class SettingsManager;

// Puts the right panel into the "Model Explorer" dock and links it to the application: selection
// in the tree reaches the viewport through the selection callback and the three signals.
class RightPanelIntegration : public QObject {
    Q_OBJECT

public:
    using SelectionCallback = std::function<void(std::optional<int> handle, bool ctrl_held)>;

    RightPanelIntegration(QMainWindow* main_window, SettingsManager* settings_manager);

    void connect_selection_system(SelectionCallback callback);
    void connect_entity_manager(EntityLifecycleManager* entity_manager);
    void connect_safe_kernel(SafeTolvane* safe_kernel);

    void on_panel_entity_selected(int handle);
    void on_panel_visibility_changed(int handle, bool visible);
    void on_panel_entities_selected(const std::vector<int>& handles);

    void select_entity_from_external(int handle);
    void refresh_panel();
    QDockWidget* get_dock_widget() const { return dock_widget; }
    void set_visible(bool visible);
    bool is_visible() const;
    // The selected entities the registry still holds, in the tree's order.
    std::vector<int> get_selected_entity_handles() const;

    QMainWindow* main_window;
    SettingsManager* settings_manager;
    EntityLifecycleManager* entity_manager = nullptr;
    SafeTolvane* safe_kernel = nullptr;
    ProfessionalRightPanel* right_panel = nullptr;
    QDockWidget* dock_widget = nullptr;
    SelectionCallback selection_callback;

signals:
    void entity_selected_from_panel(int handle);
    void entity_visibility_changed(int handle, bool visible);
    void entities_selected_from_panel(const std::vector<int>& handles);

private:
    void setup_dock_widget();
};
