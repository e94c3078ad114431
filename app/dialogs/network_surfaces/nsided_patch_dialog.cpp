/*
 * Lets the user collect the boundary curves of a hole and has a patch manager fill it with
 * surfaces. The handles in `boundary_handles` are the shared state: the code that changes them
 * then calls `update_boundary_list`, which rewrites the rows, sets the buttons and emits
 * `boundaries_changed`, and from three curves on that signal runs the analysis. Most parameter
 * widgets go through a single-shot timer instead, so a burst of edits ends in one check. Creation
 * takes a snapshot of boundaries and widgets, passes it to the manager and registers the patches;
 * the dialog closes with success once the model has taken all of them.
 */
#include "dialogs/network_surfaces/nsided_patch_dialog.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/text_format.h"
#include "dialogs/network_surfaces/boundary_curve_selection.h"
#include "dialogs/unavailable_control.h"
#include "dialogs/surface_curves/viewport_picking.h"
#include "core/nsided_patch_manager.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/list_rows.h"
#include "gui/whole_value_spin_box.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Create, Analyze, Validate and Auto-Sort are enabled from this count on, and picking derives the
// number of missing curves from it. The text in `validate_inputs` spells the 3 out, so both have
// to change together.
constexpr int minimum_sides = 3;

constexpr int validation_delay_ms = 500;

// The decomposition strategies; each radio carries its value. The kernel has no mixed
// decomposition, so that radio stays in view without effect.
struct StrategyChoice {
    // The label of the radio; nothing compares it, so it can be reworded freely.
    const char* text;
    // Kept on the radio as a property and handed to the manager as the record's "strategy". It is
    // a key, not a display text.
    const char* value;
    const char* tooltip;
};
// The first entry is the one checked at the start, so a new order also changes the default
// strategy.
constexpr StrategyChoice strategy_choices[] = {
    {"Adaptive (Recommended)", "adaptive", "Automatically select best strategy based on hole geometry"},
    {"Triangular Decomposition", "triangular", "Radial triangular patches from center point"},
    {"Quad-Dominant", "quad_dominant", "Quadrilateral patches where possible, triangles for remainder"},
    {"Mixed Strategy", "mixed", "Combination of approaches for optimal quality"},
};
// Has to match the spelling in the table, or the radio would be added like the choices that work.
constexpr const char* mixed_strategy = "mixed";

// The centre methods in their order; the kernel finds the geometric centroid and the energy
// minimum only.
struct CenterChoice {
    // Shown in the combo box and also sent as the record's "center_method". The row for the
    // iterations compares against "Energy Minimization" too, so a new wording reaches beyond the
    // screen.
    const char* text;
    // False keeps the row in the list but disables it, so the user can see the method and not
    // choose it.
    bool available;
};
constexpr CenterChoice center_choices[] = {
    {"Geometric Centroid", true},
    {"Area-Weighted Centroid", false},
    {"Energy Minimization", true},
    {"Manual Specification", false},
};

// The position in the list is the continuity level: `parameters` sends the combo's index, G0 = 0
// up to G2 = 2, so the order must stay.
const QStringList continuity_items = {"G0 (Position)", "G1 (Tangent)", "G2 (Curvature)"};
// An index into `continuity_items`, used as the starting choice of both continuity combos.
constexpr int tangent_continuity = 1;

const QString info_text = QStringList{
    "N-Sided Patch Network Creation",
    "",
    "This tool creates multi-patch surface networks to fill irregular n-sided holes ",
    "with advanced continuity management and quality optimization.",
    "",
    "Key Features:",
    "• Multi-sided hole filling (3+ boundary curves)  ",
    "• Intelligent center point calculation",
    "• Multiple decomposition strategies",
    "• G0/G1/G2 continuity control",
    "• Real-time quality analysis",
    "• Automatic strategy recommendation",
    "",
    "Strategies:",
    "• Adaptive: Automatically selects optimal approach",
    "• Triangular: Radial patches from center point",
    "• Quad-Dominant: Quadrilateral patches where possible",
    "• Mixed: Combination for complex geometries",
    "",
    "For best results:",
    "1. Ensure boundary curves form a closed loop",
    "2. Use Auto-Sort to organize curve sequence  ",
    "3. Start with G1 continuity for most cases",
    "4. Increase quality threshold for demanding applications",
    "",
    "Phase 1 Implementation:",
    "• Basic triangular decomposition",
    "• Centroid-based center calculation",
    "• G0/G1 continuity support"}.join("\n");

