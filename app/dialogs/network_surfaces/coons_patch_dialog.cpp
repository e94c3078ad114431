/*
 * Lets the user put four model curves into the slots U0, U1, V0 and V1, checks that their corners
 * meet and has the kernel build a Coons patch from them. Curves arrive from the list or from a
 * viewport pick; both paths write boundary_curves and boundary_handles at the same index, then
 * call update_boundary_display and update_validation_status. The latter runs check_corners, which
 * may move curves between slots or offer a reversal, and its result enables Create. create_patch
 * repeats the selection checks, builds the surface and closes the dialog once the model has taken
 * it.
 */
#include "dialogs/network_surfaces/coons_patch_dialog.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/debug_config.h"
#include "support/text_format.h"
#include "entities/entity_lifecycle_manager.h"
#include "dialogs/network_surfaces/boundary_curve_selection.h"
#include "dialogs/unavailable_control.h"
#include "gui/no_effect.h"
#include "dialogs/surface_curves/viewport_picking.h"
#include "gui/text_tones.h"
#include "gui/whole_value_spin_box.h"
#include "gui/wrapping_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <Eigen/Core>

#include <QStringList>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

namespace {

// The label names the slot in the lists, on the pick buttons and in messages; the two colours are
// the face of its pick button, at rest and under the mouse.
struct SlotLook {
    const char* label;
    const char* colour;
    const char* hover;
};

// The index is the slot number used throughout: 0 is U0, 1 is U1, 2 is V0 and 3 is V1.
// boundary_handles, the handles passed to the kernel and the corner test in reversals_that_close
// rely on the same order, so these rows cannot be rearranged on their own.
constexpr SlotLook slot_looks[CoonsPatchDialog::slot_count] = {
    {"U0 (Bottom)", "#e74c3c", "#c0392b"},
    {"U1 (Top)", "#e67e22", "#d35400"},
    {"V0 (Left)", "#3498db", "#2980b9"},
    {"V1 (Right)", "#9b59b6", "#8e44ad"},
};

QString pick_button_style(const SlotLook& look)
{
    return QString("QPushButton { background-color: %1; color: white; font-weight: bold; padding: 6px 12px; "
                   "border-radius: 3px; } QPushButton:hover { background-color: %2; }")
        .arg(look.colour, look.hover);
}

// The text colour is always set with the face: a light face left to the palette's text colour
// showed light text on near white in the dark theme.
// The two ends of a curve, at the start and end of its parameter range; no value when the kernel
// cannot give them.
std::optional<std::array<Eigen::Vector3d, 2>> curve_ends(const SafeTolvane& kernel, int curve)
{
    // Both ends or nothing: if one position fails, the other is dropped, so no caller compares
    // against an unset point. The ends follow the curve's own direction, entry 0 at the first
    // parameter and entry 1 at the second.
    const auto range = kernel.curve_parameter_range(curve);
    if (!range) {
        return std::nullopt;
    }
    std::array<Eigen::Vector3d, 2> ends;
    for (int k = 0; k < 2; ++k) {
        const auto p = kernel.curve_position(curve, k == 0 ? range->first : range->second);
        if (!p) {
            return std::nullopt;
        }
        ends[static_cast<std::size_t>(k)] = *p;
    }
    return ends;
}

// The slots whose curves, reversed, make the four corners meet as the kernel checks them (U0 and
// U1 run from V0 to V1, V0 and V1 from U0 to U1), the fewest first; no value when no reversal does.
std::optional<std::vector<int>> reversals_that_close(const std::array<std::array<Eigen::Vector3d, 2>, 4>& ends,
                                                     double tolerance)
{
    std::optional<std::vector<int>> best;
    // Each value of flips is one choice of slots to reverse, bit k standing for slot k: 6 is
    // binary 0110 and reverses slots 1 and 2, that is U1 and V0.
    for (unsigned flips = 1; flips < 16; ++flips) {
        // Reads an end as if the slot's flip had been applied: a reversed slot gives its end point
        // for which 0 and its start point for which 1. The points in ends stay unchanged.
        const auto end = [&](int slot, int which) {
            return ends[static_cast<std::size_t>(slot)][static_cast<std::size_t>((flips >> slot) & 1U ? 1 - which
                                                                                                    : which)];
        };
        // The corners in turn are U0 start with V0 start, U0 end with V1 start, U1 start with V0
        // end, and U1 end with V1 end. On a unit square that means U0 from (0,0) to (1,0), U1 from
        // (0,1) to (1,1), V0 from (0,0) to (0,1) and V1 from (1,0) to (1,1). A gap exactly as
        // large as the tolerance still counts as meeting.
        const bool closes = (end(0, 0) - end(2, 0)).norm() <= tolerance && (end(0, 1) - end(3, 0)).norm() <= tolerance &&
                            (end(1, 0) - end(2, 1)).norm() <= tolerance && (end(1, 1) - end(3, 1)).norm() <= tolerance;
        std::vector<int> reversed;
        for (int slot = 0; slot < 4; ++slot) {
            if ((flips >> slot) & 1U) {
                reversed.push_back(slot);
            }
        }
        // The strict comparison keeps the first choice found among those that reverse equally few
        // curves.
        if (closes && (!best || reversed.size() < best->size())) {
            best = reversed;
        }
    }
    return best;
}

constexpr int update_delay_ms = 200;
// Names the three settings create_patch hands to the kernel besides the curves. It has to change
// together with the arguments of that call, since the notes under the other controls quote it.
const char* const not_taken_reason =
    "the kernel's Coons construction takes only the corner tolerance, the corner continuity and the subdivision level";

QCheckBox* check_box(const char* text, bool checked)
{
    auto* box = new QCheckBox(text);
    box->setChecked(checked);
    return box;
}

// The slots the four chosen curves close in, for curves whose slots do not (curves added round
// the loop fill U0, U1, V0, V1 as bottom, right, top, left): the order of the curves in the slots
// (entry k: the chosen curve slot k takes) that needs the fewest reversals, the bottom curve
// keeping its direction where a mirrored order needs as many, if it needs fewer than the order
// they are in.
std::optional<std::array<int, 4>> order_that_closes(const std::array<std::array<Eigen::Vector3d, 2>, 4>& ends,
                                                    double tolerance)
{
    // (reversals, whether the bottom is reversed) of an order, none when no reversal closes it.
    const auto cost = [&](const std::array<int, 4>& taken) -> std::optional<std::pair<std::size_t, bool>> {
        // placed[k] holds the ends of the curve slot k would take, so the reversal search can
        // judge a trial order exactly as it judges the current one.
        std::array<std::array<Eigen::Vector3d, 2>, 4> placed;
        for (std::size_t k = 0; k < 4; ++k) {
            placed[k] = ends[static_cast<std::size_t>(taken[k])];
        }
        const auto reversed = reversals_that_close(placed, tolerance);
        if (!reversed) {
            return std::nullopt;
        }
        // Pairs compare by their first member and then by their second, so fewer reversals win,
        // and among equals false beats true: the order that leaves the curve in slot 0 unreversed.
        return std::pair{reversed->size(), std::find(reversed->begin(), reversed->end(), 0) != reversed->end()};
    };
    // next_permutation stops when it is back at the sorted order, so starting from 0, 1, 2, 3
    // makes the loop visit the 23 other orders. The cost of the current order has to be taken
    // before the loop, because the loop overwrites order.
    std::array<int, 4> order = {0, 1, 2, 3};
    const auto as_chosen = cost(order);
    std::optional<std::pair<std::pair<std::size_t, bool>, std::array<int, 4>>> best;
    while (std::next_permutation(order.begin(), order.end())) {
        // Take curves 0 to 3 running round a unit square from (0,0) by way of (1,0), (1,1) and
        // (0,1). The order 0, 2, 1, 3 closes with slots 0 and 3 reversed and costs (2, true); then
        // 0, 2, 3, 1 closes with slots 1 and 2 reversed, costs (2, false) and replaces it. Later
        // orders of equal cost do not.
        if (const auto needed = cost(order); needed && (!best || *needed < best->first)) {
            best = std::pair{*needed, order};
        }
    }
    // An order that needs as many reversals as the current one is not worth moving curves for.
    // This rule also ends the recursion in check_corners: once the best order is in place, no
    // other order needs strictly fewer.
    if (!best || (as_chosen && as_chosen->first <= best->first.first)) {
        return std::nullopt;
    }
    return best->second;
}

QString bottom_button_style(const char* colour, const char* hover, bool white_text)
{
    return QString("QPushButton { background-color: %1; color: %3; border: none; padding: 10px 20px; "
                   "border-radius: 5px; font-weight: bold; } QPushButton:hover { background-color: %2; }")
        .arg(colour, hover, white_text ? "white" : "#2E3440");
}

} // namespace

