/*
 * Exercises the three ways the rebuild dialog makes a surface: to given degrees and counts, by
 * knot refinement, and to a tolerance. The results are read back from the kernel by handle, as
 * degrees, control nets, knot vectors, points and normals, and are not taken from the dialog's own
 * message. Refused and cancelled rebuilds are checked from the other side: the message gives the
 * reason and no new handle appears. After a refusal the tests close the dialog themselves with
 * reject().
 */
#include "surface_edit/surface_edit_test_support.h"

#include "dialogs/surface_edit/rebuild_surface_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QtMath>

#include <Eigen/Geometry>

namespace {

TEST_F(SurfaceEditTest, ARebuildHasTheDegreesAndCountsAskedAndReplacesOnlyAfterRegistering)
{
    struct Case {
        bool from_plane;
        int u_degree, v_degree, u_count, v_count;
        bool replace;
    };
    // The replacing row has to stay last: it removes the plane from the registry, and the rows
    // before it still need it as their source.
    const Case cases[] = {{true, 3, 3, 8, 8, false}, {true, 2, 3, 6, 9, false}, {true, 3, 2, 10, 5, true}};
    for (const Case& row : cases) {
        SCOPED_TRACE(std::to_string(row.u_degree) + "x" + std::to_string(row.v_degree) + ", " +
                     std::to_string(row.u_count) + "x" + std::to_string(row.v_count));
        const int source = row.from_plane ? plane_ : bicubic_;
        auto* dialog = open_dialog<RebuildSurfaceDialog>("rebuild_surface");
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->surface_choice->choose(source));
        dialog->u_degree_spin->setValue(row.u_degree);
        dialog->v_degree_spin->setValue(row.v_degree);
        dialog->u_count_spin->setValue(row.u_count);
        dialog->v_count_spin->setValue(row.v_count);
        dialog->replace_original_check->setChecked(row.replace);
        const auto before = handles_now();
        EXPECT_EQ(apply_answering(dialog), "");
        const auto made = new_handles(before);
        ASSERT_EQ(made.size(), 1U);
        EXPECT_EQ(kernel_api().get_surface_u_degree(made.front()), row.u_degree);
        EXPECT_EQ(kernel_api().get_surface_v_degree(made.front()), row.v_degree);
        int u_count = 0, v_count = 0;
        // Room for 1000 points of three coordinates each. The call is given the capacity in
        // points, not in doubles, so the two numbers have to change together.
        std::vector<double> net(3000);
        kernel_api().get_surface_control_points(made.front(), net.data(), 1000, &u_count, &v_count);
        EXPECT_EQ(u_count, row.u_count);
        EXPECT_EQ(v_count, row.v_count);
        // Both sides are booleans: the source must be gone exactly when replacing was asked for,
        // and still registered otherwise.
        EXPECT_EQ(registry_->get_entity(source) == nullptr, row.replace);
    }
}

TEST_F(SurfaceEditTest, ARebuildThatGetsMoreControlPointsThanAskedSaysSo)
{
    auto* dialog = open_dialog<RebuildSurfaceDialog>("rebuild_surface");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->surface_choice->choose(bicubic_));
    dialog->u_count_spin->setValue(8);
    dialog->v_count_spin->setValue(8);
    const auto before = handles_now();
    const QString warning = apply_answering(dialog);
    const auto made = new_handles(before);
    ASSERT_EQ(made.size(), 1U);
    int u_count = 0, v_count = 0;
    std::vector<double> net(3000);
    kernel_api().get_surface_control_points(made.front(), net.data(), 1000, &u_count, &v_count);
    EXPECT_GE(u_count, 8);
    EXPECT_GE(v_count, 8);
    // Either outcome passes as long as the message agrees with the net. A 9 x 8 result, for
    // instance, has to be announced as "9 x 8 control points", while an exact 8 x 8 has to come
    // without a warning.
    if (u_count != 8 || v_count != 8) {
        EXPECT_TRUE(warning.startsWith(QString("The rebuilt surface has %1 x %2 control points").arg(u_count).arg(v_count)))
            << warning.toStdString();
    } else {
        EXPECT_EQ(warning, "");
    }
}

