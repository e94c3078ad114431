/*
 * Sets up, tries out and creates a rolling-ball blend between two picked surfaces. The input lives
 * in the widgets, except for the radius points, which are held in radius_points and merely shown
 * by the list. create_blend checks the input and calls run_blend, which copies it and runs the
 * matching kernel call off the GUI thread; the result is then measured, added to the model and
 * reported before the dialog is accepted. check_ball reads the same surfaces and radii but writes
 * what it finds to a label. The fillet dialog presets and hides base widgets, whose state still
 * decides which kernel call is made.
 */
#include "dialogs/cut_and_blend/rolling_ball_blend_dialog.h"

#include "binding/safe_tolvane.h"
#include "dialogs/unavailable_control.h"
#include "core/application.h"
#include "dialogs/cut_and_blend/cut_and_blend_services.h"
#include "dialogs/surface_curves/run_progress.h"
#include "dialogs/surface_curves/surface_pick_group.h"
#include "gui/text_tones.h"
#include "gui/list_rows.h"
#include "support/text_format.h"
#include "gui/no_effect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace {

// The label is returned without a parent. The caller hands it to a layout, and the widget that
// carries that layout then owns and deletes it.
QLabel* note_label(const QString& text)
{
    auto* note = new QLabel(text);
    note->setWordWrap(true);
    note->setStyleSheet(text_tones::style(TextTone::hint) + " font-style: italic;");
    return note;
}

// The range has to be set before the value: a QSpinBox starts with the range 0 to 99 and clamps
// what it is given, so a start value of 150 would end up as 99 if the order were reversed. As with
// the labels, the layout's widget becomes the owner.
QSpinBox* resolution_box(int low, int high, int value)
{
    auto* box = new QSpinBox;
    box->setRange(low, high);
    box->setValue(value);
    return box;
}

// The table is built on the first call and shared from then on. apply_preset copies an entry into
// radius_points without sorting it, so the points of each entry must be written in ascending
// parameter order, with no parameter twice and radii above 0, the same rules add_radius_point
// enforces for typed points.
const std::map<QString, std::vector<RadiusPoint>>& presets()
{
    static const std::map<QString, std::vector<RadiusPoint>> table = {
        {"linear", {{0.0, 0.5}, {1.0, 1.5}}},
        {"bulge", {{0.0, 0.8}, {0.5, 2.0}, {1.0, 0.8}}},
        {"narrow", {{0.0, 1.5}, {0.5, 0.3}, {1.0, 1.5}}},
        {"symmetric", {{0.0, 1.0}, {0.25, 0.5}, {0.75, 0.5}, {1.0, 1.0}}},
    };
    return table;
}

} // namespace

