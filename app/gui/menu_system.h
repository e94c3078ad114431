#pragma once

#include "support/json.h"

#include <QMenu>
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QActionGroup;
class QMainWindow;

class QMenuBar;

// One menu item of the declarative tree. With a callback, choosing the item runs it instead of
// emitting the item's id.
struct MenuAction {
    std::string text;
    std::function<void()> callback;
    std::optional<std::string> shortcut;
    std::optional<std::string> icon;
    std::optional<std::string> tooltip;
    bool enabled = true;
};

// An entry of a menu's list: an item, a separator line, or a nested submenu.
struct MenuEntry {
    enum class Kind { item, separator, submenu };
    Kind kind = Kind::separator;
    MenuAction action;
    // Submenus only: the title shown and the entries.
    std::string title;
    std::vector<MenuEntry> items;
    // The entry's key in the visibility file; empty for entries looked up by no path.
    std::string key;
};

struct MenuRecord {
    std::string title;
    std::vector<MenuEntry> items;
};

// The menu key ("file", "create", ...) and its record, in menu-bar order.
using MenuTree = std::vector<std::pair<std::string, MenuRecord>>;

// The window's menu bar, built from one declarative tree and filtered by `menu_visibility.json`.
// Every chosen item emits its action id on `action_triggered`.
class MenuSystem : public QObject {
    Q_OBJECT

public:
    // Loads the visibility configuration and makes the tree; builds no menu yet.
    explicit MenuSystem(QMainWindow* main_window);

    void create_menus();
    QMenu* create_menu(const std::string& title);
    void populate_menu(QMenu* menu, const std::vector<MenuEntry>& items, const std::string& parent_id = {});
    void add_menu_action(QMenu* menu, const MenuAction& menu_action, const std::string& parent_id);

    MenuTree define_menu_structure();

    // Visibility configuration.
    Json load_visibility_config();
    bool is_menu_item_enabled(const std::vector<std::string>& menu_path) const;
    bool auto_enable(const std::vector<std::string>& path) const;
    void reload_visibility_config();
    void apply_visibility_to_menu(QMenu* menu, const std::vector<std::string>& menu_path);
    void update_all_menu_visibility();

    // Recent files and single actions.
    void update_recent_files(const std::vector<std::string>& recent_files);
    QAction* get_action(const std::string& action_id) const;
    void set_action_enabled(const std::string& action_id, bool enabled);
    void set_action_visible(const std::string& action_id, bool visible);
    void set_action_checked(const std::string& action_id, bool checked);
    void set_menu_callbacks(const std::vector<std::pair<std::string, std::function<void()>>>& callback_map);
    void enable_context_sensitive_actions(const Json& selected_entities);
    // Checks the Display Mode item of a viewport mode name ("wireframe", "shaded_edges", ...);
    // the items form one exclusive group, so the others are unchecked.
    void set_display_mode(const std::string& mode);

    // "create.surfaces" + "Blend & Fillet" -> "create.surfaces.blend_&_fillet".
    static std::string submenu_id(const std::string& parent_id, const std::string& title);
    // "Blend & Fillet" -> "blend__fillet": the key of a built entry when visibility is re-applied.
    static std::string text_key(const std::string& text);

    QMainWindow* main_window;
    QMenuBar* menubar;
    std::vector<std::pair<std::string, QMenu*>> menus;
    std::map<std::string, QAction*> actions;
    QPointer<QMenu> recent_files_menu;
    Json visibility_config;
    // Why the visibility file was not used, when it exists but could not be read.
    std::optional<std::string> visibility_config_error;
    MenuTree menu_structure;
    QActionGroup* display_mode_group = nullptr;

signals:
    void action_triggered(const std::string& action_id);

private:
    void settle_enabled_states(std::vector<MenuEntry>& items, const std::vector<std::string>& prefix);
    void add_recent_file_entries(const std::vector<std::string>& existing_files);
    QAction* add_recent_entry(const QString& text);

    // The entries of the last refresh, released at the next one.
    std::vector<QPointer<QAction>> recent_entries_;
};
