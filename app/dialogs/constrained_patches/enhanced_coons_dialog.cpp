/*
 * Lets the user collect four boundary curves with continuity constraints, then validates,
 * previews, measures or stores the patch the kernel builds from them. Curves from the list or the
 * view pass through fill_slot into boundary_handles, and coons_request joins them with the
 * controls into the request that validation, preview and creation share. The preview is a kernel
 * surface of its own in surface_handle with a temporary actor, both released by discard_preview.
 * Changes restart a timer that rebuilds a preview once one has been made. Curve and neighbour
 * picking share one status label, so starting one ends the other.
 */
#include "dialogs/constrained_patches/enhanced_coons_dialog.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "dialogs/constrained_patches/boundary_constraint_widgets.h"
#include "dialogs/constrained_patches/model_lookup.h"
#include "dialogs/network_surfaces/boundary_curve_selection.h"
#include "dialogs/surface_curves/viewport_picking.h"
#include "entities/vtk_geometry_factory.h"
#include "gui/enhanced_vtk_widget.h"
#include "gui/no_effect.h"
#include "gui/text_tones.h"
#include "gui/whole_value_spin_box.h"

#include <vtkActor.h>
#include <vtkProperty.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <set>

using constrained_coons::BoundaryMeasurement;
using constrained_coons::CoonsRequest;

namespace {

// Indexed by slot, and the slot number is also the boundary number used by the constraint editors
// and the kernel's arrays. The order bottom, top, left, right therefore has to be the same in both
// tables.
constexpr const char* slot_labels[EnhancedCoonsPatchDialog::slot_count] = {"U0 (Bottom)", "U1 (Top)", "V0 (Left)",
                                                                          "V1 (Right)"};
constexpr const char* editor_labels[EnhancedCoonsPatchDialog::slot_count] = {
    "U0 Boundary (v=0 - Bottom)", "U1 Boundary (v=1 - Top)", "V0 Boundary (u=0 - Left)", "V1 Boundary (u=1 - Right)"};

QString action_style(const char* colour, const char* hover)
{
    return QString("QPushButton { background-color: %1; color: white; font-weight: bold; padding: 8px 16px; "
                   "border-radius: 4px; } QPushButton:hover { background-color: %2; }")
        .arg(colour, hover);
}

QString degrees(double value) { return QString::number(value, 'f', 4) + "°"; }

} // namespace

