// Action dispatch: which commands this build offers, and the dispatcher entry point.
#include "core/application.h"

#include "core/analysis_commands.h"
#include "core/command_families.h"
#include "files/file_manager.h"

#include "gui/enhanced_vtk_widget.h"
#include "interaction/selection_manager.h"

#include <utility>

namespace {

// Registers each parameterless command of `owner` under its name.
template <typename Owner, std::size_t count>
void register_member_commands(ActionDispatcher& dispatcher, Owner& owner,
                              const std::pair<const char*, bool (Owner::*)()> (&commands)[count])
{
    // The member count is deduced from the table, so a row added at the call needs no other
    // change. Each row becomes one handler that drops the parameters it is given and returns the
    // bool of the member function.
    for (const auto& [name, command] : commands) {
        // The owner is held by reference and must outlive the handlers. The member pointer is
        // copied into the lambda because the table is a local array of the caller and is gone once
        // registration returns.
        dispatcher.register_handler(name, [&owner, command = command](const Json&) { return (owner.*command)(); });
    }
}

} // namespace

// Works as a gate in front of the dispatcher. With no file manager there is nothing to wait for
// and the action goes straight through. The caller gets no result either way, so the log is where
// a refusal shows.
void VellaroApplication::handle_action(const std::string& action_id, const Json& parameters)
{
    // A key or menu command that arrives while a document is written or read would run inside
    // that work, on the model it is reading or filling: it is refused until the work is done.
    if (file_manager != nullptr && file_manager->working()) {
        // The refused action is dropped, not queued, which is why the message asks the user to try
        // again.
        log_message("⚠️ " + action_id + " not run: a document is being saved or opened; try again once it is done");
        return;
    }
    // The id must match a name registered in register_commands or by the command groups it
    // installs. The parameters are passed on as they came, so each handler checks its own.
    dispatcher_.dispatch(action_id, parameters);
}