// The starting radius points are listed in parameter order, as radius_points has to be at any
// time. Neither mode checkbox is checked here, so the dialog opens for one constant radius with
// manual ball sides, and both sides begin at the first combo entry, along_normal. Most widgets are
// created without a parent and are adopted once their layout sits on a widget.
RollingBallBlendDialog::RollingBallBlendDialog(VellaroApplication* cad_app_, const QString& title)
    : cad_app(cad_app_), kernel(&surface_curve_dialogs::dialog_kernel(cad_app_, own_kernel_)),
      radius_points{{0.0, 0.8}, {0.5, 1.4}, {1.0, 1.0}}, show_message(surface_curve_dialogs::message_boxes_for(this))
{
    setWindowTitle(title);
    setMinimumSize(500, 700);
    resize(540, 820);
    QVBoxLayout* layout = surface_curve_dialogs::form_layout(this, title);
    // The sections scroll, while the row with the create button is added to the outer layout and
    // so stays in view. The content widget gets its layout before it is handed to the scroll area,
    // since a layout added afterwards could leave the content invisible. Stretch 1 gives the
    // scroll area the spare height.
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* sections = new QVBoxLayout(content);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);

    const auto& entities = surface_curve_dialogs::model_entities(cad_app);
    first_surface_group = new SurfacePickGroup(entities, cad_app, this, " surfaces to blend");
    first_surface_group->setTitle("First Surface");
    second_surface_group = new SurfacePickGroup(entities, cad_app, this, " surfaces to blend");
    second_surface_group->setTitle("Second Surface");
    sections->addWidget(first_surface_group);
    sections->addWidget(second_surface_group);

    auto* parameters = new QGroupBox("Blend Parameters");
    auto* form = new QFormLayout(parameters);
    radius_spin = surface_curve_dialogs::number_box(0.0, 1000.0, 1.0, 3, 0.1);
    radius_spin->setSuffix(" units");
    form->addRow("Radius:", radius_spin);
    form->addRow(note_label("The ball touches both surfaces along the blend's edges; the blend is made as a new "
                            "surface and the two surfaces stay as they are. Its continuity with them is measured "
                            "once it is made."));
    sections->addWidget(parameters);

    ball_side_group = new QGroupBox("Ball Side");
    auto* side_layout = new QVBoxLayout(ball_side_group);
    use_auto_analysis = new QCheckBox("Use automatic two-surface analysis");
    side_layout->addWidget(use_auto_analysis);
    auto* directions = new QFormLayout;
    surface1_direction_combo = new QComboBox;
    surface2_direction_combo = new QComboBox;
    // These texts are more than labels: run_blend compares the current one with "along_normal" to
    // get the sign of the offset, and takes anything else as the opposite side. Renaming the entry
    // here without changing that comparison would put every manual ball on the opposite side.
    for (QComboBox* combo : {surface1_direction_combo, surface2_direction_combo}) {
        combo->addItems({"along_normal", "opposite_normal"});
    }
    directions->addRow("Surface 1 Direction:", surface1_direction_combo);
    directions->addRow("Surface 2 Direction:", surface2_direction_combo);
    side_layout->addLayout(directions);
    side_layout->addWidget(note_label("The side of each surface the ball rolls on: along its normal or against it. "
                                      "The automatic analysis puts the ball on the sides facing each other."));
    // The signal fires on a change, not on connecting. The unchecked box and the enabled combos
    // agree from the start, so no first call is needed, and a later setChecked(true), as in the
    // fillet dialog, reaches the slot and disables the combos.
    connect(use_auto_analysis, &QCheckBox::toggled, this, &RollingBallBlendDialog::on_auto_analysis_toggled);
    sections->addWidget(ball_side_group);

    auto* resolutions = new QGroupBox("Resolution Controls");
    auto* resolution_form = new QFormLayout(resolutions);
    offset_resolution = resolution_box(5, 100, 20);
    intersection_resolution = resolution_box(5, 100, 20);
    curve_resolution = resolution_box(10, 200, 50);
    cross_section_resolution = resolution_box(5, 100, 20);
    resolution_form->addRow("Offset Resolution:", offset_resolution);
    resolution_form->addRow("Intersection Resolution:", intersection_resolution);
    resolution_form->addRow("Curve Resolution:", curve_resolution);
    resolution_form->addRow("Cross Section Resolution:", cross_section_resolution);
    sections->addWidget(resolutions);

    variable_radius_group = new QGroupBox("Variable Radius Control");
    auto* variable_layout = new QVBoxLayout(variable_radius_group);
    variable_radius_enabled = new QCheckBox("Enable Variable Radius");
    variable_layout->addWidget(variable_radius_enabled);
    variable_controls_widget = new QWidget;
    auto* controls = new QVBoxLayout(variable_controls_widget);
    controls->setContentsMargins(0, 0, 0, 0);
    auto* interpolation_row = new QHBoxLayout;
    interpolation_row->addWidget(new QLabel("Interpolation:"));
    interpolation_combo = new QComboBox;
    // run_blend casts the index of the chosen row to RadiusInterpolation, so the rows must stay in
    // the order of that enumeration's values. Sorting them or inserting one in the middle would
    // select another interpolation without any compile error.
    interpolation_combo->addItems({"Linear", "Smooth", "Cubic Spline", "Bezier"});
    interpolation_row->addWidget(interpolation_combo);
    interpolation_row->addStretch();
    controls->addLayout(interpolation_row);
    auto* points_row = new QHBoxLayout;
    auto* list_column = new QVBoxLayout;
    list_column->addWidget(new QLabel("Radius Control Points:"));
    radius_points_list = new QListWidget;
    list_rows::keep_rows(radius_points_list);
    radius_points_list->setStyleSheet("QListWidget { font-family: monospace; }");
    list_column->addWidget(radius_points_list);
    points_row->addLayout(list_column, 1);
    auto* entry_column = new QVBoxLayout;
    entry_column->addWidget(new QLabel("Parameter:"));
    param_entry = new QLineEdit("0.5");
    param_entry->setMaximumWidth(80);
    entry_column->addWidget(param_entry);
    entry_column->addWidget(new QLabel("Radius:"));
    radius_entry = new QLineEdit("1.0");
    radius_entry->setMaximumWidth(80);
    entry_column->addWidget(radius_entry);
    auto* add_button = new QPushButton("Add Point");
    auto* remove_button = new QPushButton("Remove");
    entry_column->addWidget(add_button);
    entry_column->addWidget(remove_button);
    entry_column->addStretch();
    points_row->addLayout(entry_column);
    controls->addLayout(points_row);
    auto* preset_row = new QHBoxLayout;
    preset_row->addWidget(new QLabel("Quick Presets:"));
    for (const auto& [text, name] : {std::pair{"Linear", "linear"}, std::pair{"Bulge", "bulge"},
                                     std::pair{"Narrow", "narrow"}, std::pair{"Symmetric", "symmetric"}}) {
        auto* preset = new QPushButton(text);
        preset->setMaximumWidth(80);
        // Each button's lambda captures its own QString, as the loop variables are gone by the
        // time the button is clicked.
        const QString preset_name = name;
        connect(preset, &QPushButton::clicked, this, [this, preset_name] { apply_preset(preset_name); });
        preset_row->addWidget(preset);
    }
    controls->addLayout(preset_row);
    controls->addWidget(note_label(
        "Parameter t is the fraction of the edge's length: it runs from 0 to 1 along n1 × n2, n1 and n2 being the "
        "first and the second surface's normals at the ball's contacts, pointing into the ball. The radius takes "
        "each point's value there (Bezier: the first and last only). The ball's side follows the Ball Side "
        "choice."));
    variable_layout->addWidget(variable_controls_widget);
    // Hidden by hand to match the unchecked box, because no toggled signal has been sent yet.
    variable_controls_widget->hide();
    connect(variable_radius_enabled, &QCheckBox::toggled, this, &RollingBallBlendDialog::on_variable_radius_toggled);
    connect(add_button, &QPushButton::clicked, this, &RollingBallBlendDialog::add_radius_point);
    connect(remove_button, &QPushButton::clicked, this, &RollingBallBlendDialog::remove_radius_point);
    // Shows the starting points. The list widget must exist by now, and nothing else fills it
    // until a point is added or removed or a preset is applied.
    update_radius_points_display();
    sections->addWidget(variable_radius_group);

    auto* solver = new QGroupBox("Contact Solver");
    auto* solver_layout = new QVBoxLayout(solver);
    check_ball_button = new QPushButton("Check Ball");
    check_ball_button->setToolTip("Solve the ball of each radius touching both surfaces and show where it touches "
                                  "them, before the blend is made.");
    solver_layout->addWidget(check_ball_button);
    ball_check_label = new QLabel;
    ball_check_label->setWordWrap(true);
    ball_check_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    solver_layout->addWidget(ball_check_label);
    connect(check_ball_button, &QPushButton::clicked, this, &RollingBallBlendDialog::check_ball);
    sections->addWidget(solver);

    advanced_group = new QGroupBox("Advanced Options");
    auto* advanced = new QVBoxLayout(advanced_group);
    auto* preview_row = new QHBoxLayout;
    preview_enabled = new QCheckBox("Enable real-time preview");
    auto_update_preview = new QCheckBox("Auto-update on changes");
    preview_row->addWidget(preview_enabled);
    preview_row->addWidget(auto_update_preview);
    preview_row->addStretch();
    advanced->addLayout(preview_row);
    advanced->addWidget(without_effect_note({preview_enabled, auto_update_preview},
                                            "there is no preview; the blend is shown once it is made"));
    cleanup_intermediate = new QCheckBox("Cleanup Intermediate Surfaces");
    cleanup_intermediate->setChecked(true);
    advanced->addWidget(unavailable_control::with_reason(
        cleanup_intermediate, "No effect: the offset surfaces and the spine the ball rolls along are always "
                              "removed, as the model would not list them"));
    enable_validation = new QCheckBox("Enable Validation");
    enable_validation->setChecked(true);
    advanced->addWidget(enable_validation);
    use_variable_spine_solver = new QCheckBox("Enhanced Variable Spine Contact Solver");
    advanced->addWidget(unavailable_control::with_reason(
        use_variable_spine_solver, "No effect: the contact solver does not change the blend; Check Ball shows the "
                                   "ball it finds"));
    use_variable_spine_solver->setToolTip(
        "Enable the advanced Variable Spine Contact Solver for improved geometric accuracy.\n"
        "This solver uses a 6×7 constraint system with cross-product normal alignment\n"
        "to eliminate convergence issues and provide better G0/G1 continuity.\n"
        "Recommended for high-precision rolling ball blends.");
    sections->addWidget(advanced_group);
    // The contact solver, the advanced options and this stretch have to stay the last three items
    // of the sections: the fillet dialog counts back from the end to place its own groups above
    // them.
    sections->addStretch();

    create_button = surface_curve_dialogs::add_create_row(this, layout, "Create Rolling Ball Blend");
    // As the default button it also answers the Enter key, so create_blend can be started from the
    // keyboard while a field has the focus.
    create_button->setDefault(true);
    help_button = new QPushButton("Help");
    // The row of Create and Cancel is the last item of the form.
    qobject_cast<QHBoxLayout*>(layout->itemAt(layout->count() - 1)->layout())->addWidget(help_button);
    connect(create_button, &QPushButton::clicked, this, &RollingBallBlendDialog::create_blend);
    // show_help is virtual, and a call through a member pointer still dispatches on the object's
    // real type, so the fillet dialog shows its own help without connecting the button again.
    connect(help_button, &QPushButton::clicked, this, &RollingBallBlendDialog::show_help);
}