TEST_F(SurfaceEditTest, KnotRefinementKeepsEveryPointAndAddsTheKnots)
{
    // Returns the length of one knot vector, U or V. The buffer and the capacity passed with it
    // are both 64, which leaves ample room for the small nets used here.
    const auto knot_count = [](int surface, bool u) {
        std::vector<double> knots(64);
        int count = 0;
        (u ? kernel_api().get_surface_u_knot_vector : kernel_api().get_surface_v_knot_vector)(surface, knots.data(), 64,
                                                                                              &count);
        return count;
    };
    // With one knot per span each direction gains 2 knots, with three it gains 6. The source is
    // only read, so both passes start from the same bicubic.
    for (const int per_span : {1, 3}) {
        SCOPED_TRACE(per_span);
        auto* dialog = open_dialog<RebuildSurfaceDialog>("rebuild_surface");
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->surface_choice->choose(bicubic_));
        dialog->method_combo->setCurrentText("Knot Refinement");
        EXPECT_FALSE(dialog->u_count_spin->isEnabled());
        dialog->knots_per_span_spin->setValue(per_span);
        const auto surfaces_before = kernel_api().get_surfaces_count();
        const auto before = handles_now();
        EXPECT_EQ(apply_answering(dialog).toStdString(), "");
        const auto made = new_handles(before);
        ASSERT_EQ(made.size(), 1U);
        // The intermediate surface of the U pass is gone again.
        EXPECT_EQ(kernel_api().get_surfaces_count(), surfaces_before + 1);
        // Two spans in each direction of the bicubic, each given `per_span` knots.
        EXPECT_EQ(knot_count(made.front(), true), knot_count(bicubic_, true) + 2 * per_span);
        EXPECT_EQ(knot_count(made.front(), false), knot_count(bicubic_, false) + 2 * per_span);
        EXPECT_EQ(kernel_api().get_surface_u_degree(made.front()), 3);
        EXPECT_EQ(kernel_api().get_surface_v_degree(made.front()), 3);
        // Inserting knots changes the description of a surface but not its shape, so the 13 x 13
        // samples must agree to rounding, not merely to a modelling tolerance. The samples use u
        // and v from 0 to 1 directly, which relies on that being the domain of the bicubic.
        for (int a = 0; a <= 12; ++a) {
            for (int b = 0; b <= 12; ++b) {
                EXPECT_LT((point_of(made.front(), a / 12.0, b / 12.0) - point_of(bicubic_, a / 12.0, b / 12.0)).norm(),
                          1e-12);
            }
        }
    }
}

// The cross product of the two first partial derivatives, left at its natural length. Callers may
// use its direction only, and it is zero where the partials are parallel or vanish. The status is
// checked with EXPECT because ASSERT cannot be used in a function that returns a value.
Eigen::Vector3d normal_of(int surface, double u, double v)
{
    Eigen::Vector3d su, sv;
    EXPECT_EQ(kernel_api().get_surface_first_derivatives(surface, u, v, &su.x(), &su.y(), &su.z(), &sv.x(), &sv.y(),
                                                         &sv.z()),
              0);
    return su.cross(sv);
}

