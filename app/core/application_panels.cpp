// The user log, the about box, the panel toggles and the viewport reset.
#include "core/application.h"

#include "support/debug_config.h"
#include "support/guarded.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/dock_widget_manager.h"
#include "gui/enhanced_vtk_widget.h"
#include "gui/entity_browser.h"
#include "gui/right_panel_integration.h"

#include <QDockWidget>
#include <QStringList>
#include <QMessageBox>

namespace {

// The compiler joins adjacent literals into one string, so a displayed line ends only where "\n"
// is written: the "Curves" entry spans two literals and stays one line.
constexpr const char* about_text =
    "Quorlin - Professional Surface Modeling\n"
    "\n"
    "Free-form curve and surface modelling with NURBS.\n"
    "\n"
    "Key Capabilities:\n"
    "• Curves: lines, circles, arcs, ellipses, Bézier, B-spline and NURBS curves, curves through or fitted to "
    "points\n"
    "• Surfaces: planes, spheres, cylinders, cones, tori; extrude, revolve, loft, ruled, sweep and pipe surfaces\n"
    "• Coons patches, Gordon and curve-network surfaces, N-sided hole filling, G² multi-patch surfaces\n"
    "• Blends, fillets, offsets, splitting and trimming; G1/G2 continuity between surfaces\n"
    "• Curvature combs, zebra stripes and continuity measurement\n"
    "\n"
    "Files:\n"
    "• Native documents (.torvex)\n"
    "• STEP import and export; OBJ quad mesh import\n"
    "\n"
    "Version: 2.0.0\n"
    "© Melvarch Consulting LLC. All rights reserved.\n"
    "https://www.melvarch.com";

// The search resumes at the place of the erasure, not after it, so neighbours are caught: in "✅✅
// ok" the second sign moves to position 0 and is found there. The symbol must not be empty, since
// an empty match erases nothing and the loop would not end.
void remove_all(std::string& text, std::string_view symbol)
{
    for (auto position = text.find(symbol); position != std::string::npos; position = text.find(symbol, position)) {
        text.erase(position, symbol.size());
    }
}

// The message on one line, as the status bar shows it: a bar of several lines grows and shrinks
// every pane above it. Each line is cut of ASCII white space and the Unicode blanks Qt knows at
// both ends, and the lines follow each other with a space.
std::string one_line_status_text(const std::string& text)
{
    // "🔢 Kernel Statistics:\n   • Entities: 3" becomes "🔢 Kernel Statistics: • Entities: 3". Blank
    // lines are dropped, so they leave no double space behind.
    QStringList lines;
    for (const QString& line : QString::fromStdString(text).split('\n')) {
        if (const QString trimmed = line.trimmed(); !trimmed.isEmpty()) {
            lines << trimmed;
        }
    }
    return lines.join(' ').toStdString();
}

} // namespace

// The log receives the message untouched; only the copy for the status bar loses its signs and
// line breaks.
void VellaroApplication::log_message(const std::string& message)
{
    log_message_keeping_status(message);
    std::string status = message;
    // The comparison is by bytes, so a sign is removed only when it is encoded exactly as written
    // here.
    for (const std::string_view symbol : {"✅", "❌", "⚠️"}) {
        remove_all(status, symbol);
    }
    show_status_message(one_line_status_text(status), 0);
}

// For messages that belong in the log while the status bar keeps what it shows. Receivers get the
// text through the message_logged signal.
void VellaroApplication::log_message_keeping_status(const std::string& message)
{
    debug_config::debug_print("geometry", message);
    emit message_logged(message);
}

bool VellaroApplication::show_about()
{
    // The box is modal, so the log line below is written after the user has closed it.
    QMessageBox::about(this, "About Quorlin", about_text);
    log_message("ℹ️ About Quorlin displayed");
    return true;
}

