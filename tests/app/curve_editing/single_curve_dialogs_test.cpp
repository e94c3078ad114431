/*
 * Runs the offset, extend, reverse, split and rebuild dialogs on the fixture curves and checks the
 * resulting geometry point by point. Each successful run is bracketed by a snapshot of the model's
 * curves, and the handles gained since then are the results, in ascending order. Where a dialog
 * may replace its source, the test gives it a copy and samples that copy before the press, because
 * the source is gone afterwards. Refusals are checked by their message and by an unchanged model,
 * in most cases together with the kernel's curve count.
 */
#include "curve_editing/curve_editing_test_support.h"

#include "dialogs/curve_editing/extend_curve_dialog.h"
#include "dialogs/curve_editing/offset_curve_dialog.h"
#include "dialogs/curve_editing/rebuild_curve_dialog.h"
#include "dialogs/curve_editing/reverse_curve_dialog.h"
#include "dialogs/curve_editing/split_curve_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>

#include <algorithm>

namespace {

using SingleCurveDialogsTest = CurveEditingTest;

// Every point of the curve at the same distance from the origin; that distance.
double radius_of(int curve)
{
    // The extremes start outside the expected range, so the first sample replaces both. For a
    // circle about the origin they meet, and their midpoint is the radius: 2.5 and 2.5 give 2.5. A
    // spread above 1e-6 is reported, but a value is still returned.
    double low = 1e9, high = 0.0;
    for (const Eigen::Vector3d& p : CurveEditingTest::samples(curve)) {
        low = std::min(low, p.norm());
        high = std::max(high, p.norm());
        EXPECT_NEAR(p.z(), 0.0, 1e-9);
    }
    EXPECT_NEAR(high, low, 1e-6) << "the offset is no circle about the centre";
    return (low + high) / 2.0;
}

TEST_F(SingleCurveDialogsTest, OffsetsOfTheCircleLieOnTheSideAsked)
{
    // The circle runs counter-clockwise about +z: its positive side is outside.
    struct Case {
        const char* direction;
        std::vector<double> radii;
    };
    // Radius 2 with a distance of 0.5 gives 2.5 outside and 1.5 inside. The results are compared
    // in ascending handle order, so for "Both" the outer curve must have the lower handle.
    const Case cases[] = {{"Positive", {2.5}}, {"Negative", {1.5}}, {"Both", {2.5, 1.5}}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.direction);
        auto* dialog = open<OffsetCurveDialog>("offset_curve");
        ASSERT_NE(dialog, nullptr);
        // A finished run closes the dialog and may delete it. The guarded pointer turns null in
        // that case, so the checks after the press never touch a dead object.
        QPointer<OffsetCurveDialog> alive(dialog);
        choose_in_list(dialog->curve_choice, circle_);
        dialog->distance_spin->setValue(0.5);
        dialog->direction_combo->setCurrentText(row.direction);
        const auto before = model_curves();
        press(dialog->offset_button);
        const std::vector<int> made = new_curves(before);
        ASSERT_EQ(made.size(), row.radii.size()) << (alive ? alive->last_message().toStdString() : "");
        for (std::size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(registry_->entities.at(made[i]).type, "offset_curve");
            EXPECT_NEAR(radius_of(made[i]), row.radii[i], 1e-6);
        }
        EXPECT_FALSE(alive != nullptr && alive->isVisible()) << "a complete run closes the dialog";
    }
}

TEST_F(SingleCurveDialogsTest, RefusalsAreShownAndChangeNothing)
{
    // Taken once, before the first refusal, and compared once at the end, so a curve left behind
    // by any step in between is caught.
    const int kernel_before = kernel_curve_count();
    const auto before = model_curves();
    // No curve chosen, in every single-curve dialog.
    auto* offset = open<OffsetCurveDialog>("offset_curve");
    press(offset->offset_button);
    EXPECT_EQ(offset->last_message(), "Invalid input: No curve selected");
    auto* extend = open<ExtendCurveDialog>("extend_curve");
    press(extend->extend_button);
    EXPECT_EQ(extend->last_message(), "Invalid input: No curve selected");
    auto* reverse = open<ReverseCurveDialog>("reverse_curve");
    press(reverse->reverse_button);
    EXPECT_EQ(reverse->last_message(), "Invalid input: No curve selected");
    // A split at either end of the curve is refused before the kernel is asked.
    auto* split = open<SplitCurveDialog>("split_curve");
    choose_in_list(split->curve_choice, spline_);
    // The spline's interval is [0, 1], so these two values are its ends, where one piece would
    // have no length. The dialog stays open so that the value can be corrected.
    for (const double parameter : {0.0, 1.0}) {
        split->parameter_spin->setValue(parameter);
        press(split->split_button);
        EXPECT_EQ(split->last_message(), "Invalid input: the split parameter must lie strictly between 0 and 1");
        EXPECT_TRUE(split->isVisible());
    }
    // An offset the kernel refuses (the curve left the kernel while the dialog was open) is shown too.
    const int doomed = kernel_api().create_curve_line(0.0, 5.0, 0.0, 1.0, 5.0, 0.0);
    registered(doomed);
    auto* refused = open<OffsetCurveDialog>("offset_curve");
    // The choice has to come before the deletion, since the row must still be listed to be
    // clicked. The dialog then holds a handle whose curve no longer exists.
    choose_in_list(refused->curve_choice, doomed);
    registry_->delete_entity(doomed);
    press(refused->offset_button);
    EXPECT_TRUE(refused->last_message().startsWith("Failed to create any offset curves")) << refused->last_message().toStdString();
    EXPECT_FALSE(refused->findChildren<QMessageBox*>().isEmpty()) << "the failure is shown in a box";
    // The baseline was taken before the extra line was made. Equality therefore also shows that
    // deleting the entity from the registry removed its curve from the kernel.
    EXPECT_EQ(kernel_curve_count(), kernel_before);
    EXPECT_EQ(model_curves(), before);
}