// Fills the dispatcher from tables where a member function fits the plain bool() shape, and from
// single lambdas where a command takes a parameter or needs a fixed argument. The selection
// manager has to exist before this runs.
void VellaroApplication::register_commands()
{
    using Command = bool (VellaroApplication::*)();
    // The text on the left is the action id that handle_action receives, and it need not equal the
    // member's name: "clear_all" runs clear_all_command. Renaming an id here breaks the callers
    // that send it.
    const std::pair<const char*, Command> commands[] = {
        {"new_document", &VellaroApplication::new_document},
        {"open_document", &VellaroApplication::open_document},
        {"save_document", &VellaroApplication::save_document},
        {"save_document_as", &VellaroApplication::save_document_as},
        {"import_step_file", &VellaroApplication::import_step_file},
        {"import_step", &VellaroApplication::import_step},
        {"export_step", &VellaroApplication::export_step},
        {"import_iges", &VellaroApplication::import_iges},
        {"import_obj_mesh", &VellaroApplication::import_obj_mesh},
        {"open_recent_document", &VellaroApplication::open_recent_document},
        {"clear_recent_files", &VellaroApplication::clear_recent_files},
        {"exit_application", &VellaroApplication::exit_application},
        {"clear_all", &VellaroApplication::clear_all_command},
        {"fit_all_view", &VellaroApplication::fit_all_view},
        {"zoom_in", &VellaroApplication::zoom_in},
        {"zoom_out", &VellaroApplication::zoom_out},
        {"zoom_extents", &VellaroApplication::zoom_extents},
        {"show_about", &VellaroApplication::show_about},
        {"toggle_entity_browser", &VellaroApplication::toggle_entity_browser},
        {"toggle_properties_panel", &VellaroApplication::toggle_properties_panel},
        {"toggle_console_window", &VellaroApplication::toggle_console_window},
        {"show_memory_usage", &VellaroApplication::show_memory_usage},
        {"show_kernel_statistics", &VellaroApplication::show_kernel_statistics},
    };
    // These handlers refer to the application itself, so the application must stay alive as long
    // as the dispatcher can call them.
    register_member_commands(dispatcher_, *this, commands);
    using SelectionCommand = bool (SelectionManager::*)();
    // The same kind of table for another owner: the member pointers belong to SelectionManager, so
    // they need their own array type and their own registration call.
    const std::pair<const char*, SelectionCommand> selection_commands[] = {
        {"delete_selected", &SelectionManager::delete_selected},
        {"select_all", &SelectionManager::select_all},
        {"deselect_all", &SelectionManager::deselect_all},
        {"invert_selection", &SelectionManager::invert_selection},
        {"show_all", &SelectionManager::show_all},
        {"isolate_selected", &SelectionManager::isolate_selected},
        {"hide_selected", &SelectionManager::hide_selected},
    };
    // The pointer is followed here, once. The handlers keep a reference to the object it names
    // now, so a selection manager put in its place later would not be reached by these commands.
    register_member_commands(dispatcher_, *selection_manager, selection_commands);
    // Fixed views share one member function and differ only in the name passed to it, so
    // "set_top_view" runs set_view with "top".
    const std::pair<const char*, const char*> named_views[] = {
        {"set_iso_view", "iso"},   {"set_top_view", "top"},   {"set_front_view", "front"}, {"set_right_view", "right"},
        {"set_left_view", "left"}, {"set_back_view", "back"}, {"set_bottom_view", "bottom"},
    };
    for (const auto& [name, view] : named_views) {
        // The view name is copied into a string owned by the handler, since the loop's binding
        // ends with the loop.
        dispatcher_.register_handler(name, [this, view = std::string(view)](const Json&) { return set_view(view); });
    }
    // These two read their parameter and hand it on unchecked, so the member functions must deal
    // with a value of the wrong kind.
    dispatcher_.register_handler("import_in_format", [this](const Json& format) { return import_in_format(format); });
    dispatcher_.register_handler("set_view", [this](const Json& view_name) { return set_view(view_name); });
    // One handler per listed mode, with the mode captured by value. A display mode missing from
    // this list gets no command of its own, though set_display_mode below may still reach it by
    // name.
    for (const DisplayMode mode : {DisplayMode::wireframe, DisplayMode::hidden_line, DisplayMode::shaded,
                                   DisplayMode::shaded_edges, DisplayMode::rendered}) {
        // The id is built from the mode's name, so a mode named "shaded" would answer to
        // "set_shaded_mode". Changing what display_mode_name returns changes the command ids too.
        dispatcher_.register_handler("set_" + display_mode_name(mode) + "_mode", [this, mode](const Json&) {
            // The widget is looked up when the command runs, not when it is registered, so it may
            // be created after this function.
            vtk_widget->set_display_mode(mode);
            log_message(display_mode_message(mode));
            return true;
        });
    }
    dispatcher_.register_handler("set_display_mode", [this](const Json& mode_name) {
        // A parameter that is not text is looked up as an empty name instead of being converted,
        // since get<std::string> throws on other kinds.
        const auto mode = display_mode_from_name(mode_name.is_string() ? mode_name.get<std::string>() : "");
        // An unknown name leaves the current display mode as it was and reports failure.
        if (!mode) {
            log_message("⚠️ Unknown display mode: " + (mode_name.is_string() ? mode_name.get<std::string>() : ""));
            return false;
        }
        vtk_widget->set_display_mode(*mode);
        log_message(display_mode_message(*mode));
        return true;
    });
    // Commands that are not built yet say so and fail; they change nothing.
    const std::pair<const char*, const char*> not_built[] = {
        {"undo_action", "⚠️ Undo not yet implemented"},
        {"redo_action", "⚠️ Redo not yet implemented"},
        {"cut_action", "⚠️ Cut not yet implemented"},
        {"copy_action", "⚠️ Copy not yet implemented"},
        {"paste_action", "⚠️ Paste not yet implemented"},
        {"import_stl_mesh", "⚠️ STL import not available: this version imports STEP files and OBJ quad meshes"},
        {"import_3dm_model", "⚠️ 3DM import not available: this version imports STEP files and OBJ quad meshes"},
        {"export_iges", "⚠️ IGES export not available: this version exports STEP files only"},
        {"export_stl_mesh", "⚠️ STL export not available: this version exports STEP files only"},
        {"export_obj_mesh", "⚠️ OBJ export not available: this version exports STEP files only"},
        {"export_ply_mesh", "⚠️ PLY export not available: this version exports STEP files only"},
        {"toggle_iso_curves", "⚠️ Iso-parametric curve display not yet implemented"},
        {"toggle_boundary_curves", "⚠️ Boundary curve display not yet implemented"},
        {"toggle_surface_normals", "⚠️ Surface normal display for the whole model not yet implemented"},
        {"toggle_curvature_analysis", "⚠️ Curvature analysis display not yet implemented"},
        {"toggle_analysis_panel", "⚠️ Analysis Panel not yet implemented: there is no analysis panel to show"},
        {"show_user_manual", "⚠️ User Manual not available: no manual comes with this version"},
        {"show_api_documentation", "⚠️ API Documentation not available: none comes with this version"},
        {"show_keyboard_shortcuts", "⚠️ Keyboard Shortcuts list not available: each menu item shows its own shortcut"},
        {"show_video_tutorials", "⚠️ Video Tutorials not available: none come with this version"},
        {"report_bug", "⚠️ Report Bug not available: this version sends no reports"},
        {"request_feature", "⚠️ Feature Request not available: this version sends no requests"},
        {"check_for_updates", "⚠️ Check for Updates not available: this version does not look for updates"},
        {"create_point_cloud_surface", "⚠️ Point cloud surface dialog not yet implemented"},
        {"create_triangulated_surface", "⚠️ Triangulated surface dialog not yet implemented"},
    };
    // Placeholders go in through a separate call, so the dispatcher can tell them from real
    // handlers. To build one of these commands, take its row out of the table and register a
    // handler under the same id.
    for (const auto& [name, warning] : not_built) {
        dispatcher_.register_placeholder(name, warning);
    }
    // The dispatcher knows nothing of the user interface; this callback lets the application show
    // the reason text.
    dispatcher_.set_placeholder_notice([this](const std::string& reason) { not_available_notice(reason); });
    dispatcher_.register_handler("toggle_control_polygons", [this](const Json&) { return toggle_all_control_points(); });
    // Recent files carry a path, so they are opened through this callback and not through an
    // action id of their own in the tables above.
    dispatcher_.set_recent_file_opener([this](const std::string& path) { return open_recent_file(path); });
    analysis_commands::register_analysis_commands(dispatcher_, *this);
    analysis_commands::register_zebra_stripe_analysis();
    install_command_families(*this, dispatcher_);
}
