/*
 * Connects two curves at a pair of their ends, either as one joined curve or as a separate blend
 * between them. analyze_gap evaluates the end points, picks the closest pairing the end boxes
 * allow and writes it to the gap label; it runs on selection changes, on the analyze button and
 * again inside join_curves. join_curves uses that pairing to decide which curves to reverse, calls
 * the kernel function for the chosen method, discards the reversed copies and only then looks at
 * the result. The dialog closes once add_result has accepted the new curve.
 */
#include "dialogs/curve_editing/join_curves_dialog.h"

#include "binding/safe_tolvane.h"
#include "gui/whole_value_spin_box.h"
#include "dialogs/unavailable_control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>
#include <numbers>

namespace {

// These strings both fill the end boxes and are compared in analyze_gap, so the two uses cannot
// drift apart. The t values are labels only: the end points are evaluated at the curve's own
// parameter limits.
const QString nearest_end = QStringLiteral("Nearest end");
const QString start_end = QStringLiteral("Start (t=0)");
const QString end_end = QStringLiteral("End (t=1)");

} // namespace

// Each kernel call is made only if the one before it gave a value, so the single test of end
// covers all three. For a curve with the range 2 to 5, the points are taken at 2 and 5.
std::optional<std::pair<Eigen::Vector3d, Eigen::Vector3d>> curve_end_points(const SafeTolvane& kernel, int curve)
{
    const auto range = kernel.curve_parameter_range(curve);
    const auto start = range ? kernel.curve_position(curve, range->first) : std::nullopt;
    const auto end = start ? kernel.curve_position(curve, range->second) : std::nullopt;
    if (!end) {
        return std::nullopt;
    }
    return std::pair{*start, *end};
}

JoinCurvesDialog::JoinCurvesDialog(VellaroApplication* app, const EntityTable* entities, const QString& title)
    : CurveEditDialog(title, app, entities)
{
    setMinimumSize(550, 750);
    add_heading(QStringLiteral("Join Curves"));
    first_curve_choice = add_curve_choice(QStringLiteral("First Curve"));
    second_curve_choice = add_curve_choice(QStringLiteral("Second Curve"));
    auto* settings = new QGroupBox(QStringLiteral("Join Settings"));
    auto* rows = new QFormLayout(settings);
    endpoint1_combo = new QComboBox;
    endpoint2_combo = new QComboBox;
    for (QComboBox* ends : {endpoint1_combo, endpoint2_combo}) {
        ends->addItems({nearest_end, start_end, end_end});
    }
    rows->addRow(QStringLiteral("First Curve's End:"), endpoint1_combo);
    rows->addRow(QStringLiteral("Second Curve's End:"), endpoint2_combo);
    join_method_combo = new QComboBox;
    join_method_combo->addItems({"Simple", "Blend", "Advanced"});
    continuity_combo = new QComboBox;
    continuity_combo->addItems({"G0", "G1", "G2"});
    tolerance_spin = new WholeValueSpinBox;
    // Set before the range: at Qt's default of 2 decimals the lower bound 1e-6 would be rounded to
    // 0.
    tolerance_spin->setDecimals(6);
    tolerance_spin->setRange(1e-6, 100.0);
    tolerance_spin->setValue(0.01);
    angular_spin = new WholeValueSpinBox;
    angular_spin->setRange(0.01, 10.0);
    angular_spin->setSingleStep(0.1);
    angular_spin->setDecimals(2);
    angular_spin->setValue(0.1);
    angular_spin->setSuffix(QStringLiteral("°"));
    blend_spin = new WholeValueSpinBox;
    blend_spin->setRange(0.1, 10.0);
    blend_spin->setSingleStep(0.1);
    blend_spin->setDecimals(2);
    blend_spin->setValue(1.0);
    auto_extend_check = new QCheckBox(QStringLiteral("Bridge gaps wider than the tolerance"));
    auto_extend_check->setChecked(true);
    rows->addRow(QStringLiteral("Join Method:"), join_method_combo);
    rows->addRow(QStringLiteral("Continuity:"), continuity_combo);
    rows->addRow(QStringLiteral("Gap Tolerance:"), tolerance_spin);
    rows->addRow(QStringLiteral("Angular Tolerance:"), angular_spin);
    rows->addRow(QStringLiteral("Blend Length:"),
                 unavailable_control::with_reason(
                     blend_spin, QStringLiteral("Not used: the kernel sizes the blend's end tangents from the gap")));
    rows->addRow(auto_extend_check);
    form()->addWidget(settings);
    auto* gap_group = new QGroupBox(QStringLiteral("Gap Analysis"));
    auto* gap_rows = new QVBoxLayout(gap_group);
    gap_label = new QLabel(QStringLiteral("Choose two curves to see the gap between them"));
    gap_label->setWordWrap(true);
    analyze_button = new QPushButton(QStringLiteral("Analyze Curves"));
    preview_button = new QPushButton(QStringLiteral("Preview"));
    gap_rows->addWidget(gap_label);
    gap_rows->addWidget(analyze_button);
    gap_rows->addWidget(unavailable_control::with_reason(
        preview_button, QStringLiteral("Preview is not available: the joined curve is shown once Join Curves makes it")));
    form()->addWidget(gap_group);
    connect(analyze_button, &QPushButton::clicked, this, [this] {
        // analyze_gap returns a gap only if both curves are selected, which is what makes
        // dereferencing the two selections below valid.
        if (analyze_gap()) {
            show_information(QStringLiteral("Analysis Complete"),
                             QStringLiteral("Analysis completed for curves %1 and %2\n%3")
                                 .arg(*first_curve_choice->selected_curve())
                                 .arg(*second_curve_choice->selected_curve())
                                 .arg(gap_label->text()));
        }
    });
    add_hint(QStringLiteral("Simple and Advanced join the curves at the chosen ends into one new curve, bridging a "
                            "gap wider than the tolerance with a connecting piece; Blend makes only the connecting "
                            "curve between those ends. The chosen curves stay as they are."));
    join_button = add_buttons(QStringLiteral("Join Curves"));
    connect(join_button, &QPushButton::clicked, this, &JoinCurvesDialog::join_curves);
    connect(join_method_combo, &QComboBox::currentTextChanged, this, &JoinCurvesDialog::on_method_changed);
    for (CurveChoice* choice : {first_curve_choice, second_curve_choice}) {
        connect(choice, &CurveChoice::selection_changed, this, [this] { analyze_gap(); });
    }
    for (QComboBox* ends : {endpoint1_combo, endpoint2_combo}) {
        connect(ends, &QComboBox::currentTextChanged, this, [this] { analyze_gap(); });
    }
    // The method box was filled before its signal was connected, so this call puts the other
    // controls into the state for "Simple", the first entry.
    on_method_changed();
}

