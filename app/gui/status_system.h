#pragma once

#include "support/json.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>
#include <string>

class QLabel;
class QMainWindow;
class QProgressBar;
class QStatusBar;

// The status bar: a message label over a permanent message, a progress bar, and the entity,
// frame-rate and memory labels. Timed messages revert to the permanent message.
class StatusSystem : public QObject {
    Q_OBJECT

public:
    explicit StatusSystem(QMainWindow* main_window);

    void setup_status_bar();
    void apply_status_styling();

    void show_message(const QString& message, int timeout = 0);
    void set_permanent_message(const QString& message);
    void clear_temporary_message();
    void show_error(const QString& error_message);
    void show_warning(const QString& warning_message);
    void show_success(const QString& success_message);
    void show_info(const QString& info_message);
    void show_file_operation(const QString& operation, const QString& filename);
    void show_geometry_info(const QString& entity_type, int count);
    void show_analysis_result(const QString& analysis_type, const QString& result);
    void show_rendering_info(int surface_count, int vertex_count);
    void show_operation_status(const QString& operation, std::optional<int> progress = std::nullopt);
    // A list of entity records with optional "type", "name" and "handle".
    void show_selection_info(const Json& selected_entities);
    // A problem the user must know about for the whole session (no kernel, settings that will not
    // be saved): kept in its own label, which no other message replaces.
    void add_notice(const QString& notice);
    QStringList notices() const { return notices_; }

    void show_progress(const QString& text, int maximum = 0);
    void update_progress(int value);
    void hide_progress();
    void set_busy_state(bool busy, const QString& message = {});

    void update_entity_count(int count);
    void update_fps(double fps);
    void update_memory_usage(double mb);
    void update_system_info();
    Json get_status_info() const;

    // The text the message label shows now.
    QString current_message() const;
    // The resident set size of this process in megabytes, when the system reports it.
    static std::optional<double> resident_memory_mb();

    QMainWindow* main_window;
    QStatusBar* status_bar;
    QLabel* status_label = nullptr;
    QProgressBar* progress_bar = nullptr;
    QLabel* entity_count_label = nullptr;
    QLabel* memory_label = nullptr;
    QLabel* fps_label = nullptr;
    QLabel* notice_label = nullptr;
    QTimer message_timer;
    QTimer update_timer;
    QString permanent_message = "Ready";

signals:
    void message_clicked(const QString& message);

private:
    QStringList notices_;
};
