#include "dialogs/point_reconstruction/zevovid_ozidur4_dialog.h"
#include "gui/no_effect.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/cad_entities.h"
#include "support/file_io.h"
#include "support/text_format.h"
#include "dialogs/point_reconstruction/point_cloud_analysis.h"
#include "dialogs/point_reconstruction/point_file_import.h"
#include "dialogs/point_reconstruction/reconstruction_report.h"
#include "dialogs/point_reconstruction/reconstruction_worker.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/text_tones.h"
#include "gui/whole_value_spin_box.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <set>
#include <utility>

using reconstruction_report::exponent_text;
using reconstruction_report::fixed_text;

namespace {

struct Choice {
    const char* text;
    const char* data;
    const char* description = "";
};

const Choice strategies[] = {
    {"Fast - Quick reconstruction with basic quality", "fast",
     "Optimized for speed with uniform parameterization and direct solvers. Best for rapid prototyping and initial "
     "exploration."},
    {"Balanced - Good quality with reasonable performance", "balanced",
     "Chord-length parameterization with QR solver. Good balance of accuracy and performance for most applications."},
    {"High Quality - Maximum accuracy with detailed analysis", "high_quality",
     "Centripetal parameterization with SVD solver and post-processing. Includes comprehensive quality assessment "
     "and refinement."},
    {"Research - Experimental quality with comprehensive validation", "research",
     "All quality assessment features enabled with statistical validation. Includes cross-validation and detailed "
     "mathematical analysis."},
    {"Adaptive - Quality-controlled with automatic refinement", "adaptive",
     "Automatic grid refinement based on quality targets. Iteratively improves until target accuracy is achieved."},
    {"Robust - Outlier-resistant with statistical validation", "robust",
     "Statistical outlier detection with robust estimation methods. Best for noisy or contaminated data."},
    {"Hierarchical - Multi-resolution progressive refinement", "hierarchical",
     "Multi-level approach starting coarse and progressively refining. Excellent for complex surfaces and large "
     "datasets."},
};

const Choice parameterizations[] = {
    {"Uniform - Simple uniform spacing", "uniform"},
    {"Chord Length - Distance-based (good for curves)", "chord_length"},
    {"Least Squares Plane - Optimal for scattered points", "least_squares_plane"},
    {"PCA Projection - Principal component analysis", "pca"},
    {"Convex Hull - Boundary-aware projection", "convex_hull"},
};

const Choice solvers[] = {
    {"Automatic Selection", "auto"},          {"Direct LU Decomposition", "direct_lu"},
    {"Direct QR Decomposition", "direct_qr"}, {"SVD (Most Robust)", "direct_svd"},
    {"Conjugate Gradient", "iterative_cg"},   {"GMRES", "iterative_gmres"},
    {"Lagrange Multipliers", "constrained_lagrange"}, {"Penalty Method", "constrained_penalty"},
};

const char* const constraint_types[] = {"G0", "G1", "G2", "Boundary"};

QComboBox* choice_combo(const Choice* first, const Choice* last)
{
    auto* combo = new QComboBox;
    for (const Choice* c = first; c != last; ++c) {
        combo->addItem(c->text, QString(c->data));
    }
    return combo;
}

// Decimals before range and value, so each value shows as given.
QDoubleSpinBox* spin(int decimals, double low, double high, double value, double step, const QString& suffix = {})
{
    auto* box = new WholeValueSpinBox;
    box->setDecimals(decimals);
    box->setRange(low, high);
    box->setValue(value);
    box->setSingleStep(step);
    box->setSuffix(suffix);
    return box;
}

QSpinBox* int_spin(int low, int high, int value)
{
    auto* box = new QSpinBox;
    box->setRange(low, high);
    box->setValue(value);
    return box;
}

QString triple(const Eigen::Vector3d& p, int decimals)
{
    return "(" + QString::number(p.x(), 'f', decimals) + ", " + QString::number(p.y(), 'f', decimals) + ", " +
           QString::number(p.z(), 'f', decimals) + ")";
}

QString triple(const Json& xyz, int decimals)
{
    return triple(Eigen::Vector3d(xyz.at(0).get<double>(), xyz.at(1).get<double>(), xyz.at(2).get<double>()),
                  decimals);
}

Json cloud_json(const PointList& points)
{
    Json cloud = Json::array();
    for (const Eigen::Vector3d& p : points) {
        cloud.push_back({p.x(), p.y(), p.z()});
    }
    return cloud;
}

QPushButton* button(const QString& text, QObject* receiver, const std::function<void()>& slot)
{
    auto* b = new QPushButton(text);
    QObject::connect(b, &QPushButton::clicked, receiver, [slot] { slot(); });
    return b;
}

} // namespace

ZevovidOzidur4Dialog::ZevovidOzidur4Dialog(VellaroApplication* application, QWidget* parent)
    : QDialog(parent)
    , cad_app(application)
    , kernel(application != nullptr ? application->safe_kernel.get() : nullptr)
    , show_message(surface_curve_dialogs::message_boxes_for(this))
    , ask_question(surface_curve_dialogs::questions_for(this))
{
    setWindowTitle("ZevovidOzidur4 - Advanced Surface Reconstruction");
    setMinimumSize(1200, 900);
    resize(1400, 1000);
    choose_open_file = [this](const QString& filter) {
        QFileDialog chooser(this);
        chooser.setFileMode(QFileDialog::ExistingFile);
        chooser.setNameFilter(filter);
        return chooser.exec() == QDialog::Accepted ? chooser.selectedFiles().value(0) : QString();
    };
    choose_save_file = [this](const QString& filter) {
        QFileDialog chooser(this);
        chooser.setFileMode(QFileDialog::AnyFile);
        chooser.setAcceptMode(QFileDialog::AcceptSave);
        chooser.setNameFilter(filter);
        return chooser.exec() == QDialog::Accepted ? chooser.selectedFiles().value(0) : QString();
    };
    if (kernel == nullptr) {
        show_message(QMessageBox::Warning, "Warning", "No kernel interface available. Some features may be limited.");
    }
    setup_ui();
    connect(constraint_type_group, &QButtonGroup::buttonToggled, this, [this] { update_constraint_ui(); });
    toggle_manual_grid();
    update_point_cloud_display();
    update_constraints_display();
}

ZevovidOzidur4Dialog::~ZevovidOzidur4Dialog() { stop_worker(); }