EnhancedCoonsPatchDialog::EnhancedCoonsPatchDialog(VellaroApplication* cad_app_)
    : cad_app(cad_app_), kernel(&surface_curve_dialogs::dialog_kernel(cad_app_, own_kernel_)),
      show_message(surface_curve_dialogs::message_boxes_for(this))
{
    update_timer = new QTimer(this);
    // Starting a running timer sets its countdown back, so a burst of changes, such as typing
    // several digits, leads to one rebuild after the last of them.
    update_timer->setSingleShot(true);
    connect(update_timer, &QTimer::timeout, this, &EnhancedCoonsPatchDialog::apply_real_time_updates);
    setWindowTitle("Create Enhanced Coons Patch (G1/G2)");
    setMinimumSize(1200, 900);
    resize(1400, 1000);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    auto* title = new QLabel("Enhanced Coons Patch with G1/G2 Constraints");
    title->setStyleSheet("font: bold 18px; color: palette(window-text); margin-bottom: 5px;");
    layout->addWidget(title);
    auto* subtitle = new QLabel("Four boundary curves; each boundary may meet a neighbouring surface with tangent (G1) "
                                "or curvature (G2) continuity, or follow a tangent and curvature you type.");
    subtitle->setStyleSheet("color: palette(window-text); font: 12px; margin-bottom: 15px;");
    subtitle->setWordWrap(true);
    layout->addWidget(subtitle);
    picking_status_label = boundary_curve_selection::make_picking_status_label();
    layout->addWidget(picking_status_label);

    tab_widget = new QTabWidget;
    // The three builders create the lists, buttons and inputs that the connections further down
    // refer to, so they have to run before those.
    tab_widget->addTab(create_basic_tab(), "Basic Parameters");
    tab_widget->addTab(create_constraints_tab(), "Continuity Constraints");
    tab_widget->addTab(create_analysis_tab(), "Analysis & Validation");
    layout->addWidget(tab_widget);

    auto* buttons = new QHBoxLayout;
    preview_button = new QPushButton("Preview Surface");
    preview_button->setStyleSheet(action_style("#2196F3", "#1976D2"));
    analyze_button = new QPushButton("Analyze Continuity");
    analyze_button->setStyleSheet(action_style("#FF9800", "#F57C00"));
    help_button = new QPushButton("Help");
    create_button = new QPushButton("Create Enhanced Coons Patch");
    create_button->setStyleSheet(action_style("#4CAF50", "#388E3C"));
    cancel_button = new QPushButton("Cancel");
    buttons->addWidget(preview_button);
    buttons->addWidget(analyze_button);
    buttons->addStretch();
    buttons->addWidget(help_button);
    buttons->addWidget(create_button);
    buttons->addWidget(cancel_button);
    layout->addLayout(buttons);

    connect(add_curve_button, &QPushButton::clicked, this, &EnhancedCoonsPatchDialog::add_curve_to_boundary);
    connect(available_curves_list, &QListWidget::itemDoubleClicked, this,
            &EnhancedCoonsPatchDialog::add_curve_to_boundary);
    connect(remove_curve_button, &QPushButton::clicked, this, &EnhancedCoonsPatchDialog::remove_curve_from_boundary);
    connect(pick_curve_button, &QPushButton::clicked, this, [this] {
        if (picking_status_label->isVisible()) {
            cancel_curve_picking();
        } else {
            start_curve_picking();
        }
    });
    connect(clear_all_button, &QPushButton::clicked, this, &EnhancedCoonsPatchDialog::clear_all_curves);
    connect(validate_button, &QPushButton::clicked, this, &EnhancedCoonsPatchDialog::validate_boundary_curves);
    connect(enable_all_g1_button, &QPushButton::clicked, this, [this] { set_all_constraints(1); });
    connect(enable_all_g2_button, &QPushButton::clicked, this, [this] { set_all_constraints(2); });
    connect(disable_all_button, &QPushButton::clicked, this, &EnhancedCoonsPatchDialog::disable_all_constraints);
    connect(auto_extract_button, &QPushButton::clicked, this, &EnhancedCoonsPatchDialog::auto_extract_constraints);
    // The button asks for message boxes; the timer runs the same method without them.
    connect(preview_button, &QPushButton::clicked, this, [this] { preview_surface(true); });
    connect(analyze_button, &QPushButton::clicked, this, &EnhancedCoonsPatchDialog::analyze_continuity);
    connect(create_button, &QPushButton::clicked, this, &EnhancedCoonsPatchDialog::create_surface);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    connect(help_button, &QPushButton::clicked, this, &EnhancedCoonsPatchDialog::show_help);
    // These inputs already hold their start values here, so opening the dialog schedules no
    // update.
    connect(tolerance_input, &QDoubleSpinBox::valueChanged, this, &EnhancedCoonsPatchDialog::schedule_real_time_update);
    connect(subdivision_input, &QSpinBox::valueChanged, this, &EnhancedCoonsPatchDialog::schedule_real_time_update);
    connect(basic_continuity_combo, &QComboBox::currentIndexChanged, this,
            &EnhancedCoonsPatchDialog::schedule_real_time_update);

    // Picking holds this dialog only through a guarded pointer and is switched off on every end.
    curve_picking_ = new ViewportPicking(ViewportPicking::Kind::curve, cad_app, this,
                                         [this](int handle) { on_curve_picked(handle); });
    neighbor_picking_ = new ViewportPicking(ViewportPicking::Kind::surface, cad_app, this,
                                            [this](int handle) { on_neighbor_picked(handle); });
    // When the picking is taken over, the dialog runs its own cancel method, which brings the
    // button and the status label back in line with the picking having ended.
    connect(curve_picking_, &ViewportPicking::taken_over, this, &EnhancedCoonsPatchDialog::cancel_curve_picking);
    connect(neighbor_picking_, &ViewportPicking::taken_over, this,
            &EnhancedCoonsPatchDialog::cancel_neighbor_picking);
    // Qt emits finished for accept and reject alike, so creating, cancelling and closing all come
    // through here. The timer has to be stopped, because a pending update could otherwise build a
    // new preview after the dialog has closed.
    connect(this, &QDialog::finished, this, [this] {
        update_timer->stop();
        cancel_curve_picking();
        cancel_neighbor_picking();
        discard_preview();
    });

    populate_available_curves();
    populate_neighbor_surfaces();
    // With all slots empty this disables Validate, Preview and Create from the start.
    update_validation_status();
}

// Covers a dialog that is destroyed without having finished. After a normal end the preview is
// already gone and discard_preview finds nothing left to release. The pickings are stopped
// directly, without the cancel methods, which would also update the button and the label.
EnhancedCoonsPatchDialog::~EnhancedCoonsPatchDialog()
{
    curve_picking_->stop();
    neighbor_picking_->stop();
    discard_preview();
}

QString EnhancedCoonsPatchDialog::slot_label(int index) { return slot_labels[index]; }

QWidget* EnhancedCoonsPatchDialog::create_basic_tab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    add_curve_button = new QPushButton("Add to Boundary →");
    remove_curve_button = new QPushButton("← Remove");
    pick_curve_button = boundary_curve_selection::make_pick_from_viewport_button();
    clear_all_button = new QPushButton("Clear All");
    validate_button = new QPushButton("Validate");
    const auto selection = boundary_curve_selection::make_curve_selection_group(
        {add_curve_button, remove_curve_button, pick_curve_button, clear_all_button, validate_button});
    available_curves_list = selection.available;
    boundary_curves_list = selection.selected;
    layout->addWidget(selection.group);

    auto* parameters = new QGroupBox("Surface Parameters");
    auto* form = new QFormLayout(parameters);
    tolerance_input = new WholeValueSpinBox;
    // The decimals come before the range and the value: with Qt's default of two, 1e-9, 1e-3 and
    // 1e-6 would be rounded to zero.
    tolerance_input->setDecimals(9);
    tolerance_input->setRange(1e-9, 1e-3);
    tolerance_input->setValue(1e-6);
    form->addRow("Tolerance:", tolerance_input);
    subdivision_input = new QSpinBox;
    subdivision_input->setRange(1, 10);
    subdivision_input->setValue(4);
    form->addRow("Subdivision Level:", subdivision_input);
    basic_continuity_combo = new QComboBox;
    // The index of the entry goes to the kernel as the continuity number and is compared with the
    // boundaries' requests, so the entries have to stay in the order G0, G1, G2.
    basic_continuity_combo->addItems({"G0 (Position)", "G1 (Tangent)", "G2 (Curvature)"});
    basic_continuity_combo->setCurrentIndex(1);
    form->addRow("Default Continuity:", basic_continuity_combo);
    layout->addWidget(parameters);
    layout->addStretch();
    return tab;
}

