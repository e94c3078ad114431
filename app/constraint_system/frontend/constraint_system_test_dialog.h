#pragma once

#include "constraint_system/core/surface_constraint_system.h"

#include <QDialog>
#include <QString>

#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class EntityLifecycleManager;
class QComboBox;
class QListWidget;
class QTextEdit;
class SafeTolvane;
class VellaroApplication;

// The constraint system is built into the application, so the test dialog always has it.
inline constexpr bool CONSTRAINT_SYSTEM_AVAILABLE = true;

// A developer window that runs the constraint system's boundary detection between a target surface
// of the open model and chosen neighbours, and logs each match and a summary as text that can be
// exported (UTF-8, written whole or not at all). A run over several neighbours shows progress after
// a second and can be stopped between surface pairs. Everything runs on the GUI thread.
class G1G2ConstraintTestDialog : public QDialog {
    Q_OBJECT

public:
    // Takes the application's kernel and entity registry.
    G1G2ConstraintTestDialog(QWidget* parent, VellaroApplication* cad_app);
    // The same on a kernel and registry given directly; without a kernel the dialog makes its own
    // and, having no model, builds no constraint manager.
    G1G2ConstraintTestDialog(QWidget* parent, SafeTolvane* kernel, EntityLifecycleManager* registry);
    ~G1G2ConstraintTestDialog() override;

    SafeTolvane* kernel = nullptr;
    EntityLifecycleManager* entity_lifecycle_manager = nullptr;
    std::optional<int> target_surface_handle;
    // (handle, display text) in the order of the combo box items and list rows.
    std::vector<std::pair<int, QString>> available_surfaces;
    std::unique_ptr<constraint_system::SurfaceConstraintSystem> constraint_manager;

    QComboBox* target_surface_combo = nullptr;
    QListWidget* neighbor_listbox = nullptr;
    QComboBox* phase_combo = nullptr;
    QComboBox* continuity_combo = nullptr;
    QComboBox* surface_type_combo = nullptr;
    QComboBox* matching_algo_combo = nullptr;
    QTextEdit* results_text = nullptr;

    void load_available_surfaces();
    void update_surface_lists();
    // The neighbour list: every loaded surface but the target, the chosen ones kept chosen.
    void list_neighbor_candidates();
    void on_target_surface_selected();
    void select_all_neighbors();
    void clear_all_neighbors();
    std::vector<int> get_selected_neighbor_handles() const;
    void run_test();
    void run_boundary_detection_test(const std::vector<int>& neighbor_handles,
                                     const QString& matching_algo = "Full Algorithm");
    void run_constraint_extraction_test();
    void log_result(const QString& message);
    void clear_results();
    // Asks for a file name and writes the log there.
    void export_results();
    // Writes the header and the log to the file; "Export Error" on failure, the file untouched.
    bool export_results_to(const std::filesystem::path& file_path);

private:
    void build(bool with_model);
    void create_widgets();
};

// Opens the dialog modally; any failure is reported (a message box on the parent, else a printed
// line) and never reaches the caller.
void show_constraint_test_dialog(QWidget* parent = nullptr, VellaroApplication* cad_app = nullptr);
