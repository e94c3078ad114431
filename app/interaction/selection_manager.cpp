// Selection and picking: the picking modes of dialogs, the one entity selection kept in step
// between the view and the model tree, the selection, visibility and delete commands, and the
// Control Points page that follows the selection.
#include "interaction/selection_manager.h"

#include "binding/safe_tolvane.h"
#include "support/debug_config.h"
#include "support/entity_types.h"
#include "support/guarded.h"
#include "support/text_format.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/control_point_list.h"
#include "gui/control_point_manager_widget.h"
#include "gui/control_point_panel.h"
#include "gui/dock_widget_manager.h"
#include "gui/enhanced_vtk_widget.h"
#include "gui/model_tree_selection.h"
#include "gui/professional_right_panel.h"
#include "interaction/control_point_interaction.h"
#include "interaction/entity_transformation_manager.h"

#include <QDockWidget>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QTreeWidget>

#include <vtkActor.h>

#include <algorithm>
#include <malloc.h>
#include <memory>
#include <sstream>
#include <unordered_set>

using debug_config::debug_error;
using debug_config::debug_print;
using debug_config::debug_success;
using debug_config::debug_warn;

namespace {

// The progress of a long deletion: a window-modal bar once it has run for half a second, so that
// the user sees it advance and the window takes no commands meanwhile. It is moved a few times a
// second, not per entity: each move lets the window answer, and answering after every few
// entities cost more than deleting them.
class DeletionProgress {
public:
    // Below minimum_shown, or without a view, no dialog is built and dialog_ stays null; advance()
    // then only counts. A deletion of 199 entities shows nothing however long it takes, one of 200
    // gets a bar from 0 to 200.
    DeletionProgress(QWidget* view, std::size_t total)
    {
        if (view != nullptr && total >= minimum_shown) {
            dialog_ = std::make_unique<QProgressDialog>("Deleting entities…", QString(), 0, static_cast<int>(total),
                                                        view->window());
            dialog_->setWindowTitle("Delete Selected");
            dialog_->setWindowModality(Qt::WindowModal);
            dialog_->setMinimumDuration(500);
            // Setting the minimum value starts the dialog's own timing of the job. Without it, the
            // dialog has no starting point from which to judge whether the work will outlast the
            // minimum duration.
            dialog_->setValue(0);
            since_moved_.start();
        }
    }

    // Called once per entity before its deletion, so done_ counts entities begun, not finished.
    // The count goes up on each call but reaches the dialog only when move_interval_ms has passed:
    // 1000 entities deleted in 350 ms move the bar at most three times. For a modal dialog
    // setValue() processes events, so slots can run inside this call.
    void advance()
    {
        ++done_;
        if (dialog_ && since_moved_.elapsed() >= move_interval_ms) {
            dialog_->setValue(done_);
            since_moved_.restart();
        }
    }

private:
    static constexpr std::size_t minimum_shown = 200;
    static constexpr qint64 move_interval_ms = 100;
    // Null means that no progress is shown. The view's window is the dialog's Qt parent as well,
    // but this pointer deletes it first, at the end of the deletion, and a deleted child takes
    // itself off its parent's list.
    std::unique_ptr<QProgressDialog> dialog_;
    QElapsedTimer since_moved_;
    int done_ = 0;
};

// The user-visible texts of one picking mode.
struct PickingTexts {
    // The console category of the start and stop lines. It need not equal the noun: a point pick
    // is logged under "geometry".
    const char* category;
    const char* noun;
    const char* title;
    const char* armed_line;
    const char* stopped_line;
};

// Read with the numeric value of PickingKind as the index, so the rows must stand in the order of
// its enumerators. A new kind needs a row here, an entry in the flag table of switch_picking and a
// case in each of its switches.
constexpr PickingTexts picking_texts[] = {
    {"curve", "curve", "Curve", "📍 Curve picking mode active - click on a curve in the viewport",
     "📍 Curve picking mode deactivated"},
    {"surface", "surface", "Surface", "📍 Surface picking mode active - click on a surface in the viewport",
     "📍 Surface picking mode deactivated"},
    {"geometry", "point", "Point", "📍 Point picking mode active - click in the viewport to create points",
     "📍 Point picking mode stopped"},
};

// Prints the address, not the object: the cast to const void* makes the stream write the pointer
// value, so a null actor can be logged too.
std::string actor_text(const vtkActor* actor)
{
    std::ostringstream text;
    text << "vtkActor(" << static_cast<const void*>(actor) << ")";
    return text.str();
}

// A text longer than the opening bracket means that a handle has been written already, so a comma
// is due: {4, 7} gives "[4, 7]" and an empty list gives "[]".
std::string handle_list_text(const std::vector<int>& handles)
{
    std::string text = "[";
    for (const int handle : handles) {
        text += (text.size() > 1 ? ", " : "") + std::to_string(handle);
    }
    return text + "]";
}

} // namespace

SelectionManager::SelectionManager(SelectionHost host, QObject* parent)
    : QObject(parent)
    , host_(std::move(host))
{
    // One start gives one run of _delayed_sync_to_explorer. Without single shot the timer would
    // keep rewriting the tree selection every interval after one Ctrl-click.
    _sync_timer.setSingleShot(true);
    connect(&_sync_timer, &QTimer::timeout, this, &SelectionManager::_delayed_sync_to_explorer);
}

// --- Picking modes for dialogs -------------------------------------------------------------------

void SelectionManager::start_curve_picking_mode(QObject* dialog, EntityPickCallback callback)
{
    // Stored before the view is armed, so that no pick can meet an active mode with the callback
    // of the previous dialog. Starting again while the mode is on simply replaces callback and
    // owner.
    _curve_picking_callback = std::move(callback);
    switch_picking(PickingKind::curve, dialog, true);
}

void SelectionManager::stop_curve_picking_mode()
{
    // Dropped before the view is disarmed, so that a pick finds no callback to a dialog that may
    // be gone. This may run inside the callback itself, since handle_entity_pick calls a copy.
    _curve_picking_callback = nullptr;
    switch_picking(PickingKind::curve, nullptr, false);
}

