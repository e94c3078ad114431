// What the curve editing dialogs read back from their forms, and the controls they keep without
// effect: each set as a user sets it, then read.
#include "curve_editing/curve_editing_test_support.h"

#include "dialogs/curve_editing/curve_info_dialog.h"
#include "dialogs/curve_editing/extend_curve_dialog.h"
#include "dialogs/curve_editing/offset_curve_dialog.h"
#include "dialogs/curve_editing/rebuild_curve_dialog.h"
#include "dialogs/curve_editing/simplify_curve_dialog.h"
#include "dialogs/curve_editing/split_curve_dialog.h"
#include "dialogs/curve_editing/trim_curve_dialog.h"
#include "dialogs/unavailable_control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>

namespace {

using CurveDialogRecordsTest = CurveEditingTest;

// A record is built from the widgets at the moment of the call, so each block sets the form first
// and reads afterwards. Whole records are compared where possible, which makes an additional or
// absent key fail as well as a wrong value.
TEST_F(CurveDialogRecordsTest, SingleCurveRecordsFollowTheForm)
{
    auto* offset = open<OffsetCurveDialog>("offset_curve");
    EXPECT_TRUE(offset->get_parameters()["curve_handle"].is_null()) << "no curve chosen yet";
    choose_in_list(offset->curve_choice, spline_);
    offset->distance_spin->setValue(2.5);
    offset->direction_combo->setCurrentText("Both");
    EXPECT_EQ(offset->get_parameters(), (Json{{"curve_handle", spline_}, {"distance", 2.5}, {"direction", "both"}}));

    auto* extend = open<ExtendCurveDialog>("extend_curve");
    choose_in_list(extend->curve_choice, line_);
    extend->extension_type_combo->setCurrentText("Both");
    extend->extension_method_combo->setCurrentText("Natural Extension");
    extend->length_spin->setValue(3.0);
    EXPECT_EQ(extend->get_parameters(), (Json{{"curve_handle", line_},
                                              {"extension_type", "both"},
                                              {"extension_method", "natural"},
                                              {"length", 3.0}}));
    // The same dialog is read a second time with other choices, to show that the record follows
    // the form and keeps nothing from the first reading. The labels are shortened to single words:
    // "Linear Extension" becomes "linear".
    extend->extension_type_combo->setCurrentText("Start");
    extend->extension_method_combo->setCurrentText("Linear Extension");
    EXPECT_EQ(extend->get_parameters()["extension_type"], "start");
    EXPECT_EQ(extend->get_parameters()["extension_method"], "linear");

    auto* split = open<SplitCurveDialog>("split_curve");
    choose_in_list(split->curve_choice, circle_);
    split->parameter_spin->setValue(0.25);
    // The method entry is expected as a fixed word; no control was set for it.
    EXPECT_EQ(split->get_parameters(),
              (Json{{"curve_handle", circle_}, {"parameter", 0.25}, {"method", "V2_direct_native_interface"}}));

    auto* info = open<CurveInfoDialog>("show_curve_information");
    // Without a choice the handle is present as null, not left out, so a reader of the record can
    // rely on the key.
    EXPECT_EQ(info->get_parameters(), (Json{{"curve_handle", nullptr}}));
    choose_in_list(info->curve_choice, circle_);
    EXPECT_EQ(info->get_parameters(), (Json{{"curve_handle", circle_}}));
}

TEST_F(CurveDialogRecordsTest, RebuildRecordNamesTheCountsOfItsMode)
{
    auto* rebuild = open<RebuildCurveDialog>("rebuild_curve");
    choose_in_list(rebuild->curve_choice, spline_);
    rebuild->points_spin->setValue(12);
    rebuild->degree_spin->setValue(4);
    // In this mode the record carries the point count and the degree. The number of knot
    // insertions is not in it, although the form has a spin box for that too.
    EXPECT_EQ(rebuild->get_parameters(), (Json{{"curve_handle", spline_},
                                               {"rebuild_mode", "control_points"},
                                               {"point_count", 12},
                                               {"degree", 4},
                                               {"auto_optimize", true}}));
    rebuild->mode_combo->setCurrentText("Knot Refinement");
    rebuild->knots_spin->setValue(7);
    // After the switch the point count and the degree must be gone, even though their spin boxes
    // still hold 12 and 4. Comparing the whole record is what catches them if they stay.
    EXPECT_EQ(rebuild->get_parameters(), (Json{{"curve_handle", spline_},
                                               {"rebuild_mode", "knot_refinement"},
                                               {"knot_insertions", 7},
                                               {"auto_optimize", true}}));
}

TEST_F(CurveDialogRecordsTest, TrimRecordFollowsTheChoicesAndSettings)
{
    auto* trim = open<TrimCurveDialog>("trim_curve");
    const Json fresh = trim->get_parameters();
    EXPECT_TRUE(fresh["curve_to_trim"].is_null());
    EXPECT_EQ(fresh["boundary_curves"], Json::array());
    EXPECT_EQ(fresh["trim_mode"], "remove_outside");
    // The tolerance is a floating-point value read from the form, so it is compared with a margin
    // far below 1e-6 instead of exactly.
    EXPECT_NEAR(fresh["tolerance"].get<double>(), 1e-6, 1e-15);
    EXPECT_EQ(fresh["intersection_mode"], "real");
    EXPECT_EQ(fresh["auto_preview"], true);
    choose_in_list(trim->curve_choice, line_);
    // The boundary list takes several curves: the second plain click adds the spline and leaves
    // the circle chosen. The record lists both, circle first.
    choose_in_list(trim->boundary_choice, circle_);
    choose_in_list(trim->boundary_choice, spline_);
    const struct {
        int trim_mode;
        int intersection_mode;
        const char* trim_word;
        const char* intersection_word;
    } cases[] = {{1, 1, "remove_inside", "extended"}, {2, 2, "remove_all", "tangent"}, {0, 0, "remove_outside", "real"}};
    // The fresh record already covered index 0, so the rows start at 1 and return to 0 last, which
    // makes that index the result of a real change. The handles are checked again in every row
    // because changing a mode must not drop the chosen curves.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.trim_word);
        trim->trim_mode_combo->setCurrentIndex(row.trim_mode);
        trim->intersection_mode_combo->setCurrentIndex(row.intersection_mode);
        const Json record = trim->get_parameters();
        EXPECT_EQ(record["curve_to_trim"], line_);
        EXPECT_EQ(record["boundary_curves"], (Json{circle_, spline_}));
        EXPECT_EQ(record["trim_mode"], row.trim_word);
        EXPECT_EQ(record["intersection_mode"], row.intersection_word);
    }
    // click() does nothing on a disabled button, so this also shows that the check box can be
    // used, which setChecked would not.
    trim->auto_preview_check->click();
    EXPECT_EQ(trim->get_parameters()["auto_preview"], false);
}

