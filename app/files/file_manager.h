#pragma once

#include <QObject>

#include <optional>
#include <string>
#include <vector>

class VellaroApplication;

// The native-document manager: the current document and the recent-files list. Reading and
// writing documents is not part of this build yet; those operations say so and fail.
class CADFileManager : public QObject {
    Q_OBJECT

public:
    explicit CADFileManager(VellaroApplication* main_app = nullptr, QObject* parent = nullptr);

    std::vector<std::string> get_recent_files() const;
    // Starts an empty, untitled document.
    bool new_document();
    // Asks for a document through the open dialog and opens it.
    bool open_file();
    bool open_file(const std::string& path);
    bool save_document();
    // Asks for a path through the save dialog and saves there.
    bool save_as_file();
    // Reads a native document into the model without making it the current or a recent document
    // (a converted import); the model is unchanged when this fails.
    bool load_document_copy(const std::string& path);
    // Writes the model as it is to `path`, leaving the current path and the recent files alone (a
    // document for an export); no file is left at `path` when this fails.
    bool write_document_copy(const std::string& path);
    bool clear_recent_files();

    VellaroApplication* main_app;
    std::optional<std::string> current_file_path;
    std::string file_version = "2.0";

signals:
    void file_opened(const std::string& path);
    void file_saved(const std::string& path);
    void file_error(const std::string& error);

private:
    bool report_unavailable(const std::string& operation);
};