void SelectionManager::start_surface_picking_mode(QObject* dialog, EntityPickCallback callback)
{
    _surface_picking_callback = std::move(callback);
    switch_picking(PickingKind::surface, dialog, true);
}

void SelectionManager::stop_surface_picking_mode()
{
    _surface_picking_callback = nullptr;
    switch_picking(PickingKind::surface, nullptr, false);
}

void SelectionManager::start_point_picking_mode(QObject* dialog, PointPickCallback callback)
{
    // Unlike the curve and surface callbacks, which receive a handle, this one receives the picked
    // world coordinates; the point entity has been created by the time it is called.
    _point_picking_callback = std::move(callback);
    switch_picking(PickingKind::point, dialog, true);
}

void SelectionManager::stop_point_picking_mode()
{
    _point_picking_callback = nullptr;
    switch_picking(PickingKind::point, nullptr, false);
}

// The shared path of the start and stop methods: it sets the flag, renews the tie to the owning
// dialog, arms or disarms the view and logs the change. The caller has already set or cleared the
// callback. Nothing here touches the other two kinds, so starting one does not stop another.
void SelectionManager::switch_picking(PickingKind kind, QObject* dialog, bool on)
{
    const auto index = static_cast<std::size_t>(kind);
    const PickingTexts& texts = picking_texts[index];
    debug_print(texts.category, std::string(on ? "🎯 Starting " : "🛑 Stopping ") + texts.noun + " picking mode...");
    // Same order as PickingKind, as in picking_texts and picking_owner_, because one index serves
    // all three.
    bool* const active[] = {&_curve_picking_active, &_surface_picking_active, &_point_picking_active};
    *active[index] = on;
    // Only the newest dialog owns the mode; when it goes, the mode goes with it.
    disconnect(picking_owner_[index]);
    // Stopping passes a null dialog, so the old link is cut and none replaces it. A start without
    // a dialog also works; the mode then lasts until it is stopped explicitly.
    if (on && dialog != nullptr) {
        // The connection is kept so that the next start can cut it. If dialog A starts the mode
        // and dialog B takes it over, the later destruction of A must not end B's mode. With this
        // object as context, the link also ends when the manager goes.
        picking_owner_[index] = connect(dialog, &QObject::destroyed, this, [this, kind] {
            // Goes through the stop methods, not straight to switch_picking, so that the callback
            // is dropped along with the mode. The destroyed dialog itself is not touched.
            switch (kind) {
            case PickingKind::curve: stop_curve_picking_mode(); break;
            case PickingKind::surface: stop_surface_picking_mode(); break;
            case PickingKind::point: stop_point_picking_mode(); break;
            }
        });
    }
    // Without a view the flag, the owner and the log line still change; only the arming of the
    // widget is skipped.
    if (EnhancedVTKWidget* widget = view()) {
        switch (kind) {
        case PickingKind::curve:
            widget->curve_picking_mode = on;
            // When the mode goes off the widget's callback becomes null, so the view keeps no
            // lambda that captures this manager. The surface and point cases do the same.
            widget->curve_picking_callback =
                on ? EnhancedVTKWidget::ActorPickCallback([this](vtkActor* actor) { _handle_curve_pick(actor); })
                   : nullptr;
            break;
        case PickingKind::surface:
            widget->surface_picking_mode = on;
            widget->surface_picking_callback =
                on ? EnhancedVTKWidget::ActorPickCallback([this](vtkActor* actor) { _handle_surface_pick(actor); })
                   : nullptr;
            break;
        case PickingKind::point:
            widget->point_picking_mode = on;
            widget->point_picking_callback =
                on ? EnhancedVTKWidget::PointPickCallback(
                         [this](double x, double y, double z) { _handle_point_pick(x, y, z); })
                   : nullptr;
            break;
        }
        debug_success("ui", std::string(texts.title) + " picking mode " + (on ? "enabled" : "disabled") +
                                " in VTK widget");
    }
    log(on ? texts.armed_line : texts.stopped_line);
}

void SelectionManager::_handle_curve_pick(vtkActor* actor)
{
    handle_entity_pick(PickingKind::curve, actor);
}

void SelectionManager::_handle_surface_pick(vtkActor* actor)
{
    handle_entity_pick(PickingKind::surface, actor);
}

// Turns a picked actor into an entity handle of the wanted kind and passes that to the dialog's
// callback. The mode stays on afterwards: whether one pick is enough is for the dialog to decide
// by calling the stop method.
void SelectionManager::handle_entity_pick(PickingKind kind, vtkActor* actor)
{
    const bool curve = kind == PickingKind::curve;
    const std::string noun = picking_texts[static_cast<std::size_t>(kind)].noun;
    guarded::run_guarded_void(
        [&] {
            debug_print(noun, curve ? "🎯 Curve picked from viewport: " + actor_text(actor)
                                    : std::string("🎯 Surface picked from viewport (searching for handle...)"));
            const auto handle = curve ? _find_curve_handle_for_actor(actor) : _find_surface_handle_for_actor(actor);
            // A copy: the dialog may stop its own mode from inside the call.
            const EntityPickCallback callback = curve ? _curve_picking_callback : _surface_picking_callback;
            // A handle of 0 stands for no entity and must not reach the dialog. An actor of the
            // wrong kind, an unknown actor and a missing callback all end in the same message
            // below.
            if (handle && *handle != 0 && callback) {
                debug_success("kernel", "Found " + noun + " handle " + std::to_string(*handle) + " for picked actor");
                callback(*handle);
                return;
            }
            debug_error("kernel", "No " + noun + " handle found for picked actor or no callback set");
            log("⚠️ Selected object is not a " + noun + " or no handle found");
        },
        [&](const std::string& error) {
            debug_error(noun, "Error handling " + noun + " pick: " + error);
            log("❌ Error picking " + noun + ": " + error);
        });
}