QWidget* EnhancedCoonsPatchDialog::create_constraints_tab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    auto* instruction = new QLabel("Configure individual boundary constraints for professional surface continuity "
                                   "control. With \"Auto-detect from selection\" choose or pick the neighbouring "
                                   "surface the boundary meets.");
    instruction->setStyleSheet("color: palette(window-text); font: 11px; margin-bottom: 10px;");
    instruction->setWordWrap(true);
    layout->addWidget(instruction);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* content_layout = new QVBoxLayout(content);
    // Editor i is stored at place i and is given i as its boundary number. on_neighbor_picked
    // depends on that when it uses the number from the signal as an index into this list.
    for (int i = 0; i < slot_count; ++i) {
        auto* editor = new BoundaryConstraintWidget(editor_labels[i], i);
        connect(editor, &BoundaryConstraintWidget::constraintChanged, this,
                &EnhancedCoonsPatchDialog::schedule_real_time_update);
        connect(editor, &BoundaryConstraintWidget::neighborPickRequested, this,
                &EnhancedCoonsPatchDialog::start_neighbor_picking);
        boundary_constraint_widgets.push_back(editor);
        content_layout->addWidget(editor);
    }
    content_layout->addStretch();
    scroll->setWidget(content);
    layout->addWidget(scroll);

    auto* global = new QGroupBox("Global Constraint Controls");
    auto* global_layout = new QHBoxLayout(global);
    enable_all_g1_button = new QPushButton("Enable All G1");
    enable_all_g2_button = new QPushButton("Enable All G2");
    disable_all_button = new QPushButton("Disable All");
    auto_extract_button = new QPushButton("Auto-Extract from Neighbors");
    global_layout->addWidget(enable_all_g1_button);
    global_layout->addWidget(enable_all_g2_button);
    global_layout->addWidget(disable_all_button);
    global_layout->addStretch();
    global_layout->addWidget(auto_extract_button);
    layout->addWidget(global);
    return tab;
}

QWidget* EnhancedCoonsPatchDialog::create_analysis_tab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    auto* tools = new QGroupBox("Continuity Analysis Tools");
    auto* tools_layout = new QVBoxLayout(tools);
    auto* displays = new QHBoxLayout;
    zebra_stripes_check = new QCheckBox("Zebra Stripes Analysis");
    curvature_combs_check = new QCheckBox("Curvature Combs");
    deviation_analysis_check = new QCheckBox("Deviation Analysis");
    for (QCheckBox* check : {zebra_stripes_check, curvature_combs_check, deviation_analysis_check}) {
        displays->addWidget(check);
    }
    displays->addStretch();
    tools_layout->addLayout(displays);
    tools_layout->addWidget(without_effect_note(
        {zebra_stripes_check, curvature_combs_check, deviation_analysis_check},
        "the analysis measures the boundaries only; zebra stripes and curvature combs are in the Analyze menu"));
    analysis_results = new QPlainTextEdit("Preview the surface, then press \"Analyze Continuity\" to measure each "
                                          "constrained boundary.");
    analysis_results->setReadOnly(true);
    analysis_results->setMaximumHeight(200);
    tools_layout->addWidget(analysis_results);
    layout->addWidget(tools);
    auto* status = new QGroupBox("Validation Status");
    auto* status_layout = new QVBoxLayout(status);
    validation_status = new QLabel("Ready for constraint validation...");
    validation_status->setWordWrap(true);
    validation_status->setStyleSheet("color: palette(window-text); font: 11px;");
    status_layout->addWidget(validation_status);
    layout->addWidget(status);
    layout->addStretch();
    return tab;
}

// --- Boundary curves -------------------------------------------------------------------------------

std::optional<QString> EnhancedCoonsPatchDialog::registered_name(int handle, bool surface) const
{
    // The lists and the checks of picked objects go through this same lookup, so a handle that
    // gets no name here can neither be listed nor be picked.
    const auto entity = constrained_patches::model_entity(
        cad_app, *kernel, handle, surface ? kernel_handles::HandleKind::surface : kernel_handles::HandleKind::curve);
    return entity ? std::optional<QString>(entity->first) : std::nullopt;
}

void EnhancedCoonsPatchDialog::populate_available_curves()
{
    available_curves_list->clear();
    // Only the model's curves: a kernel object the registry does not hold is no part of the model.
    for (const auto& [handle, entity] : surface_curve_dialogs::model_entities(cad_app)) {
        // The model's entities come unsorted by kind; those that get no name as a curve are passed
        // over.
        if (const auto name = registered_name(handle, false)) {
            auto* item = new QListWidgetItem(QString("%1 (%2)").arg(*name, QString::fromStdString(entity.type)));
            // add_curve_to_boundary reads the handle back from this role, so the text is free to
            // change.
            item->setData(Qt::UserRole, handle);
            available_curves_list->addItem(item);
        }
    }
}

