/*
 * Builds the application's main window and turns menu and toolbar action ids into requests for the
 * rest of the program. The constructor builds the menu, toolbar, status and dock helpers, connects
 * their signals and then restores the saved layout. An action id enters at handle_action, is
 * sorted by the text before its first dot, and is either carried out here or leaves through
 * send_on as an action_requested signal. News comes back the other way: file and settings signals,
 * and the state passed to update_ui_state, change the status bar, menus, toolbars, theme and
 * title.
 */
#include "gui/main_window.h"

#include "support/settings_manager.h"
#include "files/file_manager.h"
#include "gui/application_theme.h"
#include "gui/dock_widget_manager.h"
#include "gui/menu_system.h"
#include "gui/dialog_size_floor.h"
#include "gui/number_entry_guard.h"
#include "gui/status_system.h"
#include "gui/toolbar_system.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDockWidget>

#include <iostream>

namespace {

// The text after the last "/", or the whole path when it has none.
std::string file_name_of(const std::string& path)
{
    // Only "/" separates: "/work/part.dat" gives "part.dat", while a path ending in "/" gives an
    // empty name.
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The text after the last "." of an action id.
std::string last_part(const std::string& action_id)
{
    // Splits at the last dot, whereas handle_action splits at the first: "file.import.step" has
    // category "file" and last part "step". An id without a dot comes back whole.
    const auto dot = action_id.rfind('.');
    return dot == std::string::npos ? action_id : action_id.substr(dot + 1);
}

} // namespace

// `settings` must not be null, as it is used without a check from setup_window on; `files` may be
// null, and the file commands then fall back to requests. Both are kept as plain pointers that the
// signal handlers go on using, so they must outlive the window's use of them.
MainWindow::MainWindow(SettingsManager* settings, CADFileManager* files)
    : QMainWindow(nullptr)
    , settings_manager(settings)
    , file_manager(files)
{
    // The order matters: the signals need the components to exist, and restoreState can only place
    // toolbars and docks that have already been created.
    setup_window();
    create_gui_components();
    connect_signals();
    restore_window_state();
    // Settings problems can be reported only now, because the status bar they appear in is made in
    // create_gui_components.
    for (const std::string& problem : settings_manager->problems()) {
        status_system->add_notice(QString::fromStdString("⚠️ " + problem));
    }
    if (menu_system->visibility_config_error) {
        status_system->show_warning("menu_visibility.json was not used (" +
                                    QString::fromStdString(*menu_system->visibility_config_error) +
                                    "); all menu items are shown");
    }
}

void MainWindow::setup_window()
{
    setWindowTitle("Quorlin - Professional Surface Modeling");
    resize(settings_manager->get_int("gui.window_width", 1400), settings_manager->get_int("gui.window_height", 900));
    // A stored size below this is raised to it: 640 by 480 becomes 800 by 600. A geometry saved on
    // an earlier close is applied later, in restore_window_state, and then replaces the size set
    // here.
    setMinimumSize(800, 600);
    apply_professional_styling();
}

void MainWindow::apply_professional_styling()
{
    // The comparison is exact, so any value other than "dark", including "Dark", passes false. A
    // missing setting counts as dark.
    application_theme::apply(settings_manager->get_string("app.theme", "dark") == "dark");
}

void MainWindow::create_gui_components()
{
    menu_system = new MenuSystem(this);
    menu_system->create_menus();
    toolbar_system = new ToolbarSystem(this);
    toolbar_system->create_toolbars();
    status_system = new StatusSystem(this);
    status_system->setup_status_bar();
    // Installed on the application, the filters see events for objects outside this window too,
    // dialogs included. The guard reports through status_system, so it is made after it. Having
    // the window as parent ends both filters with the window. Qt calls the filter installed last
    // first, so DialogSizeFloor comes before NumberEntryGuard.
    QCoreApplication::instance()->installEventFilter(
        new NumberEntryGuard([this](const QString& reason) { status_system->show_warning(reason); }, this));
    QCoreApplication::instance()->installEventFilter(new DialogSizeFloor(this));
    dock_manager = new DockWidgetManager(this, settings_manager);
    // Makes the window the owner, so the manager is deleted along with it.
    dock_manager->setParent(this);
    dock_manager->create_dock_widgets();
}

void MainWindow::connect_signals()
{
    // Menu and toolbar share this route, so the same id does the same thing from either place.
    const auto route = [this](const std::string& action_id) { handle_action(action_id); };
    connect(menu_system, &MenuSystem::action_triggered, this, route);
    connect(toolbar_system, &ToolbarSystem::action_triggered, this, route);
    connect(toolbar_system, &ToolbarSystem::toolbar_visibility_changed, this,
            &MainWindow::on_toolbar_visibility_changed);
    connect(status_system, &StatusSystem::message_clicked, this, &MainWindow::on_status_message_clicked);
    connect(dock_manager, &DockWidgetManager::dock_visibility_changed, this, &MainWindow::on_dock_visibility_changed);
    // Without a file manager there is nothing to listen to, and the window works on requests
    // alone.
    if (file_manager != nullptr) {
        connect(file_manager, &CADFileManager::file_opened, this, &MainWindow::on_file_opened);
        connect(file_manager, &CADFileManager::file_saved, this, &MainWindow::on_file_saved);
        // The signal carries only the error text, so the name shown is that of the file current
        // when the error arrives; with none, the empty path gives a message without a name.
        connect(file_manager, &CADFileManager::file_error, this, [this](const std::string& error) {
            on_file_error(file_manager->current_file_path.value_or(""), error);
        });
    }
    connect(settings_manager, &SettingsManager::setting_changed, this, &MainWindow::on_setting_changed);
}

void MainWindow::set_central_widget(QWidget* widget)
{
    central_widget = widget;
    // QMainWindow takes ownership of the widget and deletes the central widget it replaces, so
    // pointers to the old one must not be kept.
    setCentralWidget(widget);
}

void MainWindow::restore_window_state()
{
    // On a first run nothing has been saved, and the size from setup_window stays. Geometry goes
    // before state so that docks and toolbars are laid out in a window that already has its final
    // size.
    if (const auto geometry = settings_manager->get_window_geometry(); geometry && !geometry->isEmpty()) {
        restoreGeometry(*geometry);
    }
    if (const auto state = settings_manager->get_window_state(); state && !state->isEmpty()) {
        restoreState(*state);
    }
    update_recent_files_menu();
}

void MainWindow::save_window_state()
{
    settings_manager->set_window_geometry(saveGeometry());
    settings_manager->set_window_state(saveState());
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Saved before `closing` goes out, so a directly connected receiver finds the current layout
    // already in the settings. The close is never refused here.
    save_window_state();
    emit closing();
    event->accept();
}

// The one place where action_requested is emitted; handlers that rename an action or add
// parameters end here as well.
void MainWindow::send_on(const std::string& action_id, const Json& parameters)
{
    emit action_requested(action_id, parameters);
}

void MainWindow::handle_action(const std::string& action_id, const Json&)
{
    // Without a dot, find returns npos and the whole id becomes the category, so a plain id such
    // as "fit_all" falls through to the last branch and is sent on unchanged.
    const std::string category = action_id.substr(0, action_id.find('.'));
    if (category == "geometry_quick_access" || category == "create") {
        handle_create_action(action_id);
    } else if (category == "file") {
        handle_file_action(action_id);
    } else if (category == "edit") {
        handle_edit_action(action_id);
    } else if (category == "view") {
        handle_view_action(action_id);
    } else if (category == "analyze") {
        handle_analyze_action(action_id);
    } else if (category == "tools") {
        handle_tools_action(action_id);
    } else if (category == "help") {
        handle_help_action(action_id);
    } else {
        send_on(action_id);
    }
}

void MainWindow::handle_file_action(const std::string& action_id)
{
    if (action_id == "file.new") {
        new_document();
    } else if (action_id == "file.open") {
        open_document();
    } else if (action_id == "file.save") {
        save_document();
    } else if (action_id == "file.save_as") {
        save_document_as();
    } else if (action_id == "file.exit") {
        // Goes through closeEvent, so leaving by the menu saves the layout just as closing the
        // window does.
        close();
    } else if (action_id.starts_with("file.import")) {
        // Prefix tests come after the exact ids. "file.import.step" reaches import_file with
        // "step", which is sent on as import_file with format "step".
        import_file(last_part(action_id));
    } else if (action_id.starts_with("file.export")) {
        export_file(last_part(action_id));
    } else {
        send_on(action_id);
    }
}

void MainWindow::handle_create_action(const std::string& action_id)
{
    // Matching is case-sensitive, so each button is listed both as an id and as its label:
    // "geometry_quick_access.Clear All" and "geometry_quick_access.clear_all" both become
    // "clear_all". A new button needs both spellings if it can arrive in either form.
    static const std::pair<const char*, const char*> quick_access[] = {
        {"line", "create_line"},       {"Line", "create_line"},
        {"circle", "create_circle"},   {"Circle", "create_circle"},
        {"arc", "create_arc"},         {"Arc", "create_arc"},
        {"plane", "create_plane"},     {"Plane", "create_plane"},
        {"sphere", "create_sphere"},   {"Sphere", "create_sphere"},
        {"cylinder", "create_cylinder"}, {"Cylinder", "create_cylinder"},
        {"cube", "create_cube"},       {"Cube", "create_cube"},
        {"clear_all", "clear_all"},    {"Clear All", "clear_all"},
        {"delete_selected", "delete_selected"}, {"Delete Selected", "delete_selected"},
    };
    for (const auto& [button, plain_id] : quick_access) {
        if (action_id == std::string("geometry_quick_access.") + button) {
            send_on(plain_id);
            return;
        }
    }
    // Reached by "create." ids and by quick access buttons missing from the table; they keep their
    // full id.
    send_on(action_id);
}

void MainWindow::handle_edit_action(const std::string& action_id)
{
    send_on(action_id);
}

void MainWindow::handle_view_action(const std::string& action_id)
{
    // This suffix test runs first, so an id ending in "_view" is taken as a view direction
    // whatever else it begins with.
    if (action_id.ends_with("_view")) {
        std::string view_name = last_part(action_id);
        // "view.front_view" gives "front_view", then "front", sent as set_view with view "front".
        // The 5 is the length of "_view". Every occurrence is removed, and as the search resumes
        // where the text was cut, it moves forward and ends.
        for (auto position = view_name.find("_view"); position != std::string::npos;
             position = view_name.find("_view", position)) {
            view_name.erase(position, 5);
        }
        send_on("set_view", {{"view", view_name}});
    } else if (action_id == "view.fit_all") {
        send_on("fit_all");
    } else if (action_id.starts_with("view.display_mode")) {
        // "view.display_mode.shaded" is sent as set_display_mode with mode "shaded".
        send_on("set_display_mode", {{"mode", last_part(action_id)}});
    } else {
        send_on(action_id);
    }
}

void MainWindow::handle_analyze_action(const std::string& action_id)
{
    send_on(action_id);
}

void MainWindow::handle_tools_action(const std::string& action_id)
{
    // These ids are swapped for the short names that receivers of action_requested get;
    // "tools.clear_all_entities" thus becomes the same "clear_all" as the quick access button.
    if (action_id == "tools.preferences") {
        show_preferences();
    } else if (action_id == "tools.clear_all_entities") {
        send_on("clear_all");
    } else if (action_id == "tools.test_native_kernel_connection") {
        send_on("test_kernel");
    } else {
        send_on(action_id);
    }
}

void MainWindow::handle_help_action(const std::string& action_id)
{
    if (action_id == "help.about_torvex_professional") {
        show_about();
    } else {
        send_on(action_id);
    }
}

bool MainWindow::new_document()
{
    std::cout << "📂 Main window: New document requested" << std::endl;
    // With a file manager the result is its own; without one, true says only that the request was
    // sent, not that a new document exists.
    if (file_manager == nullptr) {
        send_on("new_document");
        return true;
    }
    return file_manager->new_document();
}

// The file manager cannot ask for a path itself, so the request goes to the dispatcher.
bool MainWindow::open_document()
{
    std::cout << "📂 Main window: Open document requested" << std::endl;
    send_on("open_document");
    return true;
}

bool MainWindow::save_document()
{
    std::cout << "📂 Main window: Save document requested" << std::endl;
    if (file_manager == nullptr) {
        send_on("save_document");
        return true;
    }
    return file_manager->save_document();
}

bool MainWindow::save_document_as()
{
    std::cout << "📂 Main window: Save document as requested" << std::endl;
    send_on("save_document_as");
    return true;
}

void MainWindow::import_file(const std::string& format)
{
    send_on("import_file", {{"format", format}});
}

void MainWindow::export_file(const std::string& format)
{
    send_on("export_file", {{"format", format}});
}

bool MainWindow::open_recent_file(const std::string& file_path)
{
    send_on("open_file", {{"filepath", file_path}});
    return true;
}

bool MainWindow::clear_recent_files()
{
    // The null test comes first, so without a file manager nothing is called and the result is
    // false. The menu is refreshed even when clearing fails, so it shows what the file manager
    // still holds.
    const bool cleared = file_manager != nullptr && file_manager->clear_recent_files();
    update_recent_files_menu();
    return cleared;
}

bool MainWindow::show_preferences()
{
    send_on("show_preferences");
    return true;
}

bool MainWindow::show_about()
{
    send_on("show_about");
    return true;
}

void MainWindow::update_recent_files_menu()
{
    // Without a file manager the menu is given an empty list.
    menu_system->update_recent_files(file_manager != nullptr ? file_manager->get_recent_files()
                                                             : std::vector<std::string>{});
}

void MainWindow::on_file_opened(const std::string& file_path)
{
    show_status_message("Opened: " + file_name_of(file_path));
}

void MainWindow::on_file_saved(const std::string& file_path)
{
    show_status_message("Saved: " + file_name_of(file_path));
}

void MainWindow::on_file_error(const std::string& file_path, const std::string& error)
{
    const std::string name = file_name_of(file_path);
    // "/work/part.dat" with "disk full" reads "Error with part.dat: disk full"; an empty name
    // gives "Error: disk full".
    show_status_message((name.empty() ? "Error: " : "Error with " + name + ": ") + error, 5000);
}

void MainWindow::on_setting_changed(const std::string& key, const Json&)
{
    // The new value is not used: the styling reads the theme from the settings again. Other keys,
    // such as the visibility ones written below, change nothing here.
    if (key.starts_with("app.theme")) {
        apply_professional_styling();
    }
}

void MainWindow::on_toolbar_visibility_changed(const std::string& toolbar_id, bool visible)
{
    settings_manager->set("gui.toolbar_" + toolbar_id + "_visible", visible);
}

void MainWindow::on_dock_visibility_changed(const std::string& dock_id, bool visible)
{
    settings_manager->set("gui.dock_" + dock_id + "_visible", visible);
}

void MainWindow::on_status_message_clicked(const QString&) {}

void MainWindow::show_status_message(const std::string& message, int timeout)
{
    status_system->show_message(QString::fromStdString(message), timeout);
}

void MainWindow::show_progress(const std::string& text, int maximum)
{
    status_system->show_progress(QString::fromStdString(text), maximum);
}

void MainWindow::update_progress(int value)
{
    status_system->update_progress(value);
}

void MainWindow::hide_progress()
{
    status_system->hide_progress();
}

void MainWindow::run_named_command(const std::string& handler_name)
{
    show_status_message("⚠️ Not available yet: " + handler_name);
}

QDockWidget* MainWindow::get_dock_widget(const std::string& dock_id) const
{
    return dock_manager->get_dock_widget(dock_id);
}

void MainWindow::set_dock_visible(const std::string& dock_id, bool visible)
{
    dock_manager->set_dock_visible(dock_id, visible);
}

void MainWindow::update_ui_state(const Json& state)
{
    // Missing keys take the defaults given here, so a partial state is accepted; but whatever it
    // leaves out is reset, not kept. Without "entity_count" the count shown becomes 0.
    const Json selected = json_get(state, "selected_entities", Json::array());
    menu_system->enable_context_sensitive_actions(selected);
    toolbar_system->enable_context_sensitive_actions(selected, state);
    const Json count = json_get(state, "entity_count", 0);
    // Types are tested before get, so a count that is not an integer shows as 0, and likewise a
    // file that is not a string counts as no file.
    status_system->update_entity_count(count.is_number_integer() ? count.get<int>() : 0);
    const Json file = json_get(state, "current_file");
    const Json modified = json_get(state, "is_modified", false);
    update_window_title(file.is_string() ? std::optional(file.get<std::string>()) : std::nullopt,
                        modified.is_boolean() && modified.get<bool>());
}

void MainWindow::update_window_title(const std::optional<std::string>& file_path, bool modified)
{
    // An empty path is treated like no path. "/work/part.dat" with changes gives "*part.dat -
    // Quorlin"; a changed document without a file gives "*Quorlin".
    std::string title = file_path && !file_path->empty() ? file_name_of(*file_path) + " - Quorlin" : "Quorlin";
    if (modified) {
        title.insert(0, "*");
    }
    setWindowTitle(QString::fromStdString(title));
}
