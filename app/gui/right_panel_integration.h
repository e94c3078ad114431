#pragma once

#include <QObject>

#include <functional>
#include <optional>
#include <vector>

class EntityLifecycleManager;
class SafeTolvane;

// Links the right-hand model tree and properties panel to the application: selection in the
// tree reaches the viewport through the selection callback and the three signals.
class RightPanelIntegration : public QObject {
    Q_OBJECT

public:
    using SelectionCallback = std::function<void(std::optional<int> handle, bool ctrl_held)>;

    explicit RightPanelIntegration(QObject* parent = nullptr);

    void connect_selection_system(SelectionCallback callback);
    void connect_entity_manager(EntityLifecycleManager* entity_manager);
    void connect_safe_kernel(SafeTolvane* safe_kernel);

    SelectionCallback selection_callback;
    EntityLifecycleManager* entity_manager = nullptr;
    SafeTolvane* safe_kernel = nullptr;

signals:
    void entity_selected_from_panel(int handle);
    void entity_visibility_changed(int handle, bool visible);
    void entities_selected_from_panel(const std::vector<int>& handles);
};