// Makes the combo with G1 chosen. The constructor connects the change signal later, so this first
// choice starts no validation. The combo has no parent yet; the layout it is put in gives it one.
QComboBox* continuity_combo(const char* tooltip)
{
    auto* combo = new QComboBox;
    combo->addItems(continuity_items);
    combo->setCurrentIndex(tangent_continuity);
    combo->setToolTip(tooltip);
    return combo;
}

// The range is set before the value because a spin box clamps a value to the range it has at that
// moment: with 0.1 to 1.0 a start value of 1.5 would become 1.0.
QDoubleSpinBox* factor_spin(double minimum, double maximum, double value, double step)
{
    auto* spin = new QDoubleSpinBox;
    spin->setDecimals(2);
    spin->setRange(minimum, maximum);
    spin->setSingleStep(step);
    spin->setValue(value);
    return spin;
}

QCheckBox* checked_box(const char* text)
{
    auto* box = new QCheckBox(text);
    box->setChecked(true);
    return box;
}

// Formats measured gaps and the tolerance the same way, so that the two numbers in one message can
// be compared.
QString gap_text(double gap) { return QString::fromStdString(text_format::format_real(gap)); }

} // namespace

// The builder functions come first because they create the widgets that the connections below and
// the closing `update_boundary_list` use. `picking_` is made after the button that toggles it,
// which works because that button's handler reads the pointer at the click, not when it is
// connected.
NSidedPatchDialog::NSidedPatchDialog(VellaroApplication* cad_app_, QWidget* parent)
    : QDialog(parent), cad_app(cad_app_), kernel(&surface_curve_dialogs::dialog_kernel(cad_app_, own_kernel_)),
      show_message(surface_curve_dialogs::message_boxes_for(this))
{
    setWindowTitle("Create N-Sided Patch Network");
    setMinimumSize(900, 700);
    resize(1100, 800);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    auto* title = new QLabel("N-Sided Patch Network Creation");
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSize(14);
    title->setFont(bold);
    layout->addWidget(title);
    auto* description = new QLabel("Fill irregular n-sided holes with multi-patch networks using advanced algorithms");
    description->setStyleSheet("color: palette(window-text); font-style: italic;");
    layout->addWidget(description);

    auto* splitter = new QSplitter(Qt::Horizontal);
    auto* left = new QWidget;
    auto* left_layout = new QVBoxLayout(left);
    left_layout->addWidget(create_boundary_group());
    auto* tabs = new QTabWidget;
    tabs->addTab(create_strategy_group(), "Strategy");
    tabs->addTab(create_continuity_tab(), "Continuity");
    tabs->addTab(create_advanced_tab(), "Advanced");
    left_layout->addWidget(tabs);
    splitter->addWidget(left);
    splitter->addWidget(create_analysis_group());
    // 600 + 500 add up to the 1100 pixels of the starting width. The splitter spreads the
    // difference to its real width over both sides, so the numbers act as a ratio.
    splitter->setSizes({600, 500});
    layout->addWidget(splitter);
    layout->addLayout(create_button_bar());

    validation_timer = new QTimer(this);
    // A repeating timer would go on validating every 500 ms after one change.
    validation_timer->setSingleShot(true);
    connect(validation_timer, &QTimer::timeout, this, &NSidedPatchDialog::validate_inputs);
    // Switching the strategy toggles two radios, the old one off and the new one on. Both signals
    // restart the timer, so one validation follows.
    for (QAbstractButton* radio : strategy_group->buttons()) {
        connect(radio, &QAbstractButton::toggled, this, &NSidedPatchDialog::on_parameters_changed);
    }
    for (QComboBox* combo : {center_method, boundary_continuity, internal_continuity}) {
        connect(combo, &QComboBox::currentTextChanged, this, &NSidedPatchDialog::on_parameters_changed);
    }
    connect(quality_threshold, &QDoubleSpinBox::valueChanged, this, &NSidedPatchDialog::on_parameters_changed);
    connect(this, &NSidedPatchDialog::parameters_changed, this, &NSidedPatchDialog::on_parameters_changed);
    connect(this, &NSidedPatchDialog::boundaries_changed, this, &NSidedPatchDialog::on_boundaries_changed);

    picking_ = new ViewportPicking(ViewportPicking::Kind::curve, cad_app, this,
                                   [this](int handle) { on_curve_picked(handle); });
    // `finished` comes after accept as well as reject, so picking ends whichever way the dialog is
    // closed.
    connect(this, &QDialog::finished, this, [this] { cancel_curve_picking(); });
    // Without this the status line and the "Stop Picking" text would stay on after another user of
    // the picking has taken over.
    connect(picking_, &ViewportPicking::taken_over, this, &NSidedPatchDialog::cancel_curve_picking);
    // Comes last since it writes to the list, the validation label and four buttons that different
    // builders create. With no boundaries yet it shows the ready text, disables those buttons and
    // starts no analysis.
    update_boundary_list();
}

