/*
 * Turns a table of toolbar definitions into Qt toolbars on the main window and routes button
 * presses to listeners. The constructor only loads the table; create_toolbars has to run before
 * lookups by id find anything, since it fills toolbars and, through add_toolbar_action,
 * toolbar_actions. The other methods work on those two containers, keyed by toolbar id and by
 * toolbar id plus button text. A press emits action_triggered unless a callback is connected in
 * its place. The layout leaves as JSON through save_toolbar_state and comes back through
 * restore_toolbar_state.
 */
#include "gui/toolbar_system.h"

#include "gui/action_text.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QToolBar>

#include <algorithm>
#include <stdexcept>

namespace {

// add_toolbar_action sets this on single button widgets of geometry_quick_access, not on a bar or
// the window, so the buttons of the other toolbars keep their usual look.
constexpr const char* quick_access_button_style = R"(
QToolButton {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2563EB, stop:1 #1E40AF);
    color: #F8FAFC;
    border: 1px solid #3B82F6;
    padding: 6px 8px;
    font-size: 10px;
    font-weight: 500;
    text-align: left;
    border-radius: 4px;
    min-height: 16px;
}
QToolButton:hover {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3B82F6, stop:1 #2563EB);
    color: #FFFFFF;
    border: 1px solid #60A5FA;
}
QToolButton:pressed {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1E40AF, stop:1 #1E3A8A);
    color: #E0E7FF;
    border: 1px solid #1D4ED8;
}
)";

// Selection-dependent buttons and the display modes that `set_display_mode` marks.
constexpr const char* selection_dependent_buttons[] = {"create_curves.Offset", "create_curves.Extend",
                                                       "create_curves.Split", "selection.Hide Selected",
                                                       "selection.Isolate"};
constexpr const char* display_mode_names[] = {"wireframe", "shaded", "rendered"};

// Leaves callback, enabled and checkable at their defaults, so a button built here emits its id
// when pressed. An empty shortcut leaves the optional unset instead of storing an empty string.
ToolbarAction button(std::string text, std::string icon, std::string tooltip, std::string shortcut = {})
{
    ToolbarAction action;
    action.text = std::move(text);
    action.icon = std::move(icon);
    action.tooltip = std::move(tooltip);
    if (!shortcut.empty()) {
        action.shortcut = std::move(shortcut);
    }
    return action;
}

ToolbarDefinition toolbar(std::string title, Qt::ToolBarArea area, int icon_size,
                          std::vector<std::variant<ToolbarAction, ToolbarSeparator>> actions)
{
    return ToolbarDefinition{std::move(title), area, true, QSize(icon_size, icon_size), std::move(actions)};
}

// Reads the area number that save_toolbar_state wrote. A value that is not an integer, such as
// null or a string, counts as the top area. Combined or unknown numbers end there too: 2 is
// Qt::RightToolBarArea and is kept, while 3 would be left and right at once and becomes top.
Qt::ToolBarArea toolbar_area_from(const Json& value)
{
    const int area = value.is_number_integer() ? value.get<int>() : static_cast<int>(Qt::TopToolBarArea);
    switch (area) {
    case Qt::LeftToolBarArea:
    case Qt::RightToolBarArea:
    case Qt::TopToolBarArea:
    case Qt::BottomToolBarArea:
        return static_cast<Qt::ToolBarArea>(area);
    default:
        // Not one of the four sides: dock where toolbars go by default.
        return Qt::TopToolBarArea;
    }
}

QRect floating_rectangle(const std::string& toolbar_id, const Json& geometry)
{
    // The size is tested before the elements, so the indexing below stays in range. Any JSON
    // number passes, not just integers; get<int>() then drops a fraction, so 10.7 becomes 10.
    const bool valid = geometry.is_array() && geometry.size() == 4 &&
                       std::all_of(geometry.begin(), geometry.end(), [](const Json& v) { return v.is_number(); });
    if (!valid) {
        throw std::invalid_argument("toolbar " + toolbar_id + ": geometry must be four numbers x, y, width, height");
    }
    return QRect(geometry[0].get<int>(), geometry[1].get<int>(), geometry[2].get<int>(), geometry[3].get<int>());
}

} // namespace

