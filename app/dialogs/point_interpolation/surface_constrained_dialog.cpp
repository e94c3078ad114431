/*
 * Collects fitting points, interpolation points and G1 constraints in a modal form and makes one
 * kernel surface of them. Buttons fill record lists that mirror their widgets; creation merges
 * ticked entity points with typed ones, checks their number and the kernel, then takes one of two
 * routes. A single normal constraint selects the Hermite RBF route, which fits all points alike;
 * otherwise the constrained engine gets points, tangents, degrees and grid. A positive handle is
 * stored and registered before the dialog accepts, while a failure leaves the dialog open with its
 * records.
 */
#include "dialogs/point_interpolation/surface_constrained_dialog.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/debug_config.h"
#include "dialogs/point_interpolation/point_creation_support.h"
#include "gui/list_rows.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

using namespace debug_config;
using namespace point_interpolation;

namespace {

// Below this length a normal counts as zero; a normal further than this from unit length is
// offered normalisation.
constexpr double zero_length = 1e-10;
// Compared with the distance of the length from 1: a normal of length 0.995 passes as it is, one
// of 1.02 brings up the question.
constexpr double unit_tolerance = 0.01;

// The Hermite RBF zero set is sampled along z over the points' box.
constexpr int planar_sampling = 1;

QString fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

QString vector_text(const Eigen::Vector3d& v, int decimals)
{
    return fixed(v.x(), decimals) + "," + fixed(v.y(), decimals) + "," + fixed(v.z(), decimals);
}

// For display only: the rounding shortens the row, while the record keeps its values. A tangent
// (1, 0, 0.1) reads "1.00,0.00,0.10".
QString tangent_text(const G1TangentConstraint& c)
{
    return "Pos:(" + vector_text(c.position, 2) + ") U:(" + fixed(c.u, 2) + "," + fixed(c.v, 2) + ") Tu:(" +
           vector_text(c.tangent_u, 2) + ") Tv:(" + vector_text(c.tangent_v, 2) + ") W:" + fixed(c.weight, 1);
}

QString normal_text(const G1NormalConstraint& c)
{
    return "Pos:(" + vector_text(c.position, 2) + ") Normal:(" + vector_text(c.normal, 3) + ") W:" +
           fixed(c.weight, 1);
}

// Why the constrained engine made no surface, by the binding's code.
QString engine_failure_reason(int code)
{
    // A code without a case of its own, such as -4, gets the general text; the caller appends the
    // kernel's own reason after it.
    switch (code) {
    case -1:
        return ": the kernel made no reconstructor";
    case -2:
        return ": the kernel made no constraint set";
    case -3:
        return ": the constraints failed validation (two constraints of one kind at the same (u, v) conflict; "
               "an interpolation point sits at the (u, v) of the surface point closest to it)";
    case -6:
        return ": the kernel refused a constraint (u and v must lie in [0, 1], tangents must not be zero)";
    case -7:
        return ": the interpolation points could not be placed on the surface";
    case -8:
        return ": the kernel refused the degrees or the parameterisation";
    default:
        return ": the reconstruction failed";
    }
}

// Single selection matches the "Remove Selected" button, which drops just the widget's current
// row.
QListWidget* point_list()
{
    auto* list = new QListWidget;
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list_rows::keep_rows(list);
    return list;
}

// One grid row: the row label, then "X:" box "Y:" box "Z:" box (or the given axis labels).
void add_vector_row(QGridLayout* grid, int row, const QString& label, QDoubleSpinBox* (&boxes)[3], double low,
                    double high, const Eigen::Vector3d& value, const QStringList& axes = {"X:", "Y:", "Z:"})
{
    grid->addWidget(new QLabel(label), row, 0);
    // After the row label the columns go in pairs of label and box: the first axis takes columns 1
    // and 2, the second 3 and 4, the third 5 and 6. The boxes are handed back through the array
    // parameter.
    for (int i = 0; i < 3; ++i) {
        boxes[i] = surface_curve_dialogs::number_box(low, high, value[i], 3, 0.1);
        grid->addWidget(new QLabel(axes[i]), row, 1 + 2 * i);
        grid->addWidget(boxes[i], row, 2 + 2 * i);
    }
}

// Returns what the boxes hold, which is rounded to their three decimals. Taking the array by
// reference keeps its length of three part of the type.
Eigen::Vector3d read_vector(QDoubleSpinBox* const (&boxes)[3])
{
    return {boxes[0]->value(), boxes[1]->value(), boxes[2]->value()};
}

// The list, its label and its "Remove Selected" / "Clear All" row, added to `layout`.
template <typename Record>
void add_list_block(QVBoxLayout* layout, QObject* context, MirroredList<Record>& list, QListWidget* widget,
                    const QString& prefix, std::function<QString(const Record&)> text)
{
    // Assigns the whole list anew, records included, so this belongs to setup, before anything is
    // added. The label is written with its 0 here because no count update has run yet.
    list = {{}, widget, new QLabel(prefix + "0"), prefix, std::move(text)};
    layout->addWidget(widget);
    auto* controls = new QHBoxLayout;
    // The handlers keep a reference to `list`, which therefore has to be a member that lives as
    // long as `context`, not a local.
    add_button(controls, "Remove Selected", context, [&list] { list.remove_current(); });
    add_button(controls, "Clear All", context, [&list] { list.clear(); });
    controls->addWidget(list.count_label);
    controls->addStretch();
    layout->addLayout(controls);
}

// Hands the widget, the label and the list object back through its reference parameters. They must
// be long-lived members, because the change handler refers to the caller's `unique_ptr` itself and
// follows it on each signal.
QWidget* entity_tab(const QString& text, QListWidget*& list, QLabel*& label, const QString& prefix,
                    std::unique_ptr<EntityPointList>& entity_list)
{
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    layout->addWidget(new QLabel(text));
    list = new QListWidget;
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(list);
    label = new QLabel(prefix + "0");
    // Must exist before the button row below, which binds to the object inside the pointer.
    // Putting another object there later would leave those buttons referring to a destroyed one.
    entity_list = std::make_unique<EntityPointList>(list, label, prefix);
    layout->addWidget(select_all_none_row(*entity_list));
    layout->addWidget(label);
    // Covers ticks made by hand as well as those of "Select All" and "Select None", which do not
    // refresh the label themselves.
    QObject::connect(list, &QListWidget::itemChanged, widget, [&entity_list] { entity_list->update_count_label(); });
    return widget;
}

} // namespace

