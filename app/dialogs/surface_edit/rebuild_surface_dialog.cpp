/*
 * Makes a new surface from the chosen one by one of three methods, then hands it to the model
 * beside the original or in its place. The method combo decides which fields are enabled, which
 * values are recorded and which kernel path is taken. The two refits run through a shared progress
 * wrapper, while knot refinement works in two direct steps, U and then V. Each path returns a
 * handle, or no value, in which case applying stops before the model is touched.
 */
#include "dialogs/surface_edit/rebuild_surface_dialog.h"

#include "binding/safe_tolvane.h"
#include "support/debug_config.h"
#include "gui/whole_value_spin_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QtMath>

#include <vector>

namespace {

// The kernel's largest control-point count in one direction, with room for points it adds.
constexpr int max_count = 510;
// These values are the positions of the items in the method combo, so a change in the order of the
// items must be made here too.
constexpr int control_points_method = 0;
constexpr int refinement_method = 1;
constexpr int tolerance_method = 2;

QSpinBox* make_spin(QWidget* parent, int minimum, int maximum, int value)
{
    auto* spin = new QSpinBox(parent);
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    return spin;
}

QDoubleSpinBox* make_real_spin(QWidget* parent, double minimum, double maximum, double value, int decimals,
                               const QString& suffix)
{
    auto* spin = new WholeValueSpinBox(parent);
    // The decimals must be set before the range, since a double spin box rounds its limits to
    // them: at the default two decimals, a minimum of 1e-7 would become 0.
    spin->setDecimals(decimals);
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    spin->setSuffix(suffix);
    return spin;
}

// `per_span` evenly spaced values inside every non-empty span of the knot vector.
std::vector<double> knots_between(const std::vector<double>& knots, int per_span)
{
    std::vector<double> inserted;
    // Written as i + 1 < size because the size is unsigned: size - 1 would wrap around for an
    // empty vector. Fewer than two knots give an empty result.
    for (std::size_t i = 0; i + 1 < knots.size(); ++i) {
        // Repeated knots, such as those at the ends of a clamped vector, enclose no interval and
        // get nothing inserted.
        if (knots[i + 1] > knots[i]) {
            for (int k = 1; k <= per_span; ++k) {
                // Dividing by per_span + 1 keeps the new values strictly between the two knots, so
                // no existing knot is repeated. The knots 0, 0, 1, 3, 3 with one per span give 0.5
                // and 2; the span from 0 to 1 with three gives 0.25, 0.5 and 0.75.
                inserted.push_back(knots[i] + (knots[i + 1] - knots[i]) * k / (per_span + 1));
            }
        }
    }
    return inserted;
}

} // namespace

RebuildSurfaceDialog::RebuildSurfaceDialog(VellaroApplication* application)
    : SurfaceEditDialog("Rebuild Surface", "Select Surface to Rebuild", application)
{
    setMinimumSize(500, 600);
    auto* grid = new QGridLayout;
    method_combo = new QComboBox(this);
    method_combo->addItems({"Control Points", "Knot Refinement", "Tolerance"});
    u_degree_spin = make_spin(this, 1, 9, 3);
    v_degree_spin = make_spin(this, 1, 9, 3);
    u_count_spin = make_spin(this, 2, 500, 8);
    v_count_spin = make_spin(this, 2, 500, 8);
    knots_per_span_spin = make_spin(this, 1, 9, 1);
    position_tolerance_spin = make_real_spin(this, 1e-7, 1.0, 1e-3, 7, "");
    angle_tolerance_spin = make_real_spin(this, 0.001, 45.0, 0.5, 3, QString::fromUtf8("\u00b0"));
    replace_original_check = new QCheckBox("Replace original surface", this);
    const std::pair<const char*, QWidget*> rows[] = {
        {"Method:", method_combo},           {"U Degree:", u_degree_spin},         {"V Degree:", v_degree_spin},
        {"U Control Points:", u_count_spin}, {"V Control Points:", v_count_spin}, {"Knots per Span:", knots_per_span_spin},
        {"Position Tolerance:", position_tolerance_spin},    {"Normal Angle Tolerance:", angle_tolerance_spin},
    };
    int row = 0;
    for (const auto& [label, widget] : rows) {
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(widget, row++, 1);
    }
    grid->addWidget(replace_original_check, row, 0, 1, 2);
    controls_layout()->addLayout(grid);
    finish_layout({"Control Points: refits with the degrees and counts given (each count above its degree)",
                   "Knot Refinement: inserts knots exactly; shape and degrees stay as they are",
                   "Tolerance: refits with the degrees given, adding control points where either tolerance asks",
                   "With 'Replace original' the original leaves the model only once the new surface is in it"},
                  "Rebuild Surface");
    // The items were added before this connection, so the first state of the fields has to be set
    // by the direct call that follows.
    connect(method_combo, &QComboBox::currentIndexChanged, this, [this] { update_method(); });
    update_method();
}

