// What the curvature comb dialog does once shown: analyses, the live scale, lists and closing.
#include "analysis/curvature_comb_dialog.h"

#include "analysis/curvature_export.h"
#include "support/file_io.h"
#include "support/text_format.h"
#include "gui/enhanced_vtk_widget.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTextEdit>

#include <algorithm>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>

namespace {

// Restarted by each scale change, so this is the quiet time before a redraw, not a redraw rate.
constexpr int live_update_delay_ms = 100;

// Looks up the combo box's current text, so the keys must equal the item texts exactly. An item
// missing from the table is no error: it yields fallback, which the callers use for modes that do
// not suit the kind of entity.
template <typename Value>
Value mapped(const QComboBox* box, const std::map<QString, Value>& table, Value fallback)
{
    const auto found = table.find(box->currentText());
    return found == table.end() ? fallback : found->second;
}

// The table covers the four items of the colour box. The fallback differs by caller, red and blue
// for curves and heat for surfaces, and applies when the text matches none of them.
CombColorScheme scheme_of(const QComboBox* box, CombColorScheme fallback)
{
    return mapped<CombColorScheme>(box,
                                   {{"Red/Blue", CombColorScheme::RED_BLUE},
                                    {"Rainbow", CombColorScheme::RAINBOW},
                                    {"Heat Map", CombColorScheme::HEAT},
                                    {"Grayscale", CombColorScheme::GRAYSCALE}},
                                   fallback);
}

// The analysis gave no point: the entity is reported, nothing is stored or drawn.
void require_points(const CurvatureAnalysisResult& result)
{
    // Throwing skips the storing and redrawing in the caller and brings the reason to
    // analyze_entities, which catches it and goes on with the next entity.
    if (result.failed()) {
        throw std::runtime_error("no curvature data: " + result.error);
    }
}

std::string fixed(double value, int decimals)
{
    return text_format::format_fixed(value, decimals);
}

} // namespace

void CurvatureCombDialog::perform_analysis()
{
    const auto selected = entity_list->selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    std::vector<std::pair<int, std::string>> entities;
    for (const QListWidgetItem* item : selected) {
        // Handle and kind are copied out of the rows, so the analysis does not depend on the list
        // items.
        entities.emplace_back(item->data(Qt::UserRole).toInt(), item->data(Qt::UserRole + 1).toString().toStdString());
    }
    analyze_entities(entities);
}

// Shared by "Analyze Selected" and "Update Visualization". Anything other than "curve" as the kind
// is analysed as a surface.
void CurvatureCombDialog::analyze_entities(const std::vector<std::pair<int, std::string>>& entities)
{
    QStringList failures;
    std::optional<int> analysed;
    for (const auto& [handle, kind] : entities) {
        try {
            if (kind == "curve") {
                analyze_curve(handle);
            } else {
                analyze_surface(handle);
            }
            // Reached when nothing was thrown, so after the loop this holds the last entity that
            // succeeded, or nothing if they all failed. For 3, 5 and 8 with 8 failing it is 5.
            analysed = handle;
        } catch (const std::exception& error) {
            std::cout << "❌ Error analyzing entity " << handle << ": " << error.what() << std::endl;
            failures << QString("Entity %1: %2").arg(handle).arg(QString::fromStdString(error.what()));
        }
    }
    // Replaces the earlier text, so a run without failures clears the label.
    analysis_status->setText(failures.join("\n"));
    update_analyses_list();
    // The statistics follow the analysis just made, not the first one in the list.
    for (int row = 0; analysed && row < analyses_list->count(); ++row) {
        if (analyses_list->item(row)->data(Qt::UserRole).toInt() == *analysed) {
            analyses_list->setCurrentRow(row);
        }
    }
    // Selecting a row already refreshes the statistics through its signal. This call covers a run
    // in which no entity succeeded and no row was selected; the first stored analysis is shown
    // then, or nothing if there is none.
    update_statistics_display();
}

