/*
 * Collects at least three boundaries for an RBF patch, has the patch built on a worker thread and
 * enters the surface in the model. selected_curves and selected_cos_boundaries are the state that
 * matters; edits to them end in selection_changed, which redraws the list and the status from
 * them. create_surface drives the rest: get_parameters copies the widgets' values, run_build works
 * and waits, then come the constraint markers, the warnings and register_surface, whose agreement
 * closes the dialog as accepted.
 */
#include "dialogs/rbf_nsided/rbf_nsided_patch_dialog.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/debug_config.h"
#include "support/text_format.h"
#include "dialogs/rbf_nsided/cos_boundary_dialog.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/text_tones.h"
#include "gui/list_rows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTextEdit>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

using namespace surface_curve_dialogs;

namespace {

// These texts are the combo box entries, the keys of mode_looks and the values compared elsewhere.
// update_status and get_parameters also search the current text for "COS", so the second and third
// must keep that word and the first must not gain it.
const QString traditional_mode = QStringLiteral("Traditional (3D Curves)");
const QString cos_mode = QStringLiteral("COS (Curve-on-Surface)");
const QString mixed_mode = QStringLiteral("Mixed (Traditional + COS)");

// Written in lower case because populate_available_curves lowers an entity's type before looking
// it up here.
const std::set<std::string> traditional_types = {"line",   "circle",      "bezier",       "bspline",
                                                  "arc",    "bezier_curve", "bspline_curve"};

// What a mode shows: its explanation, the continuity choices and whether the curve-on-surface
// controls are shown.
struct ModeLook {
    QString info;
    TextTone info_tone;
    // Each text also has to be a key in continuity_code; one that is missing there would count as
    // G0.
    QStringList continuity_items;
    QString continuity_info;
    TextTone continuity_tone;
    // Decides whether on_mode_change shows the two COS buttons and the COS parameter group.
    bool cos_controls;
};

const std::map<QString, ModeLook>& mode_looks()
{
    // Built at the first call and kept for the life of the program, so the reference
    // on_mode_change takes into it stays valid.
    static const std::map<QString, ModeLook> looks = {
        {traditional_mode,
         {"Traditional mode: 3D curves provide position continuity only (G0)", TextTone::info,
          {"G0 (Position)"}, "G0 only: Traditional curves lack surface derivative context for G1/G2",
          TextTone::warning, false}},
        {cos_mode,
         {"COS mode: Surface-aware curves support industry G0/G1/G2 continuity", TextTone::success,
          {"G0 (Position)", "G1 (Surface Tangent)", "G2 (Surface Curvature)"},
          "Full spectrum: COS curves have surface derivative context", TextTone::success, true}},
        {mixed_mode,
         {"Mixed mode: G0 for 3D curves, G1/G2 for COS boundaries only", TextTone::warning,
          {"G0 (All Boundaries)", "G1 (COS Only)", "G2 (COS Only)"},
          "Differentiated: Traditional curves use G0, COS curves use selected level", TextTone::warning,
          true}},
    };
    return looks;
}

// The label is created without a parent and belongs to whichever layout's widget it is added to.
QLabel* hint(const QString& text, const QString& style = text_tones::style(TextTone::hint) + " font: 8px;")
{
    auto* label = new QLabel(text);
    label->setStyleSheet(style);
    label->setWordWrap(true);
    return label;
}

// Line breaks go only between entries, so a single warning comes out unchanged and an empty list
// gives an empty string.
QString joined_lines(const std::vector<std::string>& lines)
{
    QStringList texts;
    for (const auto& line : lines) {
        texts << QString::fromStdString(line);
    }
    return texts.join('\n');
}

} // namespace

RBFNSidedPatchDialog::RBFNSidedPatchDialog(VellaroApplication* cad_app_, const QString& title)
    : cad_app(cad_app_)
    , kernel(nullptr)
    , show_message(message_boxes_for(this))
    , markers_(cad_app_ != nullptr ? cad_app_->vtk_widget : nullptr)
{
    // Here, not in the initialiser list: the dialog's own binding must outlive its construction.
    kernel = &dialog_kernel(cad_app_, own_kernel_);
    setWindowTitle(title);
    setMinimumSize(600, 800);
    // The function below is stored and may be called late. The QPointer turns null when the dialog
    // is destroyed, and the call then does nothing.
    QPointer<RBFNSidedPatchDialog> self(this);
    open_cos_chooser = [self] {
        if (self == nullptr) {
            return;
        }
        // Kernel and application are read from the dialog at the moment of the call, not when the
        // function was stored.
        COSBoundarySelectionDialog chooser(
            self,
            [self](const CosBoundary& boundary) {
                // Checked again because exec runs an event loop, during which this dialog could
                // have been destroyed.
                if (self != nullptr) {
                    self->on_cos_boundary_created(boundary);
                }
            },
            self->kernel, self->cad_app);
        chooser.exec();
    };
    create_widgets();
}

// The markers need no handling here: as markers_ is destroyed it takes its own actors out of the
// view.
RBFNSidedPatchDialog::~RBFNSidedPatchDialog() = default;

