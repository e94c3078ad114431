/*
 * Lets the user pair an editing surface with up to four neighbours, builds reshaped surfaces from
 * the pairs and measures how well they meet. The combo boxes are the state: pairs and settings are
 * read from them afresh for each run, so auto-matching works by writing to them first. Preview and
 * Apply share one routine and differ in where the handles go: previews into a list that is
 * discarded later, applied surfaces into s1_handle and s2_handle. S3 needs both of those, and
 * S_final needs S3 as well, so the three stages run in that order.
 */
#include "dialogs/continuity/apply_constraints_dialog.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/debug_config.h"
#include "dialogs/continuity/constraint_geometry.h"
#include "dialogs/continuity/continuity_services.h"
#include "dialogs/continuity/surface_pair_selector.h"
#include "dialogs/surface_curves/run_progress.h"
#include "dialogs/surface_curves/viewport_picking.h"
#include "entities/entity_lifecycle_manager.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

using constraint_application::ConstraintPair;
using constraint_application::Family;

namespace {

// Slider moves that follow each other faster than this lead to a single preview after the last
// one.
constexpr int preview_delay_ms = 150;
// Tangent planes closer than this meet G1 as far as the user can see.
constexpr double g1_angle_tolerance_degrees = 1.0;
// Normal curvatures across a boundary closer than this meet G2.
constexpr double g2_curvature_tolerance = 0.01;
// Edges farther apart than this do not meet at all.
constexpr double seam_gap_tolerance = 0.001;
// Points measured along each seam: dense enough that a crease between them cannot hide.
constexpr int seam_samples = 121;

// Item b carries b as its data and also sits at row b, so the current index can be used directly
// as the boundary number, 0 to 3.
QComboBox* boundary_list()
{
    auto* list = new QComboBox;
    for (int b = 0; b < 4; ++b) {
        list->addItem(constraint_geometry::boundary_name(b), b);
    }
    return list;
}

QString family_name(Family family)
{
    return family == Family::s1 ? "S1" : "S2";
}

} // namespace

// The widgets are built and connected before the surface lists are filled, because filling writes
// to combo boxes that setup_ui creates. The timer and both pickers are created with the dialog as
// their parent or owner argument and start idle.
ApplyConstraintsDialog::ApplyConstraintsDialog(VellaroApplication* cad_app_)
    : cad_app(cad_app_), kernel(&surface_curve_dialogs::dialog_kernel(cad_app_, own_kernel_)),
      show_message(surface_curve_dialogs::message_boxes_for(this))
{
    setWindowTitle("Apply Constraints to Surface");
    setMinimumSize(900, 820);
    preview_timer = new QTimer(this);
    // Single shot, so one pause in the slider's movement gives one preview and not a repeating
    // series.
    preview_timer->setSingleShot(true);
    preview_timer->setInterval(preview_delay_ms);
    connect(preview_timer, &QTimer::timeout, this, &ApplyConstraintsDialog::preview_constraints);
    picking = new ViewportPicking(ViewportPicking::Kind::surface, cad_app, this,
                                  [this](int handle) { on_surface_picked(handle); });
    boundary_picking = new ViewportPicking(cad_app, this, [this](double x, double y, double z) {
        on_boundary_point_picked(x, y, z);
    });
    setup_ui();
    fill_surface_lists();
}

// The body runs before the members are destroyed, so the handle list can still be read here. After
// done() or closeEvent() the list is already empty and the call does nothing.
ApplyConstraintsDialog::~ApplyConstraintsDialog()
{
    // A dialog destroyed without finishing still takes its preview with it.
    clear_preview();
}

