#pragma once

#include "constraint_system/core/boundary_detector.h"
#include "measurement/measurement.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class AnalysisProgress;
class BoundaryPlotView;
class QCheckBox;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTextEdit;
class SafeTolvane;
class VellaroApplication;

// The boundaries of one extracted surface, as the detector sampled them.
struct SurfaceBoundaryEntry {
    int handle = 0;
    std::vector<constraint_system::BoundaryRecord> boundaries;
    std::string extraction_method = "real";
};

// One sampled side, with the colour of its type in the extraction colour scheme.
struct BoundaryCurveEntry {
    std::string boundary_type;
    int surface_handle = 0;
    std::vector<constraint_system::Point3D> sample_points;
    std::string color;
};

// One measured pair of sides of two extracted surfaces (the earlier surface is the target).
struct DetectedBoundaryMatch {
    int target_surface = 0;
    int neighbor_surface = 0;
    int target_boundary_id = 0;
    int neighbor_boundary_id = 0;
    std::string target_type;
    std::string neighbor_type;
    double average_distance = 0.0;
    double max_distance = 0.0;
    double match_score = 0.0;
    std::string confidence = "unknown";
    bool is_matching = false;
};

struct SurfaceSelectionCheck {
    bool is_valid = true;
    std::vector<std::string> results;
    std::optional<int> target;
    std::vector<int> neighbors;
    int total_surfaces = 0;
};

// The boundary constraint tool. Its first tab, "1. Select & Extract", lists the kernel's surfaces;
// the user picks an Edit Surface (to be modified) and Constrained Surfaces (references), samples
// their four sides on the surfaces themselves, plots them in a 3-D view beside the log, and
// measures every pair of sides to find the best-matching boundary pair, which the later tabs
// read. Nothing here makes kernel objects. Every step reports in the results area.
class BoundaryVisualizationDialog : public QDialog {
    Q_OBJECT

public:
    // Over the application's kernel binding: one binding, one kernel start, per application.
    explicit BoundaryVisualizationDialog(VellaroApplication& application);
    // Over a binding the caller keeps alive for the dialog's lifetime.
    explicit BoundaryVisualizationDialog(SafeTolvane& kernel);
    ~BoundaryVisualizationDialog() override;

    VellaroApplication* cad_app = nullptr;
    SafeTolvane* tolvane = nullptr;
    constraint_system::BoundaryDetector boundary_detector;
    measurement::CurveDistanceAnalyzer curve_analyzer;

    QTabWidget* tab_widget = nullptr;
    QListWidget* target_surface_list = nullptr;
    QListWidget* neighbor_surface_list = nullptr;
    QPushButton* pick_target_btn = nullptr;
    QPushButton* clear_target_btn = nullptr;
    QPushButton* pick_neighbor_btn = nullptr;
    QPushButton* clear_neighbors_btn = nullptr;
    QCheckBox* show_surface_labels = nullptr;
    QCheckBox* show_boundary_curves = nullptr;
    QCheckBox* show_sample_points = nullptr;
    QCheckBox* color_by_boundary_type = nullptr;
    QPushButton* extract_button = nullptr;
    QPushButton* visualize_button = nullptr;
    QPushButton* analyze_button = nullptr;
    QPushButton* enable_tabs_button = nullptr;
    QTextEdit* results_area = nullptr;
    BoundaryPlotView* canvas = nullptr;

    // Filled by extract_boundaries, in extraction order.
    std::vector<SurfaceBoundaryEntry> surface_boundaries;
    std::vector<BoundaryCurveEntry> boundary_curves;
    // Set by the best-match summary once it found a pair; never cleared.
    std::optional<std::vector<DetectedBoundaryMatch>> detected_boundary_matches;
    std::optional<DetectedBoundaryMatch> best_boundary_match;
    // A matching analysis that runs longer than this shows its progress and can be cancelled.
    int progress_delay_ms = 1000;

    void setup_ui();
    void create_surface_boundary_tab();
    // Appends one paragraph to the results area and scrolls to it.
    void log_result(const std::string& text);

    // --- Selection -------------------------------------------------------------------------------
    void pick_target_surface();
    void pick_neighbor_surfaces();
    void clear_target_surface();
    void clear_neighbor_surfaces();
    std::optional<int> get_selected_target_surface() const;
    std::vector<int> get_selected_neighbor_surfaces() const;
    std::vector<int> get_all_selected_surfaces() const;
    SurfaceSelectionCheck validate_surface_selection() const;

    // --- Tab 1 ------------------------------------------------------------------------------------
    void load_available_surfaces();
    void show_create_surfaces_help();
    void extract_boundaries();
    void create_visualization();
    void analyze_boundary_matching();
    void _analyze_vmin_vmin_specifically(const std::vector<int>& surface_handles);
    void _display_best_match_summary();

    // --- Workflow hand-over to the later tabs -----------------------------------------------------
    void enable_constraint_workflow();
    void update_tab_states();
    void manually_enable_all_tabs();

signals:
    // The best match changed; the later tabs read best_boundary_match.
    void best_match_changed();

private:
    void build();
    const SurfaceBoundaryEntry* boundaries_of(int handle) const;
    void store_boundaries(SurfaceBoundaryEntry entry);

    // The progress of the running matching analysis, while one runs.
    AnalysisProgress* active_progress_ = nullptr;
};