// The steps depend on each other: the panels create most of the widgets that the connections refer
// to, and picking_ has to exist before its signal is connected and before cancel_curve_picking can
// run, as that method calls it. Initial values are set while the panels are built, before the
// connections to the validation and update slots, so they trigger neither.
CoonsPatchDialog::CoonsPatchDialog(VellaroApplication* cad_app_, const QString& title)
    : cad_app(cad_app_), kernel(&surface_curve_dialogs::dialog_kernel(cad_app_, own_kernel_)),
      show_message(surface_curve_dialogs::message_boxes_for(this))
{
    setWindowTitle(title);
    setMinimumSize(900, 900);
    resize(1100, 800);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    auto* heading = new QLabel("Create Coons Patch Surface");
    heading->setStyleSheet("font: bold 16px; color: palette(window-text); margin-bottom: 5px;");
    layout->addWidget(heading);
    auto* subtitle =
        new QLabel("Professional boundary surface creation from four curves with advanced continuity controls");
    subtitle->setStyleSheet("color: palette(window-text); font: 11px; margin-bottom: 10px;");
    subtitle->setWordWrap(true);
    layout->addWidget(subtitle);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(create_left_panel());
    splitter->addWidget(create_right_panel());
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter);

    auto* buttons = new QHBoxLayout;
    create_button = new QPushButton("Create Coons Patch");
    create_button->setStyleSheet(bottom_button_style("#28a745", "#218838", true));
    cancel_button = new QPushButton("Cancel");
    cancel_button->setStyleSheet(bottom_button_style("#D8DEE9", "#E5E9F0", false));
    help_button = new QPushButton("Help");
    help_button->setStyleSheet(bottom_button_style("#D8DEE9", "#E5E9F0", false));
    buttons->addWidget(create_button);
    buttons->addWidget(cancel_button);
    buttons->addWidget(help_button);
    layout->addLayout(buttons);

    // The callback passes on the raw handle of whatever was clicked; on_boundary_curve_picked
    // decides whether it is a model curve and may go into the slot being picked.
    picking_ = new ViewportPicking(ViewportPicking::Kind::curve, cad_app, this,
                                   [this](int handle) { on_boundary_curve_picked(handle); });
    // The mode is off already when the dialog ends or another dialog takes it; only the buttons
    // and the banner go back.
    connect(this, &QDialog::finished, this, [this] { cancel_curve_picking(); });
    connect(picking_, &ViewportPicking::taken_over, this, &CoonsPatchDialog::cancel_curve_picking);

    connect(available_curves_list, &QListWidget::itemDoubleClicked, this, &CoonsPatchDialog::add_selected_curve);
    connect(add_curve_button, &QPushButton::clicked, this, &CoonsPatchDialog::add_selected_curve);
    connect(remove_curve_button, &QPushButton::clicked, this, &CoonsPatchDialog::remove_selected_curve);
    connect(clear_all_button, &QPushButton::clicked, this, &CoonsPatchDialog::clear_all_boundaries);
    connect(validate_button, &QPushButton::clicked, this, &CoonsPatchDialog::validate_boundaries);
    connect(create_button, &QPushButton::clicked, this, &CoonsPatchDialog::create_patch);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    connect(help_button, &QPushButton::clicked, this, &CoonsPatchDialog::show_help);
    // A different tolerance can turn a refused boundary into an accepted one or the reverse, so
    // the corner check and the Create button follow the value at once, while the second connection
    // goes through the delayed update.
    connect(corner_tolerance, &QDoubleSpinBox::valueChanged, this, &CoonsPatchDialog::update_validation_status);
    connect(corner_tolerance, &QDoubleSpinBox::valueChanged, this, &CoonsPatchDialog::schedule_update);
    connect(corner_continuity, &QComboBox::currentTextChanged, this, &CoonsPatchDialog::schedule_update);
    connect(subdivision_level, &QSpinBox::valueChanged, this, &CoonsPatchDialog::schedule_update);
    connect(auto_preview, &QCheckBox::toggled, this, &CoonsPatchDialog::on_auto_preview_changed);
    update_timer = new QTimer(this);
    update_timer->setSingleShot(true);
    connect(update_timer, &QTimer::timeout, this, &CoonsPatchDialog::apply_real_time_updates);

    // These calls come last because they write to widgets of both panels and to create_button, and
    // the corner check reads the tolerance from its spin box.
    populate_available_curves();
    update_boundary_display();
    update_validation_status();
}

