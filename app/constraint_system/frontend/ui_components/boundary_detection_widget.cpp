/*
 * Builds the panel for the boundary detection step and runs the detection on a worker thread. It
 * stays disabled until set_surfaces supplies the surfaces; start_boundary_detection then creates
 * the worker, whose queued signals bring progress, notes and one outcome back to the widget's
 * thread. The outcome handlers begin with finish_run, which ends the worker and restores the
 * buttons, and then update the display and emit the widget's own signal. detection_worker marks a
 * run in progress, detection_params mirrors the controls, and boundary_matches holds the rows
 * behind the table, the averages and get_detection_summary.
 */
#include "constraint_system/frontend/ui_components/boundary_detection_widget.h"
#include "gui/no_effect.h"

#include "constraint_system/core/surface_constraint_system.h"
#include "support/guarded.h"
#include "support/named_logger.h"
#include "support/text_format.h"
#include "gui/whole_value_spin_box.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

using text_format::format_fixed;

namespace {

const NamedLogger log_("constraint_system.frontend.ui_components.boundary_detection_widget");

// Shared by the button's creation and by finish_run, which puts this text back after a run has
// replaced it.
const char* const detect_text = "🔍 Auto-Detect Boundaries";

// The item is created without an owner; the table takes ownership when the caller passes it to
// setItem.
QTableWidgetItem* centred_item(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

QString fixed(double value, int decimals) { return QString::fromStdString(format_fixed(value, decimals)); }

} // namespace

// The constraint system is kept as a plain pointer that this class does not delete. It may be
// null: the panel still builds, and start_boundary_detection reports the absence when a run is
// requested.
BoundaryDetectionWidget::BoundaryDetectionWidget(constraint_system::SurfaceConstraintSystem* constraint_system,
                                                 QWidget* parent)
    : QWidget(parent), show_message(ui_components::message_boxes_for(this)), constraint_system_(constraint_system)
{
    // A queued signal stores its arguments in an event, which needs the row list to be a
    // registered meta type. Doing it here puts it before any worker is connected.
    qRegisterMetaType<std::vector<DetectionMatchRow>>();
    setup_ui();
    // set_surfaces is what enables the panel.
    setEnabled(false);
    log_.info("BoundaryDetectionWidget initialized");
}

// A QThread must not be destroyed while it still runs, so the destructor blocks until the worker
// has finished.
BoundaryDetectionWidget::~BoundaryDetectionWidget()
{
    if (detection_worker) {
        // Its outcome must not reach a widget that is going away.
        detection_worker->disconnect(this);
        // Requested before the wait, so the worker can stop early; otherwise the wait could last
        // for the rest of the detection.
        detection_worker->requestInterruption();
        detection_worker->wait();
    }
}

// --- Layout --------------------------------------------------------------------------------------

void BoundaryDetectionWidget::setup_ui()
{
    // Passing this installs the layout on the widget. The group boxes and controls below are
    // created without a parent and get one when their layout is attached, so Qt deletes them with
    // the widget.
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(15);
    create_instructions_section(layout);
    create_detection_controls_section(layout);
    create_detection_parameters_section(layout);
    create_results_and_status_section(layout);
}

void BoundaryDetectionWidget::create_instructions_section(QVBoxLayout* layout)
{
    ui_components::add_instructions_frame(
        layout, "Step 2: Boundary Detection",
        {"Automatically detect matching boundaries between target and neighbor surfaces",
         "Evaluate match quality based on distance, normal alignment, and curvature",
         "Adjust detection parameters if needed for better results"});
}

void BoundaryDetectionWidget::create_detection_controls_section(QVBoxLayout* layout)
{
    auto* group = new QGroupBox("Detection Controls");
    auto* row = new QHBoxLayout(group);
    detect_boundaries_btn = new QPushButton(detect_text);
    detect_boundaries_btn->setStyleSheet(
        "QPushButton { background-color: #2196F3; color: white; font-weight: bold; font-size: 14px; "
        "border-radius: 6px; padding: 8px; } QPushButton:hover { background-color: #1976D2; } "
        "QPushButton:disabled { background-color: #cccccc; }");
    cancel_detection_btn = new QPushButton("✖ Cancel");
    // Cancel is usable only between the start of a run and its end or the first cancel request.
    cancel_detection_btn->setEnabled(false);
    detection_settings_btn = new QPushButton("⚙️ Settings");
    reset_detection_btn = new QPushButton("🔄 Reset");
    for (QPushButton* button : {detect_boundaries_btn, cancel_detection_btn, detection_settings_btn,
                                reset_detection_btn}) {
        button->setMinimumHeight(40);
        row->addWidget(button);
    }
    layout->addWidget(group);

    // The lambdas take no argument, so the checked flag that clicked carries is dropped.
    connect(detect_boundaries_btn, &QPushButton::clicked, this, [this] { start_boundary_detection(); });
    connect(cancel_detection_btn, &QPushButton::clicked, this, [this] { cancel_detection(); });
    connect(detection_settings_btn, &QPushButton::clicked, this, [this] { show_detection_settings(); });
    connect(reset_detection_btn, &QPushButton::clicked, this, [this] { reset_detection(); });
}

void BoundaryDetectionWidget::create_detection_parameters_section(QVBoxLayout* layout)
{
    auto* group = new QGroupBox("Detection Parameters");
    auto* grid = new QGridLayout(group);

    distance_threshold_spin = new WholeValueSpinBox;
    distance_threshold_spin->setRange(0.001, 1.0);
    distance_threshold_spin->setDecimals(3);
    distance_threshold_spin->setSuffix(" units");
    grid->addWidget(new QLabel("Distance Threshold:"), 0, 0);
    grid->addWidget(distance_threshold_spin, 0, 1);

    normal_threshold_spin = new WholeValueSpinBox;
    normal_threshold_spin->setRange(0.1, 1.0);
    normal_threshold_spin->setDecimals(2);
    grid->addWidget(new QLabel("Normal Alignment:"), 1, 0);
    grid->addWidget(normal_threshold_spin, 1, 1);

    sampling_density_spin = new QSpinBox;
    sampling_density_spin->setRange(4, 100);
    sampling_density_spin->setSuffix(" points");
    grid->addWidget(new QLabel("Sampling Density:"), 2, 0);
    grid->addWidget(sampling_density_spin, 2, 1);

    adaptive_sampling_check = new QCheckBox("Use Adaptive Sampling");
    grid->addWidget(adaptive_sampling_check, 3, 0, 1, 2);
    show_without_effect(adaptive_sampling_check, "the boundaries are sampled evenly");
    // Fills the controls while nothing is connected to them yet, so the starting values come from
    // detection_params and not from the controls' own initial state.
    show_parameters();
    layout->addWidget(group);

    // One handler serves four signals that carry a double, an int or a bool. It ignores the
    // argument because on_detection_params_changed reads the controls itself.
    const auto changed = [this] { on_detection_params_changed(); };
    connect(distance_threshold_spin, &QDoubleSpinBox::valueChanged, this, changed);
    connect(normal_threshold_spin, &QDoubleSpinBox::valueChanged, this, changed);
    connect(sampling_density_spin, &QSpinBox::valueChanged, this, changed);
    connect(adaptive_sampling_check, &QCheckBox::toggled, this, changed);
}

void BoundaryDetectionWidget::create_results_and_status_section(QVBoxLayout* layout)
{
    auto* row = new QHBoxLayout;

    auto* results_group = new QGroupBox("Detection Results");
    auto* results_layout = new QVBoxLayout(results_group);
    detection_results_table = new QTableWidget(0, 6);
    detection_results_table->setHorizontalHeaderLabels(
        {"Quality", "Target Boundary", "Neighbor Surface", "Neighbor Boundary", "Score", "Distance"});
    QHeaderView* header = detection_results_table->horizontalHeader();
    for (int column = 0; column < 6; ++column) {
        // Column 2, the neighbour surface, takes up the spare width; the other columns fit their
        // contents.
        header->setSectionResizeMode(column, column == 2 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    }
    detection_results_table->setAlternatingRowColors(true);
    detection_results_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    detection_results_table->setMinimumHeight(200);
    detection_results_table->setMaximumHeight(350);
    results_layout->addWidget(detection_results_table);

    auto* stats_layout = new QGridLayout;
    quality_progress = new QProgressBar;
    // Matches update_summary_statistics, which turns a mean score between 0 and 1 into a
    // percentage.
    quality_progress->setRange(0, 100);
    distance_label = new QLabel("--");
    distance_label->setStyleSheet("font-weight: bold;");
    alignment_label = new QLabel("--");
    alignment_label->setStyleSheet("font-weight: bold;");
    stats_layout->addWidget(new QLabel("Overall Quality:"), 0, 0);
    stats_layout->addWidget(quality_progress, 0, 1);
    stats_layout->addWidget(new QLabel("Avg Distance:"), 1, 0);
    stats_layout->addWidget(distance_label, 1, 1);
    stats_layout->addWidget(new QLabel("Avg Alignment:"), 2, 0);
    stats_layout->addWidget(alignment_label, 2, 1);
    results_layout->addLayout(stats_layout);

    auto* status_group = new QGroupBox("Detection Status");
    auto* status_layout = new QVBoxLayout(status_group);
    // Keeps QProgressBar's default range of 0 to 100, which is why the worker's percentage can be
    // set on it directly.
    detection_progress = new QProgressBar;
    detection_progress->setVisible(false);
    status_layout->addWidget(detection_progress);
    status_label = new QLabel;
    status_label->setAlignment(Qt::AlignCenter);
    ui_components::set_status(status_label, "Ready for boundary detection", ui_components::idle_colour, true);
    status_layout->addWidget(status_label);
    detection_log = new QTextEdit;
    detection_log->setReadOnly(true);
    detection_log->setMinimumHeight(150);
    detection_log->setMaximumHeight(250);
    detection_log->setVisible(false);
    status_layout->addWidget(detection_log);
    show_log_btn = new QPushButton("Show Detection Log");
    show_log_btn->setCheckable(true);
    status_layout->addWidget(show_log_btn);
    // The button is checkable and works through toggled, so its checked state and the visibility
    // of the log change together.
    connect(show_log_btn, &QPushButton::toggled, this, [this](bool visible) { toggle_detection_log(visible); });

    row->addWidget(results_group, 2);
    row->addWidget(status_group, 1);
    layout->addLayout(row);
}

// --- Parameters ----------------------------------------------------------------------------------

void BoundaryDetectionWidget::show_parameters()
{
    // Each setValue may emit a change signal, and the handler copies all four controls into
    // detection_params. Without the flag, setting the distance would copy back the old alignment,
    // density and sampling choice before the lines below had shown the new ones, and a reset would
    // lose those defaults.
    showing_parameters_ = true;
    distance_threshold_spin->setValue(detection_params.distance_threshold);
    normal_threshold_spin->setValue(detection_params.normal_alignment_threshold);
    sampling_density_spin->setValue(detection_params.sampling_density);
    adaptive_sampling_check->setChecked(detection_params.use_adaptive_sampling);
    showing_parameters_ = false;
}

// Copies the complete set, whichever control changed. The curvature threshold has no control on
// the panel, so it is left as the settings dialog set it.
void BoundaryDetectionWidget::on_detection_params_changed()
{
    if (showing_parameters_) {
        return;
    }
    detection_params.distance_threshold = distance_threshold_spin->value();
    detection_params.normal_alignment_threshold = normal_threshold_spin->value();
    detection_params.sampling_density = sampling_density_spin->value();
    detection_params.use_adaptive_sampling = adaptive_sampling_check->isChecked();
    log_.info("Detection parameters updated");
}

// Edits the one threshold that the panel does not show. The dialog lives on the stack and owns its
// controls through its layout, so the spin box is read before the function returns.
void BoundaryDetectionWidget::show_detection_settings()
{
    QDialog dialog(this);
    dialog.setWindowTitle("Detection Settings");
    auto* form = new QFormLayout(&dialog);
    auto* curvature = new WholeValueSpinBox;
    curvature->setObjectName("curvature_threshold_spin");
    curvature->setRange(0.001, 10.0);
    curvature->setDecimals(3);
    curvature->setValue(detection_params.curvature_similarity_threshold);
    form->addRow("Curvature Similarity Threshold:", curvature);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // exec runs its own event loop, so queued worker signals can still be handled while the dialog
    // is open. Closing it with Cancel leaves the threshold unchanged.
    if (dialog.exec() == QDialog::Accepted) {
        detection_params.curvature_similarity_threshold = curvature->value();
        log_.info("Curvature similarity threshold set to " + format_fixed(curvature->value(), 3));
    }
}

// Restores the entire record, including the curvature threshold that the panel does not show, and
// only then refreshes the controls from it.
void BoundaryDetectionWidget::reset_detection()
{
    detection_params = {};
    show_parameters();
    clear_results();
    ui_components::set_status(status_label, "Ready for boundary detection", ui_components::idle_colour, true);
    log_.info("Detection parameters reset to defaults");
}

// --- Log -----------------------------------------------------------------------------------------

void BoundaryDetectionWidget::log_message(const QString& message)
{
    detection_log->append("[" + get_timestamp() + "] " + message);
    // Moving the cursor to the end scrolls the newest line into view.
    detection_log->moveCursor(QTextCursor::End);
}

QString BoundaryDetectionWidget::get_timestamp() { return QDateTime::currentDateTime().toString("HH:mm:ss"); }

void BoundaryDetectionWidget::toggle_detection_log(bool visible)
{
    detection_log->setVisible(visible);
    show_log_btn->setText(visible ? "Hide Detection Log" : "Show Detection Log");
}

// --- Run -----------------------------------------------------------------------------------------

void BoundaryDetectionWidget::set_surfaces(std::optional<SurfaceRecord> target_surface_record,
                                           std::vector<SurfaceRecord> neighbor_surface_records)
{
    // Both arguments are taken by value and moved in, so the widget keeps its own records and the
    // caller's may change afterwards.
    target_surface = std::move(target_surface_record);
    neighbor_surfaces = std::move(neighbor_surface_records);
    // Enabled without checking the selection; an absent target or an empty neighbour list is
    // turned down when a run is started.
    setEnabled(true);
    set_run_status("Ready: Target surface + " + QString::number(neighbor_surfaces.size()) + " neighbors",
                   ui_components::info_colour);
    // The earlier matches belong to the previous selection, so they must not stay on view beside
    // the new surfaces.
    clear_results();
    log_.info("Surfaces set for boundary detection: " + std::to_string(neighbor_surfaces.size()) + " neighbors");
}

// Empties the stored rows together with what was drawn from them, so the table and
// get_detection_summary agree. It also wipes the log text, so messages that should stay must be
// written after this call.
void BoundaryDetectionWidget::clear_results()
{
    boundary_matches = {};
    detection_results_table->setRowCount(0);
    quality_progress->setValue(0);
    distance_label->setText("--");
    alignment_label->setText("--");
    detection_log->clear();
}

// Reports whether the thread is running. This can already be false while detection_worker still
// exists, namely when the thread has ended but its queued outcome has not been handled yet.
bool BoundaryDetectionWidget::is_running() const { return detection_worker && detection_worker->isRunning(); }

void BoundaryDetectionWidget::set_run_status(const QString& text, TextTone colour)
{
    ui_components::set_status(status_label, text, colour, true);
}

// Refusals return before any control is touched. After that, the controls are switched to their
// running state first and the worker is created afterwards; if anything in between throws, the
// second callback passes the text to on_detection_failed, which restores the controls.
void BoundaryDetectionWidget::start_boundary_detection()
{
    // Tests the pointer and not is_running: a thread that has ended may still have its outcome
    // queued, and replacing the worker at that moment would mix two runs.
    if (detection_worker) {
        log_.info("Boundary detection already running; the request is ignored");
        return;
    }
    if (!target_surface || neighbor_surfaces.empty()) {
        show_message(QMessageBox::Warning, "No Surfaces", "Please select surfaces first.");
        return;
    }
    if (constraint_system_ == nullptr) {
        show_message(QMessageBox::Critical, "No Constraint System", "Constraint system not available.");
        return;
    }
    guarded::run_guarded_void(
        [this] {
            detect_boundaries_btn->setEnabled(false);
            detect_boundaries_btn->setText("🔄 Detecting...");
            cancel_detection_btn->setEnabled(true);
            detection_progress->setVisible(true);
            detection_progress->setValue(0);
            set_run_status("Detecting boundary matches...", ui_components::pending_colour);
            // Placed before the first log_message because it clears the log as well.
            clear_results();
            log_message("Starting boundary detection...");
            log_message("Target: " + QString::fromStdString(target_surface->name));
            std::vector<int> neighbor_handles;
            int position = 1;
            for (const SurfaceRecord& neighbor : neighbor_surfaces) {
                // The position is for the reader and counts from 1; the worker receives the
                // handles in the same order.
                log_message("Neighbor " + QString::number(position++) + ": " + QString::fromStdString(neighbor.name));
                neighbor_handles.push_back(neighbor.handle);
            }
            detection_worker = std::make_unique<BoundaryDetectionWorker>(
                constraint_system_->boundary_detector, target_surface->handle, neighbor_handles, detection_params);
            BoundaryDetectionWorker* worker = detection_worker.get();
            // The connections are queued, so the handlers run on the widget's thread. Direct calls
            // would run on the worker's thread, where widgets must not be touched and where
            // finish_run would have the thread wait for itself.
            connect(worker, &BoundaryDetectionWorker::detection_complete, this,
                    &BoundaryDetectionWidget::on_detection_complete, Qt::QueuedConnection);
            connect(worker, &BoundaryDetectionWorker::detection_failed, this,
                    &BoundaryDetectionWidget::on_detection_failed, Qt::QueuedConnection);
            connect(worker, &BoundaryDetectionWorker::detection_cancelled, this,
                    &BoundaryDetectionWidget::on_detection_cancelled, Qt::QueuedConnection);
            connect(worker, &BoundaryDetectionWorker::progress_update, this,
                    &BoundaryDetectionWidget::on_detection_progress, Qt::QueuedConnection);
            connect(worker, &BoundaryDetectionWorker::detection_note, this, &BoundaryDetectionWidget::log_message,
                    Qt::QueuedConnection);
            // Started after the connections are made, so no early signal is lost.
            worker->start();
            // The outcome handlers are queued to this thread, so none of them can have run by the
            // time this signal is emitted.
            emit detection_started();
        },
        [this](const std::string& error) {
            log_.error("Failed to start boundary detection: " + error);
            on_detection_failed(QString::fromStdString(error));
        });
}

// Only asks the worker to stop; the buttons return to normal when its outcome arrives. If the
// detection completes before the request takes effect, on_detection_complete shows its matches as
// for any other run.
void BoundaryDetectionWidget::cancel_detection()
{
    if (detection_worker) {
        detection_worker->requestInterruption();
        // Disabled at once, so a second click cannot repeat the request.
        cancel_detection_btn->setEnabled(false);
        set_run_status("Cancelling boundary detection...", ui_components::pending_colour);
    }
}

// May be called twice for one run, as happens when processing the results fails: the second call
// finds no worker and just sets the controls again.
void BoundaryDetectionWidget::finish_run()
{
    if (detection_worker) {
        // The worker has emitted its last signal; its thread ends right after.
        detection_worker->wait();
        // Clearing the pointer is what lets start_boundary_detection accept a new run.
        detection_worker.reset();
    }
    // Outside the test above, so the controls also recover when a start failed before any worker
    // existed.
    detect_boundaries_btn->setEnabled(true);
    detect_boundaries_btn->setText(detect_text);
    cancel_detection_btn->setEnabled(false);
    detection_progress->setVisible(false);
}

void BoundaryDetectionWidget::on_detection_progress(int percentage) { detection_progress->setValue(percentage); }

// The rows arrive as a copy held by the queued event, so they stay valid after finish_run has
// deleted the worker that sent them.
void BoundaryDetectionWidget::on_detection_complete(const std::vector<DetectionMatchRow>& rows)
{
    finish_run();
    guarded::run_guarded_void(
        [&] {
            // Stored first because both update methods below read boundary_matches and take no
            // argument.
            boundary_matches = rows;
            update_results_display();
            update_summary_statistics();
            const auto match_count = boundary_matches.size();
            const auto high_quality_count =
                std::count_if(boundary_matches.begin(), boundary_matches.end(),
                              [](const DetectionMatchRow& row) { return row.is_high_confidence; });
            set_run_status("✅ Detection complete: " + QString::number(match_count) + " matches (" +
                               QString::number(high_quality_count) + " high quality)",
                           ui_components::success_colour);
            log_message("Detection complete: " + QString::number(match_count) + " boundary matches found");
            log_message("High quality matches: " + QString::number(high_quality_count));
            // Emitted after the worker is gone and the panel is filled, so a listener can read the
            // summary or start another run from its slot.
            emit detection_complete(boundary_matches);
            log_.info("Boundary detection completed: " + std::to_string(match_count) + " matches");
        },
        [this](const std::string& error) {
            log_.error("Error processing detection results: " + error);
            // Sends a failure in the display step down the same path as a failed detection, so it
            // is logged, shown and signalled once through that handler.
            on_detection_failed("Error processing results: " + QString::fromStdString(error));
        });
}

// Handles three cases: the worker's failure signal, an exception while starting and an exception
// while showing the results. The signal is emitted after show_message has returned.
void BoundaryDetectionWidget::on_detection_failed(const QString& error_message)
{
    finish_run();
    log_.error("Boundary detection failed: " + error_message.toStdString());
    set_run_status("❌ Detection failed: " + error_message, ui_components::failure_colour);
    log_message("ERROR: " + error_message);
    show_message(QMessageBox::Critical, "Detection Failed", "Boundary detection failed:\n\n" + error_message);
    emit detection_failed(error_message);
}

// A cancelled run leaves no rows, so get_detection_summary answers as if no detection had taken
// place. The log text is kept, with the cancellation as its last line.
void BoundaryDetectionWidget::on_detection_cancelled()
{
    finish_run();
    boundary_matches = {};
    set_run_status("Detection cancelled: no result", ui_components::idle_colour);
    log_message("Detection cancelled");
    emit detection_cancelled();
}

// --- Results -------------------------------------------------------------------------------------

void BoundaryDetectionWidget::update_results_display()
{
    // Resizing first is required, since setItem needs an existing row. The column order below has
    // to follow the header labels set in create_results_and_status_section.
    detection_results_table->setRowCount(static_cast<int>(boundary_matches.size()));
    int row = 0;
    for (const DetectionMatchRow& match : boundary_matches) {
        auto* quality = centred_item(match.quality_icon);
        quality->setBackground(match.quality_color);
        // setItem hands the item to the table, which deletes the one it replaces.
        detection_results_table->setItem(row, 0, quality);
        detection_results_table->setItem(row, 1, centred_item(QString::number(match.target_boundary_id)));
        detection_results_table->setItem(row, 2, centred_item(QString::number(match.neighbor_surface_handle)));
        detection_results_table->setItem(row, 3, centred_item(QString::number(match.neighbor_boundary_id)));
        detection_results_table->setItem(row, 4, centred_item(fixed(match.match_score, 3)));
        detection_results_table->setItem(row, 5, centred_item(fixed(match.average_distance, 4)));
        ++row;
    }
}

void BoundaryDetectionWidget::update_summary_statistics()
{
    // Avoids dividing by zero; the labels keep the "--" that clear_results gave them.
    if (boundary_matches.empty()) {
        return;
    }
    double score = 0.0;
    double distance = 0.0;
    double alignment = 0.0;
    for (const DetectionMatchRow& match : boundary_matches) {
        score += match.match_score;
        distance += match.average_distance;
        alignment += match.normal_alignment;
    }
    const double count = static_cast<double>(boundary_matches.size());
    score /= count;
    // The cast drops the fraction: scores of 0.75 and 0.5 average 0.625, which shows as 62.
    quality_progress->setValue(static_cast<int>(score * 100.0));
    distance_label->setText(fixed(distance / count, 4));
    alignment_label->setText(fixed(alignment / count, 3));
    // Both labels are coloured by the mean score, not by their own figures. The limits are strict:
    // 0.625 gives the warning tone, and exactly 0.8 does too.
    const TextTone tone = score > 0.8 ? TextTone::success : score > 0.5 ? TextTone::warning : TextTone::error;
    const QString style = "font-weight: bold; " + text_tones::style(tone);
    distance_label->setStyleSheet(style);
    alignment_label->setStyleSheet(style);
}

// Computed from the stored rows on each call, so it follows clear_results and a new run without
// extra bookkeeping.
DetectionSummary BoundaryDetectionWidget::get_detection_summary() const
{
    DetectionSummary summary;
    // With no rows the default record is returned, so a completed run that found nothing reads the
    // same as no run at all. It also keeps the division below away from zero.
    if (boundary_matches.empty()) {
        return summary;
    }
    summary.detection_performed = true;
    summary.total_matches = static_cast<int>(boundary_matches.size());
    double score = 0.0;
    for (const DetectionMatchRow& match : boundary_matches) {
        summary.high_quality_matches += match.is_high_confidence ? 1 : 0;
        score += match.match_score;
    }
    // The sum is a double, so dividing by the integer count keeps the fraction: 1.25 over 2
    // matches gives 0.625.
    summary.average_score = score / summary.total_matches;
    summary.is_valid = is_valid();
    return summary;
}
