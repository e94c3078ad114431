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
    bool open_file(const std::string& path);
    bool save_document();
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
