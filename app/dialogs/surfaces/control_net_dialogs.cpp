/*
 * Builds Bézier and B-spline surfaces from a grid of control points the user can edit. A change of
 * degree or count resizes the grid and then rewrites its points from the selected pattern, unless
 * custom points are selected. The grid's boxes are the only store of the points: creation and
 * get_parameters both read them back from there. Creating calls the kernel, registers the result
 * and closes the dialog, in that order.
 */
#include "dialogs/surfaces/control_net_dialogs.h"

#include "binding/safe_tolvane.h"
#include "dialogs/unavailable_control.h"
#include "support/debug_config.h"
#include "support/knot_vector_utils.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <numbers>

namespace surface_dialogs {

namespace {

QSpinBox* make_int_spin(int low, int high, int initial)
{
    auto* spin = new QSpinBox;
    // The range is set first because a spin box clamps its value to the range in force, which
    // starts out as 0 to 99.
    spin->setRange(low, high);
    spin->setValue(initial);
    return spin;
}

QScrollArea* scrolled(QWidget* content)
{
    auto* area = new QScrollArea;
    // Lets the grid grow and shrink inside the area as points are added and removed; the scroll
    // area also takes ownership of the content.
    area->setWidgetResizable(true);
    area->setMaximumHeight(280);
    area->setWidget(content);
    return area;
}

NetPattern add_pattern_fields(QFormLayout* form, double side, double elevation)
{
    // Sides start at 0.1, so the net cannot collapse to zero width or height; the elevation may be
    // negative, which turns the bulge into a hollow.
    NetPattern pattern{make_spin(0.1, 100.0, 2, side), make_spin(0.1, 100.0, 2, side),
                       make_spin(-50.0, 50.0, 2, elevation)};
    form->addRow("Width:", pattern.width);
    form->addRow("Height:", pattern.height);
    form->addRow("Max Elevation:", pattern.elevation);
    return pattern;
}

// Writes the pattern into every point: x and y on the regular W × H grid, z from `lift` at the
// point's (i, j).
void apply_pattern(ControlPointGrid& grid, const NetPattern& pattern, const std::function<double(int, int)>& lift)
{
    const int nu = grid.u_count();
    const int nv = grid.v_count();
    const double w = pattern.width->value();
    const double h = pattern.height->value();
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            // Needs at least two points in each direction, or this divides by zero. The callers
            // hold to that: a degree is at least 1, and a direction has at least degree + 1
            // points.
            const double u = double(i) / double(nu - 1);
            const double v = double(j) / double(nv - 1);
            // The net is centred on the origin: width 4 with four points gives x = -2, -0.667,
            // 0.667 and 2.
            grid.set_point(i, j, {u * w - w / 2.0, v * h - h / 2.0, lift(i, j)});
        }
    }
}

// Clamped: the surface reaches its boundary control points; uniform: it does not.
std::vector<double> knots_for(int count, int degree, bool clamped)
{
    return clamped ? knot_vector_utils::calculate_clamped_knot_vector(count, degree)
                   : knot_vector_utils::calculate_uniform_knot_vector(count, degree);
}

// Radio buttons exclude each other only among siblings, so a dialog's choices must all go into the
// same box, whose widget becomes their parent.
QRadioButton* add_radio(QVBoxLayout* box, const QString& text)
{
    auto* radio = new QRadioButton(text);
    box->addWidget(radio);
    return radio;
}

} // namespace

// --- Grid --------------------------------------------------------------------------------------

ControlPointGrid::ControlPointGrid(QWidget* parent) : QWidget(parent), layout_(new QGridLayout(this)) {}