// The entity comes first and the callback second, so the dialog can count on the point existing
// when it gets the coordinates. The handle itself goes only to the log. If the creation fails, the
// callback is not called.
void SelectionManager::_handle_point_pick(double x, double y, double z)
{
    guarded::run_guarded_void(
        [&] {
            debug_print("geometry", "🎯 Point picked at world coordinates: (" + text_format::format_fixed(x, 3) + ", " +
                                        text_format::format_fixed(y, 3) + ", " + text_format::format_fixed(z, 3) + ")");
            const auto handle = _create_point_entity(x, y, z);
            const PointPickCallback callback = _point_picking_callback;
            if (handle && callback) {
                callback(x, y, z);
                debug_success("kernel", "Point picking callback completed for point " + std::to_string(*handle));
                return;
            }
            debug_error("geometry", "Failed to create point entity or no callback set");
        },
        [](const std::string& error) {
            debug_error("geometry", "Error handling point pick: " + error);
            guarded::write_stack_trace(error);
        });
}

// Returns the new handle, or no value when the library lacks create_point, the kernel refuses or
// an error is raised. The first two cases also tell the user through the log; an error goes to the
// console alone.
std::optional<int> SelectionManager::_create_point_entity(double x, double y, double z)
{
    return guarded::run_guarded<std::optional<int>>(
        [&]() -> std::optional<int> {
            // One null pointer covers both a missing kernel and a kernel without a loaded library,
            // so a single test handles them. The raw pointer is used only for this check.
            const KernelLibrary* library = kernel() != nullptr ? kernel()->library().get() : nullptr;
            if (library == nullptr || !library->has("create_point")) {
                debug_error("kernel", "Point creation not available - no kernel create_point function");
                log("⚠️ No point was created: the kernel library is not available");
                return std::nullopt;
            }
            // Only a point the kernel holds is registered: a handle of 0 or below means it made none.
            const int handle = kernel()->create_point(x, y, z);
            if (handle <= 0) {
                debug_error("kernel", "Failed to create point entity - kernel returned invalid handle");
                log("⚠️ The kernel could not create the point");
                return std::nullopt;
            }
            // The registry is told only once the handle is known to be valid. Without a registry
            // the point exists in the kernel alone, and its handle is still returned.
            if (registry() != nullptr) {
                registry()->on_entity_created(handle);
            }
            debug_success("kernel", "Created point entity with handle " + std::to_string(handle));
            return handle;
        },
        [](const std::string& error) { debug_error("geometry", "Error creating point entity: " + error); },
        std::nullopt);
}

// --- Picked actor to handle ----------------------------------------------------------------------

namespace {

// The entity whose main actor this is: the viewport's map first, then the registry's records.
std::optional<int> owner_of_actor(const EnhancedVTKWidget* view, const EntityLifecycleManager* registry,
                                  const vtkActor* actor)
{
    // A null actor must be turned away here: a registry record that has no actor yet would
    // otherwise compare equal to it and be taken for the picked entity.
    if (actor == nullptr) {
        return std::nullopt;
    }
    if (view != nullptr) {
        if (const auto handle = view->handle_of_actor(actor)) {
            return handle;
        }
    }
    // The fallback is a walk over all records, so it costs time in proportion to the model; it is
    // reached only when the view does not know the actor.
    if (registry != nullptr) {
        for (const auto& [key, record] : registry->entities) {
            if (record.vtk_actor == actor) {
                // A record whose own handle is still 0 is identified by its key in the map, so
                // that a match does not come back as "no entity".
                return record.handle != 0 ? record.handle : key;
            }
        }
    }
    return std::nullopt;
}

// The owner of the actor when its record's type passes the test; the trail goes to the console.
std::optional<int> resolve_pick(const EnhancedVTKWidget* view, const EntityLifecycleManager* registry,
                                const vtkActor* actor, const std::string& kind,
                                const std::function<bool(std::string_view)>& type_test)
{
    debug_print(kind == "curve" ? "curve" : "surface", "🔍 DEBUG: Searching for " + kind + " actor " + actor_text(actor));
    const auto handle = owner_of_actor(view, registry, actor);
    if (!handle) {
        debug_error("geometry", "No matching entity found for picked " + kind + " actor");
        return std::nullopt;
    }
    // The view can name the owner but not its type, so without a registry every pick is turned
    // down here, even one whose handle was found.
    const VellaroSafeEntity* record = registry != nullptr ? registry->get_entity(*handle) : nullptr;
    // The null test must come first, as the type is read from the record. An actor found but of
    // the wrong kind, such as a surface clicked in curve mode, yields no value and a warning, not
    // an error.
    if (record == nullptr || !type_test(record->type)) {
        debug_warn("kernel", "Skipping non-" + kind + " entity: " + std::to_string(*handle) + " (type: " +
                                 (record != nullptr ? record->type : std::string("not registered")) + ")");
        return std::nullopt;
    }
    debug_success("kernel", "Found " + kind + " handle " + std::to_string(*handle) + " for picked actor");
    return handle;
}

} // namespace

std::optional<int> SelectionManager::_find_curve_handle_for_actor(vtkActor* actor) const
{
    return resolve_pick(view(), registry(), actor, "curve",
                        [](std::string_view type) { return entity_types::is_curve(type); });
}

std::optional<int> SelectionManager::_find_surface_handle_for_actor(vtkActor* actor) const
{
    return resolve_pick(view(), registry(), actor, "surface",
                        [](std::string_view type) { return EntityLifecycleManager::_is_surface_entity(type); });
}

// --- Selected curves and surfaces for dialogs ----------------------------------------------------

namespace {

// Keeps the order of the handles and silently leaves out those that are unknown or of another
// type. The pointers refer to records that the registry owns, so a caller must not keep them past
// a deletion.
std::vector<const VellaroSafeEntity*> records_of(const EntityLifecycleManager* registry, const std::vector<int>& handles,
                                                 const std::function<bool(std::string_view)>& type_test)
{
    std::vector<const VellaroSafeEntity*> records;
    for (const int handle : handles) {
        const VellaroSafeEntity* record = registry != nullptr ? registry->get_entity(handle) : nullptr;
        if (record != nullptr && type_test(record->type)) {
            records.push_back(record);
        }
    }
    return records;
}

} // namespace

std::vector<const VellaroSafeEntity*> SelectionManager::get_selected_curves()
{
    return guarded::run_guarded<std::vector<const VellaroSafeEntity*>>(
        [&] {
            // Reads the selection through _selected_entity_handles, which first runs a pending
            // tree update; a curve Ctrl-clicked a moment ago is therefore included. If an error is
            // raised, the caller gets an empty list.
            return records_of(registry(), _selected_entity_handles(),
                              [](std::string_view type) { return entity_types::is_curve(type); });
        },
        [](const std::string& error) { debug_error("curve", "Error getting selected curves: " + error); }, {});
}