// The variable radius is tested first, so in that mode the report does not mention how the sides
// were chosen. With one radius and manual sides the line reads, for example, "Mode: Manual Offset
// Direction (along_normal/opposite_normal)". measured_continuity is read here, so create_blend has
// to set it before it asks for the report.
QString RollingBallBlendDialog::success_report(int handle) const
{
    const QString mode = variable_radius_enabled->isChecked() ? QString("Variable Radius")
                         : !use_auto_analysis->isChecked()
                             ? QString("Manual Offset Direction (%1/%2)")
                                   .arg(surface1_direction_combo->currentText(), surface2_direction_combo->currentText())
                             : QString("Constant Radius (Auto Analysis)");
    return QStringList{"Rolling Ball Blend surface created successfully!", "Mode: " + mode,
                       QString("Handle: %1").arg(handle), "Continuity: " + measured_continuity}
        .join('\n');
}

// The text is HTML, which the message box recognises by its tags; line breaks therefore need tags,
// not newline characters.
void RollingBallBlendDialog::show_help()
{
    show_message(QMessageBox::NoIcon, "Rolling Ball Blend Help",
                 "<h3>Rolling Ball Blend Surface</h3>"
                 "<p><b>Algorithm:</b><br>The Rolling Ball Blend algorithm creates smooth transition surfaces between "
                 "two base surfaces using a virtual rolling ball. The ball maintains contact with both surfaces while "
                 "rolling along their intersection.</p>"
                 "<p><b>Parameters:</b><br>• <b>Radius:</b> Size of the virtual rolling ball (constant mode)<br>"
                 "• <b>Continuity:</b> G0=Position, G1=Tangent, G2=Curvature continuity<br>"
                 "• <b>Resolution:</b> Controls tessellation quality and computational precision</p>"
                 "<p><b>Variable Radius Mode:</b><br>• Define radius variation along blend curve<br>"
                 "• Add control points with Parameter (0-1) and Radius values<br>"
                 "• Choose interpolation method for smooth transitions</p>"
                 "<p><b>Usage:</b><br>1. Select two surfaces to blend<br>2. Set radius and continuity requirements<br>"
                 "3. Adjust resolution for quality vs performance<br>4. Enable Variable Radius for complex blends<br>"
                 "5. Create the blend surface</p>"
                 "<p><b>Tips:</b><br>• Higher resolution improves quality but increases computation time<br>"
                 "• G1 continuity provides good results for most cases<br>"
                 "• Use validation to check surface quality<br>"
                 "• Variable radius allows complex automotive-style blends</p>");
}