void ControlPointGrid::rebuild(int u_count, int v_count)
{
    // Points both grids share keep their boxes (and so their values); only the difference is made
    // or removed, which keeps a change of count on a large grid quick.
    setUpdatesEnabled(false);
    // Runs before the resize, since the cells hold plain pointers and shrinking the vectors would
    // lose boxes that still sit in the layout. Going from 4 × 4 to 3 × 5 deletes the boxes of row
    // 3 here and makes those of column 4 below.
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        for (std::size_t j = 0; j < cells_[i].size(); ++j) {
            if (int(i) >= u_count || int(j) >= v_count) {
                qDeleteAll(cells_[i][j]);
            }
        }
    }
    cells_.resize(std::size_t(u_count));
    for (auto& row : cells_) {
        row.resize(std::size_t(v_count));
    }
    const char* prefixes[] = {"X:", "Y:", "Z:"};
    // Each point takes three rows of its column, X above Y above Z.
    for (int i = 0; i < u_count; ++i) {
        for (int j = 0; j < v_count; ++j) {
            std::vector<QDoubleSpinBox*>& cell = cells_[std::size_t(i)][std::size_t(j)];
            // Starts at the number of boxes the cell already has: a kept cell has three and is
            // skipped, a new one is empty and gets X, Y and Z at 0.
            for (int axis = int(cell.size()); axis < 3; ++axis) {
                QDoubleSpinBox* spin = make_spin(-1000.0, 1000.0, 3, 0.0);
                spin->setPrefix(prefixes[axis]);
                spin->setMaximumWidth(90);
                // Row 0 and column 0 belong to the headers. The Y box of point (2, 1) goes to row
                // 3 * 2 + 1 + 1 = 8, column 2.
                layout_->addWidget(spin, 3 * i + 1 + axis, j + 1);
                cell.push_back(spin);
            }
        }
    }
    // Headers hold no user input, so they are simply all remade for the new counts.
    qDeleteAll(headers_);
    headers_.clear();
    const auto add_header = [this](const QString& text, int row, int column, int row_span) {
        headers_.push_back(new QLabel(text));
        layout_->addWidget(headers_.back(), row, column, row_span, 1);
    };
    add_header("U\\V", 0, 0, 1);
    for (int j = 0; j < v_count; ++j) {
        add_header(QString("V%1").arg(j), 0, j + 1, 1);
    }
    for (int i = 0; i < u_count; ++i) {
        // Spans the three coordinate rows of its point.
        add_header(QString("U%1").arg(i), 3 * i + 1, 0, 3);
    }
    // Every path has to reach this, or the grid would stop repainting.
    setUpdatesEnabled(true);
}

Eigen::Vector3d ControlPointGrid::point(int i, int j) const
{
    return {coordinate(i, j, 0)->value(), coordinate(i, j, 1)->value(), coordinate(i, j, 2)->value()};
}

// Each box rounds to its decimals and clamps to its range, so point() may return slightly
// different numbers from those given here, and the kernel receives the rounded ones.
void ControlPointGrid::set_point(int i, int j, const Eigen::Vector3d& point)
{
    for (int axis = 0; axis < 3; ++axis) {
        coordinate(i, j, axis)->setValue(point[axis]);
    }
}

// One point per row with V running fastest: in a 4 × 5 grid, point (2, 3) is row 2 * 5 + 3 = 13.
// This is the order handed to the kernel.
PointRows ControlPointGrid::rows() const
{
    PointRows values(u_count() * v_count(), 3);
    for (int i = 0; i < u_count(); ++i) {
        for (int j = 0; j < v_count(); ++j) {
            values.row(i * v_count() + j) = point(i, j).transpose();
        }
    }
    return values;
}

// A flat list with U running fastest, the opposite of rows(): in a 4 × 5 grid, point (2, 3) starts
// at 3 * (3 * 4 + 2) = 42. The two cannot be swapped for one another.
std::vector<double> ControlPointGrid::get_control_points_array() const
{
    std::vector<double> values;
    values.reserve(std::size_t(3 * u_count() * v_count()));
    for (int j = 0; j < v_count(); ++j) {
        for (int i = 0; i < u_count(); ++i) {
            const Eigen::Vector3d p = point(i, j);
            values.insert(values.end(), {p.x(), p.y(), p.z()});
        }
    }
    return values;
}

// --- Bézier ------------------------------------------------------------------------------------