std::vector<const VellaroSafeEntity*> SelectionManager::get_selected_surfaces()
{
    return guarded::run_guarded<std::vector<const VellaroSafeEntity*>>(
        [&] {
            auto surfaces = records_of(registry(), _selected_entity_handles(),
                                       [](std::string_view type) { return EntityLifecycleManager::_is_surface_entity(type); });
            log("📊 Found " + std::to_string(surfaces.size()) + " selected surfaces for constraint application");
            return surfaces;
        },
        [this](const std::string& error) { log("❌ Error getting selected surfaces: " + error); }, {});
}

// --- View and model tree in step -------------------------------------------------------------------

void SelectionManager::on_viewport_selection(std::optional<int> handle, bool ctrl_held)
{
    // Goes first because clearing the manager's selection commits a running drag, and that has to
    // happen while the old selection is still in place everywhere else.
    _feed_transformation_selection(handle, ctrl_held);
    // Runs at every return below, after the view's selection has its new value. Called directly at
    // this point it would show the entity of the old selection.
    const auto follow = qScopeGuard([this] { show_selection_in_control_point_panel(); });
    auto& selection = view()->selected_handles;
    if (!handle) {
        log("🎯 Selection cleared");
        selection.clear();
        view()->render();
        // The tree follows at once; an update still pending from Ctrl-clicks is out of date.
        _sync_timer.stop();
        _sync_viewport_multi_selection({});
        return;
    }
    log("🎯 Selected entity: Handle " + std::to_string(*handle) + ", Ctrl: " + text_format::format_bool(ctrl_held));
    // Ctrl+click toggles: with {3, 5} selected, a click on 5 leaves {3}, and a second one gives
    // {3, 5} again. The view is redrawn at once, while the tree waits for the timer, so that a
    // quick series of clicks rewrites it once.
    if (ctrl_held) {
        if (const auto found = std::find(selection.begin(), selection.end(), *handle); found != selection.end()) {
            selection.erase(found);
        } else {
            selection.push_back(*handle);
        }
        view()->render();
        _schedule_delayed_sync();
        debug_print("kernel", "🔄 Viewport multi-selection updated: " + std::to_string(selection.size()) +
                                  " entities (delayed sync scheduled)");
        return;
    }
    selection = {*handle};
    view()->render();
    // A tree update left over from earlier Ctrl-clicks has no place after a plain click, which
    // writes the tree itself just below.
    _sync_timer.stop();
    QTreeWidget* tree = _model_tree();
    if (tree == nullptr) {
        return;
    }
    // The entity's item becomes the tree's current and only selected item; the panel then shows
    // its properties. Without an item the tree only loses its old selection.
    guarded::run_guarded_void(
        [&] {
            if (QTreeWidgetItem* item = model_tree_selection::find_item(*tree, *handle)) {
                // Done without raising _viewport_sync_in_progress, unlike write_tree_selection, so
                // that the panel can react to the tree's signals. If they come back through
                // on_panel_entity_selected, they select the same single handle again and nothing
                // changes.
                tree->setCurrentItem(item);
            } else {
                write_tree_selection({});
            }
        },
        [](const std::string& error) { debug_warn("geometry", "Could not sync to Model Explorer: " + error); });
}

// The transformation manager keeps the same selection as the view: a plain click replaces it
// (committing a pending drag first), Ctrl+click toggles, a click on nothing clears it.
void SelectionManager::_feed_transformation_selection(std::optional<int> handle, bool ctrl_held)
{
    EntityTransformationManager* manager = transformations();
    if (manager == nullptr) {
        return;
    }
    // Both conditions count: Ctrl+click on empty space has no handle to toggle, so it falls
    // through and clears the selection, just as on_viewport_selection does for the view.
    if (handle && ctrl_held) {
        manager->toggle_entity_selection(*handle);
        return;
    }
    // Emptied before the new handle is added, because adding alone would extend the old selection.
    // With no handle this is the whole effect.
    manager->clear_selection();
    if (handle) {
        manager->add_entity_to_selection(*handle);
    }
}

// A selection made in the Model Explorer is the transformation manager's too, so that the
// Transform panel counts what the tree shows.
void SelectionManager::_set_transformation_selection(const std::vector<int>& handles)
{
    EntityTransformationManager* manager = transformations();
    if (manager == nullptr) {
        return;
    }
    manager->select_entities(handles);
}

void SelectionManager::_schedule_delayed_sync()
{
    // Each Ctrl-click restarts the wait, so the update comes 100 ms after the last one: clicks at
    // 0, 60 and 120 ms lead to a single tree update at about 220 ms.
    _sync_timer.stop();
    _sync_timer.start(100);
}

void SelectionManager::_delayed_sync_to_explorer()
{
    guarded::run_guarded_void(
        [this] {
            // Read when the timer fires, not when it was started, so the tree gets the state after
            // the last click. The copy keeps the list steady if something changes the view's
            // selection while the tree is being written.
            const std::vector<int> handles = view()->selected_handles;
            debug_print("geometry", "🔄 Delayed sync executing: " + std::to_string(handles.size()) + " entities");
            _sync_viewport_multi_selection(handles);
        },
        [](const std::string& error) { debug_error("geometry", "⚠️ Delayed sync error: " + error); });
}

void SelectionManager::_flush_delayed_sync()
{
    // Runs a waiting update now and does nothing if none waits. The timer is stopped first, or the
    // same update would run a second time when it expires.
    if (_sync_timer.isActive()) {
        _sync_timer.stop();
        _delayed_sync_to_explorer();
    }
}

void SelectionManager::_sync_viewport_multi_selection(const std::vector<int>& handles)
{
    // Stands before the tree work and outside its guard, so the Control Points page follows the
    // selection even when there is no tree or writing to it fails.
    show_selection_in_control_point_panel();
    guarded::run_guarded_void(
        [&] {
            if (_model_tree() == nullptr) {
                return;
            }
            write_tree_selection(handles);
            debug_print("kernel", "🔄 Synced viewport multi-selection to Model Explorer: " +
                                      std::to_string(handles.size()) + " entities (signals blocked)");
        },
        [](const std::string& error) {
            debug_warn("geometry", "Could not sync multi-selection to Model Explorer: " + error);
        });
}

