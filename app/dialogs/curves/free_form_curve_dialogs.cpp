/*
 * Builds three dialogs that turn control points into Bezier, B-spline and NURBS curves. They share
 * a base class for the point input and differ in defaults, count rules and kernel call. In each,
 * setup_ui builds the form, ties the degree box to a method that recomputes the defaults, and runs
 * that method once. create_curve then gathers the points, closes them if asked, checks or settles
 * the counts, calls the kernel and gives a positive handle to finish_creation with a record of the
 * input. Errors thrown on the way end in a message box.
 */
#include "dialogs/curves/free_form_curve_dialogs.h"

#include "binding/safe_tolvane.h"
#include "support/text_format.h"
#include "dialogs/curves/point_text_parser.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <iostream>
#include <numbers>

namespace {

// Starting text for the typed points of the B-spline and NURBS dialogs. It is separate from
// default_control_points, which are recomputed from the degree.
const QStringList five_start_lines = {"0.0, 0.0, 0.0", "1.0, 2.0, 0.0", "2.0, -1.0, 0.0", "3.0, 1.5, 0.0",
                                      "4.0, 0.0, 0.0"};

QGroupBox* information_group(const QString& text)
{
    auto* group = new QGroupBox("Information");
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setStyleSheet("color: palette(window-text); font-size: 10pt;");
    (new QVBoxLayout(group))->addWidget(label);
    return group;
}

// Constructing the layout with the dialog installs it there, so widgets added later become
// children of the dialog. It can be called only once per dialog, as a widget holds one layout.
QVBoxLayout* free_form_layout(QDialog* dialog, const QString& title)
{
    auto* layout = new QVBoxLayout(dialog);
    layout->setSpacing(15);
    auto* label = new QLabel(title);
    label->setStyleSheet("font: bold 16px; color: palette(window-text);");
    layout->addWidget(label);
    return layout;
}

// A text panel with its heading, hidden at start.
QWidget* text_panel(const QString& heading, QPlainTextEdit* table, int height)
{
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(new QLabel(heading));
    table->setMaximumHeight(height);
    layout->addWidget(table);
    // The start state has to match the switch that controls the panel, which is off at first:
    // toggled fires only on a change and would not hide the panel by itself.
    panel->hide();
    return panel;
}

// The create step's error kinds: bad typed input in "Invalid Input", anything else in "Error".
template <typename Body>
void create_with_input_errors(const message_boxes::Notice& show_critical,
                              const std::string& failure, Body&& body)
{
    // Handlers are tried in order, so the specific InputError comes before the general one. A
    // plain return from the body shows nothing here, which lets a body report a problem itself and
    // then leave.
    try {
        body();
    } catch (const point_text_parser::InputError& error) {
        show_critical("Invalid Input", QString::fromStdString(error.what()));
    } catch (const std::exception& error) {
        // The text joins both parts, as in "Failed to create Bezier curve: " followed by the
        // exception's message. An input error is shown without that prefix.
        show_critical("Error", QString::fromStdString(failure + ": " + error.what()));
    }
}

} // namespace

// --- Bezier ----------------------------------------------------------------------------------------

CreateBezierCurveDialog::CreateBezierCurveDialog(VellaroApplication* cad_app)
    : ControlPointInputDialog(cad_app)
{
    setWindowTitle("Create Bezier Curve");
    setMinimumSize(500, 600);
    setup_ui();
}

// The groups come before the connection and the first refresh, because both use widgets that
// belong to the form, such as degree_spin and default_points_label.
void CreateBezierCurveDialog::setup_ui()
{
    QVBoxLayout* layout = free_form_layout(this, "Create Bezier Curve");
    layout->addWidget(build_degree_group());
    layout->addWidget(build_control_points_group(
        "Use default wavy control points", {"0.0, 0.0, 0.0", "1.0, 1.0, 0.0", "2.0, -1.0, 0.0", "3.0, 0.0, 0.0"},
        150, true));
    layout->addWidget(build_properties_group("Bezier Properties",
                                             {"Yellow", "Green", "Red", "Magenta", "Cyan", "Blue"}, nullptr));
    layout->addWidget(information_group("Bezier curves pass through their first and last control points; the "
                                        "degree is the number of control points minus one."));
    create_button = add_button_row(layout, "Create Bezier Curve", button_style("#28a745", "#218838"));
    connect(create_button, &QPushButton::clicked, this, &CreateBezierCurveDialog::create_curve);
    connect(degree_spin, &QSpinBox::valueChanged, this, &CreateBezierCurveDialog::update_default_control_points);
    // Connecting to valueChanged does not run the slot, so the defaults for the starting degree
    // are computed by this call.
    update_default_control_points();
}

