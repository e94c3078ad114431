/*
 * Lays out two curve-network dialogs and turns the state of their widgets into kernel calls. The
 * simpler one hands over both curve lists and a tolerance; the Gordon one first works out, for
 * each family, the values its curves lie at: none, measured from the crossings, or typed. Helpers
 * report unusable input by throwing std::invalid_argument, which build_surface catches, storing
 * the reason and returning 0, so a caller tests for a positive handle. The preview goes through
 * the same build_surface, and it is discarded when the network is validated again, when another
 * preview starts and when the dialog finishes.
 */
#include "dialogs/network_surfaces/network_surface_dialogs.h"

#include "binding/safe_tolvane.h"
#include "dialogs/unavailable_control.h"
#include "support/entity_types.h"
#include "gui/whole_value_spin_box.h"
#include "support/text_format.h"

#include <Eigen/Core>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

ThroughCurveNetworkDialog::ThroughCurveNetworkDialog(VellaroApplication* cad_app_, const QString& title)
    : CurveNetworkDialog(cad_app_, title, "Through Curve Network Surface",
                         "• U curves are the profiles, V curves the guides; each U curve must meet each V curve\n"
                         "• The surface interpolates every curve; at least 2 curves in each direction")
{
    auto* parameters = new QGroupBox("Network Parameters");
    auto* form = new QFormLayout(parameters);
    tolerance_spinbox = new WholeValueSpinBox;
    // The decimals come before the range and value because a QDoubleSpinBox rounds both to its
    // current decimals: at the default of two, 1e-8 and 1e-6 would become 0.
    tolerance_spinbox->setDecimals(8);
    tolerance_spinbox->setRange(1e-8, 0.01);
    tolerance_spinbox->setValue(1e-6);
    tolerance_spinbox->setSingleStep(1e-7);
    tolerance_spinbox->setToolTip("Largest distance allowed between two curves where they meet");
    form->addRow("Intersection Tolerance:", tolerance_spinbox);
    add_tessellation_quality(form, 10, 100, [](int value) { return QString::number(value); });
    main_layout()->addWidget(parameters);
    finish_layout();
}

// Reads the widgets at the moment of the call, so the result follows later edits. The lists keep
// the selection order, which is also the order build_surface passes to the kernel.
Json ThroughCurveNetworkDialog::get_parameters() const
{
    Json parameters = Json::object();
    parameters["u_curve_handles"] = selected_curves[u_family];
    parameters["v_curve_handles"] = selected_curves[v_family];
    parameters["intersection_tolerance"] = tolerance_spinbox->value();
    parameters["tessellation_resolution"] = quality_slider->value();
    return parameters;
}

// The tessellation resolution is not passed on here: it does not take part in making the surface.
int ThroughCurveNetworkDialog::build_surface()
{
    return kernel->create_through_curve_network_surface(selected_curves[u_family], selected_curves[v_family],
                                                        tolerance_spinbox->value());
}