// The window is also the QObject parent and deletes this object with itself. No toolbar exists yet
// after construction.
ToolbarSystem::ToolbarSystem(QMainWindow* window)
    : QObject(window)
    , main_window(window)
    , toolbar_definitions(define_toolbars())
{
}

// The order here is the order in which the bars are added to the window. The texts are more than
// labels: each becomes part of its action id, so renaming "Offset" in create_curves also means
// changing "create_curves.Offset" in selection_dependent_buttons, or the lookup there silently
// finds nothing. Texts must differ within one toolbar, but may repeat across toolbars: "Bezier"
// gives create_curves.Bezier and create_surfaces.Bezier.
std::vector<std::pair<std::string, ToolbarDefinition>> ToolbarSystem::define_toolbars()
{
    const ToolbarSeparator separator;
    // F, 1 to 4 and Delete belong to the View and Edit menu items of the same commands: a key
    // bound twice would reach neither.
    ToolbarAction select = button("Select", "select", "Select objects");
    // button() has no parameter for this, so the one checkable button is prepared apart and copied
    // into the selection toolbar below.
    select.checkable = true;
    return {
        {"view", toolbar("View", Qt::TopToolBarArea, 24, {
            button("Fit All", "fit_all", "Fit all objects in view"),
            button("Zoom In", "zoom_in", "Zoom in"),
            button("Zoom Out", "zoom_out", "Zoom out"),
            separator,
            button("ISO", "view_iso", "Isometric view"),
            button("Top", "view_top", "Top view"),
            button("Front", "view_front", "Front view"),
            button("Right", "view_right", "Right view"),
        })},
        {"create_curves", toolbar("Create Curves", Qt::LeftToolBarArea, 32, {
            button("Line", "curve_line", "Create line"),
            button("Circle", "curve_circle", "Create circle"),
            button("Arc", "curve_arc", "Create arc"),
            button("Ellipse", "curve_ellipse", "Create ellipse"),
            separator,
            button("Bezier", "curve_bezier", "Create Bezier curve"),
            button("B-spline", "curve_bspline", "Create B-spline curve"),
            button("NURBS", "curve_nurbs", "Create NURBS curve"),
            separator,
            button("Offset", "curve_offset", "Offset curve"),
            button("Extend", "curve_extend", "Extend curve"),
            button("Split", "curve_split", "Split curve"),
        })},
        {"create_surfaces", toolbar("Create Surfaces", Qt::LeftToolBarArea, 32, {
            button("Plane", "surface_plane", "Create plane"),
            button("Sphere", "surface_sphere", "Create sphere"),
            button("Cylinder", "surface_cylinder", "Create cylinder"),
            button("Cone", "surface_cone", "Create cone"),
            separator,
            button("Bezier", "surface_bezier", "Create Bezier surface"),
            button("B-spline", "surface_bspline", "Create B-spline surface"),
            separator,
            button("Extrude", "surface_extrude", "Extrude surface"),
            button("Revolve", "surface_revolve", "Revolve surface"),
            button("Loft", "surface_loft", "Loft surface"),
            button("Sweep", "surface_sweep", "Sweep surface"),
            separator,
            button("Split", "surface_split", "Split surface"),
            button("Extend", "surface_extend", "Extend surface"),
            button("Rebuild", "surface_rebuild", "Rebuild surface"),
            button("Offset", "surface_offset", "Offset surface"),
        })},
        {"selection", toolbar("Selection", Qt::TopToolBarArea, 20, {
            select,
            button("Select All", "select_all", "Select all objects"),
            button("Deselect All", "deselect_all", "Deselect all objects"),
            button("Invert Selection", "select_invert", "Invert selection"),
            separator,
            button("Delete Selected", "delete_selected", "Delete selected entities"),
            button("Clear All", "clear_all", "Clear all entities"),
            separator,
            button("Hide Selected", "hide_selected", "Hide selected objects"),
            button("Show All", "show_all", "Show all objects"),
            button("Isolate", "isolate", "Isolate selected objects"),
        })},
        {"geometry_quick_access", toolbar("Geometry Quick Access", Qt::TopToolBarArea, 32, {
            button("Line", "curve_line", "Create line"),
            button("Circle", "curve_circle", "Create circle"),
            button("Arc", "curve_arc", "Create arc"),
            separator,
            button("Plane", "surface_plane", "Create plane"),
            button("Sphere", "surface_sphere", "Create sphere"),
            button("Cylinder", "surface_cylinder", "Create cylinder"),
            button("Cube", "surface_cube", "Create cube"),
            separator,
            button("Delete Selected", "delete_selected", "Delete selected entities"),
            button("Clear All", "clear_all", "Clear all entities", "Ctrl+Shift+A"),
        })},
    };
}