// Makes exactly degree + 1 points, the number that create_curve expects, spaced 2 apart along one
// arch of a sine wave. Degree 3 gives x = 0, 2, 4, 6 and y = 0, 1.73, 1.73 and about 0.
void CreateBezierCurveDialog::update_default_control_points()
{
    const int degree = degree_spin->value();
    const int count = degree + 1;
    default_control_points.clear();
    for (int i = 0; i < count; ++i) {
        // count - 1 equals the degree, so the degree must be at least 1 to avoid a division by
        // zero.
        default_control_points.emplace_back(i * 2.0, 2.0 * std::sin(i * std::numbers::pi / (count - 1)), 0.0);
    }
    default_points_label->setText(points_label_text("Default control points:", default_control_points));
}

// For a Bezier curve the picked points set the degree: 4 points announce degree 3, whatever the
// degree box says.
QString CreateBezierCurveDialog::ready_text(int picked) const
{
    return QString("Picked %1 points - Ready to create Bezier curve (degree %2)").arg(picked).arg(picked - 1);
}

QString CreateBezierCurveDialog::need_text(int picked) const
{
    // Meant for fewer than two picked points: with 1 picked, it asks for 1 more.
    return QString("Picked %1 points - Need %2 more points (minimum 2)").arg(picked).arg(2 - picked);
}

// The number of points decides the degree in the end. A mismatch with the degree box is put to the
// user, and refusing ends the attempt with no curve made.
void CreateBezierCurveDialog::create_curve()
{
    create_with_input_errors(show_critical, "Failed to create Bezier curve", [&] {
        int degree = degree_spin->value();
        PointList points = gather_points();
        close_points(points, "Closed curve");
        // Counted after close_points so that a closing point is included; closing a curve can
        // therefore raise the degree it needs by one.
        const int count = static_cast<int>(points.size());
        // With degree 3 and 5 points, the question says that 5 does not match 4 and offers degree
        // 4.
        if (count != degree + 1) {
            const QString question = QString("Number of control points (%1) doesn't match degree + 1 (%2).\n"
                                             "Adjust degree to %3?")
                                         .arg(count)
                                         .arg(degree + 1)
                                         .arg(count - 1);
            if (!ask_question("Degree Mismatch", question)) {
                return;
            }
            // Changes the local value only; the degree box keeps its setting.
            degree = count - 1;
        }
        // The kernel call takes no degree, since the number of points implies it. The adjusted
        // degree is used for the record below.
        const int handle = kernel->create_curve_bezier(point_rows(points), count);
        if (handle <= 0) {
            report_kernel_failure("Failed to create Bezier curve");
            return;
        }
        // The record holds the points after closing and the degree after adjustment, so it
        // describes the curve that was made.
        finish_creation(handle, "bezier_curve", creation_record(points, degree), "Failed to create Bezier curve");
    });
}

Json CreateBezierCurveDialog::get_parameters() const
{
    // The empty second argument means that a Bezier curve adds no values of its own to the shared
    // ones.
    return parameters_of("bezier_curve", {});
}

// --- B-spline --------------------------------------------------------------------------------------

CreateBSplineCurveDialog::CreateBSplineCurveDialog(VellaroApplication* cad_app)
    : ControlPointInputDialog(cad_app)
{
    setWindowTitle("Create B-spline Curve");
    setMinimumSize(500, 750);
    setup_ui();
}

void CreateBSplineCurveDialog::setup_ui()
{
    QVBoxLayout* layout = free_form_layout(this, "Create B-spline Curve");
    layout->addWidget(build_degree_group());
    layout->addWidget(build_control_points_group("Use default wavy control points", five_start_lines, 150, true));
    // Created before the properties group because it is passed in to be placed there; the other
    // two dialogs pass nullptr instead.
    clamped_checkbox = new QCheckBox("Clamped (standard)");
    clamped_checkbox->setChecked(true);
    clamped_checkbox->setToolTip("Clamped B-splines pass through the first and last control points");
    layout->addWidget(build_properties_group("B-spline Properties",
                                             {"Yellow", "Green", "Red", "Magenta", "Cyan", "Blue"}, clamped_checkbox));
    layout->addWidget(information_group(
        "B-spline curves are more flexible than Bezier curves and don't necessarily pass through all control "
        "points. They are defined by degree, control points, and knot vectors. Clamped B-splines are most common "
        "in CAD."));
    create_button = add_button_row(layout, "Create B-spline Curve", button_style("#28a745", "#218838"));
    connect(create_button, &QPushButton::clicked, this, &CreateBSplineCurveDialog::create_curve);
    connect(degree_spin, &QSpinBox::valueChanged, this, &CreateBSplineCurveDialog::update_default_control_points);
    update_default_control_points();
}