// The tolerance method hands both tolerances and the degrees to the kernel, which chooses the
// counts: the new surface holds the position and the normal angle on a dense grid of the source,
// with no more control points than the bicubic's own 5 x 5; a tolerance the degrees cannot reach is
// refused with the kernel's reason, and nothing is registered.
TEST_F(SurfaceEditTest, ARebuildToAToleranceHoldsItOrSaysWhy)
{
    // The field `degree` is the polynomial degree used in both directions; `degrees` is the angle
    // tolerance, in degrees of arc.
    struct Case {
        int degree;
        double position, degrees;
        bool reachable;
    };
    const Case cases[] = {{3, 1e-4, 0.01, true}, {2, 1e-3, 0.5, true}, {1, 1e-7, 0.001, false}};
    for (const Case& row : cases) {
        SCOPED_TRACE("degree " + std::to_string(row.degree));
        auto* dialog = open_dialog<RebuildSurfaceDialog>("rebuild_surface");
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->surface_choice->choose(bicubic_));
        dialog->method_combo->setCurrentText("Tolerance");
        // The method decides which inputs count: here the kernel picks the net, so the counts and
        // the knots per span are off, while the degrees and the tolerances stay open.
        EXPECT_FALSE(dialog->u_count_spin->isEnabled());
        EXPECT_FALSE(dialog->knots_per_span_spin->isEnabled());
        EXPECT_TRUE(dialog->u_degree_spin->isEnabled());
        EXPECT_TRUE(dialog->position_tolerance_spin->isEnabled());
        dialog->u_degree_spin->setValue(row.degree);
        dialog->v_degree_spin->setValue(row.degree);
        dialog->position_tolerance_spin->setValue(row.position);
        dialog->angle_tolerance_spin->setValue(row.degrees);
        const auto before = handles_now();
        const QString said = apply_answering(dialog);
        const auto made = new_handles(before);
        if (!row.reachable) {
            EXPECT_TRUE(said.startsWith("Failed to rebuild surface: Surface rebuild did not reach the tolerances"))
                << said.toStdString();
            EXPECT_TRUE(made.empty());
            // The dialog is closed by hand after the refusal, and the measurements below are
            // skipped because there is no surface to measure.
            dialog->reject();
            continue;
        }
        EXPECT_EQ(said, "");
        ASSERT_EQ(made.size(), 1U);
        EXPECT_EQ(kernel_api().get_surface_u_degree(made.front()), row.degree);
        int u_count = 0, v_count = 0;
        std::vector<double> net(3000);
        kernel_api().get_surface_control_points(made.front(), net.data(), 1000, &u_count, &v_count);
        // The source is itself cubic with 5 x 5 points, so a cubic result needs no more than 25.
        // At degree 2 the shape can only be approximated, which may take more, so no limit is set
        // there.
        if (row.degree == 3) {
            EXPECT_LE(u_count * v_count, 25);
        }
        double farthest = 0.0, widest = 0.0;
        for (int a = 0; a <= 60; ++a) {
            for (int b = 0; b <= 60; ++b) {
                const double u = a / 60.0, v = b / 60.0;
                farthest = std::max(farthest, (point_of(made.front(), u, v) - point_of(bicubic_, u, v)).norm());
                const Eigen::Vector3d n = normal_of(bicubic_, u, v), m = normal_of(made.front(), u, v);
                // The angle between the normals by atan2 of sine and cosine parts. Both parts
                // carry the same factor |n| |m|, so the normals need no normalising. It also stays
                // accurate for tiny angles: at 0.01 degrees the cosine differs from 1 by only
                // about 1.5e-8, which acos would resolve poorly.
                widest = std::max(widest, std::atan2(n.cross(m).norm(), n.dot(m)));
            }
        }
        EXPECT_LE(farthest, row.position);
        // The form takes the angle in degrees while the measured one is in radians: 0.5 degrees is
        // about 0.0087.
        EXPECT_LE(widest, qDegreesToRadians(row.degrees));
    }
}

// Cancel on the progress box stops the rebuild to a tolerance: nothing in the model or the kernel.
TEST_F(SurfaceEditTest, ACancelledRebuildToAToleranceKeepsNothingAndSaysSo)
{
    const int torus = registered(kernel_api().create_surface_torus(20.0, 0.0, 0.0, 0.0, 0.0, 1.0, 3.0, 1.0));
    auto* dialog = open_dialog<RebuildSurfaceDialog>("rebuild_surface");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->surface_choice->choose(torus));
    dialog->method_combo->setCurrentText("Tolerance");
    // The tightest tolerances the form allows give the kernel the most work, so the rebuild is
    // still running when the cancel arrives.
    dialog->position_tolerance_spin->setValue(dialog->position_tolerance_spin->minimum());
    dialog->angle_tolerance_spin->setValue(dialog->angle_tolerance_spin->minimum());
    const auto before = handles_now();
    // Counted with the torus already in place, so anything above this number was left behind by
    // the cancelled rebuild.
    const int kernel_before = kernel_api().get_surfaces_count();
    EXPECT_EQ(apply_cancelling(dialog), "Cancelled: the kernel stopped and kept nothing");
    EXPECT_EQ(handles_now(), before);
    EXPECT_EQ(kernel_api().get_surfaces_count(), kernel_before);
    dialog->reject();
}

TEST_F(SurfaceEditTest, ARebuildWithTooFewControlPointsIsRefused)
{
    auto* dialog = open_dialog<RebuildSurfaceDialog>("rebuild_surface");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->surface_choice->choose(bicubic_));
    // Only the U count is lowered, which shows that one bad direction is enough for a refusal. A
    // direction needs at least its degree plus one points, so a cubic needs 4 and 3 is too few.
    dialog->u_count_spin->setValue(3);
    const auto before = handles_now();
    EXPECT_EQ(apply_answering(dialog), "Invalid input: the control-point count in each direction must exceed its degree");
    EXPECT_TRUE(new_handles(before).empty());
    dialog->reject();
}

} // namespace