// Covers a dialog destroyed while a pick is still running: the picking callback captures this
// dialog, so the pick must not outlast it.
CoonsPatchDialog::~CoonsPatchDialog() { picking_->stop(); }

// The index is not checked and has to lie between 0 and slot_count - 1.
QString CoonsPatchDialog::slot_label(int index) { return slot_looks[index].label; }

QWidget* CoonsPatchDialog::create_left_panel()
{
    auto* panel = new WrappingPanel;
    auto* layout = new QVBoxLayout(panel);
    add_curve_button = new QPushButton("Add to Boundary →");
    remove_curve_button = new QPushButton("← Remove");
    clear_all_button = new QPushButton("Clear All");
    validate_button = new QPushButton("Validate");
    // The buttons have to exist before this call, because the shared group lays them out in its
    // row in the order given here.
    const auto selection = boundary_curve_selection::make_curve_selection_group(
        {add_curve_button, remove_curve_button, clear_all_button, validate_button});
    auto* selection_layout = selection.layout;
    available_curves_list = selection.available;
    boundary_list = selection.selected;
    // One fixed row per slot, created once. update_boundary_display rewrites the text of row i for
    // slot i, and remove_selected_curve takes the current row as the slot number, so rows must not
    // be removed, sorted or added.
    for (int i = 0; i < slot_count; ++i) {
        boundary_list->addItem(QString());
    }
    // Said before any curve is added: which slots face each other and which way their curves run.
    auto* sides_note = new QLabel(sides_text);
    sides_note->setWordWrap(true);
    sides_note->setStyleSheet(text_tones::style(TextTone::hint));
    selection_layout->addWidget(sides_note);

    auto* picking_group = new QGroupBox("Viewport Curve Picking");
    auto* picking_layout = new QVBoxLayout(picking_group);
    picking_status_label = boundary_curve_selection::make_picking_status_label();
    picking_layout->addWidget(picking_status_label);
    auto* grid = new QGridLayout;
    for (int i = 0; i < slot_count; ++i) {
        pick_buttons[i] = new QPushButton;
        pick_buttons[i]->setStyleSheet(pick_button_style(slot_looks[i]));
        // Two buttons to a row: slots 0 and 1 (U0, U1) go in the upper row and slots 2 and 3 (V0,
        // V1) in the lower one.
        grid->addWidget(pick_buttons[i], i / 2, i % 2);
    }
    // Gives the buttons their texts and click handlers. It makes connections but does not touch
    // picking_, so it can run here, before the constructor has created that object.
    set_picking_buttons();
    picking_layout->addLayout(grid);
    selection_layout->addWidget(picking_group);
    layout->addWidget(selection.group);
    auto* tabs = new QTabWidget;
    tabs->addTab(create_basic_parameters_tab(), "Basic Parameters");
    tabs->addTab(create_continuity_tab(), "Continuity");
    tabs->addTab(create_advanced_tab(), "Advanced");
    layout->addWidget(tabs);
    return panel;
}

QWidget* CoonsPatchDialog::create_basic_parameters_tab()
{
    auto* page = new QWidget;
    auto* page_layout = new QVBoxLayout(page);
    auto* group = new QGroupBox("Tolerance Settings");
    auto* form = new QFormLayout(group);
    corner_tolerance = new WholeValueSpinBox;
    corner_tolerance->setRange(0.001, 1.0);
    corner_tolerance->setDecimals(4);
    corner_tolerance->setValue(0.01);
    corner_tolerance->setSuffix(" units");
    form->addRow("Corner Tolerance:", corner_tolerance);
    corner_continuity = new QComboBox;
    // The position in this list is the value that create_patch sends to the kernel and
    // get_parameters reports: 0 for G0, 1 for G1 and 2 for G2. Reordering the entries would change
    // the meaning of both.
    corner_continuity->addItems({"G0 (Position)", "G1 (Tangent)", "G2 (Curvature)"});
    corner_continuity->setCurrentIndex(1);
    form->addRow("Corner Continuity:", corner_continuity);
    page_layout->addWidget(group);

    auto* quality = new QGroupBox("Surface Quality");
    auto* quality_form = new QFormLayout(quality);
    subdivision_level = new QSpinBox;
    subdivision_level->setRange(1, max_subdivision_level);
    // Starts at the top of the range, so the user can only lower it.
    subdivision_level->setValue(max_subdivision_level);
    quality_form->addRow("Subdivision Level:", subdivision_level);
    smoothness_factor = new QDoubleSpinBox;
    smoothness_factor->setRange(0.1, 10.0);
    smoothness_factor->setDecimals(2);
    smoothness_factor->setValue(1.0);
    quality_form->addRow("Smoothness Factor:", smoothness_factor);
    auto* patch_count = new QHBoxLayout;
    u_patches = new QSpinBox;
    v_patches = new QSpinBox;
    for (auto [label, spin] : {std::pair{"U:", u_patches}, std::pair{"V:", v_patches}}) {
        spin->setRange(1, 50);
        spin->setValue(1);
        spin->setSuffix(" patches");
        patch_count->addWidget(new QLabel(label));
        patch_count->addWidget(spin);
    }
    quality_form->addRow("Patch Count:", patch_count);
    // None of these three values is read by create_patch or by get_parameters.
    quality_form->addRow(without_effect_note({smoothness_factor, u_patches, v_patches}, not_taken_reason));
    page_layout->addWidget(quality);
    page_layout->addStretch();
    return page;
}

