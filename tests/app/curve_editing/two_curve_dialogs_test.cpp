/*
 * Drives the trim, join, blend and offset curve dialogs through their own widgets and checks what
 * lands in the model and in the geometry kernel. A test registers its extra curves, opens a
 * dialog, chooses curves in its lists, presses a button and then takes the curves that were not in
 * the model before the press. Results are judged by geometry, reading points and tangents at the
 * ends of a new curve's parameter range. The kernel's curve count is compared as well, since a
 * leftover there need not show in the model. Confirmations and notices are read from asked_ and
 * informed_, refusals from the dialog's last message.
 */
#include "curve_editing/curve_editing_test_support.h"

#include "dialogs/curve_editing/blend_curves_dialog.h"
#include "dialogs/curve_editing/join_curves_dialog.h"
#include "dialogs/curve_editing/offset_curve_dialog.h"
#include "dialogs/curve_editing/trim_curve_dialog.h"
#include "dialogs/unavailable_control.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QTableWidget>

#include <array>
#include <cmath>
#include <numbers>

namespace {

// Join and blend tests share the line (0, 0, 0) to (4, 0, 0) as first curve, and each test
// registers its own second curve. The offset dialog tests here use the fixture for curve picking
// alone.
class TwoCurveDialogsTest : public CurveEditingTest {
protected:
    // Presses Join and gives the curves it added to the model; a join adds exactly one curve to
    // the kernel, so no turned copy of a chosen curve may stay behind there.
    std::vector<int> join(JoinCurvesDialog* dialog)
    {
        // Both snapshots have to be taken before the press: the new curves are found as the
        // difference from the first, the kernel's growth from the second.
        const auto before = model_curves();
        const int kernel_before = kernel_curve_count();
        press(dialog->join_button);
        // A non-fatal check, because a fatal gtest assertion cannot be used in a function that
        // returns a value. Callers therefore still get the list and must check its size before
        // they index it.
        EXPECT_EQ(kernel_curve_count(), kernel_before + 1) << "a turned copy stayed in the kernel";
        return new_curves(before);
    }
};

// The line being trimmed has the parameter range 0 to 1 over a length of 4, so a cut at x has the
// parameter x / 4. The expected values in these tests rest on that.
class TrimTest : public CurveEditingTest {
protected:
    // The trim dialog with the line (0, 0) to (4, 0) to trim and two lines across it at x = 1 and
    // x = 3 as boundaries.
    TrimCurveDialog* trim_between_crossing_lines()
    {
        // Each boundary runs from y = -1 to y = 1, so it crosses the trimmed line inside both
        // segments and needs no extension.
        const int left = registered(kernel_api().create_curve_line(1.0, -1.0, 0.0, 1.0, 1.0, 0.0));
        const int right = registered(kernel_api().create_curve_line(3.0, -1.0, 0.0, 3.0, 1.0, 0.0));
        auto* dialog = open<TrimCurveDialog>("trim_curve");
        choose_in_list(dialog->curve_choice, line_);
        // Boundaries add up: choosing the second one keeps the first, so the dialog ends with two.
        choose_in_list(dialog->boundary_choice, left);
        choose_in_list(dialog->boundary_choice, right);
        return dialog;
    }

    // The new curves run between the given points, in order.
    static void expect_pieces(const std::vector<int>& made, const std::vector<std::array<Eigen::Vector3d, 2>>& ends)
    {
        // Guards the indexing of ends below. A fatal failure here leaves this helper only, not the
        // test that called it, so callers that need the size for their own steps assert it
        // themselves first.
        ASSERT_EQ(made.size(), ends.size());
        for (std::size_t i = 0; i < made.size(); ++i) {
            // The ends are taken from the piece's own range, so a piece may keep the parameters it
            // had on the original curve or get new ones.
            const auto [t0, t1] = range_of(made[i]);
            // Start is compared with start and end with end, so a piece that came back turned
            // round fails even if it covers the right stretch.
            EXPECT_LT((point_of(made[i], t0) - ends[i][0]).norm(), 1e-6) << i;
            EXPECT_LT((point_of(made[i], t1) - ends[i][1]).norm(), 1e-6) << i;
        }
    }
};

// Cuts at x = 1 and x = 3 leave the pieces 0 to 1, 1 to 3 and 3 to 4. Remove Outside keeps the
// middle one, so exactly one new curve is expected.
TEST_F(TrimTest, TrimmingTheLineByTwoCrossingLines)
{
    auto* dialog = trim_between_crossing_lines();
    // The preview follows the choice and lists the true crossings with their line parameters.
    ASSERT_EQ(dialog->preview_table->rowCount(), 2);
    // Each row holds x, y, z and the parameter on the trimmed line: 1 / 4 = 0.25 and 3 / 4 = 0.75.
    // Rows follow the line's direction, not the order in which boundaries were chosen.
    const double expected[][4] = {{1.0, 0.0, 0.0, 0.25}, {3.0, 0.0, 0.0, 0.75}};
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 4; ++column) {
            // The compared values begin in the table's second column, hence column + 1.
            EXPECT_NEAR(dialog->preview_table->item(row, column + 1)->text().toDouble(), expected[row][column], 1e-6);
        }
    }
    EXPECT_EQ(dialog->preview_label->text(), "Found 2 intersections with 2 boundaries");
    dialog->trim_mode_combo->setCurrentText("Remove Outside");
    const auto before = model_curves();
    press(dialog->trim_button);
    const auto made = new_curves(before);
    ASSERT_EQ(made.size(), 1U) << dialog->last_message().toStdString();
    const auto [t0, t1] = range_of(made[0]);
    EXPECT_LT((point_of(made[0], t0) - Eigen::Vector3d(1, 0, 0)).norm(), 1e-6);
    EXPECT_LT((point_of(made[0], t1) - Eigen::Vector3d(3, 0, 0)).norm(), 1e-6);
    // One press asks once, even with two boundaries. The checkbox for keeping the original is left
    // untouched here, and the question says that the original stays.
    ASSERT_EQ(asked_.size(), 1U);
    EXPECT_EQ(asked_[0].title, "Confirm Trim Operation");
    EXPECT_EQ(asked_[0].text, QString("Execute trim operation on curve %1 with 2 boundary curves?\n\n"
                                      "The original curve is kept beside the trimmed curve.")
                                  .arg(line_));
    ASSERT_EQ(informed_.size(), 1U);
    EXPECT_EQ(informed_[0].title, "Trim Successful");
    EXPECT_EQ(informed_[0].text, QString("Curve trimmed successfully!\nNew curve handle: %1").arg(made[0]));
}