GordonSurfaceDialog::GordonSurfaceDialog(VellaroApplication* cad_app_, const QString& title)
    : CurveNetworkDialog(cad_app_, title, "Gordon Surface",
                         "• U curves run in u and lie at v values, V curves run in v and lie at u values: where the "
                         "curves meet\n"
                         "• The surface interpolates every curve; at least 2 curves in each direction")
{
    auto* parameters = new QGroupBox("Surface Type");
    auto* form = new QFormLayout(parameters);
    surface_type_combo = new QComboBox;
    // The position in this box decides the kind: index 0 is basic and any other is advanced.
    // build_surface, entity_type and the preview text all test it that way, so a reordering has to
    // reach all three.
    surface_type_combo->addItems({"Basic Gordon", "Advanced Gordon"});
    form->addRow("Type:", surface_type_combo);
    main_layout()->addWidget(parameters);

    auto* placement = new QGroupBox("Gordon Surface Parameters");
    auto* placement_form = new QFormLayout(placement);
    parameterization_combo = new QComboBox;
    // The items must stay in the order of the Parameterization enum, because the current index is
    // compared with its values directly, here and in family_parameters.
    parameterization_combo->addItems({"Automatic (Equal Spacing)", "Chord Length", "Centripetal", "Custom Parameters"});
    parameterization_combo->setToolTip("Where each family's curves lie across the surface: the parameters at which "
                                       "the curves of the other family meet them");
    // The kernel holds every curve to the values where the network's curves cross, so both
    // spacing rules come to those values.
    const QString crossing = "Takes the parameters where the curves cross, as the surface needs them; "
                             "Chord Length and Centripetal give the same values";
    parameterization_combo->setItemData(chord_length, crossing, Qt::ToolTipRole);
    parameterization_combo->setItemData(centripetal, crossing, Qt::ToolTipRole);
    placement_form->addRow("Parameterization:", parameterization_combo);
    custom_parameters_group = new QGroupBox("Custom Parameter Values");
    auto* custom_form = new QFormLayout(custom_parameters_group);
    u_parameters_edit = new QLineEdit;
    u_parameters_edit->setPlaceholderText("0.0, 0.33, 0.66, 1.0");
    v_parameters_edit = new QLineEdit;
    v_parameters_edit->setPlaceholderText("0.0, 0.5, 1.0");
    custom_form->addRow("U Parameters (comma-separated):", u_parameters_edit);
    custom_form->addRow("V Parameters (comma-separated):", v_parameters_edit);
    // The box starts on its first item, and the connection below fires just on a change, so the
    // initial hidden state has to be set by hand.
    custom_parameters_group->setVisible(false);
    placement_form->addRow(custom_parameters_group);
    connect(parameterization_combo, &QComboBox::currentIndexChanged, this,
            [this](int index) { custom_parameters_group->setVisible(index == custom_parameters); });
    optimize_lagrange = new QCheckBox("Optimize Lagrange Basis Functions");
    optimize_lagrange->setChecked(true);
    placement_form->addRow(unavailable_control::with_reason(
        optimize_lagrange, "The kernel offers no choice of how the surface is evaluated: it is the same either way"));
    main_layout()->addWidget(placement);

    auto* quality = new QGroupBox("Surface Quality && Constraints");
    auto* quality_form = new QFormLayout(quality);
    add_tessellation_quality(quality_form, 10, 200, [](int value) { return QString("%1 x %1").arg(value); });
    tolerance_spin = new WholeValueSpinBox;
    tolerance_spin->setDecimals(10);
    tolerance_spin->setRange(1e-10, 0.01);
    tolerance_spin->setSingleStep(1e-7);
    tolerance_spin->setValue(1e-6);
    quality_form->addRow("Fitting Tolerance:", unavailable_control::with_reason(
                                                   tolerance_spin, "The Gordon surface takes no fitting tolerance: it "
                                                                   "interpolates every curve of the network"));
    constraints_group = new QGroupBox("Boundary Continuity Constraints");
    auto* constraints = new QVBoxLayout(constraints_group);
    for (const auto& [text, on] : {std::pair{"G0 - Position Continuity", true}, {"G1 - Tangent Continuity", false},
                                   {"G2 - Curvature Continuity", false}}) {
        auto* box = new QCheckBox(text);
        box->setChecked(on);
        constraints->addWidget(box);
    }
    quality_form->addRow(unavailable_control::with_reason(
        constraints_group, "Boundary continuity needs a target direction or curvature for each boundary, which the "
                           "Gordon command does not take; the surface meets every curve (G0)"));
    main_layout()->addWidget(quality);

    // update_validation dereferences this button, so it must exist before that override can run on
    // this object.
    preview_button = new QPushButton("Preview Surface");
    preview_button->setObjectName("preview_button");
    connect(preview_button, &QPushButton::clicked, this, &GordonSurfaceDialog::preview_surface);
    main_layout()->addWidget(preview_button);
    finish_layout();
    create_button->setText("Create Gordon Surface");
}

