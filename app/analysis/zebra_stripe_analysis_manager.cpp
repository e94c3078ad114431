/*
 * Connects the settings dialog, the entity registry and the renderer front, and redraws the view
 * after stripes change. The constructor builds the front only when the view has a renderer; a null
 * zebra_renderer therefore means the analysis is off, and the methods that use it test for that
 * first. Applying runs from the dialog's record through the selected handles and their actors into
 * the front, which remembers the actor it striped for each handle. Registry signals use that
 * memory to drop stripes or move them to a rebuilt actor. Errors caught on the way end as a
 * console line or a message box, or are dropped where the step is optional.
 */
#include "analysis/zebra_stripe_analysis_manager.h"

#include "support/guarded.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/enhanced_vtk_widget.h"

#include <vtkActor.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <QMessageBox>

#include <iostream>
#include <sstream>
#include <utility>

namespace {

void say(const std::string& line)
{
    std::cout << line << std::endl;
}

// Formats handles for messages: 40001 and 40007 give "[40001, 40007]", and an empty list gives
// "[]".
std::string handle_list(const std::vector<int>& handles)
{
    std::string text = "[";
    for (std::size_t i = 0; i < handles.size(); ++i) {
        text += (i > 0 ? ", " : "") + std::to_string(handles[i]);
    }
    return text + "]";
}

void show_box(ZebraStripeAnalysisManager::BoxKind kind, const QString& title, const QString& text)
{
    switch (kind) {
    case ZebraStripeAnalysisManager::BoxKind::information: QMessageBox::information(nullptr, title, text); break;
    case ZebraStripeAnalysisManager::BoxKind::warning: QMessageBox::warning(nullptr, title, text); break;
    case ZebraStripeAnalysisManager::BoxKind::critical: QMessageBox::critical(nullptr, title, text); break;
    }
}

} // namespace

// The argument is moved into the const member, so the body must read parts and no longer given.
// Registry signals are connected even when no front was built, which is harmless because their
// handlers test zebra_renderer first.
ZebraStripeAnalysisManager::ZebraStripeAnalysisManager(Parts given)
    : parts(std::move(given))
    , message_box(&show_box)
{
    if (parts.view != nullptr && parts.view->renderer() != nullptr) {
        renderer = parts.view->renderer();
        vtk_widget = parts.view;
        zebra_renderer = std::make_unique<ZebraStripeRenderer>(renderer);
        _setup_vtk_interactor_access(vtk_widget);
    }
    follow_registry();
}

// Members are destroyed in reverse order of declaration, so the dialog, which holds a raw pointer
// to this manager, goes before the renderer front.
ZebraStripeAnalysisManager::~ZebraStripeAnalysisManager() = default;

// Passes the interactor and the render window to the texture renderer as two independent steps: a
// missing or failing interactor does not keep the window from being set. Nothing happens when the
// front has only its fallback.
void ZebraStripeAnalysisManager::_setup_vtk_interactor_access(EnhancedVTKWidget* widget)
{
    if (!zebra_renderer || !zebra_renderer->vtk_renderer) {
        return;
    }
    VTKZebraStripeRenderer& stripes = *zebra_renderer->vtk_renderer;
    say("🔍 DEBUG: Attempting to setup VTK interactor access...");
    // The widget's own interactor is preferred; the render window's one is asked for only when the
    // widget has none.
    vtkRenderWindowInteractor* found = widget->interactor();
    if (found == nullptr && widget->GetRenderWindow() != nullptr) {
        found = widget->GetRenderWindow()->GetInteractor();
    }
    if (found != nullptr) {
        guarded::run_guarded_void([&] { stripes.set_interactor(found); }, [](const std::string&) {});
    }
    vtkRenderWindow* window = widget->GetRenderWindow();
    if (window == nullptr) {
        say("🔍 DEBUG: Render window method 1 returned None");
        return;
    }
    std::ostringstream description;
    description << window->GetClassName() << " at " << static_cast<const void*>(window);
    say("✅ DEBUG: Found VTK render window via method 1: " + description.str());
    guarded::run_guarded_void([&] { stripes.set_render_window(window); },
                              [](const std::string& error) { say("⚠️ DEBUG: Render window method 1 failed: " + error); });
}