void CurvatureCombDialog::analyze_curve(int handle)
{
    const auto mode = mapped<CombDisplayMode>(display_mode,
                                              {{"Needles Only", CombDisplayMode::NEEDLES_ONLY},
                                               {"Curve Colored", CombDisplayMode::CURVE_COLORED},
                                               {"Combined", CombDisplayMode::COMBINED}},
                                              CombDisplayMode::NEEDLES_ONLY);
    // The options must reach the visualizer first, because the next call both analyses and draws.
    apply_display_options();
    auto result = analysis_manager->analyze_and_visualize_curve(handle, curve_sample_count->value(),
                                                                scale_factor->value(), mode,
                                                                scheme_of(color_scheme, CombColorScheme::RED_BLUE));
    // Has to come before store_analysis: a failed result never enters the table, and an earlier
    // entry for the same handle stays as it was.
    require_points(*result);
    store_analysis(handle, std::move(result));
    redraw_view();
}

void CurvatureCombDialog::analyze_surface(int handle)
{
    const auto type = mapped<CurvatureType>(surface_curvature_type,
                                            {{"Gaussian Curvature", CurvatureType::SURFACE_GAUSSIAN},
                                             {"Mean Curvature", CurvatureType::SURFACE_MEAN},
                                             {"Principal Min Curvature", CurvatureType::SURFACE_PRINCIPAL_MIN},
                                             {"Principal Max Curvature", CurvatureType::SURFACE_PRINCIPAL_MAX},
                                             {"U Direction Curvature", CurvatureType::SURFACE_U_DIRECTION},
                                             {"V Direction Curvature", CurvatureType::SURFACE_V_DIRECTION}},
                                            CurvatureType::SURFACE_MEAN);
    // "Curve Colored" is left out because it concerns curves, so choosing it gives a surface the
    // heatmap.
    const auto mode = mapped<CombDisplayMode>(display_mode,
                                              {{"Needles Only", CombDisplayMode::NEEDLES_ONLY},
                                               {"Combined", CombDisplayMode::COMBINED},
                                               {"Heatmap Surface", CombDisplayMode::HEATMAP_SURFACE}},
                                              CombDisplayMode::HEATMAP_SURFACE);
    apply_display_options();
    auto result = analysis_manager->analyze_and_visualize_surface(
        handle, type, surface_u_samples->value(), surface_v_samples->value(), scale_factor->value(), mode,
        scheme_of(color_scheme, CombColorScheme::HEAT));
    require_points(*result);
    store_analysis(handle, std::move(result));
    redraw_view();
}

void CurvatureCombDialog::apply_display_options()
{
    // The visualizer is shared by the analyses of this dialog, so these settings hold for what is
    // drawn from here on, not for one entity.
    auto& visualizer = *analysis_manager->visualizer;
    visualizer.show_inflection_points = show_inflections->isChecked();
    visualizer.default_comb_width = line_width->value();
}

// Keeps at most one entry per handle. Replacing in place preserves the row order of the list:
// re-analysing 5 in a table of 3, 5, 8 leaves 3, 5, 8.
void CurvatureCombDialog::store_analysis(int handle, CurvatureAnalysisPtr result)
{
    const auto found = std::find_if(active_analyses.begin(), active_analyses.end(),
                                    [&](const auto& entry) { return entry.first == handle; });
    if (found != active_analyses.end()) {
        found->second = std::move(result);
    } else {
        active_analyses.emplace_back(handle, std::move(result));
    }
}

int CurvatureCombDialog::chosen_analysis() const
{
    const auto selected = analyses_list->selectedItems();
    // front() on an empty vector is undefined behaviour, so both callers return early when
    // active_analyses is empty.
    return selected.isEmpty() ? active_analyses.front().first : selected.front()->data(Qt::UserRole).toInt();
}

// Returns null for a handle that is not in the table, which callers test before use.
CurvatureAnalysisPtr CurvatureCombDialog::find_analysis(int handle) const
{
    const auto found = std::find_if(active_analyses.begin(), active_analyses.end(),
                                    [&](const auto& entry) { return entry.first == handle; });
    return found == active_analyses.end() ? nullptr : found->second;
}