void ZevovidOzidur4Dialog::setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->setContentsMargins(15, 15, 15, 15);
    setup_header(layout);
    tab_widget = new QTabWidget;
    setup_data_tab();
    setup_constraints_tab();
    setup_reconstruction_tab();
    setup_quality_tab();
    setup_results_tab();
    layout->addWidget(tab_widget);
    setup_status_area(layout);
    setup_action_buttons(layout);
}

void ZevovidOzidur4Dialog::setup_header(QVBoxLayout* layout)
{
    auto* frame = new QFrame;
    frame->setFrameStyle(QFrame::Box);
    frame->setStyleSheet("QFrame { background-color: palette(alternate-base); border: 1px solid palette(light); }");
    auto* frame_layout = new QVBoxLayout(frame);
    auto* title = new QLabel("ZevovidOzidur4 - Advanced Surface Reconstruction");
    QFont font;
    font.setPointSize(14);
    font.setBold(true);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    auto* description = new QLabel("Professional B-spline surface reconstruction from scattered point data\n"
                                   "with geometric constraints, quality assessment, and adaptive optimization.");
    description->setAlignment(Qt::AlignCenter);
    description->setWordWrap(true);
    description->setStyleSheet("color: palette(window-text); margin: 5px;");
    frame_layout->addWidget(title);
    frame_layout->addWidget(description);
    layout->addWidget(frame);
}

void ZevovidOzidur4Dialog::setup_data_tab()
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    auto* left = new QGroupBox("Point Cloud Data");
    auto* left_layout = new QVBoxLayout(left);
    auto* import_group = new QGroupBox("Data Import");
    auto* import_layout = new QGridLayout(import_group);
    import_file_btn = button("Import Points from File", this, [this] { import_points_from_file(); });
    import_curves_btn = button("Sample from Curves", this, [this] { import_from_curves(); });
    manual_entry_btn = button("Manual Entry", this, [this] { open_manual_entry(); });
    clear_points_btn = button("Clear All Points", this, [this] { clear_point_cloud(); });
    import_layout->addWidget(import_file_btn, 0, 0);
    import_layout->addWidget(import_curves_btn, 0, 1);
    import_layout->addWidget(manual_entry_btn, 1, 0);
    import_layout->addWidget(clear_points_btn, 1, 1);
    curve_samples_spin = int_spin(2, 10000, 50);
    curve_samples_spin->setToolTip("Points taken along each selected curve, evenly spaced in its parameter, both "
                                   "ends included");
    import_layout->addWidget(new QLabel("Samples per Curve:"), 2, 0);
    import_layout->addWidget(curve_samples_spin, 2, 1);
    left_layout->addWidget(import_group);
    auto* points_group = new QGroupBox("Point Cloud");
    auto* points_layout = new QVBoxLayout(points_group);
    points_table = new QTableWidget(0, 4);
    points_table->setHorizontalHeaderLabels({"Index", "X", "Y", "Z"});
    points_table->horizontalHeader()->setStretchLastSection(true);
    points_layout->addWidget(points_table);
    auto* stats = new QFormLayout;
    point_count_label = new QLabel("0");
    bounding_box_label = new QLabel("N/A");
    centroid_label = new QLabel("N/A");
    stats->addRow("Point Count:", point_count_label);
    stats->addRow("Bounding Box:", bounding_box_label);
    stats->addRow("Centroid:", centroid_label);
    points_layout->addLayout(stats);
    left_layout->addWidget(points_group);
    layout->addWidget(left, 2);

    auto* right = new QGroupBox("Data Analysis && Preprocessing");
    auto* right_layout = new QVBoxLayout(right);
    auto* outlier_group = new QGroupBox("Outlier Detection");
    auto* outlier_layout = new QFormLayout(outlier_group);
    outlier_detection = new QCheckBox("Enable outlier detection");
    outlier_threshold = spin(2, 1.0, 5.0, 2.5, 0.1, " σ");
    outlier_layout->addRow("Enable Detection:", outlier_detection);
    outlier_layout->addRow("Threshold:", outlier_threshold);
    show_without_effect(outlier_detection, "Analyze Outliers looks for outliers whether or not this is ticked, and "
                                           "each reconstruction strategy decides itself which points it leaves out");
    detect_outliers_btn = button("Analyze Outliers", this, [this] { detect_outliers(); });
    outlier_layout->addRow(detect_outliers_btn);
    right_layout->addWidget(outlier_group);
    auto* quality_group = new QGroupBox("Data Quality Assessment");
    auto* quality_layout = new QVBoxLayout(quality_group);
    data_quality_text = new QPlainTextEdit("Import or generate point cloud data to see quality assessment.");
    data_quality_text->setMaximumHeight(150);
    quality_layout->addWidget(data_quality_text);
    analyze_data_btn = button("Analyze Data Quality", this, [this] { analyze_data_quality(); });
    quality_layout->addWidget(analyze_data_btn);
    right_layout->addWidget(quality_group);
    layout->addWidget(right, 1);
    tab_widget->addTab(page, "Point Cloud & Data");
}