// A null dock and an exception both end in a logged line that names the panel, so callers need no
// null check of their own.
bool VellaroApplication::toggle_dock(QDockWidget* dock, const std::string& name)
{
    return guarded::run_guarded<bool>(
        [&] {
            if (dock == nullptr) {
                log_message("❌ " + name + " not available");
                return false;
            }
            // isHidden tells the dock's own state, while isVisible would also be false whenever
            // the window around it is not shown.
            dock->setVisible(dock->isHidden());
            if (!dock->isHidden()) {
                // A dock that shares its side as a tab comes to the front when it is asked for.
                dock->raise();
            }
            // The state is read again after the change, so the message tells what the dock is now.
            log_message("✅ " + name + " " + (dock->isHidden() ? "hidden" : "shown"));
            return true;
        },
        [&](const std::string& error) { log_message("❌ " + name + " toggle error: " + error); }, false);
}

// The first request builds the dock and stops there; toggling at once would hide what was just
// built. Later requests toggle it.
bool VellaroApplication::toggle_entity_browser()
{
    if (entity_browser_dock == nullptr) {
        return build_dock_on_request("Entity Browser", [this] {
            dock_manager->create_entity_browser_dock();
            dock_manager->entity_browser_widget->set_entity_manager(entity_lifecycle_manager.get());
            // Stored last: if a step above throws, the pointer stays null and the next request
            // builds again.
            entity_browser_dock = dock_manager->get_dock_widget("entity_browser");
        });
    }
    return toggle_dock(entity_browser_dock, "Entity Browser");
}

bool VellaroApplication::toggle_properties_panel()
{
    if (properties_dock == nullptr) {
        // The connections are made in the build branch, so later toggles add no duplicates, which
        // would refresh the page several times for one pick.
        return build_dock_on_request("Properties Panel", [this] {
            dock_manager->create_consolidated_properties_dock();
            properties_dock = dock_manager->get_dock_widget("properties");
            // The Entity page follows the entity picked in the Model Explorer.
            connect(dock_manager->right_panel_integration, &RightPanelIntegration::entity_selected_from_panel, this,
                    [this](int handle) { show_in_properties_dock(entity_lifecycle_manager->get_entity(handle)); });
            // Clearing the registry sends null to the page, so it is not left showing an entity
            // that is gone.
            connect(entity_lifecycle_manager.get(), &EntityLifecycleManager::entities_cleared, this,
                    [this] { show_in_properties_dock(nullptr); });
            selection_manager->connect_control_point_panel();
        });
    }
    return toggle_dock(properties_dock, "Properties Panel");
}

// Called from signal handlers, so an error goes to the debug output and not to the user's log.
void VellaroApplication::show_in_properties_dock(const VellaroSafeEntity* entity)
{
    guarded::run_guarded_void([&] { dock_manager->update_properties_tabs(entity); },
                              [](const std::string& error) {
                                  debug_config::debug_error("geometry", "Error updating the Properties dock: " + error);
                              });
}

bool VellaroApplication::build_dock_on_request(const std::string& name, const std::function<void()>& build)
{
    return guarded::run_guarded<bool>(
        [&] {
            // An exception from the build skips the success line below and is reported as a toggle
            // error instead.
            build();
            log_message("✅ " + name + " shown");
            return true;
        },
        [&](const std::string& error) { log_message("❌ " + name + " toggle error: " + error); }, false);
}

bool VellaroApplication::toggle_console_window()
{
    // This dock is not built on request: while the pointer is null, the user reads "Console Window
    // not available".
    return toggle_dock(console_dock, "Console Window");
}

void VellaroApplication::reset_viewport_to_entity_mode()
{
    if (vtk_widget == nullptr) {
        return;
    }
    // Only the widget's mode is set; the selection manager is not called from here.
    vtk_widget->interaction_mode = "entity";
    debug_config::debug_print("geometry", "🔄 Reset viewport to entity mode for normal selection");
    log_message("🔄 Viewport ready for entity selection");
}