void GordonSurfaceDialog::update_validation()
{
    // The base runs first because the preview button copies the state that Create has afterwards:
    // a network that cannot be created cannot be previewed either.
    CurveNetworkDialog::update_validation();
    preview_button->setEnabled(create_button->isEnabled());
    // A preview of other lists than these no longer shows what Create makes.
    preview.discard();
}

void GordonSurfaceDialog::done(int result)
{
    // QDialog routes both accepting and rejecting through done, so discarding here covers either
    // way of finishing the dialog.
    preview.discard();
    CurveNetworkDialog::done(result);
}

namespace {

// Points along each curve at which the preview measures how far the surface lies from it.
constexpr int curve_samples = 21;

// The largest distance from the curves' sample points to the surface; none when the kernel cannot
// place them.
std::optional<double> largest_distance_to(const SafeTolvane& kernel, int surface, const std::vector<int>& curves)
{
    PointList points;
    for (const int curve : curves) {
        const auto range = kernel.curve_parameter_range(curve);
        if (!range) {
            return std::nullopt;
        }
        for (int k = 0; k < curve_samples; ++k) {
            // The samples include both ends of the curve: k = 0 gives the start and k = 20 the
            // end. For a range of 2 to 6, k = 5 gives 2 + 4 * 5 / 20 = 3. The range is a double
            // and is multiplied first, so the division is not an integer one.
            const auto p = kernel.curve_position(curve, range->first + (range->second - range->first) * k / (curve_samples - 1));
            if (!p) {
                return std::nullopt;
            }
            points.push_back(*p);
        }
    }
    const auto placed = kernel.nearest_surface_parameters(surface, points);
    // An empty list of curves yields no points and no distances; max_element would then return the
    // end iterator, which must not be dereferenced.
    if (!placed || placed->distances.empty()) {
        return std::nullopt;
    }
    return *std::max_element(placed->distances.begin(), placed->distances.end());
}

} // namespace

void GordonSurfaceDialog::preview_surface()
{
    // The former preview goes before the new build, and the stored reason is cleared so that a
    // refusal from an earlier attempt is not reported for this one.
    preview.discard();
    own_refusal.clear();
    const int surface = build_surface();
    if (surface <= 0) {
        show_message(QMessageBox::Warning, "Preview", "No Gordon surface can be made: " + build_refusal());
        return;
    }
    QStringList lines{"Gordon surface preview:",
                      QString("Type: ") + (surface_type_combo->currentIndex() == 0 ? "Basic" : "Advanced")};
    // A surface without a control net is not an error: the text then says it is evaluated from its
    // curves. Degrees are optional separately, in u and in v, and read "unknown" when missing.
    const auto net = kernel->get_surface_control_points(surface);
    const auto degrees = kernel->get_surface_degrees(surface);
    const auto degree_text = [](const std::optional<int>& degree) {
        return degree ? QString::number(*degree) : QString("unknown");
    };
    lines << (net ? QString("Net: %1 x %2 control points, degrees %3 x %4")
                        .arg(net->u_count)
                        .arg(net->v_count)
                        .arg(degree_text(degrees ? degrees->u_degree : std::nullopt),
                             degree_text(degrees ? degrees->v_degree : std::nullopt))
                  : QString("Net: none, the surface is evaluated from its curves"));
    // A copy of the U list is extended with the V list, leaving the selection itself untouched;
    // the distance then covers both families.
    std::vector<int> curves = selected_curves[u_family];
    curves.insert(curves.end(), selected_curves[v_family].begin(), selected_curves[v_family].end());
    const auto distance = largest_distance_to(*kernel, surface, curves);
    lines << (distance ? QString("Largest distance from its %1 curves: %2 (at %3 points each)")
                             .arg(curves.size())
                             .arg(QString::fromStdString(text_format::format_real(*distance)))
                             .arg(curve_samples)
                       : QString("Distance from its curves: not measured"));
    // The line about the drawing is added only when show reports success; the measurements are
    // reported in either case.
    if (preview.show(surface, view_surface_resolution(cad_app))) {
        lines << "Drawn in the view until the curves change or the dialog closes";
    }
    show_message(QMessageBox::Information, "Preview", lines.join("\n"));
}