// The same dialog is pressed twice, first answered No and then Yes, so the refusal must leave the
// choices and the model ready for the second attempt.
TEST_F(TrimTest, RemovingTheInsideKeepsBothOuterPieces)
{
    auto* dialog = trim_between_crossing_lines();
    dialog->trim_mode_combo->setCurrentText("Remove Inside");
    // Without the original kept, the trim replaces it, which changes both the wording of the
    // question and the kernel count expected at the end.
    dialog->keep_original_checkbox->setChecked(false);
    const auto before = model_curves();
    const int kernel_before = kernel_curve_count();
    // Answered No, the trim changes nothing.
    answer_ = false;
    press(dialog->trim_button);
    ASSERT_EQ(asked_.size(), 1U);
    EXPECT_TRUE(asked_[0].text.endsWith("\n\nThis will replace the original curve.")) << asked_[0].text.toStdString();
    // The snapshots from before the first press serve for both presses. This works because the
    // refused trim has to leave them exact.
    EXPECT_EQ(model_curves(), before);
    EXPECT_EQ(kernel_curve_count(), kernel_before);
    EXPECT_TRUE(informed_.empty());
    answer_ = true;
    press(dialog->trim_button);
    const auto made = new_curves(before);
    ASSERT_EQ(made.size(), 2U) << dialog->last_message().toStdString();
    expect_pieces(made, {{{{0, 0, 0}, {1, 0, 0}}}, {{{3, 0, 0}, {4, 0, 0}}}});
    // The original gave way to the pieces; no cut piece stayed behind in the kernel.
    EXPECT_FALSE(registry_->entities.contains(line_));
    // Two pieces are added and the original is removed: 2 - 1 = 1. An original left in the kernel
    // would give 2 here, even if the model had dropped it.
    EXPECT_EQ(kernel_curve_count(), kernel_before + 1);
}

// The boundary stands at x = 10 while the line ends at x = 4. The outcome is a notice, not an
// error, and the dialog stays open so that another boundary can be chosen.
TEST_F(TrimTest, ATrimThatCrossesNothingRegistersNothing)
{
    const int far_away = registered(kernel_api().create_curve_line(10.0, -1.0, 0.0, 10.0, 1.0, 0.0));
    auto* dialog = open<TrimCurveDialog>("trim_curve");
    choose_in_list(dialog->curve_choice, line_);
    choose_in_list(dialog->boundary_choice, far_away);
    EXPECT_EQ(dialog->preview_table->rowCount(), 0);
    const auto before = model_curves();
    const int kernel_before = kernel_curve_count();
    press(dialog->trim_button);
    ASSERT_EQ(informed_.size(), 1U);
    EXPECT_EQ(informed_[0].title, "Trim Complete");
    EXPECT_EQ(informed_[0].text, "No intersections found between curves.\nOriginal curve unchanged.");
    EXPECT_TRUE(asked_.empty()) << "nothing to trim, nothing to confirm";
    EXPECT_TRUE(dialog->isVisible());
    // Checked in both places, since a trim that cuts first and then finds nothing to keep could
    // leave a piece in the kernel alone.
    EXPECT_EQ(model_curves(), before);
    EXPECT_EQ(kernel_curve_count(), kernel_before);
    // Trimming a curve with itself is refused before the kernel is asked.
    dismiss_boxes(dialog);
    choose_in_list(dialog->boundary_choice, line_);
    press(dialog->trim_button);
    EXPECT_EQ(dialog->last_message(), "Invalid input: Cannot trim curve with itself");
}

