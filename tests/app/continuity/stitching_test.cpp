// The stitching dialog through its widgets and the real kernel: the seam measured before and after,
// the model's records re-read from the kernel, and refused stitches leaving both nets as they were.
#include "continuity/continuity_test_support.h"

#include "dialogs/continuity/stitching_dialog.h"
#include "dialogs/continuity/surface_pair_selector.h"
#include "dialogs/unavailable_control.h"

#include <QButtonGroup>
#include <QTest>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QTextEdit>

#include <functional>

namespace {

// The tests stitch the fixture's two patches and check the outcome from three sides: the control
// nets in the kernel, the registry's records of them, and the seam as evaluated on the surfaces.
// The helpers read left_ and right_ at the time of the call, so a test that replaces a patch must
// store the new handle there before using them.
class StitchingTest : public TwoPatchTest {
protected:
    // The defaults are the two boundaries that face each other across the gap from x = 3 to x = 4.
    // Tests of refusals pass V Min for the second surface, which does not face U Max of the first.
    std::unique_ptr<SurfaceStitchingDialog> open_dialog(const char* boundary1 = "U Max", const char* boundary2 = "U Min")
    {
        auto dialog = std::make_unique<SurfaceStitchingDialog>(window_.get());
        record_messages(*dialog);
        dialog->selection->surface1_combo->setCurrentIndex(dialog->selection->surface1_combo->findData(left_));
        dialog->selection->surface2_combo->setCurrentIndex(dialog->selection->surface2_combo->findData(right_));
        dialog->selection->boundary1_combo->setCurrentText(boundary1);
        dialog->selection->boundary2_combo->setCurrentText(boundary2);
        return dialog;
    }

    // The model's record of a surface holds the kernel's net.
    void expect_record_matches_kernel(int surface) const
    {
        // The record is an array of points in the same order as the rows of the kernel's net, so
        // entry k is compared with row k.
        const Json record = registry_->get_control_points(surface);
        const PointRows kernel_net = net(surface);
        // Guards the indexing below. A fatal check in a helper returns from the helper only, and
        // the calling test goes on.
        ASSERT_EQ(record.size(), std::size_t(kernel_net.rows()));
        for (Eigen::Index k = 0; k < kernel_net.rows(); ++k) {
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(record[std::size_t(k)][std::size_t(c)].get<double>(), kernel_net(k, c), 1e-12);
            }
        }
    }

    // The largest gap and normal angle along the seam x = 3 / x = 4, at 20 points, from the
    // surfaces' own evaluations.
    std::pair<double, double> seam_jumps() const
    {
        // The samples pair the left patch's largest u with the right patch's smallest at equal
        // fractions of v. This relies on both patches running the same way along v. On the
        // untouched fixture the gap is 1, from x = 3 to x = 4.
        const ParameterBox a = ParameterBox::of(left_);
        const ParameterBox b = ParameterBox::of(right_);
        double gap = 0.0, angle = 0.0;
        for (int k = 0; k < 20; ++k) {
            const double s = (k + 0.5) / 20.0;
            const SurfaceFrame on_left = SurfaceFrame::at(left_, a.u1, a.v0 + s * (a.v1 - a.v0));
            const SurfaceFrame on_right = SurfaceFrame::at(right_, b.u0, b.v0 + s * (b.v1 - b.v0));
            gap = std::max(gap, (on_left.point - on_right.point).norm());
            // The sign of the dot product is kept, so normals pointing opposite ways give an angle
            // near pi and not 0. The clamp keeps acos from returning NaN when rounding lifts the
            // product above 1.
            angle = std::max(angle, std::acos(std::min(1.0, on_left.normal().dot(on_right.normal()))));
        }
        return {gap, angle};
    }
};