namespace {

// Typed values, one per piece between commas; none for an empty text.
std::optional<std::vector<double>> typed_values(const QString& text, const char* family)
{
    // Blank text is a valid choice, distinct from bad text: it returns no list, whereas a piece
    // that is not a number throws.
    if (text.trimmed().isEmpty()) {
        return std::nullopt;
    }
    std::vector<double> values;
    for (const QString& piece : text.split(',')) {
        bool ok = false;
        const double value = piece.trimmed().toDouble(&ok);
        if (!ok) {
            throw std::invalid_argument(std::string("Invalid custom parameters: the ") + family + " value \"" +
                                        piece.trimmed().toStdString() + "\" is not a number");
        }
        values.push_back(value);
    }
    return values;
}

// A curve read at unit parameters, as the Gordon surface reads its curves.
class UnitCurve {
public:
    // Fetches the range once, so that at() needs one kernel call per point. Throws when there is
    // no range, so a constructed object has both ends set.
    UnitCurve(const SafeTolvane& kernel, int curve)
        : kernel_(kernel), curve_(curve)
    {
        const auto range = kernel.curve_parameter_range(curve);
        if (!range) {
            throw std::invalid_argument("the kernel could not give a curve's parameter range");
        }
        std::tie(t0_, t1_) = *range;
    }

    Eigen::Vector3d at(double s) const
    {
        // Maps 0..1 linearly onto the curve's own range: with a range of 2 to 6, s = 0.25
        // evaluates at 3.
        const auto p = kernel_.curve_position(curve_, t0_ + (t1_ - t0_) * s);
        if (!p) {
            throw std::invalid_argument("the kernel could not evaluate a curve");
        }
        return *p;
    }

private:
    // Held by reference, so the kernel must outlive this object.
    const SafeTolvane& kernel_;
    int curve_;
    double t0_ = 0.0;
    double t1_ = 0.0;
};

// The unit parameters (on a, on b) where two curves come closest: the best pair of a sample grid,
// then a compass search on the squared distance, halving its step down to 1e-12.
std::pair<double, double> closest_approach(const UnitCurve& a, const UnitCurve& b)
{
    constexpr int samples = 48;
    // The points on b are evaluated once and reused for every point on a: 49 evaluations instead
    // of 49 * 49.
    std::vector<Eigen::Vector3d> along_b;
    for (int k = 0; k <= samples; ++k) {
        along_b.push_back(b.at(double(k) / samples));
    }
    double best_a = 0.0;
    double best_b = 0.0;
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i <= samples; ++i) {
        const Eigen::Vector3d p = a.at(double(i) / samples);
        for (int k = 0; k <= samples; ++k) {
            // The strict comparison keeps the first of equally close pairs. Where curves meet more
            // than once, the grid settles which meeting is refined, as the search below moves only
            // to closer points from there.
            if (const double d = (p - along_b[static_cast<std::size_t>(k)]).squaredNorm(); d < best) {
                best = d;
                best_a = double(i) / samples;
                best_b = double(k) / samples;
            }
        }
    }
    // The step shrinks only after a round in which none of the four moves came closer. Starting at
    // 1/48, it takes 35 halvings to fall to 1e-12 or below, which ends the loop.
    for (double step = 1.0 / samples; step > 1e-12;) {
        bool moved = false;
        for (const auto& [da, db] : {std::pair{step, 0.0}, {-step, 0.0}, {0.0, step}, {0.0, -step}}) {
            // Clamping keeps both parameters on their curves. At an end, a move outwards lands on
            // the same point, gives no smaller distance and so does not count as a move.
            const double sa = std::clamp(best_a + da, 0.0, 1.0);
            const double sb = std::clamp(best_b + db, 0.0, 1.0);
            if (const double d = (a.at(sa) - b.at(sb)).squaredNorm(); d < best) {
                best = d;
                best_a = sa;
                best_b = sb;
                moved = true;
            }
        }
        if (!moved) {
            step /= 2.0;
        }
    }
    return {best_a, best_b};
}