// Deleting the dialog without closing it emits no `finished`, so picking has to be stopped here as
// well. The body runs while the members that the pick callback uses still exist.
NSidedPatchDialog::~NSidedPatchDialog() { picking_->stop(); }

// Builds the list of boundaries with its buttons and two status lines: `picking_status_label`
// guides a running pick, `validation_label` reports on the boundaries. Each button leads to a
// public method, so hosts can call the same steps directly.
QWidget* NSidedPatchDialog::create_boundary_group()
{
    auto* group = new QGroupBox("Boundary Curves (N ≥ 3)");
    auto* layout = new QVBoxLayout(group);
    auto* hint = new QLabel("Select boundary curves forming closed n-sided hole:");
    hint->setStyleSheet("color: palette(window-text); padding: 5px;");
    layout->addWidget(hint);
    boundary_list = new QListWidget;
    list_rows::keep_rows(boundary_list);
    boundary_list->setAlternatingRowColors(true);
    layout->addWidget(boundary_list);
    auto* row = new QHBoxLayout;
    select_button = new QPushButton("Select Curves");
    pick_curve_button = boundary_curve_selection::make_pick_from_viewport_button();
    clear_button = new QPushButton("Clear Selection");
    auto_sort_button = new QPushButton("Auto-Sort");
    auto_sort_button->setToolTip("Automatically sort curves to form closed loop");
    validate_button = new QPushButton("Validate");
    for (QPushButton* button : {select_button, pick_curve_button, clear_button, auto_sort_button, validate_button}) {
        row->addWidget(button);
    }
    layout->addLayout(row);
    picking_status_label = boundary_curve_selection::make_picking_status_label();
    layout->addWidget(picking_status_label);
    validation_label = new QLabel;
    layout->addWidget(validation_label);
    connect(select_button, &QPushButton::clicked, this, &NSidedPatchDialog::select_boundary_curves);
    // One button both starts and stops picking. The picking object's own state decides, not the
    // button text, so the two cannot drift into opposite actions.
    connect(pick_curve_button, &QPushButton::clicked, this, [this] {
        if (picking_->active()) {
            cancel_curve_picking();
        } else {
            start_curve_picking();
        }
    });
    connect(clear_button, &QPushButton::clicked, this, &NSidedPatchDialog::clear_boundary_selection);
    connect(auto_sort_button, &QPushButton::clicked, this, &NSidedPatchDialog::auto_sort_boundaries);
    connect(validate_button, &QPushButton::clicked, this, &NSidedPatchDialog::validate_boundaries);
    return group;
}

// Builds the page with the strategy radios and the centre method. Choices the kernel cannot carry
// out stay visible but come with a reason.
QWidget* NSidedPatchDialog::create_strategy_group()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* strategies = new QGroupBox("Decomposition Strategy");
    auto* strategy_layout = new QVBoxLayout(strategies);
    // A button group is no widget, so no layout would take it over; the dialog is its parent
    // instead. The group is exclusive by default, so checking one radio unchecks the others even
    // though one of them sits in a wrapper widget.
    strategy_group = new QButtonGroup(this);
    int id = 0;
    for (const StrategyChoice& choice : strategy_choices) {
        auto* radio = new QRadioButton(choice.text);
        // Qt stores the characters as a string in the property, which is why `parameters` reads it
        // back with `toString`.
        radio->setProperty("strategy_value", choice.value);
        radio->setChecked(id == 0);
        strategy_group->addButton(radio, id++);
        // The QString makes this a comparison of characters; two plain `const char*` would compare
        // addresses.
        if (QString(choice.value) == mixed_strategy) {
            strategy_layout->addWidget(unavailable_control::with_reason(
                radio, "Not available: the kernel has no mixed decomposition; choose Triangular or Quad-Dominant"));
        } else {
            strategy_layout->addWidget(radio);
        }
        radio->setToolTip(choice.tooltip);
    }
    layout->addWidget(strategies);

    auto* center = new QGroupBox("Center Point Calculation");
    auto* form = new QFormLayout(center);
    center_method = new QComboBox;
    // A model of standard items is used because it allows single rows to be disabled.
    auto* center_items = new QStandardItemModel(center_method);
    for (const CenterChoice& choice : center_choices) {
        auto* item = new QStandardItem(choice.text);
        if (!choice.available) {
            item->setEnabled(false);
            item->setToolTip("Not available: the kernel finds the geometric centroid or the energy minimum only");
        }
        center_items->appendRow(item);
    }
    // Setting the model makes the combo choose its first enabled row, here Geometric Centroid. It
    // happens before the connection below, so that handler does not see this first choice.
    center_method->setModel(center_items);
    center_method->setToolTip("Method for calculating optimal center point");
    form->addRow("Method:", center_method);
    auto* center_note = new QLabel("Area-Weighted Centroid and Manual Specification are not available: the kernel "
                                   "finds the geometric centroid or the energy minimum only.");
    center_note->setWordWrap(true);
    form->addRow(center_note);
    optimization_iterations = new QSpinBox;
    optimization_iterations->setRange(1, 100);
    optimization_iterations->setValue(10);
    optimization_iterations->setToolTip("Iterations for center point optimization");
    form->addRow("Optimization Iterations:", optimization_iterations);
    // The iterations only steer the energy minimisation.
    const auto iterations_follow_method = [this] {
        optimization_iterations->setEnabled(center_method->currentText() == "Energy Minimization");
    };
    connect(center_method, &QComboBox::currentTextChanged, this, iterations_follow_method);
    // Called once by hand to match the starting method: with Geometric Centroid chosen the
    // iterations start out disabled. A disabled spin box keeps its value, so the record still
    // carries 10 iterations.
    iterations_follow_method();
    layout->addWidget(center);
    layout->addStretch();
    return page;
}