// Defaulted here and not in the header, because destroying own_kernel_ needs the complete
// SafeTolvane type and the header only declares it by name.
RollingBallBlendDialog::~RollingBallBlendDialog() = default;

// The combos are disabled, not reset, so the manual choice is back as it was when the box is
// unchecked. run_blend goes by the checkbox and ignores the combos while it is checked.
void RollingBallBlendDialog::on_auto_analysis_toggled(bool enabled)
{
    surface1_direction_combo->setEnabled(!enabled);
    surface2_direction_combo->setEnabled(!enabled);
}

// Hiding the controls leaves radius_points untouched, so turning the mode off and on again loses
// no point. The radius field likewise keeps its value while it is disabled. Which of the two
// counts is decided by the checkbox, which radii_in_use, run_blend and create_blend each ask.
void RollingBallBlendDialog::on_variable_radius_toggled(bool enabled)
{
    variable_controls_widget->setVisible(enabled);
    // The variable blend takes its radius from the points; its ball's side is chosen as for one radius.
    radius_spin->setEnabled(!enabled);
}

// Checks the two typed values one after the other and stops at the first failure with a message,
// leaving the points and the entries as they were. Only a point that passes every check reaches
// radius_points, which is then sorted and shown again.
void RollingBallBlendDialog::add_radius_point()
{
    const auto error = [this](const QString& title, const QString& text) {
        show_message(QMessageBox::Critical, title, text);
    };
    // Each conversion needs a flag of its own: with a shared one, a valid radius would overwrite
    // the failure of a bad parameter.
    bool parameter_ok = false;
    bool radius_ok = false;
    const double parameter = param_entry->text().trimmed().toDouble(&parameter_ok);
    const double radius = radius_entry->text().trimmed().toDouble(&radius_ok);
    if (!parameter_ok || !radius_ok || !std::isfinite(parameter) || !std::isfinite(radius)) {
        error("Invalid Input", "Please enter valid numbers");
        return;
    }
    // Both ends are allowed: 0 and 1 are the two ends of the edge.
    if (parameter < 0.0 || parameter > 1.0) {
        error("Invalid Parameter", "Parameter must be between 0.0 and 1.0");
        return;
    }
    if (!(radius > 0.0)) {
        error("Invalid Radius", "Radius must be greater than 0");
        return;
    }
    // Two radii at one place would make the ball jump: the blend could not follow it.
    if (std::any_of(radius_points.begin(), radius_points.end(),
                    [&](const RadiusPoint& point) { return point.parameter == parameter; })) {
        error("Invalid Parameter", QString("There is a radius point at t=%1 already; remove it first")
                                       .arg(parameter, 0, 'f', 3));
        return;
    }
    // The point is appended and the sorted copy is then stored back. Adding t=0.25 to the starting
    // points 0, 0.5 and 1 gives 0, 0.25, 0.5, 1. The display must follow at once, since a row of
    // the list is used as an index into the vector.
    radius_points.push_back({parameter, radius});
    radius_points = get_radius_control_points();
    update_radius_points_display();
}