// Maps the visible choice to the continuity order, for every wording the combo box is given: "G1
// (COS Only)" and "G1 (Tangent)" both give 1. Unknown text, including the empty text of a cleared
// combo box, gives 0.
int RBFNSidedPatchDialog::continuity_code(const QString& item_text)
{
    static const std::map<QString, int> codes = {
        {"G0 (Position)", 0},        {"G0 (All Boundaries)", 0},     {"G1 (Tangent)", 1},
        {"G1 (Surface Tangent)", 1}, {"G1 (COS Only)", 1},           {"G2 (Curvature)", 2},
        {"G2 (Surface Curvature)", 2}, {"G2 (COS Only)", 2},
    };
    const auto found = codes.find(item_text);
    return found == codes.end() ? 0 : found->second;
}

void RBFNSidedPatchDialog::create_widgets()
{
    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(10, 10, 10, 10);
    auto* scroll_area = new QScrollArea;
    // Lets the content follow the width of the window; with a fixed size the groups would not
    // stretch.
    scroll_area->setWidgetResizable(true);
    auto* scroll_widget = new QWidget;
    auto* scroll_layout = new QVBoxLayout(scroll_widget);
    scroll_area->setWidget(scroll_widget);
    main_layout->addWidget(scroll_area);

    auto* title = new QLabel(QStringLiteral("RBF N-Sided Patch Creation (with COS Support)"));
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12px;"));
    title->setAlignment(Qt::AlignCenter);
    scroll_layout->addWidget(title);

    auto* mode_group = new QGroupBox(QStringLiteral("Boundary Input Mode"));
    auto* mode_layout = new QVBoxLayout(mode_group);
    input_mode_combo = new QComboBox;
    input_mode_combo->addItems({traditional_mode, cos_mode, mixed_mode});
    mode_layout->addWidget(input_mode_combo);
    mode_info_label = hint(QStringLiteral("Traditional mode: Use 3D boundary curves for patch creation"),
                           text_tones::style(TextTone::info) + QStringLiteral(" font: 9px;"));
    mode_layout->addWidget(mode_info_label);
    scroll_layout->addWidget(mode_group);

    scroll_layout->addWidget(create_curves_group());
    auto* selected_group = new QGroupBox(QStringLiteral("Selected Boundary Curves"));
    auto* selected_layout = new QVBoxLayout(selected_group);
    selected_list = new QListWidget;
    list_rows::keep_rows(selected_list);
    selected_layout->addWidget(selected_list);
    scroll_layout->addWidget(selected_group);
    scroll_layout->addWidget(create_parameters_group());
    scroll_layout->addWidget(create_cos_parameters_group());

    auto* status_group = new QGroupBox(QStringLiteral("Validation Status"));
    auto* status_layout = new QVBoxLayout(status_group);
    status_label = hint(QStringLiteral("Select at least 3 boundary curves to continue"), text_tones::style(TextTone::info));
    cos_quality_label = hint(QString(), text_tones::style(TextTone::success));
    status_layout->addWidget(status_label);
    status_layout->addWidget(cos_quality_label);
    scroll_layout->addWidget(status_group);

    auto* debug_group = new QGroupBox(QStringLiteral("Debug Options"));
    auto* debug_layout = new QVBoxLayout(debug_group);
    visualize_constraints_cb = new QCheckBox(QStringLiteral("Visualize Constraints (Show constraint points and vectors)"));
    visualize_constraints_cb->setStyleSheet(QStringLiteral("font-weight: bold; ") + text_tones::style(TextTone::info));
    visualize_constraints_cb->setToolTip(
        QStringLiteral("Shows red spheres (constraint points) and cyan arrows (imposed normal vectors)"));
    debug_layout->addWidget(visualize_constraints_cb);
    scroll_layout->addWidget(debug_group);

    auto* button_layout = new QHBoxLayout;
    create_button = new QPushButton(QStringLiteral("Create N-Sided Patch"));
    auto* cancel_button = new QPushButton(QStringLiteral("Cancel"));
    button_layout->addWidget(create_button);
    button_layout->addWidget(cancel_button);
    // The buttons go into the outer layout, not the scrolled one, so they stay in sight however
    // far the content is scrolled.
    main_layout->addLayout(button_layout);

    // Connected only here, because filling the combo box above already changed its text, and
    // on_mode_change touches labels, buttons and groups that did not exist at that point.
    connect(input_mode_combo, &QComboBox::currentTextChanged, this, &RBFNSidedPatchDialog::on_mode_change);
    connect(create_button, &QPushButton::clicked, this, &RBFNSidedPatchDialog::create_surface);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    // The starting mode has not passed through on_mode_change, so the curve list and the status
    // get their first content here.
    populate_available_curves();
    update_status();
}