// Builds the page for the continuity at the hole's edge and between the patches. The boundary
// level and the tolerance are offered as working settings, while the internal ones are wrapped
// with the reason why they have no effect.
QWidget* NSidedPatchDialog::create_continuity_tab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* boundary = new QGroupBox("Boundary Continuity");
    auto* boundary_form = new QFormLayout(boundary);
    boundary_continuity = continuity_combo("Continuity with existing surfaces along hole boundary");
    boundary_form->addRow("Target Continuity:", boundary_continuity);
    boundary_tolerance = new WholeValueSpinBox;
    // Must come before the range: a double spin box rounds its limits to the decimals it has, and
    // with the default of two the lower limit 1e-6 would become 0.00.
    boundary_tolerance->setDecimals(6);
    boundary_tolerance->setRange(1e-6, 1.0);
    boundary_tolerance->setSuffix(" units");
    // In model units. The value is read afresh at each analysis, validation and creation, so the
    // next of these steps uses whatever stands in the box.
    boundary_tolerance->setValue(0.001);
    boundary_tolerance->setToolTip("Maximum tolerance for boundary fitting");
    boundary_form->addRow("Tolerance:", boundary_tolerance);
    layout->addWidget(boundary);

    auto* internal = new QGroupBox("Internal Patch Continuity");
    auto* internal_form = new QFormLayout(internal);
    internal_continuity = continuity_combo("Continuity between internal patches in the network");
    // The index still goes into the record as "internal_continuity", so the record keeps the same
    // keys whatever the kernel makes of them.
    internal_form->addRow("Internal Continuity:", unavailable_control::with_reason(
                                                      internal_continuity, "No effect: the kernel joins the patches to "
                                                                           "one another as it builds them"));
    continuity_weight = factor_spin(0.1, 10.0, 1.0, 0.1);
    internal_form->addRow("Continuity Weight:",
                          unavailable_control::with_reason(continuity_weight,
                                                           "No effect: the patches are not traded off against shape"));
    layout->addWidget(internal);
    layout->addStretch();
    return page;
}

// Builds the page of settings that are shown with the reason why they have no effect. The
// threshold, the smoothness, the optimisation and the fallback are nevertheless part of the record
// from `parameters`; the preview box is not.
QWidget* NSidedPatchDialog::create_advanced_tab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* quality = new QGroupBox("Quality Control");
    auto* quality_form = new QFormLayout(quality);
    quality_threshold = factor_spin(0.1, 1.0, 0.8, 0.05);
    quality_form->addRow("Quality Threshold:",
                         unavailable_control::with_reason(quality_threshold, "No effect: the patches are not scored "
                                                                             "against a quality"));
    smoothness_factor = factor_spin(0.1, 10.0, 1.0, 0.1);
    quality_form->addRow("Smoothness Factor:",
                         unavailable_control::with_reason(smoothness_factor, "No effect: the patches follow the "
                                                                             "boundaries as the kernel builds them"));
    layout->addWidget(quality);

    auto* options = new QGroupBox("Advanced Options");
    auto* options_layout = new QVBoxLayout(options);
    enable_preview = checked_box("Enable Real-time Preview");
    options_layout->addWidget(
        unavailable_control::with_reason(enable_preview, "No effect: the patches are shown once they are created"));
    auto_optimize = checked_box("Auto-optimize Center Point");
    options_layout->addWidget(unavailable_control::with_reason(
        auto_optimize, "No effect: the centre is refined only by the method Energy Minimization"));
    enable_fallback = checked_box("Enable Strategy Fallback");
    options_layout->addWidget(unavailable_control::with_reason(
        enable_fallback, "No effect: a strategy the hole cannot take is reported, not replaced"));
    layout->addWidget(options);
    layout->addStretch();
    return page;
}

