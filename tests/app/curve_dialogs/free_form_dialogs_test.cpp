/*
 * Drives the curve creation dialogs through their own widgets and compares what the kernel and
 * registry hold before and after. A test takes a model_state() snapshot, fills a dialog, redirects
 * its message boxes with capture_boxes and then clicks the create button. A success is found with
 * new_entity and read back from the kernel, while a refusal must leave the snapshot unchanged. The
 * snapshot and the redirection both have to come before the click.
 */
#include "curve_dialogs/curve_dialogs_test_support.h"

#include "dialogs/curves/constrained_curve_fit_dialog.h"
#include "dialogs/curves/curve_creation_dialogs.h"
#include "dialogs/curves/free_form_curve_dialogs.h"
#include "support/text_format.h"
#include "dialogs/curves/point_text_parser.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <cmath>

namespace {

// Gives one "x, y, z" line per point, so {-0.25, 2, 0} becomes "-0.25, 2.0, 0.0". format_real
// writes text that reads back as the same double, which lets the tests compare control points with
// == and no tolerance.
QString lines_of(const std::vector<Eigen::Vector3d>& points)
{
    QStringList lines;
    for (const auto& p : points) {
        lines << QString::fromStdString(text_format::format_real(p.x()) + ", " + text_format::format_real(p.y()) +
                                        ", " + text_format::format_real(p.z()));
    }
    return lines.join('\n');
}

// Same round-trip text as lines_of, one number per line, so an irrational weight such as sqrt(0.5)
// survives being typed.
QString numbers_of(const std::vector<double>& values)
{
    QStringList lines;
    for (const double v : values) {
        lines << QString::fromStdString(text_format::format_real(v));
    }
    return lines.join('\n');
}

// Reads at most 64 weights and cuts the buffer to the count the kernel reports. This call signals
// success with 0, whereas get_curve_parameter_range is expected to return 1. A negative count
// gives an empty vector.
std::vector<double> kernel_weights(int handle)
{
    std::vector<double> weights(64, 0.0);
    int count = 0;
    EXPECT_EQ(kernel_api().get_curve_weights(handle, weights.data(), static_cast<int>(weights.size()), &count), 0);
    weights.resize(static_cast<std::size_t>(std::max(count, 0)));
    return weights;
}

using FreeFormDialogsTest = CurveDialogTest;

// Each row types points (and weights and knots) into a real dialog and creates the curve; the
// kernel must then hold exactly what was typed.
TEST_F(FreeFormDialogsTest, TheKernelHoldsTheTypedControlPointsDegreeKnotsAndWeights)
{
    const std::vector<Eigen::Vector3d> four = {{-1.0, 0.0, 0.5}, {-0.25, 2.0, 0.0}, {1.5, -1.75, -2.0}, {3.0, 0.0, 1.0}};
    const std::vector<Eigen::Vector3d> six = {{0, 0, 0}, {1, 2, 0}, {2, -1, 0}, {3, 1.5, -1}, {4, 0, 0}, {5, -2, 1}};
    // The middle weight that bends a quadratic over the corner (1, 1) into an exact quarter
    // circle. Halfway, x = (0.25 + 0.5h) / (0.5 + 0.5h) = 0.6036 / 0.8536 = 0.7071, and y is the
    // same, so the point has radius 1.
    const double h = std::sqrt(0.5);
    const std::vector<Eigen::Vector3d> quarter = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // Empty knots or weights mean that the row does not compare them. The fill function runs
    // inside the loop, so a dialog is built after its row's snapshot and lives for that row alone.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<ControlPointInputDialog>()> fill;
        std::string type;
        std::vector<Eigen::Vector3d> points;
        int degree;
        std::vector<double> knots;
        std::vector<double> weights;
    };
    const Case cases[] = {
        {"Bezier of degree 3",
         [&] {
             auto d = std::make_unique<CreateBezierCurveDialog>(window_.get());
             d->use_custom_radio->setChecked(true);
             d->points_table->setPlainText(lines_of(four));
             return d;
         },
         "bezier_curve", four, 3, {}, {}},
        {"Bezier whose degree follows three points",
         [&] {
             auto d = std::make_unique<CreateBezierCurveDialog>(window_.get());
             d->use_custom_radio->setChecked(true);
             // The degree box is left alone here: three points have to give degree 2. If the
             // dialog asks about the mismatch, capture_boxes answers yes.
             d->points_table->setPlainText(lines_of({four.begin(), four.begin() + 3}));
             return d;
         },
         "bezier_curve", {four.begin(), four.begin() + 3}, 2, {}, {}},
        {"clamped B-spline",
         [&] {
             auto d = std::make_unique<CreateBSplineCurveDialog>(window_.get());
             d->use_custom_radio->setChecked(true);
             // Degree is not set, so this also pins the dialog's starting degree of 3. Six points
             // then take 6 + 3 + 1 = 10 knots: four zeros, 1/3, 2/3 and four ones.
             d->points_table->setPlainText(lines_of(six));
             return d;
         },
         "bspline_curve", six, 3, {0, 0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1, 1}, {}},
        {"unclamped B-spline",
         [&] {
             auto d = std::make_unique<CreateBSplineCurveDialog>(window_.get());
             d->use_custom_radio->setChecked(true);
             d->points_table->setPlainText(lines_of(six));
             d->degree_spin->setValue(2);
             // The expected knots come from point_text_parser itself, so this row checks that the
             // helper's vector reaches the kernel, not the formula behind it.
             d->clamped_checkbox->setChecked(false);
             return d;
         },
         "bspline_curve", six, 2, point_text_parser::uniform_unclamped_knots(6, 2), {}},
        {"rational NURBS quarter circle",
         [&] {
             auto d = std::make_unique<CreateNURBSCurveDialog>(window_.get());
             d->degree_spin->setValue(2);
             d->use_custom_radio->setChecked(true);
             d->points_table->setPlainText(lines_of(quarter));
             d->use_weights_checkbox->setChecked(true);
             d->weights_table->setPlainText(numbers_of({1.0, h, 1.0}));
             d->use_custom_knots_radio->setChecked(true);
             // Three points of degree 2 take 3 + 2 + 1 = 6 knots. Repeating both end values three
             // times makes the curve start at (1, 0, 0) and end at (0, 1, 0).
             d->knots_table->setPlainText(numbers_of({0, 0, 0, 1, 1, 1}));
             return d;
         },
         "nurbs_curve", quarter, 2, {0, 0, 0, 1, 1, 1}, {1.0, h, 1.0}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const ModelState before = model_state();
        auto dialog = row.fill();
        capture_boxes(*dialog);
        QTest::mouseClick(dialog->create_button, Qt::LeftButton);
        for (const Box& box : boxes_) {
            // A plain success shows no box, so the degree question is the one title allowed here;
            // an error box fails the row and prints its text.
            EXPECT_EQ(box.title, "Degree Mismatch") << box.text.toStdString();
        }
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        const int handle = new_entity(before);
        // new_entity gives 0 when nothing was registered and -1 when more than one entity was, so
        // a positive handle means exactly one new entity.
        ASSERT_GT(handle, 0);
        EXPECT_EQ(registry_->entities.at(handle).type, row.type);
        const auto control = test_kernel().get_curve_control_points(handle);
        ASSERT_TRUE(control);
        ASSERT_EQ(control->control_points.rows(), static_cast<Eigen::Index>(row.points.size()));
        for (std::size_t i = 0; i < row.points.size(); ++i) {
            EXPECT_EQ(Eigen::Vector3d(control->control_points.row(static_cast<Eigen::Index>(i))), row.points[i]);
        }
        EXPECT_EQ(test_kernel().get_curve_degree(handle), row.degree);
        // A Bezier curve has no knot vector of its own to compare.
        if (!row.knots.empty()) {
            const auto knots = test_kernel().get_curve_knot_vector(handle);
            ASSERT_TRUE(knots);
            ASSERT_EQ(knots->knots.size(), row.knots.size());
            for (std::size_t i = 0; i < row.knots.size(); ++i) {
                // The tolerance is a few units in the last place, since interior knots such as 1/3
                // and 2/3 can round differently depending on how they are computed.
                EXPECT_NEAR(knots->knots[i], row.knots[i], 1e-15);
            }
        }
        if (!row.weights.empty()) {
            EXPECT_EQ(kernel_weights(handle), row.weights);
            // The quarter circle is the one row with weights, so the unit radius can be checked
            // here without naming the row. Another weighted row would need its own shape check.
            for (const auto& p : curve_samples(handle, 101)) {
                EXPECT_NEAR(p.norm(), 1.0, 1e-12);
                EXPECT_NEAR(p.z(), 0.0, 1e-15);
            }
        }
    }
}

// Bad input of every kind leaves the dialog open and the kernel and registry as they were.
TEST_F(FreeFormDialogsTest, BadInputIsRefusedWithItsMessageAndChangesNothing)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<ControlPointInputDialog>()> fill;
        QString title;
        QString text_part;
    };
    // Takes the concrete dialog type, switches it to typed points before filling the text, and
    // hands it back as the common base that the table stores.
    const auto typed = [this](auto made, const QString& text) {
        made->use_custom_radio->setChecked(true);
        made->points_table->setPlainText(text);
        return std::unique_ptr<ControlPointInputDialog>(std::move(made));
    };
    const Case cases[] = {
        {"not a number", [&] { return typed(std::make_unique<CreateBezierCurveDialog>(window_.get()), "0, 0, 0\n1, nan, 0"); },
         "Invalid Input", "line 2: 'nan' is not a finite number"},
        {"infinity", [&] { return typed(std::make_unique<CreateBezierCurveDialog>(window_.get()), "inf, 0, 0\n1, 1, 0"); },
         "Invalid Input", "line 1: 'inf'"},
        {"overflowing number",
         [&] { return typed(std::make_unique<CreateBSplineCurveDialog>(window_.get()), "0,0,0\n1,1,0\n2,0,0\n\n1e999, 0, 0"); },
         "Invalid Input", "line 5: '1e999'"},
        {"too few points", [&] { return typed(std::make_unique<CreateNURBSCurveDialog>(window_.get()), "1, 2, 3"); },
         "Invalid Input", "Error parsing control points: At least 2 control points are required"},
        {"too few for the B-spline degree",
         [&] { return typed(std::make_unique<CreateBSplineCurveDialog>(window_.get()), "0,0,0\n1,1,0\n2,0,0"); },
         "Invalid Input", "B-spline of degree 3 requires at least 4 control points"},
        {"two coordinates", [&] { return typed(std::make_unique<CreateBezierCurveDialog>(window_.get()), "0, 0\n1, 1, 1"); },
         "Invalid Input", "Each point must have exactly 3 coordinates (X, Y, Z)"},
        {"decreasing knots",
         [&] {
             auto d = std::make_unique<CreateNURBSCurveDialog>(window_.get());
             d->use_custom_knots_radio->setChecked(true);
             // The step from 0.6 to 0.4 is the one fault in this list; repeated zeros and ones are
             // allowed. The points stay as the dialog opens with them.
             d->knots_table->setPlainText("0\n0\n0\n0\n0.6\n0.4\n1\n1\n1");
             return std::unique_ptr<ControlPointInputDialog>(std::move(d));
         },
         "Invalid Input", "Error parsing knots: Knot vector must be non-decreasing"},
        {"zero weight",
         [&] {
             auto d = std::make_unique<CreateNURBSCurveDialog>(window_.get());
             d->use_weights_checkbox->setChecked(true);
             // Zero is the boundary case: weights have to be strictly positive, not merely
             // non-negative.
             d->weights_table->setPlainText("1\n1\n0\n1\n1");
             return std::unique_ptr<ControlPointInputDialog>(std::move(d));
         },
         "Invalid Input", "Error parsing weights: All weights must be positive"},
        {"kernel refusal of too few points for uniform knots",
         [&] {
             auto d = std::make_unique<CreateNURBSCurveDialog>(window_.get());
             // Two points meet the dialog's own minimum of 2, so the refusal comes later, from the
             // kernel. That is why the title is "Error" and not "Invalid Input", and why the text
             // is matched just up to the kernel's reason.
             return typed(std::move(d), "0,0,0\n1,1,0");
         },
         "Error", "Failed to create NURBS curve: "},
        {"too few picked points",
         [&] {
             auto d = std::make_unique<CreateBezierCurveDialog>(window_.get());
             d->use_interactive_radio->setChecked(true);
             // Feeds one point straight into the dialog's handler, without starting a pick in the
             // view; one is just below the minimum of 2.
             d->on_point_picked(1.0, 2.0, 3.0);
             return std::unique_ptr<ControlPointInputDialog>(std::move(d));
         },
         "Invalid Input", "At least 2 picked points are required, 1 picked"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const ModelState before = model_state();
        auto dialog = row.fill();
        capture_boxes(*dialog);
        QTest::mouseClick(dialog->create_button, Qt::LeftButton);
        ASSERT_EQ(boxes_.size(), 1U);
        EXPECT_EQ(boxes_[0].title, row.title);
        EXPECT_TRUE(boxes_[0].text.contains(row.text_part)) << boxes_[0].text.toStdString();
        // These dialogs are never shown, so result() starts as Rejected; Accepted could come only
        // from the create click.
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        // The snapshot holds kernel counts as well as registry handles, so a curve left in the
        // kernel without a registry entry would also fail here.
        EXPECT_EQ(model_state(), before);
    }
}

