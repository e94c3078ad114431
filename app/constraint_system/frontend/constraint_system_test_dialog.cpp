/*
 * Builds a modal window for trying boundary detection between one target surface and its chosen
 * neighbours, and writes what it finds to a text log. The registry's surfaces fill a list that the
 * target combo box mirrors index by index; a change of target rebuilds the neighbour rows. A run
 * checks its inputs, picks a test by the phase text, then has the constraint manager compare the
 * target with one neighbour at a time and turns the returned records into log lines. The manager
 * must exist before the widgets are made and the widgets before surfaces are loaded, since each
 * step reads what the one before it set up.
 */
#include "constraint_system/frontend/constraint_system_test_dialog.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/file_io.h"
#include "support/guarded.h"
#include "support/named_logger.h"
#include "support/text_format.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/list_rows.h"

#include <algorithm>
#include <QComboBox>
#include <QFileDialog>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <iostream>

namespace {

const NamedLogger dialog_log("constraint_system_test_dialog");

QString fixed(double value, int decimals) { return QString::fromStdString(text_format::format_fixed(value, decimals)); }

// Turns the handles into a JSON array first, so that the shared value formatter writes the whole
// list as one piece of text.
QString handle_list(const std::vector<int>& handles)
{
    return QString::fromStdString(text_format::format_value(Json(handles)));
}

// Takes a pointer to a dialog method without parameters; the lambda drops the checked flag that
// clicked carries. The dialog is the context object of the connection, so Qt cuts the connection
// when the dialog is destroyed and the captured pointer is not used after that.
QPushButton* button(const QString& text, QWidget* owner, void (G1G2ConstraintTestDialog::*slot)(),
                    G1G2ConstraintTestDialog* dialog)
{
    auto* made = new QPushButton(text, owner);
    QObject::connect(made, &QPushButton::clicked, dialog, [dialog, slot] { (dialog->*slot)(); });
    return made;
}

} // namespace

// Without an application both pointers stay null and no constraint manager is built; the window
// still opens and tells the user so in its log. The dialog borrows the kernel and the registry and
// deletes neither, so both must outlive it.
G1G2ConstraintTestDialog::G1G2ConstraintTestDialog(QWidget* parent, VellaroApplication* cad_app)
    : QDialog(parent), kernel(cad_app != nullptr ? cad_app->safe_kernel.get() : nullptr),
      entity_lifecycle_manager(cad_app != nullptr ? cad_app->entity_lifecycle_manager.get() : nullptr)
{
    build(cad_app != nullptr);
}

G1G2ConstraintTestDialog::G1G2ConstraintTestDialog(QWidget* parent, SafeTolvane* kernel,
                                                   EntityLifecycleManager* registry)
    : QDialog(parent), kernel(kernel), entity_lifecycle_manager(registry)
{
    build(kernel != nullptr);
}

G1G2ConstraintTestDialog::~G1G2ConstraintTestDialog() = default;

// The order matters: the status labels made in create_widgets read constraint_manager, and
// load_available_surfaces fills the combo box and list and writes to the log, all of which
// create_widgets makes.
void G1G2ConstraintTestDialog::build(bool with_model)
{
    setWindowTitle("G1/G2 Constraint System Testing");
    setMinimumSize(900, 700);
    resize(900, 700);
    if (CONSTRAINT_SYSTEM_AVAILABLE && with_model) {
        // A failure here is logged and leaves constraint_manager null. The window then opens with
        // the "Not Initialized" label, and run_test refuses to start instead of using a null
        // pointer.
        try {
            constraint_manager = std::make_unique<constraint_system::SurfaceConstraintSystem>(kernel);
            dialog_log.info("Constraint system initialized for testing");
        } catch (...) {
            dialog_log.error("Failed to initialize constraint system: " + guarded::current_exception_text());
        }
    }
    create_widgets();
    load_available_surfaces();
}

