#pragma once

#include "constraint_system/core/constraint_extractor.h"
#include "support/constraint_types.h"
#include "constraint_system/frontend/ui_components/step_widget_support.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QTableWidget;
class QVBoxLayout;
class SafeTolvane;
// The boundary constraint tool's record of one matched pair of boundaries (its best match).
struct DetectedBoundaryMatch;

// The settings of the Step 3 widget as the host reads them.
struct ConstraintConfiguration {
    constraint_system::ConstraintLevel continuity_level = constraint_system::ConstraintLevel::G2;
    int samples_per_boundary = 20;
    bool extract_twist = true;
    bool adaptive_sampling = true;
    double smoothing_factor = 0.1;
    // The global weight slider's value / 100: 0.01 to 1.0.
    double global_weight = 1.0;
    double weight_falloff = 1.0;
    int constraint_count = 0;
    bool operator==(const ConstraintConfiguration&) const = default;
};

struct ConstraintConfigurationSummary {
    // No value until the configuration was first built.
    std::optional<constraint_system::ConstraintLevel> continuity_level;
    int constraint_count = 0;
    int samples_per_boundary = 0;
    bool extract_twist = false;
    bool is_valid = false;
};

// The neighbour surface at one point of its matched boundary: the point, and its tangent plane
// and curvature in the target surface's directions (see ConstraintExtractor), from the true first
// and second derivatives at the point's real (u, v).
struct BoundarySample {
    constraint_system::Point3D position{0.0, 0.0, 0.0};
    constraint_system::NeighborFrame frame;
};

// What the kernel gave for one sample, or why it could not.
struct BoundarySampleResult {
    std::optional<BoundarySample> sample;
    std::string error;
};

// The records of one extraction run and the samples the kernel could not evaluate.
struct ConstraintExtractionRun {
    std::vector<constraint_system::G1G2Constraint> constraints;
    int failed_samples = 0;
    // The reason of the first failed sample.
    std::string first_error;
};

// "Step 3: Configure Constraints" of the constraint workflow. Given the boundary matches between a
// target surface and its neighbours, the user chooses G1 or G2 continuity, the number of samples
// per boundary and the weights, and extracts one G1 or G2 constraint per sample of each match's
// neighbour boundary: the point, the unit tangents, and for G2 the normal curvatures and the twist,
// all evaluated by the kernel at the sample's real (u, v) on the neighbour surface and expressed in
// the target's u and v directions, as the solver reads them. A sample the kernel cannot evaluate
// is skipped and counted; a run where every sample fails fails with the kernel's reason. Without a
// binding nothing can be extracted, and the widget says so. The constraints are previewed in a
// table. Disabled until matches arrive. Runs on the GUI thread; no error reaches the host.
class ConstraintConfigurationWidget : public QWidget {
    Q_OBJECT

public:
    // The heading of its instructions, "Step 3: Configure Constraints" in the five-step workflow;
    // a host that numbers its steps otherwise names it in its own numbering.
    void set_heading(const QString& heading);
    // The binding is borrowed and must outlive the widget.
    explicit ConstraintConfigurationWidget(QWidget* parent = nullptr, SafeTolvane* tolvane = nullptr);
    ~ConstraintConfigurationWidget() override;

    // --- Input and results -----------------------------------------------------------------------
    // Replaces the matches, enables the widget and discards the constraints.
    void set_boundary_matches(std::vector<DetectedBoundaryMatch> matches);
    const std::vector<DetectedBoundaryMatch>& get_boundary_matches() const;
    // True when the last extraction produced at least one constraint.
    bool is_valid() const;
    // No value until a control changed or an extraction completed.
    const std::optional<ConstraintConfiguration>& get_configuration() const { return current_config; }
    const std::vector<constraint_system::G1G2Constraint>& get_extracted_constraints() const
    {
        return extracted_constraints;
    }
    const constraint_system::ExtractionParameters& get_extraction_parameters() const { return extraction_params; }
    ConstraintConfigurationSummary get_configuration_summary() const;
    static QString get_continuity_description(constraint_system::ConstraintLevel level);