// Returns a layout without a parent; adding it to the dialog's main layout hands over both the
// layout and its buttons.
QLayout* NSidedPatchDialog::create_button_bar()
{
    auto* bar = new QHBoxLayout;
    info_button = new QPushButton("Info");
    bar->addWidget(info_button);
    bar->addStretch();
    cancel_button = new QPushButton("Cancel");
    create_button = new QPushButton("Create N-Sided Patches");
    // A style sheet replaces the native look of the button, including its greyed state, so the
    // disabled colours need their own rule for the user to see when too few curves are chosen.
    create_button->setStyleSheet("QPushButton { background-color: #2196F3; color: white; font-weight: bold; border: none; "
                                 "padding: 8px 16px; border-radius: 4px; } QPushButton:hover { background-color: "
                                 "#1976D2; } QPushButton:disabled { background-color: #cccccc; color: #666666; }");
    bar->addWidget(cancel_button);
    bar->addWidget(create_button);
    connect(info_button, &QPushButton::clicked, this, &NSidedPatchDialog::show_info_dialog);
    // Going through `reject` emits `finished`, which also ends a running pick.
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    connect(create_button, &QPushButton::clicked, this, &NSidedPatchDialog::create_nsided_patches);
    return bar;
}

// Builds the right-hand column: the analysis report, the three prediction rows and the preview
// notice. The report and the rows hold placeholders until `analyze_hole` fills them.
QWidget* NSidedPatchDialog::create_analysis_group()
{
    auto* group = new QGroupBox("Hole Analysis");
    auto* layout = new QVBoxLayout(group);
    analysis_text = new QTextEdit;
    analysis_text->setReadOnly(true);
    analysis_text->setPlainText("Select boundary curves to analyze hole geometry...");
    layout->addWidget(analysis_text);
    analyze_button = new QPushButton("Analyze Hole");
    layout->addWidget(analyze_button);
    connect(analyze_button, &QPushButton::clicked, this, &NSidedPatchDialog::analyze_hole);
    auto* column = new QWidget;
    auto* column_layout = new QVBoxLayout(column);
    column_layout->addWidget(group);
    auto* prediction = new QGroupBox("Quality Prediction");
    auto* prediction_rows = new QFormLayout(prediction);
    quality_indicator = new QLabel("--");
    quality_indicator->setStyleSheet("font-weight: bold;");
    strategy_recommendation = new QLabel("--");
    patch_count_label = new QLabel("--");
    prediction_rows->addRow("Expected Quality:", quality_indicator);
    prediction_rows->addRow("Recommended Strategy:", strategy_recommendation);
    prediction_rows->addRow("Estimated Patches:", patch_count_label);
    column_layout->addWidget(prediction);
    auto* preview = new QGroupBox("Preview");
    unavailable_control::add_unavailable_preview(new QVBoxLayout(preview),
                                                 "Preview is not available: the patches are shown once they are created");
    column_layout->addWidget(preview);
    column_layout->addStretch();
    return column;
}

// The model is asked first, so the kernel has to judge only handles that the model holds. A
// duplicate is refused because a loop passes each curve once. An accepted curve refreshes
// everything at once: adding four curves to an empty list runs the analysis twice, after the third
// and after the fourth.
bool NSidedPatchDialog::add_boundary(int curve_handle)
{
    const auto& entities = surface_curve_dialogs::model_entities(cad_app);
    const auto found = entities.find(curve_handle);
    if (found == entities.end() || kernel->handle_kind(curve_handle) != kernel_handles::HandleKind::curve ||
        std::find(boundary_handles.begin(), boundary_handles.end(), curve_handle) != boundary_handles.end()) {
        return false;
    }
    boundary_handles.push_back(curve_handle);
    update_boundary_list();
    return true;
}