SurfaceFromPointsConstrainedDialog::SurfaceFromPointsConstrainedDialog(
    VellaroApplication* application, const std::map<int, VellaroSafeEntity>* listed_entities)
    : PointDialogBase(application, listed_entities, "Surface From Points - Constrained Fit", 600, 900)
    , ask_question(surface_curve_dialogs::questions_for(this))
{
    // Needs the base class to be complete: setup reads `entities` and `kernel` to fill the two
    // entity lists.
    setup_ui();
}

SurfaceFromPointsConstrainedDialog::~SurfaceFromPointsConstrainedDialog() = default;

// QDialog's accept and reject, and closing the window, all arrive here, so the preview leaves the
// view on each of these paths.
void SurfaceFromPointsConstrainedDialog::done(int result)
{
    preview.remove();
    QDialog::done(result);
}

void SurfaceFromPointsConstrainedDialog::setup_ui()
{
    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(5, 5, 5, 5);
    auto* scroll_area = new QScrollArea;
    scroll_area->setWidgetResizable(true);
    auto* content_widget = new QWidget;
    auto* layout = new QVBoxLayout(content_widget);
    layout->setSpacing(15);
    layout->setContentsMargins(15, 15, 15, 15);
    layout->addWidget(heading_label("Surface From Points - Constrained Fit"));
    layout->addWidget(instructions_label(
        "Clear point assignment:\n• Fitting Points: Surface approximates (allows deviation)\n• Interpolation Points: "
        "Surface passes through exactly\n\nSelect entity points into categories below, then optionally add manual "
        "points."));

    auto* entity_points_group = new QGroupBox("Entity Points - Assign to Fitting or Interpolation Category");
    auto* entity_layout = new QVBoxLayout(entity_points_group);
    auto* entity_tab_widget = new QTabWidget;
    entity_tab_widget->addTab(entity_tab("Select entity points for surface approximation (allows deviation):",
                                         fit_point_list_widget, fit_selected_count_label, "Fit Points Selected: ",
                                         fit_entities_),
                              "Fitting Points (Approximate)");
    entity_tab_widget->addTab(entity_tab("Select entity points for exact interpolation (surface passes through):",
                                         interp_point_list_widget, interp_selected_count_label,
                                         "Interp Points Selected: ", interp_entities_),
                              "Interpolation Points (Exact)");
    entity_layout->addWidget(entity_tab_widget);
    layout->addWidget(entity_points_group);
    const std::vector<PointEntityRow> rows = point_entity_rows(entities, kernel);
    // Nothing starts ticked, even for visible points, so a category holds only what the user
    // picks. The two lists do not know of each other: a point ticked in both is collected once for
    // each category and counts twice towards the minimum.
    fit_entities_->populate(rows, false);
    interp_entities_->populate(rows, false);

    auto* manual_group = new QGroupBox("Manual Point Input (Additional Points)");
    auto* manual_layout = new QVBoxLayout(manual_group);
    manual_layout->addWidget(new QLabel("Add extra points manually (combines with entity selections above):"));
    tab_widget = new QTabWidget;
    tab_widget->addTab(setup_fit_points_tab(), "Fit Points (Approximate)");
    tab_widget->addTab(setup_interp_points_tab(), "Interpolation Points (Exact)");
    tab_widget->addTab(setup_g1_tangent_tab(), "G1 Tangent Constraints");
    tab_widget->addTab(setup_g1_normal_tab(), "G1 Normal Constraints");
    manual_layout->addWidget(tab_widget);
    layout->addWidget(manual_group);

    auto* params_group = new QGroupBox("Surface Parameters");
    auto* params_layout = new QGridLayout(params_group);
    param_method_combo = new QComboBox;
    // The order of these rows is data: the current row's index is sent to the kernel, so a row
    // inserted or moved would change the meaning of the others.
    param_method_combo->addItems({"UNIFORM", "CHORD_LENGTH", "CENTRIPETAL", "UNIVERSAL"});
    u_degree_spinbox = int_box(1, 5, 3);
    v_degree_spinbox = int_box(1, 5, 3);
    // The two grid sides are a request. Tangent constraints can raise them before the kernel is
    // called, and the engine may still settle on another grid, which the closing message then
    // reports.
    control_u_spinbox = int_box(4, 20, 6);
    control_v_spinbox = int_box(4, 20, 6);
    add_pair_row(params_layout, 0, "Parameterization:", param_method_combo, {}, nullptr);
    add_pair_row(params_layout, 1, "U Degree:", u_degree_spinbox, "V Degree:", v_degree_spinbox);
    add_pair_row(params_layout, 2, "Control U:", control_u_spinbox, "Control V:", control_v_spinbox);
    layout->addWidget(params_group);
    create_btn = add_create_button_row(this, layout, "Create Constrained Surface", [this] { create_surface(); });

    // The scroll area takes ownership of the content, whose layout has to be in place before this
    // call for the content to show.
    scroll_area->setWidget(content_widget);
    main_layout->addWidget(scroll_area);
}