// Fills the default points with a wave that has no symmetry about its middle, and states degree
// and count in the label, since the count does not follow from the degree alone.
void CreateBSplineCurveDialog::update_default_control_points()
{
    const int degree = degree_spin->value();
    // At least five points, and always one more than the degree + 1 that a B-spline needs: degree
    // 3 gives 5, degree 4 gives 6.
    const int count = std::max(degree + 2, 5);
    default_control_points.clear();
    for (int i = 0; i < count; ++i) {
        // Two waves of different period are added. The first five y values are 0.5, 1.30, 0.80, 0
        // and -0.80, at x = 0, 1.5, 3, 4.5 and 6.
        const double y = 1.5 * std::sin(i * std::numbers::pi / 3) + 0.5 * std::cos(i * std::numbers::pi / 2);
        default_control_points.emplace_back(i * 1.5, y, 0.0);
    }
    default_points_label->setText(points_label_text(
        QString("Default control points (Degree %1, %2 points):").arg(degree).arg(count), default_control_points));
}

// Follows the degree box at the time of the call, so raising the degree can make an already typed
// list too short. too_few_points_message states the same limit and has to change with it.
std::size_t CreateBSplineCurveDialog::minimum_typed_points() const
{
    return static_cast<std::size_t>(degree_spin->value() + 1);
}

std::string CreateBSplineCurveDialog::too_few_points_message() const
{
    const int degree = degree_spin->value();
    return "B-spline of degree " + std::to_string(degree) + " requires at least " + std::to_string(degree + 1) +
           " control points";
}

// Picking asks for at least three points even where the degree needs fewer: degree 1 gives 3 here
// but 2 for typed points, while degree 3 gives 4 for both.
int CreateBSplineCurveDialog::picking_minimum() const { return std::max(degree_spin->value() + 1, 3); }

QString CreateBSplineCurveDialog::ready_text(int picked) const
{
    return QString("Picked %1 points - Ready to create curve (minimum %2)").arg(picked).arg(picking_minimum());
}

QString CreateBSplineCurveDialog::need_text(int picked) const
{
    // Fits only counts below the minimum: with degree 3 and 2 points picked, it asks for 2 more.
    return QString("Picked %1 points - Need %2 more points").arg(picked).arg(picking_minimum() - picked);
}

// The check box chooses between two kernel functions. The clamped one gets only points and degree;
// the other also needs a knot vector, which is computed here.
void CreateBSplineCurveDialog::create_curve()
{
    create_with_input_errors(show_critical, "Failed to create B-spline curve", [&] {
        const int degree = degree_spin->value();
        PointList points = gather_points();
        // Closing comes before the count is taken, because the count and the unclamped knots must
        // cover the closing point too.
        close_points(points, "Closed B-spline");
        const int count = static_cast<int>(points.size());
        int handle = 0;
        if (clamped_checkbox->isChecked()) {
            handle = kernel->create_curve_bspline_clamped(point_rows(points), count, degree);
        } else {
            // Asked before the call, so that a kernel without this function leads to a plain
            // message instead of a failed call.
            if (!kernel_offers("create_curve_bspline")) {
                report_kernel_failure("B-spline curve creation not available in kernel");
                return;
            }
            handle = kernel->create_curve_bspline(points, point_text_parser::uniform_unclamped_knots(count, degree),
                                                  degree);
        }
        // One check serves both branches, as each of them leaves its result in handle.
        if (handle <= 0) {
            report_kernel_failure("Failed to create B-spline curve");
            return;
        }
        finish_creation(handle, "bspline_curve", creation_record(points, degree), "Failed to create B-spline curve");
    });
}

Json CreateBSplineCurveDialog::get_parameters() const
{
    // The points are not needed for this entry, but the callback has to accept them to fit
    // parameters_of.
    return parameters_of("bspline_curve", [this](const PointList&) {
        return Json{{"clamped", clamped_checkbox->isChecked()}};
    });
}

// --- NURBS -----------------------------------------------------------------------------------------