// Has to follow each change of `boundary_handles`, since it brings the rows, the buttons and the
// listeners up to date together. It rebuilds the whole list, which keeps the numbering right after
// a sort.
void NSidedPatchDialog::update_boundary_list()
{
    boundary_list->clear();
    const auto& entities = surface_curve_dialogs::model_entities(cad_app);
    for (std::size_t i = 0; i < boundary_handles.size(); ++i) {
        // A handle the model does not hold gets an empty name but keeps its row, so row i still
        // stands for `boundary_handles[i]`.
        const auto found = entities.find(boundary_handles[i]);
        const QString name = found != entities.end() ? QString::fromStdString(found->second.name) : QString();
        boundary_list->addItem(QString("%1. %2 (Handle: %3)").arg(i + 1).arg(name).arg(boundary_handles[i]));
    }
    // Runs before the signal, so that listeners find the label and the buttons already matching
    // the new count. The dialog's own listener is called directly, so the analysis is finished
    // when this function returns.
    validate_inputs();
    emit boundaries_changed();
}

// Below three curves it returns at once, as there is no hole to analyse yet.
void NSidedPatchDialog::on_boundaries_changed()
{
    if (static_cast<int>(boundary_handles.size()) >= minimum_sides) {
        analyze_hole();
    }
}

// Starting a running timer sets it back to the full delay: changes at 0, 200 and 400 ms lead to a
// single validation at 900 ms.
void NSidedPatchDialog::on_parameters_changed() { validation_timer->start(validation_delay_ms); }

// Judges by the number of curves alone and does not ask the kernel, which keeps it cheap enough to
// run after each change. Whether the loop closes is left to `validate_boundaries`. It overwrites
// the label, so a caller with a message of its own has to set it afterwards.
void NSidedPatchDialog::validate_inputs()
{
    const int count = static_cast<int>(boundary_handles.size());
    if (count == 0) {
        validation_label->setText("⚪ Ready for curve selection");
    } else if (count < minimum_sides) {
        validation_label->setText(QString("⚠️ %1 curves selected; at least 3 are needed").arg(count));
    } else {
        validation_label->setText(QString("✅ %1-sided hole: press Validate to check that it closes").arg(count));
    }
    // The four buttons share one condition, so with two curves all are off and the third curve
    // turns them all on. Select, Pick and Clear stay usable at any count.
    create_button->setEnabled(count >= minimum_sides);
    analyze_button->setEnabled(count >= minimum_sides);
    validate_button->setEnabled(count >= minimum_sides);
    auto_sort_button->setEnabled(count >= minimum_sides);
}

void NSidedPatchDialog::select_boundary_curves()
{
    // Checked first because the loop below calls the application directly.
    if (cad_app == nullptr) {
        show_message(QMessageBox::Warning, "No Application", "No CAD application reference available.");
        return;
    }
    int added = 0;
    for (const VellaroSafeEntity* curve : cad_app->get_selected_curves()) {
        // Counts the curves that were really taken; one that is already a boundary adds 0.
        added += add_boundary(curve->handle) ? 1 : 0;
    }
    if (added == 0) {
        show_message(QMessageBox::Information, "No Curves Selected",
                     "Select boundary curves in the view or the model tree first.");
    }
}

// Goes through the same refresh as an added curve, which empties the list and disables the buttons
// that need three curves.
void NSidedPatchDialog::clear_boundary_selection()
{
    boundary_handles.clear();
    update_boundary_list();
}

void NSidedPatchDialog::auto_sort_boundaries()
{
    const BoundaryCurveOrder order = kernel->auto_sort_boundary_curves_rbf(Json(boundary_handles));
    // Returns before anything is assigned, so the user's order survives a failed sort.
    if (!order.success) {
        show_message(QMessageBox::Warning, "Auto-Sort Failed", QString::fromStdString(order.error));
        return;
    }
    boundary_handles = order.sorted_curves;
    update_boundary_list();
    // Has to come after `update_boundary_list`, which writes the plain count into the same label
    // and would otherwise wipe out this message.
    validation_label->setText(order.reordering_needed ? "🔄 Curves were reordered into a loop"
                                                      : "✅ The order already forms a loop");
}

// Picking is limited, but the selection is not: 23 selected curves give 20 - 23 = -3. Callers
// therefore test for zero or less, not for zero.
int NSidedPatchDialog::get_available_selection_slots() const
{
    return max_picked_curves - static_cast<int>(boundary_handles.size());
}

// Checks for room before it starts, and touches the status line and the button only after the
// start has succeeded. Either refusal thus leaves the dialog looking idle, as it is.
void NSidedPatchDialog::start_curve_picking()
{
    const int free_slots = get_available_selection_slots();
    if (free_slots <= 0) {
        show_message(QMessageBox::Information, "Selection Full",
                     "Maximum number of curves already selected. Clear selection first.");
        return;
    }
    if (!picking_->start()) {
        show_message(QMessageBox::Warning, "No Application", "No CAD application reference available.");
        return;
    }
    picking_status_label->setText(
        QString("Click on a curve in the viewport to select it (%1 slots available)...").arg(free_slots));
    picking_status_label->show();
    pick_curve_button->setText("Stop Picking");
}