// Meant to run once. A second call would add another set of bars under the same ids, and
// get_toolbar would still return the first set.
void ToolbarSystem::create_toolbars()
{
    for (const auto& [toolbar_id, definition] : toolbar_definitions) {
        toolbars.emplace_back(toolbar_id, create_toolbar(toolbar_id, definition));
    }
}

// Builds and docks one bar but does not enter it in toolbars; create_toolbars does that with the
// returned pointer. A bar made by calling this directly is therefore unknown to get_toolbar and to
// the snapshots, although its buttons are registered in toolbar_actions.
QToolBar* ToolbarSystem::create_toolbar(const std::string& toolbar_id, const ToolbarDefinition& definition)
{
    auto* bar = new QToolBar(QString::fromStdString(definition.title), main_window);
    // The window's saved state finds a toolbar by its object name only.
    bar->setObjectName(QString::fromStdString(toolbar_id + "_toolbar"));
    bar->setMovable(definition.movable);
    bar->setFloatable(true);
    bar->setIconSize(definition.icon_size);
    main_window->addToolBar(definition.area, bar);
    for (const auto& element : definition.actions) {
        if (std::holds_alternative<ToolbarSeparator>(element)) {
            bar->addSeparator();
        } else {
            add_toolbar_action(bar, std::get<ToolbarAction>(element), toolbar_id);
        }
    }
    // Connected last, so visibility changes during the setup above are not announced. The lambda
    // holds its own copy of the id, because the parameter is a reference that need not outlive
    // this call.
    connect(bar, &QToolBar::visibilityChanged, this,
            [this, toolbar_id](bool visible) { emit toolbar_visibility_changed(toolbar_id, visible); });
    return bar;
}

void ToolbarSystem::add_toolbar_action(QToolBar* bar, const ToolbarAction& record, const std::string& toolbar_id)
{
    // The window owns the action, not the bar. That is what lets customize_toolbar clear a bar and
    // put the same actions back, or place them on another bar.
    auto* action = new QAction(action_label(record.text), main_window);
    if (record.tooltip && !record.tooltip->empty()) {
        action->setToolTip(QString::fromStdString(*record.tooltip));
    }
    if (record.shortcut && !record.shortcut->empty()) {
        action->setShortcut(QKeySequence(QString::fromStdString(*record.shortcut)));
    }
    action->setEnabled(record.enabled);
    action->setCheckable(record.checkable);
    // The id uses the text of the record as it stands, while the label goes through action_label.
    // "Fit All" in the view toolbar gives "view.Fit All".
    const std::string action_id = toolbar_id + "." + record.text;
    if (record.callback) {
        connect(action, &QAction::triggered, this, record.callback);
    } else {
        connect(action, &QAction::triggered, this, [this, action_id] { emit action_triggered(action_id); });
    }
    bar->addAction(action);
    if (toolbar_id == "geometry_quick_access") {
        // The bar creates the button widget when the action is added, so this lookup has to come
        // after addAction.
        if (QWidget* button_widget = bar->widgetForAction(action)) {
            button_widget->setStyleSheet(quick_access_button_style);
        }
    }
    // A later action with the same id takes over the entry. The earlier one stays on its bar but
    // can no longer be reached by id.
    toolbar_actions[action_id] = action;
}

