/*
 * Joins two chosen surfaces along one boundary of each, either by moving control points of the
 * surfaces themselves or by building a separate bridge surface between them. An action takes the
 * two handles from the selector, passes them with the continuity and tolerances to the kernel,
 * then has the model re-read or register what changed. Preview takes the same kernel path, but on
 * exact copies or on a bridge kept only for show. The handles of the shown preview are the state
 * the actions share: clear_preview empties that list, and it runs before a stitch, before a
 * compatibility change, before a new preview and when the dialog ends.
 */
#include "dialogs/continuity/stitching_dialog.h"

#include "binding/safe_tolvane.h"
#include "dialogs/unavailable_control.h"
#include "core/application.h"
#include "dialogs/continuity/boundary_compatibility.h"
#include "dialogs/continuity/continuity_services.h"
#include "dialogs/continuity/surface_pair_selector.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/whole_value_spin_box.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>
#include <string>

namespace {

// These values are the button ids in mode_group, not the kernel's stitch modes. run_stitch
// translates them: modify_first (0) and modify_second (1) both reach the kernel as mode 0 and
// differ only in the order of the surfaces.
enum Mode { modify_first = 0, modify_second = 1, meet_in_middle = 2, bridge = 3 };

// Turns the list position into the kernel's boundary number. The continuity_dialogs measuring
// functions and boundary_compatibility take the plain list index instead, so the two forms must
// not be mixed.
int kernel_boundary(const QComboBox* boundary) { return continuity_dialogs::stitching_boundary(boundary->currentIndex()); }
// The kernel's stitch modes: 0 moves the second surface onto the first (its G1 and G2 steps then
// shape the second surface's inner rows too), 2 both onto the mid line.
constexpr int second_moves = 0;
constexpr int both_move = 2;

// Six significant digits rather than six decimals: 0.123456789 gives 0.123457, and 1234567 gives
// 1.23457e+06.
QString figure(double value) { return QString::number(value, 'g', 6); }

// Prefers the kernel's own message and falls back to fixed wording by code when that message is
// empty. Code -9 without a message therefore gives the hint about facing boundaries, and a code
// outside the table still shows its number.
QString stitching_reason(const SafeTolvane& kernel, int code)
{
    if (const std::string text = kernel.get_stitching_error_message(); !text.empty()) {
        return QString("%1 (code %2)").arg(QString::fromStdString(text)).arg(code);
    }
    switch (code) {
    case -8: return "a surface is not a B-spline surface (code -8)";
    case -9: return "the boundaries do not face each other: pair U Min/U Max with U Min/U Max, or V with V (code -9)";
    case -10: return "the boundary rows do not pair: other count, degree or knots along the seam (code -10)";
    default: return QString("the kernel refused the stitch (code %1)").arg(code);
    }
}

// A new surface equal to `surface` (u and v exchanged twice), checked against it at sampled
// points; no value when the kernel cannot copy it exactly.
std::optional<int> exact_copy(SafeTolvane& kernel, int surface)
{
    // One exchange swaps u and v, and the second swaps them back, so the result has the original's
    // directions and the same boundary choice applies to it. The intermediate surface is deleted
    // whether or not the second exchange worked.
    const auto once = kernel.transpose_bspline_surface(surface);
    const auto twice = once ? kernel.transpose_bspline_surface(*once) : std::nullopt;
    if (once) {
        kernel.delete_surface(*once);
    }
    const auto original = kernel.get_surface_parameter_ranges(surface);
    const auto copied = twice ? kernel.get_surface_parameter_ranges(*twice) : std::nullopt;
    // If either range cannot be read, this starts false and the sampling is skipped. That also
    // keeps the dereferences of the ranges and of twice inside the loops valid.
    bool equal = original && copied;
    // Nine points are compared: start, middle and end in u against the same in v. With a u range
    // of 0 to 4, i = 0, 1, 2 gives u = 0, 2, 4. The handles are sampled over their own ranges, and
    // the first mismatch ends both loops.
    for (int i = 0; i < 3 && equal; ++i) {
        for (int j = 0; j < 3 && equal; ++j) {
            const auto at = [&](int handle, const ParameterRanges& r) {
                return kernel.evaluate_surface_at_parameter(handle, r.u_min + i * (r.u_max - r.u_min) / 2.0,
                                                            r.v_min + j * (r.v_max - r.v_min) / 2.0);
            };
            const auto a = at(surface, *original);
            const auto b = at(*twice, *copied);
            // The allowed distance grows with the distance from the origin: a point 999 units out
            // may differ by 1e-9 * 1000 = 1e-6. A point that cannot be evaluated counts as a
            // mismatch.
            equal = a && b && (*a - *b).norm() <= 1e-9 * (1.0 + a->norm());
        }
    }
    // A copy that fails the comparison is deleted here, so the caller has a surface to look after
    // only when a handle is returned.
    if (!equal && twice) {
        kernel.delete_surface(*twice);
    }
    return equal ? twice : std::nullopt;
}

// Re-reads a changed surface into the model and redraws it.
void reread(VellaroApplication* cad_app, int handle)
{
    // The kernel changes a surface without the model taking part, so the lifecycle manager has to
    // be told by handle. With no application or no manager there is no model to refresh, and the
    // call does nothing.
    if (cad_app != nullptr && cad_app->entity_lifecycle_manager != nullptr) {
        cad_app->entity_lifecycle_manager->on_entity_modified(handle);
    }
}

} // namespace