// Sets every widget pointer that the other methods use without a null check. The widgets have the
// dialog or one of its group boxes as parent, so Qt deletes them with it.
void G1G2ConstraintTestDialog::create_widgets()
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(15);
    layout->setContentsMargins(15, 15, 15, 15);

    auto* title = new QLabel("G1/G2 Constraint System Testing", this);
    QFont title_font = title->font();
    title_font.setPointSize(16);
    title_font.setBold(true);
    title->setFont(title_font);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto* status = new QGroupBox("System Status", this);
    auto* status_layout = new QVBoxLayout(status);
    status_layout->addWidget(new QLabel(CONSTRAINT_SYSTEM_AVAILABLE ? "✅ Constraint System Available"
                                                                    : "❌ Constraint System Not Available",
                                        status));
    // This text is chosen once, while the window is built; it does not follow later changes to
    // constraint_manager.
    status_layout->addWidget(new QLabel(constraint_manager ? "✅ Constraint Manager Initialized"
                                                           : "⚠️ Constraint Manager Not Initialized",
                                        status));
    layout->addWidget(status);

    auto* selection = new QGroupBox("Surface Selection", this);
    auto* selection_grid = new QGridLayout(selection);
    target_surface_combo = new QComboBox(selection);
    // Connected while the combo box is still empty, so the first surface added later fires the
    // signal and becomes the target without a click.
    connect(target_surface_combo, &QComboBox::currentIndexChanged, this, [this] { on_target_surface_selected(); });
    selection_grid->addWidget(new QLabel("Target Surface:", selection), 0, 0);
    selection_grid->addWidget(target_surface_combo, 0, 1);
    selection_grid->addWidget(button("Refresh", selection, &G1G2ConstraintTestDialog::load_available_surfaces, this),
                              0, 2);
    neighbor_listbox = new QListWidget(selection);
    // In this mode a plain click toggles one row and leaves the others as they are, so several
    // neighbours can be chosen without a modifier key.
    neighbor_listbox->setSelectionMode(QAbstractItemView::MultiSelection);
    list_rows::keep_rows(neighbor_listbox);
    selection_grid->addWidget(new QLabel("Neighbor Surfaces:", selection), 1, 0, Qt::AlignTop);
    selection_grid->addWidget(neighbor_listbox, 1, 1);
    auto* neighbor_buttons = new QVBoxLayout();
    neighbor_buttons->addWidget(button("Select All", selection, &G1G2ConstraintTestDialog::select_all_neighbors, this));
    neighbor_buttons->addWidget(button("Clear All", selection, &G1G2ConstraintTestDialog::clear_all_neighbors, this));
    selection_grid->addLayout(neighbor_buttons, 1, 2);
    layout->addWidget(selection);

    auto* options = new QGroupBox("Testing Options", this);
    auto* options_grid = new QGridLayout(options);
    // Puts a label in column 0 and its combo box in column 1 of the given row, and returns the
    // combo box so that the caller can keep the pointer.
    const auto add_option = [&](int row, const QString& label, const QStringList& items) {
        auto* combo = new QComboBox(options);
        combo->addItems(items);
        options_grid->addWidget(new QLabel(label, options), row, 0);
        options_grid->addWidget(combo, row, 1);
        return combo;
    };
    // run_test chooses the test by searching these texts for "Boundary Detection", "Constraint
    // Extraction", "Constraint Application" and "Quality Validation". A reworded item that loses
    // its phrase would log the run's header and then do nothing.
    phase_combo = add_option(0, "Test Phase:",
                             {"Phase 1: Boundary Detection", "Phase 1: Constraint Extraction (Coming Soon)",
                              "Phase 2: Constraint Application (Coming Soon)",
                              "Phase 3: Quality Validation (Coming Soon)"});
    continuity_combo = add_option(1, "Continuity Level:", {"G0", "G1", "G2"});
    continuity_combo->setCurrentText("G1");
    surface_type_combo = add_option(2, "Surface Type:", {"coons", "gordon", "nsided", "bspline"});
    // The word "Simple" in the second item is what switches the detector to simple matching; keep
    // it in that item and out of the first.
    matching_algo_combo = add_option(3, "Matching Algorithm:", {"Full Algorithm", "Simple Middle-Point (Debug)"});
    QPushButton* run = button("Run Test", options, &G1G2ConstraintTestDialog::run_test, this);
    run->setStyleSheet("QPushButton { background-color: #0078d4; color: white; font-weight: bold; }");
    // Spans four rows and one column, so the button stands beside all four option rows.
    options_grid->addWidget(run, 0, 2, 4, 1);
    layout->addWidget(options);

    auto* results = new QGroupBox("Test Results", this);
    auto* results_layout = new QVBoxLayout(results);
    auto* results_buttons = new QHBoxLayout();
    results_buttons->addWidget(button("Clear Results", results, &G1G2ConstraintTestDialog::clear_results, this));
    results_buttons->addWidget(button("Export Results", results, &G1G2ConstraintTestDialog::export_results, this));
    results_buttons->addStretch();
    results_layout->addLayout(results_buttons);
    results_text = new QTextEdit(results);
    results_text->setReadOnly(true);
    results_text->setMinimumHeight(200);
    results_text->setFont(QFont("Consolas", 9));
    results_layout->addWidget(results_text);
    layout->addWidget(results);

    auto* close_row = new QHBoxLayout();
    close_row->addStretch();
    auto* close = new QPushButton("Close", this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    close_row->addWidget(close);
    layout->addLayout(close_row);
}

