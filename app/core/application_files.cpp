// File commands of the application object.
#include "core/application.h"

#include "support/debug_config.h"
#include "support/settings_manager.h"
#include "files/file_manager.h"
#include "gui/menu_system.h"

#include <QMessageBox>

#include <filesystem>

using debug_config::debug_print;

namespace {

std::string file_name_of(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

} // namespace

bool VellaroApplication::new_document()
{
    debug_print("geometry", "📄 Application: New document requested");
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

bool VellaroApplication::document_matches_model(bool done, const std::string& success_line)
{
    if (!done) {
        // No file chosen in the dialog: nothing happened, and nothing failed.
        if (file_manager->cancelled) {
            log_message("ℹ️ Cancelled; nothing changed");
            return true;
        }
        return false;
    }
    // An insert, a document of which not every entity was rebuilt, or a save without every
    // entity leaves a model that the file does not hold: it stays modified.
    model_modified_ = file_manager->model_differs_from_document;
    log_message(model_modified_ ? success_line + "; the file does not hold the whole model, which stays unsaved"
                                : success_line);
    return true;
}

bool VellaroApplication::open_document()
{
    debug_print("file_io", "📂 Application: Open document requested");
    if (!resolve_unsaved_changes()) {
        log_message("ℹ️ Open document cancelled");
        return true;
    }
    return document_matches_model(open_leaving_model_on_failure([this] { return file_manager->open_file(); }),
                                  "📂 Document opened successfully");
}

bool VellaroApplication::open_leaving_model_on_failure(const std::function<bool()>& open)
{
    // A cancelled or refused open puts back whatever it built, which the registry announces like
    // any change: the model is as it was, and so is whether it has unsaved changes.
    const bool modified_before = model_modified_;
    const bool opened = open();
    if (!opened) {
        model_modified_ = modified_before;
    }
    return opened;
}

bool VellaroApplication::ask_overwrite(const std::string& path)
{
    const auto answer = QMessageBox::question(
        this, "Overwrite File", QString::fromStdString("A file named \"" + file_name_of(path) +
                                                       "\" already exists. Replace it with this model?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}

bool VellaroApplication::save_document()
{
    debug_print("file_io", "💾 Application: Save document requested");
    // A document that was not wholly rebuilt would lose entities: ask before replacing the file.
    const bool ask_first = file_manager->model_differs_from_document;
    if (ask_first && file_manager->current_file_path &&
        std::filesystem::exists(*file_manager->current_file_path) && !overwrite_prompt(*file_manager->current_file_path)) {
        log_message("ℹ️ Save cancelled");
        return true;
    }
    return document_matches_model(file_manager->save_document(), "💾 Document saved successfully");
}

bool VellaroApplication::save_document_as()
{
    debug_print("file_io", "💾 Application: Save document as requested");
    return document_matches_model(file_manager->save_as_file(), "💾 Document saved successfully");
}

bool VellaroApplication::open_recent_file(const std::string& file_path)
{
    debug_print("file_io", "📂 Application: Open recent file requested: " + file_path);
    if (!resolve_unsaved_changes()) {
        return false;
    }
    if (!open_leaving_model_on_failure([&] { return file_manager->open_file(file_path); })) {
        log_message("❌ Failed to open recent file: " + file_name_of(file_path));
        return false;
    }
    return document_matches_model(true, "📂 Recent file opened: " + file_name_of(file_path));
}

bool VellaroApplication::open_recent_document()
{
    const auto files = settings_manager->get_recent_files();
    if (files.empty()) {
        log_message("📂 No recent files");
        return true;
    }
    log_message("📂 Recent files available: " + std::to_string(files.size()));
    return true;
}

bool VellaroApplication::clear_recent_files()
{
    debug_print("file_io", "🗑️ Application: Clear recent files requested");
    if (!file_manager->clear_recent_files()) {
        return false;
    }
    menu_system->update_recent_files({});
    log_message("🗑️ Recent files cleared");
    return true;
}

bool VellaroApplication::exit_application()
{
    debug_print("geometry", "🚪 Application: Exit requested");
    close();
    return true;
}