// setup_ui comes last because it hands *kernel to the selector, so the kernel pointer must already
// be set.
SurfaceStitchingDialog::SurfaceStitchingDialog(VellaroApplication* cad_app_)
    : cad_app(cad_app_), kernel(&surface_curve_dialogs::dialog_kernel(cad_app_, own_kernel_)),
      show_message(surface_curve_dialogs::message_boxes_for(this))
{
    setWindowTitle("Surface Stitching");
    setMinimumSize(650, 820);
    setup_ui();
}

SurfaceStitchingDialog::~SurfaceStitchingDialog()
{
    // A dialog destroyed without finishing still takes its preview with it.
    clear_preview();
}

void SurfaceStitchingDialog::setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel("Surface Stitching");
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet("font: bold 18px; color: palette(window-text); margin: 10px;");
    layout->addWidget(title);

    selection = new SurfacePairSelector(cad_app, *kernel, this);
    // The analysis button and its result box are placed inside the selector's own group. The cast
    // is unchecked, so it relies on SurfacePairSelector having a QVBoxLayout as its layout.
    auto* selection_layout = static_cast<QVBoxLayout*>(selection->layout());
    auto* analyze_button = new QPushButton("Analyze Boundaries");
    selection_layout->addWidget(analyze_button);
    gap_info = new QTextEdit;
    gap_info->setReadOnly(true);
    gap_info->setMaximumHeight(80);
    gap_info->setPlaceholderText("Boundary analysis results will appear here...");
    selection_layout->addWidget(gap_info);
    layout->addWidget(selection);
    connect(selection, &SurfacePairSelector::picking_unavailable, this, [this] {
        show_message(QMessageBox::Warning, "No Application", "No CAD application reference available.");
    });

    auto* options = new QGroupBox("Stitching Options");
    auto* options_layout = new QVBoxLayout(options);
    options_layout->addWidget(new QLabel("Stitching Mode:"));
    to_left_radio = new QRadioButton("TO_LEFT - Modify first surface to match second");
    to_right_radio = new QRadioButton("TO_RIGHT - Modify second surface to match first");
    to_middle_radio = new QRadioButton("TO_MIDDLE - Modify both surfaces to meet in middle");
    bridge_radio = new QRadioButton("BRIDGE - Create connecting bridge surface");
    to_right_radio->setChecked(true);
    mode_group = new QButtonGroup(this);
    // Ids are given out in list order and must match the Mode values: to_left_radio gets 0
    // (modify_first) and bridge_radio gets 3 (bridge). A reordered or inserted button needs the
    // same change in the enum, or checkedId() selects another operation.
    int id = 0;
    for (QRadioButton* radio : {to_left_radio, to_right_radio, to_middle_radio, bridge_radio}) {
        mode_group->addButton(radio, id++);
        options_layout->addWidget(radio);
    }
    auto* continuity_row = new QHBoxLayout;
    continuity_row->addWidget(new QLabel("Continuity Level:"));
    continuity_combo = new QComboBox;
    // The position in this list is itself the continuity level passed to the kernel: 0 for G0, 1
    // for G1, 2 for G2. The order of the entries is therefore part of the kernel call, not just of
    // the display.
    continuity_combo->addItems({"G0 - Position", "G1 - Tangent", "G2 - Curvature"});
    continuity_combo->setCurrentIndex(1);
    continuity_row->addWidget(continuity_combo);
    options_layout->addLayout(continuity_row);
    auto* tolerances = new QFormLayout;
    position_tolerance = new WholeValueSpinBox;
    // Decimals are set before the range because a double spin box rounds its limits to the
    // decimals in force. At the default of two, the minimum 0.000001 would become 0.
    position_tolerance->setDecimals(6);
    position_tolerance->setRange(0.000001, 1.0);
    position_tolerance->setSingleStep(0.001);
    position_tolerance->setValue(0.001);
    tolerances->addRow("Position Tolerance:", position_tolerance);
    angular_tolerance = new WholeValueSpinBox;
    angular_tolerance->setRange(0.01, 10.0);
    angular_tolerance->setSingleStep(0.1);
    angular_tolerance->setValue(1.0);
    tolerances->addRow("Angular Tolerance (°):", angular_tolerance);
    options_layout->addLayout(tolerances);
    bridge_options = new QGroupBox("Bridge Options");
    auto* bridge_form = new QFormLayout(bridge_options);
    tangent_scale = new WholeValueSpinBox;
    tangent_scale->setRange(0.1, 5.0);
    tangent_scale->setSingleStep(0.1);
    tangent_scale->setValue(1.0);
    bridge_form->addRow("Tangent Scale Factor:", tangent_scale);
    // The reason is given to both width controls. build_bridge still reads their values and passes
    // them on, so they need valid initial values even though the kernel's result does not depend
    // on them.
    const QString width_reason = "Not used: the kernel builds every bridge over its own fixed count of sections";
    adaptive_width = new QCheckBox("Adaptive Bridge Width");
    adaptive_width->setChecked(true);
    bridge_form->addRow(unavailable_control::with_reason(adaptive_width, width_reason));
    custom_width = new WholeValueSpinBox;
    custom_width->setDecimals(2);
    custom_width->setRange(0.1, 100.0);
    custom_width->setValue(1.0);
    bridge_form->addRow("Custom Bridge Width:", unavailable_control::with_reason(custom_width, width_reason));
    // The toggled signal fires only on a change, and bridge is not the initial mode, so the group
    // has to be hidden by hand once.
    bridge_options->hide();
    options_layout->addWidget(bridge_options);
    layout->addWidget(options);

    auto* actions = new QGroupBox("Checks");
    auto* actions_layout = new QVBoxLayout(actions);
    auto* compatibility_row = new QHBoxLayout;
    auto* compatibility_button = new QPushButton("Check Compatibility");
    auto* make_compatible_button = new QPushButton("Make Compatible");
    compatibility_row->addWidget(compatibility_button);
    compatibility_row->addWidget(make_compatible_button);
    actions_layout->addLayout(compatibility_row);
    compat_info = new QTextEdit;
    compat_info->setReadOnly(true);
    compat_info->setMaximumHeight(60);
    compat_info->setPlaceholderText("Compatibility check results will appear here...");
    actions_layout->addWidget(compat_info);
    verify_quality = new QCheckBox("Verify Stitching Quality");
    actions_layout->addWidget(verify_quality);
    preview_info = new QTextEdit;
    preview_info->setReadOnly(true);
    preview_info->setMaximumHeight(60);
    preview_info->setPlaceholderText("Preview shows the result on copies, with the seam measured on them...");
    actions_layout->addWidget(preview_info);
    layout->addWidget(actions);

    auto* buttons = new QHBoxLayout;
    auto* help_button = new QPushButton("Help");
    auto* preview_button = new QPushButton("Preview");
    auto* clear_preview_button = new QPushButton("Clear Preview");
    buttons->addWidget(help_button);
    buttons->addStretch();
    buttons->addWidget(preview_button);
    buttons->addWidget(clear_preview_button);
    auto* stitch_button = new QPushButton("Stitch Surfaces");
    stitch_button->setStyleSheet("background-color: #2E86AB; color: white; font-weight: bold; padding: 8px;");
    auto* cancel_button = new QPushButton("Cancel");
    buttons->addWidget(stitch_button);
    buttons->addWidget(cancel_button);
    layout->addLayout(buttons);

    connect(analyze_button, &QPushButton::clicked, this, &SurfaceStitchingDialog::analyze_boundaries);
    connect(compatibility_button, &QPushButton::clicked, this, &SurfaceStitchingDialog::check_compatibility);
    connect(make_compatible_button, &QPushButton::clicked, this, &SurfaceStitchingDialog::make_compatible);
    // toggled reports both directions, so the same connection shows the group when bridge is
    // chosen and hides it when another mode takes over.
    connect(bridge_radio, &QRadioButton::toggled, bridge_options, &QWidget::setVisible);
    connect(stitch_button, &QPushButton::clicked, this, &SurfaceStitchingDialog::stitch_surfaces);
    connect(help_button, &QPushButton::clicked, this, &SurfaceStitchingDialog::show_help);
    connect(preview_button, &QPushButton::clicked, this, &SurfaceStitchingDialog::preview_stitch);
    connect(clear_preview_button, &QPushButton::clicked, this, &SurfaceStitchingDialog::clear_preview);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
}