void CurvatureCombDialog::on_scale_slider_changed(int value)
{
    {
        // Stops the spin box from reporting this change, which would call on_scale_spinbox_changed
        // and set the slider again while it is being dragged. The inner braces end the block
        // before the update is scheduled. A slider value of 250 sets 2.50.
        const QSignalBlocker blocker(scale_factor);
        scale_factor->setValue(value / 100.0);
    }
    if (real_time_update->isChecked()) {
        schedule_real_time_update();
    }
}

void CurvatureCombDialog::on_scale_spinbox_changed(double value)
{
    {
        // The box reaches 100.0 but the slider ends at 1000, which is 10.00. Typing 50 asks the
        // slider for 5000 and leaves it at its end; with its signal blocked, that clamped value
        // does not come back and overwrite the 50.
        const QSignalBlocker blocker(scale_slider);
        scale_slider->setValue(static_cast<int>(value * 100));
    }
    if (real_time_update->isChecked()) {
        schedule_real_time_update();
    }
}

void CurvatureCombDialog::schedule_real_time_update()
{
    // Starting a running timer restarts it, so a drag that fires many changes less than 100 ms
    // apart leads to a single update after the last one.
    update_timer.start(live_update_delay_ms);
}

void CurvatureCombDialog::apply_real_time_updates()
{
    // The scale is read when the timer fires, not when it was started, so the latest value is
    // used.
    const double new_scale = scale_factor->value();
    for (const auto& [handle, result] : active_analyses) {
        analysis_manager->update_visualization_scale(handle, new_scale);
        // The loop is still walking active_analyses here. A directly connected slot must not add
        // or remove analyses, as that would invalidate the iteration.
        emit scale_changed(handle, new_scale);
    }
    // One render after the loop shows all the rescaled combs together.
    redraw_view();
}

void CurvatureCombDialog::update_analyses_list()
{
    // Deletes the old rows and with them the selection. Callers that want a row selected have to
    // select it again afterwards, and item pointers taken earlier are no longer valid.
    analyses_list->clear();
    for (const auto& [handle, result] : active_analyses) {
        const std::string text = "Entity " + std::to_string(handle) + " (" + result->entity_type + ") - " +
                                 std::string(curvature_type_value(result->curvature_type)) + " (" +
                                 std::to_string(result->sample_count) + " samples)";
        auto* item = new QListWidgetItem(QString::fromStdString(text));
        // Rows are matched to analyses by this handle, not by position.
        item->setData(Qt::UserRole, handle);
        analyses_list->addItem(item);
    }
}

void CurvatureCombDialog::update_statistics_display()
{
    if (active_analyses.empty()) {
        statistics_display->clear();
        return;
    }
    const int handle = chosen_analysis();
    const CurvatureAnalysisPtr result = find_analysis(handle);
    // A selected row whose handle is no longer in the table leaves the displayed text unchanged.
    if (!result) {
        return;
    }
    // Takes a pointer to a field, so one helper formats all five figures. A result without
    // statistics shows 0.000000 for each of them.
    const auto stat = [&](double CurvatureStatistics::*field) {
        return fixed(result->statistics ? (*result->statistics).*field : 0.0, 6);
    };
    std::string text = "Entity Handle: " + std::to_string(handle) +
                       "\nEntity Type: " + text_format::title_case(result->entity_type) +
                       "\nCurvature Type: " + std::string(curvature_type_value(result->curvature_type)) +
                       "\nSample Count: " + std::to_string(result->sample_count) +
                       "\nScale Factor: " + fixed(result->scale_factor, 3) +
                       "\n\nCurvature Statistics:" + "\n  Minimum: " + stat(&CurvatureStatistics::min) +
                       "\n  Maximum: " + stat(&CurvatureStatistics::max) +
                       "\n  Mean: " + stat(&CurvatureStatistics::mean) +
                       "\n  Std Dev: " + stat(&CurvatureStatistics::std_dev) +
                       "\n  Range: " + stat(&CurvatureStatistics::range) +
                       "\n\nInflection Points: " + std::to_string(result->inflection_points.size());
    // The line appears just when points were skipped, so its absence means that none were.
    if (result->skipped_count > 0) {
        text += "\nSkipped Points: " + std::to_string(result->skipped_count);
    }
    statistics_display->setPlainText(QString::fromStdString(text));
}