void EnhancedCoonsPatchDialog::populate_neighbor_surfaces()
{
    std::vector<std::pair<int, QString>> surfaces;
    for (const auto& [handle, entity] : surface_curve_dialogs::model_entities(cad_app)) {
        if (const auto name = registered_name(handle, true)) {
            surfaces.emplace_back(handle, QString("%1 (handle %2)").arg(*name).arg(handle));
        }
    }
    // Each editor keeps its own earlier choice if that surface is still listed. The refill emits
    // no signal, so it can be repeated while the dialog is open without setting off a preview
    // update.
    for (BoundaryConstraintWidget* editor : boundary_constraint_widgets) {
        editor->set_neighbor_surfaces(surfaces);
    }
}

int EnhancedCoonsPatchDialog::filled_slots() const
{
    int filled = 0;
    for (const auto& handle : boundary_handles) {
        filled += handle ? 1 : 0;
    }
    return filled;
}

// Takes the lowest free slot, so the order of adding decides which side a curve becomes: with slot
// 1 emptied out of a full set, the next curve is the top boundary. Returns false and changes
// nothing when all four are taken. Callers have to rule out a curve that is already used, since
// that is not checked here.
bool EnhancedCoonsPatchDialog::fill_slot(int curve_handle, const QString& text)
{
    for (int slot = 0; slot < slot_count; ++slot) {
        if (!boundary_handles[slot]) {
            boundary_curves[slot] = text;
            boundary_handles[slot] = curve_handle;
            auto* item = new QListWidgetItem(slot_label(slot) + ": " + text);
            // The slot is kept with the item because rows and slots can differ: after the top
            // curve is removed and another added, slot 1 stands in the last row.
            item->setData(Qt::UserRole, slot);
            boundary_curves_list->addItem(item);
            update_validation_status();
            schedule_real_time_update();
            return true;
        }
    }
    return false;
}

void EnhancedCoonsPatchDialog::add_curve_to_boundary()
{
    const QListWidgetItem* item = available_curves_list->currentItem();
    if (item == nullptr) {
        show_message(QMessageBox::Warning, "Selection Required", "Please select a curve to add.");
        return;
    }
    const int handle = item->data(Qt::UserRole).toInt();
    // The slots are optionals, and an empty one compares unequal to any handle, so partly filled
    // boundaries need no special case.
    if (std::find(boundary_handles.begin(), boundary_handles.end(), handle) != boundary_handles.end()) {
        show_message(QMessageBox::Warning, "Already Selected", "This curve already bounds the patch.");
        return;
    }
    if (!fill_slot(handle, item->text())) {
        show_message(QMessageBox::Information, "Boundaries Full", "All four boundary slots are occupied.");
    }
}

void EnhancedCoonsPatchDialog::remove_curve_from_boundary()
{
    QListWidgetItem* item = boundary_curves_list->currentItem();
    if (item == nullptr) {
        show_message(QMessageBox::Warning, "Selection Required", "Please select a boundary curve to remove.");
        return;
    }
    // Read before the item is deleted below. Other curves keep their slots, so removing one leaves
    // a gap and does not move the rest to other sides.
    const int slot = item->data(Qt::UserRole).toInt();
    boundary_curves[slot].reset();
    boundary_handles[slot].reset();
    // takeItem gives the item up to the caller, who has to delete it.
    delete boundary_curves_list->takeItem(boundary_curves_list->row(item));
    update_validation_status();
    schedule_real_time_update();
}

void EnhancedCoonsPatchDialog::clear_all_curves()
{
    boundary_curves = {};
    boundary_handles = {};
    boundary_curves_list->clear();
    update_validation_status();
    // If a preview has been made, the delayed update finds no complete request and takes the
    // preview out of the view.
    schedule_real_time_update();
}

void EnhancedCoonsPatchDialog::update_validation_status()
{
    const int filled = filled_slots();
    // The starting text and tone are those for four filled slots; the cases below replace them.
    QString text = "Ready for validation and creation";
    TextTone tone = TextTone::success;
    if (filled == 0) {
        text = "Select boundary curves to begin";
        tone = TextTone::hint;
    } else if (filled < slot_count) {
        // With three slots filled this reads "Need 1 more boundary curves".
        text = QString("Need %1 more boundary curves").arg(slot_count - filled);
        tone = TextTone::warning;
    }
    validation_status->setText(text);
    validation_status->setStyleSheet(text_tones::style(tone) + " font-weight: bold;");
    // The three actions need a complete request. They still test for it themselves, so these
    // states are a hint to the user and not what the methods rely on.
    for (QPushButton* button : {validate_button, preview_button, create_button}) {
        button->setEnabled(filled == slot_count);
    }
}

void EnhancedCoonsPatchDialog::validate_boundary_curves()
{
    auto request = coons_request();
    if (!request) {
        show_message(QMessageBox::Warning, "Incomplete Selection",
                     "Please select all four boundary curves before validation.");
        return;
    }
    if (!kernel->library() || !kernel->library()->has("validate_coons_patch_curves")) {
        show_message(QMessageBox::Warning, "Validation Unavailable",
                     "The geometry kernel offers no Coons patch validation.");
        return;
    }
    const KernelCodeText validation = kernel->validate_coons_patch_curves(request->boundary_curves, request->tolerance);
    const QString text = QString::fromStdString(validation.text);
    // Here 0 means success, unlike in patch creation, where 0 and below mean failure and a
    // positive number is the new handle.
    if (validation.code == 0) {
        validation_status->setText("✅ Boundary curves validated successfully");
        validation_status->setStyleSheet(text_tones::style(TextTone::success) + " font-weight: bold;");
        show_message(QMessageBox::Information, "Validation Success",
                     "Boundary curves are compatible for Coons patch creation.");
    } else {
        validation_status->setText("❌ Validation failed: " + text);
        validation_status->setStyleSheet(text_tones::style(TextTone::error) + " font-weight: bold;");
        show_message(QMessageBox::Warning, "Validation Failed", "Validation failed:\n" + text);
    }
}