// Gives the handles in list order, first then second, which callers depend on because the boundary
// lists are read separately by position. On an incomplete choice the user has already been told,
// so callers simply return.
std::optional<std::pair<int, int>> SurfaceStitchingDialog::chosen_surfaces()
{
    const auto first = selection->surface(1);
    const auto second = selection->surface(2);
    if (!first || !second) {
        show_message(QMessageBox::Warning, "Selection Required", "Please select two surfaces.");
        return std::nullopt;
    }
    // One surface chosen in both lists is turned away here, so the code after this can treat the
    // handles as two separate surfaces.
    if (*first == *second) {
        show_message(QMessageBox::Warning, "Selection Required", "Please select two different surfaces.");
        return std::nullopt;
    }
    return std::pair{*first, *second};
}

// Reads the lists at the moment of the call, so the same function serves before and after a
// stitch. Unlike chosen_surfaces it shows no message and gives no value when a surface is missing.
// The angle is entered in degrees and passed in radians: 1.0 becomes about 0.01745.
std::optional<continuity_dialogs::SeamMeasure> SurfaceStitchingDialog::measure_seam() const
{
    const auto first = selection->surface(1);
    const auto second = selection->surface(2);
    if (!first || !second) {
        return std::nullopt;
    }
    return continuity_dialogs::measure_seam(*kernel, *first, selection->boundary1_combo->currentIndex(), *second,
                                            selection->boundary2_combo->currentIndex(), position_tolerance->value(),
                                            angular_tolerance->value() * std::numbers::pi / 180.0);
}

