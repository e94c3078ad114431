#pragma once

#include "exchange/mesh_converter.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTextEdit;
class EntityLifecycleManager;
class SafeTolvane;

// Reads an OBJ mesh and makes its patches off the GUI thread. Cancelling stops it before the next
// face; a failed or cancelled run leaves no patch in the kernel.
class MeshConversionWorker : public QThread {
    Q_OBJECT

public:
    MeshConversionWorker(std::string obj_file_path, SafeTolvane& kernel, int subdivision_level, int degree);

    void cancel() { cancel_requested_ = true; }
    // The patches of a successful run; read once the thread has finished.
    const std::vector<int>& made_handles() const { return made_handles_; }

signals:
    void progress_updated(int percent);
    void status_updated(const QString& status);
    // Handles of the new patches (empty on failure), the mesh's vertex, face and larger-face
    // counts, and the reason of a failure.
    void conversion_completed(bool success, const QList<int>& handles, int mesh_vertices, int mesh_faces,
                              int larger_faces, const QString& error);

protected:
    void run() override;

private:
    std::string obj_file_path_;
    SafeTolvane& kernel_;
    int subdivision_level_;
    int degree_;
    std::atomic<bool> cancel_requested_ = false;
    std::vector<int> made_handles_;
};

// The modal dialog of File > Import > OBJ mesh: the file, the patches' subdivision level and
// degree, progress and a short log. On success it registers every new patch with the entity
// registry, emits `surfaces_created` and closes as accepted. Closing it during a conversion
// cancels the conversion and waits for it, so the kernel keeps none of its patches.
class MeshImportDialog : public QDialog {
    Q_OBJECT

public:
    explicit MeshImportDialog(QWidget* parent = nullptr);
    ~MeshImportDialog() override;

    // The kernel the patches are made in and the registry that receives them; until they are set
    // a conversion is refused.
    void set_model(SafeTolvane* kernel, EntityLifecycleManager* registry);

    void log_message(const QString& text);
    // Whether a conversion is running.
    bool is_converting() const { return conversion_worker != nullptr && conversion_worker->isRunning(); }

    // Tests may replace the questions and notices.
    std::function<QString()> file_prompt;
    std::function<void(const QString& title, const QString& text, bool failure)> notice;

    QLineEdit* file_path_edit = nullptr;
    QPushButton* browse_button = nullptr;
    QSpinBox* subdivision_spin = nullptr;
    QComboBox* degree_combo = nullptr;
    QCheckBox* create_individual_patches = nullptr;
    QCheckBox* show_control_points = nullptr;
    QProgressBar* progress_bar = nullptr;
    QLabel* status_label = nullptr;
    QTextEdit* log_text = nullptr;
    QPushButton* convert_button = nullptr;
    QPushButton* close_button = nullptr;

    std::vector<int> created_handles;
    std::unique_ptr<MeshConversionWorker> conversion_worker;

signals:
    void surfaces_created(const std::vector<int>& surface_handles);

public slots:
    void browse_obj_file();
    void validate_input();
    void start_conversion();
    void reject() override;

private slots:
    void on_conversion_completed(bool success, const QList<int>& handles, int mesh_vertices, int mesh_faces,
                                 int larger_faces, const QString& error);

private:
    void setup_ui();
    void setup_connections();
    // Cancels a running conversion and waits until its worker has undone its patches.
    void stop_conversion();

    SafeTolvane* kernel_ = nullptr;
    EntityLifecycleManager* registry_ = nullptr;
    // Set when a conversion was stopped by closing: its late completion is ignored.
    bool discard_completion_ = false;
};