// Also called again after a pick that leaves slots open, so that the number of curves still needed
// is passed on anew.
void EnhancedCoonsPatchDialog::set_pick_button(bool picking)
{
    boundary_curve_selection::show_curve_picking(pick_curve_button, picking_status_label, picking,
                                                 slot_count - filled_slots());
}

void EnhancedCoonsPatchDialog::start_curve_picking()
{
    if (cad_app == nullptr) {
        show_message(QMessageBox::Warning, "No Application", "No CAD application reference available.");
        return;
    }
    if (filled_slots() == slot_count) {
        show_message(QMessageBox::Information, "Boundaries Full",
                     "All four boundary slots are occupied. Remove a curve first.");
        return;
    }
    // Has to come before the curve picking is shown: it hides the shared status label when a
    // neighbour was being picked, and doing so later would hide the curve prompt.
    cancel_neighbor_picking();
    // On failure the button and label have not been switched yet, so there is nothing to undo.
    if (!curve_picking_->start()) {
        show_message(QMessageBox::Information, "Manual Selection",
                     "Curves cannot be picked in the view now. Please use the curve list above.");
        return;
    }
    set_pick_button(true);
}

// Called whether or not a curve is being picked, for instance before neighbour picking starts and
// when the dialog finishes, so it has to work in both states.
void EnhancedCoonsPatchDialog::cancel_curve_picking()
{
    curve_picking_->stop();
    set_pick_button(false);
}

void EnhancedCoonsPatchDialog::on_curve_picked(int curve_handle)
{
    const auto name = registered_name(curve_handle, false);
    // A wrong object or a curve already in use is reported and the picking stays on, so the user
    // can click again at once.
    if (!name) {
        show_message(QMessageBox::Warning, "Invalid Curve", "The picked object is not a curve of the model.");
        return;
    }
    if (std::find(boundary_handles.begin(), boundary_handles.end(), curve_handle) != boundary_handles.end()) {
        show_message(QMessageBox::Warning, "Already Selected", "This curve already bounds the patch.");
        return;
    }
    // The slots can fill up from the curve list while the view is still in picking mode, so a pick
    // can arrive with no slot free; the picking then ends.
    if (!fill_slot(curve_handle, *name)) {
        cancel_curve_picking();
        show_message(QMessageBox::Information, "Boundaries Full", "All four boundary slots are occupied.");
        return;
    }
    // The fourth curve ends the picking by itself. With fewer, the prompt is shown again for the
    // remaining number.
    if (filled_slots() == slot_count) {
        cancel_curve_picking();
        show_message(QMessageBox::Information, "Selection Complete", "All four boundary curves selected!");
    } else {
        set_pick_button(true);
    }
}

// --- Constraints ------------------------------------------------------------------------------------

void EnhancedCoonsPatchDialog::start_neighbor_picking(int boundary_index)
{
    // Ends curve picking before the label is given its new text, as both modes write to the same
    // label.
    cancel_curve_picking();
    if (!neighbor_picking_->start()) {
        show_message(QMessageBox::Information, "Manual Selection",
                     "Surfaces cannot be picked in the view now. Please choose the neighbour from its list.");
        return;
    }
    // Set only once the picking has started: a value here is what marks a neighbour pick as under
    // way, for the cancel method and for incoming picks.
    neighbor_picking_boundary_ = boundary_index;
    picking_status_label->setText(
        QString("Click on the surface that %1 meets...").arg(editor_labels[boundary_index]));
    picking_status_label->show();
}

void EnhancedCoonsPatchDialog::cancel_neighbor_picking()
{
    neighbor_picking_->stop();
    // The label may be showing the prompt for curves, so it is hidden only when a neighbour was in
    // fact being picked.
    if (neighbor_picking_boundary_) {
        picking_status_label->hide();
    }
    neighbor_picking_boundary_.reset();
}

void EnhancedCoonsPatchDialog::on_neighbor_picked(int surface_handle_picked)
{
    // A pick that arrives after the cancel belongs to no boundary and is dropped.
    if (!neighbor_picking_boundary_) {
        return;
    }
    BoundaryConstraintWidget* editor = boundary_constraint_widgets[std::size_t(*neighbor_picking_boundary_)];
    if (registered_name(surface_handle_picked, true)) {
        // The surface may have been made after the dialog opened.
        populate_neighbor_surfaces();
    }
    // A refused surface leaves the picking on, so another one can be clicked. An accepted one that
    // differs from the earlier choice makes the editor emit constraintChanged, which schedules the
    // preview update.
    if (!registered_name(surface_handle_picked, true) || !editor->set_neighbor_surface(surface_handle_picked)) {
        show_message(QMessageBox::Warning, "Invalid Surface", "The picked object is not a surface of the model.");
        return;
    }
    cancel_neighbor_picking();
}