// The row of the list serves directly as the index into radius_points, which holds because
// update_radius_points_display adds the rows in the vector's order. Erasing keeps the rest sorted.
// The list may become shorter than a variable blend needs; create_blend checks for that, not this
// method.
void RollingBallBlendDialog::remove_radius_point()
{
    const int row = radius_points_list->currentRow();
    // currentRow is -1 when no row is current, in which case nothing is removed.
    if (row < 0 || row >= static_cast<int>(radius_points.size())) {
        return;
    }
    radius_points.erase(radius_points.begin() + row);
    update_radius_points_display();
}

// A preset replaces the whole list, including points typed by hand; it is not merged with them.
// The points can be edited afterwards without changing the preset, as the vector is a copy.
void RollingBallBlendDialog::apply_preset(const QString& preset_type)
{
    // Both calls of presets() return the same static table, so the iterator may be compared with
    // the end taken from the second call.
    const auto found = presets().find(preset_type);
    if (found != presets().end()) {
        radius_points = found->second;
    }
    update_radius_points_display();
}

// Rebuilds all rows from radius_points, so that row n shows point n. Call it after each change to
// the vector. Values are rounded to three decimals for display only: the point {0.5, 1.4} reads
// "t=0.500  r=1.400", while the blend gets the stored numbers.
void RollingBallBlendDialog::update_radius_points_display()
{
    radius_points_list->clear();
    for (const RadiusPoint& point : radius_points) {
        radius_points_list->addItem(
            QString("t=%1  r=%2").arg(point.parameter, 0, 'f', 3).arg(point.radius, 0, 'f', 3));
    }
}

// Sorts a copy and leaves the member alone. add_radius_point stores the result back, and run_blend
// passes it to the kernel, so the kernel gets the points in order even if the public vector was
// filled from elsewhere. Points with equal parameters would keep their relative order.
std::vector<RadiusPoint> RollingBallBlendDialog::get_radius_control_points() const
{
    std::vector<RadiusPoint> sorted = radius_points;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const RadiusPoint& a, const RadiusPoint& b) { return a.parameter < b.parameter; });
    return sorted;
}

// Gives each distinct radius once, in the order of first appearance, so check_ball does not solve
// the same ball twice. The bulge preset has the radii 0.8, 2.0 and 0.8 and yields 0.8 and 2.0. In
// variable mode the result is empty when there are no points.
std::vector<double> RollingBallBlendDialog::radii_in_use() const
{
    if (!variable_radius_enabled->isChecked()) {
        return {radius_spin->value()};
    }
    std::vector<double> radii;
    for (const RadiusPoint& point : radius_points) {
        if (std::find(radii.begin(), radii.end(), point.radius) == radii.end()) {
            radii.push_back(point.radius);
        }
    }
    return radii;
}

// create_blend scales its contact tolerance by this value. The test for an empty list is needed
// because min_element then returns the end iterator, which must not be dereferenced.
double RollingBallBlendDialog::smallest_radius() const
{
    const std::vector<double> radii = radii_in_use();
    return radii.empty() ? 0.0 : *std::min_element(radii.begin(), radii.end());
}