void SurfaceStitchingDialog::analyze_boundaries()
{
    const auto surfaces = chosen_surfaces();
    if (!surfaces) {
        return;
    }
    QStringList lines;
    // Adds one line for a surface. A boundary the kernel cannot describe gets a "not available"
    // line instead of ending the analysis, so the other surface and the seam are still reported.
    const auto describe = [&](const char* label, int surface, QComboBox* boundary) {
        const auto description = kernel->analyze_surface_boundary(surface, kernel_boundary(boundary));
        if (!description) {
            lines << QString("%1 %2 [%3]: not available").arg(label).arg(surface).arg(boundary->currentText());
            return;
        }
        lines << QString("%1 %2 [%3]: degree %4, %5 control points, range %6 to %7")
                     .arg(label)
                     .arg(surface)
                     .arg(boundary->currentText())
                     .arg(description->degree)
                     .arg(description->control_point_count)
                     .arg(figure(description->parameter_start), figure(description->parameter_end));
    };
    // Without a loaded library there is nothing to ask, so one explanation replaces the three
    // result lines.
    if (!kernel->library()) {
        gap_info->setPlainText("Boundary analysis not available: " + continuity_dialogs::binding_failure(*kernel));
        return;
    }
    describe("Surface", surfaces->first, selection->boundary1_combo);
    describe("Surface", surfaces->second, selection->boundary2_combo);
    lines << "Seam: " + continuity_dialogs::seam_text(measure_seam());
    gap_info->setPlainText(lines.join('\n'));
}