QWidget* CoonsPatchDialog::create_continuity_tab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* settings = new QGroupBox("Boundary Continuity Settings");
    auto* grid = new QGridLayout(settings);
    for (int i = 0; i < slot_count; ++i) {
        grid->addWidget(new QLabel(slot_label(i) + ":"), i, 0);
        boundary_continuity[i] = new QComboBox;
        boundary_continuity[i]->addItems({"G0 (Position)", "G1 (Tangent)", "G2 (Curvature)", "Free"});
        boundary_continuity[i]->setCurrentIndex(1);
        grid->addWidget(boundary_continuity[i], i, 1);
        auto* weight_row = new QHBoxLayout;
        boundary_weight[i] = new QSlider(Qt::Horizontal);
        boundary_weight[i]->setRange(1, 100);
        // Set before the connection below exists, so the label beside the slider needs its own
        // starting text. From then on the slider's whole number is shown as a hundredth part:
        // position 75 reads 0.75.
        boundary_weight[i]->setValue(50);
        auto* weight_value = new QLabel("0.5");
        // The label is also the context object of the connection, so the lambda, which holds a
        // plain pointer to it, is disconnected when the label is destroyed.
        connect(boundary_weight[i], &QSlider::valueChanged, weight_value,
                [weight_value](int value) { weight_value->setText(QString::fromStdString(text_format::format_fixed(value / 100.0, 2)));
                });
        weight_row->addWidget(new QLabel("Weight:"));
        weight_row->addWidget(boundary_weight[i]);
        weight_row->addWidget(weight_value);
        grid->addLayout(weight_row, i, 2);
    }
    std::initializer_list<QWidget*> per_boundary = {boundary_continuity[0], boundary_continuity[1], boundary_continuity[2],
                                                    boundary_continuity[3], boundary_weight[0],     boundary_weight[1],
                                                    boundary_weight[2],     boundary_weight[3]};
    // Goes in the row below the last boundary and spans the three columns used by name, continuity
    // and weight.
    grid->addWidget(without_effect_note(per_boundary, not_taken_reason), slot_count, 0, 1, 3);
    layout->addWidget(settings);

    auto* global = new QGroupBox("Global Options");
    auto* global_form = new QFormLayout(global);
    auto_corner_match = check_box("Automatic Corner Matching", true);
    preserve_edges = check_box("Preserve Edge Shape", false);
    global_form->addRow(auto_corner_match);
    global_form->addRow(preserve_edges);
    // These two boxes, like the two on the advanced tab, are reported by get_parameters but are
    // not among the arguments create_patch passes.
    global_form->addRow(without_effect_note({auto_corner_match, preserve_edges}, not_taken_reason));
    layout->addWidget(global);
    layout->addStretch();
    return page;
}

QWidget* CoonsPatchDialog::create_advanced_tab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* group = new QGroupBox("Advanced Surface Controls");
    auto* form = new QFormLayout(group);
    fairness_optimization = check_box("Enable Fairness Optimization", false);
    minimize_twist = check_box("Minimize Surface Twist", true);
    form->addRow(fairness_optimization);
    form->addRow(minimize_twist);
    form->addRow(without_effect_note({fairness_optimization, minimize_twist}, not_taken_reason));
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

QWidget* CoonsPatchDialog::create_right_panel()
{
    auto* panel = new WrappingPanel;
    auto* layout = new QVBoxLayout(panel);
    auto* group = new QGroupBox("Validation Status");
    auto* group_layout = new QVBoxLayout(group);
    validation_status = new QLabel;
    validation_status->setStyleSheet("font-weight: bold; padding: 10px;");
    validation_details = new QLabel;
    validation_details->setWordWrap(true);
    validation_details->setStyleSheet("color: palette(window-text); font-size: 10px;");
    // Has no text yet: check_corners writes the names of the slots to reverse on it and shows it
    // when a reversal would close the boundary.
    reverse_button = new QPushButton;
    reverse_button->setVisible(false);
    connect(reverse_button, &QPushButton::clicked, this, &CoonsPatchDialog::reverse_wrong_way_boundaries);
    group_layout->addWidget(validation_status);
    group_layout->addWidget(validation_details);
    group_layout->addWidget(reverse_button);
    layout->addWidget(group);
    auto* preview_controls = new QGroupBox("Preview Controls");
    auto* preview_layout = new QVBoxLayout(preview_controls);
    auto_preview = check_box("Auto Preview", true);
    show_wireframe = check_box("Show Wireframe", true);
    preview_layout->addWidget(auto_preview);
    preview_layout->addWidget(
        unavailable_control::with_reason(show_wireframe, "No effect: there is no preview surface to draw"));
    layout->addWidget(preview_controls);
    // The preview is not built: its button says so rather than showing a surface.
    auto* quality = new QGroupBox("Surface Quality");
    auto* quality_layout = new QVBoxLayout(quality);
    quality_info = new QLabel("No preview available");
    quality_info->setWordWrap(true);
    preview_button = new QPushButton("Preview Surface");
    connect(preview_button, &QPushButton::clicked, this, &CoonsPatchDialog::preview_surface);
    quality_layout->addWidget(quality_info);
    quality_layout->addWidget(preview_button);
    layout->addWidget(quality);
    layout->addStretch();
    return panel;
}