// A linear search, because toolbars is a vector that keeps the order of definition. Callers must
// expect nullptr for an unknown id.
QToolBar* ToolbarSystem::get_toolbar(const std::string& toolbar_id) const
{
    const auto found = std::find_if(toolbars.begin(), toolbars.end(),
                                    [&](const auto& entry) { return entry.first == toolbar_id; });
    return found == toolbars.end() ? nullptr : found->second;
}

QAction* ToolbarSystem::get_action(const std::string& action_id) const
{
    const auto found = toolbar_actions.find(action_id);
    return found == toolbar_actions.end() ? nullptr : found->second;
}

void ToolbarSystem::set_action_enabled(const std::string& action_id, bool enabled)
{
    if (QAction* action = get_action(action_id)) {
        action->setEnabled(enabled);
    }
}

// QAction::setChecked emits toggled but not triggered, so marking a button from code does not run
// its command or emit action_triggered.
void ToolbarSystem::set_action_checked(const std::string& action_id, bool checked)
{
    if (QAction* action = get_action(action_id)) {
        action->setChecked(checked);
    }
}

void ToolbarSystem::set_action_visible(const std::string& action_id, bool visible)
{
    if (QAction* action = get_action(action_id)) {
        action->setVisible(visible);
    }
}

void ToolbarSystem::set_toolbar_callbacks(
    const std::vector<std::pair<std::string, std::function<void()>>>& callback_map)
{
    for (const auto& [action_id, callback] : callback_map) {
        if (QAction* action = get_action(action_id)) {
            // Removes every connection of triggered, whoever made it. Without this the button
            // would go on emitting its id, or running an earlier callback, in addition to the new
            // one.
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, callback);
        }
    }
}

// Replaces the whole content of the bar with the listed ids in their order. Ids must be complete,
// such as "view.Top", and may name buttons defined for another toolbar. Unknown ids are skipped,
// and an empty list leaves an empty bar. An unknown toolbar id changes nothing.
void ToolbarSystem::customize_toolbar(const std::string& toolbar_id, const std::vector<std::string>& action_list)
{
    QToolBar* bar = get_toolbar(toolbar_id);
    if (bar == nullptr) {
        return;
    }
    // Takes the actions off the bar without deleting them, so get_action below still returns valid
    // pointers.
    bar->clear();
    for (const std::string& entry : action_list) {
        if (entry == "separator") {
            bar->addSeparator();
        } else if (QAction* action = get_action(entry)) {
            bar->addAction(action);
        }
    }
}

void ToolbarSystem::enable_context_sensitive_actions(const Json& selected_entities, const Json&)
{
    // Null, an object and an empty array all count as no selection. An array with one element is
    // enough to enable the buttons.
    const bool has_selection = selected_entities.is_array() && !selected_entities.empty();
    for (const char* action_id : selection_dependent_buttons) {
        set_action_enabled(action_id, has_selection);
    }
}

void ToolbarSystem::set_display_mode(const std::string& mode)
{
    for (const char* name : display_mode_names) {
        set_action_checked(std::string("view.") + name, mode == name);
    }
}

// Also false for an unknown id, so the result does not tell a hidden toolbar from a missing one.
bool ToolbarSystem::is_toolbar_visible(const std::string& toolbar_id) const
{
    const QToolBar* bar = get_toolbar(toolbar_id);
    return bar != nullptr && bar->isVisible();
}

void ToolbarSystem::set_toolbar_visible(const std::string& toolbar_id, bool visible)
{
    if (QToolBar* bar = get_toolbar(toolbar_id)) {
        bar->setVisible(visible);
    }
}