void SurfaceStitchingDialog::check_compatibility()
{
    const auto surfaces = chosen_surfaces();
    if (!surfaces) {
        return;
    }
    if (!kernel->library() || !kernel->library()->has("check_boundary_compatibility_c")) {
        compat_info->setPlainText("Compatibility check not available: " + continuity_dialogs::binding_failure(*kernel));
        return;
    }
    const KernelCodeValue check = kernel->check_boundary_compatibility(
        surfaces->first, kernel_boundary(selection->boundary1_combo), surfaces->second,
        kernel_boundary(selection->boundary2_combo));
    // The code and the value answer different questions: a nonzero code means the check itself
    // failed, and only with code 0 does the value count. Code 0 with value 1 means the boundaries
    // differ.
    if (check.code != 0) {
        compat_info->setPlainText("Compatibility check failed: " + stitching_reason(*kernel, check.code));
        return;
    }
    compat_info->setPlainText(check.value == 1
                                  ? "The boundaries differ in degree or parameter range"
                                  : "The boundaries agree in degree and parameter range");
}

void SurfaceStitchingDialog::make_compatible()
{
    const auto surfaces = chosen_surfaces();
    if (!surfaces) {
        return;
    }
    // The shown preview was made from the surfaces as they are now and would no longer match them
    // once they change.
    clear_preview();
    const auto outcome = boundary_compatibility::make_compatible(
        *kernel, surfaces->first, selection->boundary1_combo->currentIndex(), surfaces->second,
        selection->boundary2_combo->currentIndex());
    // Both surfaces are re-read when a change is reported, since the outcome's flag does not say
    // which one changed. The text is shown in either case.
    if (outcome.changed) {
        reread(cad_app, surfaces->first);
        reread(cad_app, surfaces->second);
    }
    compat_info->setPlainText(outcome.text);
}

void SurfaceStitchingDialog::stitch_surfaces()
{
    const auto surfaces = chosen_surfaces();
    if (!surfaces) {
        return;
    }
    // stitch_in_place and build_bridge call library()->has(...) without testing the pointer, so
    // this test has to come before either of them.
    if (!kernel->library()) {
        show_message(QMessageBox::Critical, "Stitching Failed",
                     "Stitching not available: " + continuity_dialogs::binding_failure(*kernel));
        return;
    }
    clear_preview();
    if (mode_group->checkedId() == bridge) {
        make_bridge(surfaces->first, surfaces->second);
    } else {
        stitch_in_place(surfaces->first, surfaces->second);
    }
}