void ZevovidOzidur4Dialog::setup_constraints_tab()
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    auto* left = new QGroupBox("Define Constraints");
    auto* left_layout = new QVBoxLayout(left);
    auto* type_box = new QGroupBox("Constraint Type");
    auto* type_layout = new QVBoxLayout(type_box);
    constraint_type_group = new QButtonGroup(this);
    const char* const labels[] = {"G0 - Position Constraint", "G1 - Tangent Constraint", "G2 - Curvature Constraint",
                                  "Boundary Curve Constraint"};
    for (int id = 0; id < 4; ++id) {
        auto* radio = new QRadioButton(labels[id]);
        radio->setChecked(id == 0);
        constraint_type_group->addButton(radio, id);
        type_layout->addWidget(radio);
    }
    left_layout->addWidget(type_box);
    auto* params_box = new QGroupBox("Constraint Parameters");
    auto* params = new QFormLayout(params_box);
    constraint_u = spin(3, 0.0, 1.0, 0.5, 0.01);
    constraint_v = spin(3, 0.0, 1.0, 0.5, 0.01);
    params->addRow("Parameter U:", constraint_u);
    params->addRow("Parameter V:", constraint_v);
    QDoubleSpinBox** positions[] = {&constraint_pos_x, &constraint_pos_y, &constraint_pos_z};
    QDoubleSpinBox** directions[] = {&constraint_dir_x, &constraint_dir_y, &constraint_dir_z};
    const char* const axes[] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        *positions[i] = spin(6, -1000.0, 1000.0, 0.0, 0.1);
        params->addRow(QString("Position %1:").arg(axes[i]), *positions[i]);
    }
    for (int i = 0; i < 3; ++i) {
        *directions[i] = spin(6, -10.0, 10.0, 0.0, 1.0);
        params->addRow(QString("Direction %1:").arg(axes[i]), *directions[i]);
    }
    constraint_tolerance = spin(12, 1e-12, 0.01, 1e-6, 1.0, " units");
    params->addRow("Tolerance:", constraint_tolerance);
    left_layout->addWidget(params_box);
    add_constraint_btn = button("Add Constraint", this, [this] { add_constraint(); });
    left_layout->addWidget(add_constraint_btn);
    layout->addWidget(left, 1);

    auto* right = new QGroupBox("Active Constraints");
    auto* right_layout = new QVBoxLayout(right);
    constraints_list = new QListWidget;
    right_layout->addWidget(constraints_list);
    auto* row = new QHBoxLayout;
    edit_constraint_btn = button("Edit Selected", this, [this] { edit_selected_constraint(); });
    remove_constraint_btn = button("Remove Selected", this, [this] { remove_selected_constraint(); });
    clear_constraints_btn = button("Clear All", this, [this] { clear_all_constraints(); });
    row->addWidget(edit_constraint_btn);
    row->addWidget(remove_constraint_btn);
    row->addWidget(clear_constraints_btn);
    right_layout->addLayout(row);
    auto* validation = new QGroupBox("Constraint Validation");
    auto* validation_layout = new QVBoxLayout(validation);
    validate_constraints_btn = button("Validate Constraints", this, [this] { validate_constraints(); });
    validation_layout->addWidget(validate_constraints_btn);
    constraint_validation_text = new QPlainTextEdit("Add constraints to see validation results.");
    constraint_validation_text->setMaximumHeight(100);
    validation_layout->addWidget(constraint_validation_text);
    right_layout->addWidget(validation);
    layout->addWidget(right, 1);
    tab_widget->addTab(page, "Constraints");
}

void ZevovidOzidur4Dialog::setup_reconstruction_tab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* strategy_group = new QGroupBox("Reconstruction Strategy");
    auto* strategy_layout = new QGridLayout(strategy_group);
    strategy_combo = choice_combo(std::begin(strategies), std::end(strategies));
    strategy_combo->setCurrentIndex(1);
    strategy_layout->addWidget(new QLabel("Strategy:"), 0, 0);
    strategy_layout->addWidget(strategy_combo, 0, 1);
    strategy_description = new QLabel;
    strategy_description->setWordWrap(true);
    strategy_description->setStyleSheet("color: palette(window-text); font-style: italic; margin: 5px;");
    strategy_layout->addWidget(strategy_description, 1, 0, 1, 2);
    connect(strategy_combo, &QComboBox::currentTextChanged, this, [this] { update_strategy_description(); });
    update_strategy_description();
    layout->addWidget(strategy_group);

    auto* comparison_group = new QGroupBox("Debug Comparison");
    auto* comparison_layout = new QVBoxLayout(comparison_group);
    use_engine1_checkbox = new QCheckBox("Use SurfaceEngine1 (for comparison)");
    use_engine1_checkbox->setStyleSheet("font-weight: bold; color: palette(window-text);");
    use_engine1_checkbox->setToolTip("When checked: Uses mature SurfaceEngine1 implementation\n"
                                     "When unchecked: Uses new ZevovidOzidur4 reconstruction\n\n"
                                     "Use this to compare results and debug ZevovidOzidur4 quality issues.");
    comparison_layout->addWidget(use_engine1_checkbox);
    auto* comparison_info = new QLabel(
        "📊 Comparison Mode: Toggle to compare SurfaceEngine1 (mature) vs ZevovidOzidur4 (new)\n"
        "Check console output for detailed metrics comparison.");
    comparison_info->setWordWrap(true);
    comparison_info->setStyleSheet("color: palette(window-text); font-size: 9pt; margin: 5px;");
    comparison_layout->addWidget(comparison_info);
    layout->addWidget(comparison_group);

    auto* parameterization_group = new QGroupBox("Parameterization Method");
    auto* parameterization_layout = new QFormLayout(parameterization_group);
    parameterization_combo = choice_combo(std::begin(parameterizations), std::end(parameterizations));
    parameterization_combo->setCurrentIndex(2);
    parameterization_combo->setToolTip(
        "Parameterization method affects how 3D points are mapped to 2D (u,v) parameters.\n"
        "- Uniform: Simple but may cause distortion\n- Chord Length: Good for grid-like data\n"
        "- Least Squares Plane: Best for random scattered points\n- PCA: Adaptive orientation detection\n"
        "- Convex Hull: Best for boundary-heavy data");
    parameterization_layout->addRow("Method:", parameterization_combo);
    auto* param_info = new QLabel("📐 Parameterization maps 3D points → 2D (u,v) domain\n"
                                  "Choose method based on your data distribution");
    param_info->setWordWrap(true);
    param_info->setStyleSheet("color: palette(window-text); font-style: italic; margin: 5px;");
    parameterization_layout->addRow(param_info);
    layout->addWidget(parameterization_group);

    auto* grid_group = new QGroupBox("Grid Resolution");
    auto* grid_layout = new QFormLayout(grid_group);
    grid_u_spin = int_spin(3, 20, 5);
    grid_v_spin = int_spin(3, 20, 5);
    auto_grid_checkbox = new QCheckBox("Automatic grid sizing");
    auto_grid_checkbox->setChecked(true);
    connect(auto_grid_checkbox, &QCheckBox::toggled, this, [this] { toggle_manual_grid(); });
    grid_layout->addRow("U Resolution:", grid_u_spin);
    grid_layout->addRow("V Resolution:", grid_v_spin);
    grid_layout->addRow(auto_grid_checkbox);
    layout->addWidget(grid_group);

    auto* advanced_group = new QGroupBox("Advanced Parameters");
    auto* advanced_layout = new QFormLayout(advanced_group);
    fitting_tolerance = spin(8, 0.00000001, 0.01, 0.00001, 1.0, " units");
    smoothness_weight = spin(3, 0.0, 1.0, 0.1, 0.01);
    constraint_weight = spin(2, 1.0, 10000.0, 1000.0, 10.0);
    max_iterations = int_spin(1, 10, 3);
    advanced_layout->addRow("Fitting Tolerance:", fitting_tolerance);
    advanced_layout->addRow("Smoothness Weight:", smoothness_weight);
    advanced_layout->addRow("Constraint Weight:", constraint_weight);
    advanced_layout->addRow("Max Refinement Iterations:", max_iterations);
    layout->addWidget(advanced_group);

    auto* solver_group = new QGroupBox("Linear Solver");
    auto* solver_layout = new QFormLayout(solver_group);
    solver_combo = choice_combo(std::begin(solvers), std::end(solvers));
    solver_layout->addRow("Method:", solver_combo);
    layout->addWidget(solver_group);
    tab_widget->addTab(page, "Reconstruction");
}