void JoinCurvesDialog::on_method_changed()
{
    // A simple join is always positional and bridges any gap: the form says so. A blend only
    // connects the ends, so it has no tolerance to meet and nothing to extend.
    const QString method = join_method_combo->currentText();
    // The forced values stay when the method changes again: going from "Advanced" with G2 to
    // "Simple" and back leaves G0 selected. The check box only displays what a simple join does;
    // its state is passed to the kernel by the "Advanced" call alone.
    if (method == "Simple") {
        continuity_combo->setCurrentText("G0");
        auto_extend_check->setChecked(true);
    }
    continuity_combo->setEnabled(method != "Simple");
    auto_extend_check->setEnabled(method == "Advanced");
    angular_spin->setEnabled(method == "Advanced");
    tolerance_spin->setEnabled(method != "Blend");
}

std::optional<JoinGap> JoinCurvesDialog::analyze_gap()
{
    const auto first = first_curve_choice->selected_curve();
    const auto second = second_curve_choice->selected_curve();
    // One curve chosen twice is turned down here, because its start and end would otherwise be
    // measured against each other as if they belonged to two curves.
    if (!first || !second || *first == *second) {
        gap_label->setText(QStringLiteral("Choose two different curves to see the gap between them"));
        return std::nullopt;
    }
    const auto a = curve_end_points(*kernel, *first);
    const auto b = curve_end_points(*kernel, *second);
    if (!a || !b) {
        gap_label->setText(QStringLiteral("Gap: n/a (the kernel cannot evaluate the curves)"));
        return std::nullopt;
    }
    // Each curve's ends that its choice allows: both while the nearest is wanted.
    const auto allowed = [](const QComboBox* ends, bool end) {
        // The second comparison is true when the wanted end agrees with the choice. With "Start
        // (t=0)" the inner test is false, so only end == false passes; with "End (t=1)" only end
        // == true does.
        return ends->currentText() == nearest_end || (ends->currentText() == end_end) == end;
    };
    JoinGap best;
    // Any finite distance beats infinity, so the first allowed pairing is taken. Each end box
    // allows at least one end, so there is at least one pairing to measure.
    best.distance = std::numeric_limits<double>::infinity();
    // The pairings run end-start, end-end, start-start, start-end, and a later one must be shorter
    // by more than 1e-12 to win. Distances of 5, 5, 3 and 3 therefore select start-start. Changing
    // the loop order would change how ties are settled.
    for (const bool first_at_end : {true, false}) {
        for (const bool second_at_start : {true, false}) {
            // allowed asks about a curve's end while the inner loop counts starts, hence the
            // negation for the second curve.
            if (!allowed(endpoint1_combo, first_at_end) || !allowed(endpoint2_combo, !second_at_start)) {
                continue;
            }
            const Eigen::Vector3d& p = first_at_end ? a->second : a->first;
            const Eigen::Vector3d& q = second_at_start ? b->first : b->second;
            // Ties keep the natural order: the first curve's end to the second's start.
            if ((p - q).norm() < best.distance - 1e-12) {
                best = {first_at_end, second_at_start, (p - q).norm()};
            }
        }
    }
    // The comparison includes the limit: a gap of exactly the tolerance reads "within tolerance".
    // It affects only this text, not the returned gap.
    gap_label->setText(QStringLiteral("Gap: %1 between the first curve's %2 and the second curve's %3 (%4)")
                           .arg(best.distance, 0, 'g', 6)
                           .arg(best.first_at_end ? "end" : "start")
                           .arg(best.second_at_start ? "start" : "end")
                           .arg(best.distance <= tolerance_spin->value() ? "within tolerance" : "gap to bridge"));
    return best;
}