// Returns the kernel's code, 0 on success. The surfaces come as arguments but the boundaries come
// from the lists, so surface1 must be the first list's surface or an exact copy of it, and
// surface2 likewise for the second. This lets the stitch and its preview share one call.
int SurfaceStitchingDialog::run_stitch(int surface1, int surface2)
{
    // Only the surface the mode names may change: to modify the first, it goes to the kernel second.
    const int mode = mode_group->checkedId();
    // The boundaries swap together with the surfaces. With surfaces 5 and 8 in modify_first, 8
    // goes in as the fixed one with the second list's boundary, and 5 as the moving one with the
    // first list's boundary. The other modes keep the list order.
    const bool first_changes = mode == modify_first;
    const int fixed = first_changes ? surface2 : surface1;
    const int moving = first_changes ? surface1 : surface2;
    const int fixed_boundary = kernel_boundary(first_changes ? selection->boundary2_combo : selection->boundary1_combo);
    const int moving_boundary = kernel_boundary(first_changes ? selection->boundary1_combo : selection->boundary2_combo);
    return kernel->stitch_surfaces(fixed, fixed_boundary, moving, moving_boundary,
                                   mode == meet_in_middle ? both_move : second_moves, continuity_combo->currentIndex(),
                                   position_tolerance->value(), angular_tolerance->value() * std::numbers::pi / 180.0);
}

void SurfaceStitchingDialog::stitch_in_place(int surface1, int surface2)
{
    // The nets are read before the kernel moves anything because they are also the backup for a
    // failed stitch. If either cannot be read, the stitch is not attempted, as it could not be
    // undone.
    const auto net1 = kernel->get_surface_control_points(surface1);
    const auto net2 = kernel->get_surface_control_points(surface2);
    if (!net1 || !net2 || !kernel->library()->has("stitch_surfaces_c")) {
        show_message(QMessageBox::Critical, "Stitching Failed",
                     "Stitching not available: the control nets of both surfaces cannot be read");
        return;
    }
    // Must be measured before run_stitch, which changes the surfaces in place; afterwards the old
    // seam is gone.
    const std::optional<continuity_dialogs::SeamMeasure> before = measure_seam();
    const int code = run_stitch(surface1, surface2);
    if (code != 0) {
        // The reason is read before the points are put back, so it is taken before those further
        // kernel calls.
        const QString reason = stitching_reason(*kernel, code);
        // A later step may fail after an earlier one moved rows: put both nets back.
        for (const auto& [handle, net] : {std::pair{surface1, &*net1}, std::pair{surface2, &*net2}}) {
            // Points are stored row by row with v running fastest, so k splits into a u and a v
            // index. With v_count 4, k = 6 is u index 6 / 4 = 1 and v index 6 % 4 = 2.
            for (int k = 0; k < net->total_points; ++k) {
                const auto p = net->control_points.row(k);
                kernel->modify_surface_control_point(handle, k / net->v_count, k % net->v_count, p(0), p(1), p(2));
            }
        }
        // The dialog stays open after a refusal, so the user can try another mode or boundary. The
        // model was not told of any change, as the re-reading comes only after success.
        show_message(QMessageBox::Critical, "Stitching Failed", "The surfaces were not stitched: " + reason);
        return;
    }
    reread(cad_app, surface1);
    reread(cad_app, surface2);
    const std::optional<continuity_dialogs::SeamMeasure> after = measure_seam();
    QString text = QString("Surfaces %1 and %2 stitched (%3).\n\nBefore: %4\nAfter: %5")
                       .arg(surface1)
                       .arg(surface2)
                       .arg(continuity_combo->currentText(), continuity_dialogs::seam_text(before), continuity_dialogs::seam_text(after));
    // A seam that could not be measured after the stitch is reported as not within the tolerances,
    // since only a measured seam that meets them gets the positive text.
    if (verify_quality->isChecked()) {
        text += after && after->meets ? "\n\nThe seam is within both tolerances."
                                      : "\n\nThe seam is NOT within both tolerances.";
    }
    show_message(QMessageBox::Information, "Stitching Complete", text);
    accept();
}