QWidget* SurfaceFromPointsConstrainedDialog::setup_fit_points_tab()
{
    auto* fit_widget = new QWidget;
    auto* fit_layout = new QVBoxLayout(fit_widget);
    fit_coordinates = CoordinateRow::make(-1000.0, 1000.0, 1.0);
    fit_layout->addLayout(fit_coordinates.layout);
    auto* buttons = new QHBoxLayout;
    add_button(buttons, "Add Fit Point", this, [this] { add_fit_point(); });
    add_button(buttons, "Generate Test Grid", this, [this] { generate_fit_test_grid(); });
    fit_layout->addLayout(buttons);
    // The record type is spelled out because deduction would fail on matching a plain function
    // pointer against the `std::function` parameter. Once it is given, the pointer simply
    // converts.
    add_list_block<Eigen::Vector3d>(fit_layout, this, fit_points, point_list(), "Fit Points: ", &point_text);
    return fit_widget;
}

QWidget* SurfaceFromPointsConstrainedDialog::setup_interp_points_tab()
{
    auto* interp_widget = new QWidget;
    auto* interp_layout = new QVBoxLayout(interp_widget);
    interp_coordinates = CoordinateRow::make(-1000.0, 1000.0, 1.0);
    interp_layout->addLayout(interp_coordinates.layout);
    auto* buttons = new QHBoxLayout;
    add_button(buttons, "Add Interp Point", this, [this] { add_interp_point(); });
    add_button(buttons, "Generate Test Points", this, [this] { generate_interp_test_points(); });
    interp_layout->addLayout(buttons);
    add_list_block<Eigen::Vector3d>(interp_layout, this, interp_points, point_list(), "Interp Points: ",
                                    &point_text);
    return interp_widget;
}

QWidget* SurfaceFromPointsConstrainedDialog::setup_g1_tangent_tab()
{
    auto* g1_widget = new QWidget;
    auto* g1_layout = new QVBoxLayout(g1_widget);
    g1_layout->addWidget(new QLabel("Add G1 Tangent Constraints:"));
    auto* grid = new QGridLayout;
    add_vector_row(grid, 0, "Position:", g1_pos, -1000.0, 1000.0, Eigen::Vector3d::Zero());
    grid->addWidget(new QLabel("Parameter:"), 1, 0);
    // The boxes for u and v stop at 0 and 1, the range the kernel accepts, so the form cannot
    // produce a parameter it would refuse for that reason.
    g1_u_spinbox = surface_curve_dialogs::number_box(0.0, 1.0, 0.5, 3, 0.1);
    g1_v_spinbox = surface_curve_dialogs::number_box(0.0, 1.0, 0.5, 3, 0.1);
    g1_weight_spinbox = surface_curve_dialogs::number_box(0.1, 10.0, 1.0, 1, 0.1);
    const std::pair<const char*, QDoubleSpinBox*> parameters[] = {
        {"U:", g1_u_spinbox}, {"V:", g1_v_spinbox}, {"Weight:", g1_weight_spinbox}};
    // Uses the column pairs of the vector rows, so U, V and weight stand under the X, Y and Z of
    // the position.
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(parameters[i].first), 1, 1 + 2 * i);
        grid->addWidget(parameters[i].second, 1, 2 + 2 * i);
    }
    // The starting tangents are not parallel: their cross product is (-0.1, -0.1, 1), so a
    // constraint added without changing them still has a tangent plane.
    add_vector_row(grid, 2, "Tangent U:", g1_tu, -10.0, 10.0, {1.0, 0.0, 0.1});
    add_vector_row(grid, 3, "Tangent V:", g1_tv, -10.0, 10.0, {0.0, 1.0, 0.1});
    g1_layout->addLayout(grid);
    auto* controls = new QHBoxLayout;
    add_button(controls, "Add G1 Constraint", this, [this] { add_g1_constraint(); });
    add_button(controls, "Automotive Example", this, [this] { setup_automotive_example(); });
    controls->addStretch();
    g1_layout->addLayout(controls);
    g1_layout->addWidget(new QLabel("G1 Constraints:"));
    auto* list = new QListWidget;
    list->setMinimumHeight(90);
    add_list_block<G1TangentConstraint>(g1_layout, this, g1_constraints, list, "G1 Constraints: ", &tangent_text);
    return g1_widget;
}