TEST_F(SingleCurveDialogsTest, ExtendingTheLineMovesItsEndsAlongItsDirection)
{
    const double length = 1.5;
    struct Case {
        const char* end;
        const char* method;
        Eigen::Vector3d start, finish;
    };
    // The line runs from x = 0 to x = 4, so 1.5 at the start gives -1.5 and at the end 5.5. On a
    // straight line the natural and the linear method give the same result.
    const Case cases[] = {
        {"Start", "Linear Extension", {-1.5, 0, 0}, {4, 0, 0}},
        {"End", "Linear Extension", {0, 0, 0}, {5.5, 0, 0}},
        {"Both", "Linear Extension", {-1.5, 0, 0}, {5.5, 0, 0}},
        {"Both", "Natural Extension", {-1.5, 0, 0}, {5.5, 0, 0}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.end) + ", " + row.method);
        auto* dialog = open<ExtendCurveDialog>("extend_curve");
        choose_in_list(dialog->curve_choice, line_);
        dialog->extension_type_combo->setCurrentText(row.end);
        dialog->extension_method_combo->setCurrentText(row.method);
        dialog->length_spin->setValue(length);
        const auto before = model_curves();
        const int kernel_before = kernel_curve_count();
        press(dialog->extend_button);
        const auto made = new_curves(before);
        ASSERT_EQ(made.size(), 1U);
        // "Both" keeps only the final curve: the intermediate one is gone from the kernel.
        EXPECT_EQ(kernel_curve_count(), kernel_before + 1);
        // The ends are taken from the result's own interval, so the check does not depend on how
        // the extension changes the parameters.
        const auto [t0, t1] = range_of(made[0]);
        EXPECT_LT((point_of(made[0], t0) - row.start).norm(), 1e-9);
        EXPECT_LT((point_of(made[0], t1) - row.finish).norm(), 1e-9);
    }
}

TEST_F(SingleCurveDialogsTest, ReverseRunsTheSplineBackwardsAndMayReplaceIt)
{
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "keep original" : "replace original");
        // The replacing pass consumes its source, so it works on a reversed copy and leaves the
        // fixture spline alone. The copy is registered before the snapshot below and is not
        // counted as a result.
        const int source = keep ? spline_ : registered(kernel_api().reverse_curve(spline_));
        // Sampled before the press, because in the replacing pass the source can no longer be
        // evaluated afterwards.
        const auto source_points = samples(source);
        const auto [a, b] = range_of(source);
        auto* dialog = open<ReverseCurveDialog>("reverse_curve");
        choose_in_list(dialog->curve_choice, source);
        dialog->keep_original_checkbox->setChecked(keep);
        const auto before = model_curves();
        press(dialog->reverse_button);
        const auto made = new_curves(before);
        ASSERT_EQ(made.size(), 1U);
        const auto [c, d] = range_of(made[0]);
        EXPECT_NEAR(c, a, 1e-12);
        EXPECT_NEAR(d, b, 1e-12);
        for (int i = 0; i <= 40; ++i) {
            const double t = a + (b - a) * i / 40.0;
            // The interval is the same, but the points run the other way. At i = 10 the parameter
            // is 0.25 on [0, 1], and the result must match source sample 30, which was taken at
            // 0.75.
            EXPECT_LT((point_of(made[0], t) - source_points[40 - i]).norm(), 1e-12) << "t = " << t;
        }
        EXPECT_EQ(registry_->entities.contains(source), keep);
        ASSERT_FALSE(informed_.empty()) << "a reversal says what it made";
        EXPECT_EQ(informed_.back().title, "Success");
        EXPECT_EQ(informed_.back().text,
                  keep ? QString("Curve reversed successfully!\nOriginal curve: %1\nNew reversed curve: %2").arg(source).arg(made[0])
                       : QString("Curve reversed successfully!\nOriginal curve replaced with: %1").arg(made[0]));
    }
}