// The line (0, 0) to (4, 0) across two circles of radius 0.5 about (1, 0) and (3, 0): four
// crossings, at x = 0.5, 1.5, 2.5 and 3.5.
TEST_F(TrimTest, RemoveAllKeepsOnlyTheEndsWhereRemoveInsideKeepsTheGapBetweenTheCircles)
{
    // The circles' normal is the z axis, so they lie in the plane of the line and cut it at 1 -
    // 0.5, 1 + 0.5, 3 - 0.5 and 3 + 0.5.
    const int first = registered(kernel_api().create_curve_circle(1.0, 0.0, 0.0, 0.5, 0.0, 0.0, 1.0));
    const int second = registered(kernel_api().create_curve_circle(3.0, 0.0, 0.0, 0.5, 0.0, 0.0, 1.0));
    struct Case {
        const char* mode;
        std::vector<std::pair<double, double>> kept; // x ranges of the new curves, in order
    };
    // Remove All drops the whole stretch from the first crossing to the last, 0.5 to 3.5. Remove
    // Inside drops alternate stretches, 0.5 to 1.5 and 2.5 to 3.5, so the gap from 1.5 to 2.5
    // survives between the two ends.
    const Case cases[] = {
        {"Remove All", {{0.0, 0.5}, {3.5, 4.0}}},
        {"Remove Inside", {{0.0, 0.5}, {1.5, 2.5}, {3.5, 4.0}}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.mode);
        auto* dialog = open<TrimCurveDialog>("trim_curve");
        choose_in_list(dialog->curve_choice, line_);
        choose_in_list(dialog->boundary_choice, first);
        choose_in_list(dialog->boundary_choice, second);
        ASSERT_EQ(dialog->preview_table->rowCount(), 4);
        dialog->trim_mode_combo->setCurrentText(row.mode);
        // Taken anew in each round, because the pieces made for the first mode are still in the
        // model when the second mode runs.
        const auto before = model_curves();
        const int kernel_before = kernel_curve_count();
        press(dialog->trim_button);
        const auto made = new_curves(before);
        std::vector<std::array<Eigen::Vector3d, 2>> ends;
        for (const auto& [from, to] : row.kept) {
            ends.push_back({Eigen::Vector3d(from, 0, 0), Eigen::Vector3d(to, 0, 0)});
        }
        // Asserted here although expect_pieces compares sizes too: this one stops the test and
        // shows the dialog's message.
        ASSERT_EQ(made.size(), row.kept.size()) << dialog->last_message().toStdString();
        expect_pieces(made, ends);
        // Only the kept pieces stayed in the kernel.
        EXPECT_EQ(kernel_curve_count(), kernel_before + static_cast<int>(made.size()));
    }
}

// Both rows are refusals that must leave model and kernel as they were, each with its own message
// because the reasons differ.
TEST_F(TrimTest, RemoveAllNeedsAStretchBetweenTwoCrossings)
{
    // Crosses the line once, at x = 2. That gives the pieces 0 to 2 and 2 to 4, each of which has
    // a free end and so does not lie between two crossings.
    const int across = registered(kernel_api().create_curve_line(2.0, -1.0, 0.0, 2.0, 1.0, 0.0));
    // On a closed curve each arc between neighbouring crossings is bounded by crossings at both
    // sides, so Remove All would take them all and leave nothing to register.
    const int through = registered(kernel_api().create_curve_line(-3.0, 0.0, 0.0, 3.0, 0.0, 0.0));
    struct Case {
        int curve, boundary;
        const char* message;
    };
    // One crossing leaves two ends and nothing between; a closed curve has no ends at all.
    const Case cases[] = {
        {line_, across, "No stretch of the curve lies between two crossings: nothing to remove"},
        {circle_, through, "This trim would remove the whole curve; nothing was changed"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.message);
        auto* dialog = open<TrimCurveDialog>("trim_curve");
        choose_in_list(dialog->curve_choice, row.curve);
        choose_in_list(dialog->boundary_choice, row.boundary);
        dialog->trim_mode_combo->setCurrentText("Remove All");
        const auto before = model_curves();
        const int kernel_before = kernel_curve_count();
        press(dialog->trim_button);
        EXPECT_EQ(dialog->last_message(), row.message);
        EXPECT_EQ(model_curves(), before);
        EXPECT_EQ(kernel_curve_count(), kernel_before);
        dismiss_boxes(dialog);
    }
}