// Solves one ball per radius in use and replaces the label's text with one line for each. The
// calls run directly on the GUI thread, so the dialog does not respond until the last radius is
// done. Problems are written to the label too, not to a message box.
void RollingBallBlendDialog::check_ball()
{
    const auto first = first_surface_group->current_surface();
    const auto second = second_surface_group->current_surface();
    // The tests for a missing choice come first, so that neither value is dereferenced while it is
    // empty.
    if (!first || !second || *first == *second) {
        ball_check_label->setText("Choose two different surfaces first.");
        return;
    }
    QStringList lines;
    for (const double radius : radii_in_use()) {
        const SpineContact ball = kernel->solve_variable_spine_contact(*first, *second, radius, std::nullopt);
        // There are three outcomes to tell apart: the solver reports an error, it ran but did not
        // converge, or it found the ball. A successful call alone does not mean a ball was found,
        // so the contact points are shown only after both tests.
        if (!ball.success) {
            lines << QString("r=%1: %2").arg(radius, 0, 'f', 3).arg(QString::fromStdString(ball.error));
        } else if (!ball.converged) {
            lines << QString("r=%1: no ball of this radius touching both surfaces was found near their middle "
                             "(residual %2 after %3 iterations)")
                         .arg(radius, 0, 'f', 3)
                         .arg(ball.residual_norm, 0, 'g', 3)
                         .arg(ball.iterations);
        } else {
            const auto point = [](const Eigen::Vector3d& p) {
                return QString("(%1, %2, %3)").arg(p.x(), 0, 'f', 4).arg(p.y(), 0, 'f', 4).arg(p.z(), 0, 'f', 4);
            };
            // Ten values fill the markers in ascending order of their numbers, so the arg calls
            // must keep this sequence. Qt reads %10 as one marker, not as %1 followed by a zero.
            lines << QString("r=%1: centre %2 touches surface %3 at %4 (u=%5, v=%6) and surface %7 at %8 "
                             "(u=%9, v=%10)")
                         .arg(radius, 0, 'f', 3)
                         .arg(point(ball.center))
                         .arg(*first)
                         .arg(point(ball.contact1))
                         .arg(ball.contact1_uv.x(), 0, 'f', 4)
                         .arg(ball.contact1_uv.y(), 0, 'f', 4)
                         .arg(*second)
                         .arg(point(ball.contact2))
                         .arg(ball.contact2_uv.x(), 0, 'f', 4)
                         .arg(ball.contact2_uv.y(), 0, 'f', 4);
        }
    }
    ball_check_label->setText(lines.join("\n"));
}

// Reads all settings from the widgets first, on the GUI thread, and packs them into one callable
// for the worker. Three kernel calls are possible: variable radius, one radius with chosen sides,
// and one radius with sides judged by the kernel. A returned value means that the run was not
// cancelled; whether a blend was made is told by its success field, which the caller must test.
std::optional<BlendCreation> RollingBallBlendDialog::run_blend(int first, int second)
{
    // The four values are assigned by position and are all integers, so swapping two of them would
    // compile and go unnoticed.
    const BlendResolutions resolutions{offset_resolution->value(), intersection_resolution->value(),
                                       curve_resolution->value(), cross_section_resolution->value()};
    const bool validate = enable_validation->isChecked();
    // The worker reaches the binding only, never the dialog, which may go while it runs.
    SafeTolvane* binding = kernel;
    // The lambdas below capture by copy and name only local variables. Using a member in one of
    // them, even just kernel, would make [=] capture the dialog's pointer as well.
    std::function<BlendCreation()> call;
    const auto side = [](const QComboBox* combo) { return combo->currentText() == "along_normal" ? 1 : -1; };
    // No value stands for sides judged by the kernel. The variable blend passes this on as it is,
    // while for one radius it decides which of the two kernel calls is made.
    const std::optional<BallSides> sides =
        use_auto_analysis->isChecked()
            ? std::nullopt
            : std::optional(BallSides{side(surface1_direction_combo), side(surface2_direction_combo)});
    if (variable_radius_enabled->isChecked()) {
        const auto points = get_radius_control_points();
        const auto interpolation = static_cast<RadiusInterpolation>(interpolation_combo->currentIndex());
        call = [=] {
            return binding->create_variable_rolling_ball_blend(first, second, points, interpolation, resolutions,
                                                               sides, validate);
        };
    } else if (sides) {
        const double radius = radius_spin->value();
        // The side is carried by the sign of the offset: radius 2.5 with along_normal and
        // opposite_normal gives the offsets 2.5 and -2.5.
        const double offset1 = sides->surface1 * radius;
        const double offset2 = sides->surface2 * radius;
        call = [=] {
            return binding->create_rolling_ball_blend_manual_directions(first, second, offset1, offset2, resolutions,
                                                                        validate);
        };
    } else {
        const double radius = radius_spin->value();
        call = [=] { return binding->create_rolling_ball_blend(first, second, radius, resolutions, validate); };
    }
    BlendCreation creation;
    // Only the handle passes through the helper; the whole result, with its success flag and error
    // text, is stored in creation by the worker. The last callback lets the helper delete a
    // surface that was made but is not to be kept. The dialog may be gone when this call returns,
    // so what follows uses local variables and no member.
    const auto handle = run_off_gui_thread(
        this, "Rolling the ball along the edge...",
        [&creation, call] {
            creation = call();
            return creation.handle;
        },
        [binding](int made) { binding->delete_surface(made); });
    return handle ? std::optional<BlendCreation>(creation) : std::nullopt;
}