QWidget* SurfaceFromPointsConstrainedDialog::setup_g1_normal_tab()
{
    auto* normal_widget = new QWidget;
    auto* normal_layout = new QVBoxLayout(normal_widget);
    normal_layout->addWidget(new QLabel("Add G1 Normal Constraints (uses HRBF fitting):"));
    // Broken by hand rather than wrapped: a wrapped label makes the scrolled form height-for-width,
    // and the scroll area then gives it a height below the minimum of its rows, drawing the list
    // over the buttons under it.
    auto* info_label = new QLabel("⚠️ When G1 Normal Constraints are added, the system will automatically switch\n"
                                  "to the HRBF (Hermite RBF) fitting engine.\nHRBF provides direct normal constraint "
                                  "enforcement for G1 continuity.");
    info_label->setStyleSheet(
        "color: #0066cc; background-color: #e6f2ff; padding: 8px; border-radius: 4px; font-size: 10px;");
    normal_layout->addWidget(info_label);
    auto* grid = new QGridLayout;
    add_vector_row(grid, 0, "Position:", g1_normal_pos, -1000.0, 1000.0, Eigen::Vector3d::Zero());
    // The range of -1 to 1 is enough for each component of a unit vector, and the starting value,
    // the z axis, already has length 1.
    add_vector_row(grid, 1, "Normal:", g1_normal_n, -1.0, 1.0, Eigen::Vector3d::UnitZ(), {"Nx:", "Ny:", "Nz:"});
    grid->addWidget(new QLabel("Weight:"), 2, 0);
    g1_normal_weight_spinbox = surface_curve_dialogs::number_box(0.1, 10.0, 1.0, 1, 0.1);
    grid->addWidget(g1_normal_weight_spinbox, 2, 1, 1, 2);
    normal_layout->addLayout(grid);
    auto* controls = new QHBoxLayout;
    QPushButton* add = add_button(controls, "Add G1 Normal Constraint", this, [this] { add_g1_normal_constraint(); });
    add->setStyleSheet("background-color: #28a745; color: white; font-weight: bold; padding: 6px;");
    QPushButton* normalize = add_button(controls, "Normalize Normal", this, [this] { normalize_normal_vector(); });
    normalize->setToolTip("Normalize the current normal vector to unit length");
    controls->addStretch();
    normal_layout->addLayout(controls);
    normal_layout->addWidget(new QLabel("G1 Normal Constraints:"));
    auto* list = new QListWidget;
    list->setMinimumHeight(90);
    add_list_block<G1NormalConstraint>(normal_layout, this, g1_normal_constraints, list, "G1 Normal Constraints: ",
                                       &normal_text);
    return normal_widget;
}

// The point is stored before the boxes return to zero. The label needs its own call because
// `append` leaves it alone, which lets `replace` add many records and count once.
void SurfaceFromPointsConstrainedDialog::add_fit_point()
{
    fit_points.append(fit_coordinates.value());
    fit_points.update_count_label();
    fit_coordinates.set(Eigen::Vector3d::Zero());
}

// Duplicates are not looked for: the same coordinates added twice make two records, and both count
// towards the minimum number of points.
void SurfaceFromPointsConstrainedDialog::add_interp_point()
{
    interp_points.append(interp_coordinates.value());
    interp_points.update_count_label();
    interp_coordinates.set(Eigen::Vector3d::Zero());
}

// The boxes keep their values, unlike those of the point tabs, so the next constraint can start
// from this one. Zero or parallel tangents are recorded too; creation stops on them when normal
// constraints are present, and otherwise the kernel has to judge them.
void SurfaceFromPointsConstrainedDialog::add_g1_constraint()
{
    G1TangentConstraint constraint;
    constraint.position = read_vector(g1_pos);
    constraint.u = g1_u_spinbox->value();
    constraint.v = g1_v_spinbox->value();
    constraint.tangent_u = read_vector(g1_tu);
    constraint.tangent_v = read_vector(g1_tv);
    constraint.weight = g1_weight_spinbox->value();
    g1_constraints.append(constraint);
    g1_constraints.update_count_label();
    debug_success("geometry", "Added G1 constraint at (" + fixed(constraint.position.x(), 2).toStdString() + ", " +
                                  fixed(constraint.position.y(), 2).toStdString() + ", " +
                                  fixed(constraint.position.z(), 2).toStdString() + ")");
}