std::optional<QString> CoonsPatchDialog::registered_curve_name(int handle) const
{
    // Serves as both a test and a lookup: a value means that the handle is in the model's registry
    // and that the kernel calls it a curve. An unnamed curve is called after its handle, so handle
    // 12 becomes "Curve 12" and the result is not empty.
    const auto& entities = surface_curve_dialogs::model_entities(cad_app);
    const auto found = entities.find(handle);
    if (found == entities.end() || kernel->handle_kind(handle) != kernel_handles::HandleKind::curve) {
        return std::nullopt;
    }
    return QString::fromStdString(found->second.name.empty() ? "Curve " + std::to_string(handle)
                                                                : found->second.name);
}

void CoonsPatchDialog::populate_available_curves()
{
    available_curves_list->clear();
    // Only curves the model holds are offered: a kernel object the registry does not know is no
    // part of the user's model.
    for (const auto& [handle, entity] : surface_curve_dialogs::model_entities(cad_app)) {
        // Surfaces and other entities give no name here, which is how the list is narrowed to
        // curves.
        const auto name = registered_curve_name(handle);
        if (!name) {
            continue;
        }
        auto* item = new QListWidgetItem(QString("%1 (%2) - Handle: %3")
                                             .arg(*name, QString::fromStdString(entity.type))
                                             .arg(handle));
        // add_selected_curve reads the handle from this role. The "No curves available" row gets
        // no such data, and that is how it is told apart from a real curve and ignored.
        item->setData(Qt::UserRole, handle);
        available_curves_list->addItem(item);
    }
    if (available_curves_list->count() == 0) {
        available_curves_list->addItem("No curves available");
    }
}

int CoonsPatchDialog::filled_slots() const
{
    int filled = 0;
    for (const auto& handle : boundary_handles) {
        filled += handle ? 1 : 0;
    }
    return filled;
}