// Checks the input, runs the blend, measures it, adds it to the model and closes the dialog. Each
// failure returns early and leaves the dialog open with its settings, so the user can change them
// and try again. The message boxes take the window title, so the fillet dialog's errors appear
// under its own name.
void RollingBallBlendDialog::create_blend()
{
    const auto error = [this](const QString& text) { show_message(QMessageBox::Critical, windowTitle(), text); };
    const auto first = first_surface_group->current_surface();
    const auto second = second_surface_group->current_surface();
    if (!first || !second) {
        error("Please select two surfaces to blend");
        return;
    }
    if (*first == *second) {
        error("Please select two different surfaces: a surface is not blended with itself");
        return;
    }
    const bool variable = variable_radius_enabled->isChecked();
    const double radius = radius_spin->value();
    // One point does not describe a radius that varies along the edge. The radius field is not
    // checked in this mode, as it is disabled and not used.
    if (variable && radius_points.size() < 2) {
        error("Variable radius mode requires at least 2 control points.");
        return;
    }
    if (!variable && !(radius > 0.0)) {
        error("The blend radius must be greater than 0");
        return;
    }
    // The pointer turns null when the dialog is destroyed. This is possible during the run, so it
    // must be tested before any member is touched again, even the button.
    const QPointer<RollingBallBlendDialog> alive(this);
    // Until the progress window shows, the dialog stays live: no second run meanwhile.
    create_button->setEnabled(false);
    const auto run = run_blend(*first, *second);
    if (alive.isNull()) {
        return;
    }
    // Enabled again before the result is looked at, so that the cancelled and the failed paths
    // both leave a usable button.
    create_button->setEnabled(true);
    if (!run) {
        // The dialog also works without an application object; the log lines are then left out.
        if (cad_app != nullptr) {
            cad_app->log_message("⚠️ Rolling-ball blend cancelled; no surface was kept");
        }
        return;
    }
    const BlendCreation& blend = *run;
    const QString sides = use_auto_analysis->isChecked() ? QString()
                                                         : QString(", ball sides %1/%2")
                                                               .arg(surface1_direction_combo->currentText())
                                                               .arg(surface2_direction_combo->currentText());
    const QString shape = (variable ? QString("variable radius (%1 points, %2)")
                                          .arg(radius_points.size())
                                          .arg(interpolation_combo->currentText())
                                    : QString("radius %1").arg(radius)) +
                          sides;
    if (!blend.success) {
        // The kernel's error text goes in last, so a percent sign followed by a digit in it cannot
        // be taken for a marker.
        error(QString("No blend of %1 could be made between surfaces %2 and %3: %4")
                  .arg(shape)
                  .arg(*first)
                  .arg(*second)
                  .arg(QString::fromStdString(blend.error)));
        return;
    }
    // Measured on the finished surface, not assumed from the method. The allowed gap grows with
    // the ball: a radius of 2.5 permits 0.00025, and in variable mode the smallest radius sets the
    // limit, so points with 0.8, 1.4 and 1.0 permit 0.00008.
    const auto contact = cut_and_blend_dialogs::measure_blend_contact(*kernel, blend.handle, *first, *second);
    const QString continuity =
        contact ? cut_and_blend_dialogs::continuity_text(*contact, contact_gap_share * smallest_radius(),
                                                         tangent_angle_degrees)
                : QString("not measured: the blend or a surface does not evaluate");
    // The members that describe the created blend are set after this has succeeded, so
    // created_surface does not name a surface the model refused.
    if (!cut_and_blend_dialogs::register_surfaces(cad_app, *kernel, {blend.handle})) {
        error("The blend could not be added to the model; nothing was kept");
        return;
    }
    created_surface = blend.handle;
    measured_continuity = continuity;
    show_message(QMessageBox::Information, "Success", success_report(blend.handle));
    if (cad_app != nullptr) {
        cad_app->log_message(QString("✅ Created rolling-ball blend %1 of %2 between surfaces %3 and %4; continuity "
                                     "%5")
                                 .arg(blend.handle)
                                 .arg(shape)
                                 .arg(*first)
                                 .arg(*second)
                                 .arg(continuity)
                                 .toStdString());
    }
    // Last, because it ends the dialog with the accepted result: the report above still reads the
    // widgets.
    accept();
}