QWidget* RBFNSidedPatchDialog::create_curves_group()
{
    auto* group = new QGroupBox(QStringLiteral("Available Curves"));
    auto* layout = new QVBoxLayout(group);
    available_list = new QListWidget;
    list_rows::keep_rows(available_list);
    layout->addWidget(available_list);
    auto* controls = new QHBoxLayout;
    // One table pairs each caption with its slot, so a new button needs one more row. The captions
    // contain arrows, which is why they are converted as UTF-8 below.
    const std::pair<const char*, void (RBFNSidedPatchDialog::*)()> buttons[] = {
        {"Add →", &RBFNSidedPatchDialog::add_curve},
        {"← Remove", &RBFNSidedPatchDialog::remove_curve},
        {"Select All", &RBFNSidedPatchDialog::select_all_curves},
        {"Clear All", &RBFNSidedPatchDialog::clear_curves},
    };
    for (const auto& [text, handler] : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(text));
        connect(button, &QPushButton::clicked, this, handler);
        controls->addWidget(button);
    }
    layout->addLayout(controls);
    auto* cos_layout = new QHBoxLayout;
    add_cos_button = new QPushButton(QStringLiteral("Add COS Boundary"));
    configure_cos_button = new QPushButton(QStringLiteral("Configure COS"));
    connect(add_cos_button, &QPushButton::clicked, this, &RBFNSidedPatchDialog::add_cos_boundary);
    connect(configure_cos_button, &QPushButton::clicked, this, &RBFNSidedPatchDialog::configure_cos_constraints);
    // Hidden to match the starting entry of the mode box, the traditional one, whose look has no
    // COS controls. on_mode_change shows them later.
    add_cos_button->hide();
    configure_cos_button->hide();
    cos_layout->addWidget(add_cos_button);
    cos_layout->addWidget(configure_cos_button);
    layout->addLayout(cos_layout);
    return group;
}

QWidget* RBFNSidedPatchDialog::create_parameters_group()
{
    auto* group = new QGroupBox(QStringLiteral("RBF N-Sided Parameters"));
    auto* form = new QFormLayout(group);
    tolerance_spin = number_box(0.000001, 0.1, 0.0007, 6, 0.0001);
    tolerance_spin->setSuffix(QStringLiteral(" units"));
    form->addRow(QStringLiteral("Position Tolerance:"), tolerance_spin);
    continuity_combo = new QComboBox;
    // These entries last until the first mode change replaces them. In the traditional mode
    // get_parameters passes 0 whatever is chosen here.
    continuity_combo->addItems({"G0 (Position)", "G1 (Tangent)", "G2 (Curvature)"});
    form->addRow(QStringLiteral("Boundary Continuity:"), continuity_combo);
    continuity_info_label = hint(QStringLiteral("G0: Position continuity (safe for all boundary types)"));
    form->addRow(QString(), continuity_info_label);
    auto* stiffness_row = new QHBoxLayout;
    stiffness_slider = new QSlider(Qt::Horizontal);
    // A slider holds whole numbers, so stiffness is kept in hundredths: the starting 50 becomes
    // 0.5 in get_parameters.
    stiffness_slider->setRange(0, 100);
    stiffness_slider->setValue(50);
    stiffness_row->addWidget(stiffness_slider);
    stiffness_row->addWidget(hint(QStringLiteral("(0=flexible, 1=stiff)")));
    form->addRow(QStringLiteral("Surface Stiffness:"), stiffness_row);
    // Ticking this also adds a second step to the progress shown by run_build.
    trimmed_to_boundaries_cb = new QCheckBox(QStringLiteral("Trimmed to boundaries"));
    form->addRow(trimmed_to_boundaries_cb,
                 hint(QStringLiteral("Use boundary curves as wire-based trimming (tolerance: 0.001)")));
    return group;
}

QWidget* RBFNSidedPatchDialog::create_cos_parameters_group()
{
    cos_params_group = new QGroupBox(QStringLiteral("COS Constraint Parameters"));
    auto* layout = new QVBoxLayout(cos_params_group);
    use_surface_derivatives_cb = new QCheckBox(QStringLiteral("Use surface derivatives (industry G1/G2)"));
    use_surface_derivatives_cb->setChecked(true);
    cross_boundary_matching_cb = new QCheckBox(QStringLiteral("Enable cross-boundary derivative matching"));
    cross_boundary_matching_cb->setChecked(true);
    layout->addWidget(use_surface_derivatives_cb);
    layout->addWidget(cross_boundary_matching_cb);
    auto* samples_row = new QHBoxLayout;
    samples_row->addWidget(new QLabel(QStringLiteral("COS Samples per Curve:")));
    cos_samples_spin = new QSpinBox;
    cos_samples_spin->setRange(5, 50);
    cos_samples_spin->setValue(10);
    cos_samples_spin->setToolTip(QStringLiteral("Stations along each curve on a surface at which the patch is held "
                                                "to the curve and to the surface's tangent plane"));
    samples_row->addWidget(cos_samples_spin);
    layout->addLayout(samples_row);
    // Matching needs the surfaces' derivatives, and the samples are where it matches.
    const auto follow = [this] {
        const bool derivatives = use_surface_derivatives_cb->isChecked();
        // Disabling a box does not untick it. With derivatives switched off, get_parameters can
        // still pass matching as ticked, next to derivatives as false.
        cross_boundary_matching_cb->setEnabled(derivatives);
        // The sample count is open only with both boxes ticked: derivatives on and matching off
        // still leaves it disabled.
        cos_samples_spin->setEnabled(derivatives && cross_boundary_matching_cb->isChecked());
    };
    // The rule is not run at the start. Both boxes begin ticked and everything begins enabled,
    // which already agrees with it.
    connect(use_surface_derivatives_cb, &QCheckBox::toggled, this, follow);
    connect(cross_boundary_matching_cb, &QCheckBox::toggled, this, follow);
    // Hidden for the same reason as the COS buttons: the dialog opens in the traditional mode.
    cos_params_group->hide();
    return cos_params_group;
}