// The changes go through the controls, so each emits its signal, and the timer gathers them into
// one update. The default continuity is left as it is: asking for G2 on all boundaries while the
// default is G1 is turned down by constraint_refusal until the default is raised.
void EnhancedCoonsPatchDialog::set_all_constraints(int continuity)
{
    for (BoundaryConstraintWidget* editor : boundary_constraint_widgets) {
        editor->group_box->setChecked(true);
        editor->continuity_combo->setCurrentIndex(continuity);
    }
}

// Only the check marks go; strengths, tangents and neighbours stay in the editors and are back
// when a boundary is enabled again.
void EnhancedCoonsPatchDialog::disable_all_constraints()
{
    for (BoundaryConstraintWidget* editor : boundary_constraint_widgets) {
        editor->group_box->setChecked(false);
    }
}

void EnhancedCoonsPatchDialog::auto_extract_constraints()
{
    for (BoundaryConstraintWidget* editor : boundary_constraint_widgets) {
        // Boundaries that are switched off keep their source. For the active ones this only
        // changes the source; without a chosen neighbour, constraint_refusal still stops preview
        // and creation.
        if (editor->is_active()) {
            editor->neighbor_combo->setCurrentIndex(BoundaryConstraintWidget::auto_detect_source);
        }
    }
    show_message(QMessageBox::Information, "Auto-Extract Enabled",
                 "Auto-extraction enabled for all active constraints. Choose or pick the neighbouring surface of "
                 "each one.");
}

// The result follows the boundary order and skips the inactive boundaries, so a place in it is not
// a boundary number; use the constraint's own boundary_index.
std::vector<BoundaryConstraint> EnhancedCoonsPatchDialog::active_constraints() const
{
    std::vector<BoundaryConstraint> constraints;
    for (const BoundaryConstraintWidget* editor : boundary_constraint_widgets) {
        if (auto constraint = editor->get_constraint_data()) {
            constraints.push_back(*constraint);
        }
    }
    return constraints;
}

std::optional<EnhancedCoonsPatchDialog::Refusal> EnhancedCoonsPatchDialog::constraint_refusal() const
{
    QStringList missing;
    int highest = 0;
    for (const BoundaryConstraint& constraint : active_constraints()) {
        // All boundaries that lack a neighbour are gathered first, so that one message names them
        // together.
        if (constraint.auto_extract && constraint.neighbor_handle < 0) {
            missing << editor_labels[constraint.boundary_index];
        }
        // Boundaries at G0 and G2 give 2, which is refused while the default is G1. With no active
        // constraint it stays 0, and the comparison below lets every default through.
        highest = std::max(highest, constraint.continuity);
    }
    if (!missing.isEmpty()) {
        return Refusal{"Neighbour Required",
                       "\"Auto-detect from selection\" needs the neighbouring surface of: " + missing.join(", ") +
                           ". Choose it from the list beside the neighbour choice or pick it in the view, or switch "
                           "to manual specification."};
    }
    // The kernel shapes a patch only up to its own continuity: a higher request would be ignored.
    if (highest > basic_continuity_combo->currentIndex()) {
        return Refusal{"Continuity Too Low",
                       QString("A boundary asks for %1 while the default continuity is %2, which would ignore it. "
                               "Raise the default continuity to %1.")
                           .arg(continuity_text(highest), continuity_text(basic_continuity_combo->currentIndex()))};
    }
    return std::nullopt;
}

// No value as soon as one slot is empty. It checks neither for a curve used twice nor for
// constraints that cannot be met; create_surface tests both and preview_surface tests the
// constraints.
std::optional<CoonsRequest> EnhancedCoonsPatchDialog::coons_request() const
{
    CoonsRequest request;
    for (int i = 0; i < slot_count; ++i) {
        if (!boundary_handles[i]) {
            return std::nullopt;
        }
        request.boundary_curves[i] = *boundary_handles[i];
    }
    request.tolerance = tolerance_input->value();
    request.continuity = basic_continuity_combo->currentIndex();
    request.subdivision_level = subdivision_input->value();
    // The constraints are read from the editors at the time of the call, so a request reflects
    // what is on the screen at that moment.
    request.constraints = constrained_coons::collect_constraint_parameters(active_constraints());
    return request;
}

// --- Preview and creation ---------------------------------------------------------------------------

void EnhancedCoonsPatchDialog::schedule_real_time_update() { update_timer->start(update_delay_ms); }

void EnhancedCoonsPatchDialog::apply_real_time_updates()
{
    // Before the first successful preview, edits cost no kernel call. The flag stays set when a
    // preview is dropped for a missing curve, so filling the fourth slot again brings the preview
    // back by itself.
    if (preview_active) {
        preview_surface(false);
    }
}

void EnhancedCoonsPatchDialog::show_preview_state(const QString& text, bool ok)
{
    validation_status->setText(text);
    validation_status->setStyleSheet(text_tones::style(ok ? TextTone::success : TextTone::error) + " font-weight: bold;");
}

// Releases the actor in the view and the surface in the kernel, and forgets both. That makes a
// repeated call do nothing, which the destructor relies on when it runs after the finished
// handler.
void EnhancedCoonsPatchDialog::discard_preview()
{
    if (preview_actor != nullptr && cad_app != nullptr && cad_app->vtk_widget != nullptr) {
        cad_app->vtk_widget->remove_temporary_actor(preview_actor);
    }
    preview_actor = nullptr;
    if (surface_handle) {
        // The dialog owns the preview surface, which was never registered with the model, so
        // nobody else deletes it.
        kernel->delete_surface(*surface_handle);
        surface_handle.reset();
    }
}

