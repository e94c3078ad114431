#include "files/file_manager.h"

#include "core/application.h"
#include "core/settings_manager.h"

CADFileManager::CADFileManager(VellaroApplication* application, QObject* parent)
    : QObject(parent)
    , main_app(application)
{
}

std::vector<std::string> CADFileManager::get_recent_files() const
{
    if (main_app == nullptr || main_app->settings_manager == nullptr) {
        return {};
    }
    return main_app->settings_manager->get_recent_files();
}

bool CADFileManager::new_document()
{
    current_file_path.reset();
    return true;
}

bool CADFileManager::report_unavailable(const std::string& operation)
{
    emit file_error(operation + " is not available in this build yet");
    return false;
}

bool CADFileManager::open_file()
{
    return report_unavailable("Opening documents");
}

bool CADFileManager::open_file(const std::string&)
{
    return report_unavailable("Opening documents");
}

bool CADFileManager::save_document()
{
    return report_unavailable("Saving documents");
}

bool CADFileManager::save_as_file()
{
    return report_unavailable("Saving documents");
}

bool CADFileManager::load_document_copy(const std::string&)
{
    return report_unavailable("Reading documents");
}

bool CADFileManager::write_document_copy(const std::string&)
{
    return report_unavailable("Writing documents");
}

bool CADFileManager::clear_recent_files()
{
    if (main_app == nullptr || main_app->settings_manager == nullptr) {
        return false;
    }
    main_app->settings_manager->set("file.recent_files", Json::array());
    return main_app->settings_manager->save_settings();
}