TEST_F(CurveDialogRecordsTest, SettingsTheKernelIgnoresAreShownDisabledWithTheirReason)
{
    auto* rebuild = open<RebuildCurveDialog>("rebuild_curve");
    auto* simplify = open<SimplifyCurveDialog>("simplify_curve");
    const struct {
        const char* name;
        QWidget* control;
    } inert[] = {{"Auto Optimize", rebuild->optimize_check},
                 {"simplification method", simplify->method_combo},
                 {"Preserve Exact Endpoints", simplify->preserve_endpoints_check}};
    for (const auto& row : inert) {
        SCOPED_TRACE(row.name);
        // The controls have to be visible as well as disabled: the user is meant to see the
        // setting together with the reason it has no effect.
        EXPECT_TRUE(row.control->isVisible());
        EXPECT_FALSE(row.control->isEnabled());
        EXPECT_TRUE(unavailable_control::reason_of(row.control).startsWith("Not used: "))
            << unavailable_control::reason_of(row.control).toStdString();
    }
    // Disabled boxes still show a state, and it is the checked one. For the rebuild dialog this
    // agrees with the auto_optimize value of true in its record.
    EXPECT_TRUE(rebuild->optimize_check->isChecked());
    EXPECT_TRUE(simplify->preserve_endpoints_check->isChecked());
    // Each method still says what it stands for.
    const struct {
        const char* method;
        const char* description_start;
    } methods[] = {{"Automatic (All Methods)", "Tries all simplification methods"},
                   {"Knot Removal Only", "Removes unnecessary knots from the curve while preserving shape."},
                   {"Degree Reduction Only", "Reduces the polynomial degree of the curve when possible."},
                   {"Rational to Polynomial Only", "Converts rational NURBS curves to polynomial B-splines"}};
    // The table below is indexed by combo box row, so the count has to match before the loop
    // starts.
    ASSERT_EQ(simplify->method_combo->count(), 4);
    // Runs from the last row to the first, so that row 0 is reached by a change and its
    // description has to be written again. The combo box is disabled, but that blocks the user
    // alone; code can still set the index.
    for (int row = 3; row >= 0; --row) {
        simplify->method_combo->setCurrentIndex(row);
        EXPECT_EQ(simplify->method_combo->currentText(), methods[row].method);
        EXPECT_TRUE(simplify->method_info->text().startsWith(methods[row].description_start))
            << simplify->method_info->text().toStdString();
    }
}

} // namespace