// Runs once when the window is built and again on Refresh. available_surfaces is filled completely
// before the widgets are updated, because the combo box signal looks entries up in it by index.
void G1G2ConstraintTestDialog::load_available_surfaces()
{
    try {
        available_surfaces.clear();
        if (entity_lifecycle_manager == nullptr) {
            log_result("⚠️ No CAD application available");
            return;
        }
        for (const auto& [handle, entity] : entity_lifecycle_manager->entities) {
            if (entity.type.empty() || !EntityLifecycleManager::_is_surface_entity(entity.type)) {
                continue;
            }
            // The handle stands in for a missing name: handle 12 without a name reads Surface_12,
            // followed by its type in parentheses and [Handle: 12]. The handle at the end also
            // tells apart surfaces that share a name and a type.
            const std::string name = entity.name.empty() ? "Surface_" + std::to_string(handle) : entity.name;
            available_surfaces.emplace_back(handle, QString::fromStdString(name + " (" + entity.type +
                                                                           ") [Handle: " + std::to_string(handle) +
                                                                           "]"));
        }
        update_surface_lists();
        log_result("✅ Loaded " + QString::number(available_surfaces.size()) + " available surfaces");
    } catch (...) {
        const std::string message = guarded::current_exception_text();
        dialog_log.error("Error loading surfaces: " + message);
        log_result("❌ Error loading surfaces: " + QString::fromStdString(message));
    }
}

// Clearing the combo box signals index -1, which on_target_surface_selected ignores. Adding the
// first item then signals index 0, so a refresh makes the first surface the target, whichever was
// chosen before.
void G1G2ConstraintTestDialog::update_surface_lists()
{
    target_surface_combo->clear();
    for (const auto& entry : available_surfaces) {
        target_surface_combo->addItem(entry.second);
    }
    // Still needed after the signals above: with no surfaces left no valid index is signalled, and
    // the old neighbour rows would stay in the list.
    list_neighbor_candidates();
}