bool EnhancedCoonsPatchDialog::preview_surface(bool interactive)
{
    // Both ways of calling write to the status line, but a message box appears only for the
    // button: an update from the timer must not interrupt the user at every intermediate value.
    const auto report = [&](QMessageBox::Icon icon, const QString& title, const QString& text) {
        if (interactive) {
            show_message(icon, title, text);
        }
        show_preview_state(title + ": " + text, icon == QMessageBox::Information);
    };
    auto request = coons_request();
    if (!request) {
        // Without four curves an old preview no longer shows anything the user asked for, so it
        // goes. A refused constraint or a kernel failure further down keeps the earlier preview
        // and only reports.
        discard_preview();
        report(QMessageBox::Warning, "Incomplete Selection", "Please select all four boundary curves before preview.");
        return false;
    }
    if (const auto refusal = constraint_refusal()) {
        report(QMessageBox::Warning, refusal->title, refusal->text);
        return false;
    }
    const auto outcome = constrained_coons::create_constrained_coons_patch(*kernel, *request);
    if (outcome.handle <= 0) {
        report(QMessageBox::Warning, "Preview Failed",
               "Failed to create surface preview: " + QString::fromStdString(outcome.error));
        return false;
    }
    // The old preview is released only now that the new surface exists, so a failed update leaves
    // the last good one in the view and ready for analysis.
    discard_preview();
    surface_handle = outcome.handle;
    preview_active = true;
    preview_button->setText("Update Preview");
    preview_button->setStyleSheet(action_style("#FF5722", "#D84315"));
    if (cad_app != nullptr && cad_app->vtk_widget != nullptr) {
        // Without a usable mesh nothing is drawn, but the surface is kept and the preview still
        // counts as made, so it can be analysed.
        if (const auto mesh = kernel->get_surface_tessellation(outcome.handle, 20); mesh && mesh->triangles.rows() > 0) {
            EntityRenderProperties look;
            look.color = {1.0, 0.6, 0.2};
            look.opacity = 0.6;
            preview_actor = VTKGeometryFactory::create_surface_from_mesh(*mesh, look);
            // Keeps clicks from landing on the preview, which would otherwise lie in front of the
            // curves and surfaces to be picked.
            preview_actor->PickableOff();
            cad_app->vtk_widget->add_temporary_actor(preview_actor);
        }
    }
    report(QMessageBox::Information, "Preview Created", "Constrained Coons patch preview created successfully.");
    return true;
}

void EnhancedCoonsPatchDialog::create_surface()
{
    auto request = coons_request();
    if (!request) {
        show_message(QMessageBox::Warning, "Incomplete Selection", "Please select all four boundary curves.");
        return;
    }
    // A set drops repeated handles: 4, 7, 7, 9 leaves three entries and is refused.
    const std::set<int> distinct(request->boundary_curves.begin(), request->boundary_curves.end());
    if (distinct.size() != slot_count) {
        show_message(QMessageBox::Warning, "Invalid Selection",
                     "Exactly 4 different boundary curves are required for Enhanced Coons Patch.");
        return;
    }
    if (const auto refusal = constraint_refusal()) {
        show_message(QMessageBox::Warning, refusal->title, refusal->text);
        return;
    }
    // Builds a fresh surface and does not reuse the preview, which can lag behind the controls
    // while the timer is running and would be deleted with the dialog's other leftovers.
    const auto outcome = constrained_coons::create_constrained_coons_patch(*kernel, *request);
    if (outcome.handle <= 0) {
        show_message(QMessageBox::Critical, "Creation Failed",
                     "Failed to create Enhanced Coons Patch surface.\n\nError: " +
                         QString::fromStdString(outcome.error));
        return;
    }
    // Exactly one surface is handed over, so any count but 1 means that it was not taken in.
    // Without an application this step is skipped and the surface stays in the kernel alone.
    if (cad_app != nullptr && surface_curve_dialogs::register_curves(cad_app, {outcome.handle}) != 1) {
        // A surface the model does not hold would stay in the kernel unseen.
        kernel->delete_surface(outcome.handle);
        show_message(QMessageBox::Critical, "Creation Failed",
                     "Failed to create Enhanced Coons Patch surface: the model refused the surface.");
        return;
    }
    // Dropped only after the model holds the new surface; the failure paths above return with the
    // preview still in place.
    discard_preview();
    const int active = int(active_constraints().size());
    show_message(QMessageBox::Information, "Surface Created",
                 QString("Enhanced Coons patch surface with constraints created successfully!\n\n"
                         "Boundary curves: 4\nTolerance: %1\nContinuity: %2\nSubdivision: %3 levels\n"
                         "Active constraints: %4")
                     .arg(request->tolerance, 0, 'f', 9)
                     .arg(basic_continuity_combo->currentText())
                     .arg(request->subdivision_level)
                     .arg(active));
    if (cad_app != nullptr) {
        cad_app->log_message("✅ Enhanced Coons Patch surface created successfully (Handle: " +
                             std::to_string(outcome.handle) + ")");
    }
    accept();
}