// Brings the picking and its two widgets back to idle together. It also runs when no pick is
// active, for instance whenever the dialog closes, so it must not depend on an earlier start.
void NSidedPatchDialog::cancel_curve_picking()
{
    picking_->stop();
    picking_status_label->hide();
    pick_curve_button->setText("Pick from Viewport");
}

void NSidedPatchDialog::on_curve_picked(int curve_handle)
{
    // Picking stays on, so that the loop can be clicked curve by curve.
    if (!add_boundary(curve_handle)) {
        return;
    }
    // Counted after the curve was added. The first pick into an empty list gives 1 curve and 19
    // slots, so the line asks for 3 - 1 = 2 more; the third pick moves on to the optional curves
    // with 17 slots left.
    const int count = static_cast<int>(boundary_handles.size());
    const int free_slots = get_available_selection_slots();
    if (count < minimum_sides) {
        picking_status_label->setText(QString("Need at least %1 more curves (%2 slots available)...")
                                          .arg(minimum_sides - count)
                                          .arg(free_slots));
    } else if (free_slots > 0) {
        picking_status_label->setText(
            QString("Click on another curve or press Cancel (%1 more slots available)...").arg(free_slots));
    } else {
        // Picking ends before the message appears, so no further curve is taken while the user
        // reads it.
        cancel_curve_picking();
        show_message(QMessageBox::Information, "Selection Complete", "Maximum number of curves selected!");
    }
}

// Lets the kernel measure the loop in its present order and shows the outcome in the label and in
// a message. The outcome is a report only: the Create button stays as the count of curves has set
// it.
void NSidedPatchDialog::validate_boundaries()
{
    const BoundaryLoopValidation closure =
        kernel->validate_nsided_boundary_loop(boundary_handles, boundary_tolerance->value());
    // An error means the loop could not be measured, so this returns before the gap and the
    // verdict are read.
    if (!closure.error.empty()) {
        validation_label->setText("❌ " + QString::fromStdString(closure.error));
        show_message(QMessageBox::Warning, "Validation", QString::fromStdString(closure.error));
        return;
    }
    const QString text = closure.valid ? QString("✅ The loop closes: largest gap %1 (tolerance %2)")
                                         : QString("❌ The loop does not close: largest gap %1 exceeds the tolerance %2");
    // Both texts take the gap first and the tolerance second, so one call fills either of them.
    // The message below reuses the finished label, which keeps the two the same.
    validation_label->setText(text.arg(gap_text(closure.max_gap), gap_text(boundary_tolerance->value())));
    show_message(closure.valid ? QMessageBox::Information : QMessageBox::Warning, "Validation",
                 validation_label->text());
}

// Runs from the Analyze button and after each change that leaves three or more boundaries. It asks
// a manager made for this call and reports through text in the panel, not a message box, because
// it often runs without the user asking for it.
void NSidedPatchDialog::analyze_hole()
{
    NSidedPatchManager manager(kernel, cad_app);
    const auto analysis = manager.analyze_hole_geometry(boundary_handles, boundary_tolerance->value());
    // Without a result the report says so, and the three prediction rows keep what they showed
    // before.
    if (!analysis) {
        analysis_text->setPlainText("The hole could not be analysed: the geometry kernel cannot judge it.");
        return;
    }
    const Json& closure = (*analysis)["boundary_validation"];
    QStringList lines;
    lines << "Hole type: " + QString::fromStdString((*analysis)["hole_type"].get<std::string>())
          << "Recommended strategy: " + QString::fromStdString((*analysis)["recommended_strategy"].get<std::string>());
    // The closure holds either an error text or the verdict with its gap, so the error is looked
    // for first and the other two are read only without it.
    if (closure.contains("error")) {
        lines << "Boundary: " + QString::fromStdString(closure["error"].get<std::string>());
    } else {
        lines << QString("Boundary: %1, largest gap %2")
                     .arg(closure["valid"].get<bool>() ? "closed" : "open", gap_text(closure["max_gap"].get<double>()));
    }
    lines << "Quality: n/a";
    analysis_text->setPlainText(lines.join("\n"));
    const QString strategy = QString::fromStdString((*analysis)["recommended_strategy"].get<std::string>());
    const int sides = (*analysis)["boundary_count"].get<int>();
    quality_indicator->setText("n/a (the kernel gives no estimate)");
    strategy_recommendation->setText(strategy);
    // Compares with the name the analysis uses, "Triangular", not with the record's key
    // "triangular". Five sides give 5 triangles, or "2-5" for another strategy, since the integer
    // division rounds 5 / 2 down to 2.
    patch_count_label->setText(strategy == "Triangular" ? QString::number(sides)
                                                        : QString("%1-%2").arg(sides / 2).arg(sides));
}