// A stitch rewrites the patches in place, so each row builds new ones. The seam is then measured
// by the test's own sampling, independently of the numbers the dialog reports.
TEST_F(StitchingTest, StitchClosesTheGapAndTheModelFollowsTheKernel)
{
    struct Case {
        // A pointer to member, because the table is built before any dialog exists. It is applied
        // to the row's own dialog.
        QRadioButton* SurfaceStitchingDialog::* mode;
        const char* continuity;
        // These two flags say which net must come through unchanged. Stitching to the right keeps
        // the first surface and moves the second, to the left does the reverse, and to the middle
        // moves both.
        bool first_kept;
        bool second_kept;
        bool tangent;
    };
    const Case cases[] = {
        {&SurfaceStitchingDialog::to_right_radio, "G0 - Position", true, false, false},
        {&SurfaceStitchingDialog::to_left_radio, "G0 - Position", false, true, false},
        {&SurfaceStitchingDialog::to_middle_radio, "G0 - Position", false, false, false},
        {&SurfaceStitchingDialog::to_right_radio, "G1 - Tangent", true, false, true},
        {&SurfaceStitchingDialog::to_left_radio, "G1 - Tangent", false, true, true},
    };
    for (const Case& row : cases) {
        // The row index is added because the first three rows share the same continuity text and
        // could not be told apart in a failure.
        SCOPED_TRACE(std::string(row.continuity) + " " + std::to_string(&row - cases));
        // Each case starts from the gap again.
        registry_->delete_entity(left_);
        registry_->delete_entity(right_);
        // The new handles replace the old ones in the fixture, where open_dialog and seam_jumps
        // look them up.
        left_ = registered(make_curved_patch(0.0, 0.1), "bspline_surface");
        right_ = registered(make_curved_patch(4.0, 0.1), "bspline_surface");
        // Taken after the patches are rebuilt and before the dialog touches them, so the
        // comparison below covers the stitch alone.
        const PointRows left_before = net(left_);
        const PointRows right_before = net(right_);
        auto dialog = open_dialog();
        (dialog.get()->*row.mode)->setChecked(true);
        dialog->continuity_combo->setCurrentText(row.continuity);
        // Measured through the dialog before stitching, which proves that the row really starts
        // with an open seam. Without this a closed gap at the end would show nothing.
        const auto measured_before = dialog->measure_seam();
        ASSERT_TRUE(measured_before);
        EXPECT_NEAR(measured_before->gap, 1.0, 1e-9);
        messages_.clear();
        QTest::mouseClick(continuity_button(*dialog, "Stitch Surfaces"), Qt::LeftButton);
        ASSERT_EQ(messages_.size(), 1U);
        EXPECT_EQ(messages_[0].title, "Stitching Complete") << messages_[0].text;
        EXPECT_NE(messages_[0].text.find("Before: gap 1"), std::string::npos) << messages_[0].text;
        EXPECT_EQ(dialog->result(), QDialog::Accepted);

        const auto [gap, angle] = seam_jumps();
        EXPECT_LT(gap, 1e-9);
        // G0 rows promise only that the edges meet, so their angle is left unchecked.
        if (row.tangent) {
            EXPECT_LT(angle, 1e-6);
        }
        // An exact comparison that works both ways: a kept net must be identical to the last bit,
        // and a net that is not kept must have changed. A stitch that moved the wrong surface
        // fails on both counts.
        EXPECT_EQ(net(left_) == left_before, row.first_kept);
        EXPECT_EQ(net(right_) == right_before, row.second_kept);
        expect_record_matches_kernel(left_);
        expect_record_matches_kernel(right_);
    }
}