    // --- Extraction ------------------------------------------------------------------------------
    // The Extract Constraints button: samples every match, previews and reports.
    void extract_constraints();
    void clear_constraints();
    // Every sample of every match, in match order and increasing parameter.
    ConstraintExtractionRun perform_constraint_extraction(constraint_system::ConstraintLevel level);
    // The constraint at fraction t (0 to 1) along the match's neighbour boundary; the reason when
    // the kernel cannot evaluate it.
    struct ConstraintAtSample {
        std::optional<constraint_system::G1G2Constraint> constraint;
        std::string error;
    };
    ConstraintAtSample create_constraint(const DetectedBoundaryMatch& match, double t,
                                         constraint_system::ConstraintLevel level);
    // The global weight, falling linearly from the ends of the boundary towards its middle by the
    // falloff, never below a tenth of the global weight.
    double get_constraint_weight(double t) const;
    void update_constraint_weights();

    // --- The kernel at a boundary point ------------------------------------------------------------
    // The neighbour boundary of the match at fraction t (0 to 1) along it. Boundary ids 0 to 3 are
    // the sides u minimum, u maximum, v minimum and v maximum of each surface's own parameter
    // domain; the target is evaluated at its boundary point nearest to the sample, to express the
    // neighbour's tangents and curvatures in the target's directions.
    BoundarySampleResult evaluate_boundary_sample(const DetectedBoundaryMatch& match, double t);

    // --- Preview -----------------------------------------------------------------------------------
    void update_constraint_preview();
    void update_constraint_count_display();

    // --- Control handlers --------------------------------------------------------------------------
    void on_continuity_changed();
    void on_extraction_params_changed();
    void on_weight_changed();
    void update_current_config();
    void on_extraction_failed(const QString& error);

    // The boxes the widget reports through; tests replace them.
    ui_components::MessageSink show_message;

    SafeTolvane* tolvane = nullptr;

    QComboBox* continuity_combo = nullptr;
    QPushButton* extract_constraints_btn = nullptr;
    QLabel* continuity_description = nullptr;
    QSpinBox* samples_per_boundary_spin = nullptr;
    QDoubleSpinBox* smoothing_factor_spin = nullptr;
    QCheckBox* extract_twist_check = nullptr;
    QCheckBox* adaptive_sampling_check = nullptr;
    QLabel* constraint_count_label = nullptr;
    QLabel* constraint_status_label = nullptr;
    QProgressBar* extraction_progress = nullptr;
    QTableWidget* constraint_preview_table = nullptr;
    QGroupBox* advanced_group = nullptr;
    QSlider* global_weight_slider = nullptr;
    QLabel* global_weight_label = nullptr;
    QDoubleSpinBox* weight_falloff_spin = nullptr;

signals:
    void configuration_changed(const ConstraintConfiguration& configuration);
    void extraction_complete(const std::vector<constraint_system::G1G2Constraint>& constraints);
    void extraction_started();

private:
    void setup_ui();
    void create_instructions_section(QVBoxLayout* layout);
    void create_continuity_selection_section(QVBoxLayout* layout);
    void create_extraction_parameters_section(QVBoxLayout* layout);
    void create_constraint_preview_section(QVBoxLayout* layout);
    void create_advanced_options_section(QVBoxLayout* layout);
    constraint_system::ConstraintLevel current_level() const;
    // The status line for a widget with matches but no constraints.
    void show_ready_status();

    std::vector<DetectedBoundaryMatch> boundary_matches;
    std::vector<constraint_system::G1G2Constraint> extracted_constraints;
    constraint_system::ExtractionParameters extraction_params;
    std::optional<ConstraintConfiguration> current_config;
};
