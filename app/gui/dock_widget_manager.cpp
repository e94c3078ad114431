// The dock registry, the standard layout and its arrangement, the right panel and the Console.
#include "gui/dock_widget_manager.h"

#include "support/guarded.h"
#include "gui/right_panel_integration.h"

#include <QComboBox>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <iostream>
#include <stdexcept>

// Creates no docks yet; that waits for create_dock_widgets(). The right panel is made through a
// stored function, so another maker can be put in its place before that call.
DockWidgetManager::DockWidgetManager(QMainWindow* window, SettingsManager* settings)
    : main_window(window)
    , settings_manager(settings)
    , make_right_panel([](QMainWindow* parent, SettingsManager* manager) {
        return new RightPanelIntegration(parent, manager);
    })
{
}

// The arrangement comes last because it finds docks by their registered id and skips those it does
// not find. The right panel is required: its error handler throws instead of carrying on.
void DockWidgetManager::create_dock_widgets()
{
    create_toolbox_dock();
    create_professional_right_panel();
    create_console_dock();
    _arrange_dock_widgets();
}

// Sets size limits first and then moves docks to their home sides. Each dock is looked up by id
// and may be absent. An error in here is logged with its stack trace and not thrown again by the
// handler, so a poor arrangement alone is not treated as fatal.
void DockWidgetManager::_arrange_dock_widgets()
{
    guarded::run_guarded_void(
        [this] {
            // The Toolbox fills its column and scrolls: a fixed minimum height (600) made the
            // column taller than a shorter window, which then drew the dock over the status bar.
            if (QDockWidget* toolbox = get_dock_widget("toolbox")) {
                toolbox->setMinimumWidth(180);
            }
            QDockWidget* browser = get_dock_widget("entity_browser");
            QDockWidget* properties = get_dock_widget("properties");
            // The single right panel takes precedence: the entity browser and properties docks are
            // stacked only when it is not registered and both of them are.
            if (QDockWidget* panel = get_dock_widget("professional_panel")) {
                panel->setMinimumWidth(280);
                panel->setMaximumWidth(400);
                // addDockWidget() would place the dock anew, so it is called only when the dock is
                // on another side. This leaves a dock that is already at home, and its tabs,
                // undisturbed.
                if (main_window->dockWidgetArea(panel) != Qt::RightDockWidgetArea) {
                    main_window->addDockWidget(Qt::RightDockWidgetArea, panel);
                }
                std::cout << "✅ Professional right panel arranged" << std::endl;
            } else if (browser != nullptr && properties != nullptr) {
                main_window->splitDockWidget(browser, properties, Qt::Vertical);
                browser->setMinimumHeight(200);
                browser->setMinimumWidth(250);
                properties->setMinimumHeight(300);
                properties->setMinimumWidth(250);
                std::cout << "✅ Legacy right panel system arranged" << std::endl;
            }
            if (QDockWidget* console = get_dock_widget("console")) {
                fit_console(*console, console->isFloating());
            }
            // The side each known dock belongs to. A registered id that is not in this table stays
            // where it is.
            const std::map<std::string, Qt::DockWidgetArea> home_area = {
                {"toolbox", Qt::LeftDockWidgetArea},          {"entity_browser", Qt::RightDockWidgetArea},
                {"properties", Qt::RightDockWidgetArea},      {"professional_panel", Qt::RightDockWidgetArea},
                {"console", Qt::BottomDockWidgetArea}};
            for (const std::string& dock_id : dock_order) {
                QDockWidget* dock = get_dock_widget(dock_id);
                const auto home = home_area.find(dock_id);
                if (dock != nullptr && home != home_area.end() && main_window->dockWidgetArea(dock) != home->second) {
                    main_window->addDockWidget(home->second, dock);
                }
            }
            std::cout << "✅ Dock widgets arranged successfully" << std::endl;
        },
        [](const std::string& error) {
            std::cout << "⚠️ Error arranging dock widgets: " << error << std::endl;
            guarded::write_stack_trace(error);
        });
}

// Returns null for an id that was never registered; the callers in this class test for that
// instead of expecting an exception.
QDockWidget* DockWidgetManager::get_dock_widget(const std::string& dock_id) const
{
    const auto found = dock_widgets.find(dock_id);
    return found == dock_widgets.end() ? nullptr : found->second;
}

void DockWidgetManager::set_dock_visible(const std::string& dock_id, bool visible)
{
    if (QDockWidget* dock = get_dock_widget(dock_id)) {
        dock->setVisible(visible);
    }
}