void EnhancedCoonsPatchDialog::analyze_continuity()
{
    // The measurement needs a surface in the kernel and works on the preview, not on a patch
    // already created.
    if (!surface_handle) {
        show_message(QMessageBox::Information, "Preview Required", "Please create a surface preview before analysis.");
        return;
    }
    QStringList lines{"=== Continuity Analysis Results ===",
                      QString("Measured on preview surface %1 at 20 points along each boundary.").arg(*surface_handle),
                      ""};
    const auto constraints = active_constraints();
    if (constraints.empty()) {
        lines << "No boundary is constrained: the patch only interpolates its four curves.";
    }
    for (const BoundaryConstraint& constraint : constraints) {
        const QString head = QString("Boundary %1 (%2): %3 - Strength: %4")
                                 .arg(constraint.boundary_index)
                                 .arg(slot_labels[constraint.boundary_index])
                                 .arg(continuity_text(constraint.continuity))
                                 .arg(constraint.strength, 0, 'f', 2);
        // The sample count is left at its default of 20, which the heading above states in words;
        // change the two together.
        const auto measured = constrained_coons::measure_boundary(*kernel, *surface_handle, constraint);
        // Tested first, because a G0 boundary with a neighbour also gets a normal angle from
        // measure_boundary, and judging that would hold the patch to a tangency nobody asked for.
        if (constraint.continuity == 0) {
            lines << head + " - position only, nothing to measure across the boundary";
        } else if (!measured) {
            lines << head + " - could not be measured (the surfaces do not evaluate there)";
        } else if (measured->max_normal_angle) {
            // The verdict rests on the angle alone, for G2 as well, where curvature is not
            // compared; the gap is only printed. It can be read without a test, since
            // measure_boundary sets it together with the normal angle.
            const bool meets = *measured->max_normal_angle <= angle_tolerance_degrees;
            lines << head + QString(" - neighbour %1: largest normal angle %2, largest gap %3 (%4)")
                                .arg(constraint.neighbor_handle)
                                .arg(degrees(*measured->max_normal_angle))
                                .arg(*measured->max_gap, 0, 'g', 4)
                                .arg(meets ? "tangent planes agree" : "tangent planes differ");
        } else if (measured->max_tangent_angle) {
            // The angle ignores the sense of the two vectors, so a derivative pointing exactly
            // against the typed tangent also counts as parallel.
            const bool meets = *measured->max_tangent_angle <= angle_tolerance_degrees;
            lines << head + QString(" - largest angle between the cross-boundary derivative and the tangent %1 (%2)")
                                .arg(degrees(*measured->max_tangent_angle))
                                .arg(meets ? "parallel" : "not parallel");
        } else {
            // Reached when the patch evaluates but neither comparison applied, for example with
            // auto extraction and no neighbour chosen, or with a typed tangent of zero length.
            lines << head + " - no tangent to compare with";
        }
    }
    lines << "" << QString("Agreement is judged within %1 degrees.").arg(angle_tolerance_degrees);
    analysis_results->setPlainText(lines.join("\n"));
}

void EnhancedCoonsPatchDialog::show_help()
{
    QMessageBox box(QMessageBox::Information, "Enhanced Coons Patch Help",
                    "<h2>Enhanced Coons Patch with G1/G2 Constraints</h2>"
                    "<h3>Overview</h3><p>A four-sided Coons patch whose boundaries can meet neighbouring surfaces "
                    "with tangent (G1) or curvature (G2) continuity.</p>"
                    "<h3>Basic Parameters Tab</h3><ul>"
                    "<li><b>Boundary Curves:</b> Select exactly 4 curves that form a closed loop, in the order "
                    "bottom, top, left, right</li>"
                    "<li><b>Tolerance:</b> Largest gap allowed at the corners (default: 1e-6)</li>"
                    "<li><b>Subdivision Level:</b> Control point density (1-10, default: 4)</li>"
                    "<li><b>Default Continuity:</b> Continuity the patch is built for</li></ul>"
                    "<h3>Continuity Constraints Tab</h3><ul>"
                    "<li><b>G0 (Position):</b> Boundaries touch but may have sharp edges</li>"
                    "<li><b>G1 (Tangent):</b> Smooth tangent continuity - no visible creases</li>"
                    "<li><b>G2 (Curvature):</b> Curvature continuity - no curvature discontinuities</li>"
                    "<li><b>Constraint Strength:</b> 0.0 = ignore, 1.0 = strict enforcement</li>"
                    "<li><b>Auto-detect:</b> Follow the neighbouring surface chosen or picked for the "
                    "boundary</li></ul>"
                    "<h3>Analysis &amp; Validation Tab</h3><ul>"
                    "<li><b>Continuity Analysis:</b> Measures the preview along each constrained boundary</li>"
                    "<li><b>Validation Status:</b> Whether the curves close into four corners</li></ul>"
                    "<h3>Professional Workflow</h3><ol><li>Select 4 boundary curves in the Basic tab</li>"
                    "<li>Configure individual boundary constraints as needed</li>"
                    "<li>Validate curve compatibility</li><li>Preview surface with constraints</li>"
                    "<li>Analyze continuity quality</li><li>Create final surface</li></ol>",
                    QMessageBox::Ok, this);
    // States the format outright, so that showing the markup as formatted text does not depend on
    // Qt's guess.
    box.setTextFormat(Qt::RichText);
    box.exec();
}