// Where each curve of `placed` lies across the other family: the mean, over the curves of
// `crossing`, of the unit parameter at which each crossing curve meets it. These are the values
// the kernel checks the network against.
std::vector<double> crossing_values(const SafeTolvane& kernel, const std::vector<int>& placed,
                                    const std::vector<int>& crossing)
{
    // Built once and reused for each placed curve, so the ranges of the crossing curves are not
    // fetched again. `crossing` must not be empty, since its size is the divisor of the mean.
    std::vector<UnitCurve> crossing_curves;
    for (const int curve : crossing) {
        crossing_curves.emplace_back(kernel, curve);
    }
    std::vector<double> values;
    for (const int curve : placed) {
        const UnitCurve placed_curve(kernel, curve);
        double sum = 0.0;
        for (const UnitCurve& other : crossing_curves) {
            // The second parameter is the one on the crossing curve, which tells where the placed
            // curve lies across the surface. A U curve met by three V curves at their 0.48, 0.50
            // and 0.52 gets v = 0.50.
            sum += closest_approach(placed_curve, other).second;
        }
        values.push_back(sum / static_cast<double>(crossing_curves.size()));
    }
    return values;
}

} // namespace

std::optional<std::vector<double>> GordonSurfaceDialog::family_parameters(Family family) const
{
    switch (parameterization_combo->currentIndex()) {
    case chord_length:
    case centripetal:
        // The family being placed is measured along the other one: U curves get their values from
        // the V curves, and the reverse.
        return crossing_values(*kernel, selected_curves[family],
                               selected_curves[family == u_family ? v_family : u_family]);
    case custom_parameters: {
        const char* name = family == u_family ? "U" : "V";
        auto values = typed_values((family == u_family ? u_parameters_edit : v_parameters_edit)->text(), name);
        // A blank edit passes this check with no values, so one family can be typed while the
        // other is left to the kernel. Otherwise the counts must match: "0, 0.5, 1" with four U
        // curves is refused as 3 U values for 4 U curves. The order and spacing of the values are
        // not checked here.
        if (values && values->size() != selected_curves[family].size()) {
            throw std::invalid_argument("Invalid custom parameters: " + std::to_string(values->size()) + " " + name +
                                        " values for " + std::to_string(selected_curves[family].size()) + " " +
                                        name + " curves");
        }
        return values;
    }
    // Equal spacing ends here and sends no values.
    default:
        return std::nullopt;
    }
}

std::optional<std::string> GordonSurfaceDialog::entity_type() const
{
    return std::string(surface_type_combo->currentIndex() == 0 ? entity_types::gordon_surface
                                                               : entity_types::advanced_gordon_surface);
}

int GordonSurfaceDialog::build_surface()
{
    // Checked first because finding the crossings already queries the kernel. No reason is stored
    // on this path.
    if (!kernel->is_loaded()) {
        return 0;
    }
    std::optional<std::vector<double>> u_parameters;
    std::optional<std::vector<double>> v_parameters;
    // Both families are resolved before anything is built, so a refusal leaves no surface behind.
    // U is read first, so when both are unusable, the U reason is the one kept. Other exception
    // types pass through to the caller.
    try {
        u_parameters = family_parameters(u_family);
        v_parameters = family_parameters(v_family);
    } catch (const std::invalid_argument& error) {
        own_refusal = QString::fromStdString(error.what());
        return 0;
    }
    const auto& u = selected_curves[u_family];
    const auto& v = selected_curves[v_family];
    // Both kinds take the same curves and values; only the kernel call differs.
    return surface_type_combo->currentIndex() == 0
               ? kernel->create_basic_gordon_surface(u, v, u_parameters, v_parameters)
               : kernel->create_advanced_gordon_surface(u, v, u_parameters, v_parameters);
}