void RBFNSidedPatchDialog::on_mode_change(const QString& mode)
{
    // An unknown mode text leaves the controls as they are, while the curve list and the status
    // are refreshed all the same.
    const auto found = mode_looks().find(mode);
    if (found != mode_looks().end()) {
        const ModeLook& look = found->second;
        mode_info_label->setText(look.info);
        mode_info_label->setStyleSheet(text_tones::style(look.info_tone) + " font: 9px;");
        // After clearing and refilling, the first entry becomes current, so changing the mode sets
        // the continuity back to G0.
        continuity_combo->clear();
        continuity_combo->addItems(look.continuity_items);
        continuity_combo->setEnabled(mode != traditional_mode);
        continuity_info_label->setText(look.continuity_info);
        continuity_info_label->setStyleSheet(text_tones::style(look.continuity_tone) + " font: 8px;");
        add_cos_button->setVisible(look.cos_controls);
        configure_cos_button->setVisible(look.cos_controls);
        cos_params_group->setVisible(look.cos_controls);
        if (!look.cos_controls) {
            cos_quality_label->clear();
        }
    }
    // What is offered depends on the mode, so the list is rebuilt. The curves and COS boundaries
    // already selected are kept across the change.
    populate_available_curves();
    update_status();
}

// Rebuilds the offered curves. Row n of available_list belongs to curve_handles[n], so both are
// cleared and filled together, and nothing may sort or filter one without the other.
void RBFNSidedPatchDialog::populate_available_curves()
{
    available_list->clear();
    curve_handles.clear();
    const QString mode = input_mode_combo->currentText();
    // The traditional mode offers the seven plain types, the COS mode only curve_on_surface, and
    // the mixed mode all eight.
    std::set<std::string> offered = mode == cos_mode ? std::set<std::string>{} : traditional_types;
    if (mode == cos_mode || mode == mixed_mode) {
        offered.insert("curve_on_surface");
    }
    // Only the model's curves: what the kernel holds besides them (curves of previews and of
    // other dialogs' work) is nothing the user chose to keep.
    for (const auto& [handle, entity] : model_entities(cad_app)) {
        // Both sides are compared in lower case, so an entity of type "Line" is found as "line".
        if (offered.contains(QString::fromStdString(entity.type).toLower().toStdString())) {
            available_list->addItem(
                QStringLiteral("%1 (%2)").arg(QString::fromStdString(entity.name), QString::fromStdString(entity.type)));
            curve_handles.push_back(handle);
        }
    }
    if (curve_handles.empty()) {
        // This row has no handle beside it. add_curve recognises it by the empty curve_handles.
        available_list->addItem(QStringLiteral("No curves available"));
    }
}

// The common last step of every edit to the selection. The list and the status are derived from
// the two vectors and never edited on their own.
void RBFNSidedPatchDialog::selection_changed()
{
    update_selected_display();
    update_status();
}

void RBFNSidedPatchDialog::add_curve()
{
    // The checks that follow run in a deliberate order: a current row, then real curves in the
    // list, then room for one more, then a row within the handles. Only after that is the handle
    // read, to look for a duplicate.
    const int row = available_list->currentRow();
    const QString warning = QStringLiteral("Warning");
    if (row < 0) {
        show_message(QMessageBox::Warning, warning, QStringLiteral("Please select a curve to add"));
    } else if (curve_handles.empty()) {
        // The row reading "No curves available" can be current too, so an existing row does not
        // yet mean there is a curve.
        show_message(QMessageBox::Warning, warning, QStringLiteral("No curves available"));
    } else if (boundary_count() >= most_boundaries) {
        // The number is written out in the text here and in select_all_curves, so a change of
        // most_boundaries has to be carried into both messages.
        show_message(QMessageBox::Warning, warning,
                     QStringLiteral("Maximum 8 boundary curves supported.\nRemove a curve first."));
    } else if (row >= static_cast<int>(curve_handles.size())) {
        show_message(QMessageBox::Critical, QStringLiteral("Error"), QStringLiteral("Invalid selection"));
    } else if (std::ranges::find(selected_curves, curve_handles[std::size_t(row)]) != selected_curves.end()) {
        show_message(QMessageBox::Warning, warning, QStringLiteral("This curve is already selected"));
    } else {
        selected_curves.push_back(curve_handles[std::size_t(row)]);
        selection_changed();
    }
}