CreateBezierDialog::CreateBezierDialog(VellaroApplication* app)
    : cad_app(app), kernel(app), grid(new ControlPointGrid), failure(this)
{
    QVBoxLayout* layout = start_form(this, "Create Bezier Surface", 600, 700);
    QGridLayout* degrees = add_group<QGridLayout>(layout, "Bezier Parameters");
    u_degree_spin = make_int_spin(1, 10, 3);
    v_degree_spin = make_int_spin(1, 10, 3);
    degrees->addWidget(new QLabel("U Degree:"), 0, 0);
    degrees->addWidget(u_degree_spin, 0, 1);
    degrees->addWidget(new QLabel("V Degree:"), 0, 2);
    degrees->addWidget(v_degree_spin, 0, 3);
    auto* types = new QGroupBox("Surface Type");
    auto* type_box = new QVBoxLayout(types);
    flat_radio = add_radio(type_box, "Flat surface (all Z=0)");
    wavy_radio = add_radio(type_box, "Wavy surface (default pattern)");
    custom_radio = add_radio(type_box, "Custom control points");
    // Checked before the signals are connected, so the pattern handler does not run while the grid
    // is still empty.
    wavy_radio->setChecked(true);
    layout->addWidget(types);
    auto* net = new QGroupBox("Control Points Grid");
    (new QVBoxLayout(net))->addWidget(scrolled(grid));
    layout->addWidget(net);
    auto* sizes = new QGroupBox("Surface Parameters");
    auto* form = new QFormLayout(sizes);
    pattern = add_pattern_fields(form, 4.0, 1.0);
    layout->addWidget(sizes);
    unavailable_control::add_unavailable_preview(layout, "Preview is not available: the surface is shown once it is created");
    connect(add_create_buttons(this, layout, failure, "Create Bezier Surface"), &QPushButton::clicked, this,
            &CreateBezierDialog::create_surface);
    // Connected only once all controls exist, because the handlers read the radios and the pattern
    // fields as well as the sender.
    for (QSpinBox* spin : {u_degree_spin, v_degree_spin}) {
        connect(spin, &QSpinBox::valueChanged, this, &CreateBezierDialog::update_control_point_grid);
    }
    for (QRadioButton* radio : {flat_radio, wavy_radio, custom_radio}) {
        // toggled fires for the button switched off as well as for the one switched on, so one
        // click can run the handler twice; it works from the current state, so the second run
        // writes the same points.
        connect(radio, &QRadioButton::toggled, this, &CreateBezierDialog::on_surface_type_changed);
    }
    for (QDoubleSpinBox* spin : {pattern.width, pattern.height, pattern.elevation}) {
        connect(spin, &QDoubleSpinBox::valueChanged, this, &CreateBezierDialog::on_surface_type_changed);
    }
    // The first build of the grid; nothing has filled it until now.
    update_control_point_grid();
}

void CreateBezierDialog::update_control_point_grid()
{
    // A Bézier net has exactly degree + 1 points in each direction, so degrees 3 and 3 give 4 × 4
    // points.
    grid->rebuild(u_degree_spin->value() + 1, v_degree_spin->value() + 1);
    on_surface_type_changed();
}

void CreateBezierDialog::on_surface_type_changed()
{
    // Custom points are left as they are; after a change of degree the kept points hold their
    // values and added ones start at the origin.
    if (custom_radio->isChecked()) {
        return;
    }
    const double e = pattern.elevation->value();
    const int nu = grid->u_count();
    const int nv = grid->v_count();
    const bool wavy = wavy_radio->isChecked();
    apply_pattern(*grid, pattern, [&](int i, int j) {
        // The index is divided by the count, not by count - 1: with four points and e = 1, the
        // column j = 0 gets the heights 0, 0.707, 1 and 0.707.
        return wavy ? e * std::sin(i * std::numbers::pi / nu) * std::cos(j * std::numbers::pi / nv) : 0.0;
    });
}

void CreateBezierDialog::create_surface()
{
    run_creation(failure, [this] {
        const int handle = made_or_throw(kernel.get(), "create_surface_bezier", "Bezier surface creation",
                                         [&](SafeTolvane& k) {
                                             // The degrees are taken from the grid rather than the
                                             // spin boxes, so they always fit the number of rows
                                             // passed along.
                                             return k.create_bezier_surface(grid->rows(), grid->u_count() - 1,
                                                                            grid->v_count() - 1);
                                         });
        register_or_discard(cad_app, kernel.get(), handle, true);
        // Last on purpose: if making or registering the surface throws, this is not reached and
        // the dialog is not accepted.
        accept();
    });
}