// Makes the bridge in the kernel only. The caller must then register the returned surface or
// delete it. The caller must also have checked that the library is loaded.
std::optional<int> SurfaceStitchingDialog::build_bridge(int surface1, int surface2, QString& failure)
{
    if (!kernel->library()->has("create_bridge_surface_c")) {
        failure = "Bridge surfaces not available in this kernel";
        return std::nullopt;
    }
    // The curves present now are noted so that the bridge's own can be told apart afterwards: with
    // 3 and 7 before and 3, 7, 12 and 13 after, only 12 and 13 are deleted. This happens before
    // the result is tested, so a failed attempt is cleared up too.
    const std::set<int> curves_before = continuity_dialogs::kernel_curves(*kernel);
    const KernelCodeValue bridge = kernel->create_bridge_surface(
        surface1, kernel_boundary(selection->boundary1_combo), surface2, kernel_boundary(selection->boundary2_combo),
        continuity_combo->currentIndex(), tangent_scale->value(), adaptive_width->isChecked() ? 1 : 0,
        custom_width->value());
    // The bridge's construction curves are only its sections.
    continuity_dialogs::delete_curves_made_since(*kernel, curves_before);
    // Success needs both a code that is not negative and a positive handle, so code 0 with value 0
    // still counts as a failure. Inside this function the name bridge is the kernel's result and
    // hides the mode of the same name.
    if (bridge.code < 0 || bridge.value <= 0) {
        failure = "No bridge surface was made: " + stitching_reason(*kernel, bridge.code);
        return std::nullopt;
    }
    return bridge.value;
}

void SurfaceStitchingDialog::make_bridge(int surface1, int surface2)
{
    QString failure;
    const auto bridge_made = build_bridge(surface1, surface2, failure);
    if (!bridge_made) {
        show_message(QMessageBox::Critical, "Stitching Failed", failure);
        return;
    }
    const int bridge_handle = *bridge_made;
    // Until this call the bridge exists only in the kernel; registering makes it part of the
    // model. The success message and accept() depend on it.
    if (!continuity_dialogs::register_surface(cad_app, *kernel, bridge_handle)) {
        show_message(QMessageBox::Critical, "Stitching Failed",
                     QString("Bridge surface %1 could not be added to the model").arg(bridge_handle));
        return;
    }
    show_message(QMessageBox::Information, "Stitching Complete",
                 QString("Bridge surface %1 created between surfaces %2 and %3 (%4).")
                     .arg(bridge_handle)
                     .arg(surface1)
                     .arg(surface2)
                     .arg(continuity_combo->currentText()));
    accept();
}

void SurfaceStitchingDialog::preview_stitch()
{
    // The old preview goes before the choice is checked, so an attempt that fails does not leave
    // an outdated result on show.
    clear_preview();
    const auto surfaces = chosen_surfaces();
    if (!surfaces) {
        return;
    }
    if (!kernel->library() || !kernel->library()->has("stitch_surfaces_c")) {
        preview_info->setPlainText("Preview not available: " + continuity_dialogs::binding_failure(*kernel));
        return;
    }
    QString failure;
    std::vector<int> made;
    if (mode_group->checkedId() == bridge) {
        if (const auto made_bridge = build_bridge(surfaces->first, surfaces->second, failure)) {
            made.push_back(*made_bridge);
        }
    } else {
        // The stitch changes surfaces in place, so it is run on copies and the chosen surfaces
        // stay untouched. The copies take the list order, which run_stitch needs to match them
        // with the boundaries.
        const auto copy1 = exact_copy(*kernel, surfaces->first);
        const auto copy2 = exact_copy(*kernel, surfaces->second);
        for (const auto& copy : {copy1, copy2}) {
            if (copy) {
                made.push_back(*copy);
            }
        }
        // Testing the count first keeps the dereferences in the next condition valid: run_stitch
        // is reached only when both copies exist. A single successful copy stays in made and is
        // deleted below.
        if (made.size() < 2) {
            failure = "the surfaces cannot be copied exactly for a preview";
        } else if (const int code = run_stitch(*copy1, *copy2); code != 0) {
            failure = "the kernel would refuse the stitch: " + stitching_reason(*kernel, code);
        }
    }
    // Nothing in made has been registered yet, so the surfaces are deleted directly in the kernel
    // rather than through discard_surface, which clear_preview uses for registered ones.
    if (!failure.isEmpty() || made.empty()) {
        for (const int handle : made) {
            kernel->delete_surface(handle);
        }
        preview_info->setPlainText("No preview: " + failure);
        return;
    }
    QString seam;
    // Two handles mean a pair of stitched copies and one means a bridge. The seam is measured here
    // on the copies themselves because measure_seam() would read the lists and measure the
    // unchanged originals.
    if (made.size() == 2) {
        seam = continuity_dialogs::seam_text(continuity_dialogs::measure_seam(
            *kernel, made[0], selection->boundary1_combo->currentIndex(), made[1],
            selection->boundary2_combo->currentIndex(), position_tolerance->value(),
            angular_tolerance->value() * std::numbers::pi / 180.0));
    }
    for (const int handle : made) {
        if (!continuity_dialogs::register_surface(cad_app, *kernel, handle)) {
            clear_preview();
            preview_info->setPlainText("No preview: the model did not take the preview surfaces");
            return;
        }
        // Once listed here, the surface is removed by clear_preview, and so also when the dialog
        // ends. The name set below, such as "[PREVIEW] Stitch 12", marks it as temporary in the
        // model.
        preview_surface_handles.push_back(handle);
        if (cad_app != nullptr && cad_app->entity_lifecycle_manager->entities.contains(handle)) {
            cad_app->entity_lifecycle_manager->entities.at(handle).name = "[PREVIEW] Stitch " + std::to_string(handle);
        }
    }
    preview_info->setPlainText(made.size() == 2 ? "Preview (on copies): after stitching, " + seam
                                                : QString("Preview: bridge surface %1").arg(made.front()));
}