// Two short upright segments above the line: they cross it only as infinite lines, at x = 1 and 3.
TEST_F(TrimTest, ExtendedIntersectionsCutWhereTheBoundaryLinesWouldCross)
{
    // Both segments stop at y = 0.5, half a unit short of the trimmed line at y = 0, so the real
    // segments never meet it.
    const int left = registered(kernel_api().create_curve_line(1.0, 0.5, 0.0, 1.0, 1.5, 0.0));
    const int right = registered(kernel_api().create_curve_line(3.0, 0.5, 0.0, 3.0, 1.5, 0.0));
    auto* dialog = open<TrimCurveDialog>("trim_curve");
    choose_in_list(dialog->curve_choice, line_);
    choose_in_list(dialog->boundary_choice, left);
    choose_in_list(dialog->boundary_choice, right);
    EXPECT_EQ(dialog->preview_table->rowCount(), 0);
    // Changing the mode has to refresh the preview by itself; the curves are not chosen again.
    dialog->intersection_mode_combo->setCurrentText("Include extended intersections");
    ASSERT_EQ(dialog->preview_table->rowCount(), 2);
    // The same values as for boundaries that really cross: the extension applies to the boundary,
    // while the points and parameters still belong to the trimmed line.
    const double expected[][4] = {{1.0, 0.0, 0.0, 0.25}, {3.0, 0.0, 0.0, 0.75}};
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 4; ++column) {
            EXPECT_NEAR(dialog->preview_table->item(row, column + 1)->text().toDouble(), expected[row][column], 1e-6);
        }
    }
    // With just two crossings, Remove All takes the single stretch from 1 to 3 and leaves the two
    // ends.
    dialog->trim_mode_combo->setCurrentText("Remove All");
    const auto before = model_curves();
    press(dialog->trim_button);
    const auto made = new_curves(before);
    ASSERT_EQ(made.size(), 2U) << dialog->last_message().toStdString();
    expect_pieces(made, {{{{0, 0, 0}, {1, 0, 0}}}, {{{3, 0, 0}, {4, 0, 0}}}});
}

// Two circles of radius 1 resting on the line at x = 1 and 3, and an upright line crossing it at 2:
// tangent intersections are the two touches alone, and Remove All cuts there.
TEST_F(TrimTest, TangentIntersectionsAreTheTouchesAlone)
{
    // The circles have their centres at y = 1 and radius 1, so their lowest points (1, 0) and (3,
    // 0) touch the line without passing through it.
    const std::vector<int> boundaries = {
        registered(kernel_api().create_curve_circle(1.0, 1.0, 0.0, 1.0, 0.0, 0.0, 1.0)),
        registered(kernel_api().create_curve_line(2.0, -1.0, 0.0, 2.0, 1.0, 0.0)),
        registered(kernel_api().create_curve_circle(3.0, 1.0, 0.0, 1.0, 0.0, 0.0, 1.0)),
    };
    auto* dialog = open<TrimCurveDialog>("trim_curve");
    choose_in_list(dialog->curve_choice, line_);
    for (const int boundary : boundaries) {
        choose_in_list(dialog->boundary_choice, boundary);
    }
    // The default mode counts touches as well as true crossings: two circles and the upright line
    // make three rows. The tangent mode below must drop the one at x = 2.
    ASSERT_EQ(dialog->preview_table->rowCount(), 3);
    dialog->intersection_mode_combo->setCurrentText("Tangent intersections");
    ASSERT_EQ(dialog->preview_table->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        // Row 0 expects x = 1 and row 1 expects x = 3. The tolerance is wider along the line
        // because a touch is shallow: 0.001 to the side, a circle of radius 1 has risen by only
        // about 0.0000005, so the position in x is far less sharply defined than the height.
        EXPECT_NEAR(dialog->preview_table->item(row, 1)->text().toDouble(), 1.0 + 2.0 * row, 1e-3);
        EXPECT_NEAR(dialog->preview_table->item(row, 2)->text().toDouble(), 0.0, 1e-6);
    }
    dialog->trim_mode_combo->setCurrentText("Remove All");
    const auto before = model_curves();
    press(dialog->trim_button);
    const auto made = new_curves(before);
    ASSERT_EQ(made.size(), 2U) << dialog->last_message().toStdString();
    for (std::size_t i = 0; i < 2; ++i) {
        const auto [t0, t1] = range_of(made[i]);
        // The cut end is the end of the first piece and the start of the second, so the parameter
        // switches with i. It inherits the wider tolerance of the touch.
        EXPECT_NEAR(point_of(made[i], i == 0 ? t1 : t0).x(), i == 0 ? 1.0 : 3.0, 1e-3);
        // The outer ends are the line's own ends at x = 0 and x = 4, which no cut has moved, so
        // they are held to a much tighter limit.
        EXPECT_NEAR(point_of(made[i], i == 0 ? t0 : t1).x(), i == 0 ? 0.0 : 4.0, 1e-9);
    }
}

