#pragma once

#include "support/json.h"

#include <QObject>
#include <QSize>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class QAction;
class QMainWindow;
class QToolBar;

// One toolbar button. With a callback, pressing the button calls it instead of emitting its id.
struct ToolbarAction {
    std::string text;
    std::function<void()> callback;
    std::optional<std::string> icon;
    std::optional<std::string> tooltip;
    std::optional<std::string> shortcut;
    bool enabled = true;
    bool checkable = false;
};

struct ToolbarSeparator {};

struct ToolbarDefinition {
    std::string title;
    Qt::ToolBarArea area = Qt::TopToolBarArea;
    bool movable = true;
    QSize icon_size{24, 24};
    std::vector<std::variant<ToolbarAction, ToolbarSeparator>> actions;
};

// The window's five toolbars. A button emits its toolbar id, ".", and its text as shown
// ("view.Fit All") on `action_triggered`.
class ToolbarSystem : public QObject {
    Q_OBJECT

public:
    explicit ToolbarSystem(QMainWindow* main_window);

    static std::vector<std::pair<std::string, ToolbarDefinition>> define_toolbars();
    void create_toolbars();
    QToolBar* create_toolbar(const std::string& toolbar_id, const ToolbarDefinition& definition);
    void add_toolbar_action(QToolBar* toolbar, const ToolbarAction& record, const std::string& toolbar_id);

    // Single toolbars and buttons by id; ids that name nothing are ignored.
    QToolBar* get_toolbar(const std::string& toolbar_id) const;
    QAction* get_action(const std::string& action_id) const;
    void set_action_enabled(const std::string& action_id, bool enabled);
    void set_action_checked(const std::string& action_id, bool checked);
    void set_action_visible(const std::string& action_id, bool visible);
    void set_toolbar_callbacks(const std::vector<std::pair<std::string, std::function<void()>>>& callback_map);
    void customize_toolbar(const std::string& toolbar_id, const std::vector<std::string>& action_list);
    void enable_context_sensitive_actions(const Json& selected_entities, const Json& application_state);
    void set_display_mode(const std::string& mode);

    // Visibility and layout snapshots.
    bool is_toolbar_visible(const std::string& toolbar_id) const;
    void set_toolbar_visible(const std::string& toolbar_id, bool visible);
    std::vector<std::pair<std::string, bool>> get_toolbar_visibility_states() const;
    // Toolbar id -> {"visible", "area", "floating", "geometry": [x, y, w, h] or null}.
    Json save_toolbar_state() const;
    // Throws std::invalid_argument for a floating record whose geometry is not four integers.
    void restore_toolbar_state(const Json& snapshot);
    std::vector<QAction*> create_toolbar_toggle_actions();

    QMainWindow* main_window;
    std::vector<std::pair<std::string, QToolBar*>> toolbars;
    std::map<std::string, QAction*> toolbar_actions;
    std::vector<std::pair<std::string, ToolbarDefinition>> toolbar_definitions;

signals:
    void action_triggered(const std::string& action_id);
    void toolbar_visibility_changed(const std::string& toolbar_id, bool visible);
};
