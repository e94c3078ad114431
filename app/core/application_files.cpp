// File commands of the application object.
#include "core/application.h"

#include "core/settings_manager.h"
#include "files/file_manager.h"
#include "gui/menu_system.h"

bool VellaroApplication::new_document()
{
    if (!resolve_unsaved_changes()) {
        log_message("ℹ️ New document cancelled");
        return true;
    }
    if (!file_manager->new_document()) {
        return false;
    }
    clear_all();
    model_modified_ = false;
    log_message("📄 New document created");
    return true;
}

bool VellaroApplication::save_document()
{
    if (!file_manager->save_document()) {
        return false;
    }
    model_modified_ = false;
    log_message("💾 Document saved successfully");
    return true;
}

bool VellaroApplication::open_recent_file(const std::string& file_path)
{
    if (!resolve_unsaved_changes()) {
        return false;
    }
    if (!file_manager->open_file(file_path)) {
        log_message("❌ Failed to open recent file: " + file_path);
        return false;
    }
    model_modified_ = false;
    log_message("📂 Recent file opened: " + file_path);
    return true;
}

bool VellaroApplication::open_recent_document()
{
    const auto files = settings_manager->get_recent_files();
    if (files.empty()) {
        log_message("📂 No recent files");
        return true;
    }
    std::string list;
    for (const auto& file : files) {
        list += (list.empty() ? "" : ", ") + file;
    }
    log_message("📂 Recent files available: " + list);
    return true;
}

bool VellaroApplication::clear_recent_files()
{
    if (!file_manager->clear_recent_files()) {
        return false;
    }
    menu_system->update_recent_files({});
    log_message("🗑️ Recent files cleared");
    return true;
}

bool VellaroApplication::exit_application()
{
    log_message("🚪 Application: Exit requested");
    close();
    return true;
}