Json CreateBezierDialog::get_parameters() const
{
    return {{"surface_type", "bezier_surface"},
            {"u_degree", u_degree_spin->value()},
            {"v_degree", v_degree_spin->value()},
            {"control_points", grid->get_control_points_array()},
            {"width", pattern.width->value()},
            {"height", pattern.height->value()},
            {"elevation", pattern.elevation->value()}};
}

// --- B-spline ----------------------------------------------------------------------------------

CreateBSplineDialog::CreateBSplineDialog(VellaroApplication* app)
    : cad_app(app), kernel(app), grid(new ControlPointGrid), failure(this)
{
    QVBoxLayout* layout = start_form(this, "Create B-spline Surface", 650, 750);
    QGridLayout* sizes = add_group<QGridLayout>(layout, "B-spline Parameters");
    u_degree_spin = make_int_spin(1, 10, 3);
    v_degree_spin = make_int_spin(1, 10, 3);
    u_points_spin = make_int_spin(2, 20, 5);
    v_points_spin = make_int_spin(2, 20, 5);
    const std::pair<const char*, QSpinBox*> cells[] = {
        {"U Degree:", u_degree_spin},
        {"V Degree:", v_degree_spin},
        {"U Points:", u_points_spin},
        {"V Points:", v_points_spin},
    };
    // Two label and box pairs to a row: k = 3 ("V Points:") goes to row 1, columns 2 and 3.
    for (int k = 0; k < 4; ++k) {
        sizes->addWidget(new QLabel(cells[k].first), k / 2, 2 * (k % 2));
        sizes->addWidget(cells[k].second, k / 2, 2 * (k % 2) + 1);
    }
    auto* types = new QGroupBox("Surface Type");
    auto* type_box = new QVBoxLayout(types);
    flat_radio = add_radio(type_box, "Flat surface (planar)");
    smooth_radio = add_radio(type_box, "Smooth curved surface");
    wavy_radio = add_radio(type_box, "Wavy pattern surface");
    custom_radio = add_radio(type_box, "Custom control points");
    smooth_radio->setChecked(true);
    layout->addWidget(types);
    auto* net = new QGroupBox("Control Points Grid");
    (new QVBoxLayout(net))->addWidget(scrolled(grid));
    layout->addWidget(net);
    auto* parameters = new QGroupBox("Surface Parameters");
    auto* form = new QFormLayout(parameters);
    pattern = add_pattern_fields(form, 6.0, 2.0);
    smooth_factor = make_spin(0.1, 5.0, 2, 1.0);
    form->addRow("Smoothing Factor:", smooth_factor);
    clamped_u = new QCheckBox("Clamped U boundaries");
    clamped_v = new QCheckBox("Clamped V boundaries");
    // The two clamp boxes have no handler, because they affect only the knots, which are worked
    // out when the surface is created.
    clamped_u->setChecked(true);
    clamped_v->setChecked(true);
    clamped_u->setToolTip("Unchecked: uniform knots; the surface does not reach its boundary control points");
    clamped_v->setToolTip(clamped_u->toolTip());
    form->addRow("", clamped_u);
    form->addRow("", clamped_v);
    layout->addWidget(parameters);
    unavailable_control::add_unavailable_preview(layout, "Preview is not available: the surface is shown once it is created");
    connect(add_create_buttons(this, layout, failure, "Create B-spline Surface"), &QPushButton::clicked, this,
            &CreateBSplineDialog::create_surface);
    for (QSpinBox* spin : {u_degree_spin, v_degree_spin, u_points_spin, v_points_spin}) {
        connect(spin, &QSpinBox::valueChanged, this, &CreateBSplineDialog::update_control_point_grid);
    }
    for (QRadioButton* radio : {flat_radio, smooth_radio, wavy_radio, custom_radio}) {
        connect(radio, &QRadioButton::toggled, this, &CreateBSplineDialog::on_surface_type_changed);
    }
    for (QDoubleSpinBox* spin : {pattern.width, pattern.height, pattern.elevation, smooth_factor}) {
        connect(spin, &QDoubleSpinBox::valueChanged, this, &CreateBSplineDialog::on_surface_type_changed);
    }
    // Builds the grid once the starting values are in place; five points satisfy degree 3, so this
    // run goes straight through.
    update_control_point_grid();
}