// Passing this as the context object makes Qt end the connections, lambdas included, when the
// manager is destroyed, so no handler runs on a dead manager.
void ZebraStripeAnalysisManager::follow_registry()
{
    EntityLifecycleManager* registry = parts.registry;
    if (registry == nullptr) {
        return;
    }
    connect(registry, &EntityLifecycleManager::entity_deleted, this, &ZebraStripeAnalysisManager::drop_stripes);
    connect(registry, &EntityLifecycleManager::entities_cleared, this, &ZebraStripeAnalysisManager::drop_all_stripes);
    connect(registry, &EntityLifecycleManager::entity_registered, this,
            [this](int handle, const std::string&) { restripe_if_rebuilt(handle); });
    // A control-point edit rebuilds the actor and announces only the new properties.
    connect(registry, &EntityLifecycleManager::properties_updated, this,
            [this](int handle, const Json&) { restripe_if_rebuilt(handle); });
}

// Decides by comparing two pointers: the actor recorded when the handle was striped and the one
// the view shows now. Handles that were never striped leave at the first lookup, so frequent
// registry signals stay cheap.
void ZebraStripeAnalysisManager::restripe_if_rebuilt(int handle)
{
    if (!zebra_renderer) {
        return;
    }
    const auto striped = zebra_renderer->zebra_actors.find(handle);
    if (striped == zebra_renderer->zebra_actors.end()) {
        return;
    }
    vtkActor* current = get_surface_actor(handle);
    // The same actor means the signal brought no rebuild, for instance when only a property
    // changed, so neither new stripes nor a redraw is needed.
    if (current == striped->second) {
        return;
    }
    if (current == nullptr) {
        // drop_stripes redraws by itself, hence the return without another refresh.
        drop_stripes(handle);
        return;
    }
    // A successful call overwrites the recorded actor, so the next signal compares against the new
    // one. The front's current parameters are used again.
    zebra_renderer->apply_zebra_to_surface(handle, current);
    refresh_viewport();
}

// The membership test spares a redraw, and the front's "No zebra stripes found" line, when a
// deleted entity carried no stripes.
void ZebraStripeAnalysisManager::drop_stripes(int handle)
{
    if (zebra_renderer && zebra_renderer->zebra_actors.contains(handle)) {
        zebra_renderer->remove_zebra_from_surface(handle);
        refresh_viewport();
    }
}

void ZebraStripeAnalysisManager::drop_all_stripes()
{
    if (zebra_renderer) {
        zebra_renderer->clear_all_zebra();
        refresh_viewport();
    }
}