void G1G2ConstraintTestDialog::list_neighbor_candidates()
{
    // Must be read before the rows are cleared, since the selection is held only by the rows. With
    // surfaces 1, 2 and 3, target 1 and both others chosen, a change of target to 2 gives chosen =
    // {3}; the new rows are 1 and 3, with 3 selected.
    std::vector<int> chosen = get_selected_neighbor_handles();
    neighbor_listbox->clear();
    // A surface is no neighbour of itself: the target is not offered.
    for (const auto& [handle, label] : available_surfaces) {
        // An empty target compares unequal to every handle, so before a target is set all the
        // surfaces are listed.
        if (handle == target_surface_handle) {
            continue;
        }
        auto* item = new QListWidgetItem(label);
        // The handle travels with the row, because a row's number does not match its index in
        // available_surfaces once the target is left out.
        item->setData(Qt::UserRole, handle);
        neighbor_listbox->addItem(item);
        // Comes after addItem because an item's selection is kept by the list widget; on an item
        // that is in no list the call has no effect.
        item->setSelected(std::find(chosen.begin(), chosen.end(), handle) != chosen.end());
    }
}

void G1G2ConstraintTestDialog::on_target_surface_selected()
{
    const int index = target_surface_combo->currentIndex();
    // The index is -1 while the combo box is being cleared; the current target is then kept and
    // nothing is logged.
    if (index >= 0 && static_cast<std::size_t>(index) < available_surfaces.size()) {
        const auto& entry = available_surfaces[static_cast<std::size_t>(index)];
        target_surface_handle = entry.first;
        log_result("Target surface selected: " + entry.second);
        // Comes after the new handle is stored: the rebuild uses it both to leave out the new
        // target and to drop it from the kept selection.
        list_neighbor_candidates();
    }
}

void G1G2ConstraintTestDialog::select_all_neighbors()
{
    for (int row = 0; row < neighbor_listbox->count(); ++row) {
        neighbor_listbox->item(row)->setSelected(true);
    }
}

void G1G2ConstraintTestDialog::clear_all_neighbors() { neighbor_listbox->clearSelection(); }

// The target is tested here as well as when the rows are built, because list_neighbor_candidates
// calls this after the target has changed but while the old rows, which may include the new
// target, are still shown.
std::vector<int> G1G2ConstraintTestDialog::get_selected_neighbor_handles() const
{
    std::vector<int> handles;
    for (int row = 0; row < neighbor_listbox->count(); ++row) {
        const QListWidgetItem* item = neighbor_listbox->item(row);
        if (item->isSelected() && item->data(Qt::UserRole).toInt() != target_surface_handle) {
            handles.push_back(item->data(Qt::UserRole).toInt());
        }
    }
    return handles;
}

// Each check that fails logs one line and returns before the header is written, so a header in the
// log means that the target and at least one neighbour were set.
void G1G2ConstraintTestDialog::run_test()
{
    try {
        if (!CONSTRAINT_SYSTEM_AVAILABLE) {
            log_result("❌ Constraint system not available");
            return;
        }
        if (!constraint_manager) {
            log_result("❌ Constraint manager not initialized");
            return;
        }
        // The first test guards the dereference in the second. Handle 0 counts as no surface.
        if (!target_surface_handle || *target_surface_handle == 0) {
            log_result("❌ Please select a target surface");
            return;
        }
        const std::vector<int> neighbors = get_selected_neighbor_handles();
        if (neighbors.empty()) {
            log_result("❌ Please select at least one neighbor surface");
            return;
        }
        const QString phase = phase_combo->currentText();
        const QString matching = matching_algo_combo->currentText();
        log_result(QString(80, '='));
        log_result("🚀 Running Test: " + phase);
        log_result("Target Surface: " + QString::number(*target_surface_handle));
        log_result("Neighbor Surfaces: " + handle_list(neighbors));
        log_result("Continuity Level: " + continuity_combo->currentText());
        log_result("Surface Type: " + surface_type_combo->currentText());
        log_result("Matching Algorithm: " + matching);
        log_result(QString(80, '-'));
        if (phase.contains("Boundary Detection")) {
            run_boundary_detection_test(neighbors, matching);
        } else if (phase.contains("Constraint Extraction")) {
            run_constraint_extraction_test();
        } else if (phase.contains("Constraint Application")) {
            log_result("⏳ Phase 2 coming soon - constraint application not yet implemented");
        } else if (phase.contains("Quality Validation")) {
            log_result("⏳ Phase 3 coming soon - quality validation not yet implemented");
        }
    } catch (...) {
        const std::string message = guarded::current_exception_text();
        dialog_log.error("Test failed: " + message);
        log_result("❌ Test failed: " + QString::fromStdString(message));
        guarded::write_stack_trace(message);
    }
}