// The base constructor has built and connected everything by now; this one sets the mode, hides
// the choices that do not apply and inserts its own groups.
ConstantRadiusFilletDialog::ConstantRadiusFilletDialog(VellaroApplication* cad_app_)
    : RollingBallBlendDialog(cad_app_, "Constant Radius Fillet")
{
    // Hidden widgets keep their state, and run_blend still reads it. With this box checked and the
    // variable radius left unchecked, it takes the branch with one radius and sides judged by the
    // kernel.
    use_auto_analysis->setChecked(true);
    ball_side_group->hide();
    variable_radius_group->hide();
    create_button->setText("Create Fillet");

    // The base class keeps no pointer to the sections' layout, so it is reached through a group
    // that lies directly in it. This stops working if the variable radius group is moved into
    // another container.
    auto* sections = qobject_cast<QVBoxLayout*>(variable_radius_group->parentWidget()->layout());
    auto* continuity = new QGroupBox("Surface Continuity");
    auto* continuity_layout = new QVBoxLayout(continuity);
    g0_radio = new QRadioButton("G0 - Position only (surfaces touch)");
    g1_radio = new QRadioButton("G1 - Tangent continuity (smooth transition)");
    g2_radio = new QRadioButton("G2 - Curvature continuity (Phase 4 - advanced)");
    g1_radio->setChecked(true);
    const QString continuity_reason =
        "Not a choice: a rolling ball meets both surfaces tangentially (G1); the continuity reached is measured "
        "once the fillet is made";
    for (QRadioButton* level : {g0_radio, g1_radio, g2_radio}) {
        continuity_layout->addWidget(unavailable_control::with_reason(level, continuity_reason));
    }
    auto* options = new QGroupBox("Blend Options");
    auto* options_layout = new QVBoxLayout(options);
    trim_surfaces_checkbox = new QCheckBox("Trim input surfaces");
    trim_surfaces_checkbox->setChecked(true);
    merge_result_checkbox = new QCheckBox("Merge result with input surfaces");
    options_layout->addWidget(unavailable_control::with_reason(
        trim_surfaces_checkbox, "Not available: the fillet is made as a surface of its own; the input surfaces stay "
                                "whole"));
    options_layout->addWidget(unavailable_control::with_reason(
        merge_result_checkbox, "Not available: the kernel does not merge a fillet into the surfaces it joins"));
    auto* preview = new QGroupBox("Preview");
    auto* preview_layout = new QVBoxLayout(preview);
    preview_enabled_checkbox = new QCheckBox("Enable real-time preview");
    preview_enabled_checkbox->setChecked(true);
    preview_layout->addWidget(unavailable_control::with_reason(
        preview_enabled_checkbox, "No effect: there is no preview; the fillet is shown once it is made"));
    auto* placeholder = new QLabel("Preview will be implemented in Phase 3 backend integration");
    placeholder->setStyleSheet(text_tones::style(TextTone::hint) + " font-style: italic; padding: 10px;");
    preview_layout->addWidget(placeholder);
    advanced_group->hide();
    // Above the contact solver, the hidden advanced options and the closing stretch.
    sections->insertWidget(sections->count() - 3, continuity);
    // The count is taken anew for each insertion because it grows. The base leaves nine items, so
    // the first group goes in at index 6, the next at 7 and the last at 8; they appear in this
    // order, directly above the contact solver.
    sections->insertWidget(sections->count() - 3, options);
    sections->insertWidget(sections->count() - 3, preview);
}

// create_blend calls this through the base class. The mode line is left out, as this dialog offers
// one mode, and the radius is given instead, with three decimals: 2.5 is reported as 2.500.
QString ConstantRadiusFilletDialog::success_report(int handle) const
{
    return QStringList{"Constant radius fillet surface created successfully!", QString("Handle: %1").arg(handle),
                       "Radius: " + QString::fromStdString(text_format::format_fixed(radius_spin->value(), 3)),
                       "Continuity: " + measured_continuity}
        .join('\n');
}

// Plain text, unlike the base dialog's help, so the newline characters make the line breaks.
void ConstantRadiusFilletDialog::show_help()
{
    show_message(QMessageBox::Information, "Constant Radius Fillet Help",
                 "Constant Radius Fillet creates a smooth blend surface between two surfaces.\n\n"
                 "Steps:\n"
                 "1. Select two surfaces to blend\n"
                 "2. Set the desired fillet radius\n"
                 "3. Choose continuity level (G0/G1)\n"
                 "4. Configure blend options\n"
                 "5. Click 'Create Blend' to generate the fillet\n\n"
                 "The fillet surface will maintain constant radius and provide smooth transition between the input "
                 "surfaces with the specified continuity.");
}