// Changes only the boxes; constraints already in the list keep their normals. For example, (0,
// 0.6, 0.6) has length 0.849 and becomes (0, 0.707, 0.707).
void SurfaceFromPointsConstrainedDialog::normalize_normal_vector()
{
    const Eigen::Vector3d normal = read_vector(g1_normal_n);
    const double length = normal.norm();
    if (length < zero_length) {
        show_message(QMessageBox::Warning, "Warning", "Cannot normalize zero-length vector!");
        return;
    }
    for (int i = 0; i < 3; ++i) {
        g1_normal_n[i]->setValue(normal[i] / length);
    }
    debug_success("geometry", "Normalized normal vector: (" + vector_text(normal / length, 3).toStdString() + ")");
}

void SurfaceFromPointsConstrainedDialog::add_g1_normal_constraint()
{
    Eigen::Vector3d normal = read_vector(g1_normal_n);
    const double length = normal.norm();
    // Comes before both the question and the division, since a vector of no length has no
    // direction to keep.
    if (length < zero_length) {
        show_message(QMessageBox::Warning, "Warning",
                     "Normal vector cannot be zero! Please enter a valid normal vector.");
        return;
    }
    // On a yes, the local vector is scaled as well as the boxes, so the record gets the quotient
    // itself and not its three-decimal rounding: (0, 0, 0.5) is stored as (0, 0, 1). On a no, the
    // record keeps the normal at the length entered.
    if (std::abs(length - 1.0) > unit_tolerance &&
        ask_question("Normalize Normal?", "The normal vector magnitude is " + fixed(length, 3) +
                                              ", not 1.0.\nWould you like to auto-normalize it?")) {
        normal /= length;
        for (int i = 0; i < 3; ++i) {
            g1_normal_n[i]->setValue(normal[i]);
        }
    }
    const G1NormalConstraint constraint{read_vector(g1_normal_pos), normal, g1_normal_weight_spinbox->value()};
    g1_normal_constraints.append(constraint);
    g1_normal_constraints.update_count_label();
    debug_success("geometry", "Added G1 normal constraint at (" + vector_text(constraint.position, 2).toStdString() +
                                  ") with normal (" + vector_text(constraint.normal, 3).toStdString() + ")");
}

void SurfaceFromPointsConstrainedDialog::setup_automotive_example()
{
    // A car-hood panel 2.0 by 1.5: a bilinear slope from 0.15 at the origin corner down to 0 along
    // the far edges, and a crown of 0.05 that vanishes on all four edges.
    PointList panel;
    // Makes 7 by 5 samples, 35 points. In the middle, i = 3 and j = 2 give u = v = 0.5, so the
    // point is (1.0, 0.75) and its height 0.15 × 0.25 + 0.05 = 0.0875.
    for (int i = 0; i <= 6; ++i) {
        for (int j = 0; j <= 4; ++j) {
            const double u = i / 6.0;
            const double v = j / 4.0;
            panel.emplace_back(2.0 * u, 1.5 * v,
                               0.15 * (1.0 - u) * (1.0 - v) +
                                   0.05 * std::sin(std::numbers::pi * u) * std::sin(std::numbers::pi * v));
        }
    }
    // The (u, v) follow from the positions on the 2.0 by 1.5 panel: (1.0, 0.75) gives (0.5, 0.5),
    // while (0.8, 0.4) gives 0.4 and about 0.27, entered as 0.3.
    const std::vector<G1TangentConstraint> feature_line = {
        {{1.0, 0.75, 0.18}, 0.5, 0.5, {1.0, 0.0, 0.03}, {0.0, 1.0, 0.03}, 1.0},
        {{0.8, 0.4, 0.15}, 0.4, 0.3, {1.0, 0.0, 0.05}, {0.0, 1.0, 0.02}, 0.8},
    };
    // Typed fit points and tangent constraints are replaced. Interpolation points, normal
    // constraints and ticked entities stay, so a normal constraint left in its list still sends
    // the example down the Hermite RBF route.
    fit_points.replace(panel);
    g1_constraints.replace(feature_line);
    // Two constraints give max(8, 6) = 8. The resulting 64 control points are well above the 16
    // that creation asks for two tangent constraints, so the grid is not raised again there.
    const int control_count = std::max(8, 3 * int(feature_line.size()));
    control_u_spinbox->setValue(control_count);
    control_v_spinbox->setValue(control_count);
    const QString count = QString::number(control_count);
    show_message(QMessageBox::Information, "Automotive Example",
                 "Loaded optimized automotive body panel example:\n• " + QString::number(panel.size()) +
                     " hood surface points\n• " + QString::number(feature_line.size()) +
                     " G1 feature line constraints\n• Control points auto-set to " + count + "x" + count +
                     "\n• System designed for numerical stability");
}