TEST_F(FreeFormDialogsTest, WithoutAKernelLibraryTheFailureBoxSaysSoAndNothingIsMade)
{
    // Built with an empty list of library paths. It is declared before the dialog, which keeps a
    // plain pointer to it, and so outlives it.
    SafeTolvane no_library(std::vector<std::filesystem::path>{});
    const ModelState before = model_state();
    CreateNURBSCurveDialog dialog(window_.get());
    // Replaces just this dialog's kernel; model_state() still reads the real one.
    dialog.kernel = &no_library;
    capture_boxes(dialog);
    QTest::mouseClick(dialog.create_button, Qt::LeftButton);
    ASSERT_EQ(boxes_.size(), 1U);
    EXPECT_TRUE(boxes_[0].text.startsWith("NURBS curve creation not available in kernel: ")) << boxes_[0].text.toStdString();
    EXPECT_EQ(model_state(), before);
}

// When the registry refuses the new curve (here: a record already stands under the handle the
// kernel gives next), the dialog takes the curve back out of the kernel, says so and stays open.
TEST_F(FreeFormDialogsTest, ACurveTheRegistryRefusesIsTakenBackOutOfTheKernel)
{
    const std::pair<const char*, std::function<std::unique_ptr<CurveDialogBase>()>> cases[] = {
        {"line", [&] { return std::make_unique<CreateLineDialog>(window_.get()); }},
        {"NURBS", [&] { return std::make_unique<CreateNURBSCurveDialog>(window_.get()); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        // A throwaway curve reveals where the kernel's handles stand. The test relies on handles
        // rising by one and not being reused after a delete: if the probe gets 7, the dialog's
        // curve must get 8.
        const int probe = kernel_api().create_curve_line(0, 0, 0, 1, 0, 0);
        kernel_api().delete_curve(probe);
        const int next = probe + 1;
        // Written straight into the map to occupy the handle. The snapshot is taken after this, so
        // the planted record belongs to the expected state.
        registry_->entities.emplace(next, VellaroSafeEntity("line", next));
        const ModelState before = model_state();
        auto dialog = make();
        capture_boxes(*dialog);
        QPushButton* create = nullptr;
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            // Both dialogs are held through their base class here, so the button is found by the
            // start of its text; the last match is used.
            if (button->text().startsWith("Create")) {
                create = button;
            }
        }
        QTest::mouseClick(create, Qt::LeftButton);
        ASSERT_EQ(boxes_.size(), 1U);
        EXPECT_EQ(boxes_[0].title, "Error");
        EXPECT_TRUE(boxes_[0].text.contains("the model did not take the new object " + QString::number(next)))
            << boxes_[0].text.toStdString();
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        // An equal curve count shows that the kernel's curve was deleted again, not merely left
        // unregistered.
        EXPECT_EQ(model_state(), before);
        // The planted record has no curve behind it, so it is removed before the next row probes
        // for a handle.
        registry_->entities.erase(next);
    }
}

// The smallest distance from the point to the curve: the best of dense samples, refined by
// golden-section search on the parameter.
double distance_to_curve(int handle, const Eigen::Vector3d& point)
{
    double t0 = 0.0;
    double t1 = 0.0;
    kernel_api().get_curve_parameter_range(handle, &t0, &t1);
    const auto at = [&](double t) {
        Eigen::Vector3d p;
        kernel_api().evaluate_curve_position(handle, t, &p.x(), &p.y(), &p.z());
        return (p - point).norm();
    };
    // Dense sampling comes first because golden-section search finds just a local minimum, and a
    // curve can pass near the point more than once. Both ends are sampled, and on a tie the
    // earlier sample stays.
    const int samples = 400;
    int best = 0;
    for (int i = 1; i <= samples; ++i) {
        if (at(t0 + (t1 - t0) * i / samples) < at(t0 + (t1 - t0) * best / samples)) {
            best = i;
        }
    }
    // The minimum is bracketed by the best sample's neighbours, clamped to the curve's range: best
    // = 0 searches the first 1/400 of the range, best = 400 the last.
    double lo = t0 + (t1 - t0) * std::max(best - 1, 0) / samples;
    double hi = t0 + (t1 - t0) * std::min(best + 1, samples) / samples;
    // Each pass keeps about 0.618 of the bracket, so 200 passes shrink it as far as doubles allow.
    for (int i = 0; i < 200; ++i) {
        const double m1 = lo + (hi - lo) * 0.381966;
        // The side with the larger distance is cut off. On the bracket 0 to 1 the probes are 0.382
        // and 0.618; if the first is nearer the point, hi becomes 0.618, otherwise lo becomes
        // 0.382.
        const double m2 = hi - (hi - lo) * 0.381966;
        (at(m1) < at(m2) ? hi : lo) = at(m1) < at(m2) ? m2 : m1;
    }
    return at(0.5 * (lo + hi));
}

// Enters a point as a user would. QDoubleSpinBox rounds to its decimals and clamps to its range,
// so a point must fit the boxes to arrive unchanged; those used here have at most one decimal.
void add_point(QDoubleSpinBox* x, QDoubleSpinBox* y, QDoubleSpinBox* z, QPushButton* add, const Eigen::Vector3d& p)
{
    x->setValue(p.x());
    y->setValue(p.y());
    z->setValue(p.z());
    QTest::mouseClick(add, Qt::LeftButton);
}

// Returns the first button whose text matches exactly, or null if there is none, so rewording a
// button in the dialog means changing the tests too.
QPushButton* button_named(QWidget& dialog, const QString& text)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

TEST_F(FreeFormDialogsTest, TheConstrainedFitPassesThroughItsInterpolationPointsAndListsOnlyModelPoints)
{
    {
        CurveConstraintsFitDialog empty(window_.get());
        EXPECT_EQ(empty.interp_point_list_widget->count(), 0);
        // isHidden() reports whether the label itself was hidden, which works on a dialog that is
        // never shown; isVisible() would be false either way.
        EXPECT_FALSE(empty.no_points_hint->isHidden());
    }
    // Points of the model, one of them at the origin: both are listed, in both lists.
    for (const Eigen::Vector3d& p : {Eigen::Vector3d(0, 0, 0), Eigen::Vector3d(6, 1, 0)}) {
        ASSERT_TRUE(registry_->on_entity_created(test_kernel().create_point(p.x(), p.y(), p.z()), "point"));
    }
    const ModelState before = model_state();
    // Built after the points are registered, because the lists are expected to be full as soon as
    // the dialog exists.
    CurveConstraintsFitDialog dialog(window_.get());
    capture_boxes(dialog);
    ASSERT_EQ(dialog.interp_point_list_widget->count(), 2);
    EXPECT_EQ(dialog.approx_point_list_widget->count(), 2);
    EXPECT_TRUE(dialog.no_points_hint->isHidden());
    // The origin was created first and must be listed first. A point whose coordinates are all
    // zero must not be mistaken for a missing one.
    EXPECT_TRUE(dialog.interp_point_list_widget->item(0)->text().endsWith(": (0.000, 0.000, 0.000)"));
    // Selecting both model points adds them to the two typed ones, so the curve has four points to
    // pass through.
    dialog._select_all_interp_points();
    EXPECT_EQ(dialog.interp_selected_count_label->text(), "Interp Points Selected: 2");
    const std::vector<Eigen::Vector3d> manual_interp = {{2, 1.5, 0.5}, {4, -1, 0}};
    const std::vector<Eigen::Vector3d> approx = {{1, 1, 0}, {3, 0.5, 0.2}, {5, -0.5, 0}};
    QWidget& form = dialog;
    for (const auto& p : manual_interp) {
        add_point(dialog.interp_x_spinbox, dialog.interp_y_spinbox, dialog.interp_z_spinbox,
                  button_named(form, "Add Interpolation Point"), p);
    }
    // The same point again is no new point.
    add_point(dialog.interp_x_spinbox, dialog.interp_y_spinbox, dialog.interp_z_spinbox,
              button_named(form, "Add Interpolation Point"), manual_interp[0]);
    EXPECT_EQ(dialog.manual_interp_list->count(), 2);
    for (const auto& p : approx) {
        add_point(dialog.approx_x_spinbox, dialog.approx_y_spinbox, dialog.approx_z_spinbox,
                  button_named(form, "Add Approximation Point"), p);
    }
    QTest::mouseClick(dialog.create_button, Qt::LeftButton);
    // Unlike the control point dialogs above, this one announces success in a box, and exactly one
    // is expected.
    ASSERT_EQ(boxes_.size(), 1U);
    EXPECT_EQ(boxes_[0].title, "Success");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const int handle = new_entity(before);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(registry_->entities.at(handle).type, "bspline_curve");
    // The approximation points are left out on purpose: the fit is meant to come near them, not to
    // pass through them.
    for (const auto& p : {Eigen::Vector3d(0, 0, 0), Eigen::Vector3d(6, 1, 0), manual_interp[0], manual_interp[1]}) {
        EXPECT_LT(distance_to_curve(handle, p), 1e-6) << p.transpose();
    }
}

TEST_F(FreeFormDialogsTest, AConstrainedFitWithTooFewPointsChangesNothing)
{
    const ModelState before = model_state();
    CurveConstraintsFitDialog dialog(window_.get());
    capture_boxes(dialog);
    // Adding a single point is accepted; the refusal comes at the create click.
    add_point(dialog.interp_x_spinbox, dialog.interp_y_spinbox, dialog.interp_z_spinbox,
              button_named(dialog, "Add Interpolation Point"), {1, 2, 3});
    QTest::mouseClick(dialog.create_button, Qt::LeftButton);
    ASSERT_EQ(boxes_.size(), 1U);
    EXPECT_EQ(boxes_[0].title, "Insufficient Points");
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(model_state(), before);
}

// Clicks in the view fill the Bezier dialog's list with the clicked world points; once the dialog
// is gone a click reaches nothing.
TEST_F(FreeFormDialogsTest, PickedPointsAreTheClickedWorldPointsUntilTheDialogCloses)
{
    registered(make_flat_patch_at(0.0, 0.0), "bspline_surface");
    // The map is ordered by handle, so the last entry is the patch just registered. Hiding its
    // control points leaves the surface alone under the clicks.
    registry_->set_control_points_visibility(registry_->entities.rbegin()->first, false);
    look_from_top(2.0);
    auto dialog = std::make_unique<CreateBezierCurveDialog>(window_.get());
    capture_boxes(*dialog);
    // show() returns at once and leaves the main window free to take clicks, which a modal exec()
    // would block.
    dialog->show();
    dialog->use_interactive_radio->setChecked(true);
    QTest::mouseClick(dialog->start_picking_button, Qt::LeftButton);
    EXPECT_TRUE(dialog->_picking_active);
    EXPECT_EQ(dialog->start_picking_button->text(), "Stop Point Picking");
    const std::vector<Eigen::Vector3d> clicks = {{-0.3, 0.2, 0.0}, {0.1, -0.35, 0.0}, {0.4, 0.3, 0.0}};
    for (const auto& p : clicks) {
        click_at(p);
    }
    ASSERT_EQ(dialog->picked_points.size(), clicks.size());
    for (std::size_t i = 0; i < clicks.size(); ++i) {
        // The tolerance is in world units and leaves room for the trip from world to screen and
        // back.
        EXPECT_LT((dialog->picked_points[i] - clicks[i]).norm(), 0.02);
    }
    EXPECT_TRUE(dialog->picked_points_list->item(0)->text().startsWith("P0: ("));
    EXPECT_EQ(dialog->picking_status_label->text(), "Picked 3 points - Ready to create Bezier curve (degree 2)");
    // The picked points make the curve.
    const ModelState before = model_state();
    // Degree 2 is what three points give, so the typed degree and the point count agree.
    dialog->degree_spin->setValue(2);
    QTest::mouseClick(dialog->create_button, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // Picking was never stopped by hand, so accepting the dialog has to end it.
    EXPECT_FALSE(window_->selection_manager->_point_picking_active);
    EXPECT_GT(new_entity(before), 0);

    auto second = std::make_unique<CreateBSplineCurveDialog>(window_.get());
    second->use_interactive_radio->setChecked(true);
    QTest::mouseClick(second->start_picking_button, Qt::LeftButton);
    EXPECT_TRUE(window_->selection_manager->_point_picking_active);
    // Covers the other way out: rejecting in the middle of a pick must end it as well.
    second->reject();
    EXPECT_FALSE(window_->selection_manager->_point_picking_active);
    second.reset();
    // Both dialogs are destroyed before the last click, so a pick callback left behind would have
    // no dialog to reach. The unchanged entity count shows that the click made nothing.
    dialog.reset();
    const std::size_t entities = registry_->entities.size();
    click_at({0.0, 0.0, 0.0});
    EXPECT_EQ(registry_->entities.size(), entities);
}

} // namespace