// An unknown id counts as not visible. So does a dock whose main window is itself hidden, since Qt
// reports a widget as visible only when its parents are.
bool DockWidgetManager::is_dock_visible(const std::string& dock_id) const
{
    const QDockWidget* dock = get_dock_widget(dock_id);
    return dock != nullptr && dock->isVisible();
}

// Lists the docks in the order they were registered, not in the map's order. Geometry is filled in
// for floating docks only, because a docked one gets its rectangle from the main window's layout.
std::vector<std::pair<std::string, DockWidgetManager::DockState>> DockWidgetManager::get_dock_states() const
{
    std::vector<std::pair<std::string, DockState>> states;
    for (const std::string& dock_id : dock_order) {
        QDockWidget* dock = get_dock_widget(dock_id);
        if (dock == nullptr) {
            continue;
        }
        DockState state{dock->isVisible(), dock->isFloating(), static_cast<int>(main_window->dockWidgetArea(dock))};
        if (dock->isFloating()) {
            state.geometry = dock->geometry();
        }
        states.emplace_back(dock_id, state);
    }
    return states;
}

void DockWidgetManager::register_dock(const std::string& dock_id, QDockWidget* dock)
{
    // Registering an id a second time replaces the dock but keeps its place in dock_order, so the
    // id is not listed twice.
    if (!dock_widgets.contains(dock_id)) {
        dock_order.push_back(dock_id);
    }
    dock_widgets[dock_id] = dock;
}

// Adds the id to Qt's signal, which carries only a flag. The id is captured by value because the
// lambda outlives the argument. Qt also emits this signal when a dock's tab goes behind another,
// so false does not have to mean that the dock was closed.
void DockWidgetManager::relay_visibility(const std::string& dock_id, QDockWidget* dock)
{
    connect(dock, &QDockWidget::visibilityChanged, this,
            [this, dock_id](bool visible) { emit dock_visibility_changed(dock_id, visible); });
}

// Builds, places and registers a dock in one go. The content passes to the dock, and the dock to
// the main window. An object name is optional here, but Qt needs one to recognise a dock when it
// saves and restores a window's state.
QDockWidget* DockWidgetManager::make_dock(const QString& title, const std::string& dock_id, const char* object_name,
                                          Qt::DockWidgetAreas allowed, Qt::DockWidgetArea area, QWidget* content)
{
    auto* dock = new QDockWidget(title, main_window);
    if (object_name != nullptr) {
        dock->setObjectName(object_name);
    }
    dock->setAllowedAreas(allowed);
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
                      QDockWidget::DockWidgetClosable);
    dock->setWidget(content);
    main_window->addDockWidget(area, dock);
    // Docks of one side share it as tabs: stacked, each would get a strip of its height.
    for (QDockWidget* other : main_window->findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly)) {
        // The new dock is already in its area by now, so it has to be kept from matching itself.
        // Floating docks are passed over because they take no room on that side. One match is
        // enough, since tabbing with one dock joins the group it belongs to.
        if (other != dock && !other->isFloating() && main_window->dockWidgetArea(other) == area) {
            main_window->tabifyDockWidget(other, dock);
            break;
        }
    }
    register_dock(dock_id, dock);
    return dock;
}

// Has the panel made by the stored function, then registers the dock it brings along. That dock
// does not go through make_dock(), so its visibility relay is connected here.
void DockWidgetManager::create_professional_right_panel()
{
    guarded::run_guarded_void(
        [this] {
            right_panel_integration = make_right_panel(main_window, settings_manager);
            // A null panel and a panel without a dock are turned into an exception, so they end in
            // the same handler as a failure inside the maker.
            if (right_panel_integration == nullptr || right_panel_integration->get_dock_widget() == nullptr) {
                throw std::runtime_error("the right panel made no dock");
            }
            // From here this manager owns the panel object and deletes it along with itself.
            right_panel_integration->setParent(this);
            QDockWidget* dock = right_panel_integration->get_dock_widget();
            register_dock("professional_panel", dock);
            relay_visibility("professional_panel", dock);
            std::cout << "✅ Professional right panel created successfully" << std::endl;
        },
        [](const std::string& error) {
            std::cout << "❌ CRITICAL ERROR: Professional right panel failed to load: " << error << std::endl;
            guarded::write_stack_trace(error);
            std::cout << "❌ DEPRECATED: Legacy entity browser fallback is DISABLED\n"
                      << "❌ Professional right panel must be fixed - application may not work properly" << std::endl;
            // Thrown anew after logging, with the cause appended, so a caller can tell that the
            // required panel is missing.
            throw std::runtime_error("Professional right panel is required but failed to load: " + error);
        });
}