void CurvatureCombDialog::on_analysis_selected()
{
    update_statistics_display();
}

void CurvatureCombDialog::on_entity_selection_changed()
{
    // The button starts enabled and is first set here on a selection change, so perform_analysis
    // has its own check for an empty selection.
    analyze_button->setEnabled(!entity_list->selectedItems().isEmpty());
}

void CurvatureCombDialog::remove_selected_analysis()
{
    for (const QListWidgetItem* item : analyses_list->selectedItems()) {
        const int handle = item->data(Qt::UserRole).toInt();
        if (find_analysis(handle)) {
            analysis_manager->remove_analysis(handle);
            // The visualizer's side and the table are updated together, so that later scale
            // updates do not ask for a comb that has been removed.
            std::erase_if(active_analyses, [&](const auto& entry) { return entry.first == handle; });
        }
    }
    // The list is rebuilt after the loop because rebuilding deletes the items the loop walks over.
    // No row is selected afterwards, so the statistics move to the first remaining analysis, or
    // are cleared if none is left.
    update_analyses_list();
    update_statistics_display();
    redraw_view();
}

void CurvatureCombDialog::clear_all_analyses()
{
    analysis_manager->clear_all_analyses();
    // Emptied before the list is rebuilt, since the rows are made from this table.
    active_analyses.clear();
    update_analyses_list();
    statistics_display->clear();
    redraw_view();
}

void CurvatureCombDialog::update_visualization()
{
    // Works on a copy of the handles and kinds, because analyze_entities writes new results into
    // active_analyses as it goes. The current sample counts, mode, colours and scale are applied
    // to all of them, not just the selected one.
    std::vector<std::pair<int, std::string>> entities;
    for (const auto& [handle, result] : active_analyses) {
        entities.emplace_back(handle, result->entity_type);
    }
    analyze_entities(entities);
}

void CurvatureCombDialog::export_selected_analysis()
{
    if (active_analyses.empty()) {
        analysis_status->setText("No analysis to export");
        return;
    }
    const int handle = chosen_analysis();
    const CurvatureAnalysisPtr result = find_analysis(handle);
    if (!result) {
        return;
    }
    // For entity 7 the suggested name is curvature_7.csv.
    const QString path = choose_export_path(QString("curvature_%1.csv").arg(handle));
    if (path.isEmpty()) {
        return;
    }
    try {
        file_io::write_text_atomically(path.toStdString(), curvature_analysis_csv(*result));
        // Reached when the write did not throw, so the label reports success just for a completed
        // export; any standard exception from building or writing the text ends in the message
        // below.
        analysis_status->setText(QString("Exported %1 points of entity %2 to %3")
                                     .arg(result->points.size())
                                     .arg(handle)
                                     .arg(path));
    } catch (const std::exception& error) {
        analysis_status->setText(QString("Export failed: %1").arg(QString::fromStdString(error.what())));
    }
}

void CurvatureCombDialog::redraw_view()
{
    // Without a view nothing is rendered, and visualization_updated is not emitted either.
    if (view == nullptr) {
        return;
    }
    view->render();
    emit visualization_updated();
}

void CurvatureCombDialog::accept()
{
    // Emitted before the base class hides the dialog, so directly connected listeners run while it
    // is still open and its analyses are still there.
    emit closing();
    QDialog::accept();
}

void CurvatureCombDialog::reject()
{
    // Escape reaches the dialog through reject, so listeners hear of that way out as well.
    emit closing();
    QDialog::reject();
}

void CurvatureCombDialog::closeEvent(QCloseEvent* event)
{
    emit closing();
    QDialog::closeEvent(event);
}