void SelectionManager::write_tree_selection(const std::vector<int>& handles)
{
    // Raised before the tree is even looked up, since _model_tree can refresh the panel. While it
    // is set, both panel slots return at once; otherwise a signal from a half-written tree would
    // overwrite the view's selection. The scope guard lowers it again even if an exception passes
    // through.
    _viewport_sync_in_progress = true;
    const auto reset = qScopeGuard([this] { _viewport_sync_in_progress = false; });
    if (QTreeWidget* tree = _model_tree()) {
        model_tree_selection::select_handles(*tree, handles);
    }
}

// Returns null whenever the docks, the dock or its content are missing, and callers then do
// without the tree. Although const, it is not a plain lookup: it makes the panel carry out an
// update that is still scheduled.
QTreeWidget* SelectionManager::_model_tree() const
{
    if (docks() == nullptr) {
        return nullptr;
    }
    const QDockWidget* dock = docks()->get_dock_widget("professional_panel");
    if (dock == nullptr || dock->widget() == nullptr) {
        return nullptr;
    }
    // The tree is refreshed a moment after entities arrive: read or written before that, it would
    // miss the newest ones, and a selection made then would select nothing.
    if (auto* panel = dock->widget()->findChild<ProfessionalRightPanel*>()) {
        panel->flush_scheduled_update();
    } else if (auto* own = qobject_cast<ProfessionalRightPanel*>(dock->widget())) {
        // findChild searches descendants only, so a dock whose content is the panel itself needs
        // this second check.
        own->flush_scheduled_update();
    }
    // The tree is found by its Qt object name; renaming the widget without changing this string
    // would make every tree update stop silently.
    return dock->widget()->findChild<QTreeWidget*>("entity_tree");
}

// The tree is the first source and the view's list only the fallback. The tree may lag behind
// Ctrl-clicks by up to the timer's delay, so the waiting update must run before it is read.
std::vector<int> SelectionManager::_selected_entity_handles()
{
    _flush_delayed_sync();
    if (const QTreeWidget* tree = _model_tree()) {
        return model_tree_selection::selected_handles(*tree);
    }
    return view() != nullptr ? view()->selected_handles : std::vector<int>{};
}

void SelectionManager::_forget_deleted_entity(int handle)
{
    // std::erase returns how many elements it removed, so deleting an entity that was not selected
    // costs no render and no panel update.
    if (view() != nullptr && std::erase(view()->selected_handles, handle) > 0) {
        view()->render();
        show_selection_in_control_point_panel();
    }
}

// --- Panel-driven selection and visibility -----------------------------------------------------------

void SelectionManager::on_panel_entity_selected(int handle)
{
    // The tree changed because the view's selection was being written into it. Following it back
    // would replace a multi-selection in the view with this one handle.
    if (_viewport_sync_in_progress) {
        debug_print("geometry", "🔒 Skipping Model Explorer → viewport sync (viewport sync in progress)");
        return;
    }
    debug_print("kernel", "🎯 Entity " + std::to_string(handle) + " selected from professional right panel");
    guarded::run_guarded_void(
        [&] {
            if (view() != nullptr) {
                // Handle 0 from the panel means that nothing is selected, so it becomes an empty
                // list and not a list holding 0.
                view()->selected_handles = handle != 0 ? std::vector<int>{handle} : std::vector<int>{};
                view()->render();
            }
            _set_transformation_selection(handle != 0 ? std::vector<int>{handle} : std::vector<int>{});
            show_selection_in_control_point_panel();
            log("🎯 Panel selection synced to viewport: Entity " + std::to_string(handle));
        },
        [this](const std::string& error) {
            debug_error("geometry", "Error syncing panel selection: " + error);
            log("❌ Panel selection error: " + error);
        });
}

void SelectionManager::on_panel_entities_selected(const std::vector<int>& handles)
{
    if (_viewport_sync_in_progress) {
        debug_print("geometry", "🔒 Skipping Model Explorer → viewport sync (viewport sync in progress)");
        return;
    }
    debug_print("kernel", "🎯 Entities " + handle_list_text(handles) + " selected from professional right panel");
    guarded::run_guarded_void(
        [&] {
            if (view() != nullptr) {
                std::vector<int> selection;
                // The view toggles by removing the first match only, so a handle must stand in its
                // selection once. The first occurrence fixes the order: {4, 7, 4} becomes {4, 7}.
                for (const int handle : handles) {
                    if (std::find(selection.begin(), selection.end(), handle) == selection.end()) {
                        selection.push_back(handle);
                    }
                }
                // Has to precede the next line, which moves the list away and leaves this variable
                // without usable content.
                _set_transformation_selection(selection);
                view()->selected_handles = std::move(selection);
                view()->render();
            }
            show_selection_in_control_point_panel();
            log(handles.empty() ? std::string("🎯 Panel selection cleared")
                                        : "🎯 Panel multi-selection synced to viewport: " +
                                              std::to_string(handles.size()) + " entities");
        },
        [this](const std::string& error) {
            debug_error("geometry", "Error syncing panel multi-selection: " + error);
            log("❌ Panel multi-selection error: " + error);
        });
}

namespace {

// Shows or hides an entity's main actor together with every overlay the registry keeps for it;
// whether the main actor changed.
bool show_entity_actors(EnhancedVTKWidget& view, const EntityLifecycleManager& registry, int handle, bool visible)
{
    // The result tells callers whether something visible really changed, so they can count
    // entities and skip a needless render. An entity without a main actor, or with one already in
    // the wanted state, gives false.
    const auto main = view.entity_actors.find(handle);
    const bool changed = main != view.entity_actors.end() && main->second != nullptr &&
                         static_cast<bool>(main->second->GetVisibility()) != visible;
    if (changed) {
        main->second->SetVisibility(visible);
    }
    // Overlays are set whatever the main actor did, so one that was added or switched separately
    // falls back in step with its entity.
    for (const auto& actor : registry.all_actors_of(handle)) {
        actor->SetVisibility(visible);
    }
    return changed;
}

} // namespace