void ZevovidOzidur4Dialog::setup_quality_tab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* targets = new QGroupBox("Quality Targets");
    auto* targets_layout = new QFormLayout(targets);
    target_accuracy = spin(8, 1e-06, 0.01, 0.0001, 1.0, " units");
    min_smoothness = spin(3, 0.0, 1.0, 0.7, 0.01);
    constraint_satisfaction = spin(3, 0.9, 1.0, 0.95, 0.01);
    targets_layout->addRow("Target Accuracy:", target_accuracy);
    targets_layout->addRow("Minimum Smoothness:", min_smoothness);
    targets_layout->addRow("Constraint Satisfaction:", constraint_satisfaction);
    layout->addWidget(targets);
    auto* assessment = new QGroupBox("Assessment Configuration");
    auto* assessment_layout = new QFormLayout(assessment);
    enable_detailed_analysis = new QCheckBox("Enable detailed geometric analysis");
    enable_detailed_analysis->setChecked(true);
    enable_statistical_tests = new QCheckBox("Enable statistical validation");
    enable_statistical_tests->setChecked(true);
    enable_cross_validation = new QCheckBox("Enable cross-validation");
    assessment_layout->addRow(enable_detailed_analysis);
    assessment_layout->addRow(enable_statistical_tests);
    assessment_layout->addRow(enable_cross_validation);
    layout->addWidget(assessment);
    auto* weights = new QGroupBox("Quality Metric Weights");
    auto* weights_layout = new QFormLayout(weights);
    const std::pair<const char*, std::pair<QDoubleSpinBox**, double>> rows[] = {
        {"Geometric Accuracy:", {&accuracy_weight, 0.3}},
        {"Surface Smoothness:", {&smoothness_weight_assess, 0.2}},
        {"Constraint Satisfaction:", {&constraint_weight_assess, 0.2}},
        {"Numerical Stability:", {&stability_weight, 0.15}},
        {"Fairness Measure:", {&fairness_weight, 0.1}},
        {"Computational Efficiency:", {&efficiency_weight, 0.05}},
    };
    for (const auto& [label, field] : rows) {
        *field.first = spin(2, 0.0, 1.0, field.second, 0.05);
        weights_layout->addRow(label, *field.first);
    }
    layout->addWidget(weights);
    tab_widget->addTab(page, "Quality Control");
}

void ZevovidOzidur4Dialog::setup_results_tab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* summary = new QGroupBox("Reconstruction Summary");
    auto* summary_layout = new QFormLayout(summary);
    result_status_label = new QLabel("No reconstruction performed");
    result_fitting_error_label = new QLabel("N/A");
    result_quality_score_label = new QLabel("N/A");
    result_reconstruction_time_label = new QLabel("N/A");
    result_grid_resolution_label = new QLabel("N/A");
    result_strategy_used_label = new QLabel("N/A");
    summary_layout->addRow("Status:", result_status_label);
    summary_layout->addRow("Fitting Error:", result_fitting_error_label);
    summary_layout->addRow("Overall Quality Score:", result_quality_score_label);
    summary_layout->addRow("Reconstruction Time:", result_reconstruction_time_label);
    summary_layout->addRow("Grid Resolution:", result_grid_resolution_label);
    summary_layout->addRow("Strategy Used:", result_strategy_used_label);
    layout->addWidget(summary);
    auto* metrics = new QGroupBox("Quality Metrics Breakdown");
    auto* metrics_layout = new QVBoxLayout(metrics);
    metrics_table = new QTableWidget(0, 3);
    metrics_table->setHorizontalHeaderLabels({"Metric", "Score", "Assessment"});
    metrics_table->horizontalHeader()->setStretchLastSection(true);
    metrics_table->setMaximumHeight(200);
    metrics_layout->addWidget(metrics_table);
    layout->addWidget(metrics);
    auto* recommendations = new QGroupBox("Improvement Recommendations");
    auto* recommendations_layout = new QVBoxLayout(recommendations);
    recommendations_text = new QPlainTextEdit("Perform reconstruction to see improvement recommendations.");
    recommendations_text->setMaximumHeight(150);
    recommendations_layout->addWidget(recommendations_text);
    layout->addWidget(recommendations);
    auto* exports = new QGroupBox("Export Options");
    auto* exports_layout = new QHBoxLayout(exports);
    export_surface_btn = button("Export Surface", this, [this] { export_surface(); });
    export_report_btn = button("Export Quality Report", this, [this] { export_quality_report(); });
    export_data_btn = button("Export Reconstruction Data", this, [this] { export_reconstruction_data(); });
    // A single surface has no exporter of its own yet (STEP goes through a whole document).
    export_surface_btn->hide();
    for (QPushButton* b : {export_surface_btn, export_report_btn, export_data_btn}) {
        b->setEnabled(false);
        exports_layout->addWidget(b);
    }
    layout->addWidget(exports);
    tab_widget->addTab(page, "Results & Analysis");
}

void ZevovidOzidur4Dialog::setup_status_area(QVBoxLayout* layout)
{
    auto* frame = new QFrame;
    frame->setFrameStyle(QFrame::StyledPanel);
    auto* frame_layout = new QVBoxLayout(frame);
    status_label = new QLabel("Ready - Import point cloud data to begin");
    status_label->setStyleSheet("font-weight: bold; color: palette(window-text);");
    progress_bar = new QProgressBar;
    progress_bar->setRange(0, 100);
    progress_bar->hide();
    frame_layout->addWidget(status_label);
    frame_layout->addWidget(progress_bar);
    layout->addWidget(frame);
}