// The patches are not rebuilt between rows, as a refusal must leave nothing to repair. The two
// rows differ only in continuity, so the refusal is checked at the lowest and at the highest level
// used here.
TEST_F(StitchingTest, RefusedStitchLeavesBothNetsAsTheyWere)
{
    struct Case {
        const char* name;
        const char* boundary1;
        const char* boundary2;
        const char* continuity;
    };
    const Case cases[] = {
        {"boundaries that do not face each other, G0", "U Max", "V Min", "G0 - Position"},
        {"boundaries that do not face each other, G2", "U Max", "V Min", "G2 - Curvature"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const PointRows left_before = net(left_);
        const PointRows right_before = net(right_);
        const auto entities = entity_handles();
        auto dialog = open_dialog(row.boundary1, row.boundary2);
        dialog->continuity_combo->setCurrentText(row.continuity);
        messages_.clear();
        QTest::mouseClick(continuity_button(*dialog, "Stitch Surfaces"), Qt::LeftButton);
        ASSERT_EQ(messages_.size(), 1U);
        EXPECT_EQ(messages_[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(messages_[0].text.starts_with("The surfaces were not stitched: ")) << messages_[0].text;
        EXPECT_TRUE(net(left_) == left_before);
        EXPECT_TRUE(net(right_) == right_before);
        EXPECT_EQ(entity_handles(), entities);
        // The registry is compared with the kernel as well, since a refused stitch could leave the
        // net alone and still alter the model's record.
        expect_record_matches_kernel(left_);
        expect_record_matches_kernel(right_);
    }
}

TEST_F(StitchingTest, AnalysisShowsMeasuredValues)
{
    auto dialog = open_dialog();
    QTest::mouseClick(continuity_button(*dialog, "Analyze Boundaries"), Qt::LeftButton);
    const QString text = dialog->gap_info->toPlainText();
    EXPECT_TRUE(text.contains("degree 3, 4 control points")) << text.toStdString();
    // The comma is part of the match: it keeps a gap such as 1.5 or 10 from passing as 1.
    EXPECT_TRUE(text.contains("Seam: gap 1,")) << text.toStdString();
    EXPECT_TRUE(messages_.empty());
}

// Unlike the other modes, a bridge fills the gap with a new surface and moves neither patch. The
// unchanged curve count shows that no construction curve stays behind in the kernel.
TEST_F(StitchingTest, BridgeModeAddsOneSurfaceAndKeepsBothNets)
{
    const PointRows left_before = net(left_);
    const PointRows right_before = net(right_);
    const auto entities = entity_handles();
    const int curves = kernel_curve_count();
    auto dialog = open_dialog();
    dialog->bridge_radio->setChecked(true);
    QTest::mouseClick(continuity_button(*dialog, "Stitch Surfaces"), Qt::LeftButton);
    ASSERT_EQ(messages_.size(), 1U);
    EXPECT_EQ(messages_[0].title, "Stitching Complete") << messages_[0].text;
    EXPECT_EQ(new_entities(entities).size(), 1U);
    EXPECT_EQ(kernel_curve_count(), curves);
    EXPECT_TRUE(net(left_) == left_before);
    EXPECT_TRUE(net(right_) == right_before);
    // The bridge's width is the kernel's own: both width controls say so.
    for (QWidget* width : std::initializer_list<QWidget*>{dialog->adaptive_width, dialog->custom_width}) {
        EXPECT_FALSE(width->isEnabled());
        // Being disabled is not enough: each control must also carry a text that tells the user
        // why.
        EXPECT_FALSE(unavailable_control::reason_of(width).isEmpty());
    }
}

// The rows pair four stitch modes with four ways of dropping a preview. The model's nets are
// compared while the preview is on show, because a preview that worked on the real surfaces could
// still look right after being undone.
TEST_F(StitchingTest, PreviewShowsTheResultOnCopiesAndGoesOnEveryWayOut)
{
    const PointRows left_before = net(left_);
    const PointRows right_before = net(right_);
    const std::set<int> entities_before = entity_handles();
    struct Case {
        const char* name;
        QRadioButton* SurfaceStitchingDialog::* mode;
        // The number of preview surfaces: a copy of each patch in the modes that move control
        // points, even if one of them stays put, and the single new surface for a bridge.
        std::size_t surfaces;
        std::function<void(SurfaceStitchingDialog&)> leave;
    };
    const Case cases[] = {
        {"TO_RIGHT, Cancel", &SurfaceStitchingDialog::to_right_radio, 2,
         [](SurfaceStitchingDialog& d) { continuity_button(d, "Cancel")->click(); }},
        {"TO_MIDDLE, Escape", &SurfaceStitchingDialog::to_middle_radio, 2,
         [](SurfaceStitchingDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"BRIDGE, window closed", &SurfaceStitchingDialog::bridge_radio, 1,
         [](SurfaceStitchingDialog& d) { d.close(); }},
        {"TO_LEFT, Clear Preview", &SurfaceStitchingDialog::to_left_radio, 2,
         [](SurfaceStitchingDialog& d) { continuity_button(d, "Clear Preview")->click(); }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        auto dialog = open_dialog();
        dialog->show();
        (dialog.get()->*row.mode)->setChecked(true);
        continuity_button(*dialog, "Preview")->click();
        ASSERT_EQ(dialog->preview_surface_handles.size(), row.surfaces)
            << dialog->preview_info->toPlainText().toStdString();
        // A copy, because the dialog empties its own list when the preview goes, and the handles
        // are needed afterwards to check that they are gone.
        const std::vector<int> previews = dialog->preview_surface_handles;
        // A bridge leaves both edges where they are, so its gap is not expected to close and this
        // check does not apply.
        if (row.surfaces == 2) {
            // The copies meet: the gap measured on them is closed, while the model's surfaces keep it.
            EXPECT_TRUE(dialog->preview_info->toPlainText().contains("gap 0,") ||
                        dialog->preview_info->toPlainText().contains("gap 1e-"))
                << dialog->preview_info->toPlainText().toStdString();
            // seam_jumps evaluates left_ and right_, not the copies, so it still finds the
            // original gap of 1.
            EXPECT_GT(seam_jumps().first, 0.5);
        }
        EXPECT_TRUE(net(left_) == left_before);
        EXPECT_TRUE(net(right_) == right_before);
        row.leave(*dialog);
        EXPECT_TRUE(dialog->preview_surface_handles.empty());
        for (const int handle : previews) {
            // Registry and kernel are checked separately, since a surface can be dropped from one
            // and linger in the other.
            EXPECT_FALSE(registry_->entities.contains(handle));
            EXPECT_FALSE(kernel_surfaces().contains(handle)) << handle;
        }
        EXPECT_EQ(entity_handles(), entities_before);
    }
}

// The refused preview and the help are called directly on one dialog. The single message at the
// end is the help's, which shows that the refusal was reported in the preview text and raised no
// box.
TEST_F(StitchingTest, RefusedPreviewLeavesNothingAndHelpAnswers)
{
    const std::set<int> entities_before = entity_handles();
    const std::set<int> surfaces_before = kernel_surfaces();
    auto dialog = open_dialog("U Max", "V Min");
    dialog->continuity_combo->setCurrentIndex(1);
    dialog->preview_stitch();
    EXPECT_TRUE(dialog->preview_surface_handles.empty());
    EXPECT_TRUE(dialog->preview_info->toPlainText().startsWith("No preview: ")) << dialog->preview_info->toPlainText().toStdString();
    EXPECT_EQ(kernel_surfaces(), surfaces_before);
    EXPECT_EQ(entity_handles(), entities_before);
    dialog->show_help();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_.front().title, "Surface Stitching Help");
}

// A patch x in [4, 7] like the right one, but quadratic along v with 5 control points and an
// interior knots at 0.4 and 0.7: its U Min boundary does not pair with the left patch's cubic U Max.
int make_quadratic_patch()
{
    // 4 points along u for each of 5 rows along v, with u running fastest: 20 points, 60 numbers.
    std::vector<double> points;
    for (int j = 0; j < 5; ++j) {
        for (int i = 0; i < 4; ++i) {
            const double x = 4.0 + i;
            // y runs from 0 to 3.6. The odd rows are lifted by 0.1, so the patch waves along v and
            // a careless change of its degree would alter the shape. For i = 0, j = 1 the point is
            // (4, 0.9, 0.125).
            points.insert(points.end(), {x, 0.9 * j, 0.1 * (x - 3.5) * (x - 3.5) + 0.1 * (j % 2)});
        }
    }
    // The knot counts follow from points + degree + 1: 4 + 3 + 1 = 8 along u and 5 + 2 + 1 = 8
    // along v. The end knots are repeated degree + 1 times, so the patch starts and ends on its
    // border rows of control points.
    const double u_knots[] = {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0};
    const double v_knots[] = {0.0, 0.0, 0.0, 0.4, 0.7, 1.0, 1.0, 1.0};
    return kernel_api().create_surface_bspline(points.data(), 4, 5, u_knots, 8, v_knots, 8, 3, 2);
}

// One dialog goes through the whole sequence: a stitch refused, the boundaries made compatible, a
// second request that finds nothing to do, and the same stitch accepted. The order matters, as the
// refusal proves that the later success is due to the middle step.
TEST_F(StitchingTest, MakeCompatibleKeepsBothShapesAndLetsTheStitchThrough)
{
    registry_->delete_entity(right_);
    right_ = registered(make_quadratic_patch(), "bspline_surface");
    // Samples a 7 by 7 grid at even fractions of the parameter ranges, borders included. Points
    // are later compared at equal fractions, so the parametrisation has to be preserved and not
    // just the set of points.
    const auto shape = [](int surface) {
        const ParameterBox b = ParameterBox::of(surface);
        std::vector<Eigen::Vector3d> points;
        for (int i = 0; i <= 6; ++i) {
            for (int j = 0; j <= 6; ++j) {
                points.push_back(SurfaceFrame::at(surface, b.u0 + i * (b.u1 - b.u0) / 6, b.v0 + j * (b.v1 - b.v0) / 6).point);
            }
        }
        return points;
    };
    const auto left_shape = shape(left_);
    const auto right_shape = shape(right_);
    const std::set<int> surfaces_before = kernel_surfaces();
    auto dialog = open_dialog();
    dialog->continuity_combo->setCurrentIndex(0);
    // Before: the kernel refuses to stitch rows of different lengths, and changes nothing.
    dialog->stitch_surfaces();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_.front().text.find("code -10"), std::string::npos) << messages_.front().text;
    // Emptied here so that the single message counted at the end is the final stitch's. It also
    // means that neither click on Make Compatible may raise a box.
    messages_.clear();

    continuity_button(*dialog, "Make Compatible")->click();
    EXPECT_TRUE(dialog->compat_info->toPlainText().startsWith("Boundaries made compatible: degree 3"))
        << dialog->compat_info->toPlainText().toStdString();
    // Same handles, no surface left over, both shapes kept, the records follow the kernel.
    EXPECT_EQ(kernel_surfaces(), surfaces_before);
    // The pairs hold pointers to the earlier samples, which avoids copying them. Both surfaces are
    // looked up under their old handles, so the change must have been made in place.
    for (const auto& [surface, before] : {std::pair{left_, &left_shape}, std::pair{right_, &right_shape}}) {
        const auto after = shape(surface);
        for (std::size_t k = 0; k < after.size(); ++k) {
            EXPECT_LT((after[k] - (*before)[k]).norm(), 1e-9) << surface << " point " << k;
        }
        expect_record_matches_kernel(surface);
    }
    // The left boundary starts as degree 3 with 4 points and the right one as degree 2 with 5. The
    // test asks that they agree afterwards, not for a particular number of points.
    int degree1 = 0, count1 = 0, degree2 = 0, count2 = 0;
    ASSERT_EQ(kernel_api().analyze_surface_boundary_c(left_, 3, &degree1, &count1, nullptr, nullptr), 0);
    ASSERT_EQ(kernel_api().analyze_surface_boundary_c(right_, 2, &degree2, &count2, nullptr, nullptr), 0);
    EXPECT_EQ(degree1, degree2);
    EXPECT_EQ(count1, count2);
    // Once more: nothing left to change.
    continuity_button(*dialog, "Make Compatible")->click();
    EXPECT_TRUE(dialog->compat_info->toPlainText().contains("nothing to change"));

    dialog->stitch_surfaces();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_.front().title, "Stitching Complete") << messages_.front().text;
    // The seam is evaluated on the surfaces themselves, so success does not rest on the message
    // alone.
    EXPECT_LT(seam_jumps().first, 1e-9);
}

} // namespace