std::optional<int> CoonsPatchDialog::first_empty_slot() const
{
    // The lowest gap is filled first: after U1 is removed from a full set, the next curve added
    // from the list goes to U1.
    for (int i = 0; i < slot_count; ++i) {
        if (!boundary_handles[i]) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::array<int, CoonsPatchDialog::slot_count>> CoonsPatchDialog::chosen_handles() const
{
    // All or nothing: a single empty slot gives no value, so a caller that gets an array can rely
    // on four handles in slot order. They may still contain the same curve twice.
    std::array<int, slot_count> handles{};
    for (int i = 0; i < slot_count; ++i) {
        if (!boundary_handles[i]) {
            return std::nullopt;
        }
        handles[i] = *boundary_handles[i];
    }
    return handles;
}

void CoonsPatchDialog::add_selected_curve()
{
    const QListWidgetItem* item = available_curves_list->currentItem();
    if (item == nullptr || !item->data(Qt::UserRole).isValid()) {
        return;
    }
    const auto slot = first_empty_slot();
    if (!slot) {
        show_message(QMessageBox::Warning, "Boundary Limit", "Maximum 4 boundary curves allowed for Coons Patch.");
        return;
    }
    const int handle = item->data(Qt::UserRole).toInt();
    for (const auto& held : boundary_handles) {
        // An empty slot does not compare equal to any handle, so no separate test is needed.
        // Nothing has been changed yet when this returns.
        if (held == handle) {
            show_message(QMessageBox::Information, "Already Selected", "This curve is already selected as a boundary.");
            return;
        }
    }
    const QString text = item->text();
    // Takes the name back out of the row's text, up to the first space followed by a bracket:
    // "Edge 3 (line) - Handle: 12" is stored as "Edge 3".
    boundary_curves[*slot] = text.left(text.indexOf(" ("));
    boundary_handles[*slot] = handle;
    update_boundary_display();
    update_validation_status();
}

void CoonsPatchDialog::remove_selected_curve()
{
    const int row = boundary_list->currentRow();
    if (row < 0 || row >= slot_count) {
        return;
    }
    // The name and the handle go together, and the other slots keep their curves instead of moving
    // up, because a slot stands for a particular side of the patch.
    boundary_curves[row].reset();
    boundary_handles[row].reset();
    update_boundary_display();
    update_validation_status();
}

void CoonsPatchDialog::clear_all_boundaries()
{
    boundary_curves = {};
    boundary_handles = {};
    update_boundary_display();
    update_validation_status();
}

void CoonsPatchDialog::update_boundary_display()
{
    for (int i = 0; i < slot_count; ++i) {
        const QString shown = boundary_curves[i] && !boundary_curves[i]->isEmpty() ? *boundary_curves[i]
                                                                                    : QString("(Not selected)");
        boundary_list->item(i)->setText(slot_label(i) + ": " + shown);
    }
}

void CoonsPatchDialog::update_validation_status()
{
    // Drops the note of an earlier placement, which no longer describes the current choice.
    // check_corners can set it again further down, in the same call.
    placed_note.clear();
    const int filled = filled_slots();
    if (filled == 0) {
        validation_status->setText("❌ No curves selected");
        validation_details->setText("Select 4 boundary curves to create a Coons patch.");
    } else if (filled < slot_count) {
        validation_status->setText(QString("⚠️ %1/4 curves selected").arg(filled));
        validation_details->setText(QString("Need %1 more boundary curves.").arg(slot_count - filled));
    }
    // Cleared before check_corners runs, because it fills the list and shows the button again when
    // a reversal helps. Any other outcome must leave no stale offer behind.
    wrong_way_slots.clear();
    reverse_button->setVisible(false);
    // With all four slots filled the texts are left to check_corners, and with fewer it is not
    // called. Create is therefore enabled by nothing but an accepted corner check.
    const bool closes = filled == slot_count && check_corners();
    create_button->setEnabled(closes);
}

bool CoonsPatchDialog::check_corners()
{
    // Writes the status and details itself and returns true when the kernel reports code 0. After
    // a refusal it compares the curves' end points to find a remedy: first a different assignment
    // to the slots, then a reversal, and otherwise a statement of the directions required.
    auto handles = chosen_handles();
    const auto& library = kernel->library();
    if (!handles || library == nullptr || !library->has("validate_coons_patch_curves")) {
        validation_status->setText("❌ Corners not checked");
        validation_details->setText("The geometry kernel offers no Coons patch validation.");
        return false;
    }
    // A set drops repeats, so handles 5, 5, 7 and 9 leave three members and are refused before the
    // kernel is asked.
    if (std::set<int>(handles->begin(), handles->end()).size() != slot_count) {
        validation_status->setText("❌ A curve is used twice");
        validation_details->setText("Each boundary curve must be unique.");
        return false;
    }
    // The kernel's own corner test, the one Create runs.
    const KernelCodeText report = kernel->validate_coons_patch_curves(*handles, corner_tolerance->value());
    // Not empty only on the second pass after place_in_order, so that the user reads why the
    // curves changed sides together with the new verdict.
    const QString placed = placed_note.isEmpty() ? QString() : placed_note + "\n";
    if (report.code == 0) {
        validation_status->setText("✅ Ready to create: the corners meet");
        validation_details->setText(placed + QString::fromStdString(report.text));
        return true;
    }
    validation_status->setText("❌ The boundary does not close");
    QString details = placed + QString::fromStdString(report.text);
    // Without the ends of all four curves no remedy can be worked out, so the kernel's own report
    // is then shown alone.
    std::array<std::array<Eigen::Vector3d, 2>, slot_count> ends;
    for (int slot = 0; slot < slot_count; ++slot) {
        const auto found = curve_ends(*kernel, (*handles)[static_cast<std::size_t>(slot)]);
        if (!found) {
            validation_details->setText(details);
            return false;
        }
        ends[static_cast<std::size_t>(slot)] = *found;
    }
    // Another order is tried before a reversal because it changes nothing but this dialog's slots,
    // whereas a reversal alters the model's curves. The second pass cannot move the curves again,
    // as no order then needs fewer reversals than the one just placed.
    if (const auto order = order_that_closes(ends, corner_tolerance->value())) {
        place_in_order(*order);
        return check_corners();
    }
    if (const auto reversed = reversals_that_close(ends, corner_tolerance->value())) {
        // Kept for the button: reverse_wrong_way_boundaries turns round exactly these slots when
        // it is clicked.
        wrong_way_slots = *reversed;
        QStringList names;
        for (const int slot : wrong_way_slots) {
            names << slot_label(slot);
        }
        // For slots 1 and 2 the text reads "U1 (Top) and V0 (Left) run the wrong way", and for a
        // single slot "runs".
        details += "\n" + names.join(" and ") + (names.size() == 1 ? " runs" : " run") +
                   " the wrong way: reversed, the corners meet.";
        // The button turns the model's own curves round, wherever else they are used.
        reverse_button->setText("Reverse " + names.join(" and ") + " in the Model");
        reverse_button->setToolTip("Reverses the model's curves themselves, not copies: their direction changes "
                                   "wherever they are used");
        // Reversing goes through the application's entity manager. Without one the advice still
        // appears in the details, but no button is offered.
        reverse_button->setVisible(cad_app != nullptr && cad_app->entity_lifecycle_manager != nullptr);
    } else {
        details += "\nU0 and U1 run from V0 to V1, V0 and V1 from U0 to U1; no reversal makes these curves meet in "
                   "these slots.";
    }
    validation_details->setText(details);
    return false;
}

// order[slot] names the slot whose curve moves to slot. With 0, 2, 3, 1 the curve of U0 stays, U1
// takes the one from V0, V0 the one from V1 and V1 the one from U1.
void CoonsPatchDialog::place_in_order(const std::array<int, slot_count>& order)
{
    // Copies are needed because the loop overwrites the members it would otherwise still have to
    // read from.
    const auto curves = boundary_curves;
    const auto handles = boundary_handles;
    QStringList moved;
    for (int slot = 0; slot < slot_count; ++slot) {
        const auto from = static_cast<std::size_t>(order[static_cast<std::size_t>(slot)]);
        boundary_curves[static_cast<std::size_t>(slot)] = curves[from];
        boundary_handles[static_cast<std::size_t>(slot)] = handles[from];
        if (static_cast<int>(from) != slot) {
            moved << curves[from].value_or("a curve") + " to " + slot_label(slot);
        }
    }
    update_boundary_display();
    // Set here without calling update_validation_status, which would clear the note and start the
    // check afresh; check_corners, the caller, repeats the check itself.
    placed_note = "The curves were placed on the sides they close: " + moved.join(", ") + ".";
}

void CoonsPatchDialog::reverse_wrong_way_boundaries()
{
    // The handles are read again at the moment of the click and matched with the slots recorded by
    // the last corner check. That check runs after each change of the slots, so the two belong
    // together.
    const auto handles = chosen_handles();
    if (!handles || cad_app == nullptr || cad_app->entity_lifecycle_manager == nullptr) {
        return;
    }
    for (const int slot : wrong_way_slots) {
        const int handle = (*handles)[static_cast<std::size_t>(slot)];
        // The first failure ends the loop. Curves reversed before it stay reversed, and the check
        // after the loop then judges the boundary as it stands.
        if (!cad_app->entity_lifecycle_manager->reverse_curve_direction(handle)) {
            show_message(QMessageBox::Warning, "Reverse Boundary",
                         "The curve of " + slot_label(slot) + " could not be reversed; it is as it was.");
            break;
        }
        cad_app->log_message("↔️ Curve " + std::to_string(handle) + " (" + slot_label(slot).toStdString() +
                             ") reversed in the model");
    }
    // Has to wait until the loop is over, because it clears wrong_way_slots, the list being
    // walked. It also hides the button or offers what is still left to reverse.
    update_validation_status();
}

void CoonsPatchDialog::preview_surface()
{
    if (!chosen_handles()) {
        show_message(QMessageBox::Information, "Preview", "Please select all 4 boundary curves first.");
        return;
    }
    quality_info->setText("Preview: Surface preview not yet implemented.");
}

void CoonsPatchDialog::schedule_update()
{
    if (auto_preview->isChecked()) {
        // Starting a running timer begins its wait anew, so a quick series of changes, such as
        // holding a spin box arrow, leads to one update after the last of them.
        update_timer->start(update_delay_ms);
    }
}

void CoonsPatchDialog::apply_real_time_updates()
{
    // Tested again because the box may have been cleared, or a curve removed, during the wait. It
    // also keeps a timer from raising the message with which preview_surface answers an incomplete
    // selection.
    if (auto_preview->isChecked() && chosen_handles()) {
        preview_surface();
    }
}

void CoonsPatchDialog::on_auto_preview_changed(bool enabled)
{
    // An incomplete selection is passed over in silence here too, since ticking the box is not a
    // request for a message.
    if (enabled && chosen_handles()) {
        preview_surface();
    }
}

Json CoonsPatchDialog::get_parameters() const
{
    Json curves = Json::array();
    for (const auto& handle : boundary_handles) {
        // An empty slot still gets an entry, a default Json, so position k in the array remains
        // slot k even when only some curves are chosen.
        curves.push_back(handle ? Json(*handle) : Json());
    }
    return {{"boundary_curves", curves},
            {"tolerance", corner_tolerance->value()},
            {"continuity_type", corner_continuity->currentIndex()},
            {"subdivision_level", subdivision_level->value()},
            {"auto_corner_match", auto_corner_match->isChecked()},
            {"preserve_edges", preserve_edges->isChecked()},
            {"fairness_optimization", fairness_optimization->isChecked()},
            {"minimize_twist", minimize_twist->isChecked()}};
}

void CoonsPatchDialog::validate_boundaries()
{
    // The check on request: it shows its outcome in a message as well as in the labels. Unlike
    // check_corners it neither moves curves nor offers a reversal, and it leaves Create as the
    // last update_validation_status set it.
    auto handles = chosen_handles();
    if (!handles) {
        show_message(QMessageBox::Information, "Validation", "Please select all 4 boundary curves first.");
        return;
    }
    const auto& library = kernel->library();
    if (library == nullptr || !library->has("validate_coons_patch_curves")) {
        show_message(QMessageBox::Warning, "Validation",
                     "The corners cannot be checked: the geometry kernel offers no Coons patch validation.");
        return;
    }
    // Uses the same kernel test and the same tolerance as check_corners, so both judge the chosen
    // curves by one measure.
    const KernelCodeText report = kernel->validate_coons_patch_curves(*handles, corner_tolerance->value());
    const QString text = QString::fromStdString(report.text);
    if (report.code == 0) {
        validation_status->setText("✅ Corners meet");
        validation_details->setText(text);
        show_message(QMessageBox::Information, "Validation", text);
    } else {
        validation_status->setText("❌ Boundary does not close");
        validation_details->setText(text);
        show_message(QMessageBox::Warning, "Validation", text);
    }
}

void CoonsPatchDialog::create_patch()
{
    // Does not rely on the button having been disabled: completeness, uniqueness and the kernel
    // function are tested here again, each with its own message. Every failure returns with the
    // dialog open and the selection intact, so the user can correct it and try again.
    auto handles = chosen_handles();
    if (!handles) {
        show_message(QMessageBox::Warning, "Invalid Selection", "Please select exactly 4 boundary curves.");
        return;
    }
    if (std::set<int>(handles->begin(), handles->end()).size() != slot_count) {
        show_message(QMessageBox::Warning, "Duplicate Curves", "Each boundary curve must be unique.");
        return;
    }
    debug_config::debug_print("kernel", "🟨 Creating Coons patch with curves: [" +
                                            surface_curve_dialogs::handle_list({handles->begin(), handles->end()})
                                                .toStdString() +
                                            "]");
    const auto& library = kernel->library();
    if (library == nullptr || !library->has("create_coons_patch_surface")) {
        debug_config::debug_error("surface", "Coons patch creation failed: no kernel library");
        show_message(QMessageBox::Critical, "Error",
                     "Failed to create Coons patch: the geometry kernel is not available.");
        return;
    }
    // The handles go in slot order, U0, U1, V0, V1, followed by the three settings the kernel
    // takes: tolerance, continuity index and subdivision level.
    const int handle = kernel->create_coons_patch_surface(*handles, corner_tolerance->value(),
                                                          corner_continuity->currentIndex(),
                                                          subdivision_level->value());
    // A result of zero or less means that no surface was made. The kernel's own reason is shown if
    // it has one, otherwise a general hint.
    if (handle <= 0) {
        const std::string reason = kernel->last_kernel_error();
        debug_config::debug_error("surface", "Coons patch creation failed" + kernel->last_kernel_reason());
        show_message(QMessageBox::Critical, "Error",
                     "Failed to create Coons patch. " +
                         (reason.empty() ? QString("Check curve connectivity and parameters.")
                                         : QString::fromStdString(reason)));
        return;
    }
    debug_config::debug_success("kernel", "Coons patch created successfully with handle: " + std::to_string(handle));
    // One handle is offered, so a count of 1 is the only success. The handle is that of the new
    // surface, although the helper's name speaks of curves.
    if (surface_curve_dialogs::register_curves(cad_app, {handle}) != 1) {
        // A surface the model does not hold would stay in the kernel unseen: take it back out.
        kernel->delete_surface(handle);
        show_message(QMessageBox::Critical, "Error", "Failed to create Coons patch: the model refused the surface.");
        return;
    }
    // Reached only when the kernel has built the surface and the model has taken it. A pick that
    // is still running is ended before the dialog closes.
    cancel_curve_picking();
    accept();
}

void CoonsPatchDialog::show_help()
{
    QMessageBox box(QMessageBox::NoIcon, "Coons Patch Help",
                    "<h3>Coons Patch Surface Creation Help</h3>"
                    "<h4>What is a Coons Patch?</h4><p>A Coons Patch is a parametric surface defined by four boundary "
                    "curves that form a closed loop. It creates a smooth transition between the boundaries with "
                    "controllable continuity.</p>"
                    "<h4>Boundary Selection:</h4><ul>"
                    "<li><b>U0 (Bottom):</b> First U-direction boundary, from corner (0,0) to (1,0)</li>"
                    "<li><b>U1 (Top):</b> Second U-direction boundary, from corner (0,1) to (1,1)</li>"
                    "<li><b>V0 (Left):</b> First V-direction boundary, from corner (0,0) to (0,1)</li>"
                    "<li><b>V1 (Right):</b> Second V-direction boundary, from corner (1,0) to (1,1)</li></ul>"
                    "<h4>Continuity Options:</h4><ul>"
                    "<li><b>G0 (Position):</b> Curves touch at endpoints</li>"
                    "<li><b>G1 (Tangent):</b> Smooth tangent transition</li>"
                    "<li><b>G2 (Curvature):</b> Smooth curvature transition</li></ul>"
                    "<h4>Quality Tips:</h4><ul><li>Use G1 continuity for most applications</li>"
                    "<li>Higher subdivision creates smoother surfaces</li>"
                    "<li>Press Validate to check that the four corners meet</li></ul>",
                    QMessageBox::Ok, this);
    box.setTextFormat(Qt::RichText);
    box.exec();
}

void CoonsPatchDialog::set_picking_buttons()
{
    // Derives the whole state of the buttons from current_boundary_index, so it has to be called
    // after each change of that member.
    for (int i = 0; i < slot_count; ++i) {
        QPushButton* button = pick_buttons[i];
        // Removes the connections to this dialog from the previous call, including the lambda,
        // whose context object is the dialog. Without it the handlers would pile up, and one click
        // could both start and cancel a pick.
        button->disconnect(this);
        const bool picking_this = current_boundary_index == i;
        button->setText((picking_this ? "Cancel " : "Pick ") + slot_label(i));
        // While one slot is being picked the other three buttons are disabled, so the user has to
        // finish or cancel before choosing another slot.
        button->setEnabled(!current_boundary_index || picking_this);
        if (picking_this) {
            connect(button, &QPushButton::clicked, this, &CoonsPatchDialog::cancel_curve_picking);
        } else {
            connect(button, &QPushButton::clicked, this, [this, i] { start_boundary_picking(i); });
        }
    }
}

void CoonsPatchDialog::start_boundary_picking(int boundary_index)
{
    // The viewport belongs to the application, so without one the request is refused before any
    // state has changed.
    if (cad_app == nullptr) {
        show_message(QMessageBox::Warning, "No Application", "No CAD application reference available.");
        return;
    }
    // Set before the buttons are redrawn and the pick starts, since set_picking_buttons and
    // on_boundary_curve_picked both read it.
    current_boundary_index = boundary_index;
    picking_status_label->setText("Click on a curve in the viewport to select " + slot_label(boundary_index) + "...");
    picking_status_label->show();
    set_picking_buttons();
    picking_->start();
}

void CoonsPatchDialog::cancel_curve_picking()
{
    // Reached from the Cancel button, after a successful pick, when the dialog finishes and when
    // the picking is taken over. It can therefore run with no pick active, and it resets
    // everything without asking.
    picking_status_label->hide();
    current_boundary_index.reset();
    set_picking_buttons();
    picking_->stop();
}

void CoonsPatchDialog::on_boundary_curve_picked(int curve_handle)
{
    // A click that arrives when no slot is waiting has nowhere to go and is dropped.
    if (!current_boundary_index) {
        return;
    }
    const auto name = registered_curve_name(curve_handle);
    if (!name) {
        // Picking stays on, so the user can click another curve or press Cancel.
        show_message(QMessageBox::Warning, "Invalid Curve", "The picked object is not a curve of the model.");
        return;
    }
    // Copied because cancel_curve_picking below resets current_boundary_index, while the slot is
    // still needed for the messages after it.
    const int target = *current_boundary_index;
    for (int j = 0; j < slot_count; ++j) {
        // The target slot itself is left out, so picking the curve it already holds is accepted. A
        // curve held by another slot is refused, and as picking stays on the user can simply click
        // a different one.
        if (j != target && boundary_handles[j] == curve_handle) {
            show_message(QMessageBox::Warning, "Duplicate Curve",
                         "This curve is already assigned to " + slot_label(j) + ". Please select a different curve.");
            return;
        }
    }
    // Whatever the slot held before is replaced, so a filled slot can be picked again without
    // removing its curve first.
    boundary_curves[target] = *name;
    boundary_handles[target] = curve_handle;
    update_boundary_display();
    // Picking ends before the corners are checked and the message appears, so no further click is
    // taken for this slot in the meantime.
    cancel_curve_picking();
    update_validation_status();
    debug_config::debug_success("kernel", "Picked curve from viewport: " + name->toStdString() + " for " +
                                              slot_label(target).toStdString() +
                                              " (handle: " + std::to_string(curve_handle) + ")");
    show_message(QMessageBox::Information, "Curve Selected",
                 "Successfully selected " + *name + " for " + slot_label(target));
}