void ZevovidOzidur4Dialog::setup_action_buttons(QVBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    preview_btn = button("Preview Settings", this, [this] { preview_settings(); });
    reconstruct_btn = button("Reconstruct Surface", this, [this] { start_reconstruction(); });
    reconstruct_btn->setStyleSheet("QPushButton { background-color: #4CAF50; color: white; font-weight: bold; "
                                   "padding: 10px 20px; border: none; border-radius: 5px; }"
                                   "QPushButton:hover { background-color: #45a049; }"
                                   "QPushButton:disabled { background-color: #cccccc; color: #666666; }");
    cancel_btn = button("Cancel", this, [this] { cancel_operation(); });
    cancel_btn->hide();
    close_btn = button("Close", this, [this] { close_dialog(); });
    for (QPushButton* b : {preview_btn, reconstruct_btn, cancel_btn, close_btn}) {
        row->addWidget(b);
    }
    layout->addLayout(row);
}

// --- Point cloud ---------------------------------------------------------------------------------

void ZevovidOzidur4Dialog::import_points_from_file()
{
    const QString path = choose_open_file("Point files (*.txt *.csv *.xyz *.pts)");
    if (path.isEmpty()) {
        return;
    }
    try {
        set_point_cloud(point_files::read_point_file(path.toStdString()));
    } catch (const std::exception& error) {
        show_message(QMessageBox::Critical, "Import Error", QString("Failed to import points: ") + error.what());
        return;
    }
    status_label->setText(QString("Imported %1 points from %2").arg(point_cloud.size()).arg(QFileInfo(path).fileName()));
}

void ZevovidOzidur4Dialog::set_point_cloud(PointList points)
{
    point_cloud = std::move(points);
    update_point_cloud_display();
}

void ZevovidOzidur4Dialog::import_from_curves()
{
    if (kernel == nullptr) {
        show_message(QMessageBox::Warning, "No Kernel", "No kernel interface available for curve sampling.");
        return;
    }
    const auto curves = cad_app->get_selected_curves();
    if (curves.empty()) {
        show_message(QMessageBox::Information, "No Curves Selected",
                     "Select one or more curves in the view or the model tree, then press Sample from Curves.");
        return;
    }
    const int per_curve = curve_samples_spin->value();
    PointList samples;
    for (const VellaroSafeEntity* curve : curves) {
        const auto points = kernel->sample_curve_points(curve->handle, per_curve);
        if (!points) {
            show_message(QMessageBox::Critical, "Curve Sampling",
                         QString("Curve %1 could not be sampled: the kernel does not evaluate it. The point cloud "
                                 "is unchanged.")
                             .arg(curve->handle));
            return;
        }
        samples.insert(samples.end(), points->begin(), points->end());
    }
    set_point_cloud(std::move(samples));
    status_label->setText(QString("Sampled %1 points from %2 curves").arg(point_cloud.size()).arg(curves.size()));
}

void ZevovidOzidur4Dialog::open_manual_entry()
{
    show_message(QMessageBox::Information, "Manual Entry",
                 "Typing points in by hand is not available here yet.\nImport the points from a file instead.");
}

void ZevovidOzidur4Dialog::clear_point_cloud()
{
    point_cloud.clear();
    update_point_cloud_display();
    status_label->setText("Point cloud cleared");
}

void ZevovidOzidur4Dialog::detect_outliers()
{
    if (point_cloud.empty()) {
        show_message(QMessageBox::Warning, "No Data", "No point cloud data to analyze.");
        return;
    }
    const double threshold = outlier_threshold->value();
    const auto analysis = point_cloud_analysis::find_outliers(point_cloud, threshold);
    const std::size_t count = analysis.outliers.size();
    QString text = "Outlier Analysis Results:\n";
    text += "Threshold: " + QString::fromStdString(text_format::format_real(threshold)) + " standard deviations\n";
    text += QString("Mean spacing to the %1 nearest neighbours: %2 (σ %3)\n")
                .arg(analysis.neighbours)
                .arg(exponent_text(analysis.mean_spacing))
                .arg(exponent_text(analysis.spacing_deviation));
    text += QString("Potential outliers detected: %1\n").arg(count);
    text += "Outlier percentage: " + QString::number(100.0 * double(count) / double(point_cloud.size()), 'f', 1) + "%\n";
    if (count > 0) {
        QStringList indices;
        for (std::size_t i = 0; i < std::min<std::size_t>(count, 20); ++i) {
            indices << QString::number(analysis.outliers[i]);
        }
        text += "Outlier indices: " + indices.join(", ") + (count > 20 ? ", ..." : "") + "\n";
    }
    data_quality_text->setPlainText(text);
}

void ZevovidOzidur4Dialog::analyze_data_quality()
{
    if (point_cloud.empty()) {
        data_quality_text->setPlainText("No point cloud data to analyze.");
        return;
    }
    const auto s = point_cloud_analysis::statistics_of(point_cloud);
    const std::size_t n = s.count;
    const QString recommendation = n < 16    ? "Consider adding more points for better surface quality."
                                   : n > 400 ? "Large dataset - consider using hierarchical reconstruction strategy."
                                             : "Point count is suitable for reconstruction.";
    data_quality_text->setPlainText(QString("Data Quality Analysis:\nPoint count: %1\n").arg(n) + "Centroid: " +
                                    triple(s.mean, 3) + "\nStd deviation: " + triple(s.deviation, 3) +
                                    "\nBounding box: " + triple(s.minimum, 3) + " to " + triple(s.maximum, 3) +
                                    "\n\nRecommendation: " + recommendation);
}

void ZevovidOzidur4Dialog::update_point_cloud_display()
{
    points_table->setUpdatesEnabled(false);
    points_table->setRowCount(int(point_cloud.size()));
    for (int i = 0; i < int(point_cloud.size()); ++i) {
        points_table->setItem(i, 0, new QTableWidgetItem(QString::number(i)));
        for (int axis = 0; axis < 3; ++axis) {
            points_table->setItem(i, axis + 1,
                                  new QTableWidgetItem(QString::number(point_cloud[std::size_t(i)][axis], 'f', 6)));
        }
    }
    points_table->setUpdatesEnabled(true);
    point_count_label->setText(QString::number(point_cloud.size()));
    if (point_cloud.empty()) {
        centroid_label->setText("N/A");
        bounding_box_label->setText("N/A");
        return;
    }
    const auto s = point_cloud_analysis::statistics_of(point_cloud);
    centroid_label->setText(triple(s.mean, 3));
    bounding_box_label->setText(triple(s.minimum, 2) + " to " + triple(s.maximum, 2));
}