void SurfaceStitchingDialog::clear_preview()
{
    // The list is emptied before the first surface is discarded, so a repeated call finds nothing
    // and no handle is discarded twice. The destructor relies on this when done() has already
    // cleared the preview.
    const std::vector<int> handles = std::exchange(preview_surface_handles, {});
    for (const int handle : handles) {
        continuity_dialogs::discard_surface(cad_app, *kernel, handle);
    }
    // The view and the browser are refreshed once after all removals, and not at all when there
    // was no preview, which keeps the many precautionary calls cheap.
    if (!handles.empty() && cad_app != nullptr) {
        cad_app->update_viewport();
        cad_app->update_entity_browser();
    }
}

void SurfaceStitchingDialog::show_help()
{
    // This text describes behaviour set elsewhere and has to change with it: the mode names come
    // from setup_ui, and the promise that a refused stitch leaves both surfaces as they were rests
    // on stitch_in_place putting the saved points back.
    show_message(QMessageBox::Information, "Surface Stitching Help",
                 "Surface Stitching joins two surfaces along one boundary of each.\n\n"
                 "1. Choose the two surfaces and their boundaries from the lists, or pick them in the view.\n"
                 "2. Analyze Boundaries shows each boundary's degree, control points and parameter range, "
                 "and the seam as the kernel measures it (gap, normal angle, curvature jump).\n"
                 "3. Check Compatibility tells whether the boundaries agree in degree and parameter range.\n\n"
                 "Modes:\n"
                 "  TO_LEFT - the first surface's boundary rows move onto the second's\n"
                 "  TO_RIGHT - the second surface's boundary rows move onto the first's\n"
                 "  TO_MIDDLE - both move onto their middle\n"
                 "  BRIDGE - a new surface bridges the gap; both surfaces stay as they are\n\n"
                 "Continuity: G0 closes the gap; G1 also lines up the tangent planes and G2 the curvature "
                 "(facing boundaries only: U Max with U Min, V Max with V Min).\n\n"
                 "Preview shows the result on copies (or the bridge) with the seam measured on them; the "
                 "model changes only with Stitch Surfaces. A stitch the kernel refuses leaves both surfaces "
                 "as they were.");
}

// accept() and reject() both end here, so a finished stitch, Cancel and Escape share this one
// clean-up. The preview goes before QDialog::done, so it is already gone when the finished signal
// is sent.
void SurfaceStitchingDialog::done(int result)
{
    clear_preview();
    QDialog::done(result);
}
