#pragma once

#include "support/json.h"

#include <QMainWindow>

#include <optional>
#include <string>

class CADFileManager;
class DockWidgetManager;
class MenuSystem;
class QDockWidget;
class SettingsManager;
class StatusSystem;
class ToolbarSystem;

// The application's frame: title, size and styling from the settings, menus, toolbars, status
// bar and docks, and its geometry and layout kept from one run to the next. Every action id of
// the menus and toolbars goes to `handle_action`, which the application replaces with its dispatcher.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    MainWindow(SettingsManager* settings_manager, CADFileManager* file_manager);

    void setup_window();
    void apply_professional_styling();
    void create_gui_components();
    void connect_signals();
    void set_central_widget(QWidget* widget);
    void restore_window_state();
    void save_window_state();

    // The window's own routing: splits the id into its category and sends plain ids out through
    // `action_requested`.
    virtual void handle_action(const std::string& action_id, const Json& parameters = nullptr);
    void handle_file_action(const std::string& action_id);
    void handle_create_action(const std::string& action_id);
    void handle_edit_action(const std::string& action_id);
    void handle_view_action(const std::string& action_id);
    void handle_analyze_action(const std::string& action_id);
    void handle_tools_action(const std::string& action_id);
    void handle_help_action(const std::string& action_id);

    // Document commands; the application replaces most of them. Each says whether it succeeded.
    virtual bool new_document();
    virtual bool open_document();
    virtual bool save_document();
    virtual bool save_document_as();
    void import_file(const std::string& format);
    void export_file(const std::string& format);
    virtual bool open_recent_file(const std::string& file_path);
    virtual bool clear_recent_files();
    virtual bool show_preferences();
    virtual bool show_about();
    void update_recent_files_menu();

    void on_file_opened(const std::string& file_path);
    void on_file_saved(const std::string& file_path);
    void on_file_error(const std::string& file_path, const std::string& error);

    void on_setting_changed(const std::string& key, const Json& value);
    void on_toolbar_visibility_changed(const std::string& toolbar_id, bool visible);
    void on_dock_visibility_changed(const std::string& dock_id, bool visible);
    void on_status_message_clicked(const QString& message);

    void show_status_message(const std::string& message, int timeout = 0);
    void show_progress(const std::string& text, int maximum = 0);
    void update_progress(int value);
    void hide_progress();
    // Runs a command by its handler name with no argument (the Toolbox's buttons); the frame
    // alone offers none.
    virtual void run_named_command(const std::string& handler_name);
    QDockWidget* get_dock_widget(const std::string& dock_id) const;
    void set_dock_visible(const std::string& dock_id, bool visible);

    // Optional keys "selected_entities", "entity_count", "current_file" and "is_modified".
    void update_ui_state(const Json& state);
    // "wing.torvex - Quorlin", with "*" in front when modified; "Quorlin" without a path.
    void update_window_title(const std::optional<std::string>& file_path = std::nullopt, bool modified = false);

    SettingsManager* settings_manager;
    CADFileManager* file_manager;
    MenuSystem* menu_system = nullptr;
    ToolbarSystem* toolbar_system = nullptr;
    StatusSystem* status_system = nullptr;
    DockWidgetManager* dock_manager = nullptr;
    QWidget* central_widget = nullptr;

signals:
    void closing();
    void action_requested(const std::string& action_id, const Json& parameters);

protected:
    // Stores the window geometry and state, emits `closing` and accepts; the application asks
    // about unsaved changes before it gets here.
    void closeEvent(QCloseEvent* event) override;

private:
    void send_on(const std::string& action_id, const Json& parameters = Json::object());
};