CreateNURBSCurveDialog::CreateNURBSCurveDialog(VellaroApplication* cad_app)
    : ControlPointInputDialog(cad_app)
{
    setWindowTitle("Create NURBS Curve");
    setMinimumSize(600, 750);
    setup_ui();
}

// Adds two optional inputs to the shared form, weights and knots, each in a panel that stays
// hidden until its switch is turned on. Hiding a panel does not clear its text, so typed values
// come back when it is shown again.
void CreateNURBSCurveDialog::setup_ui()
{
    QVBoxLayout* layout = free_form_layout(this, "Create NURBS Curve");
    layout->addWidget(build_degree_group());
    layout->addWidget(build_control_points_group("Use default control points", five_start_lines, 120, false));

    auto* weights_group = new QGroupBox("Weights (for Rational Curves)");
    auto* weights_layout = new QVBoxLayout(weights_group);
    use_weights_checkbox = new QCheckBox("Use custom weights (creates rational NURBS)");
    weights_table = new QPlainTextEdit;
    weights_widget = text_panel("Weights (one per control point):", weights_table, 80);
    weights_layout->addWidget(use_weights_checkbox);
    weights_layout->addWidget(weights_widget);
    // toggled carries the new state as a bool, which setVisible takes directly.
    connect(use_weights_checkbox, &QCheckBox::toggled, weights_widget, &QWidget::setVisible);
    layout->addWidget(weights_group);

    auto* knots_group = new QGroupBox("Knot Vector");
    auto* knots_layout = new QVBoxLayout(knots_group);
    use_uniform_knots_radio = new QRadioButton("Use uniform knots (recommended)");
    use_custom_knots_radio = new QRadioButton("Define custom knots");
    use_uniform_knots_radio->setChecked(true);
    // The button group makes the two knot choices exclusive. Connecting only the custom button
    // further down is enough, since choosing the uniform one switches it off and hides the panel.
    auto* knot_sources = new QButtonGroup(knots_group);
    knot_sources->addButton(use_uniform_knots_radio);
    knot_sources->addButton(use_custom_knots_radio);
    knots_table = new QPlainTextEdit;
    custom_knots_widget = text_panel("Knot values (degree+points+1 values):", knots_table, 80);
    knots_layout->addWidget(use_uniform_knots_radio);
    knots_layout->addWidget(use_custom_knots_radio);
    knots_layout->addWidget(custom_knots_widget);
    connect(use_custom_knots_radio, &QRadioButton::toggled, custom_knots_widget, &QWidget::setVisible);
    layout->addWidget(knots_group);

    layout->addWidget(build_properties_group(
        "Curve Properties", {"Blue", "Red", "Green", "Yellow", "Magenta", "Cyan", "Orange", "Purple"}, nullptr));
    layout->addWidget(information_group(
        "NURBS (Non-Uniform Rational B-Splines) are the most general and flexible curve type in CAD. They support "
        "weights for rational curves and custom knot vectors for precise control. When weights are all 1.0, NURBS "
        "reduces to standard B-splines."));
    create_button = add_button_row(layout, "Create NURBS Curve", button_style("#6f42c1", "#5a32a3"));
    connect(create_button, &QPushButton::clicked, this, &CreateNURBSCurveDialog::create_curve);
    // Unlike in the other two dialogs, a new degree here also rewrites the weights and knots text,
    // replacing what the user typed there.
    connect(degree_spin, &QSpinBox::valueChanged, this, &CreateNURBSCurveDialog::update_default_parameters);
    update_default_parameters();
}

// Keeps points, weights and knots consistent with one another by deriving all three from the same
// degree and count. Degree 3 gives 5 points, 5 weights of 1.0 and knots for 5 points.
void CreateNURBSCurveDialog::update_default_parameters()
{
    const int degree = degree_spin->value();
    const int count = degree + 2;
    default_control_points.clear();
    for (int i = 0; i < count; ++i) {
        // The points are 2 apart on a single arch: for degree 3 the heights are 0, 1.41, 2, 1.41
        // and about 0.
        default_control_points.emplace_back(2.0 * i, 2.0 * std::sin(i * std::numbers::pi / (count - 1)), 0.0);
    }
    default_points_label->setText(points_label_text("Default control points:", default_control_points));
    QStringList weights;
    for (int i = 0; i < count; ++i) {
        weights << "1.0";
    }
    weights_table->setPlainText(weights.join('\n'));
    QStringList knots;
    for (const double knot : point_text_parser::uniform_clamped_knots(count, degree)) {
        // The text keeps three decimals, so a knot of one third is shown as 0.333 and read back as
        // that. The uniform option in create_curve computes its knots afresh at full precision.
        knots << QString::number(knot, 'f', 3);
    }
    knots_table->setPlainText(knots.join('\n'));
}