TEST_F(TwoCurveDialogsTest, JoiningMakesOneCurveThroughBothWithTheChosenContinuity)
{
    // The first line runs from (0, 0, 0) to (4, 0, 0); the second lies beyond a gap of 2, in some
    // rows turned the other way, which the dialog turns back on a copy it removes again. The
    // result is one curve: the first line, the connector and the second line.
    struct Case {
        const char* method;
        const char* continuity;
        Eigen::Vector3d second_start, second_end;
    };
    // A second line written from 9 to 6 has its end, not its start, next to the first line. It
    // must be turned for the joined curve to run on to x = 9, so all rows share the same expected
    // geometry.
    const Case cases[] = {
        {"Simple", "G0", {6, 0, 0}, {9, 0, 0}},
        {"Advanced", "G1", {6, 0, 0}, {9, 0, 0}},
        {"Advanced", "G1", {9, 0, 0}, {6, 0, 0}},
        {"Advanced", "G2", {9, 0, 0}, {6, 0, 0}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.method) + " " + row.continuity);
        const Eigen::Vector3d& a = row.second_start;
        const Eigen::Vector3d& b = row.second_end;
        const int second = registered(kernel_api().create_curve_line(a.x(), a.y(), a.z(), b.x(), b.y(), b.z()));
        auto* dialog = open<JoinCurvesDialog>("join_curves");
        choose_in_list(dialog->first_curve_choice, line_);
        choose_in_list(dialog->second_curve_choice, second);
        dialog->join_method_combo->setCurrentText(row.method);
        dialog->continuity_combo->setCurrentText(row.continuity);
        // The gap is 6 - 4 = 2 in each row. The text is compared only up to the first curve's end,
        // because the end named for the second curve depends on which way that line runs.
        EXPECT_TRUE(dialog->gap_label->text().startsWith("Gap: 2 between the first curve's end"))
            << dialog->gap_label->text().toStdString();
        const auto made = join(dialog);
        ASSERT_EQ(made.size(), 1U);
        ASSERT_FALSE(informed_.empty());
        EXPECT_EQ(informed_.back().title, "Success");
        // The latest notice is read, as earlier rows have already left theirs in the list.
        EXPECT_EQ(informed_.back().text, QString("Curves joined successfully! New curve handle: %1").arg(made[0]));
        const auto [t0, t1] = range_of(made[0]);
        EXPECT_LT((point_of(made[0], t0) - Eigen::Vector3d(0, 0, 0)).norm(), 1e-9);
        EXPECT_LT((point_of(made[0], t1) - Eigen::Vector3d(9, 0, 0)).norm(), 1e-9);
        // The pieces keep their parameter lengths: the first line over [t0, t0 + 1], the second
        // over [t1 - 1, t1].
        EXPECT_LT((point_of(made[0], t0 + 0.5) - Eigen::Vector3d(2, 0, 0)).norm(), 1e-12);
        // Half a parameter unit before the end is the middle of the second line: (6 + 9) / 2 =
        // 7.5. For the turned rows this also shows that the line was reversed and not just moved.
        EXPECT_LT((point_of(made[0], t1 - 0.5) - Eigen::Vector3d(7.5, 0, 0)).norm(), 1e-12);
        // Samples 21 points over the whole range, connector included. Staying at y = 0 with the
        // tangent along +x means the curve neither bulges nor doubles back at these points.
        for (int i = 0; i <= 20; ++i) {
            const double t = t0 + (t1 - t0) * i / 20.0;
            EXPECT_LT(std::abs(point_of(made[0], t).y()), 1e-12) << t;
            EXPECT_GT(tangent_of(made[0], t).dot(Eigen::Vector3d::UnitX()), 1.0 - 1e-9) << t;
        }
        const auto after = model_curves();
        for (const int kept : {line_, second})
            EXPECT_EQ(after.count(kept), 1U) << "joined curve " << kept << " was removed";
        // The next row registers its own second line over the same stretch from 6 to 9, so this
        // one has to go first.
        registry_->delete_entity(second);
    }
}