// --- Constraints ---------------------------------------------------------------------------------

void ZevovidOzidur4Dialog::update_constraint_ui()
{
    const int type = constraint_type_group->checkedId();
    for (QDoubleSpinBox* box : {constraint_pos_x, constraint_pos_y, constraint_pos_z}) {
        box->setEnabled(type == 0 || type == 3);
    }
    for (QDoubleSpinBox* box : {constraint_dir_x, constraint_dir_y, constraint_dir_z}) {
        box->setEnabled(type == 1 || type == 2);
    }
}

Json ZevovidOzidur4Dialog::constraint_from_fields() const
{
    const int type = constraint_type_group->checkedId();
    Json record = Json::object();
    record["type"] = constraint_types[type];
    record["u"] = constraint_u->value();
    record["v"] = constraint_v->value();
    record["tolerance"] = constraint_tolerance->value();
    if (type == 0 || type == 3) {
        record["position"] = {constraint_pos_x->value(), constraint_pos_y->value(), constraint_pos_z->value()};
    } else {
        record["direction"] = {constraint_dir_x->value(), constraint_dir_y->value(), constraint_dir_z->value()};
    }
    return record;
}

void ZevovidOzidur4Dialog::add_constraint()
{
    const Json record = constraint_from_fields();
    const QString where = QString("%1 constraint at (%2, %3)")
                              .arg(QString::fromStdString(record["type"].get<std::string>()))
                              .arg(constraint_u->value(), 0, 'f', 3)
                              .arg(constraint_v->value(), 0, 'f', 3);
    if (editing_row_ >= 0) {
        const int row = editing_row_;
        constraints[std::size_t(row)] = record;
        end_constraint_edit();
        update_constraints_display();
        constraints_list->setCurrentRow(row);
        status_label->setText("Updated " + where);
        return;
    }
    constraints.push_back(record);
    update_constraints_display();
    status_label->setText("Added " + where);
}

void ZevovidOzidur4Dialog::update_constraints_display()
{
    constraints_list->clear();
    for (const Json& c : constraints) {
        QString text = QString("%1 at (%2, %3)")
                           .arg(QString::fromStdString(c["type"].get<std::string>()))
                           .arg(c["u"].get<double>(), 0, 'f', 3)
                           .arg(c["v"].get<double>(), 0, 'f', 3);
        if (c.contains("position")) {
            text += " → " + triple(c["position"], 3);
        } else if (c.contains("direction")) {
            text += " → [" + triple(c["direction"], 3).mid(1).chopped(1) + "]";
        }
        constraints_list->addItem(text);
    }
}

void ZevovidOzidur4Dialog::edit_selected_constraint()
{
    const int row = constraints_list->currentRow();
    if (row < 0 || row >= int(constraints.size())) {
        return;
    }
    const Json& record = constraints[std::size_t(row)];
    const std::string type = record["type"].get<std::string>();
    const auto id = std::find(std::begin(constraint_types), std::end(constraint_types), type) - std::begin(constraint_types);
    constraint_type_group->button(int(id))->setChecked(true);
    constraint_u->setValue(record["u"].get<double>());
    constraint_v->setValue(record["v"].get<double>());
    constraint_tolerance->setValue(record["tolerance"].get<double>());
    const bool positional = record.contains("position");
    const Json& vector = positional ? record["position"] : record["direction"];
    QDoubleSpinBox* const positions[] = {constraint_pos_x, constraint_pos_y, constraint_pos_z};
    QDoubleSpinBox* const directions[] = {constraint_dir_x, constraint_dir_y, constraint_dir_z};
    for (int axis = 0; axis < 3; ++axis) {
        (positional ? positions : directions)[axis]->setValue(vector.at(std::size_t(axis)).get<double>());
    }
    editing_row_ = row;
    add_constraint_btn->setText("Update Constraint");
    status_label->setText(QString("Editing constraint %1: change its values, then press Update Constraint").arg(row + 1));
}

void ZevovidOzidur4Dialog::end_constraint_edit()
{
    editing_row_ = -1;
    add_constraint_btn->setText("Add Constraint");
}

void ZevovidOzidur4Dialog::remove_selected_constraint()
{
    const int row = constraints_list->currentRow();
    if (row < 0 || row >= int(constraints.size())) {
        return;
    }
    // The rows after it move up: an edit under way would write to the wrong one.
    end_constraint_edit();
    constraints.erase(constraints.begin() + row);
    update_constraints_display();
    status_label->setText("Removed selected constraint");
}

void ZevovidOzidur4Dialog::clear_all_constraints()
{
    end_constraint_edit();
    constraints = Json::array();
    update_constraints_display();
    status_label->setText("Cleared all constraints");
}

void ZevovidOzidur4Dialog::validate_constraints()
{
    if (constraints.empty()) {
        constraint_validation_text->setPlainText("No constraints to validate.");
        return;
    }
    std::set<std::pair<double, double>> locations;
    QStringList types;
    QStringList problems;
    for (std::size_t i = 0; i < constraints.size(); ++i) {
        const Json& c = constraints[i];
        const QString type = QString::fromStdString(c["type"].get<std::string>());
        if (!types.contains(type)) {
            types << type;
        }
        if (!locations.insert({c["u"].get<double>(), c["v"].get<double>()}).second) {
            problems << QString("constraint %1 shares its parameter location with an earlier one").arg(i + 1);
        }
        const Json direction = json_get(c, "direction");
        if (direction.is_array() && direction[0] == 0.0 && direction[1] == 0.0 && direction[2] == 0.0) {
            problems << QString("constraint %1 has a zero direction").arg(i + 1);
        }
        if (type == "G2") {
            problems << QString("constraint %1: the reconstruction engine takes no curvature constraints").arg(i + 1);
        }
    }
    QString text = "Constraint Validation Results:\n";
    text += QString("Total constraints: %1\n").arg(constraints.size());
    text += problems.isEmpty() ? "✓ No parameter location conflicts\n"
                               : "⚠ " + QString::number(problems.size()) + " problem(s) found:\n";
    for (const QString& problem : problems) {
        text += "- " + problem + "\n";
    }
    text += "Constraint types: " + types.join(", ") + "\n\n";
    text += problems.isEmpty() ? "All constraints appear valid for reconstruction."
                               : QString("%1 problem(s) to resolve before reconstruction.").arg(problems.size());
    constraint_validation_text->setPlainText(text);
}

