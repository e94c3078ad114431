#pragma once

#include "support/constraint_types.h"
#include "constraint_system/frontend/ui_components/constraint_configuration_widget.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <tuple>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QSlider;
class QSpinBox;
class QTextEdit;
class QVBoxLayout;

// The solver settings as the Step 4 widget hands them out: the solver record (its method in
// `solver_method`), the performance/quality level, 1 (fastest) to 5 (best), and the last
// complexity estimate.
struct OptimizationSettings {
    constraint_system::SolverParameters solver;
    int quality_level = 3;
    double estimated_complexity = 0.0;
    bool operator==(const OptimizationSettings&) const = default;
};

struct OptimizationSettingsSummary {
    constraint_system::SolverMethod solver_method = constraint_system::SolverMethod::LBFGS;
    int max_iterations = 0;
    double convergence_tolerance = 0.0;
    int quality_level = 0;
    int constraint_count = 0;
    double estimated_complexity = 0.0;
    bool is_valid = false;
};

// "Step 4: Optimization Settings" of the constraint workflow: the solver method with its
// characteristics, convergence criteria, a performance/quality preset, parallel and advanced
// settings, kept in step with a SolverParameters record, and a preview of the problem's complexity
// and an estimated solving time for the constraints handed in. Disabled until constraints arrive.
// Runs on the GUI thread.
class OptimizationSettingsWidget : public QWidget {
    Q_OBJECT

public:
    explicit OptimizationSettingsWidget(QWidget* parent = nullptr);

    // Enables the widget and refreshes the preview and the summary.
    void set_constraints(std::vector<constraint_system::G1G2Constraint> constraints);
    // Adapts quality and iterations to a Step 3 configuration: more than 100 constraints favour
    // speed (quality 2, 500 iterations), else G2 favours quality (quality 4, 1000 iterations).
    void update_for_constraints(const std::optional<ConstraintConfiguration>& constraint_config);
    void update_complexity_estimation();
    double get_solver_time_multiplier() const;
    void on_solver_method_changed();
    void on_parameters_changed();
    void on_quality_setting_changed();
    void auto_adjust_for_quality(int quality_level);
    void update_optimization_parameters();
    void update_settings_summary();

    static QString get_method_description(std::optional<constraint_system::SolverMethod> solver_method);
    // (speed, accuracy, memory), each 0 to 100.
    static std::tuple<int, int, int> get_method_characteristics(
        std::optional<constraint_system::SolverMethod> solver_method);

    OptimizationSettings get_parameter_dict() const;
    // True with at least one constraint and a positive iteration limit.
    bool is_valid() const;
    // No value until the controls were first written into the record.
    const std::optional<OptimizationSettings>& get_settings() const { return current_settings; }
    const constraint_system::SolverParameters& get_optimization_parameters() const { return optimization_params; }
    OptimizationSettingsSummary get_settings_summary() const;
    double get_estimated_complexity() const { return estimated_complexity; }

    QComboBox* solver_method_combo = nullptr;
    QLabel* method_description = nullptr;
    QProgressBar* speed_indicator = nullptr;
    QProgressBar* accuracy_indicator = nullptr;
    QProgressBar* memory_indicator = nullptr;
    QSpinBox* max_iterations_spin = nullptr;
    QDoubleSpinBox* tolerance_spin = nullptr;
    QDoubleSpinBox* gradient_tolerance_spin = nullptr;
    QCheckBox* early_stopping_check = nullptr;
    QSlider* performance_quality_slider = nullptr;
    QLabel* quality_description = nullptr;
    QCheckBox* parallel_processing_check = nullptr;
    QSpinBox* thread_count_spin = nullptr;
    QGroupBox* advanced_group = nullptr;
    QSpinBox* line_search_steps_spin = nullptr;
    QSpinBox* lbfgs_memory_spin = nullptr;
    QCheckBox* constraint_scaling_check = nullptr;
    QCheckBox* debug_output_check = nullptr;
    QProgressBar* complexity_progress = nullptr;
    QLabel* complexity_label = nullptr;
    QLabel* estimated_time_label = nullptr;
    QTextEdit* settings_summary = nullptr;

signals:
    void settings_changed(const OptimizationSettings& settings);
    void solver_method_changed(constraint_system::SolverMethod method);
    void parameters_updated(const OptimizationSettings& settings);

private:
    void setup_ui();
    void create_instructions_section(QVBoxLayout* layout);
    void create_solver_method_section(QVBoxLayout* layout);
    void create_convergence_settings_section(QVBoxLayout* layout);
    void create_performance_settings_section(QVBoxLayout* layout);
    void create_advanced_settings_section(QVBoxLayout* layout);
    void create_optimization_preview_section(QVBoxLayout* layout);
    constraint_system::SolverMethod current_method() const;

    std::vector<constraint_system::G1G2Constraint> constraints;
    constraint_system::SolverParameters optimization_params;
    std::optional<OptimizationSettings> current_settings;
    double estimated_complexity = 0.0;
};