std::vector<std::pair<std::string, bool>> ToolbarSystem::get_toolbar_visibility_states() const
{
    std::vector<std::pair<std::string, bool>> states;
    for (const auto& [toolbar_id, bar] : toolbars) {
        states.emplace_back(toolbar_id, bar->isVisible());
    }
    return states;
}

Json ToolbarSystem::save_toolbar_state() const
{
    Json snapshot = Json::object();
    for (const auto& [toolbar_id, bar] : toolbars) {
        // Stays null for a docked bar, whose place is given by its area. For a floating bar it
        // holds the rectangle in screen coordinates, for example [100, 80, 300, 40].
        Json geometry = nullptr;
        if (bar->isFloating()) {
            const QRect rect = bar->geometry();
            geometry = Json::array({rect.x(), rect.y(), rect.width(), rect.height()});
        }
        snapshot[toolbar_id] = {{"visible", bar->isVisible()},
                                {"area", static_cast<int>(main_window->toolBarArea(bar))},
                                {"floating", bar->isFloating()},
                                {"geometry", geometry}};
    }
    return snapshot;
}

// Applies the records one after another. Toolbars without a record keep their state, and records
// with an unknown id are skipped. When a bad geometry throws, the bars handled before it stay
// restored and the later ones are not touched.
void ToolbarSystem::restore_toolbar_state(const Json& snapshot)
{
    if (!snapshot.is_object()) {
        return;
    }
    for (const auto& [toolbar_id, record] : snapshot.items()) {
        QToolBar* bar = get_toolbar(toolbar_id);
        if (bar == nullptr) {
            continue;
        }
        const Json visible = json_get(record, "visible", true);
        // Only an explicit false hides the bar; a value of another type counts as visible.
        bar->setVisible(!visible.is_boolean() || visible.get<bool>());
        // Anything but a JSON true means docked. addToolBar moves a bar the window already holds
        // to the given area, so no removal is needed first.
        if (json_get(record, "floating", false) != true) {
            main_window->addToolBar(toolbar_area_from(json_get(record, "area")), bar);
            continue;
        }
        // Qt has no call that floats a docked toolbar; a tool window is what it makes when the user
        // drags one out.
        const Json geometry = json_get(record, "geometry");
        // Null and an empty array mean that no rectangle was saved, and the bar keeps its current
        // one. Other values go to floating_rectangle, which throws unless they are four numbers.
        const bool has_geometry = !geometry.is_null() && !(geometry.is_array() && geometry.empty());
        const QRect rect = has_geometry ? floating_rectangle(toolbar_id, geometry) : bar->geometry();
        // setWindowFlags hides the widget, so the visibility is read before it and applied again
        // once the new geometry is set.
        const bool was_visible = bar->isVisible();
        bar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        bar->setGeometry(rect);
        bar->setVisible(was_visible);
    }
}

// Makes one checkable action per entry of toolbars, in that order, so it returns an empty list
// before create_toolbars has run. The window owns the actions; the caller gets plain pointers.
std::vector<QAction*> ToolbarSystem::create_toolbar_toggle_actions()
{
    std::vector<QAction*> toggles;
    for (const auto& [toolbar_id, bar] : toolbars) {
        auto* toggle = new QAction("Show " + bar->windowTitle(), main_window);
        toggle->setCheckable(true);
        toggle->setChecked(bar->isVisible());
        // triggered fires on a user's choice but not on setChecked. The connection below can thus
        // update the check mark when a bar is shown or hidden elsewhere without calling
        // set_toolbar_visible again.
        connect(toggle, &QAction::triggered, this,
                [this, id = toolbar_id](bool checked) { set_toolbar_visible(id, checked); });
        connect(bar, &QToolBar::visibilityChanged, toggle, &QAction::setChecked);
        toggles.push_back(toggle);
    }
    return toggles;
}