void RBFNSidedPatchDialog::remove_curve()
{
    const int row = selected_list->currentRow();
    if (row < 0) {
        show_message(QMessageBox::Warning, QStringLiteral("Warning"), QStringLiteral("Please select a boundary to remove"));
        return;
    }
    // The list shows the plain curves first and the COS boundaries after them, so a row is split
    // at the number of curves: with 3 curves and 2 COS boundaries, row 4 is COS boundary 1,
    // counted from 0.
    const auto curves = static_cast<int>(selected_curves.size());
    if (row < curves) {
        selected_curves.erase(selected_curves.begin() + row);
    } else if (row - curves < static_cast<int>(selected_cos_boundaries.size())) {
        selected_cos_boundaries.erase(selected_cos_boundaries.begin() + (row - curves));
    }
    selection_changed();
}

// Replaces the chosen plain curves by the offered ones, whatever was chosen before. The COS
// boundaries are not touched.
void RBFNSidedPatchDialog::select_all_curves()
{
    selected_curves.clear();
    if (curve_handles.empty()) {
        // The selection is already empty here, so the display is refreshed before the message box
        // holds things up.
        selection_changed();
        show_message(QMessageBox::Warning, QStringLiteral("Warning"), QStringLiteral("No curves available to select"));
        return;
    }
    // Works on a copy, because shortening curve_handles itself would break its match with the rows
    // of available_list.
    std::vector<int> chosen = curve_handles;
    if (chosen.size() > most_boundaries) {
        show_message(QMessageBox::Warning, QStringLiteral("Warning"),
                     QStringLiteral("Maximum 8 boundary curves supported.\nSelecting first 8 of %1 available curves.")
                         .arg(chosen.size()));
        // Keeps the front of the list: of 12 offered curves, the first ones in the displayed order
        // stay.
        chosen.resize(most_boundaries);
    }
    selected_curves = chosen;
    selection_changed();
}

void RBFNSidedPatchDialog::clear_curves()
{
    selected_curves.clear();
    selected_cos_boundaries.clear();
    selection_changed();
}

// Writes the list in the order remove_curve counts on: plain curves, then COS boundaries, with one
// numbering running through both.
void RBFNSidedPatchDialog::update_selected_display()
{
    selected_list->clear();
    int number = 1;
    const auto& entities = model_entities(cad_app);
    for (const int handle : selected_curves) {
        QString type = QStringLiteral("Unknown");
        if (const auto found = entities.find(handle); found != entities.end()) {
            const Json& properties = found->second.properties;
            // Tested from the outside in: the properties may be no object, lack the entry or hold
            // something other than text. In each case, and for a handle the model does not know,
            // the type stays "Unknown".
            if (properties.is_object() && properties.contains("curve_type") && properties["curve_type"].is_string()) {
                type = QString::fromStdString(properties["curve_type"].get<std::string>());
            }
        }
        selected_list->addItem(QStringLiteral("Boundary %1: Curve %2 (%3)").arg(number++).arg(handle).arg(type));
    }
    for (const CosBoundary& boundary : selected_cos_boundaries) {
        const QString name =
            boundary.display_name.empty() ? QStringLiteral("Unknown COS") : QString::fromStdString(boundary.display_name);
        selected_list->addItem(QStringLiteral("Boundary %1: %2 (COS)").arg(number++).arg(name));
    }
}

void RBFNSidedPatchDialog::update_status()
{
    const int total = boundary_count();
    if (total == 0) {
        status_label->setText(QStringLiteral("Select at least 3 boundary curves to continue"));
        status_label->setStyleSheet(text_tones::style(TextTone::info));
    } else if (total < 3) {
        // With two boundaries this reads "Need 1 more boundaries (have 2/3 minimum)".
        status_label->setText(QStringLiteral("Need %1 more boundaries (have %2/3 minimum)").arg(3 - total).arg(total));
        status_label->setStyleSheet(text_tones::style(TextTone::warning));
    } else if (input_mode_combo->currentText().contains("COS") && !selected_cos_boundaries.empty()) {
        status_label->setText(QStringLiteral("Ready to create N-Sided Patch with %1 boundaries (%2 COS)!")
                                  .arg(total)
                                  .arg(selected_cos_boundaries.size()));
        status_label->setStyleSheet(text_tones::style(TextTone::success));
        // The grade divides by the boundary count, which is at least 3 in this branch.
        update_cos_quality_status();
    } else {
        // Also reached in a COS or mixed mode as long as no COS boundary has been chosen.
        status_label->setText(QStringLiteral("Ready to create N-Sided Patch with %1 boundary curves!").arg(total));
        status_label->setStyleSheet(text_tones::style(TextTone::success));
    }
}

void RBFNSidedPatchDialog::add_cos_boundary()
{
    if (kernel == nullptr || !kernel->is_loaded()) {
        show_message(QMessageBox::Critical, QStringLiteral("Error"),
                     QStringLiteral("tolvane not available. COS functionality requires a valid tolvane."));
        return;
    }
    // The chooser answers through on_cos_boundary_created, so there is nothing to collect here,
    // and cancelling it leaves the selection as it was.
    open_cos_chooser();
}

void RBFNSidedPatchDialog::on_cos_boundary_created(const CosBoundary& boundary)
{
    // A boundary equal to one already chosen is dropped without a message, so repeating a choice
    // does not add a second copy.
    if (std::ranges::find(selected_cos_boundaries, boundary) == selected_cos_boundaries.end()) {
        selected_cos_boundaries.push_back(boundary);
        debug_config::debug_success("geometry", "Added COS boundary to selection: " + boundary.display_name);
    }
    selection_changed();
}