TEST_F(SingleCurveDialogsTest, SplitPiecesKeepTheShapeAndMeetAtTheCut)
{
    // The three cuts are different cases of the knot vector: 0.3 is a single interior knot, 0.6 is
    // the double one, and 0.75 lies between knots.
    for (const double fraction : {0.3, 0.6, 0.75}) {
        SCOPED_TRACE(fraction);
        auto* dialog = open<SplitCurveDialog>("split_curve");
        choose_in_list(dialog->curve_choice, spline_);
        dialog->parameter_spin->setValue(fraction);
        const auto before = model_curves();
        press(dialog->split_button);
        const auto made = new_curves(before);
        ASSERT_EQ(made.size(), 2U);
        const double cut = fraction; // the spline's interval is [0, 1]
        const auto [s0, s1] = range_of(made[0]);
        const auto [u0, u1] = range_of(made[1]);
        // The pieces keep the parameters of the original instead of starting again at 0: a cut at
        // 0.3 gives [0, 0.3] and [0.3, 1]. The lower handle is the first piece.
        EXPECT_NEAR(s1, cut, 1e-12);
        EXPECT_NEAR(u0, cut, 1e-12);
        EXPECT_LT((point_of(made[0], s1) - point_of(spline_, cut)).norm(), 1e-12);
        EXPECT_LT((point_of(made[1], u0) - point_of(spline_, cut)).norm(), 1e-12);
        for (const auto& [piece, from, to] : {std::tuple{made[0], s0, s1}, std::tuple{made[1], u0, u1}}) {
            for (int i = 0; i <= 20; ++i) {
                const double t = from + (to - from) * i / 20.0;
                // Because the parameters are kept, a piece and the original can be compared at the
                // same t, without searching for the nearest point.
                EXPECT_LT((point_of(piece, t) - point_of(spline_, t)).norm(), 1e-12) << "t = " << t;
            }
        }
        EXPECT_TRUE(registry_->entities.contains(spline_));
    }
}

TEST_F(SingleCurveDialogsTest, KnotRefinementKeepsEverySampledPoint)
{
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "keep original" : "replace original");
        // The replacing pass needs a source it may lose. Transforming by the identity matrix gives
        // a copy with the same shape.
        const int source = keep ? spline_ : registered(kernel_api().transform_curve(spline_, std::array<double, 16>{
                                                1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}.data()));
        auto* dialog = open<RebuildCurveDialog>("rebuild_curve");
        choose_in_list(dialog->curve_choice, source);
        dialog->mode_combo->setCurrentText("Knot Refinement");
        // Knot refinement takes its count from the knot spin box, so the point count is switched
        // off in this mode.
        EXPECT_FALSE(dialog->points_spin->isEnabled());
        EXPECT_TRUE(dialog->knots_spin->isEnabled());
        dialog->knots_spin->setValue(7);
        dialog->keep_original_checkbox->setChecked(keep);
        const auto source_points = samples(source, 60);
        const auto before = model_curves();
        press(dialog->rebuild_button);
        const auto made = new_curves(before);
        ASSERT_EQ(made.size(), 1U) << dialog->last_message().toStdString();
        EXPECT_EQ(kernel_api().get_curve_degree(made[0]), 3);
        const auto refined_points = samples(made[0], 60);
        for (std::size_t i = 0; i < refined_points.size(); ++i) {
            // Inserting knots changes neither shape nor parameters, so samples with the same index
            // must coincide. A refit would follow the shape but miss this limit.
            EXPECT_LT((refined_points[i] - source_points[i]).norm(), 1e-12) << i;
        }
        // Seven knots at steps of 1/8, of which 0.6 is no step: 11 + 7 knots.
        double knots[64] = {};
        int count = 0;
        // Success is 0 here. The capacity of 64 leaves ample room for the 18 knots expected.
        ASSERT_EQ(kernel_api().get_bspline_knot_vector_with_count(made[0], knots, 64, &count), 0);
        EXPECT_EQ(count, 18);
        EXPECT_EQ(registry_->entities.contains(source), keep);
    }
}

TEST_F(SingleCurveDialogsTest, ARebuildWithTooFewPointsIsRefused)
{
    auto* dialog = open<RebuildCurveDialog>("rebuild_curve");
    choose_in_list(dialog->curve_choice, spline_);
    // Degree 5 needs at least 6 control points, so 5 is one short. The mode is left as the dialog
    // opens it, which is the one that uses the point count.
    dialog->degree_spin->setValue(5);
    dialog->points_spin->setValue(5);
    const auto before = model_curves();
    press(dialog->rebuild_button);
    EXPECT_EQ(dialog->last_message(), "Invalid input: Control points must be >= degree + 1");
    EXPECT_EQ(model_curves(), before);
}

} // namespace