void SelectionManager::on_panel_visibility_changed(int handle, bool visible)
{
    const std::string h = std::to_string(handle);
    debug_print("kernel", "👁️ Entity " + h + " visibility changed to " + text_format::format_bool(visible) +
                              " from professional right panel");
    guarded::run_guarded_void(
        [&] {
            if (registry() == nullptr) {
                debug_warn("geometry", "Entity lifecycle manager not available");
                return;
            }
            const auto record = registry()->entities.find(handle);
            if (record == registry()->entities.end()) {
                debug_warn("kernel", "Entity " + h + " not found in lifecycle manager");
                return;
            }
            // The record is updated even without a view, so the registry knows the wanted state;
            // the actors follow only where a view exists.
            record->second.visible = visible;
            if (view() != nullptr) {
                show_entity_actors(*view(), *registry(), handle, visible);
                view()->render();
            }
            log("👁️ Entity " + h + " visibility: " + (visible ? "visible" : "hidden"));
        },
        [this](const std::string& error) {
            debug_error("geometry", "Error updating entity visibility: " + error);
            log("❌ Visibility update error: " + error);
        });
}

// --- Start-up self-check ------------------------------------------------------------------------------

void SelectionManager::verify_full_selection_system()
{
    // The whole check only reads and writes to the console; it changes no state, and a missing
    // part is reported without stopping the start-up.
    const auto present = [](bool is_present) { return text_format::format_bool(is_present); };
    debug_print("geometry", "\n🔍 FULL SELECTION SYSTEM VERIFICATION:");
    if (view() != nullptr) {
        debug_success("ui", std::string("VTK widget available: ") + view()->metaObject()->className());
        debug_print("ui", "   Selection callback: " + present(static_cast<bool>(view()->selection_callback)));
        if (const EntityLifecycleManager* entities = registry()) {
            debug_success("geometry",
                          std::string("Entity lifecycle manager available: ") + entities->metaObject()->className());
            debug_print("ui", "   VTK widget reference: " + present(entities->vtk_widget != nullptr));
            debug_print("geometry", "   VTK renderer reference: " + present(entities->vtk_renderer != nullptr));
            debug_print("geometry", "   VTK geometry factory: " + present(entities->vtk_geometry_factory != nullptr));
            if (entities->vtk_widget != nullptr) {
                // The registry holds the view through an interface that need not be a QObject, so
                // a cross-cast is needed to get at the class name. If it fails, the interface's
                // name is printed.
                const auto* lifecycle_view = dynamic_cast<const QObject*>(entities->vtk_widget);
                debug_print("ui", std::string("   Lifecycle widget type: ") +
                                      (lifecycle_view != nullptr ? lifecycle_view->metaObject()->className() : "EntityView"));
                debug_print("ui", "   Has register_entity_actor: True");
            }
        } else {
            debug_error("geometry", "No entity lifecycle manager");
        }
    } else {
        debug_error("ui", "No VTK widget available");
    }
    debug_print("geometry", "🔍 Full selection system verification complete\n");
}

// --- Selection commands --------------------------------------------------------------------------------

// The selection commands select in the view, the tree, the control-point panel and the
// transformation manager at once, so that every panel that counts the selection counts it.
void SelectionManager::_select_everywhere(const std::vector<int>& handles)
{
    // The comparison saves a render when the view already shows this selection. It takes order
    // into account: {1, 2} against {2, 1} counts as a change. The other parties are updated either
    // way, as they may differ from the view.
    if (view()->selected_handles != handles) {
        view()->selected_handles = handles;
        view()->render();
    }
    _set_transformation_selection(handles);
    // The tree is written right below, so a waiting update would only repeat that work.
    _sync_timer.stop();
    _sync_viewport_multi_selection(handles);
}

bool SelectionManager::select_all()
{
    return guarded::run_command(host_.log, "select_all", "❌ Select all error: ", [this] {
        if (registry() == nullptr || view() == nullptr) {
            log("❌ Entity lifecycle manager not available");
            return false;
        }
        if (registry()->entities.empty()) {
            log("⚠️ No entities to select");
            return false;
        }
        std::vector<int> selection;
        selection.reserve(registry()->entities.size());
        // Records whose handle is 0 have no kernel entity to refer to and are left out, so the
        // number logged can be smaller than the number of records.
        for (const auto& [key, record] : registry()->entities) {
            if (record.handle != 0) {
                selection.push_back(record.handle);
            }
        }
        log("✅ Selected all " + std::to_string(selection.size()) + " entities");
        _select_everywhere(selection);
        return true;
    });
}

bool SelectionManager::deselect_all()
{
    return guarded::run_command(host_.log, "deselect_all", "❌ Deselect all error: ", [this] {
        if (view() == nullptr) {
            log("❌ VTK widget not available");
            return false;
        }
        // Taken before the selection is emptied, as both the message and the result depend on it.
        const std::size_t count = view()->selected_handles.size();
        if (count > 0) {
            log("✅ Deselected " + std::to_string(count) + " entities");
        } else {
            log("⚠️ No entities were selected");
        }
        // Done even when the view had nothing selected, so that a leftover selection in the tree
        // or the transformation manager is cleared as well. The result is still false in that
        // case.
        _select_everywhere({});
        return count > 0;
    });
}

bool SelectionManager::invert_selection()
{
    return guarded::run_command(host_.log, "invert_selection", "❌ Invert selection error: ", [this] {
        if (registry() == nullptr || view() == nullptr) {
            log("❌ Required components not available");
            return false;
        }
        const auto& old_selection = view()->selected_handles;
        // Copied into a set, so that each record is tested in constant time on average. Of
        // entities 1 to 4 with {2, 3} selected, {1, 4} remain; if everything was selected, the
        // result is an empty selection and the command still succeeds.
        const std::unordered_set<int> was_selected(old_selection.begin(), old_selection.end());
        std::vector<int> selection;
        for (const auto& [key, record] : registry()->entities) {
            if (record.handle != 0 && !was_selected.contains(record.handle)) {
                selection.push_back(record.handle);
            }
        }
        log("✅ Inverted selection: " + std::to_string(selection.size()) + " entities now selected");
        _select_everywhere(selection);
        return true;
    });
}