void RebuildSurfaceDialog::update_method()
{
    // A refinement keeps the degrees, so only the refits enable them. Disabled fields keep their
    // values and show them again when the method returns.
    const int method = method_combo->currentIndex();
    u_degree_spin->setEnabled(method != refinement_method);
    v_degree_spin->setEnabled(method != refinement_method);
    u_count_spin->setEnabled(method == control_points_method);
    v_count_spin->setEnabled(method == control_points_method);
    knots_per_span_spin->setEnabled(method == refinement_method);
    position_tolerance_spin->setEnabled(method == tolerance_method);
    angle_tolerance_spin->setEnabled(method == tolerance_method);
}

Json RebuildSurfaceDialog::get_parameters() const
{
    Json record = {{"surface_handle", chosen_surface_value()}};
    switch (method_combo->currentIndex()) {
    case control_points_method:
        record["rebuild_mode"] = "control_points";
        record["u_point_count"] = u_count_spin->value();
        record["u_degree"] = u_degree_spin->value();
        record["v_point_count"] = v_count_spin->value();
        record["v_degree"] = v_degree_spin->value();
        break;
    case refinement_method:
        record["rebuild_mode"] = "knot_refinement";
        record["knot_insertions"] = knots_per_span_spin->value();
        break;
    default:
        record["rebuild_mode"] = "tolerance";
        record["u_degree"] = u_degree_spin->value();
        record["v_degree"] = v_degree_spin->value();
        record["position_tolerance"] = position_tolerance_spin->value();
        // Recorded in degrees, as shown in the field; the conversion to radians happens only on
        // the way to the kernel.
        record["angle_tolerance"] = angle_tolerance_spin->value();
        break;
    }
    record["auto_optimize"] = true;
    return record;
}

std::optional<int> RebuildSurfaceDialog::run_rebuild(const QString& label,
                                                     std::function<int(tolvane_progress_callback, void*)> body)
{
    // No value from the progress run is passed on without a message from here. A handle of 0 or
    // below is a kernel failure, which is shown and turned into no value, so callers need to test
    // only for a value.
    const std::optional<int> made = run_with_progress(label, std::move(body));
    if (made && *made <= 0) {
        show_error("Failed to rebuild surface: " + QString::fromStdString(kernel_error()));
        return std::nullopt;
    }
    return made;
}

std::optional<int> RebuildSurfaceDialog::refit(int surface)
{
    // The spin boxes alone would allow 2 points with degree 3, but a B-spline of degree p needs at
    // least p + 1 control points, here 4.
    if (u_count_spin->value() <= u_degree_spin->value() || v_count_spin->value() <= v_degree_spin->value()) {
        show_error("Invalid input: the control-point count in each direction must exceed its degree");
        return std::nullopt;
    }
    if (!kernel_offers("rebuild_surface_with_control_points_with_progress")) {
        show_error("Failed to rebuild surface: the kernel offers no surface rebuild");
        return std::nullopt;
    }
    SafeTolvane* kernel = binding();
    const int nu = u_count_spin->value();
    const int nv = v_count_spin->value();
    const int du = u_degree_spin->value();
    const int dv = v_degree_spin->value();
    // The body captures plain numbers and the kernel pointer, so it does not read the widgets
    // while the rebuild runs.
    const std::optional<int> made = run_rebuild("Rebuilding surface...", [=](auto progress, void* user) {
        return kernel->rebuild_surface_with_control_points_with_progress(surface, nu, nv, du, dv, progress, user);
    });
    if (!made) {
        return std::nullopt;
    }
    const int rebuilt = *made;
    // The kernel keeps the source's creases and adds control points there; the user should know.
    const auto net = kernel->get_surface_control_points(rebuilt, max_count * max_count);
    const int u_count = net ? net->u_count : 0;
    const int v_count = net ? net->v_count : 0;
    // A different count is a warning and not a failure: asking for 8 x 8 and getting 11 x 8 still
    // returns the surface. If the net cannot be read, there is nothing to compare and the warning
    // is left out.
    if (net && (u_count != u_count_spin->value() || v_count != v_count_spin->value())) {
        show_warning(QString("The rebuilt surface has %1 x %2 control points in place of %3 x %4: the kernel added "
                             "points where the surface has creases.")
                         .arg(u_count)
                         .arg(v_count)
                         .arg(u_count_spin->value())
                         .arg(v_count_spin->value()));
    }
    return rebuilt;
}