// Needs create_professional_right_panel() to have run first. Calling it earlier throws, because
// there would be nothing to connect the registry to.
void DockWidgetManager::set_entity_manager(EntityLifecycleManager* entity_manager)
{
    if (right_panel_integration == nullptr) {
        std::cout << "❌ ERROR: Professional right panel not available for entity manager connection\n"
                  << "❌ DEPRECATED: Legacy entity browser system is disabled" << std::endl;
        throw std::runtime_error("Professional right panel is required but not available");
    }
    right_panel_integration->connect_entity_manager(entity_manager);
    std::cout << "✅ Professional right panel connected to entity manager" << std::endl;
}

// Unlike set_entity_manager(), this accepts a missing right panel: the binding is still stored,
// and only the connection is left out.
void DockWidgetManager::set_safe_kernel(SafeTolvane* binding)
{
    safe_kernel = binding;
    if (right_panel_integration != nullptr) {
        right_panel_integration->connect_safe_kernel(binding);
        std::cout << "✅ Professional right panel connected to SafeTolvane" << std::endl;
    }
}

// Builds the log and its row of controls, of which only Clear is enabled. The dock starts hidden
// and may sit only at the bottom or the top of the window.
void DockWidgetManager::create_console_dock()
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    console_text = new QTextEdit;
    console_text->setMaximumHeight(console_text_maximum_height);
    console_text->setMinimumHeight(80);
    console_text->setReadOnly(true);
    console_text->setFont(QFont("Consolas", 8));
    console_text->setStyleSheet("QTextEdit { background-color: #1e1e1e; color: #00ff00; font-family: 'Courier "
                                "New', monospace; border: 1px solid #555; }");
    layout->addWidget(console_text);

    auto* controls = new QHBoxLayout;
    auto* clear_button = new QPushButton("Clear");
    connect(clear_button, &QPushButton::clicked, this, [this] { clear_console(); });
    controls->addWidget(clear_button);
    auto* copy_button = new QPushButton("Copy All");
    auto* save_button = new QPushButton("Save Log");
    auto* filter = new QComboBox;
    filter->addItems({"All", "Info", "Warning", "Error"});
    for (QWidget* shell : std::initializer_list<QWidget*>{copy_button, save_button, filter}) {
        shell->setEnabled(false);
        shell->setToolTip("Not available yet");
    }
    controls->addWidget(copy_button);
    controls->addWidget(save_button);
    controls->addStretch();
    controls->addWidget(new QLabel("Filter:"));
    controls->addWidget(filter);
    layout->addLayout(controls);

    QDockWidget* dock = make_dock("Console", "console", "console_dock",
                                  Qt::BottomDockWidgetArea | Qt::TopDockWidgetArea, Qt::BottomDockWidgetArea, content);
    // Hidden before the relay is connected, so this first hiding is not announced through
    // dock_visibility_changed.
    dock->hide();
    relay_visibility("console", dock);
    // The height limits differ between docked and floating, so they are set again at each change
    // between the two.
    connect(dock, &QDockWidget::topLevelChanged, this, [this, dock](bool floating) { fit_console(*dock, floating); });
    // Measured again when shown, with the style it is drawn in.
    connect(dock, &QDockWidget::visibilityChanged, this, [this, dock](bool shown) {
        if (shown) {
            fit_console(*dock, dock->isFloating());
        }
    });
}

// Sets the height limits for the state given by the flag and not by asking the dock, so it can be
// called straight from the signal that reports the change. It needs console_text to exist.
void DockWidgetManager::fit_console(QDockWidget& dock, bool floating)
{
    // Docked, the Console keeps to 60 to 80 pixels, but never fewer than the log's own minimum and
    // its row of controls need: below that the row was drawn over the log. Floated, it and its log
    // grow with the window it is given.
    console_text->setMaximumHeight(floating ? QWIDGETSIZE_MAX : console_text_maximum_height);
    if (floating) {
        dock.setMaximumHeight(QWIDGETSIZE_MAX);
        return;
    }
    // A hint of 50 gives the range 60 to 80, and 70 gives 70 to 80. With 130 both limits become
    // 130, which fixes the height, and the maximum cannot fall below the minimum.
    const int whole = dock.minimumSizeHint().height();
    dock.setMinimumHeight(std::max(60, whole));
    dock.setMaximumHeight(std::max(80, whole));
}

// Adds the message as a paragraph of its own. Messages that arrive before the Console has been
// created are dropped, not kept for later.
void DockWidgetManager::log_to_console(const std::string& message)
{
    if (console_text != nullptr) {
        console_text->append(QString::fromStdString(message));
    }
}

// Does nothing before the Console exists. The Clear button comes here too, so both ways of
// emptying the log behave alike.
void DockWidgetManager::clear_console()
{
    if (console_text != nullptr) {
        console_text->clear();
    }
}