void SurfaceFromPointsConstrainedDialog::generate_fit_test_grid()
{
    std::mt19937 generator{std::random_device{}()};
    std::uniform_real_distribution<double> jitter(-0.1, 0.1);
    std::uniform_real_distribution<double> noise(-0.2, 0.2);
    PointList grid;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            // Nodes lie 2 apart from 0 to 8, each moved by at most 0.1 along x and y. The height
            // is taken at the moved position and only then given its noise, so a point strays from
            // the smooth wave by 0.2 at most.
            const double x = 2.0 * i + jitter(generator);
            const double y = 2.0 * j + jitter(generator);
            grid.emplace_back(x, y, std::sin(0.3 * x) * std::cos(0.3 * y) * 1.5 + noise(generator));
        }
    }
    fit_points.replace(grid);
    show_message(QMessageBox::Information, "Test Grid", "Generated 5x5 noisy test grid for fitting");
}

void SurfaceFromPointsConstrainedDialog::generate_interp_test_points()
{
    // Replaces the typed interpolation points instead of adding to them. These five alone are one
    // short of the six that creation needs, so at least one further point has to come from
    // elsewhere.
    interp_points.replace({{0.0, 0.0, 0.0}, {4.0, 0.0, 2.0}, {0.0, 4.0, 1.0}, {4.0, 4.0, 3.0}, {2.0, 2.0, 1.5}});
    show_message(QMessageBox::Information, "Test Points", "Generated 5 exact interpolation points");
}

void SurfaceFromPointsConstrainedDialog::create_surface()
{
    // Read when the button is pressed, not when a point is ticked, so the surface is built from
    // the coordinates the kernel gives at that moment.
    const CollectedPoints fit_selected = fit_entities_->ticked_points(entities, kernel);
    const CollectedPoints interp_selected = interp_entities_->ticked_points(entities, kernel);
    PointList fit = fit_selected.points;
    fit.insert(fit.end(), fit_points.records.begin(), fit_points.records.end());
    PointList interp = interp_selected.points;
    interp.insert(interp.end(), interp_points.records.begin(), interp_points.records.end());
    const QString left_out = unreadable_note(fit_selected.unreadable + interp_selected.unreadable);
    const std::size_t total = fit.size() + interp.size();
    // Both categories count together: four fitting and two interpolation points are enough. Ticked
    // points that could not be read are not in the total, which is why the message names them.
    if (total < 6) {
        show_message(QMessageBox::Critical, "Error",
                     QString("Need at least 6 total points for constrained fitting.\nEntity fit: %1, Manual fit: "
                             "%2\nEntity interp: %3, Manual interp: %4\nTotal: %5 fit + %6 interp = %7 points")
                             .arg(fit_selected.points.size())
                             .arg(fit_points.records.size())
                             .arg(interp_selected.points.size())
                             .arg(interp_points.records.size())
                             .arg(fit.size())
                             .arg(interp.size())
                             .arg(total) +
                         left_out);
        return;
    }
    // Typed points can reach the minimum without any kernel, so passing the count does not show
    // that a library is loaded.
    if (!kernel->is_loaded()) {
        debug_error("kernel", "No kernel available for surface creation");
        show_message(QMessageBox::Critical, "Error", "No kernel available for surface creation");
        return;
    }
    // Eight control points per tangent constraint keep the constrained system well posed.
    int control_u = control_u_spinbox->value();
    int control_v = control_v_spinbox->value();
    const int tangent_count = int(g1_constraints.records.size());
    if (tangent_count > 0 && control_u * control_v < 8 * tangent_count) {
        // Adding 1 before cutting to an integer makes the square of the target cover the need.
        // With 10 constraints, 6 × 6 = 36 falls short of 80; the root 8.94 plus 1 is cut to 9, and
        // 9 × 9 = 81 is enough. The new grid is square whatever sides were entered, and the boxes
        // keep their values.
        const int target = std::max(8, int(std::sqrt(8.0 * tangent_count) + 1.0));
        control_u = target;
        control_v = target;
        debug_print("geometry", "🔧 AUTO-ADJUSTED: Increased control points to ", target, "x", target, " for ",
                    tangent_count, " G1 constraints");
    }
    debug_print("surface", "🔧 Creating constrained surface: ", fit.size(), " fit points, ", interp.size(),
                " interpolation points, ", tangent_count, " G1 tangent and ", g1_normal_constraints.records.size(),
                " G1 normal constraints");
    // The HRBF route chooses its own degrees, grid and parameterisation: what it does not take is
    // reported rather than ignored in silence.
    const QString not_applied = QString("\nNot used by this engine (it chooses its own grid): degrees %1 × %2, "
                                        "control points %3 × %4, %5 parameterisation.")
                                    .arg(u_degree_spinbox->value())
                                    .arg(v_degree_spinbox->value())
                                    .arg(control_u)
                                    .arg(control_v)
                                    .arg(param_method_combo->currentText());
    int handle = -1;
    // One normal constraint decides the route for the whole surface, however many tangent
    // constraints there are.
    if (!g1_normal_constraints.records.empty()) {
        // The Hermite RBF route takes every point alike, so interpolation points join the fit
        // points; a tangent constraint becomes the normal of its tangent plane.
        std::vector<G1NormalConstraint> normals = g1_normal_constraints.records;
        for (int i = 0; i < tangent_count; ++i) {
            const G1TangentConstraint& c = g1_constraints.records[std::size_t(i)];
            // The order of the factors sets the side the normal points to; swapping them would
            // reverse it.
            const Eigen::Vector3d normal = c.tangent_u.cross(c.tangent_v);
            // Tested before normalising, because parallel tangents give a product of no length.
            // One such record ends the whole creation, and the dialog stays open so that it can be
            // removed; the message counts records from 1, as i + 1.
            if (normal.norm() < zero_length) {
                show_message(QMessageBox::Critical, "HRBF Error",
                             QString("G1 tangent constraint %1 cannot be used with normal constraints: its two "
                                     "tangents are parallel or zero, so they give no tangent plane.")
                                 .arg(i + 1));
                return;
            }
            normals.push_back({c.position, normal.normalized(), c.weight});
        }
        PointList points = fit;
        points.insert(points.end(), interp.begin(), interp.end());
        handle = create_hrbf_surface(points, normals);
        // The preview may be showing the mesh at this point, since it is drawn before the
        // conversion to a surface. It stays until the next attempt changes it or the dialog
        // closes.
        if (handle <= 0) {
            show_message(QMessageBox::Critical, "HRBF Error",
                         "Failed to create HRBF surface" + kernel_reason_text(*kernel) +
                             "\nNo surface was made; the points and constraints are kept." + left_out);
            return;
        }
        // The kernel fits a B-spline to samples of the implicit surface, so the points are met only
        // as closely as that fit comes: measured here, not assumed.
        const auto distances = kernel->measure_point_distances(handle, points);
        QString text = QString("HRBF surface created with G1 normal constraints:\n\n• Fit points: %1\n• "
                               "Interpolation points (fitted like the fit points): %2\n• G1 normal "
                               "constraints: %3\n• Largest distance of the points to the surface: %4")
                           .arg(fit.size())
                           .arg(interp.size())
                           .arg(g1_normal_constraints.records.size())
                           .arg(distances ? QString::number(distances->max_distance, 'g', 3) : QString("n/a"));
        // The count of normal constraints above covers only those entered as normals, so converted
        // tangents get a line of their own.
        if (tangent_count > 0) {
            text += QString("\n• G1 tangent constraints taken as normals Tu × Tv at their positions: %1 (their "
                            "(u, v) have no meaning on this route)")
                        .arg(tangent_count);
        }
        show_message(QMessageBox::Information, "HRBF Surface Created",
                     text + "\n\nEngine: HRBF (Hermite Radial Basis Function)" + not_applied + left_out);
    } else {
        // This route reports its own success or failure to the user, so only the handle needs
        // looking at here.
        handle = create_with_engine(fit, interp, control_u, control_v, left_out);
        if (handle <= 0) {
            return;
        }
    }
    // Reached only with a positive handle. It is stored before accepting, so whoever waits for the
    // dialog to end finds it set; accepting also takes the preview out of the view through `done`.
    created_surface = handle;
    register_surface(cad_app, handle);
    accept();
}