void CreateBSplineDialog::update_control_point_grid()
{
    // Each direction needs at least degree + 1 points; raising a count re-enters here, so only
    // the run with consistent counts builds.
    if (u_points_spin->value() < u_degree_spin->value() + 1) {
        // Going from degree 3 to 6 with five points sets the count to 7, whose signal runs this
        // method again and builds the grid. That relies on the count's limit of 20 covering the
        // largest need, 10 + 1 = 11; a value the box could not take would leave the old grid
        // standing.
        u_points_spin->setValue(u_degree_spin->value() + 1);
        return;
    }
    if (v_points_spin->value() < v_degree_spin->value() + 1) {
        v_points_spin->setValue(v_degree_spin->value() + 1);
        return;
    }
    grid->rebuild(u_points_spin->value(), v_points_spin->value());
    on_surface_type_changed();
}

void CreateBSplineDialog::on_surface_type_changed()
{
    // An empty grid has no points to write, so the handler waits for the first build.
    if (custom_radio->isChecked() || grid->u_count() == 0) {
        return;
    }
    // The smoothing factor scales the height of the wavy pattern too, not just the smooth one.
    const double e = pattern.elevation->value() * smooth_factor->value();
    const int nu = grid->u_count();
    const int nv = grid->v_count();
    const bool smooth = smooth_radio->isChecked();
    const bool wavy = wavy_radio->isChecked();
    apply_pattern(*grid, pattern, [&](int i, int j) {
        const double u = double(i) / double(nu - 1);
        const double v = double(j) / double(nv - 1);
        if (smooth) {
            // A dome that is highest in the middle: with the starting e = 2 * 1 = 2, the centre
            // gets 2, the middle of an edge 1.5 and a corner 1.
            return e * (1.0 - ((u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5)));
        }
        // One full wave in each direction. Five points in U sample the sine at 0, 1, 0, -1 and 0;
        // with two or three points every sample falls on a zero, so the net comes out practically
        // flat.
        return wavy ? e * std::sin(2.0 * std::numbers::pi * u) * std::cos(2.0 * std::numbers::pi * v) : 0.0;
    });
}

// Worked out afresh on each call from the grid's count and the current degree, which
// update_control_point_grid keeps consistent, so no stored knots can go stale.
std::vector<double> CreateBSplineDialog::u_knots() const
{
    return knots_for(grid->u_count(), u_degree_spin->value(), clamped_u->isChecked());
}

std::vector<double> CreateBSplineDialog::v_knots() const
{
    return knots_for(grid->v_count(), v_degree_spin->value(), clamped_v->isChecked());
}

void CreateBSplineDialog::create_surface()
{
    run_creation(failure, [this] {
        debug_config::debug_print("surface", "🟦 Creating B-spline surface: ", grid->u_count(), "×",
                                  grid->v_count());
        const int handle = made_or_throw(
            kernel.get(), "create_surface_bspline", "B-spline surface creation", [&](SafeTolvane& k) {
                // Points, counts and knots all derive from the same grid, so their sizes agree;
                // the clamp flags repeat the choice the knots were made with.
                return k.create_bspline_surface_with_knots(grid->rows(), grid->u_count(), grid->v_count(), u_knots(),
                                                           v_knots(), u_degree_spin->value(), v_degree_spin->value(),
                                                           clamped_u->isChecked(), clamped_v->isChecked());
            });
        register_or_discard(cad_app, kernel.get(), handle, true);
        accept();
    });
}

Json CreateBSplineDialog::get_parameters() const
{
    // Records the clamp flags instead of the knots, which follow from counts, degrees and flags.
    return {{"surface_type", "bspline_surface"},
            {"u_degree", u_degree_spin->value()},
            {"v_degree", v_degree_spin->value()},
            {"u_control_count", u_points_spin->value()},
            {"v_control_count", v_points_spin->value()},
            {"control_points", grid->get_control_points_array()},
            {"width", pattern.width->value()},
            {"height", pattern.height->value()},
            {"elevation", pattern.elevation->value()},
            {"smooth_factor", smooth_factor->value()},
            {"clamped_u", clamped_u->isChecked()},
            {"clamped_v", clamped_v->isChecked()}};
}

} // namespace surface_dialogs