// Widgets are created first and most signals are connected at the end, so the initial setChecked
// and setValue calls do not set off matching or a preview while other widgets are still null.
void ApplyConstraintsDialog::setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel("Apply G1/G2 Constraints");
    title->setStyleSheet("font: bold 16px; color: palette(window-text); margin: 6px;");
    layout->addWidget(title);
    auto* description = new QLabel(
        "Reshape the editing surface so that it meets up to four neighbouring surfaces with G1 or G2 "
        "continuity. Apply builds S1 (reshaped at U Min / U Max) and S2 (reshaped at V Min / V Max); "
        "S_final = S1 + S2 - S3 meets all of them.");
    description->setWordWrap(true);
    layout->addWidget(description);

    auto* editing_group = new QGroupBox("Editing Surface");
    auto* editing_row = new QHBoxLayout(editing_group);
    editing_surface_combo = new QComboBox;
    pick_editing_button = new QPushButton("Pick");
    editing_row->addWidget(editing_surface_combo, 1);
    editing_row->addWidget(pick_editing_button);
    layout->addWidget(editing_group);

    auto* constraints_group = new QGroupBox("Constraint Surfaces");
    auto* grid = new QGridLayout(constraints_group);
    grid->addWidget(new QLabel("Surface"), 0, 1);
    grid->addWidget(new QLabel("Editing boundary"), 0, 3);
    grid->addWidget(new QLabel("Its boundary"), 0, 4);
    // The slot index is also the number the pick buttons hand to the pickers; the grid row is one
    // more, since row 0 holds the column headings. Slot 0 is therefore shown as "Constraint
    // Surface 1".
    for (std::size_t i = 0; i < constraint_slots.size(); ++i) {
        Slot& slot = constraint_slots[i];
        const int row = int(i) + 1;
        slot.surface_combo = new QComboBox;
        slot.pick_button = new QPushButton("Pick");
        slot.editing_boundary_combo = boundary_list();
        slot.constraint_boundary_combo = boundary_list();
        slot.pick_boundary_button = new QPushButton("Pick Boundary");
        grid->addWidget(new QLabel(QString("Constraint Surface %1:").arg(row)), row, 0);
        grid->addWidget(slot.surface_combo, row, 1);
        grid->addWidget(slot.pick_button, row, 2);
        grid->addWidget(slot.editing_boundary_combo, row, 3);
        grid->addWidget(slot.constraint_boundary_combo, row, 4);
        grid->addWidget(slot.pick_boundary_button, row, 5);
        // `i` is captured by value: the loop variable is gone by the time a click arrives.
        connect(slot.pick_button, &QPushButton::clicked, this, [this, i] { start_surface_picking(int(i)); });
        connect(slot.pick_boundary_button, &QPushButton::clicked, this, [this, i] { start_boundary_picking(int(i)); });
    }
    grid->setColumnStretch(1, 1);
    layout->addWidget(constraints_group);

    auto* pairing_group = new QGroupBox("Boundary Pairing");
    auto* pairing_row = new QHBoxLayout(pairing_group);
    auto_match_checkbox = new QCheckBox("Auto-match boundaries (find closest pairs)");
    auto_match_checkbox->setChecked(true);
    pairing_row->addWidget(auto_match_checkbox);
    layout->addWidget(pairing_group);

    auto* settings_group = new QGroupBox("Constraint Settings");
    auto* form = new QFormLayout(settings_group);
    auto* continuity_row = new QHBoxLayout;
    g1_radio = new QRadioButton("G1 (Tangent)");
    g2_radio = new QRadioButton("G2 (Tangent + Curvature)");
    g2_radio->setChecked(true);
    continuity_group = new QButtonGroup(this);
    continuity_group->addButton(g1_radio, 1);
    continuity_group->addButton(g2_radio, 2);
    continuity_row->addWidget(g1_radio);
    continuity_row->addWidget(g2_radio);
    form->addRow("Continuity Level:", continuity_row);
    auto* scale_row = new QHBoxLayout;
    scale_factor_slider = new QSlider(Qt::Horizontal);
    // The slider works in whole hundredths: 10 to 50 stands for 0.10 to 0.50, and the start value
    // 15 matches the "0.15" label set next to it by hand.
    scale_factor_slider->setRange(10, 50);
    scale_factor_slider->setValue(15);
    scale_factor_label = new QLabel("0.15");
    scale_factor_slider->setToolTip("End tangents as a fraction of each iso-curve's chord.\n"
                                    "With constraints on adjacent edges the iso-curves keep their own end speeds,\n"
                                    "so that S1 and S2 agree at the corners they share.");
    scale_row->addWidget(scale_factor_slider);
    scale_row->addWidget(scale_factor_label);
    form->addRow("Scale Factor:", scale_row);
    auto* resolution_row = new QHBoxLayout;
    resolution_slider = new QSlider(Qt::Horizontal);
    // The value is the number of iso-curves for each surface family, and also the number of
    // progress steps one family takes.
    resolution_slider->setRange(5, 30);
    resolution_slider->setValue(10);
    resolution_label = new QLabel("10");
    resolution_row->addWidget(resolution_slider);
    resolution_row->addWidget(resolution_label);
    form->addRow("Resolution (iso-curves):", resolution_row);
    layout->addWidget(settings_group);

    auto* results_group = new QGroupBox("Results");
    auto* results_layout = new QVBoxLayout(results_group);
    results_text = new QTextEdit;
    results_text->setReadOnly(true);
    results_text->setPlaceholderText("Measured continuity along each constrained boundary appears here.");
    results_layout->addWidget(results_text);
    layout->addWidget(results_group, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    preview_btn = new QPushButton("Preview");
    preview_btn->setStyleSheet("background-color: #3498DB; color: white;");
    apply_btn = new QPushButton("Apply");
    apply_btn->setStyleSheet("background-color: #27AE60; color: white; font-weight: bold;");
    create_s3_btn = new QPushButton("Create S3 (Hermite Blend)");
    create_s3_btn->setStyleSheet("background-color: #9B59B6; color: white; font-weight: bold;");
    create_s3_btn->setToolTip("Create S3 blend surface from S1 and S2 using Hermite interpolation\n"
                              "(Requires both S1 and S2 to be created first)");
    // Enabled by apply_constraints once S1 and S2 both exist; the S_final button below waits in
    // the same way for S3.
    create_s3_btn->setEnabled(false);
    create_sfinal_btn = new QPushButton("Create S_final (S1+S2-S3)");
    create_sfinal_btn->setEnabled(false);
    auto* close_button = new QPushButton("Close");
    for (QPushButton* button : {preview_btn, apply_btn, create_s3_btn, create_sfinal_btn, close_button}) {
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    // -1 stands for the editing surface; the slots use 0 to 3.
    connect(pick_editing_button, &QPushButton::clicked, this, [this] { start_surface_picking(-1); });
    connect(editing_surface_combo, &QComboBox::currentIndexChanged, this, [this] {
        if (auto_match_checkbox->isChecked()) {
            auto_match_boundaries();
        }
    });
    // The boundary lists are locked or unlocked before matching. Matching still works on locked
    // lists, since a disabled combo box only refuses the user, not setCurrentIndex.
    connect(auto_match_checkbox, &QCheckBox::toggled, this, [this](bool automatic) {
        enable_boundary_choice();
        if (automatic) {
            auto_match_boundaries();
        }
    });
    for (Slot& slot : constraint_slots) {
        // Choosing a surface also changes whether its Pick Boundary button may be used, so the
        // enabled states are refreshed even when matching is off.
        connect(slot.surface_combo, &QComboBox::currentIndexChanged, this, [this] {
            enable_boundary_choice();
            if (auto_match_checkbox->isChecked()) {
                auto_match_boundaries();
            }
        });
    }
    // The check box was ticked before its signal was connected, so the first enabled states have
    // to be set by this direct call.
    enable_boundary_choice();
    connect(scale_factor_slider, &QSlider::valueChanged, this, &ApplyConstraintsDialog::on_scale_factor_changed);
    connect(resolution_slider, &QSlider::valueChanged, this,
            [this](int value) { resolution_label->setText(QString::number(value)); });
    connect(preview_btn, &QPushButton::clicked, this, &ApplyConstraintsDialog::preview_constraints);
    connect(apply_btn, &QPushButton::clicked, this, [this] { apply_constraints(false); });
    connect(create_s3_btn, &QPushButton::clicked, this, &ApplyConstraintsDialog::create_s3_hermite_surface);
    connect(create_sfinal_btn, &QPushButton::clicked, this, &ApplyConstraintsDialog::create_final_blend_surface);
    connect(close_button, &QPushButton::clicked, this, &QDialog::reject);
}

// Fills all five lists with their signals blocked. Otherwise every insertion that moves the
// current index would start a round of boundary matching on half-filled lists.
void ApplyConstraintsDialog::fill_surface_lists()
{
    std::vector<QComboBox*> lists{editing_surface_combo};
    for (Slot& slot : constraint_slots) {
        lists.push_back(slot.surface_combo);
    }
    for (QComboBox* list : lists) {
        list->blockSignals(true);
    }
    // The slots are named one by one here, so this call has to be kept in step with the size of
    // constraint_slots.
    continuity_dialogs::fill_surface_lists(cad_app, {editing_surface_combo, constraint_slots[0].surface_combo,
                                                     constraint_slots[1].surface_combo, constraint_slots[2].surface_combo,
                                                     constraint_slots[3].surface_combo});
    // A slot may stay empty; the editing surface list starts on its placeholder as well.
    for (QComboBox* list : lists) {
        // Valid data in row 0 means that a real surface is there, so an entry without data is put
        // above it. A list whose first row already has no data gets no second one. Entries without
        // data are how the rest of the dialog recognises an empty choice.
        if (list->itemData(0).isValid()) {
            list->insertItem(0, list == editing_surface_combo ? "-- Select Surface --" : "-- None --");
        }
        list->setCurrentIndex(0);
        list->blockSignals(false);
    }
}

// Boundaries can be set by hand only while auto-match is off. Picking one in the viewport also
// needs a surface in the slot, as the point is matched against that surface.
void ApplyConstraintsDialog::enable_boundary_choice()
{
    const bool by_hand = !auto_match_checkbox->isChecked();
    for (Slot& slot : constraint_slots) {
        slot.editing_boundary_combo->setEnabled(by_hand);
        slot.constraint_boundary_combo->setEnabled(by_hand);
        slot.pick_boundary_button->setEnabled(by_hand && slot.surface_combo->currentData().isValid());
    }
}

std::optional<int> ApplyConstraintsDialog::editing_surface() const
{
    const QVariant data = editing_surface_combo->currentData();
    return data.isValid() ? std::optional<int>(data.toInt()) : std::nullopt;
}

// Skips empty slots, so a position in the result is not a slot number: with only slots 0 and 2
// filled, slot 2 becomes pair 1. Nothing here stops two slots from naming the same editing
// boundary.
std::vector<ConstraintPair> ApplyConstraintsDialog::constraint_pairs() const
{
    std::vector<ConstraintPair> pairs;
    for (const Slot& slot : constraint_slots) {
        const QVariant data = slot.surface_combo->currentData();
        if (data.isValid()) {
            pairs.push_back({data.toInt(), slot.editing_boundary_combo->currentIndex(),
                             slot.constraint_boundary_combo->currentIndex()});
        }
    }
    return pairs;
}

// Leaves keep_own_speed at its default; apply_constraints sets it once it knows which families
// take part.
constraint_application::Settings ApplyConstraintsDialog::settings() const
{
    constraint_application::Settings s;
    s.continuity = g2_radio->isChecked() ? 2 : 1;
    // Turns the slider's hundredths back into a fraction: 15 gives 0.15.
    s.scale = scale_factor_slider->value() / 100.0;
    s.curves = resolution_slider->value();
    return s;
}

// Matches each filled slot on its own and stores the answer in the slot's combo boxes, where
// constraint_pairs reads it. Without an editing surface nothing changes.
void ApplyConstraintsDialog::auto_match_boundaries()
{
    const auto editing = editing_surface();
    if (!editing) {
        return;
    }
    for (Slot& slot : constraint_slots) {
        const QVariant data = slot.surface_combo->currentData();
        if (!data.isValid()) {
            continue;
        }
        const auto match = constraint_geometry::match_boundaries(*kernel, *editing, data.toInt());
        if (!match) {
            debug_config::debug_error("surface", "Failed to sample the boundaries of surface " +
                                                     std::to_string(data.toInt()));
            // The slot keeps the boundaries it had, and the remaining slots are still matched.
            continue;
        }
        slot.editing_boundary_combo->setCurrentIndex(match->first);
        slot.constraint_boundary_combo->setCurrentIndex(match->second);
    }
}

void ApplyConstraintsDialog::on_scale_factor_changed(int value)
{
    scale_factor_label->setText(QString::number(value / 100.0, 'f', 2));
    // A preview is started only when it has something to build. Without this test, moving the
    // slider in an empty dialog would bring up a warning box. Calling start on a running timer
    // restarts its delay.
    if (editing_surface() && !constraint_pairs().empty()) {
        preview_timer->start();
    }
}

// Puts a kernel surface into the model and then names it. False means only that the registration
// failed: with no application, no entity manager or no entry for the handle, the surface stays
// unnamed and the result is still true.
bool ApplyConstraintsDialog::register_named(int handle, const QString& name)
{
    if (!continuity_dialogs::register_surface(cad_app, *kernel, handle)) {
        return false;
    }
    if (cad_app != nullptr && cad_app->entity_lifecycle_manager != nullptr) {
        auto& entities = cad_app->entity_lifecycle_manager->entities;
        if (const auto found = entities.find(handle); found != entities.end()) {
            found->second.name = name.toStdString();
            cad_app->update_entity_browser();
        }
    }
    return true;
}

// Gives one line per pair, from measurements on the finished surface and not from the settings
// asked for. The seam is taken along the neighbour's boundary; the editing boundary serves only as
// a label.
QString ApplyConstraintsDialog::continuity_report(int surface, const std::vector<ConstraintPair>& pairs) const
{
    const bool g2 = g2_radio->isChecked();
    QStringList lines;
    for (const ConstraintPair& pair : pairs) {
        const auto seam = constraint_geometry::measure_seam(*kernel, surface, pair.surface, pair.constraint_boundary,
                                                            seam_samples);
        const QString where = QString("  %1 against surface %2 (%3): ")
                                  .arg(constraint_geometry::boundary_name(pair.editing_boundary))
                                  .arg(pair.surface)
                                  .arg(constraint_geometry::boundary_name(pair.constraint_boundary));
        if (!seam) {
            lines << where + "not available (the seam could not be measured)";
            continue;
        }
        QString line = where + QString("gap %1, normal angle %2°")
                                   .arg(seam->gap, 0, 'g', 4)
                                   .arg(seam->angle_degrees, 0, 'f', 3);
        if (g2) {
            line += QString(", curvature jump %1").arg(seam->curvature_jump, 0, 'g', 4);
        }
        // Once the edges are apart, a verdict on tangents or curvature would mislead, so the line
        // ends here. A gap of 0.002 stops at this point, while one of exactly 0.001 goes on to the
        // angle test.
        if (seam->gap > seam_gap_tolerance) {
            lines << line + QString(" — the edges do NOT meet (gap above %1)").arg(seam_gap_tolerance);
            continue;
        }
        // The limits are inclusive: an angle of exactly 1 degree still counts as agreement. The
        // curvature verdict is added separately, so a line can report a tangent failure and a
        // curvature match together.
        line += seam->angle_degrees <= g1_angle_tolerance_degrees
                    ? QString(" — tangent planes agree within %1°").arg(g1_angle_tolerance_degrees)
                    : QString(" — tangent planes do NOT agree");
        if (g2) {
            line += seam->curvature_jump <= g2_curvature_tolerance
                        ? QString(", curvature continuous within %1").arg(g2_curvature_tolerance)
                        : QString(", curvature NOT continuous");
        }
        lines << line;
    }
    return lines.join('\n');
}

// Works in three stages: read the pairs, build one surface per family that has pairs, then
// register and report. `preview_mode` changes only the names, the heading and where the handles
// are kept.
void ApplyConstraintsDialog::apply_constraints(bool preview_mode)
{
    const auto editing = editing_surface();
    if (!editing) {
        show_message(QMessageBox::Warning, "No Surface", "Please select an editing surface first.");
        return;
    }
    // Old previews go before the new run, so at most one set of them is in the model. This comes
    // after the check for an editing surface, so a run refused there leaves the present preview
    // alone.
    clear_preview();
    // Has to come before constraint_pairs, which reads the boundaries that matching writes.
    if (auto_match_checkbox->isChecked()) {
        auto_match_boundaries();
    }
    const std::vector<ConstraintPair> pairs = constraint_pairs();
    if (pairs.empty()) {
        show_message(QMessageBox::Warning, "No Constraints", "Please assign at least one constraint surface!");
        return;
    }
    constraint_application::Settings run_settings = settings();
    std::vector<std::pair<Family, std::vector<ConstraintPair>>> families;
    // Sorts the pairs by the family of their editing boundary, S1 first. Pairs on U Min and V Max
    // give two families with one pair each; pairs on U Min and U Max give one family with two.
    for (const Family family : {Family::s1, Family::s2}) {
        std::vector<ConstraintPair> own;
        for (const ConstraintPair& pair : pairs) {
            if (constraint_application::family_of(pair.editing_boundary) == family) {
                own.push_back(pair);
            }
        }
        // A family without pairs is left out, so no surface is built for it and it takes no share
        // of the progress.
        if (!own.empty()) {
            families.emplace_back(family, own);
        }
    }
    // With constraints on adjacent edges S1 and S2 must agree at the corners they share.
    run_settings.keep_own_speed = families.size() == 2;
    // Both surfaces are made before either enters the model, so a failure or a Cancel leaves none.
    std::vector<std::pair<Family, int>> made;
    {
        // The block ends the progress object's life before registration starts. With two families
        // of 10 curves the total is 20.
        RunProgress progress(this, "Applying constraints...", int(families.size()) * run_settings.curves);
        int offset = 0;
        for (const auto& [family, own] : families) {
            const auto result = constraint_application::constrained_surface(
                *kernel, *editing, family, own, run_settings,
                [&](int done, int) { return progress.advance(offset + done); });
            offset += run_settings.curves;
            if (!result.surface) {
                // Surfaces finished earlier in this run are not yet in the model, so deleting them
                // in the kernel is enough.
                for (const auto& [_, handle] : made) {
                    kernel->delete_surface(handle);
                }
                // A cancel is the user's own choice and gets no error box, only the note in the
                // results field.
                if (!result.cancelled) {
                    show_message(QMessageBox::Critical, "Error",
                                 QString("Failed to create %1 surface: %2").arg(family_name(family), result.failure));
                }
                results_text->setPlainText(result.cancelled ? "Cancelled: no surface was kept."
                                                            : "Failed: " + result.failure);
                return;
            }
            // Added in the same order as `families`, and a failure leaves the function, so made[i]
            // and families[i] belong together in the loop below.
            made.emplace_back(family, *result.surface);
        }
    }
    QStringList report;
    report << (preview_mode ? "PREVIEW: constrained surfaces (removed on the next preview, Apply or closing):"
                            : "Constrained surfaces created:");
    for (std::size_t i = 0; i < made.size(); ++i) {
        const auto [family, handle] = made[i];
        const QString name = preview_mode ? "[PREVIEW] " + family_name(family) + " Constrained"
                                          : "Constrained Surface " + family_name(family);
        if (!register_named(handle, name)) {
            // The surfaces after this one have not been registered and no handle list knows them,
            // so they are deleted here or they would stay in the kernel unowned.
            for (std::size_t j = i + 1; j < made.size(); ++j) {
                kernel->delete_surface(made[j].second);
            }
            show_message(QMessageBox::Critical, "Error",
                         QString("Surface %1 could not be added to the model").arg(handle));
            return;
        }
        // Preview handles stay out of s1_handle and s2_handle, so S3 cannot be built on a surface
        // that the next preview removes.
        if (preview_mode) {
            preview_surface_handles.push_back(handle);
        } else {
            (family == Family::s1 ? s1_handle : s2_handle) = handle;
        }
        report << QString("%1: handle %2").arg(family_name(family)).arg(handle)
               << continuity_report(handle, families[i].second);
    }
    // Tests the members and not this run's results, so S1 and S2 may come from two separate Apply
    // runs.
    if (!preview_mode && s1_handle && s2_handle) {
        create_s3_btn->setEnabled(true);
        report << "" << "Both S1 and S2 exist: Create S3, then S_final, to meet all constraints at once.";
    }
    results_text->setPlainText(report.join('\n'));
}

void ApplyConstraintsDialog::preview_constraints()
{
    // A click on Preview may come while a delayed one is pending; stopping the timer keeps the
    // same preview from being built twice.
    preview_timer->stop();
    apply_constraints(true);
}

void ApplyConstraintsDialog::clear_preview()
{
    if (preview_surface_handles.empty()) {
        return;
    }
    // The member list is emptied before anything is discarded, so a nested or later call finds
    // nothing left and no handle is discarded twice.
    const std::vector<int> handles = std::exchange(preview_surface_handles, {});
    for (const int handle : handles) {
        continuity_dialogs::discard_surface(cad_app, *kernel, handle);
    }
    // The views are refreshed once after all surfaces are gone, not once per surface.
    if (cad_app != nullptr) {
        cad_app->update_viewport();
        cad_app->update_entity_browser();
    }
    debug_config::debug_success("kernel", "Preview cleared: " + std::to_string(handles.size()) + " surface(s)");
}

// Aligns S1 with S2, blends S3 from the two and registers whatever is new. The member handles
// change only after the matching registration has succeeded.
void ApplyConstraintsDialog::create_s3_hermite_surface()
{
    if (!s1_handle || !s2_handle) {
        show_message(QMessageBox::Warning, "Error",
                     QString("Both S1 and S2 must exist to create S3\n\nCurrent state: S1=%1, S2=%2\n\n"
                             "Please create both S1 (U-direction) and S2 (V-direction) first.")
                         .arg(s1_handle ? "✅" : "❌", s2_handle ? "✅" : "❌"));
        return;
    }
    QString failure;
    // The answer may be S1's own handle or that of a new surface; the code below tells them apart
    // by comparing handles.
    const auto aligned = constraint_application::aligned_s1(*kernel, *s1_handle, *s2_handle, failure);
    if (!aligned) {
        show_message(QMessageBox::Critical, "Error", "Failed to create S3: " + failure);
        return;
    }
    // A set, because two slots may name the same editing boundary and it should count once. The
    // boundaries are read from the dialog as it stands now.
    std::set<int> constrained;
    for (const ConstraintPair& pair : constraint_pairs()) {
        constrained.insert(pair.editing_boundary);
    }
    const auto s3 = constraint_application::hermite_s3(*kernel, *aligned, *s2_handle, constrained, failure);
    // Must be worked out before s1_handle is replaced below, since afterwards the two handles
    // would be equal. With S1 as 12 and an aligned surface 15 it is true; with 12 and 12 it is
    // false.
    const bool copied = *aligned != *s1_handle;
    if (!s3) {
        // Only a new aligned surface is deleted. When the handles are equal it is S1 itself, which
        // the model still holds.
        if (copied) {
            kernel->delete_surface(*aligned);
        }
        show_message(QMessageBox::Critical, "Error", "Failed to create S3: " + failure);
        return;
    }
    if (copied && !register_named(*aligned, QString("S1_Aligned_%1").arg(*aligned))) {
        kernel->delete_surface(*s3);
        show_message(QMessageBox::Critical, "Error", "Failed to create S3: the aligned S1 could not be added");
        return;
    }
    if (copied) {
        // S_final has to be combined from the same S1 that S3 was blended from, so the aligned
        // surface takes over as S1.
        s1_handle = aligned;
    }
    if (!register_named(*s3, QString("S3_Hermite_Blend_%1").arg(*s3))) {
        show_message(QMessageBox::Critical, "Error", "Failed to create S3: the model did not take it");
        return;
    }
    s3_handle = s3;
    create_sfinal_btn->setEnabled(true);
    results_text->append(QString("\nS3 (Hermite blend of the lofted boundaries): handle %1%2")
                             .arg(*s3)
                             .arg(copied ? QString(", S1 laid like S2 as handle %1").arg(*aligned) : QString()));
}

// Combines the three stored surfaces and then measures the result against the pairs now chosen in
// the dialog. Where S2 and S3 coincide they cancel out and S1 remains: coordinates 5, 3 and 3 give
// 5 + 3 - 3 = 5.
void ApplyConstraintsDialog::create_final_blend_surface()
{
    if (!s1_handle || !s2_handle || !s3_handle) {
        show_message(QMessageBox::Warning, "Missing Surfaces", "S1, S2 and S3 must exist to create S_final.");
        return;
    }
    QString failure;
    const auto result = constraint_application::final_surface(*kernel, *s1_handle, *s2_handle, *s3_handle, failure);
    if (!result) {
        show_message(QMessageBox::Critical, "Error", "Failed to create S_final: " + failure);
        return;
    }
    if (!register_named(*result, QString("S_final_%1").arg(*result))) {
        show_message(QMessageBox::Critical, "Error", "Failed to create S_final: the model did not take it");
        return;
    }
    final_handle = result;
    // Measured once and used both in the results field and in the message, so the two show the
    // same figures.
    const QString report = continuity_report(*result, constraint_pairs());
    results_text->append(QString("\nS_final = S1 + S2 - S3: handle %1\n").arg(*result) + report);
    show_message(QMessageBox::Information, "S_final Created",
                 QString("S_final created: handle %1\n\nMeasured along each constrained boundary:\n%2")
                     .arg(*result)
                     .arg(report));
}

// Remembers which list the picked surface is meant for, as the picker's callback delivers only a
// handle. The target is stored before picking starts, so it is in place when the callback comes.
void ApplyConstraintsDialog::start_surface_picking(int target)
{
    picking_target_ = target;
    if (!picking->start()) {
        show_message(QMessageBox::Warning, "No Application", "No CAD application reference available.");
    }
}

void ApplyConstraintsDialog::on_surface_picked(int handle)
{
    // A negative target has to be sorted out first: converted to std::size_t it would index far
    // outside the slots.
    QComboBox* list =
        picking_target_ < 0 ? editing_surface_combo : constraint_slots[std::size_t(picking_target_)].surface_combo;
    const int index = list->findData(handle);
    // A surface the lists leave out is not taken, and picking goes on.
    if (index < 0) {
        return;
    }
    // Picking ends before the index changes, because that change can set off boundary matching
    // through the connected signal.
    picking->stop();
    list->setCurrentIndex(index);
}

// One picked point settles both sides of a slot's pair, so an editing surface is needed as well as
// the slot's own, which the button's enabled state already asks for.
void ApplyConstraintsDialog::start_boundary_picking(int slot)
{
    boundary_picking_slot_ = slot;
    if (!editing_surface()) {
        show_message(QMessageBox::Warning, "No Surface", "Please select an editing surface first.");
        return;
    }
    if (!boundary_picking->start()) {
        show_message(QMessageBox::Warning, "No Application", "No CAD application reference available.");
    }
}

// Looks for the boundary nearest to the point on each surface separately and sets both lists, or
// neither if one search fails. One point ends the picking, whatever comes of it.
void ApplyConstraintsDialog::on_boundary_point_picked(double x, double y, double z)
{
    boundary_picking->stop();
    Slot& slot = constraint_slots[std::size_t(boundary_picking_slot_)];
    // Both choices are read again here, since they may have changed between the start of picking
    // and the click.
    const auto editing = editing_surface();
    const QVariant neighbour = slot.surface_combo->currentData();
    if (!editing || !neighbour.isValid()) {
        return;
    }
    const auto editing_boundary = SurfacePairSelector::nearest_boundary(*kernel, *editing, x, y, z);
    const auto constraint_boundary = SurfacePairSelector::nearest_boundary(*kernel, neighbour.toInt(), x, y, z);
    if (!editing_boundary || !constraint_boundary) {
        show_message(QMessageBox::Warning, "Boundary Not Found", "The surfaces' boundaries could not be sampled.");
        return;
    }
    slot.editing_boundary_combo->setCurrentIndex(*editing_boundary);
    slot.constraint_boundary_combo->setCurrentIndex(*constraint_boundary);
}

// The preview goes before the base class handles the event. If that leads on to done(), the second
// clear_preview finds an empty list.
void ApplyConstraintsDialog::closeEvent(QCloseEvent* event)
{
    clear_preview();
    QDialog::closeEvent(event);
}

// Accepting and rejecting a dialog both pass through here. The timer and the pickers are stopped
// before the preview is cleared, so that none of them can start new work on a dialog that is
// finishing.
void ApplyConstraintsDialog::done(int result)
{
    preview_timer->stop();
    picking->stop();
    boundary_picking->stop();
    clear_preview();
    QDialog::done(result);
}