// Ends chosen by hand against the nearest ones, between the line (0, 0, 0)-(4, 0, 0) and the
// line (6, 0, 0)-(9, 0, 0): the joined curve starts at the far side of the first curve's chosen end,
// passes through both chosen ends (the first piece over one parameter unit, the last over one)
// and ends at the far side of the second's.
// Two lines that meet without a gap at a kink of half a degree: an Advanced G1 join keeps them
// as one curve only when the angular tolerance allows the kink.
TEST_F(TwoCurveDialogsTest, TheAngularToleranceDecidesWhetherAKinkIsJoined)
{
    // Half a degree in radians, about 0.00873.
    const double kink = 0.5 * std::numbers::pi / 180.0;
    // Starts exactly at the first line's end, so the gap is 0 and the angle alone decides. The
    // line keeps the length 3 and ends near (6.99989, 0.02618).
    const int second = registered(
        kernel_api().create_curve_line(4.0, 0.0, 0.0, 4.0 + 3.0 * std::cos(kink), 3.0 * std::sin(kink), 0.0));
    // The values 0.4 and 0.6 enclose the kink of 0.5 degrees closely, which also shows that the
    // field is read in degrees.
    const struct {
        double degrees;
        bool joined;
    } cases[] = {{0.1, false}, {0.4, false}, {0.6, true}, {2.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        auto* dialog = open<JoinCurvesDialog>("join_curves");
        choose_in_list(dialog->first_curve_choice, line_);
        choose_in_list(dialog->second_curve_choice, second);
        dialog->join_method_combo->setCurrentText("Advanced");
        dialog->continuity_combo->setCurrentText("G1");
        // Setting a value from code works on a disabled spin box too, so without this check the
        // rows could pass through a field that a user cannot reach.
        ASSERT_TRUE(dialog->angular_spin->isEnabled());
        dialog->angular_spin->setValue(c.degrees);
        const auto before = model_curves();
        // Pressed directly and not through join(), which expects one new curve in the kernel and
        // would fail on the rows that are refused.
        press(dialog->join_button);
        const auto made = new_curves(before);
        if (c.joined) {
            ASSERT_EQ(made.size(), 1U) << dialog->last_message().toStdString();
            // The joined curve is removed so that each row starts from the same two lines.
            registry_->delete_entity(made[0]);
        } else {
            EXPECT_TRUE(made.empty());
            EXPECT_NE(dialog->last_message().indexOf("meet at an angle"), -1) << dialog->last_message().toStdString();
            dialog->reject();
        }
    }
}

// Controls without a function stay visible but disabled and carry a reason. The angular tolerance
// is different: it depends on the method and is off for Simple and Blend.
TEST_F(TwoCurveDialogsTest, TheJoinFormSaysWhatItDoesNotOffer)
{
    auto* dialog = open<JoinCurvesDialog>("join_curves");
    // The element type is spelled out because the two members are pointers to different widget
    // classes, from which a common type would not be deduced.
    for (QWidget* unused : std::initializer_list<QWidget*>{dialog->blend_spin, dialog->preview_button}) {
        EXPECT_FALSE(unused->isEnabled());
        EXPECT_TRUE(unused->isVisible());
        EXPECT_FALSE(unavailable_control::reason_of(unused).isEmpty());
    }
    for (const char* method : {"Simple", "Blend"}) {
        dialog->join_method_combo->setCurrentText(method);
        EXPECT_FALSE(dialog->angular_spin->isEnabled()) << method;
    }
    // Analyze Curves measures the gap again.
    choose_in_list(dialog->first_curve_choice, line_);
    // Emptied first, so that the text found afterwards must come from the press and not from the
    // earlier choice of a curve.
    dialog->gap_label->clear();
    press(dialog->analyze_button);
    EXPECT_EQ(dialog->gap_label->text(), "Choose two different curves to see the gap between them");
    EXPECT_TRUE(informed_.empty()) << "without two curves nothing was analysed";
    choose_in_list(dialog->second_curve_choice, spline_);
    press(dialog->analyze_button);
    ASSERT_EQ(informed_.size(), 1U);
    EXPECT_EQ(informed_[0].title, "Analysis Complete");
    // The notice ends with the label's own text, so the two places cannot report different gaps.
    EXPECT_EQ(informed_[0].text,
              QString("Analysis completed for curves %1 and %2\n").arg(line_).arg(spline_) + dialog->gap_label->text());
    EXPECT_TRUE(dialog->gap_label->text().startsWith("Gap: ")) << dialog->gap_label->text().toStdString();
    dialog->reject();
}

TEST_F(TwoCurveDialogsTest, JoiningConnectsTheEndsChosenForEachCurve)
{
    const int second = registered(kernel_api().create_curve_line(6.0, 0.0, 0.0, 9.0, 0.0, 0.0));
    struct Case {
        const char* first_end;
        const char* second_end;
        const char* gap_text;
        // The points on the two curves where the connector attaches; the opposite end of each
        // curve is derived from them further down.
        Eigen::Vector3d first_joined, second_joined;
    };
    // The gaps follow from the x values: 9 - 0, 9 - 4, 6 - 0 and 6 - 4. A nearest end is measured
    // against the end fixed on the other curve, so in the second row x = 4 is chosen because it is
    // closer to 9 than x = 0 is.
    const Case cases[] = {
        {"Start (t=0)", "End (t=1)", "Gap: 9 between the first curve's start and the second curve's end", {0, 0, 0}, {9, 0, 0}},
        {"Nearest end", "End (t=1)", "Gap: 5 between the first curve's end and the second curve's end", {4, 0, 0}, {9, 0, 0}},
        {"Start (t=0)", "Nearest end", "Gap: 6 between the first curve's start and the second curve's start", {0, 0, 0}, {6, 0, 0}},
        {"Nearest end", "Nearest end", "Gap: 2 between the first curve's end and the second curve's start", {4, 0, 0}, {6, 0, 0}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.first_end) + " / " + row.second_end);
        auto* dialog = open<JoinCurvesDialog>("join_curves");
        choose_in_list(dialog->first_curve_choice, line_);
        choose_in_list(dialog->second_curve_choice, second);
        dialog->endpoint1_combo->setCurrentText(row.first_end);
        dialog->endpoint2_combo->setCurrentText(row.second_end);
        EXPECT_TRUE(dialog->gap_label->text().startsWith(row.gap_text)) << dialog->gap_label->text().toStdString();
        const auto made = join(dialog);
        ASSERT_EQ(made.size(), 1U) << dialog->last_message().toStdString();
        const auto [t0, t1] = range_of(made[0]);
        // In the first row the first line is joined at x = 0, so the result starts at x = 4, runs
        // back to 0, bridges to 9 and finishes at 6. The exact comparison is sound since the
        // values are the literals from the table.
        const Eigen::Vector3d first_far = row.first_joined.x() == 0.0 ? Eigen::Vector3d(4, 0, 0) : Eigen::Vector3d(0, 0, 0);
        const Eigen::Vector3d second_far = row.second_joined.x() == 6.0 ? Eigen::Vector3d(9, 0, 0) : Eigen::Vector3d(6, 0, 0);
        EXPECT_LT((point_of(made[0], t0) - first_far).norm(), 1e-9);
        EXPECT_LT((point_of(made[0], t0 + 1.0) - row.first_joined).norm(), 1e-9);
        EXPECT_LT((point_of(made[0], t1 - 1.0) - row.second_joined).norm(), 1e-9);
        EXPECT_LT((point_of(made[0], t1) - second_far).norm(), 1e-9);
        // Removes the joined curve, while the second line stays because all rows use it.
        registry_->delete_entity(made[0]);
    }
}