// Needs a constraint manager and a target handle; it checks neither itself and relies on run_test
// having done so. Exceptions end here as a log line, so run_test carries on as after a normal
// return.
void G1G2ConstraintTestDialog::run_boundary_detection_test(const std::vector<int>& neighbor_handles,
                                                           const QString& matching_algo)
{
    try {
        log_result("🔍 Phase 1: Testing Boundary Detection...");
        const bool use_simple = matching_algo.contains("Simple");
        // The detector belongs to the manager and keeps its settings between runs, so the matching
        // mode is set on every run, including back to the full algorithm.
        constraint_manager->boundary_detector.set_simple_matching(use_simple);
        constraint_manager->boundary_detector.set_debug_mode(true);
        log_result(QString("🔧 Using ") + (use_simple ? "simple middle-point" : "full") + " matching algorithm");

        // One surface pair at a time, so that a long run shows its progress and can be stopped.
        QProgressDialog progress("Detecting boundary matches...", "Stop", 0, static_cast<int>(neighbor_handles.size()),
                                 this);
        // setValue on a window-modal progress dialog processes pending events. Modality keeps
        // those events from reaching this window, where they could start a second run or change
        // the target, which the loop reads again for every pair.
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(1000);
        std::vector<Json> debug_info;
        std::size_t pairs_done = 0;
        for (const int neighbor : neighbor_handles) {
            // A click on Stop is seen when setValue processes events, so a pair that has begun is
            // finished first and its records are kept.
            if (progress.wasCanceled()) {
                break;
            }
            for (Json& record : constraint_manager->debug_boundary_detection(*target_surface_handle, {neighbor})) {
                debug_info.push_back(std::move(record));
            }
            progress.setValue(static_cast<int>(++pairs_done));
        }
        // Compares counts instead of asking whether Stop was pressed, so a click that comes with
        // the last pair done is not reported as a stop. Stopped during the second of five
        // neighbours, it logs 2 of 5, and the matches of those two pairs are still listed and
        // summed up.
        if (pairs_done < neighbor_handles.size()) {
            log_result("⏹ Stopped after " + QString::number(pairs_done) + " of " +
                       QString::number(neighbor_handles.size()) + " surface pairs");
        }

        log_result("✅ Found " + QString::number(debug_info.size()) + " potential boundary matches");
        // Returning here also keeps the averages below from dividing by zero.
        if (debug_info.empty()) {
            log_result("⚠️ No boundary matches detected");
            log_result("   This could indicate:");
            log_result("   - Surfaces are not adjacent");
            log_result("   - Detection thresholds too strict");
            return;
        }
        int high_confidence_count = 0;
        double score_sum = 0.0;
        for (std::size_t i = 0; i < debug_info.size(); ++i) {
            const Json& match = debug_info[i];
            const bool high = match.at("is_high_confidence").get<bool>();
            log_result("\n📍 Match " + QString::number(i + 1) + ":");
            log_result("   Target Boundary: " + QString::number(match.at("target_boundary_id").get<int>()));
            log_result("   Neighbor Surface: " + QString::number(match.at("neighbor_surface_handle").get<int>()));
            log_result("   Neighbor Boundary: " + QString::number(match.at("neighbor_boundary_id").get<int>()));
            log_result("   Match Score: " + fixed(match.at("match_score").get<double>(), 3));
            log_result("   Average Distance: " + fixed(match.at("average_distance").get<double>(), 4));
            log_result("   Normal Alignment: " + fixed(match.at("normal_alignment").get<double>(), 3));
            log_result("   Curvature Similarity: " +
                       QString::fromStdString(text_format::format_real(match.at("curvature_similarity").get<double>())));
            log_result(QString("   High Confidence: ") + (high ? "Yes" : "No"));
            high_confidence_count += high ? 1 : 0;
            score_sum += match.at("match_score").get<double>();
        }
        // A double, so that the rate below is not an integer division: 3 high-confidence matches
        // out of 4 give 75.0%, where integers would give 0.
        const auto count = static_cast<double>(debug_info.size());
        log_result("\n📊 Summary:");
        log_result("   Total Matches: " + QString::number(debug_info.size()));
        log_result("   High Confidence: " + QString::number(high_confidence_count));
        log_result("   Average Score: " + fixed(score_sum / count, 3));
        log_result("   Success Rate: " + fixed(high_confidence_count / count * 100.0, 1) + "%");
    } catch (...) {
        const std::string message = guarded::current_exception_text();
        dialog_log.error("Boundary detection test failed: " + message);
        log_result("❌ Boundary detection test failed: " + QString::fromStdString(message));
    }
}