void RBFNSidedPatchDialog::configure_cos_constraints()
{
    if (selected_cos_boundaries.empty()) {
        show_message(QMessageBox::Warning, QStringLiteral("Warning"),
                     QStringLiteral("No COS boundaries selected. Add COS boundaries first."));
        return;
    }
    // Says what the build will use; the settings themselves are the widgets of this dialog.
    show_message(QMessageBox::Information, QStringLiteral("COS Configuration"),
                 QStringLiteral("Current COS boundaries: %1\n\nContinuity: %2\nSurface derivatives: %3\n"
                                "Cross-boundary matching: %4\nSamples per curve: %5")
                     .arg(selected_cos_boundaries.size())
                     .arg(continuity_combo->currentText())
                     .arg(use_surface_derivatives_cb->isChecked() ? "Yes" : "No")
                     .arg(cross_boundary_matching_cb->isChecked() ? "Yes" : "No")
                     .arg(cos_samples_spin->value()));
}

// Grades the selection by the share of COS boundaries in it. The result is only displayed;
// get_parameters does not use it.
void RBFNSidedPatchDialog::update_cos_quality_status()
{
    if (selected_cos_boundaries.empty()) {
        cos_quality_label->clear();
        return;
    }
    // The cast avoids whole-number division, which would turn any share below one into 0. Both
    // limits below are exclusive: 2 COS boundaries against a count of 4 give 0.5 and so "Basic",
    // while 3 against 4 give 0.75 and "Professional".
    const double ratio = double(selected_cos_boundaries.size()) / boundary_count();
    const auto [grade, tone] = ratio > 0.8   ? std::pair("Industry-Standard", TextTone::success)
                               : ratio > 0.5 ? std::pair("Professional", TextTone::success)
                                             : std::pair("Basic", TextTone::warning);
    cos_quality_label->setText(QStringLiteral("Constraint Quality: %1 | COS Coverage: %2% | Surface Derivatives: %3 | "
                                              "Cross-Boundary: %4")
                                   .arg(grade)
                                   .arg(ratio * 100.0, 0, 'f', 1)
                                   .arg(use_surface_derivatives_cb->isChecked() ? "Yes" : "No")
                                   .arg(cross_boundary_matching_cb->isChecked() ? "Yes" : "No"));
    cos_quality_label->setStyleSheet(text_tones::style(tone) + QStringLiteral(" font: 8px;"));
}

// Copies everything the build needs out of the widgets, since widgets may be read only on the GUI
// thread and the build runs on another. Fewer than three boundaries give no value.
std::optional<RbfBuildSettings> RBFNSidedPatchDialog::get_parameters() const
{
    if (boundary_count() < 3) {
        return std::nullopt;
    }
    const QString mode = input_mode_combo->currentText();
    RbfBuildSettings settings;
    settings.curves = selected_curves;
    settings.cos_boundaries = selected_cos_boundaries;
    // Takes both a mode that names COS and at least one COS boundary. The mixed mode with plain
    // curves alone therefore leaves this false.
    settings.cos_road = mode.contains("COS") && !selected_cos_boundaries.empty();
    // Plain curves carry no surface to be tangent to: traditional input is always G0.
    settings.continuity = mode == traditional_mode ? 0 : continuity_code(continuity_combo->currentText());
    settings.tolerance = tolerance_spin->value();
    settings.stiffness = stiffness_slider->value() / 100.0;
    settings.cos_settings = {cos_samples_spin->value(), use_surface_derivatives_cb->isChecked(),
                             cross_boundary_matching_cb->isChecked()};
    // The same flag later tells create_surface whether to show the captured constraints.
    settings.capture_constraints = visualize_constraints_cb->isChecked();
    settings.trim = trimmed_to_boundaries_cb->isChecked();
    return settings;
}

// Runs one build from the checks to the registered surface. Every early return leaves the dialog
// open with its selection intact, so the user can adjust something and try again.
void RBFNSidedPatchDialog::create_surface()
{
    const auto settings = get_parameters();
    if (!settings) {
        show_message(QMessageBox::Critical, QStringLiteral("Error"),
                     QStringLiteral("Please select at least 3 boundary curves/surfaces"));
        return;
    }
    if (!kernel->is_loaded()) {
        show_message(QMessageBox::Critical, QStringLiteral("Error"),
                     QStringLiteral("RBF N-sided patch creation not available - Native backend not loaded"));
        return;
    }
    // Markers from an earlier attempt describe another build, so they go first, even if this
    // attempt is then cancelled or fails.
    markers_.clear();
    const RbfBuildOutcome outcome = run_build(*settings);
    // Tested before the failure text, because a cancelled run is an answer to the user's own
    // request and gets a status line instead of an error box.
    if (outcome.cancelled) {
        status_label->setText(QStringLiteral("Cancelled: no surface was kept"));
        status_label->setStyleSheet(text_tones::style(TextTone::warning));
        return;
    }
    if (!outcome.failure.empty()) {
        show_message(QMessageBox::Critical, QStringLiteral("Error"), QString::fromStdString(outcome.failure));
        return;
    }
    // Failures have returned by now, so constraints are shown for a build that went through.
    if (settings->capture_constraints) {
        show_constraints(outcome);
    }
    if (!outcome.warnings.empty()) {
        // Warnings inform but do not stop the surface from being registered.
        show_message(QMessageBox::Warning, QStringLiteral("Warning"), joined_lines(outcome.warnings));
    }
    // accept leads to done, which clears the markers, so on success they are in the view only
    // while the message boxes above are open. If registering is refused, they stay with the open
    // dialog.
    if (register_surface(outcome)) {
        accept();
    }
}