// Without a reversal the user's own handle is returned and nothing is recorded, so the caller's
// cleanup cannot remove a chosen curve. A new copy is recorded before it is returned, and a failed
// reversal gives an empty result and leaves the list unchanged.
std::optional<int> JoinCurvesDialog::oriented(int curve, bool reverse, std::vector<int>& reversed)
{
    if (!reverse) {
        return curve;
    }
    const int copy = kernel->reverse_curve(curve);
    if (copy <= 0) {
        return std::nullopt;
    }
    reversed.push_back(copy);
    return copy;
}

void JoinCurvesDialog::join_curves()
{
    const auto pair = chosen_pair(first_curve_choice, second_curve_choice);
    if (!pair) {
        return;
    }
    // Measured afresh so that the pairing matches the selections and end choices at the moment of
    // the click.
    const auto gap = analyze_gap();
    if (!gap) {
        show_failure(QStringLiteral("The gap between the curves cannot be measured"));
        return;
    }
    const QString method = join_method_combo->currentText();
    // This name must stay in step with the call chosen further down, since only the function named
    // here is checked for availability.
    const char* function = method == "Advanced" ? "join_curves_advanced"
                           : method == "Blend"  ? "create_blend_curve"
                                                : "join_curves_c0";
    if (!kernel_offers({function})) {
        show_failure(QStringLiteral("The kernel offers no ") + function);
        return;
    }
    // The kernel joins the first curve's end to the second's start into one curve: turn the curves
    // that meet the other way round.
    std::vector<int> reversed;
    // The first curve is turned when it meets the other at its start, the second when it meets at
    // its end. For a start-start pairing only the first is reversed. If that fails, the second is
    // not attempted.
    const auto from = oriented(pair->first, !gap->first_at_end, reversed);
    const auto to = from ? oriented(pair->second, !gap->second_at_start, reversed) : std::nullopt;
    // The kernel sizes a blend's end tangents from the gap; its length argument need only be positive.
    int result = 0;
    if (from && to) {
        // The index serves as the continuity code: G0 is 0, G1 is 1 and G2 is 2.
        const int continuity = continuity_combo->currentIndex();
        // The box holds degrees and the kernel takes radians: the default 0.1 becomes about
        // 0.001745.
        const double angular_tolerance = angular_spin->value() * std::numbers::pi / 180.0;
        result = method == "Advanced" ? kernel->join_curves_advanced(*from, *to, continuity, tolerance_spin->value(),
                                                                     angular_tolerance, auto_extend_check->isChecked())
                 : method == "Blend"  ? kernel->create_blend_curve(*from, *to, 1.0, continuity)
                                      : kernel->join_curves_c0(*from, *to, tolerance_spin->value());
    }
    // Taken before the copies are discarded, so those further kernel calls cannot change the text.
    // It is used only if a step failed.
    const std::string reason = kernel_reason("kernel code " + std::to_string(result));
    // This loop stands ahead of the early returns below, so the copies are removed on success and
    // on failure alike, including a first copy whose partner could not be reversed.
    for (const int copy : reversed) {
        discard_kernel_curve(copy);
    }
    // Tested before the result, which is still 0 when a reversal failed and would otherwise be
    // reported as a failed join.
    if (!from || !to) {
        show_failure(QStringLiteral("A curve could not be reversed to meet the other: ") + QString::fromStdString(reason));
        return;
    }
    if (result <= 0) {
        show_failure(QStringLiteral("Failed to join curves: ") + QString::fromStdString(reason),
                     QStringLiteral("Join Failed"));
        return;
    }
    if (!add_result(result, method == "Blend" ? QStringLiteral("blend curve") : QStringLiteral("joined curve"))) {
        return;
    }
    show_information(QStringLiteral("Success"),
                     QStringLiteral("Curves joined successfully! New curve handle: %1").arg(result));
    accept();
}