// The blend method makes only the connecting curve, between the chosen ends and with the chosen
// continuity: from the line's end (4, 0, 0) to the end (6, 4, 0) of a line going up from (6, 1, 0),
// arriving downwards, as the turned second line leaves that end.
TEST_F(TwoCurveDialogsTest, TheBlendMethodConnectsTheChosenEndsWithABlendCurve)
{
    const int second = registered(kernel_api().create_curve_line(6.0, 1.0, 0.0, 6.0, 4.0, 0.0));
    for (const char* continuity : {"G0", "G1", "G2"}) {
        SCOPED_TRACE(continuity);
        auto* dialog = open<JoinCurvesDialog>("join_curves");
        choose_in_list(dialog->first_curve_choice, line_);
        choose_in_list(dialog->second_curve_choice, second);
        dialog->join_method_combo->setCurrentText("Blend");
        // Blend leaves the continuity open to choice but locks extension and tolerance.
        EXPECT_TRUE(dialog->continuity_combo->isEnabled());
        EXPECT_FALSE(dialog->auto_extend_check->isEnabled());
        EXPECT_FALSE(dialog->tolerance_spin->isEnabled());
        dialog->continuity_combo->setCurrentText(continuity);
        // Both ends are set by hand, as the nearest pair would be another one: (6, 1, 0) is about
        // 2.24 away from (4, 0, 0), while (6, 4, 0) is about 4.47 away.
        dialog->endpoint1_combo->setCurrentText("End (t=1)");
        dialog->endpoint2_combo->setCurrentText("End (t=1)");
        const auto made = join(dialog);
        ASSERT_EQ(made.size(), 1U) << dialog->last_message().toStdString();
        const auto [t0, t1] = range_of(made[0]);
        EXPECT_LT((point_of(made[0], t0) - Eigen::Vector3d(4, 0, 0)).norm(), 1e-9);
        EXPECT_LT((point_of(made[0], t1) - Eigen::Vector3d(6, 4, 0)).norm(), 1e-9);
        // G0 promises only that the positions meet, so the direction at the ends is checked from
        // G1 upwards.
        if (std::string(continuity) != "G0") {
            EXPECT_GT(tangent_of(made[0], t0).dot(Eigen::Vector3d::UnitX()), 1.0 - 1e-9);
            EXPECT_GT(tangent_of(made[0], t1).dot(-Eigen::Vector3d::UnitY()), 1.0 - 1e-9);
        }
        const auto after = model_curves();
        for (const int kept : {line_, second})
            EXPECT_EQ(after.count(kept), 1U) << "curve " << kept << " was removed";
    }
}

// Goes through Advanced with G2 first, so that the return to Simple has something to reset; a
// fresh form could show G0 without the switch doing anything.
TEST_F(TwoCurveDialogsTest, ASimpleJoinShowsItsFixedSettings)
{
    auto* dialog = open<JoinCurvesDialog>("join_curves");
    dialog->join_method_combo->setCurrentText("Advanced");
    dialog->continuity_combo->setCurrentText("G2");
    dialog->join_method_combo->setCurrentText("Simple");
    EXPECT_EQ(dialog->continuity_combo->currentText(), "G0");
    EXPECT_FALSE(dialog->continuity_combo->isEnabled());
    EXPECT_FALSE(dialog->auto_extend_check->isEnabled());
}

TEST_F(TwoCurveDialogsTest, BlendEndsMeetTheCurvesWithTheChosenContinuity)
{
    // From the end of the line (4, 0, 0) to the start of a line going up from (6, 1, 0).
    const int second = registered(kernel_api().create_curve_line(6.0, 1.0, 0.0, 6.0, 4.0, 0.0));
    // The number serves both as the id of the button in the group and as the continuity level, so
    // the ids must keep the order G0, G1, G2.
    for (const int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        auto* dialog = open<BlendCurvesDialog>("blend_curves");
        choose_in_list(dialog->first_curve_choice, line_);
        choose_in_list(dialog->second_curve_choice, second);
        // A click sends the signals that a user's click sends, whereas changing only the checked
        // state would skip the clicked signal.
        dialog->continuity_group->button(level)->click();
        const auto before = model_curves();
        press(dialog->create_button);
        const auto made = new_curves(before);
        ASSERT_EQ(made.size(), 1U) << dialog->last_message().toStdString();
        const auto [t0, t1] = range_of(made[0]);
        EXPECT_LT((point_of(made[0], t0) - Eigen::Vector3d(4, 0, 0)).norm(), 1e-9);
        EXPECT_LT((point_of(made[0], t1) - Eigen::Vector3d(6, 1, 0)).norm(), 1e-9);
        if (level >= 1) {
            EXPECT_GT(tangent_of(made[0], t0).dot(Eigen::Vector3d::UnitX()), 1.0 - 1e-9);
            // The blend arrives at the start of the second line and continues its direction, so
            // the tangent points up. A blend to that line's far end would arrive pointing down.
            EXPECT_GT(tangent_of(made[0], t1).dot(Eigen::Vector3d::UnitY()), 1.0 - 1e-9);
        }
    }
}