// Runs the build on a worker thread while a local event loop keeps the window responsive, and
// returns only when the thread has ended. The worker uses this function's locals by reference, so
// no path may leave before the wait below.
RbfBuildOutcome RBFNSidedPatchDialog::run_build(const RbfBuildSettings& settings)
{
    // The flag may still be set from an earlier cancelled run, which would stop this one at its
    // first check.
    cancel_requested = false;
    QProgressDialog progress(QStringLiteral("Building the RBF N-sided patch..."), QStringLiteral("Cancel"), 0,
                             settings.trim ? 2 : 1, this);
    progress.setWindowModality(Qt::WindowModal);
    // A build that finishes quickly should not flash a progress window.
    progress.setMinimumDuration(500);
    // Reports are queued and may be due when the progress window no longer exists. The QPointer
    // lets them notice that.
    QPointer<QProgressDialog> shown(&progress);
    RbfBuildOutcome outcome;
    SafeTolvane& binding = *kernel;
    // The worker writes outcome, so the GUI side must leave it alone until the thread has been
    // waited for.
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        outcome = build_rbf_patch(
            binding, settings, [this] { return cancel_requested.load(); },
            [shown](int step, const std::string& text) {
                // The report arrives on the worker thread, where widgets must not be touched. The
                // queued call hands a copy of the step and text to the thread of the progress
                // window.
                QMetaObject::invokeMethod(
                    shown.data(),
                    [shown, step, text] {
                        if (shown != nullptr) {
                            // The bar counts finished steps: a report of step 2 in a build of two
                            // sets it to 1 of 2. It thus stays below its maximum, at which a
                            // progress dialog resets itself by default.
                            shown->setValue(step - 1);
                            shown->setLabelText(QString::fromStdString(text));
                        }
                    },
                    Qt::QueuedConnection);
            });
    }));
    QEventLoop loop;
    // Queued: a build that ends before the loop starts still ends it.
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    // Cancel raises the flag and does not leave the loop, because the worker is still using the
    // locals here. The build sees the flag when it next asks.
    connect(&progress, &QProgressDialog::canceled, &loop, [this, &progress] {
        cancel_requested = true;
        progress.setLabelText(QStringLiteral("Cancelling..."));
    });
    // Started after the connections are made, so that the end of even a very short build is
    // noticed.
    worker->start();
    // A window-modal progress handles events here: Cancel may be pressed from now on.
    progress.setValue(0);
    loop.exec();
    // The finished signal is sent just before the thread has really ended. Waiting makes outcome
    // complete and readable here and keeps the QThread from being destroyed while it runs, which
    // Qt treats as fatal.
    worker->wait();
    // Cancel pressed as the build ended still means no surface.
    if (cancel_requested && !outcome.cancelled) {
        // Only a handle above zero stands for a surface. A build that ended without one has
        // nothing to take back.
        if (outcome.surface > 0) {
            kernel->delete_surface(outcome.surface);
        }
        // Drops any failure text, warnings and constraints too, so that create_surface sees a
        // plain cancellation.
        outcome = RbfBuildOutcome{};
        outcome.cancelled = true;
    }
    return outcome;
}

// Reports on the captured constraints in one of three ways: the capture is missing or failed, it
// is empty, or it is drawn and summed up. The first two only warn, and the surface is still
// registered afterwards.
void RBFNSidedPatchDialog::show_constraints(const RbfBuildOutcome& outcome)
{
    if (!outcome.constraints || !outcome.constraints->success) {
        // An absent capture has no error text of its own, so a general one takes its place.
        const std::string error = outcome.constraints ? outcome.constraints->error : std::string("No data returned");
        show_message(QMessageBox::Warning, QStringLiteral("Constraint Retrieval Failed"),
                     QStringLiteral("Failed to get captured constraints: ") + QString::fromStdString(error));
        return;
    }
    if (outcome.constraints->points.rows() <= 0) {
        show_message(QMessageBox::Warning, QStringLiteral("No Constraints Captured"),
                     QStringList{QStringLiteral("No constraints were captured. This may indicate:"),
                                 QStringLiteral("• Constraint capture was not enabled"),
                                 QStringLiteral("• Surface creation failed before constraint extraction"),
                                 QStringLiteral("• No valid constraints were generated")}
                         .join('\n'));
        return;
    }
    // The counts in the message come from what was really drawn, so text and view agree: 12 points
    // of which 8 have a usable normal read as 12 points, 8 arrows and 4 without a normal.
    const ConstraintMarkers::Drawn drawn = markers_.show(*outcome.constraints);
    QStringList lines{QStringLiteral("Visualized %1 constraint points:").arg(drawn.positions), QString(),
                      QStringLiteral("🔴 Red spheres = Constraint positions")};
    // The lines on arrows and on bare positions appear only when their count is above zero.
    if (drawn.arrows > 0) {
        lines << QStringLiteral("Cyan arrows = Normal vectors imposed on the patch (%1)").arg(drawn.arrows);
    }
    if (drawn.without_normal > 0) {
        lines << QStringLiteral("%1 points constrain position only (no normal, no arrow)").arg(drawn.without_normal);
    }
    show_message(QMessageBox::Information, QStringLiteral("Constraint Visualization"), lines.join('\n'));
}