bool SelectionManager::show_all()
{
    return guarded::run_command(host_.log, "show_all", "❌ Show all error: ", [this] {
        if (registry() == nullptr) {
            log("❌ Entity lifecycle manager not available");
            return false;
        }
        int shown = 0;
        for (auto& [handle, record] : registry()->entities) {
            // Called for every entity, which also switches on overlays of those whose main actor
            // was already visible. Only a changed main actor counts as shown, so the command can
            // report that nothing was hidden.
            if (show_entity_actors(*view(), *registry(), handle, true)) {
                record.visible = true;
                ++shown;
            }
        }
        if (shown == 0) {
            log("⚠️ No hidden entities found");
            return false;
        }
        view()->render();
        log("✅ Showed " + std::to_string(shown) + " hidden entities");
        return true;
    });
}

bool SelectionManager::isolate_selected()
{
    return guarded::run_command(host_.log, "isolate_selected", "❌ Isolate selected error: ", [this] {
        const auto& selection = view()->selected_handles;
        if (selection.empty()) {
            log("⚠️ No entities selected for isolation");
            return false;
        }
        const std::unordered_set<int> selected(selection.begin(), selection.end());
        int hidden = 0;
        // Walks the entities that have an actor entry in the view. Only visibility is changed, not
        // the map, so the loop stays valid. Selected entities are left as they are: one that was
        // hidden before is not shown by this command.
        for (const auto& [handle, actor] : view()->entity_actors) {
            if (!selected.contains(handle) && show_entity_actors(*view(), *registry(), handle, false)) {
                ++hidden;
            }
        }
        if (hidden == 0) {
            log("⚠️ No entities to hide");
            return false;
        }
        view()->render();
        log("✅ Isolated " + std::to_string(selection.size()) + " selected entities, hid " +
                    std::to_string(hidden));
        return true;
    });
}

bool SelectionManager::hide_selected()
{
    return guarded::run_command(host_.log, "hide_selected", "❌ Hide selected error: ", [this] {
        const auto& selection = view()->selected_handles;
        if (selection.empty()) {
            log("⚠️ No entities selected to hide");
            return false;
        }
        int hidden = 0;
        for (const int handle : selection) {
            // An entity that is hidden already is not counted, so a second call reports that there
            // is nothing to do. The handles stay in the selection, since hiding does not deselect.
            if (show_entity_actors(*view(), *registry(), handle, false)) {
                if (auto record = registry()->entities.find(handle);
                    record != registry()->entities.end()) {
                    record->second.visible = false;
                }
                ++hidden;
            }
        }
        if (hidden == 0) {
            log("⚠️ The selected entities are hidden already");
            return false;
        }
        view()->render();
        log("✅ Hid " + std::to_string(hidden) + " selected entities");
        return true;
    });
}

// --- Delete selected and release -----------------------------------------------------------------------

bool SelectionManager::delete_selected()
{
    return guarded::run_command(host_.log, "delete_selected", "❌ Delete selected error: ", [this] {
        // Exactly what is highlighted: a tree update that Ctrl-clicks left pending runs first.
        const std::vector<int> handles = _selected_entity_handles();
        if (handles.empty()) {
            log("⚠️ No entities selected");
            return false;
        }
        if (registry() == nullptr) {
            log("❌ Entity deletion not available");
            return false;
        }
        // Built once because it is searched for every record and again for every handle in the
        // view's selection; searching the list each time would grow with the square of the model
        // size.
        const std::unordered_set<int> doomed(handles.begin(), handles.end());
        const std::size_t model_size = registry()->entities.size();
        // The question is meant for wiping out a whole model: 5 of 5 entities selected asks, 4 of
        // 5 does not, and neither does the only entity of a model.
        const bool everything = model_size > 1 && std::all_of(registry()->entities.begin(), registry()->entities.end(),
                                                               [&](const auto& entry) { return doomed.contains(entry.first); });
        // Without a confirm function the deletion goes ahead unasked. A refusal returns true,
        // because the command was handled as the user wished and did not fail.
        if (everything && host_.confirm_delete_all && !host_.confirm_delete_all(model_size)) {
            log("ℹ️ Delete cancelled; every entity is kept");
            return true;
        }
        // Deleted entities leave the selection first, so that no later render highlights them.
        auto& selection = view()->selected_handles;
        std::erase_if(selection, [&](int handle) { return doomed.contains(handle); });
        view()->render();
        // The view draws once, when the deletion is done, not each time the progress lets it.
        view()->hold_frames();
        // Releases the frames on every way out, exceptions included; otherwise the view would stay
        // frozen. It is declared before the progress, so the dialog is destroyed first and the
        // view draws after that.
        const auto drawn = qScopeGuard([this] { view()->release_frames(); });
        DeletionProgress progress(view(), handles.size());
        int deleted = 0;
        std::vector<int> failed;
        // This list is a copy, so deletions that take handles out of the view's selection or the
        // tree, as _forget_deleted_entity does, cannot disturb the loop.
        for (const int handle : handles) {
            progress.advance();
            // Each entity has its own guard: an error counts as a failure of that one handle, and
            // the loop goes on with the rest.
            const bool done = guarded::run_guarded<bool>(
                [&] { return registry()->delete_entity(handle); },
                [&](const std::string& error) {
                    debug_error("kernel", "Error deleting entity " + std::to_string(handle) + ": " + error);
                },
                false);
            if (done) {
                ++deleted;
            } else {
                failed.push_back(handle);
            }
        }
        // Writes what is left of the view's selection to the tree and updates the Control Points
        // page. Entities that could not be deleted are no longer in it, as all doomed handles were
        // taken out beforehand.
        _sync_viewport_multi_selection(selection);
        if (deleted > 0) {
            // What the entities held is freed by now: the allocator gives the pages back, so that
            // the process's memory falls with the model.
            malloc_trim(0);
            log("🗑️ Deleted " + std::to_string(deleted) + " entities");
        }
        if (!failed.empty()) {
            log("❌ Failed to delete entities: " + handle_list_text(failed));
        }
        return failed.empty();
    });
}