void G1G2ConstraintTestDialog::run_constraint_extraction_test()
{
    log_result("🎯 Phase 1: Testing Constraint Extraction...");
    log_result("⏳ Constraint extraction not yet implemented with new SurfaceConstraintSystem");
    log_result("   This will be available after boundary detection is working correctly");
}

// Adds the message as a new paragraph at the end. It needs results_text, so nothing may log to the
// window before create_widgets has run.
void G1G2ConstraintTestDialog::log_result(const QString& message) { results_text->append(message); }

void G1G2ConstraintTestDialog::clear_results() { results_text->clear(); }

void G1G2ConstraintTestDialog::export_results()
{
    // The text is trimmed first, so a log that holds only blank lines counts as empty.
    if (results_text->toPlainText().trimmed().isEmpty()) {
        QMessageBox::warning(this, "No Results", "No results to export");
        return;
    }
    const QString file_name =
        QFileDialog::getSaveFileName(this, "Export Test Results", QString(), "Text files (*.txt);;All files (*.*)");
    // The file name is empty when the user cancels; nothing is written and no message appears.
    if (!file_name.isEmpty()) {
        export_results_to(file_name.toStdString());
    }
}

// The file starts with a title, a rule of 80 equals signs and a blank line, followed by the log as
// plain text. It returns true only after the write has succeeded, and either way a message box
// holds the call until the user closes it.
bool G1G2ConstraintTestDialog::export_results_to(const std::filesystem::path& file_path)
{
    try {
        const std::string text = "G1/G2 Constraint System Test Results\n" + std::string(80, '=') + "\n\n" +
                                 results_text->toPlainText().toStdString();
        file_io::write_text_atomically(file_path, text);
    } catch (...) {
        const std::string message = guarded::current_exception_text();
        dialog_log.error("Error exporting results: " + message);
        QMessageBox::critical(this, "Export Error", "Failed to export results:\n" + QString::fromStdString(message));
        return false;
    }
    QMessageBox::information(this, "Export Complete",
                             "Results exported to:\n" + QString::fromStdString(file_path.string()));
    return true;
}

// The dialog lives on the stack and exec returns when it is closed, so its widgets and constraint
// manager last for this one call; the log is lost unless it was exported.
void show_constraint_test_dialog(QWidget* parent, VellaroApplication* cad_app)
{
    try {
        G1G2ConstraintTestDialog dialog(parent, cad_app);
        dialog.exec();
    } catch (...) {
        const std::string message = guarded::current_exception_text();
        dialog_log.error("Error showing constraint test dialog: " + message);
        if (parent != nullptr) {
            QMessageBox::critical(parent, "Error",
                                  "Failed to show constraint test dialog:\n" + QString::fromStdString(message));
        } else {
            std::cout << "❌ Error showing constraint test dialog: " << message << std::endl;
        }
    }
}