// The dialog is built on the first call and kept, so its settings survive closing and reopening.
// The connections belong inside the creation block: made on each call, they would run every
// handler once per opening.
void ZebraStripeAnalysisManager::show_analysis_dialog()
{
    if (!zebra_renderer) {
        message_box(BoxKind::warning, "Error", "VTK renderer not available for zebra stripe analysis.");
        return;
    }
    if (!dialog) {
        // Created without a Qt parent, so the unique_ptr is the only owner.
        dialog = std::make_unique<ZebraAnalysisDialog>();
        dialog->zebra_manager = this;
        connect(dialog.get(), &ZebraAnalysisDialog::parameters_changed, this,
                &ZebraStripeAnalysisManager::update_parameters);
        connect(dialog.get(), &ZebraAnalysisDialog::apply_requested, this,
                &ZebraStripeAnalysisManager::apply_to_selected);
        connect(dialog.get(), &ZebraAnalysisDialog::clear_requested, this,
                &ZebraStripeAnalysisManager::clear_all_analysis);
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void ZebraStripeAnalysisManager::update_parameters(std::shared_ptr<ZebraStripeParameters> parameters)
{
    if (zebra_renderer) {
        zebra_renderer->update_parameters(std::move(parameters));
        refresh_viewport();
    }
}

// Stripes each chosen surface separately, so one failure does not stop the rest, and sorts the
// results into striped, shaded and failed. Any success is reported through the user log; a box
// appears only when there was nothing to stripe, when every surface failed, or on an exception.
void ZebraStripeAnalysisManager::apply_to_selected()
{
    guarded::run_guarded_void(
        [&] {
            if (!zebra_renderer) {
                return;
            }
            // Until it receives the dialog's record, the front works with a default one of its
            // own. Handing the record over here makes the edits count even if no
            // parameters_changed signal has arrived; if the dialog was never opened, the front
            // keeps what it has.
            if (dialog) {
                zebra_renderer->update_parameters(dialog->parameters);
            }
            const std::vector<int> handles = get_selected_surface_handles();
            say("🦓 Zebra analysis requested for " + std::to_string(handles.size()) + " selected surfaces");
            // An empty tree selection alone does not lead here, since it falls back to all
            // surfaces. The list is empty when there is no registry or no surface in it, or when
            // the selection holds no surfaces.
            if (handles.empty()) {
                log("⚠️ Zebra stripes: there is no surface to stripe");
                message_box(BoxKind::information, "No Selection",
                            "Please select one or more surfaces to analyze with zebra stripes.\n\n"
                            "Tip: Use the Entity Browser to select surfaces (handles 40000-49999)");
                return;
            }
            int striped = 0;
            int shaded = 0;
            std::vector<int> failed;
            for (const int handle : handles) {
                const std::string h = std::to_string(handle);
                say("🔍 Processing surface handle " + h);
                vtkActor* actor = get_surface_actor(handle);
                // A surface without an actor counts as failed and the loop goes on.
                if (actor == nullptr) {
                    failed.push_back(handle);
                    say("❌ No VTK actor found for surface " + h);
                    continue;
                }
                say("✅ Found VTK actor for surface " + h);
                switch (zebra_renderer->apply_zebra_to_surface(handle, actor)) {
                case ZebraApplyOutcome::striped:
                    ++striped;
                    say("🦓 Successfully applied zebra stripes to surface " + h);
                    break;
                case ZebraApplyOutcome::shaded_without_stripes: ++shaded; break;
                case ZebraApplyOutcome::failed:
                    failed.push_back(handle);
                    say("❌ Failed to apply zebra stripes to surface " + h);
                    break;
                }
            }
            // Shaded surfaces count as success too. With three handles, two striped and 40003
            // lacking an actor, the log gets the line for 2 surfaces followed by "Failed on 1
            // surface(s): [40003]", and no box is shown.
            if (striped + shaded > 0) {
                refresh_viewport();
                std::vector<std::string> lines;
                if (striped > 0) {
                    lines.push_back("✅ Applied zebra stripe analysis to " + std::to_string(striped) + " surface(s)");
                }
                if (shaded > 0) {
                    lines.push_back("⚠️ Shaded " + std::to_string(shaded) +
                                    " surface(s) without stripes: the stripe texture is not available");
                }
                if (!failed.empty()) {
                    lines.push_back("⚠️ Failed on " + std::to_string(failed.size()) +
                                    " surface(s): " + handle_list(failed));
                }
                std::string message;
                for (const auto& line : lines) {
                    message += (message.empty() ? "" : "\n") + line;
                }
                log(message);
                return;
            }
            std::string text = "Failed to apply zebra stripe analysis to any selected surfaces.";
            if (!failed.empty()) {
                text += "\n\nFailed handles: " + handle_list(failed) +
                        "\n\nTroubleshooting:\n• Make sure surfaces are visible in the 3D viewport\n"
                        "• Try selecting different surfaces\n• Check that handles are in range 40000-49999";
            }
            message_box(BoxKind::warning, "Failed", QString::fromStdString(text));
        },
        [&](const std::string& error) {
            say("❌ Exception in apply_to_selected: " + error);
            guarded::write_stack_trace(error);
            message_box(BoxKind::critical, "Error",
                        QString::fromStdString("Error applying zebra stripe analysis: " + error));
        });
}

// Takes the tree's selection or, if that is empty, all registered handles, and then keeps the
// surfaces. The filter runs after the fallback, so selecting only a curve gives an empty result
// rather than every surface. If an error interrupts the work, the handles gathered so far are
// returned.
std::vector<int> ZebraStripeAnalysisManager::get_selected_surface_handles() const
{
    std::vector<int> handles;
    guarded::run_guarded_void(
        [&] {
            if (parts.registry == nullptr) {
                return;
            }
            const EntityLifecycleManager& registry = *parts.registry;
            std::vector<int> selected;
            if (parts.tree_selection) {
                selected = parts.tree_selection();
            }
            // The model tree's selection when there is one; every surface otherwise.
            if (selected.empty()) {
                for (const auto& [handle, entity] : registry.entities) {
                    selected.push_back(handle);
                }
            }
            for (const int handle : selected) {
                const VellaroSafeEntity* entity = registry.get_entity(handle);
                // A selected handle the registry no longer knows yields null and is skipped.
                if (entity != nullptr && EntityLifecycleManager::_is_surface_entity(entity->type)) {
                    handles.push_back(handle);
                }
            }
        },
        [](const std::string& error) { say("⚠️ Error getting selected surfaces: " + error); });
    return handles;
}

// When a view exists its answer is final, even if it is null; the registry is asked only when
// there is no view. The pointer is borrowed, so callers must not delete it.
vtkActor* ZebraStripeAnalysisManager::get_surface_actor(int handle) const
{
    if (parts.view != nullptr) {
        const auto& actors = parts.view->entity_actors;
        const auto found = actors.find(handle);
        return found == actors.end() ? nullptr : found->second.Get();
    }
    if (parts.registry != nullptr) {
        const auto actors = parts.registry->actors_for(std::to_string(handle));
        return actors.empty() ? nullptr : actors.front().Get();
    }
    return nullptr;
}

// Without a front the count is 0, and the redraw and the log line still happen.
void ZebraStripeAnalysisManager::clear_all_analysis()
{
    guarded::run_guarded_void(
        [&] {
            const int cleared = zebra_renderer ? zebra_renderer->clear_all_zebra() : 0;
            refresh_viewport();
            log("✅ Cleared zebra stripe analysis from " + std::to_string(cleared) + " surfaces");
        },
        [&](const std::string& error) {
            message_box(BoxKind::critical, "Error",
                        QString::fromStdString("Error clearing zebra stripe analysis: " + error));
        });
}

// Only the texture renderer is refreshed, so nothing is redrawn when the front runs on its
// fallback. Errors are dropped without a message.
void ZebraStripeAnalysisManager::force_update_zebra_stripes()
{
    guarded::run_guarded_void(
        [&] {
            if (zebra_renderer && zebra_renderer->vtk_renderer) {
                zebra_renderer->vtk_renderer->force_update_all_zebra();
                refresh_viewport();
            }
        },
        [](const std::string&) {});
}

// Does nothing without a view, so callers need no test of their own, and a drawing error is
// printed instead of reaching them.
void ZebraStripeAnalysisManager::refresh_viewport()
{
    guarded::run_guarded_void(
        [&] {
            if (parts.view != nullptr) {
                // Our view draws only when Qt paints it: ask for a frame.
                parts.view->render();
            }
        },
        [](const std::string& error) { say("⚠️ Error refreshing viewport: " + error); });
}

void ZebraStripeAnalysisManager::log(const std::string& message) const
{
    // The log callback is optional, and calling an empty std::function would throw.
    if (parts.user_log) {
        parts.user_log(message);
    }
}