int SurfaceFromPointsConstrainedDialog::create_with_engine(const PointList& fit, const PointList& interp,
                                                           int control_u, int control_v, const QString& notes)
{
    // Each tangent record is sent whole: its position and both tangents at its own (u, v), with
    // its own weight.
    std::vector<SurfaceFitConstraint> constraints;
    // Each record becomes three entries, so two records send six. The flag after the vector tells
    // the tangents apart, true for U and false for V, and the position entry has no direction to
    // give, hence its zero vector.
    for (const G1TangentConstraint& c : g1_constraints.records) {
        constraints.push_back({"position", c.position, c.u, c.v, Eigen::Vector3d::Zero(), true, c.weight});
        constraints.push_back({"tangent", c.position, c.u, c.v, c.tangent_u, true, c.weight});
        constraints.push_back({"tangent", c.position, c.u, c.v, c.tangent_v, false, c.weight});
    }
    // The closing message repeats these settings and the tolerance as fixed text (High,
    // CONSTRAINED, 1e-6), so a change to the call needs the same change there.
    constexpr int high_quality = 2;
    constexpr int constrained_strategy = 3;
    // The combo's rows are the kernel's parameterisation codes.
    const SurfaceFitForm form{u_degree_spinbox->value(), v_degree_spinbox->value(), param_method_combo->currentIndex()};
    const int handle =
        kernel->create_surface_from_points_constrained_se4(fit, interp, constraints, high_quality, constrained_strategy,
                                                           1e-06, control_u, control_v, form);
    const bool tangents = !g1_constraints.records.empty();
    const QString what = tangents ? "ZevovidOzidur4 G1 constrained surface" : "ZevovidOzidur4 constrained surface";
    // The engine's code is used up here for the reason in the message. The caller gets a plain -1
    // and must not show a second error.
    if (handle <= 0) {
        debug_error("geometry", what.toStdString() + " creation failed");
        show_message(QMessageBox::Critical, "ZevovidOzidur4 Error",
                     "Failed to create " + what + engine_failure_reason(handle) + kernel_reason_text(*kernel) +
                         "\nNo surface was made; the points and constraints are kept.");
        return -1;
    }
    QString text = QString("ZevovidOzidur4 surface created:\n\n• Fit points: %1\n• Interpolation points: %2")
                       .arg(fit.size())
                       .arg(interp.size());
    if (tangents) {
        text += QString("\n• G1 tangent constraints: %1 (position, tangent U and tangent V at each (u, v))")
                    .arg(g1_constraints.records.size());
    }
    // The sides passed on are those sent to the engine, after any raise for tangent constraints,
    // so "as asked" can differ from what the boxes show.
    text += control_grid_text(handle, fit.size() + interp.size(), control_u, control_v);
    text += QString("\n• Degrees: %1 × %2, %3 parameterisation")
                .arg(form.degree_u)
                .arg(form.degree_v)
                .arg(param_method_combo->currentText());
    show_message(QMessageBox::Information, "ZevovidOzidur4 Constrained Surface Created",
                 text + "\n\nEngine: ZevovidOzidur4 (Quality: High, Strategy: CONSTRAINED)\nTolerance: 1e-6" + notes);
    return handle;
}