// --- Strategy and settings -----------------------------------------------------------------------

void ZevovidOzidur4Dialog::update_strategy_description()
{
    QString description;
    for (const Choice& c : strategies) {
        if (strategy_combo->currentText() == c.text) {
            description = c.description;
        }
    }
    strategy_description->setText(description);
}

void ZevovidOzidur4Dialog::toggle_manual_grid()
{
    const bool manual = !auto_grid_checkbox->isChecked();
    grid_u_spin->setEnabled(manual);
    grid_v_spin->setEnabled(manual);
}

void ZevovidOzidur4Dialog::preview_settings()
{
    if (point_cloud.empty()) {
        show_message(QMessageBox::Warning, "No Data", "No point cloud data to preview.");
        return;
    }
    QString text = "Reconstruction Settings Preview:\n\n";
    text += QString("Point Cloud: %1 points\n").arg(point_cloud.size());
    text += QString("Constraints: %1 defined\n").arg(constraints.size());
    text += "Strategy: " + strategy_combo->currentData().toString() + "\n";
    text += auto_grid_checkbox->isChecked()
                ? QString("Grid Resolution: Automatic (%1 × %1 for this cloud)\n").arg(automatic_grid_size(point_cloud.size()))
                : QString("Grid Resolution: %1 × %2\n").arg(grid_u_spin->value()).arg(grid_v_spin->value());
    text += "Fitting Tolerance: " + exponent_text(fitting_tolerance->value()) + "\n";
    text += "Smoothness Weight: " + QString::fromStdString(text_format::format_real(smoothness_weight->value())) + "\n";
    text += "Solver: " + solver_combo->currentData().toString() + " (not applied: the engines choose their own)\n";
    show_message(QMessageBox::Information, "Settings Preview", text);
}

// --- Run control ---------------------------------------------------------------------------------

Json ZevovidOzidur4Dialog::reconstruction_parameters() const
{
    Json params = Json::object();
    params["point_cloud"] = cloud_json(point_cloud);
    params["constraints"] = constraints;
    params["strategy"] = strategy_combo->currentData().toString().toStdString();
    const bool automatic = auto_grid_checkbox->isChecked();
    params["grid_u"] = automatic ? Json("auto") : Json(grid_u_spin->value());
    params["grid_v"] = automatic ? Json("auto") : Json(grid_v_spin->value());
    params["fitting_tolerance"] = fitting_tolerance->value();
    params["smoothness_weight"] = smoothness_weight->value();
    params["constraint_weight"] = constraint_weight->value();
    params["max_iterations"] = max_iterations->value();
    params["solver"] = solver_combo->currentData().toString().toStdString();
    params["parameterization"] = parameterization_combo->currentData().toString().toStdString();
    params["use_surface_engine1"] = use_engine1_checkbox->isChecked();
    Json weights = Json::object();
    weights["accuracy"] = accuracy_weight->value();
    weights["smoothness"] = smoothness_weight_assess->value();
    weights["constraints"] = constraint_weight_assess->value();
    weights["stability"] = stability_weight->value();
    weights["fairness"] = fairness_weight->value();
    weights["efficiency"] = efficiency_weight->value();
    Json quality = Json::object();
    quality["target_accuracy"] = target_accuracy->value();
    quality["min_smoothness"] = min_smoothness->value();
    quality["constraint_satisfaction"] = constraint_satisfaction->value();
    quality["enable_detailed_analysis"] = enable_detailed_analysis->isChecked();
    quality["enable_statistical_tests"] = enable_statistical_tests->isChecked();
    quality["enable_cross_validation"] = enable_cross_validation->isChecked();
    quality["weights"] = weights;
    params["quality_settings"] = quality;
    return params;
}

bool ZevovidOzidur4Dialog::is_running() const
{
    return reconstruction_worker != nullptr && active_worker_ == reconstruction_worker.get() &&
           !reconstruction_worker->isFinished();
}

void ZevovidOzidur4Dialog::start_reconstruction()
{
    if (point_cloud.empty()) {
        show_message(QMessageBox::Warning, "No Data", "No point cloud data for reconstruction.");
        return;
    }
    stop_worker();
    reconstruction_worker =
        std::make_unique<ZevovidOzidur4ReconstructionWorker>(kernel, reconstruction_parameters(), cad_app);
    ZevovidOzidur4ReconstructionWorker* worker = reconstruction_worker.get();
    active_worker_ = worker;
    // Reports of a worker the dialog no longer waits for (cancelled) are dropped.
    connect(worker, &ZevovidOzidur4ReconstructionWorker::progress_updated, this,
            [this, worker](int value, const QString& message) {
                if (worker == active_worker_) {
                    on_reconstruction_progress(value, message);
                }
            });
    connect(worker, &ZevovidOzidur4ReconstructionWorker::reconstruction_completed, this,
            [this, worker](const Json& result) {
                if (worker == active_worker_) {
                    on_reconstruction_completed(result);
                }
            });
    connect(worker, &ZevovidOzidur4ReconstructionWorker::reconstruction_failed, this,
            [this, worker](const QString& message) {
                if (worker == active_worker_) {
                    on_reconstruction_failed(message);
                }
            });
    reconstruct_btn->setEnabled(false);
    cancel_btn->show();
    progress_bar->show();
    progress_bar->setValue(0);
    worker->start();
    status_label->setText("Starting surface reconstruction...");
}

void ZevovidOzidur4Dialog::on_reconstruction_progress(int value, const QString& message)
{
    progress_bar->setValue(value);
    status_label->setText(message);
}

void ZevovidOzidur4Dialog::set_idle()
{
    reconstruct_btn->setEnabled(true);
    cancel_btn->hide();
    progress_bar->hide();
}