// Reads the widgets at the moment of the call and changes nothing. The curves keep their loop
// order, the centre method goes out as its visible text and the continuities as indices.
Json NSidedPatchDialog::parameters() const
{
    // Null when no radio is checked; the record then falls back to "adaptive".
    const QAbstractButton* checked = strategy_group->checkedButton();
    return {{"boundary_curves", boundary_handles},
            {"strategy", checked != nullptr ? checked->property("strategy_value").toString().toStdString() : "adaptive"},
            {"center_method", center_method->currentText().toStdString()},
            {"boundary_continuity", boundary_continuity->currentIndex()},
            {"internal_continuity", internal_continuity->currentIndex()},
            {"quality_threshold", quality_threshold->value()},
            {"boundary_tolerance", boundary_tolerance->value()},
            {"smoothness_factor", smoothness_factor->value()},
            {"optimization_iterations", optimization_iterations->value()},
            {"auto_optimize", auto_optimize->isChecked()},
            {"enable_fallback", enable_fallback->isChecked()}};
}

void NSidedPatchDialog::show_info_dialog()
{
    show_message(QMessageBox::Information, "N-Sided Patch Information", info_text);
}

// Either all patches end up in the model and the dialog is accepted, or an error is shown and the
// dialog stays open with its boundaries and settings, ready for another try.
void NSidedPatchDialog::create_nsided_patches()
{
    NSidedPatchManager fallback_manager(kernel, cad_app);
    // The application's own manager is preferred; the local one steps in when there is no
    // application or it has no manager. The pointer may refer to that local object, so it must not
    // outlive this function.
    NSidedPatchManager* manager = cad_app != nullptr && cad_app->nsided_patch_manager != nullptr
                                      ? cad_app->nsided_patch_manager.get()
                                      : &fallback_manager;
    // Kept in a variable so that the closing message names the strategy that was really sent.
    const Json record = parameters();
    const Json result = manager->create_nsided_patch_network(record);
    // A result without a "success" entry counts as failed, and one without an "error" still gives
    // the user a text.
    if (!result.value("success", false)) {
        show_message(QMessageBox::Critical, "Creation Failed",
                     QString::fromStdString(result.value("error", std::string("Unknown error"))));
        return;
    }
    std::vector<int> patches;
    for (const Json& patch : result["patches"]) {
        patches.push_back(patch["handle"].get<int>());
    }
    // Compares the number registered with the number made: 4 registered out of 5 is treated as a
    // failure of the whole network.
    if (surface_curve_dialogs::register_curves(cad_app, patches) != static_cast<int>(patches.size())) {
        // A network the model holds only in part is no fill: take every patch back out.
        for (const int patch : patches) {
            // The null checks come first so that the delete call is reached only with a manager to
            // make it. If there is none, or it reports false for a patch, the kernel deletes the
            // surface directly, so patches the model did not take are covered too.
            if (cad_app == nullptr || cad_app->entity_lifecycle_manager == nullptr ||
                !cad_app->entity_lifecycle_manager->delete_entity(patch)) {
                kernel->delete_surface(patch);
            }
        }
        show_message(QMessageBox::Critical, "Creation Failed", "The model refused the patches; none were kept.");
        return;
    }
    // Done only now, so a pick that was running survives a failed attempt. It also ends the
    // picking before the message opens.
    cancel_curve_picking();
    show_message(QMessageBox::Information, "Patches Created",
                 QStringList{"N-sided patch network created successfully!", "",
                             QString("Boundary curves: %1").arg(boundary_handles.size()),
                             "Strategy: " + QString::fromStdString(record["strategy"].get<std::string>()),
                             "Target continuity: " + boundary_continuity->currentText(),
                             "Quality threshold: " +
                                 QString::fromStdString(text_format::format_fixed(quality_threshold->value(), 2))}
                     .join("\n"));
    // The application is optional here, since the patches may have been made with the local
    // manager.
    if (cad_app != nullptr) {
        cad_app->log_message("✅ N-sided patch network created successfully");
    }
    // Closes the dialog with the accepted result, which tells the host that the patches exist. The
    // `finished` that follows cancels picking once more, without further effect on the idle
    // widgets.
    accept();
}