std::vector<double> CreateNURBSCurveDialog::parse_custom_weights() const
{
    return point_text_parser::parse_weights(weights_table->toPlainText().toStdString());
}

std::vector<double> CreateNURBSCurveDialog::parse_custom_knots() const
{
    return point_text_parser::parse_knots(knots_table->toPlainText().toStdString());
}

// Weights and knots must fit the final number of points, so both are settled after closing. A
// wrong count is reported and ends the attempt before the kernel is called.
void CreateNURBSCurveDialog::create_curve()
{
    create_with_input_errors(show_critical, "Failed to create NURBS curve", [&] {
        const int degree = degree_spin->value();
        PointList points = gather_points();
        close_points(points, "Closed NURBS");
        const int count = static_cast<int>(points.size());
        // Equal weights of 1.0 are used unless the user asks for custom ones, so the kernel call
        // gets one weight per point either way.
        std::vector<double> weights(points.size(), 1.0);
        if (use_weights_checkbox->isChecked()) {
            weights = parse_custom_weights();
            // Lets the user give weights for the typed points alone: with 4 points closed to 5,
            // the first of 4 weights is repeated as the fifth. The empty test must come before
            // front(), which is undefined on an empty vector.
            if (closed_checkbox->isChecked() && !weights.empty() && static_cast<int>(weights.size()) < count) {
                weights.push_back(weights.front());
                std::cout << "🔄 Closed NURBS: Added weight " << text_format::format_real(weights.front())
                          << " for closing point" << std::endl;
            }
            // Only one weight is ever added, so 3 weights for 5 points become 4 and are still
            // refused here.
            if (static_cast<int>(weights.size()) != count) {
                show_critical("Mismatch", QString("Number of weights (%1) must match number of control points (%2)")
                                              .arg(weights.size())
                                              .arg(count));
                return;
            }
        }
        std::vector<double> knots;
        if (use_custom_knots_radio->isChecked()) {
            knots = parse_custom_knots();
            // Five points of degree 3 need 9 knots. The count includes a closing point, so closing
            // the curve raises the number by one; unlike weights, knots are never filled in.
            const int expected = count + degree + 1;
            if (static_cast<int>(knots.size()) != expected) {
                show_critical("Knot Vector Error", QString("Number of knots (%1) must be points + degree + 1 = %2")
                                                       .arg(knots.size())
                                                       .arg(expected));
                return;
            }
        } else {
            // Derived from the final count, so the result needs no check of its own.
            knots = point_text_parser::uniform_clamped_knots(count, degree);
        }
        if (!kernel_offers("create_curve_nurbs")) {
            report_kernel_failure("NURBS curve creation not available in kernel");
            return;
        }
        const int handle = kernel->create_curve_nurbs(points, weights, knots, degree);
        if (handle <= 0) {
            report_kernel_failure("Failed to create NURBS curve");
            return;
        }
        Json record = creation_record(points, degree);
        // Weights and knots are stored as used, also when they are the defaults, so the record is
        // complete without knowing how they were chosen.
        record["weights"] = weights;
        record["knots"] = knots;
        // Follows the check box and not the numbers: custom weights that are all 1.0 are still
        // recorded as rational.
        record["rational"] = use_weights_checkbox->isChecked();
        finish_creation(handle, "nurbs_curve", record, "Failed to create NURBS curve");
    });
}

// Reads the form as it stands, without the count checks of create_curve, so the weights and knots
// returned need not fit the number of points.
Json CreateNURBSCurveDialog::get_parameters() const
{
    return parameters_of(
        "nurbs_curve",
        [this](const PointList& points) {
            // Without custom weights the list is made to fit the given points, which is why this
            // callback needs them and the second one does not.
            const std::vector<double> weights =
                use_weights_checkbox->isChecked() ? parse_custom_weights() : std::vector<double>(points.size(), 1.0);
            // A null for the knots stands for the uniform choice, in contrast to the creation
            // record, which lists the computed values.
            return Json{{"weights", weights},
                        {"knots", use_custom_knots_radio->isChecked() ? Json(parse_custom_knots()) : Json(nullptr)}};
        },
        [this] { return Json{{"rational", use_weights_checkbox->isChecked()}}; });
}