void ZevovidOzidur4Dialog::on_reconstruction_completed(const Json& result)
{
    active_worker_ = nullptr;
    reconstruction_worker->wait();
    const int surface = result["surface_handle"].get<int>();
    // The registry is touched on the GUI thread only, before anyone hears of the surface.
    if (cad_app != nullptr && cad_app->entity_lifecycle_manager != nullptr) {
        cad_app->entity_lifecycle_manager->on_entity_created(surface, std::string("bspline_surface"));
    }
    reconstruction_result = result;
    set_idle();
    update_results_display(result);
    tab_widget->setCurrentIndex(4);
    status_label->setText("Reconstruction completed successfully - Quality Score: " +
                          fixed_text(result["quality_score"], 3));
    for (QPushButton* b : {export_surface_btn, export_report_btn, export_data_btn}) {
        b->setEnabled(true);
    }
    emit surface_created(surface, result);
    emit operation_completed(true, "Surface Reconstruction", result);
}

void ZevovidOzidur4Dialog::on_reconstruction_failed(const QString& error_message)
{
    active_worker_ = nullptr;
    set_idle();
    status_label->setText(error_message);
    show_message(QMessageBox::Critical, "Reconstruction Failed", "Surface reconstruction failed:\n\n" + error_message);
    emit operation_completed(false, "Surface Reconstruction", Json{{"error", error_message.toStdString()}});
}

void ZevovidOzidur4Dialog::stop_worker()
{
    if (reconstruction_worker == nullptr) {
        return;
    }
    const bool undelivered = active_worker_ == reconstruction_worker.get();
    active_worker_ = nullptr;
    reconstruction_worker->requestInterruption();
    reconstruction_worker->wait();
    // A run that delivered its surface just before the stop: its report is dropped, so the
    // surface goes too.
    if (undelivered && reconstruction_worker->delivered_surface() > 0 && kernel != nullptr) {
        kernel->delete_surface(reconstruction_worker->delivered_surface());
    }
}

void ZevovidOzidur4Dialog::cancel_operation()
{
    stop_worker();
    set_idle();
    status_label->setText("Operation cancelled");
}

void ZevovidOzidur4Dialog::close_dialog()
{
    if (is_running()) {
        if (!ask_question("Close Dialog", "Reconstruction is in progress. Cancel and close?")) {
            return;
        }
        cancel_operation();
    }
    accept();
}

// --- Results and exports -------------------------------------------------------------------------

void ZevovidOzidur4Dialog::update_results_display(const Json& result)
{
    result_status_label->setText("✓ Completed Successfully");
    result_status_label->setStyleSheet(text_tones::style(TextTone::success) + " font-weight: bold;");
    result_fitting_error_label->setText(exponent_text(result["fitting_error"]) + " RMS, " +
                                        exponent_text(result["max_distance"]) + " max");
    result_quality_score_label->setText(fixed_text(result["quality_score"], 3));
    result_reconstruction_time_label->setText(fixed_text(result["reconstruction_time"], 1) + " seconds");
    const Json grid = result["grid_resolution"];
    result_grid_resolution_label->setText(QString("%1 × %2").arg(grid[0].get<int>()).arg(grid[1].get<int>()));
    result_strategy_used_label->setText(
        QString::fromStdString(text_format::title_case(result["strategy_used"].get<std::string>())));
    const Json metrics = json_get(result, "quality_metrics", Json::object());
    metrics_table->setRowCount(int(metrics.size()));
    int row = 0;
    for (const auto& [key, score] : metrics.items()) {
        const auto assessment = reconstruction_report::assess(score.get<double>());
        metrics_table->setItem(row, 0, new QTableWidgetItem(reconstruction_report::metric_name(key)));
        metrics_table->setItem(row, 1, new QTableWidgetItem(fixed_text(score, 3)));
        auto* grade = new QTableWidgetItem(assessment.text);
        grade->setForeground(text_tones::colour(assessment.tone, metrics_table->palette()));
        metrics_table->setItem(row, 2, grade);
        ++row;
    }
    recommendations_text->setPlainText(reconstruction_report::generate_recommendations(result));
}

Json ZevovidOzidur4Dialog::reconstruction_data() const
{
    Json grid = Json::object();
    grid["auto"] = auto_grid_checkbox->isChecked();
    grid["u"] = grid_u_spin->value();
    grid["v"] = grid_v_spin->value();
    Json settings = Json::object();
    settings["strategy"] = strategy_combo->currentData().toString().toStdString();
    settings["grid_resolution"] = grid;
    settings["fitting_tolerance"] = fitting_tolerance->value();
    settings["smoothness_weight"] = smoothness_weight->value();
    settings["solver"] = solver_combo->currentData().toString().toStdString();
    Json data = Json::object();
    data["point_cloud"] = cloud_json(point_cloud);
    data["constraints"] = constraints;
    data["reconstruction_result"] = reconstruction_result;
    data["settings"] = settings;
    return data;
}

bool ZevovidOzidur4Dialog::write_export(const QString& path, const std::string& content)
{
    try {
        file_io::write_text_atomically(path.toStdString(), content);
        return true;
    } catch (const std::exception& error) {
        show_message(QMessageBox::Critical, "Export Failed", "Could not write " + path + ":\n" + error.what());
        return false;
    }
}

void ZevovidOzidur4Dialog::export_surface()
{
    // Hidden: a single surface has no exporter of its own yet.
}

void ZevovidOzidur4Dialog::export_quality_report()
{
    if (reconstruction_result.is_null()) {
        return;
    }
    const QString path = choose_save_file("Report files (*.txt *.html)");
    if (path.isEmpty()) {
        return;
    }
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "pdf") {
        show_message(QMessageBox::Warning, "Export",
                     "The report is written as text (.txt) or as a web page (.html), not as PDF.");
        return;
    }
    const QString report =
        reconstruction_report::generate_quality_report(reconstruction_result, point_cloud.size(), constraints.size());
    const QString content = suffix == "html" || suffix == "htm" ? reconstruction_report::report_as_html(report) : report;
    if (write_export(path, content.toStdString())) {
        show_message(QMessageBox::Information, "Export", "Quality report exported to " + path);
    }
}

void ZevovidOzidur4Dialog::export_reconstruction_data()
{
    if (reconstruction_result.is_null()) {
        return;
    }
    const QString path = choose_save_file("JSON files (*.json)");
    if (path.isEmpty()) {
        return;
    }
    if (write_export(path, reconstruction_data().dump(2, ' ', true))) {
        show_message(QMessageBox::Information, "Export", "Reconstruction data exported to " + path);
    }
}