// Builds the report as plain text without showing it; _show_constraint_details puts it in a
// window.
QString RBFNSidedPatchDialog::constraint_details_report(const RbfConstraintCapture& constraints) const
{
    const auto fixed = [](double value, int decimals) {
        return QString::fromStdString(text_format::format_fixed(value, decimals));
    };
    const auto triple = [&](const Eigen::Vector3d& v) {
        // Each number is padded on the left to 8 characters, so the columns line up until a value
        // needs more room than that.
        return QStringLiteral("(%1, %2, %3)").arg(fixed(v.x(), 4), 8).arg(fixed(v.y(), 4), 8).arg(fixed(v.z(), 4), 8);
    };
    QStringList lines{QStringLiteral("CONSTRAINT EXTRACTION DEBUG REPORT"), QString(50, '='), QString(),
                      QStringLiteral("Total Constraints: %1").arg(constraints.points.rows()),
                      QStringLiteral("Boundary Curves: %1").arg(selected_curves.size()), QString()};
    // The three arrays may differ in length, so only rows present in all of them are listed. With
    // 10 points, 6 normals and 10 types the heading says 10 and six entries follow.
    const Eigen::Index count = std::min({constraints.points.rows(), constraints.normals.rows(),
                                         Eigen::Index(constraints.types.size())});
    for (Eigen::Index i = 0; i < count; ++i) {
        const Eigen::Vector3d normal = constraints.normals.row(i).transpose();
        // Entries are numbered from 1 for the reader, while the arrays count from 0.
        lines << QStringLiteral("Constraint %1: Type=%2").arg(i + 1, 3).arg(constraints.types[std::size_t(i)])
              << QStringLiteral("   Point:  ") + triple(constraints.points.row(i).transpose())
              << QStringLiteral("   Normal: ") + triple(normal)
              << QStringLiteral("   Magnitude: ") + fixed(normal.norm(), 4) << QString();
    }
    return lines.join('\n');
}

void RBFNSidedPatchDialog::_show_constraint_details(const RbfConstraintCapture& constraints)
{
    // The window lives on the stack and exec blocks until it is closed. The text box and button
    // belong to it through the layout and go with it.
    QDialog window(this);
    window.setWindowTitle(QStringLiteral("Constraint Debug Information"));
    window.setMinimumSize(600, 400);
    auto* layout = new QVBoxLayout(&window);
    auto* text = new QTextEdit;
    text->setReadOnly(true);
    text->setFont(QFont(QStringLiteral("Courier"), 9));
    text->setPlainText(constraint_details_report(constraints));
    layout->addWidget(text);
    auto* close = new QPushButton(QStringLiteral("Close"));
    connect(close, &QPushButton::clicked, &window, &QDialog::accept);
    layout->addWidget(close);
    window.exec();
}

// Returns whether the dialog may close. On a refusal the surface is deleted again, so the caller
// must not use its handle after false.
bool RBFNSidedPatchDialog::register_surface(const RbfBuildOutcome& outcome)
{
    // With no application or registry there is no model to enter the surface in. It stays in the
    // kernel and the build counts as done.
    if (cad_app == nullptr || cad_app->entity_lifecycle_manager == nullptr) {
        return true;
    }
    EntityLifecycleManager& registry = *cad_app->entity_lifecycle_manager;
    // A positive answer from the registry is not enough: the surface must also be found among its
    // entities before the views are refreshed.
    if (registry.on_entity_created(outcome.surface, outcome.entity_type) &&
        registry.entities.contains(outcome.surface)) {
        cad_app->update_viewport();
        cad_app->update_entity_browser();
        return true;
    }
    // A surface the model does not show would stay in the kernel unseen: take it back.
    kernel->delete_surface(outcome.surface);
    show_message(QMessageBox::Critical, QStringLiteral("Error"),
                 QStringLiteral("Error creating RBF N-Sided Patch: the model could not take surface %1")
                     .arg(outcome.surface));
    // Keeps the dialog open with its selection, so the build can be repeated.
    return false;
}

// Accepting and rejecting a QDialog both pass through here, so one override removes the markers
// however the dialog is closed, even if the object itself lives on.
void RBFNSidedPatchDialog::done(int result)
{
    markers_.clear();
    QDialog::done(result);
}