void SelectionManager::release_selection_and_edits()
{
    // The editing managers forget their entities before those go: nothing pending is committed
    // to a kernel object that is about to be deleted.
    if (EntityTransformationManager* manager = transformations()) {
        // The cancel has to come first: dropping the mode or clearing the selection while a drag
        // is running would commit that drag to the kernel.
        manager->cancel_transformation();
        manager->set_transformation_mode(std::nullopt);
        manager->clear_selection();
    }
    // A waiting update would otherwise fire later, in the middle of or after whatever follows this
    // release.
    _sync_timer.stop();
    if (view() != nullptr) {
        view()->_clear_control_point_selections();
        view()->selected_handles.clear();
        // Drops the highlight now, so that no later step walks the old selection again.
        view()->render();
    }
    // With the selection now empty, this makes the Control Points page let go of its entity as
    // well.
    show_selection_in_control_point_panel();
}

// --- The Control Points page -------------------------------------------------------------------------

void SelectionManager::on_control_points_selected(const Json& selection)
{
    // Placed before the test for an empty selection, so that clearing the points also goes through
    // to the rows.
    highlight_control_point_rows();
    if (selection.empty()) {
        debug_print("geometry", "🎯 Control point selection cleared");
        log("Control point selection cleared");
        return;
    }
    const std::size_t count = selection.size();
    std::string shown = "[";
    // Names three ids at most; five selected points print as three ids followed by "...". An id
    // that is a two-element array, such as [2, 5], is written as the pair (2, 5), anything else as
    // a plain value.
    for (std::size_t index = 0; index < std::min<std::size_t>(count, 3); ++index) {
        const Json& id = selection[index];
        shown += (index > 0 ? ", " : "") +
                 (id.is_array() && id.size() == 2 ? "(" + text_format::format_value(id[0]) + ", " +
                                                        text_format::format_value(id[1]) + ")"
                                                  : text_format::format_value(id));
    }
    shown += "]";
    debug_print("geometry", "🎯 Selected " + std::to_string(count) + " control points: " + shown + (count > 3 ? "..." : ""));
    log("Selected " + std::to_string(count) + " control point" + (count == 1 ? "" : "s"));
}

void SelectionManager::highlight_control_point_rows()
{
    // Highlighting a row sends nothing back, so the two selections cannot chase each other.
    ControlPointManagerWidget* widget = docks() != nullptr ? docks()->control_point_manager_widget : nullptr;
    if (widget == nullptr || !widget->entity_panel->current_handle || control_points() == nullptr) {
        return;
    }
    std::vector<int> rows;
    // Selected points can belong to several entities, while the page lists one. With entity 7
    // shown and the points (7, 0), (7, 3) and (9, 1) selected, rows 0 and 3 are highlighted. If
    // none belongs to it, an empty list is passed on.
    for (const auto& [handle, index] : control_points()->get_selected_control_points()) {
        if (handle == *widget->entity_panel->current_handle) {
            rows.push_back(index);
        }
    }
    widget->entity_panel->cp_list->set_selected_indices(rows);
}

void SelectionManager::show_selection_in_control_point_panel()
{
    ControlPointManagerWidget* widget = docks() != nullptr ? docks()->control_point_manager_widget : nullptr;
    if (widget == nullptr || view() == nullptr) {
        return;
    }
    // The page shows an entity only when it is the sole selection and has control points. No
    // selection, several entities or a handle unknown to the registry all lead to an empty page.
    const std::vector<int>& handles = view()->selected_handles;
    const VellaroSafeEntity* entity =
        handles.size() == 1 && registry() != nullptr ? registry()->get_entity(handles[0]) : nullptr;
    if (entity != nullptr && entity->has_control_points()) {
        // The entity must be set before its rows are highlighted, because
        // highlight_control_point_rows compares against the page's current handle.
        widget->set_current_entity(handles[0]);
        highlight_control_point_rows();
    } else if (widget->entity_panel->current_handle) {
        // Reached only while the page still shows an entity, so repeated calls with nothing to
        // show do not clear it again.
        widget->clear_all_control_points();
    }
}

// To be called once, after the docks exist: each further call would add the same connections
// again, and every change would then be handled twice.
void SelectionManager::connect_control_point_panel()
{
    ControlPointManagerWidget* widget = docks()->control_point_manager_widget;
    if (widget == nullptr) {
        return;
    }
    // The page gets the registry before any connection is made and before the selection is shown
    // in it, so that it has its source when the first entity arrives.
    widget->set_entity_manager(registry());
    connect(widget, &ControlPointManagerWidget::control_point_selected, this, [this](int handle, int index) {
        // Tested at each signal and not once at connection time, since the interaction manager can
        // be absent while the page is in use.
        if (control_points() != nullptr) {
            control_points()->select_control_points({{handle, index}});
        }
    });
    // Apply has written and redrawn the entity; the arrows move to the new points.
    connect(widget, &ControlPointManagerWidget::changes_applied, this, [this](int handle) {
        host_.mark_modified();
        log("Applied control-point changes to entity " + std::to_string(handle));
        if (control_points() != nullptr) {
            control_points()->update_gizmos();
        }
        if (view() != nullptr) {
            view()->render();
        }
    });
    // Without an interaction manager there are no drags to follow, so the last connection is left
    // out, but the page still takes up the current selection.
    if (control_points() == nullptr) {
        show_selection_in_control_point_panel();
        return;
    }
    // A drag rewrites points the page may show.
    connect(control_points(), &ControlPointInteractionManager::control_points_written, widget,
            [this, widget](const Json& moves) {
                const std::optional<int> shown = widget->entity_panel->current_handle;
                // One drag can move points of several entities, and element 0 of each move is the
                // entity's handle. The first move of the shown entity is enough, since the page is
                // set to the whole entity again; further matches would only repeat that. The rows
                // are highlighted afterwards to match the selected points.
                for (const Json& move : moves) {
                    if (shown && move.at(0).get<int>() == *shown) {
                        widget->set_current_entity(*shown);
                        highlight_control_point_rows();
                        return;
                    }
                }
            });
    // Brings the page in line with a selection made before the connections existed.
    show_selection_in_control_point_panel();
}