// Follows picking through its whole course: started by the button, ended by an accepted pick, and
// ended by closing the dialog while it is still active.
TEST_F(TwoCurveDialogsTest, AClickInTheViewPicksTheCurveUntilTheDialogCloses)
{
    look_from_top(6.0);
    auto* dialog = open<OffsetCurveDialog>("offset_curve");
    // A guarded pointer turns null when the dialog is destroyed, so it can be tested at the end,
    // when a plain pointer might dangle.
    QPointer<OffsetCurveDialog> alive(dialog);
    press(dialog->curve_choice->pick_curve_button);
    EXPECT_TRUE(window_->selection_manager->_curve_picking_active);
    EXPECT_EQ(dialog->curve_choice->pick_curve_button->text(), "Cancel Picking");
    // The point (3, 0, 0) lies on the line, which runs from x = 0 to x = 4.
    click_at(Eigen::Vector3d(3.0, 0.0, 0.0));
    EXPECT_EQ(dialog->curve_choice->selected_curve(), line_);
    EXPECT_FALSE(window_->selection_manager->_curve_picking_active) << "an accepted pick ends picking";
    EXPECT_EQ(dialog->curve_choice->pick_curve_button->text(), "Pick from Viewport");
    // Picking again, then closing the dialog in each way: no later click reaches it.
    for (const char* ending : {"close", "reject"}) {
        SCOPED_TRACE(ending);
        auto* next = open<OffsetCurveDialog>("offset_curve");
        press(next->curve_choice->pick_curve_button);
        EXPECT_TRUE(window_->selection_manager->_curve_picking_active);
        // The two calls return different types, so the result of close() is cast to void to let
        // both arms of the conditional agree.
        std::string(ending) == "close" ? static_cast<void>(next->close()) : next->reject();
        // Lets events queued by the closing run before the picking state is read.
        QCoreApplication::processEvents();
        EXPECT_FALSE(window_->selection_manager->_curve_picking_active);
        // The view keeps a flag of its own beside the selection manager's, and both must be
        // cleared or the next click would still count as a pick.
        EXPECT_FALSE(view_->curve_picking_mode);
        click_at(Eigen::Vector3d(3.0, 0.0, 0.0));
        EXPECT_EQ(selection(), std::set<int>{line_}) << "the click is an ordinary selection again";
    }
    // The first dialog has outlived the ones opened and closed in the loop.
    EXPECT_NE(alive, nullptr);
}

// Both choices belong to one dialog and share the view, so only one may wait for a click. Pressing
// the second button has to cancel the first, or one click could fill both.
TEST_F(TwoCurveDialogsTest, StartingToPickInOneChoiceEndsThePickingOfTheOther)
{
    auto* dialog = open<JoinCurvesDialog>("join_curves");
    press(dialog->first_curve_choice->pick_curve_button);
    press(dialog->second_curve_choice->pick_curve_button);
    EXPECT_FALSE(dialog->first_curve_choice->is_picking());
    EXPECT_TRUE(dialog->second_curve_choice->is_picking());
    look_from_top(6.0);
    click_at(Eigen::Vector3d(3.0, 0.0, 0.0));
    EXPECT_EQ(dialog->second_curve_choice->selected_curve(), line_);
    // An empty choice is reported as no value, which shows that the click went to the second
    // choice alone.
    EXPECT_EQ(dialog->first_curve_choice->selected_curve(), std::nullopt);
}

TEST_F(TwoCurveDialogsTest, TheListHoldsTheModelCurvesOfEveryKind)
{
    const int ellipse =
        registered(kernel_api().create_curve_ellipse(0.0, 0.0, 0.0, 3.0, 1.0, 1.0, 0.0, 0.0, 0.0, 2.0 * std::numbers::pi));
    // Registered under a surface type, which is what must keep it out of the curve list although
    // it is in the model like the others.
    const int patch = registered(make_flat_patch_at(0.0, 6.0), "bspline_surface");
    auto* dialog = open<OffsetCurveDialog>("offset_curve");
    // A reference to the dialog's own list, so it can be used only while the dialog exists.
    const std::vector<int>& listed = dialog->curve_choice->curve_handles;
    for (const int curve : {line_, circle_, spline_, ellipse}) {
        EXPECT_NE(std::find(listed.begin(), listed.end(), curve), listed.end()) << curve;
    }
    EXPECT_EQ(std::find(listed.begin(), listed.end(), patch), listed.end());
    // A pick of what is no curve is refused and picking stays on.
    press(dialog->curve_choice->pick_curve_button);
    // The handler is called directly with the surface's handle, which tests the refusal without
    // depending on what a click in the view would hit.
    dialog->curve_choice->on_curve_picked(patch);
    EXPECT_EQ(dialog->curve_choice->selected_curve(), std::nullopt);
    EXPECT_TRUE(dialog->curve_choice->is_picking());
    EXPECT_FALSE(dialog->curve_choice->last_refusal().isEmpty());
}

} // namespace