QString SurfaceFromPointsConstrainedDialog::control_grid_text(int surface, std::size_t point_count, int control_u,
                                                              int control_v) const
{
    // The net of the surface made, not the request: without constraints the engine fits at most one
    // control point per 4 points (at least 16, at most 2,500) and lowers a larger grid to that.
    constexpr int most_control_points = 2500;
    const auto net = kernel->get_surface_control_points(surface, most_control_points);
    // The surface exists even when its net cannot be read, so this is no failure: the text falls
    // back to the requested grid and says so.
    if (!net) {
        return QString("\n• Control grid asked for: %1 × %2 (the grid used could not be read: n/a)")
            .arg(control_u)
            .arg(control_v);
    }
    if (net->u_count == control_u && net->v_count == control_v) {
        return QString("\n• Control grid: %1 × %2, as asked").arg(control_u).arg(control_v);
    }
    // Constraints make the engine grow the grid to hold them (to at most 15 a side); only an
    // unconstrained net is cut to what its points determine.
    if (net->u_count >= control_u && net->v_count >= control_v) {
        return QString("\n• Control grid used: %1 × %2, grown from the %3 × %4 asked for to hold its constraints")
            .arg(net->u_count)
            .arg(net->v_count)
            .arg(control_u)
            .arg(control_v);
    }
    constexpr std::size_t points_per_control_point = 4;
    // Whole-number division, then the two limits: 100 points give 25; 30 points give 7, raised to
    // 16; 12,000 points give 3,000, lowered to 2,500.
    const std::size_t supported =
        std::min<std::size_t>(most_control_points, std::max<std::size_t>(16, point_count / points_per_control_point));
    return QString("\n• Control grid used: %1 × %2, not the %3 × %4 asked for: the engine fits at most one control "
                   "point per %5 points (at least 16, at most %6), so %7 points hold %8")
        .arg(net->u_count)
        .arg(net->v_count)
        .arg(control_u)
        .arg(control_v)
        .arg(points_per_control_point)
        .arg(most_control_points)
        .arg(point_count)
        .arg(supported);
}

int SurfaceFromPointsConstrainedDialog::create_hrbf_surface(const PointList& points,
                                                            const std::vector<G1NormalConstraint>& normals)
{
    // Both guards return before the preview is touched, so an earlier mesh stays in the view. They
    // only write to the log; telling the user is left to the caller.
    if (points.size() < 3) {
        debug_error("geometry", "Insufficient fit points: ", points.size(), " (need ≥3)");
        return -1;
    }
    if (normals.empty()) {
        debug_error("geometry", "No G1 normal constraints provided");
        return -1;
    }
    // The mesh shows the implicit surface itself, also when its conversion to a B-spline fails.
    if (const auto mesh = kernel->create_hrbf_mesh_from_samples(points, normals, planar_sampling)) {
        // The result is ignored on purpose of the route: without a view nothing is drawn, but the
        // surface can still be made.
        preview.show(cad_app, *mesh);
    } else {
        // Showing a mesh drops the previous one by itself, so only this branch has to do it;
        // otherwise a mesh of former input would stay in the view beside the new result.
        preview.remove();
    }
    // Runs whether or not a mesh came back, with the same points, normals and sampling direction,
    // so preview and surface describe the same input.
    const int handle = kernel->create_hrbf_surface_from_points_and_normals(points, normals, planar_sampling);
    return handle > 0 ? handle : -1;
}

// Passes the application alone, so the dialog lists the entities of its registry. The caller owns
// the dialog and has to run it.
std::unique_ptr<SurfaceFromPointsConstrainedDialog> create_surface_from_points_constrained_dialog(
    VellaroApplication* cad_app)
{
    return std::make_unique<SurfaceFromPointsConstrainedDialog>(cad_app);
}