std::optional<int> RebuildSurfaceDialog::refit_to_tolerance(int surface)
{
    if (!kernel_offers("rebuild_surface_from_handle_with_progress")) {
        show_error("Failed to rebuild surface: the kernel offers no surface rebuild to a tolerance");
        return std::nullopt;
    }
    SafeTolvane* kernel = binding();
    const double position = position_tolerance_spin->value();
    // The field holds degrees and the kernel call gets radians: the default 0.5 becomes about
    // 0.0087.
    const double angle = qDegreesToRadians(angle_tolerance_spin->value());
    const int du = u_degree_spin->value();
    const int dv = v_degree_spin->value();
    return run_rebuild("Rebuilding surface to tolerance...", [=](auto progress, void* user) {
        return kernel->rebuild_surface_from_handle_with_progress(surface, position, angle, du, dv, progress, user);
    });
}

std::optional<int> RebuildSurfaceDialog::refine(int surface)
{
    if (!kernel_offers("refine_surface_knots") || !kernel_offers("get_surface_u_knot_vector") ||
        !kernel_offers("get_surface_v_knot_vector")) {
        show_error("Failed to refine surface: the kernel offers no knot refinement");
        return std::nullopt;
    }
    SafeTolvane* kernel = binding();
    int current = surface;
    // The V pass works on the result of the U pass, so its knots are read from that surface and
    // the final one carries the insertions of both directions.
    for (const int direction : {0, 1}) {
        const auto knots =
            direction == 0 ? kernel->get_surface_u_knot_vector(current) : kernel->get_surface_v_knot_vector(current);
        const std::vector<double> inserted =
            knots ? knots_between(knots->knots, knots_per_span_spin->value()) : std::vector<double>();
        const std::optional<int> refined =
            inserted.empty() ? std::nullopt : kernel->refine_surface_knots(current, direction, inserted);
        // The reason is taken before the deletion below, which is itself a kernel matter and could
        // replace the last error.
        const std::string reason = refined   ? std::string()
                                   : knots   ? kernel_error()
                                             : std::string("the kernel gives no knot vector for this surface");
        // In the second pass the current surface is the U result, which is no longer needed
        // whether V succeeded or not. With source 7, U result 12 and V result 13, surface 12 is
        // deleted and 13 returned. The test keeps the source itself from being deleted in the
        // first pass.
        if (current != surface) {
            delete_surfaces({current});
        }
        if (!refined) {
            show_error("Failed to refine surface: " + QString::fromStdString(reason));
            return std::nullopt;
        }
        current = *refined;
    }
    return current;
}

void RebuildSurfaceDialog::apply()
{
    const auto surface = chosen_surface();
    if (!surface) {
        show_error("Invalid input: No surface selected");
        return;
    }
    const int method = method_combo->currentIndex();
    const auto made = method == refinement_method ? refine(*surface)
                      : method == tolerance_method ? refit_to_tolerance(*surface)
                                                   : refit(*surface);
    // The chosen path has already shown its reason, so a second message here would only hide it.
    if (!made) {
        return;
    }
    // Registration and the removal of the original are left to one call, so a refusal can be
    // reported with the original still in place. The dialog is not accepted then, and other
    // settings can be tried.
    if (!register_in_place_of(*surface, *made, replace_original_check->isChecked(), "bspline_surface")) {
        show_error("Failed to rebuild surface: the model refused the rebuilt surface; the original is kept");
        return;
    }
    debug_config::debug_success("kernel", "Rebuilt surface " + std::to_string(*surface) + " as " + std::to_string(*made));
    accept();
}
